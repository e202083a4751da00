// Records of the send input that carry a note's money and texts: "31" payment
// lines, "08" totals and invoice, "17" installments, "10" additional information,
// "10CONT10" taxpayer observations, "33" the responsible technician and, inside
// an item, "07" its additional product text.

#include <string>
#include <string_view>

#include "shell/txt/txt_reader.h"
#include "shell/txt/field_layout.h"
#include "shell/txt/field_rules.h"
#include "shell/txt/send_record_layouts.h"

namespace velnor {
namespace {

constexpr std::string_view kAmount = "###########0.00";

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

// Record "31": the amount, which keeps its four decimals.
constexpr FieldLayout kPaymentAmount[] = {{"ValorPg", 5, 15, AsIs()}};

// Record "31" but for the kind's name and the amount.
constexpr FieldLayout kPayment[] = {
    {"CodFormaPg", 3, 2, AsIs()}, {"IndFormaPagto", 20, 1, AsIs()}, {"tpIntegra", 21, 1, AsIs()},
    {"CNPJ", 22, 14, AsIs()},     {"tBand", 36, 2, AsIs()},         {"cAut", 38, 20, AsIs()},
};

// Record "08", the totals of positions 3-407 but the discount and the services.
constexpr FieldLayout kTotals[] = {
    {"TotBCICMS", 3, 15, Money(kAmount)},
    {"TotValICMS", 18, 15, Money(kAmount)},
    {"TotBCICMSST", 33, 15, Money(kAmount)},
    {"TotValICMSST", 48, 15, Money(kAmount)},
    {"TotValProd", 63, 15, Money(kAmount)},
    {"TotValFrete", 78, 15, Money(kAmount)},
    {"TotValSeguro", 93, 15, Money(kAmount)},
    {"TotValII", 123, 15, Money(kAmount)},
    {"TotValIPI", 138, 15, Money(kAmount)},
    {"TotValPIS", 153, 15, Money(kAmount)},
    {"TotValCOFINS", 168, 15, Money(kAmount)},
    {"TotValOutDesp", 183, 15, Money(kAmount)},
    {"TotValNota", 198, 15, Money(kAmount)},
    {"TotRetPis", 288, 15, Money(kAmount)},
    {"TotRetCof", 303, 15, Money(kAmount)},
    {"TotretCSLL", 318, 15, Money(kAmount)},
    {"TotRetBCIRRF", 333, 15, Money(kAmount)},
    {"TotretIRRF", 348, 15, Money(kAmount)},
    {"TotRetBCPrev", 363, 15, Money(kAmount)},
    {"TotRetPrev", 378, 15, Money(kAmount)},
    {"TotValTributos", 393, 15, MoneyWhenNotZero(kAmount)},
};
// Record "08": the discount, stored as a positive amount.
constexpr FieldLayout kDiscount[] = {{"TotValDesc", 108, 15, AsIs()}};
// Written only when the services total (the first) is not 0, each only when it is
// not 0 itself.
constexpr FieldLayout kServiceTotals[] = {
    {"TotValServ", 213, 15, MoneyWhenNotZero(kAmount)},
    {"TotBCISS", 228, 15, MoneyWhenNotZero(kAmount)},
    {"TotValISS", 243, 15, MoneyWhenNotZero(kAmount)},
    {"TotPisServ", 258, 15, MoneyWhenNotZero(kAmount)},
    {"TotCofServ", 273, 15, MoneyWhenNotZero(kAmount)},
};

// Record "08", positions 408-662: amounts stored as written (a blank one leaves its
// field empty) and the invoice number.
constexpr FieldLayout kInvoiceAndOtherTotals[] = {
    {"vFCPUFDest", 408, 15, NumberText()},   {"vICMSUFDest", 423, 15, NumberText()},
    {"vICMSUFRemet", 438, 15, NumberText()}, {"vTroco", 453, 15, NumberText()},
    {"nFat_fat", 468, 60, RightTrimmed(), WhenBlank::Computed},
    {"vOrig_fat", 528, 15, NumberText(), WhenBlank::Computed},
    {"vDesc_fat", 543, 15, NumberText()},
    {"vLiq_fat", 558, 15, NumberText(), WhenBlank::Computed},
    {"vFCP", 573, 15, NumberText()},         {"vFCPST", 588, 15, NumberText()},
    {"vFCPSTRet", 603, 15, NumberText()},    {"vIPIDevol", 618, 15, NumberText()},
    {"qBCMonoRet", 633, 15, NumberText()},   {"vICMSMonoRet", 648, 15, NumberText()},
};
// The invoice's original and net amounts: the note's total when left empty or 0.
constexpr std::string_view kInvoiceAmounts[] = {"vOrig_fat", "vLiq_fat"};

constexpr int kMaxInstallments = 20;
// Record "17": the n-th line's fields, named "Parc<n>Numero" ... in the table.
constexpr FieldLayout kInstallment[] = {
    {"ParcNumero", 3, 60, Trimmed("1"), WhenBlank::Default},
    {"ParcData", 63, 10, AsIs()},
    {"ParcValor", 73, 15, Money(kAmount)},
};

// Record "10": one line of the additional information.
constexpr FieldLayout kAdditionalInfo[] = {{"InfAdic", 3, 500, AsIs()}};

// Record "10CONT10".
constexpr FieldLayout kTaxpayerObservation[] = {{"xCampo", 9, 20, AsIs()},
                                                {"xTexto", 29, 60, AsIs()}};

// Record "33"; position 151 is not read.
constexpr FieldLayout kTechnician[] = {
    {"infRespTec_CNPJ", 3, 14, AsIs()},     {"infRespTec_xContato", 17, 60, AsIs()},
    {"infRespTec_email", 77, 60, AsIs()},   {"infrespTec_fone", 137, 14, AsIs()},
    {"infRespTec_idCSRT", 152, 2, AsIs()},  {"infRespTec_hashCSRT", 154, 28, AsIs()},
};

// Record "07".
constexpr FieldLayout kProductText[] = {{"DescAdicional", 3, 500, WithoutAccents()}};

Currency AmountOf(std::string_view line, const FieldLayout& field) { return MoneyAmount(ReadField(line, field)); }

}  // namespace

void TxtReader::ReadPaymentRecord(std::string_view line) {
  Tables.TbPagamentos.Open();
  Tables.TbPagamentos.Append();
  WriteLayoutFields(Tables.TbPagamentos, kPayment, line);
  Tables.TbPagamentos.FieldByName("DescFormaPg").SetAsString(PaymentKindName(ReadField(line, kPayment[0])));
  Tables.TbPagamentos.FieldByName("ValorPg").SetAsCurrency(AmountOf(line, kPaymentAmount[0]));
  Tables.TbPagamentos.Post();
}

void TxtReader::ReadTotalsRecord(std::string_view line) {
  Tables.TbNotas.Edit();
  WriteLayoutFields(Tables.TbNotas, kTotals, line);
  // A discount is stored as a positive amount.
  Currency discount = AmountOf(line, kDiscount[0]);
  if (discount < Currency()) discount = -discount;
  Tables.TbNotas.FieldByName("TotValDesc").SetAsString(MaskedNumber(kAmount, discount));
  if (AmountOf(line, kServiceTotals[0]) != Currency())
    WriteLayoutFields(Tables.TbNotas, kServiceTotals, line);
  else
    PassLayoutFields(kServiceTotals, line);
  WriteLayoutFields(Tables.TbNotas, kInvoiceAndOtherTotals, line);

  TableField invoiceNumber = Tables.TbNotas.FieldByName("nFat_fat");
  if (invoiceNumber.AsString().empty())
    invoiceNumber.SetAsString(Tables.TbNotas.FieldByName("NumeroNota").AsString());
  const TableField noteTotal = Tables.TbNotas.FieldByName("TotValNota");
  for (std::string_view name : kInvoiceAmounts) {
    TableField amount = Tables.TbNotas.FieldByName(name);
    if (amount.AsCurrency() == Currency()) amount.SetValue(noteTotal.Value());
  }
  Tables.TbNotas.Post();
}

// The n-th line of the note fills installment n; the first adds the note's row.
void TxtReader::ReadInstallmentRecord(int installment, std::string_view line) {
  if (installment < 1 || installment > kMaxInstallments) return;
  const std::string prefix = "Parc" + std::to_string(installment);
  const std::string number = prefix + "Numero", date = prefix + "Data", value = prefix + "Valor";
  const FieldLayout fields[] = {
      {number, kInstallment[0].position, kInstallment[0].length, kInstallment[0].reading},
      {date, kInstallment[1].position, kInstallment[1].length, kInstallment[1].reading},
      {value, kInstallment[2].position, kInstallment[2].length, kInstallment[2].reading},
  };
  Tables.TbParcelas.Open();
  if (installment == 1) {
    Tables.TbParcelas.Append();
    Tables.TbParcelas.FieldByName("NumeroNota").SetAsString(mNumeroNota);
  } else {
    Tables.TbParcelas.Edit();
  }
  WriteLayoutFields(Tables.TbParcelas, fields, line);
  Tables.TbParcelas.Post();
}

// Each line is added to the note's additional information with its own line break.
void TxtReader::ReadAdditionalInfoRecord(std::string_view line) {
  Tables.TbNotas.Edit();
  TableField info = Tables.TbNotas.FieldByName("InfAdic");
  info.SetAsString(info.AsString() + RemoveAccents(ReadField(line, kAdditionalInfo[0])) + "\r\n");
  Tables.TbNotas.Post();
}

void TxtReader::ReadTaxpayerObservationRecord(std::string_view line) {
  Tables.TbInfAdicObsCont.Open();
  Tables.TbInfAdicObsCont.Append();
  WriteLayoutFields(Tables.TbInfAdicObsCont, kTaxpayerObservation, line);
  Tables.TbInfAdicObsCont.Post();
}

void TxtReader::ReadTechnicianRecord(std::string_view line) {
  EditRowWithLayout(Tables.TbNotas, kTechnician, line);
}

// Edits the current item's row, the one the item's "04" line added.
void TxtReader::ReadProductTextRecord(int /*item*/, std::string_view line) {
  EditRowWithLayout(Tables.TbItensNota, kProductText, line);
}

void send_records::AddTotalsAndTexts(std::vector<InputRecord>& records) {
  records.insert(records.end(), {{"31", "Pagamento", kPayment},
                                 {"31", "Pagamento: valor", kPaymentAmount},
                                 {"08", "Totais", kTotals},
                                 {"08", "Totais: desconto", kDiscount},
                                 {"08", "Totais dos serviços", kServiceTotals},
                                 {"08", "Fatura e outros totais", kInvoiceAndOtherTotals},
                                 {"17", "Parcela", kInstallment},
                                 {"10", "Informações adicionais", kAdditionalInfo},
                                 {"10CONT10", "Observação do contribuinte", kTaxpayerObservation},
                                 {"33", "Responsável técnico", kTechnician},
                                 {"07", "Texto adicional do produto", kProductText}});
}

}  // namespace velnor
