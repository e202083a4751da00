// The staging tables refilled from the loaded note, in the texts the editable
// layouts print.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fiscal/codes/payment_transport_codes.h"
#include "fiscal/codes/tax_codes.h"
#include "nfe/model/nfe_codes.h"
#include "operations/assembly/mapping_tables.h"
#include "operations/print_settings.h"
#include "platform/base/errors.h"
#include "platform/numbers/currency.h"
#include "platform/numbers/number_format.h"
#include "platform/time/datetime.h"
#include "printing/danfce/danfce_common.h"
#include "printing/main_form/editable_printing.h"
#include "printing/main_form/main_form_printer.h"
#include "shell/form_utilities.h"
#include "shell/nfe_engine.h"
#include "shell/note_choices.h"
#include "shell/run_context.h"
#include "shell/txt/staging_tables.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/nota_fiscal.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor {
namespace {

// Writes a text into the field at `index`, of any type; a field the table
// lacks (-1) is skipped.
void PutAt(MemTable& table, int index, const std::string& text) {
  // MemTable::Field needs a real index, so the missing column is turned away before it is used.
  if (index < 0) return;
  TableField field = table.Field(index);
  switch (field.Def().type) {
    case FieldType::Currency: {
      Currency value;
      // A text that does not parse leaves the field as it was, without raising.
      if (Currency::TryParseAnySeparator(text, value)) field.SetAsCurrency(value);
      return;
    }
    case FieldType::Integer:
      // An empty text leaves the field untouched, which on a row edited in place means the staged
      // value stays. Other text must start with a number, or std::stoi raises.
      if (!text.empty()) field.SetAsInteger(std::stoi(text));
      return;
    case FieldType::Float:
      if (!text.empty()) field.SetAsFloat(std::stod(text));
      return;
    default:
      field.SetAsString(text);
  }
}

// Looks the column up by name at each call, which suits the single header row; the items' loop
// uses PutAt with indexes found beforehand.
void Put(MemTable& table, std::string_view name, const std::string& text) {
  PutAt(table, table.FieldIndex(name), text);
}

const TFormatSettings kPointDecimals = TFormatSettings::PointDecimals();

// The limit applies to the raw integer of the Currency, not to its value in money:
// 999,999,999,999,999 is the largest raw value of 15 digits.
constexpr std::int64_t kExact = 1'000'000'000'000'000;

bool WithinExactDigits(Currency value) { return value.Raw() > -kExact && value.Raw() < kExact; }

// Two decimals after a point. A value of at most 15 digits converts to the
// double whose shortest form is those digits, so they are rounded as they stand.
std::string Money(Currency value) {
  if (WithinExactDigits(value)) return value.ToString(2, '.');
  // Larger amounts are rounded from the double, so their last digits follow its precision. The
  // point is explicit, whatever the system's separator.
  return FormatFloat("0.00", value.ToDouble(), kPointDecimals);
}

// PutAt(Money(value)); a money field takes the rounded value without the text.
void PutMoneyAt(MemTable& table, int index, Currency value) {
  // The index is tested first because Field(index) is evaluated later in the same condition.
  // Rounded(2) has to agree with ToString(2, '.'), or a money field and a text field would show
  // different cents.
  if (index >= 0 && WithinExactDigits(value) && table.Field(index).Def().type == FieldType::Currency) {
    table.Field(index).SetAsCurrency(value.Rounded(2));
    return;
  }
  PutAt(table, index, Money(value));
}

// Pads with zeros and does not cut: Padded(123, 9) gives "000000123", while a number wider than
// `width` keeps its digits. The buffer takes up to 31 characters.
std::string Padded(long long value, int width) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*lld", width, value);
  return buffer;
}

// A zero date means the note has none, so it prints as nothing and not as the calendar's day zero.
std::string DateText(TDateTime dt) { return dt == 0 ? "" : FormatDateTime("dd/mm/yyyy", dt); }

// Unlike DateText, a zero value gives "00:00:00"; a caller wanting an empty text must test for
// zero itself, as is done for mDataAutorizacao.
std::string DateTimeText(TDateTime dt) {
  if (dt == 0) return "00:00:00";
  return DateTimeToStr(dt);
}

// Deletes every row whose `field` holds `value` (a reprint replaces its rows).
void DeleteRows(MemTable& table, std::string_view field, const std::string& value) {
  while (table.Locate(field, {value})) table.Delete();
}

// A column of the note's row in the text the layouts print.
struct NoteColumn {
  std::string_view column;
  // A plain function pointer, so the lambdas of the table cannot capture; what they need must come
  // from the note.
  std::string (*text)(const TNFe& n);
};

// The number has lost its leading zeros, and padding restores them: 1234567 becomes "01234567".
// Zero means no CEP.
std::string Cep(std::int32_t cep) { return cep == 0 ? "" : Padded(cep, 8); }

// Columns whose text needs its own rule or that are read straight from the note. In the first, an
// ID of 47 characters or more loses its 3-character prefix and keeps the 44 of the key; a shorter
// one is printed as it stands.
const auto kNoteColumns = std::to_array<NoteColumn>({
    {"ChaveDeAcesso",
     [](const TNFe& n) { return n.infNFe.ID.size() >= 47 ? n.infNFe.ID.substr(3, 44) : n.infNFe.ID; }},
    {"serie", [](const TNFe& n) { return std::to_string(n.Ide.serie); }},
    {"tpNF", [](const TNFe& n) { return std::string(n.Ide.tpNF == tnEntrada ? "0" : "1"); }},
    {"ControleInterno", [](const TNFe& n) { return std::to_string(n.Ide.cNF); }},
    {"NaturezaOperacao", [](const TNFe& n) { return n.Ide.natOp; }},
    {"Emissao", [](const TNFe& n) { return DateText(n.Ide.dEmi); }},
    {"Saida", [](const TNFe& n) { return DateText(n.Ide.dSaiEnt); }},
    {"Hora",
     [](const TNFe& n) {
       // Midnight is taken as a date given without a time, so the hour stays blank.
       const std::string hora = n.Ide.dSaiEnt == 0 ? "" : FormatDateTime("hh:nn:ss", n.Ide.dSaiEnt);
       return hora == "00:00:00" ? std::string() : hora;
     }},
    {"EmitCEP", [](const TNFe& n) { return Cep(n.Emit.EnderEmit.CEP); }},
    {"EmitIE", [](const TNFe& n) { return n.Emit.IE; }},
    {"DestCNPJCPF", [](const TNFe& n) { return n.Dest.CNPJCPF; }},
    {"DestCEP", [](const TNFe& n) { return Cep(n.Dest.EnderDest.CEP); }},
    {"DestIE", [](const TNFe& n) { return n.Dest.IE; }},
    {"TotValTributos", [](const TNFe& n) { return Money(n.Total.ICMSTot.vTotTrib); }},
    {"TransFrete", [](const TNFe& n) { return TpcnModalidadeFreteToStr(n.Transp.modFrete); }},
    {"TranspCNPJCPF", [](const TNFe& n) { return n.Transp.Transporta.CNPJCPF; }},
    {"TranspIE", [](const TNFe& n) { return n.Transp.Transporta.IE; }},
    {"InfAdic",
     [](const TNFe& n) {
       std::string infAdic;
       // A semicolon marks a line break in the note's text: "A;B" prints as two lines.
       for (const char c : n.InfAdic.infCpl) infAdic += c == ';' ? std::string("\r\n") : std::string(1, c);
       return infAdic;
     }},
    {"vTroco", [](const TNFe& n) { return Money(n.pag.vTroco); }},
});

// The columns whose fields the assembly's own rows name, read back the other way.
constexpr std::string_view kIssuerColumns[] = {
    "EmitCNPJ",    "EmitRazaoSocial", "EmitFantasia",    "EmitLogradouro", "EmitNumero",
    "EmitComplemento", "EmitBairro",  "EmitNmMunicipio", "EmitUF",         "EmitFone"};
constexpr std::string_view kRecipientColumns[] = {"DestNome",        "DestLogradouro", "DestNumero", "DestBairro",
                                                  "DestNmMunicipio", "DestUF",         "DestFone",   "DestEmail"};
constexpr std::string_view kTotalColumns[] = {"TotBCICMS",    "TotValICMS",  "TotBCICMSST", "TotValICMSST",
                                              "TotValProd",   "TotValFrete", "TotValSeguro", "TotValDesc",
                                              "TotValOutDesp", "TotValIPI",  "TotValNota"};
constexpr std::string_view kCarrierColumns[] = {"TranspNome", "TranspEndereco", "TranspMunicipio", "TranspUF",
                                                "TranspPlaca", "TranspPlacaUF", "TranspRNTC"};
// The volume count and the weights are left out here because they are written apart, and only when
// not zero.
constexpr std::string_view kVolumeColumns[] = {"TranspEspecie", "TranspMarca", "TranspNumeracao"};
// Quantity and unit value are missing on purpose: they follow the configured number of decimals
// and are written in the items' loop.
constexpr std::string_view kProductColumns[] = {"Codigo",     "CodEAN",        "Descricao", "NCM",      "CFOP",
                                                "Unidade",    "ValorTotal",    "DescAdicional", "ValorDesc"};
constexpr std::string_view kOwnIcmsColumns[] = {"BaseICMS", "ValorICMS", "AliqICMS"};
constexpr std::string_view kIpiColumns[] = {"ValorIPI", "AliqIPI"};

// The text the layouts print of a field the assembly fills from a column.
template <typename M>
std::string MappedText(const assembly::ColumnMapping<M>& row, M& model) {
  using assembly::Conversion;
  // The conversion must match the alternative held by `target`: 0 text, 1 whole, 2 money, 3
  // floating or date, 4 wide whole. A mismatch makes std::get raise.
  switch (row.conversion) {
    case Conversion::Text: return std::get<0>(row.target)(model);
    case Conversion::Whole:
      // Whole covers two integer types, so the wide one is tried before the ordinary one.
      if (const auto* wide = std::get_if<4>(&row.target)) return std::to_string((*wide)(model));
      return std::to_string(std::get<1>(row.target)(model));
    case Conversion::Number: return Money(std::get<2>(row.target)(model));
    case Conversion::Float: return FloatToStrGeneral(std::get<3>(row.target)(model), 15, kPointDecimals);
    case Conversion::Date: return DateText(std::get<3>(row.target)(model));
    case Conversion::DateAndTime: return DateTimeText(std::get<3>(row.target)(model));
  }
  return {};
}

// A column of the table (its index, -1 when it lacks it) and the row of the
// assembly's table that names its field, found once for every item.
template <typename M>
struct MappedColumn {
  // Points into the assembly's table, which must outlive the mapping.
  const assembly::ColumnMapping<M>* row;
  int index;
};

template <typename M>
std::vector<MappedColumn<M>> MapColumns(const MemTable& table, std::span<const assembly::ColumnMapping<M>> rows,
                                        std::span<const std::string_view> columns) {
  std::vector<MappedColumn<M>> mapped;
  for (const std::string_view column : columns) {
    const auto row = std::ranges::find(rows, column, &assembly::ColumnMapping<M>::column);
    // A listed column without an assembly row is a programming error and raises, whereas a column
    // the table lacks gets -1 and is skipped when written.
    if (row == rows.end()) throw std::logic_error("coluna sem linha na montagem: " + std::string(column));
    mapped.push_back({&*row, table.FieldIndex(column)});
  }
  return mapped;
}

// Writes each column from the field its row of the assembly's table names.
template <typename M>
void PutMapped(MemTable& table, const std::vector<MappedColumn<M>>& columns, M& model) {
  for (const MappedColumn<M>& column : columns) {
    // Money goes by value, sparing a text conversion for each amount; the outcome matches the
    // Number case of MappedText.
    if (column.row->conversion == assembly::Conversion::Number)
      PutMoneyAt(table, column.index, std::get<2>(column.row->target)(model));
    else
      PutAt(table, column.index, MappedText(*column.row, model));
  }
}

template <typename M>
void PutMapped(MemTable& table, std::span<const assembly::ColumnMapping<M>> rows, M& model,
               std::span<const std::string_view> columns) {
  // For rows written once per note; the items keep their mapping and call the other overload.
  PutMapped(table, MapColumns(table, rows, columns), model);
}

}  // namespace

// Rewrites the staging tables from item 0 of the engine's list: header first, then payments,
// installments and items, and at last the header's totals. It also sets the printer's protocol,
// date, item count, environment and note number, which the caller reads afterwards.
void RefillStagingTables(MainFormPrinter& printer, NoteChoices& choices, bool nfe) {
  TKespNFe& KespNFe1 = printer.Engine.KespNFe1;
  StagingTables& tables = printer.Tables;
  TNFe& n = KespNFe1.NotasFiscais().Items(0).NFe();
  printer.mNumProtocolo = n.procNFe.nProt;
  printer.mDataAutorizacao = n.procNFe.dhRecbto == 0 ? "" : DateTimeText(n.procNFe.dhRecbto);
  printer.mTotItens = 0;
  printer.mTpAmb = n.Ide.tpAmb == taHomologacao ? "1" : "2";
  // This padded text is also the key that ties rows together: note 123 is "000000123" in both
  // NumeroNota and Nota.
  printer.mNumeroNota = Padded(n.Ide.nNF, 9);
  for (MemTable* table : {&tables.TbNotas, &tables.TbItensNota, &tables.TbParcelas, &tables.TbPagamentos}) {
    // Created before opened: a table that does not exist yet cannot be opened.
    if (!table->Exists()) table->CreateTable();
    if (!table->Active()) table->Open();
  }
  // These two hold the current note alone, while the notes' and items' tables may keep rows of
  // other notes.
  for (MemTable* table : {&tables.TbParcelas, &tables.TbPagamentos}) table->EmptyTable();

  MemTable& t = tables.TbNotas;
  MemTable& itens = tables.TbItensNota;
  // When sending, the header's current row is taken to be this note's. Fields not written below
  // keep what the staging gave them.
  const bool send = printer.Run.TipoTransmissao == 1 && !t.IsEmpty();
  bool editItems = false;
  if (send) {
    // The staged rows of this note are rewritten in place.
    itens.SetIndexFieldNames("Nota;NumItem");
    // Uses the number as staged, so it must run before NumeroNota is rewritten. The index orders
    // the rows by item, and Locate leaves the cursor on the first one.
    editItems = itens.Locate("Nota", {t.FieldByName("NumeroNota").AsString()});
    t.Edit();
  } else {
    // Removing the old rows first keeps a second print of the same number from doubling its header
    // and items.
    DeleteRows(t, "NumeroNota", printer.mNumeroNota);
    DeleteRows(itens, "Nota", printer.mNumeroNota);
    t.Append();
  }
  // No protocol means the note was issued in contingency: the layouts then show the issue date in
  // place of the authorisation's. printer.mNumProtocolo stays empty in that case.
  const bool contingency = n.procNFe.nProt.empty();
  Put(t, "NumProtocolo", contingency ? "CONTINGÊNCIA" : n.procNFe.nProt);
  Put(t, "DataAutorizacao", contingency ? DateTimeText(n.Ide.dEmi) : DateTimeText(n.procNFe.dhRecbto));
  if (contingency) Put(t, "DataConting", DateTimeText(n.Ide.dhCont));
  Put(t, "NumeroNota", printer.mNumeroNota);
  for (const NoteColumn& c : kNoteColumns) Put(t, c.column, c.text(n));
  PutMapped(t, assembly::IssuerMappings(), n, kIssuerColumns);
  PutMapped(t, assembly::RecipientMappings(), n, kRecipientColumns);
  PutMapped(t, assembly::IcmsTotalMappings(), n, kTotalColumns);
  PutMapped(t, assembly::CarrierMappings(), n, kCarrierColumns);
  if (n.Transp.Vol.Count() > 0) {  // a note without volumes leaves them empty
    // The layouts have room for one volume group, so just the first is read.
    auto& vol = *n.Transp.Vol.Items(0);
    if (vol.qVol != 0) Put(t, "TranspVolumes", std::to_string(vol.qVol));
    PutMapped(t, assembly::VolumeMappings(), vol, kVolumeColumns);
    // Formatted with the default settings, not kPointDecimals, so the separators are those in
    // force: 1234.5 may print as "1.234,500".
    if (vol.pesoB.ToDouble() != 0) Put(t, "TranspPesoB", FormatFloat("#,##0.000", vol.pesoB.ToDouble()));
    if (vol.pesoL.ToDouble() != 0) Put(t, "TranspPesoL", FormatFloat("#,##0.000", vol.pesoL.ToDouble()));
  }
  if (!nfe) {
    Put(t, "DigestValue", n.procNFe.digVal);
    // A note filed without its QR code gets one from the CSC, as when sent.
    Put(t, "URLQrCode", danfce::TextoQRCode(n, &KespNFe1));
    // The issue date-time, for the NFC-e layouts (Emissao holds the date alone).
    Put(t, "_DataHoraEmissao", DateTimeText(n.Ide.dEmi));
    if (!choices.mIdToken.empty()) {
      int token = 0;
      if (!TryStrToInt(choices.mIdToken, token))
        throw EConvertError("'" + choices.mIdToken + "' não é um valor inteiro válido");
      // The token's number is brought to six digits for the caller: "1" becomes "000001".
      choices.mIdToken = Padded(token, 6);
    }
  }
  // Posted before the items are walked; the totals that depend on them are added in a second edit
  // at the end.
  t.Post();

  MemTable& pagamentos = tables.TbPagamentos;
  for (int i = 0; i < n.pag.Count(); ++i) {
    const auto& p = *n.pag.Items(i);
    pagamentos.Append();
    Put(pagamentos, "CodFormaPg", TpcnFormaPagamentoToStr(p.tPag));
    Put(pagamentos, "ValorPg", Money(p.vPag));
    Put(pagamentos, "DescFormaPg", TpcnFormaPagamentoAndXPagToDescription(p.tPag, ""));
    pagamentos.Post();
  }
  // Change is printed as one more payment row, described as "Troco" and without a payment code.
  if (n.pag.vTroco.ToDouble() > 0) {
    pagamentos.Append();
    Put(pagamentos, "ValorPg", Money(n.pag.vTroco));
    Put(pagamentos, "DescFormaPg", "Troco");
    pagamentos.Post();
  }

  MemTable& parcelas = tables.TbParcelas;
  // Installments share a single row with numbered columns, Parc1Numero, Parc1Data, Parc1Valor and
  // so on. With 25 of them, the last five are not written.
  const int dups = std::min(n.Cobr.Dup.Count(), 20);
  if (dups > 0) {
    parcelas.Append();
    Put(parcelas, "NumeroNota", printer.mNumeroNota);
    for (int i = 0; i < dups; ++i) {
      const auto& dup = *n.Cobr.Dup.Items(i);
      const std::string p = "Parc" + std::to_string(i + 1);
      Put(parcelas, p + "Numero", dup.nDup);
      Put(parcelas, p + "Data", DateText(dup.dVenc));
      Put(parcelas, p + "Valor", Money(dup.vDup));
    }
    parcelas.Post();
  }

  Currency creditSum;
  // Stays "0" for an issuer outside the Simples, so the layouts show "0%" and a credit of "0.00".
  std::string lastCreditRate = "0";
  // Decides which code the CST column gets: CST for these two regimes, CSOSN for any other. A
  // Simples issuer above the revenue limit belongs with the normal regime.
  const bool normalRegime = n.Emit.CRT == crtSimplesExcessoReceita || n.Emit.CRT == crtRegimeNormal;
  const auto decimals = [](const NumberSetting& key) {
    try {
      // An empty, non-numeric or overflowing setting makes std::stoi raise, and the setting's own
      // fallback is used.
      return std::stoi(PrintSetting(key));
    } catch (const std::exception&) {
      return key.Fallback();
    }
  };
  // The settings are read once for all the items.
  const bool anyItem = n.Det.Count() > 0;
  const std::string quantityMask = anyItem ? DefineMascara(decimals(kKeyCasasDecQtde)) : "";
  const std::string unitValueMask = anyItem ? DefineMascara(decimals(kKeyCasasDecVlUnit)) : "";
  // The items' columns are found once for all the items.
  const int nota = itens.FieldIndex("Nota"), numItem = itens.FieldIndex("NumItem"),
            quantidade = itens.FieldIndex("Quantidade"), valorUnit = itens.FieldIndex("ValorUnit"),
            valorLiquido = itens.FieldIndex("ValorLiquido"), origem = itens.FieldIndex("Origem"),
            cst = itens.FieldIndex("CST"), vIPIDevol = itens.FieldIndex("vIPIDevol"),
            totNumItens = t.FieldIndex("TotNumItens");
  const auto productColumns = MapColumns(itens, assembly::ProductMappings(), kProductColumns);
  const auto ownIcmsColumns = MapColumns(itens, assembly::OwnIcmsMappings(), kOwnIcmsColumns);
  const auto ipiColumns = MapColumns(itens, assembly::IpiMappings(), kIpiColumns);
  // The items counted up to the last one with ICMS (a service item after it is not).
  int countedItems = 0;
  for (int i = 0; i < n.Det.Count(); ++i) {
    auto& det = *n.Det.Items(i);
    // Staged rows are reused until the table ends and the remaining items are appended: five items
    // over three staged rows, with nothing after them, edit three and add two.
    if (editItems && !itens.Eof()) {
      itens.Edit();
    } else {
      itens.Append();
    }
    PutAt(itens, nota, printer.mNumeroNota);
    // Numbered by position from 1, not by a number read from the note.
    PutAt(itens, numItem, std::to_string(i + 1));
    PutMapped(itens, productColumns, det);
    PutAt(itens, quantidade, FormatFloat(quantityMask, det.Prod.qCom.ToDouble(), kPointDecimals));
    PutAt(itens, valorUnit, FormatFloat(unitValueMask, det.Prod.vUnCom, kPointDecimals));
    // Net of the discount: 100.00 less 7.50 gives 92.50.
    PutMoneyAt(itens, valorLiquido, det.Prod.vProd - det.Prod.vDesc);
    ++printer.mTotItens;
    // A service is recognised by a nonzero ISSQN base.
    if (det.Imposto.ISSQN.vBC.ToDouble() != 0) {  // a service item: no ICMS or IPI
      itens.Post();
      // The `continue` skips the step at the loop's end, so the cursor must advance here too, or
      // the next item would overwrite this row.
      if (editItems) itens.Next();
      continue;
    }
    auto& icms = det.Imposto.ICMS;
    PutAt(itens, origem, TpcnOrigemMercadoriaToStr(icms.orig));
    PutAt(itens, cst, normalRegime ? TpcnCSTIcmsToStr(icms.CST) : TpcnCSOSNIcmsToStr(icms.CSOSN));
    PutMapped(itens, ownIcmsColumns, icms);
    if (n.Emit.CRT == crtSimplesNacional) {
      // The rate is the last one met while the credits add up: items at 1.25 and then 2.5 show
      // "2.5%" beside the sum of both.
      lastCreditRate = FloatToStrGeneral(icms.pCredSN.ToDouble(), 15, kPointDecimals);
      creditSum = creditSum + icms.vCredICMSSN;
    }
    PutMapped(itens, ipiColumns, det.Imposto);
    PutMoneyAt(itens, vIPIDevol, det.vIPIDevol);
    itens.Post();
    if (editItems) itens.Next();
    // With goods, service, goods, service, mTotItens ends at 4 and this at 3.
    countedItems = printer.mTotItens;
  }
  t.Edit();
  // A note of services alone leaves TotNumItens unwritten.
  if (countedItems > 0) PutAt(t, totNumItens, std::to_string(countedItems));
  Put(t, "AliqCredICMS", lastCreditRate + "%");
  Put(t, "TotValCredICMS", Money(creditSum));
  t.Post();
}

}  // namespace velnor
