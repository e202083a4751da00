// Readers of an item's records in the send input: the product ("04") and its
// details (import declaration "27" and additions "28", vehicle "21", fuel "29",
// medicine "05", traceability lot "32").

#include <array>
#include <string>
#include <string_view>

#include "fiscal/validators/text_utils.h"
#include "shell/frm_principal.h"
#include "shell/text_routines.h"
#include "shell/txt/field_layout.h"
#include "shell/txt/field_rules.h"

namespace velnor {
namespace {

using R = FieldReading;

constexpr int kDescriptionSize = 120;

constexpr LayoutField kUnidade{"Unidade", 201, 6, R::Cleaned};
constexpr LayoutField kQuantidade{"Quantidade", 207, 12, R::Decimal, "######0.0000"};
constexpr LayoutField kValorUnit{"ValorUnit", 219, 16, R::Decimal, "##########0.0000000000"};
constexpr LayoutField kCfop{"CFOP", 197, 4, R::RightTrimmed};

constexpr std::array<LayoutField, 19> kProduct{{
    {"Codigo", 3, 60, R::Cleaned},
    {"CodEAN", 63, 14, R::Cleaned},
    kCfop,
    kUnidade,
    kQuantidade,
    kValorUnit,
    {"ValorTotal", 235, 15, R::Money, "###########0.00"},
    {"CodEANTrib", 250, 14, R::Cleaned},
    {"NCM", 264, 8, R::Cleaned},
    {"ValorDesc", 272, 15, R::Money, "###########0.00"},
    {"ValorFrete", 287, 15, R::Money, "###########0.00"},
    {"ValorSeguro", 302, 15, R::Money, "###########0.00"},
    {"ValorOutDesp", 317, 15, R::Money, "###########0.00"},
    {"NFCI", 372, 36, R::RightTrimmed},
    {"NPedCompra", 408, 15, R::AsIs},
    {"ItPedCompra", 423, 6, R::AsIs},
    {"CEST", 429, 7, R::RightTrimmed},
    {"cBenef", 436, 20, R::AsIs},
    {"vIPIDevol", 456, 15, R::NumberText},
}};

// The taxable unit, quantity and unit value; each falls back to the commercial one.
constexpr LayoutField kUnidadeTrib{"UnidadeTrib", 333, 6, R::Cleaned};
constexpr LayoutField kQuantidadeTrib{"QuantidadeTrib", 339, 12, R::Decimal, "######0.0000"};
constexpr LayoutField kValorUnitTrib{"ValorUnitTrib", 351, 21, R::Decimal,
                                     "#########0.0000000000"};

constexpr std::array<LayoutField, 11> kImportDeclaration{{
    {"NumDocImp", 3, 12, R::RightTrimmed},
    {"DataRegDI", 15, 10, R::Date},
    {"LocDesemb", 25, 60, R::RightTrimmed},
    {"UFDesemb", 85, 2, R::RightTrimmed},
    {"DataDesemb", 87, 10, R::Date},
    {"CodExportador", 97, 60, R::RightTrimmed},
    {"tpViaTransp", 157, 2, R::RightTrimmed, {}, "1"},
    {"vAFRMM", 159, 15, R::MoneyValue},
    {"tpIntermedio", 174, 1, R::RightTrimmed, {}, "1"},
    {"CNPJ", 175, 14, R::RightTrimmed},
    {"UFTerceiro", 189, 2, R::RightTrimmed},
}};

constexpr std::array<LayoutField, 4> kImportAddition{{
    {"NumAdi", 3, 3, R::RightTrimmed},
    {"NumSeqItDI", 6, 3, R::RightTrimmed},
    {"CodFab", 9, 60, R::RightTrimmed},
    {"VlDescIt", 69, 15, R::Money, "###0.0000"},
}};

constexpr std::array<LayoutField, 24> kVehicle{{
    {"TipoOp", 3, 1, R::RightTrimmed},
    {"NumChassi", 4, 17, R::RightTrimmed},
    {"CodCor", 21, 4, R::RightTrimmed},
    {"DescCor", 25, 40, R::RightTrimmed},
    {"Potencia", 65, 4, R::RightTrimmed},
    {"Cilindrada", 69, 4, R::RightTrimmed},
    {"PesoL", 73, 9, R::Decimal, "###0.0000"},
    {"PesoB", 82, 9, R::Decimal, "###0.0000"},
    {"Serial", 91, 9, R::RightTrimmed},
    {"TpComb", 100, 2, R::RightTrimmed},
    {"NumMotor", 102, 21, R::RightTrimmed},
    {"CMT", 123, 9, R::Decimal, "###0.0000"},
    {"DistEixos", 132, 4, R::RightTrimmed},
    {"AnoModFab", 136, 4, R::RightTrimmed},
    {"AnoFab", 140, 4, R::RightTrimmed},
    {"TpPintura", 144, 1, R::RightTrimmed},
    {"TpVeiculo", 145, 2, R::RightTrimmed},
    {"EspVeiculo", 147, 1, R::RightTrimmed},
    {"CondVIN", 148, 1, R::RightTrimmed},
    {"CondVeic", 149, 1, R::RightTrimmed},
    {"CodMarcaMod", 150, 6, R::RightTrimmed},
    {"CodCorDenatran", 156, 2, R::RightTrimmed},
    {"CapLotacao", 158, 3, R::RightTrimmed},
    {"Restricao", 161, 1, R::RightTrimmed},
}};

constexpr std::array<LayoutField, 10> kFuel{{
    {"CodProdANP", 3, 9, R::AsIs},
    {"CodAutor", 12, 21, R::Trimmed},
    {"QtdComb", 33, 16, R::Decimal, "##########0.0000"},
    {"UFCons", 49, 2, R::UpperCased},
    {"descANP", 51, 95, R::AsIs},
    {"pGLP", 146, 6, R::NumberText},
    {"pGNn", 152, 6, R::NumberText},
    {"pGNi", 158, 6, R::NumberText},
    {"vPart", 164, 15, R::NumberText},
    {"pBio", 179, 6, R::NumberText},
}};

constexpr std::array<LayoutField, 6> kMedicine{{
    {"NLOTE", 3, 20, R::RightTrimmed},
    {"QLote", 23, 11, R::Decimal, "######0.000"},
    {"DFabMed", 34, 10, R::Date},
    {"DValMed", 44, 10, R::Date},
    {"VPMC", 54, 15, R::Money, "###########0.00"},
    {"cProdANVISA", 69, 13, R::RightTrimmed},
}};

constexpr std::array<LayoutField, 5> kBatch{{
    {"nLote", 3, 20, R::AsIs},
    {"qLote", 23, 11, R::NumberText},
    {"dFab", 34, 10, R::DateText},
    {"dVal", 44, 10, R::DateText},
    {"cAgreg", 54, 20, R::AsIs},
}};

// Right-trimmed, cleaned up, cut to the field without splitting an escape such as
// "&#39;", then trimmed.
std::string Description(std::string_view line) {
  const std::string cleaned =
      TFrmPrincipal::CleanUpDescription(TrimRightBlanks(LineField(line, 77, kDescriptionSize)));
  return TrimBlanks(LeftCharsKeepingReferences(cleaned, kDescriptionSize));
}

// "0" only for the character "0".
std::string CountsInTotal(std::string_view line) {
  return LineField(line, 332, 1) == "0" ? "0" : "1";
}

// The taxable amount when it is above 0, else the commercial one.
std::string TaxableAmount(std::string_view line, const LayoutField& taxable,
                          const LayoutField& commercial) {
  if (DecimalAmount(TrimRightBlanks(LineField(line, taxable.position, taxable.length))) > 0)
    return ReadLayoutText(line, taxable);
  return ReadLayoutText(line, commercial);
}

// The destination the first digit of a CFOP gives; empty for any other.
std::string_view DestinationOfCfop(std::string_view cfop) {
  if (cfop.empty()) return {};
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
                   std::span<const LayoutField> layout) {
  table.Open();
  table.Append();
  if (link != ItemLink::Number)
    table.FieldByName("CodItem").SetAsString(items.FieldByName("Codigo").AsString());
  if (link != ItemLink::Code)
    table.FieldByName("NumItem").SetValue(items.FieldByName("NumItem").Value());
  WriteLayout(table, line, layout);
  table.Post();
}

}  // namespace

void TFrmPrincipal::ReadProductRecord(int, std::string_view line) {
  MemTable& items = TbItensNota;
  WriteLayout(items, line, kProduct);
  items.FieldByName("Descricao").SetAsString(Description(line));
  items.FieldByName("IndTot").SetAsString(CountsInTotal(line));
  items.FieldByName("UnidadeTrib")
      .SetAsString(DefaultWhenEmpty(ReadLayoutText(line, kUnidadeTrib),
                                    ReadLayoutText(line, kUnidade)));
  items.FieldByName("QuantidadeTrib").SetAsString(TaxableAmount(line, kQuantidadeTrib, kQuantidade));
  items.FieldByName("ValorUnitTrib").SetAsString(TaxableAmount(line, kValorUnitTrib, kValorUnit));
  items.Post();

  const std::string_view destination = DestinationOfCfop(ReadLayoutText(line, kCfop));
  if (!destination.empty()) mTipoOperacao = destination;
}

void TFrmPrincipal::ReadImportDeclarationRecord(int, std::string_view line) {
  AddItemDetail(tbDetImportacao, TbItensNota, ItemLink::CodeAndNumber, line, kImportDeclaration);
}

void TFrmPrincipal::ReadImportAdditionRecord(int, int, std::string_view line) {
  AddItemDetail(tbDetDIImportacao, TbItensNota, ItemLink::CodeAndNumber, line, kImportAddition);
}

void TFrmPrincipal::ReadVehicleRecord(int, std::string_view line) {
  AddItemDetail(TbDetVeiculos, TbItensNota, ItemLink::Code, line, kVehicle);
}

void TFrmPrincipal::ReadFuelRecord(int, std::string_view line) {
  AddItemDetail(tbDetComb, TbItensNota, ItemLink::Code, line, kFuel);
}

void TFrmPrincipal::ReadMedicineRecord(int, int, std::string_view line) {
  TbItensNota.Edit();
  WriteLayout(TbItensNota, line, kMedicine);
  TbItensNota.Post();
}

void TFrmPrincipal::ReadBatchRecord(int, std::string_view line) {
  AddItemDetail(TbRastro, TbItensNota, ItemLink::Number, line, kBatch);
}

}  // namespace velnor
