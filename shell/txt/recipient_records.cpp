// Records of the send input that name the note's other parties and the documents
// it refers to: "03" recipient, "25" delivery place, "22" referenced coupon, "23"
// referenced access keys, "26" producer note and "30" paper note.

#include <string>
#include <string_view>

#include "platform/text/string_basics.h"
#include "shell/frm_principal.h"
#include "shell/text_routines.h"
#include "shell/txt/field_rules.h"

namespace velnor {
namespace {

constexpr TextRule kRight = TrimRightBlanks;
constexpr TextRule kTrim = TrimBlanks;
constexpr TextRule kDigits = StripNonDigits;
constexpr TextRule kAccents = TFrmPrincipal::RemoveAccents;
constexpr TextRule kAccentsAndBlanks = TFrmPrincipal::RemoveAccentsAndExtraBlanks;

// Record "03" but for the recipient's type, number and phone.
constexpr LayoutField kRecipient[] = {
    {"DestUF", 17, 2, {}, "RS"},  // empty only when the line ends before it
    {"DestCodMunicipio", 19, 7, {kDigits}},
    {"DestNome", 26, 60, {kRight, kAccents}},
    {"DestLogradouro", 86, 60, {kRight, kAccentsAndBlanks}},
    {"DestNumero", 146, 10, {kDigits}, "SN"},
    {"DestBairro", 156, 60, {kRight, kAccentsAndBlanks}, "SEM BAIRRO"},
    {"DestNmMunicipio", 216, 60, {kRight, kAccentsAndBlanks}},
    {"DestIE", 276, 14, {kRight}},
    {"DestCEP", 290, 8, {kDigits}},
    {"DestCodPais", 320, 4, {kRight}},
    {"DestNomePais", 324, 60, {kTrim}},
    {"DestEmail", 384, 60, {kTrim}},
    {"DestIdEstrangeiro", 458, 20, {kTrim}},
    {"ExpUFSaidaPais", 478, 2, {kTrim}},
    {"ExpLocExporta", 480, 60, {kTrim}},
    {"ExpLocDespacho", 540, 60, {kTrim}},
    {"DestIndIEDest", 600, 1, {kTrim}},
    {"DestSUFRAMA", 601, 9, {kRight}},
    {"IndFinal", 610, 1},
    {"IndPres", 611, 1},
    {"IndIntermed", 612, 1},
};

// Record "25".
constexpr LayoutField kDelivery[] = {
    {"EntregaCNPJCPF", 3, 14, {kRight}},
    {"EntregaEndereco", 17, 60, {kRight}},
    {"EntregaNumero", 77, 60, {kRight}},
    {"EntregaBairro", 137, 60, {kRight}},
    {"EntregaCodMunicipio", 197, 7, {kRight}},
    {"EntregaNmMunicipio", 204, 60, {kRight}},
    {"EntregaUF", 264, 2, {kRight, text::AsciiUpperCase}},
    {"EntregaNome", 266, 60},
    {"EntregaCEP", 326, 8, {}, "0"},
    {"EntregaIE", 334, 60},
    {"EntregaFone", 394, 20},
    {"EntregaEmail", 414, 60},
};

// Record "22".
constexpr LayoutField kCoupon[] = {
    {"CupomModDoc", 3, 2, {kRight}},
    {"CupomSeqECF", 5, 3, {kRight}},
    {"CupomCOO", 8, 6, {kRight}},
};

// Record "26" but for its CNPJ and CPF, each written only when given.
constexpr LayoutField kProducerNote[] = {
    {"NfpUF", 3, 2, {kRight}},      {"NfpAAMM", 5, 4, {kRight}},   {"NfpIE", 34, 14, {kRight}},
    {"NfpMod", 48, 2, {kRight}},    {"NfpSerie", 50, 3, {kRight}}, {"NfpNumNota", 53, 9, {kRight}},
};
constexpr LayoutField kProducerCnpj{"NfpCNPJCPF", 9, 14, {kRight}};
constexpr LayoutField kProducerCpf{"NfpCNPJCPF", 23, 11, {kRight}};

// Record "30": the referenced note's fields but its state registration.
constexpr LayoutField kPaperNote[] = {
    {"NfpUF", 3, 2},   {"NfpAAMM", 5, 4},  {"NfpCNPJCPF", 9, 14},
    {"NfpMod", 23, 2}, {"NfpSerie", 25, 3}, {"NfpNumNota", 28, 9},
};

// Record "23": fifteen access keys side by side from position 3.
constexpr int kReferencedKeys = 15;
constexpr int kKeyLength = 44;

}  // namespace

void TFrmPrincipal::ReadRecipientRecord(std::string_view line) {
  // "F" takes the CPF; any other type is a company with a CNPJ.
  const std::string type = LineField(line, 298, 1) == "F" ? "F" : "J";
  const std::string number =
      type == "F" ? StripNonDigits(LineField(line, 299, 11)) : StripNonDigits(LineField(line, 3, 14));
  std::string phone = StripNonDigits(LineField(line, 444, 14));
  if (phone.empty()) phone = StripNonDigits(LineField(line, 310, 10));

  TbNotas.Edit();
  WriteLayoutFields(TbNotas, line, kRecipient);
  TbNotas.FieldByName("DestTipo").SetAsString(type);
  TbNotas.FieldByName("DestCNPJCPF").SetAsString(number);
  TbNotas.FieldByName("DestFone").SetAsString(phone);
  TbNotas.Post();
  if (TbNotas.FieldByName("DestUF").AsString() == "EX") mTipoOperacao = "EX";
}

void TFrmPrincipal::ReadDeliveryRecord(std::string_view line) {
  EditRowWithLayout(TbNotas, line, kDelivery);
}

void TFrmPrincipal::ReadReferencedCouponRecord(std::string_view line) {
  EditRowWithLayout(TbNotas, line, kCoupon);
}

// A key left blank refers to nothing and makes no row.
void TFrmPrincipal::ReadReferencedKeysRecord(std::string_view line) {
  TbDocReferenciado.Open();
  for (int key = 0; key < kReferencedKeys; ++key) {
    const std::string text = LineField(line, 3 + key * kKeyLength, kKeyLength);
    if (TrimBlanks(text).empty()) continue;
    TbDocReferenciado.Append();
    TbDocReferenciado.FieldByName("NFref_refNFe").SetAsString(text);
    TbDocReferenciado.Post();
  }
}

// A CPF given replaces a CNPJ given; neither given keeps the number there was.
void TFrmPrincipal::ReadProducerNoteRecord(std::string_view line) {
  TbNotas.Edit();
  WriteLayoutFields(TbNotas, line, kProducerNote);
  for (const LayoutField& number : {kProducerCnpj, kProducerCpf})
    if (std::string text = ReadLayoutField(line, number); !text.empty())
      TbNotas.FieldByName(number.name).SetAsString(text);
  TbNotas.Post();
}

void TFrmPrincipal::ReadReferencedPaperNoteRecord(std::string_view line) {
  EditRowWithLayout(TbNotas, line, kPaperNote);
}

}  // namespace velnor
