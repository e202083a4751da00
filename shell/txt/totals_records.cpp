// Records of the send input that carry a note's money and texts: "31" payment
// lines, "08" totals and invoice, "17" installments, "10" additional information,
// "10CONT10" taxpayer observations, "33" the responsible technician and, inside
// an item, "07" its additional product text.

#include <string>
#include <string_view>

#include "shell/frm_principal.h"
#include "shell/text_routines.h"
#include "shell/txt/field_rules.h"

namespace velnor {
namespace {

constexpr TextRule kRight = TrimRightBlanks;
constexpr TextRule kTrim = TrimBlanks;
constexpr TextRule kAccents = TFrmPrincipal::RemoveAccents;

// Names of the payment kinds by their code as written; any other code is "Outros".
struct PaymentKind {
  std::string_view code;
  std::string_view name;
};
constexpr PaymentKind kPaymentKinds[] = {
    {"01", "Dinheiro"},           {"02", "Cheque"},
    {"03", "Cartão de Crédito"},  {"04", "Cartão de Débito"},
    {"05", "Crédito Loja"},       {"10", "Vale Alimentação"},
    {"11", "Vale Refeição"},      {"12", "Vale Presente"},
    {"13", "Vale Combustível"},   {"14", "Duplicata Mercantil"},
    {"15", "Boleto Bancário"},    {"90", "Sem pagamento"},
    {"99", "Outros"},
};

std::string_view PaymentKindName(std::string_view code) {
  for (const PaymentKind& kind : kPaymentKinds)
    if (kind.code == code) return kind.name;
  return "Outros";
}

// Record "31" but for the kind's name and the amount, kept with four decimals.
constexpr LayoutField kPayment[] = {
    {"CodFormaPg", 3, 2},     {"IndFormaPagto", 20, 1}, {"tpIntegra", 21, 1},
    {"CNPJ", 22, 14},         {"tBand", 36, 2},         {"cAut", 38, 20},
};
constexpr LayoutField kPaymentAmount{"ValorPg", 5, 15};

// Record "08", positions 3-407: amounts of 15 positions written with two decimals,
// some only under a condition.
enum class TotalWrite {
  Always,
  Positive,        // a negative amount is written as positive
  ServiceGate,     // written when not 0; when 0, the service group is not written
  ServiceGroup,    // written when the service total was and this amount is not 0
  WhenNotZero,
};
struct TotalField {
  std::string_view name;
  int position;
  TotalWrite write = TotalWrite::Always;
};
constexpr int kTotalLength = 15;
constexpr TotalField kTotals[] = {
    {"TotBCICMS", 3},
    {"TotValICMS", 18},
    {"TotBCICMSST", 33},
    {"TotValICMSST", 48},
    {"TotValProd", 63},
    {"TotValFrete", 78},
    {"TotValSeguro", 93},
    {"TotValDesc", 108, TotalWrite::Positive},
    {"TotValII", 123},
    {"TotValIPI", 138},
    {"TotValPIS", 153},
    {"TotValCOFINS", 168},
    {"TotValOutDesp", 183},
    {"TotValNota", 198},
    {"TotValServ", 213, TotalWrite::ServiceGate},
    {"TotBCISS", 228, TotalWrite::ServiceGroup},
    {"TotValISS", 243, TotalWrite::ServiceGroup},
    {"TotPisServ", 258, TotalWrite::ServiceGroup},
    {"TotCofServ", 273, TotalWrite::ServiceGroup},
    {"TotRetPis", 288},
    {"TotRetCof", 303},
    {"TotretCSLL", 318},
    {"TotRetBCIRRF", 333},
    {"TotretIRRF", 348},
    {"TotRetBCPrev", 363},
    {"TotRetPrev", 378},
    {"TotValTributos", 393, TotalWrite::WhenNotZero},
};

// Record "08", positions 408-662: amounts stored as written (a blank one leaves
// its field empty) and the invoice number.
constexpr LayoutField kInvoiceAndOtherTotals[] = {
    {"vFCPUFDest", 408, 15},
    {"vICMSUFDest", 423, 15},
    {"vICMSUFRemet", 438, 15},
    {"vTroco", 453, 15, {kRight}},
    {"nFat_fat", 468, 60, {kRight}},
    {"vOrig_fat", 528, 15, {kRight}},
    {"vDesc_fat", 543, 15, {kRight}},
    {"vLiq_fat", 558, 15, {kRight}},
    {"vFCP", 573, 15, {kRight}},
    {"vFCPST", 588, 15, {kRight}},
    {"vFCPSTRet", 603, 15, {kRight}},
    {"vIPIDevol", 618, 15, {kRight}},
    {"qBCMonoRet", 633, 15, {kRight}},
    {"vICMSMonoRet", 648, 15, {kRight}},
};

// The invoice's original and net amounts, the note's total when left empty or 0.
constexpr std::string_view kInvoiceAmounts[] = {"vOrig_fat", "vLiq_fat"};

constexpr int kMaxInstallments = 20;

// Record "10CONT10".
constexpr LayoutField kTaxpayerObservation[] = {{"xCampo", 9, 20}, {"xTexto", 29, 60}};

// Record "33"; position 151 is not read.
constexpr LayoutField kTechnician[] = {
    {"infRespTec_CNPJ", 3, 14},      {"infRespTec_xContato", 17, 60},
    {"infRespTec_email", 77, 60},    {"infrespTec_fone", 137, 14},
    {"infRespTec_idCSRT", 152, 2},   {"infRespTec_hashCSRT", 154, 28},
};

// Record "07".
constexpr LayoutField kProductText[] = {{"DescAdicional", 3, 500, {kRight, kAccents}}};

// Writes the amounts of positions 3-407 under their conditions.
void WriteTotals(MemTable& notas, std::string_view line) {
  bool serviceWritten = false;
  for (const TotalField& total : kTotals) {
    Currency value = MoneyAmount(LineField(line, total.position, kTotalLength));
    const bool zero = value == Currency();
    bool write = true;
    switch (total.write) {
      case TotalWrite::Always: break;
      case TotalWrite::Positive:
        if (value < Currency()) value = -value;
        break;
      case TotalWrite::ServiceGate: write = serviceWritten = !zero; break;
      case TotalWrite::ServiceGroup: write = serviceWritten && !zero; break;
      case TotalWrite::WhenNotZero: write = !zero; break;
    }
    if (write)
      StoreNumberText(notas.FieldByName(total.name), MaskedNumber("###########0.00", value));
  }
}

}  // namespace

void TFrmPrincipal::ReadPaymentRecord(std::string_view line) {
  TbPagamentos.Open();
  TbPagamentos.Append();
  WriteLayoutFields(TbPagamentos, line, kPayment);
  TbPagamentos.FieldByName("DescFormaPg").SetAsString(PaymentKindName(LineField(line, 3, 2)));
  TbPagamentos.FieldByName(kPaymentAmount.name)
      .SetAsCurrency(MoneyAmount(LineField(line, kPaymentAmount.position, kPaymentAmount.length)));
  TbPagamentos.Post();
}

void TFrmPrincipal::ReadTotalsRecord(std::string_view line) {
  TbNotas.Edit();
  WriteTotals(TbNotas, line);
  WriteLayoutFields(TbNotas, line, kInvoiceAndOtherTotals);

  TableField invoiceNumber = TbNotas.FieldByName("nFat_fat");
  if (invoiceNumber.AsString().empty())
    invoiceNumber.SetAsString(TbNotas.FieldByName("NumeroNota").AsString());
  const TableField noteTotal = TbNotas.FieldByName("TotValNota");
  for (std::string_view name : kInvoiceAmounts) {
    TableField amount = TbNotas.FieldByName(name);
    if (amount.AsCurrency() == Currency()) amount.SetValue(noteTotal.Value());
  }
  TbNotas.Post();
}

// The n-th line of the note fills installment n; the first adds the note's row.
void TFrmPrincipal::ReadInstallmentRecord(int installment, std::string_view line) {
  if (installment < 1 || installment > kMaxInstallments) return;
  const std::string prefix = "Parc" + std::to_string(installment);
  const std::string number = prefix + "Numero", date = prefix + "Data", value = prefix + "Valor";
  const LayoutField fields[] = {
      {number, 3, 60, {kTrim}, "1"},
      {date, 63, 10},
      {value, 73, 15, {MoneyTwoDecimals}},
  };
  TbParcelas.Open();
  if (installment == 1) {
    TbParcelas.Append();
    TbParcelas.FieldByName("NumeroNota").SetAsString(mNumeroNota);
  } else {
    TbParcelas.Edit();
  }
  WriteLayoutFields(TbParcelas, line, fields);
  TbParcelas.Post();
}

// Each line is added to the note's additional information with its own line break.
void TFrmPrincipal::ReadAdditionalInfoRecord(std::string_view line) {
  TbNotas.Edit();
  TableField info = TbNotas.FieldByName("InfAdic");
  info.SetAsString(info.AsString() + RemoveAccents(LineField(line, 3, 500)) + "\r\n");
  TbNotas.Post();
}

void TFrmPrincipal::ReadTaxpayerObservationRecord(std::string_view line) {
  TbInfAdicObsCont.Open();
  TbInfAdicObsCont.Append();
  WriteLayoutFields(TbInfAdicObsCont, line, kTaxpayerObservation);
  TbInfAdicObsCont.Post();
}

void TFrmPrincipal::ReadTechnicianRecord(std::string_view line) {
  EditRowWithLayout(TbNotas, line, kTechnician);
}

// Edits the current item's row, the one the item's "04" line added.
void TFrmPrincipal::ReadProductTextRecord(int /*item*/, std::string_view line) {
  EditRowWithLayout(TbItensNota, line, kProductText);
}

}  // namespace velnor
