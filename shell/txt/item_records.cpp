// Readers of an item's records in the send input: the product ("04") and its
// details (import declaration "27" and additions "28", vehicle "21", fuel "29",
// medicine "05", traceability lot "32").

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/text/text_utils.h"
#include "shell/text_routines.h"
#include "shell/txt/field_layout.h"
#include "shell/txt/field_rules.h"
#include "shell/txt/send_record_layouts.h"
#include "shell/txt/txt_reader.h"

namespace velnor {
namespace {

// Serves both as the width read from the line and as the limit after cleaning. From column 77 it
// reaches column 196, right before `CFOP` at 197.
constexpr int kDescriptionSize = 120;

// Two decimals for amounts, four for quantities and weights, ten for unit values.
constexpr std::string_view kAmountMask = "###########0.00";
constexpr std::string_view kQuantityMask = "######0.0000";
constexpr std::string_view kUnitValueMask = "##########0.0000000000";
constexpr std::string_view kTaxableUnitValueMask = "#########0.0000000000";
constexpr std::string_view kWeightMask = "###0.0000";

// The gaps in the columns are deliberate: 77 to 196, 332, and 339 to 371 belong to
// kProductOwnFields, whose values need more than a layout rule. A blank `UnidadeTrib` is filled in
// by ReadProductRecord.
constexpr std::array<FieldLayout, 20> kProduct{{
    {"Codigo", 3, 60, Cleaned()},
    {"CodEAN", 63, 14, Cleaned()},
    {"CFOP", 197, 4, RightTrimmed()},
    {"Unidade", 201, 6, Cleaned()},
    {"Quantidade", 207, 12, Decimal(kQuantityMask)},
    {"ValorUnit", 219, 16, Decimal(kUnitValueMask)},
    {"ValorTotal", 235, 15, Money(kAmountMask)},
    {"CodEANTrib", 250, 14, Cleaned()},
    {"NCM", 264, 8, Cleaned()},
    {"ValorDesc", 272, 15, Money(kAmountMask)},
    {"ValorFrete", 287, 15, Money(kAmountMask)},
    {"ValorSeguro", 302, 15, Money(kAmountMask)},
    {"ValorOutDesp", 317, 15, Money(kAmountMask)},
    {"UnidadeTrib", 333, 6, Cleaned(), WhenBlank::Computed},
    {"NFCI", 372, 36, RightTrimmed()},
    {"NPedCompra", 408, 15, AsIs()},
    {"ItPedCompra", 423, 6, AsIs()},
    {"CEST", 429, 7, RightTrimmed()},
    {"cBenef", 436, 20, AsIs()},
    {"vIPIDevol", 456, 15, NumberText()},
}};

// The fields touch each other from column 3 to 190, so a changed length moves every position after
// it: `tpViaTransp` at 157 with length 2 puts `vAFRMM` at 159.
constexpr std::array<FieldLayout, 11> kImportDeclaration{{
    {"NumDocImp", 3, 12, RightTrimmed()},
    {"DataRegDI", 15, 10, Date(), WhenBlank::Moment},
    {"LocDesemb", 25, 60, RightTrimmed()},
    {"UFDesemb", 85, 2, RightTrimmed()},
    {"DataDesemb", 87, 10, Date(), WhenBlank::Moment},
    {"CodExportador", 97, 60, RightTrimmed()},
    {"tpViaTransp", 157, 2, RightTrimmed("1"), WhenBlank::Default},
    {"vAFRMM", 159, 15, MoneyValue()},
    {"tpIntermedio", 174, 1, RightTrimmed("1"), WhenBlank::Default},
    {"CNPJ", 175, 14, RightTrimmed()},
    {"UFTerceiro", 189, 2, RightTrimmed()},
}};

// The discount has a mask of its own with four decimals, not the two of kAmountMask.
constexpr std::array<FieldLayout, 4> kImportAddition{{
    {"NumAdi", 3, 3, RightTrimmed()},
    {"NumSeqItDI", 6, 3, RightTrimmed()},
    {"CodFab", 9, 60, RightTrimmed()},
    {"VlDescIt", 69, 15, Money("###0.0000")},
}};

// Only the two weights and `CMT` pass through a number mask; years, codes and measures such as
// `Potencia` are kept as text. The columns run without a gap from 3 to 161.
constexpr std::array<FieldLayout, 24> kVehicle{{
    {"TipoOp", 3, 1, RightTrimmed()},
    {"NumChassi", 4, 17, RightTrimmed()},
    {"CodCor", 21, 4, RightTrimmed()},
    {"DescCor", 25, 40, RightTrimmed()},
    {"Potencia", 65, 4, RightTrimmed()},
    {"Cilindrada", 69, 4, RightTrimmed()},
    {"PesoL", 73, 9, Decimal(kWeightMask)},
    {"PesoB", 82, 9, Decimal(kWeightMask)},
    {"Serial", 91, 9, RightTrimmed()},
    {"TpComb", 100, 2, RightTrimmed()},
    {"NumMotor", 102, 21, RightTrimmed()},
    {"CMT", 123, 9, Decimal(kWeightMask)},
    {"DistEixos", 132, 4, RightTrimmed()},
    {"AnoModFab", 136, 4, RightTrimmed()},
    {"AnoFab", 140, 4, RightTrimmed()},
    {"TpPintura", 144, 1, RightTrimmed()},
    {"TpVeiculo", 145, 2, RightTrimmed()},
    {"EspVeiculo", 147, 1, RightTrimmed()},
    {"CondVIN", 148, 1, RightTrimmed()},
    {"CondVeic", 149, 1, RightTrimmed()},
    {"CodMarcaMod", 150, 6, RightTrimmed()},
    {"CodCorDenatran", 156, 2, RightTrimmed()},
    {"CapLotacao", 158, 3, RightTrimmed()},
    {"Restricao", 161, 1, RightTrimmed()},
}};

// The shares and the starting value are texts the Currency fields convert.
constexpr std::array<FieldLayout, 10> kFuel{{
    {"CodProdANP", 3, 9, AsIs()},
    {"CodAutor", 12, 21, Trimmed()},
    {"QtdComb", 33, 16, Decimal("##########0.0000")},
    {"UFCons", 49, 2, UpperCased()},
    {"descANP", 51, 95, AsIs()},
    {"pGLP", 146, 6, NumberText()},
    {"pGNn", 152, 6, NumberText()},
    {"pGNi", 158, 6, NumberText()},
    {"vPart", 164, 15, NumberText()},
    {"pBio", 179, 6, NumberText()},
}};

// Written into the item's own row, unlike kBatch, which fills a row of another table. Both have
// lot, quantity and dates in the same columns, 3 to 53, but convert them by different rules.
constexpr std::array<FieldLayout, 6> kMedicine{{
    {"NLOTE", 3, 20, RightTrimmed()},
    {"QLote", 23, 11, Decimal("######0.000")},
    {"DFabMed", 34, 10, Date(), WhenBlank::Moment},
    {"DValMed", 44, 10, Date(), WhenBlank::Moment},
    {"VPMC", 54, 15, Money(kAmountMask)},
    {"cProdANVISA", 69, 13, RightTrimmed()},
}};

// Nothing trimmed; the float and date fields convert the characters themselves.
constexpr std::array<FieldLayout, 5> kBatch{{
    {"nLote", 3, 20, AsIs()},
    {"qLote", 23, 11, NumberText()},
    {"dFab", 34, 10, DateText()},
    {"dVal", 44, 10, DateText()},
    {"cAgreg", 54, 20, AsIs()},
}};

// Record "04": the fields its reader turns itself.
constexpr FieldLayout kProductDescription{"Descricao", 77, kDescriptionSize, AsIs()};
// Marked as having a default because CountsInTotal turns a blank into "1".
constexpr FieldLayout kProductCountsInTotal{"IndTot", 332, 1, AsIs(), WhenBlank::Default};
// The order matters: ReadProductRecord takes the quantity as element 0 and the unit value as
// element 1.
constexpr FieldLayout kProductTaxable[] = {
    {"QuantidadeTrib", 339, 12, AsIs(), WhenBlank::Computed},
    {"ValorUnitTrib", 351, 21, AsIs(), WhenBlank::Computed},
};
// Groups these fields for the record list in AddItems. They stay out of kProduct because
// WriteLayoutFields would then store them as they stand, without the fallbacks and the cleaning.
constexpr FieldLayout kProductOwnFields[] = {kProductDescription, kProductCountsInTotal, kProductTaxable[0],
                                             kProductTaxable[1]};

// Right-trimmed, cleaned up, cut to the field, then trimmed.
std::string Description(std::string_view line) {
  // Cleaning comes before the cut, so the limit applies to the text that is stored, whatever
  // length the cleaning gives it.
  const std::string cleaned = TxtReader::CleanUpDescription(TrimRightBlanks(ReadField(line, kProductDescription)));
  // The trim comes last because the cut can fall just after a word and leave a blank at the end.
  return TrimBlanks(LeftChars(cleaned, kDescriptionSize));
}

// "0" only for the character "0".
std::string CountsInTotal(std::string_view line) {
  // A blank, a missing character or a "2" all give "1".
  return ReadField(line, kProductCountsInTotal) == "0" ? "0" : "1";
}

// The taxable quantity or unit value when the number read is above 0.
std::optional<std::string> TaxableAmount(std::string_view line, const FieldLayout& field, std::string_view mask) {
  // Zero counts as not given, so a field filled with zeros yields nullopt and the caller uses the
  // commercial value instead.
  const double value = DecimalAmount(TrimRightBlanks(ReadField(line, field)));
  if (value > 0) return MaskedNumber(mask, value);
  return std::nullopt;
}

// The destination the first digit of a CFOP gives; empty for any other.
std::string_view DestinationOfCfop(std::string_view cfop) {
  // front() on an empty view is undefined behaviour.
  if (cfop.empty()) return {};
  // Digits 1 to 3 are entries and 5 to 7 the matching exits, so they pair up: "1102" and "5102"
  // give "INTERNA", "6102" gives "INTERESTADUAL" and "7102" gives "EX".
  switch (cfop.front()) {
    case '1':
    case '5':
      return "INTERNA";
    case '2':
    case '6':
      return "INTERESTADUAL";
    case '3':
    case '7':
      return "EX";
    default:
      return {};
  }
}

// What links a detail row to its item: the item's product code, its number or both.
enum class ItemLink { Code, Number, CodeAndNumber };

// Adds a detail row linked to the current item of `items`, fills it and posts it.
void AddItemDetail(MemTable& table, MemTable& items, ItemLink link, std::string_view line,
                   std::span<const FieldLayout> layout) {
  // The links below are copied from the row `items` stands on, so the item's "04" must be read
  // before its details.
  table.Open();
  table.Append();
  // Each test excludes the one kind that lacks that link, so CodeAndNumber passes both and the row
  // gets `CodItem` and `NumItem`.
  if (link != ItemLink::Number)
    table.FieldByName("CodItem").SetAsString(items.FieldByName("Codigo").AsString());
  if (link != ItemLink::Code)
    table.FieldByName("NumItem").SetValue(items.FieldByName("NumItem").Value());
  // The layout is written after the links and before Post, so the row is posted complete.
  WriteLayoutFields(table, layout, line);
  table.Post();
}

}  // namespace

// Neither appends nor calls Edit: the item's row must already be open for writing when this runs,
// and the Post below closes it.
void TxtReader::ReadProductRecord(int, std::string_view line) {
  MemTable& items = Tables.TbItensNota;
  // Must come first, since the fallbacks below read `Unidade`, `Quantidade` and `ValorUnit` back
  // from the row.
  WriteLayoutFields(items, kProduct, line);
  items.FieldByName("Descricao").SetAsString(Description(line));
  items.FieldByName("IndTot").SetAsString(CountsInTotal(line));
  // The taxable unit, quantity and unit value fall back to the commercial ones.
  const auto text = [&](std::string_view field) { return items.FieldByName(field).AsString(); };
  if (text("UnidadeTrib").empty()) items.FieldByName("UnidadeTrib").SetAsString(text("Unidade"));
  // Each of the three falls back on its own. With a commercial quantity of 12 and a blank taxable
  // one, `QuantidadeTrib` takes the text already stored in `Quantidade`, mask applied, even if the
  // line gives a taxable unit.
  items.FieldByName("QuantidadeTrib")
      .SetAsString(TaxableAmount(line, kProductTaxable[0], kQuantityMask).value_or(text("Quantidade")));
  items.FieldByName("ValorUnitTrib")
      .SetAsString(TaxableAmount(line, kProductTaxable[1], kTaxableUnitValueMask).value_or(text("ValorUnit")));
  items.Post();

  // The view points to a string literal, not to the temporary CFOP text, so it remains valid after
  // this statement.
  const std::string_view destination = DestinationOfCfop(items.FieldByName("CFOP").AsString());
  // The choice is shared by the whole note: the last item with a recognised CFOP decides it, and
  // an unrecognised one leaves the earlier value in place.
  if (!destination.empty()) Choices.mTipoOperacao = destination;
}

void TxtReader::ReadImportDeclarationRecord(int, std::string_view line) {
  AddItemDetail(Tables.tbDetImportacao, Tables.TbItensNota, ItemLink::CodeAndNumber, line, kImportDeclaration);
}

// An addition takes the same two links as its declaration, both from the current item.
void TxtReader::ReadImportAdditionRecord(int, int, std::string_view line) {
  AddItemDetail(Tables.tbDetDIImportacao, Tables.TbItensNota, ItemLink::CodeAndNumber, line, kImportAddition);
}

// Vehicle and fuel rows carry the product code alone; their `NumItem` is not set here.
void TxtReader::ReadVehicleRecord(int, std::string_view line) {
  AddItemDetail(Tables.TbDetVeiculos, Tables.TbItensNota, ItemLink::Code, line, kVehicle);
}

void TxtReader::ReadFuelRecord(int, std::string_view line) {
  AddItemDetail(Tables.tbDetComb, Tables.TbItensNota, ItemLink::Code, line, kFuel);
}

void TxtReader::ReadMedicineRecord(int, int, std::string_view line) {
  // ReadProductRecord has already posted this row, so it is reopened for editing. A second "05"
  // for the same item overwrites the fields of the first.
  Tables.TbItensNota.Edit();
  WriteLayoutFields(Tables.TbItensNota, kMedicine, line);
  Tables.TbItensNota.Post();
}

// The one detail linked by item number alone, without `CodItem`.
void TxtReader::ReadBatchRecord(int, std::string_view line) {
  AddItemDetail(Tables.TbRastro, Tables.TbItensNota, ItemLink::Number, line, kBatch);
}

void send_records::AddItems(std::vector<InputRecord>& records) {
  // "04" appears twice so that both of its layouts are listed, the one written directly and the
  // one its reader converts. A field added to a reader outside these layouts would be absent from
  // the list.
  records.insert(records.end(), {{"04", "Produto", kProduct},
                                 {"04", "Produto: descrição, total e unidade tributável", kProductOwnFields},
                                 {"27", "Declaração de importação", kImportDeclaration},
                                 {"28", "Adição da importação", kImportAddition},
                                 {"21", "Veículo", kVehicle},
                                 {"29", "Combustível", kFuel},
                                 {"05", "Medicamento", kMedicine},
                                 {"32", "Rastreabilidade", kBatch}});
}

}  // namespace velnor
