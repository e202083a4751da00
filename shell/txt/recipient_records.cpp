// Records of the send input that name the note's other parties and the documents
// it refers to: "03" recipient, "25" delivery place, "22" referenced coupon, "23"
// referenced access keys, "26" producer note and "30" paper note.

#include <array>
#include <string>
#include <string_view>

#include "platform/text/string_basics.h"
#include "shell/txt/txt_reader.h"
#include "shell/text_routines.h"
#include "shell/txt/field_layout.h"
#include "shell/txt/field_rules.h"
#include "shell/txt/send_record_layouts.h"

namespace velnor {
namespace {

// Record "03": the recipient's numbers, type and phones, read apart from the rest.
constexpr FieldLayout kRecipientParty[] = {
    {"DestCNPJ", 3, 14, AsIs()},
    {"DestTipo", 298, 1, AsIs(), WhenBlank::Default},  // "F" takes the CPF; any other is a company with a CNPJ
    {"DestCPF", 299, 11, AsIs()},
    {"DestFone10", 310, 10, AsIs()},  // the phone when the one of 14 digits is blank
    {"DestFone", 444, 14, AsIs(), WhenBlank::Computed},
};

// Record "03" but for the recipient's type, number and phone.
constexpr FieldLayout kRecipient[] = {
    {"DestUF", 17, 2, AsIs("RS")},  // empty only when the line ends before it
    {"DestCodMunicipio", 19, 7, Digits()},
    {"DestNome", 26, 60, WithoutAccents()},
    {"DestLogradouro", 86, 60, Cleaned()},
    {"DestNumero", 146, 10, Digits("SN"), WhenBlank::Default},
    {"DestBairro", 156, 60, Cleaned("SEM BAIRRO"), WhenBlank::Default},
    {"DestNmMunicipio", 216, 60, Cleaned()},
    {"DestIE", 276, 14, RightTrimmed()},
    {"DestCEP", 290, 8, Digits()},
    {"DestCodPais", 320, 4, RightTrimmed()},
    {"DestNomePais", 324, 60, Trimmed()},
    {"DestEmail", 384, 60, Trimmed()},
    {"DestIdEstrangeiro", 458, 20, Trimmed()},
    {"ExpUFSaidaPais", 478, 2, Trimmed()},
    {"ExpLocExporta", 480, 60, Trimmed()},
    {"ExpLocDespacho", 540, 60, Trimmed()},
    {"DestIndIEDest", 600, 1, Trimmed()},
    {"DestSUFRAMA", 601, 9, RightTrimmed()},
    {"IndFinal", 610, 1, AsIs()},
    {"IndPres", 611, 1, AsIs()},
    {"IndIntermed", 612, 1, AsIs()},
};

// Record "25": its UF, made upper case.
constexpr FieldLayout kDeliveryUf[] = {{"EntregaUF", 264, 2, AsIs()}};

// Record "25" but for its UF.
constexpr FieldLayout kDelivery[] = {
    {"EntregaCNPJCPF", 3, 14, RightTrimmed()},
    {"EntregaEndereco", 17, 60, RightTrimmed()},
    {"EntregaNumero", 77, 60, RightTrimmed()},
    {"EntregaBairro", 137, 60, RightTrimmed()},
    {"EntregaCodMunicipio", 197, 7, RightTrimmed()},
    {"EntregaNmMunicipio", 204, 60, RightTrimmed()},
    {"EntregaNome", 266, 60, AsIs()},
    {"EntregaCEP", 326, 8, AsIs("0")},
    {"EntregaIE", 334, 60, AsIs()},
    {"EntregaFone", 394, 20, AsIs()},
    {"EntregaEmail", 414, 60, AsIs()},
};

// Record "22".
constexpr FieldLayout kCoupon[] = {
    {"CupomModDoc", 3, 2, RightTrimmed()},
    {"CupomSeqECF", 5, 3, RightTrimmed()},
    {"CupomCOO", 8, 6, RightTrimmed()},
};

// Record "26": its CNPJ and CPF, each written only when given.
constexpr FieldLayout kProducerNumbers[] = {{"NfpCNPJ", 9, 14, AsIs()}, {"NfpCPF", 23, 11, AsIs()}};

// Record "26" but for its CNPJ and CPF.
constexpr FieldLayout kProducerNote[] = {
    {"NfpUF", 3, 2, RightTrimmed()},    {"NfpAAMM", 5, 4, RightTrimmed()},
    {"NfpIE", 34, 14, RightTrimmed()},  {"NfpMod", 48, 2, RightTrimmed()},
    {"NfpSerie", 50, 3, RightTrimmed()}, {"NfpNumNota", 53, 9, RightTrimmed()},
};

// Record "30": the referenced note's fields but its state registration.
constexpr FieldLayout kPaperNote[] = {
    {"NfpUF", 3, 2, AsIs()},   {"NfpAAMM", 5, 4, AsIs()},   {"NfpCNPJCPF", 9, 14, AsIs()},
    {"NfpMod", 23, 2, AsIs()}, {"NfpSerie", 25, 3, AsIs()}, {"NfpNumNota", 28, 9, AsIs()},
};

// Record "23": fifteen access keys side by side from position 3.
constexpr int kReferencedKeys = 15;
constexpr int kKeyLength = 44;
constexpr auto kReferencedKeyFields = [] {
  std::array<FieldLayout, kReferencedKeys> keys{};
  for (int key = 0; key < kReferencedKeys; ++key) keys[key] = {"NFref_refNFe", 3 + key * kKeyLength, kKeyLength, AsIs()};
  return keys;
}();

}  // namespace

void TxtReader::ReadRecipientRecord(std::string_view line) {
  const std::string cnpj = ReadField(line, kRecipientParty[0]);
  const bool person = ReadField(line, kRecipientParty[1]) == "F";
  const std::string cpf = ReadField(line, kRecipientParty[2]);
  const std::string number = StripNonDigits(person ? cpf : cnpj);
  const std::string shortPhone = ReadField(line, kRecipientParty[3]);
  std::string phone = StripNonDigits(ReadField(line, kRecipientParty[4]));
  if (phone.empty()) phone = StripNonDigits(shortPhone);

  Tables.TbNotas.Edit();
  WriteLayoutFields(Tables.TbNotas, kRecipient, line);
  Tables.TbNotas.FieldByName("DestTipo").SetAsString(person ? "F" : "J");
  Tables.TbNotas.FieldByName("DestCNPJCPF").SetAsString(number);
  Tables.TbNotas.FieldByName("DestFone").SetAsString(phone);
  Tables.TbNotas.Post();
  if (Tables.TbNotas.FieldByName("DestUF").AsString() == "EX") Choices.mTipoOperacao = "EX";
}

void TxtReader::ReadDeliveryRecord(std::string_view line) {
  Tables.TbNotas.Edit();
  WriteLayoutFields(Tables.TbNotas, kDelivery, line);
  Tables.TbNotas.FieldByName("EntregaUF")
      .SetAsString(text::AsciiUpperCase(TrimRightBlanks(ReadField(line, kDeliveryUf[0]))));
  Tables.TbNotas.Post();
}

void TxtReader::ReadReferencedCouponRecord(std::string_view line) {
  EditRowWithLayout(Tables.TbNotas, kCoupon, line);
}

// A key left blank refers to nothing and makes no row.
void TxtReader::ReadReferencedKeysRecord(std::string_view line) {
  Tables.TbDocReferenciado.Open();
  for (int key = 0; key < kReferencedKeys; ++key) {
    const std::string text = ReadField(line, kReferencedKeyFields[key]);
    if (TrimBlanks(text).empty()) continue;
    Tables.TbDocReferenciado.Append();
    Tables.TbDocReferenciado.FieldByName("NFref_refNFe").SetAsString(text);
    Tables.TbDocReferenciado.Post();
  }
}

// A CPF given replaces a CNPJ given; neither given keeps the number there was.
void TxtReader::ReadProducerNoteRecord(std::string_view line) {
  Tables.TbNotas.Edit();
  WriteLayoutFields(Tables.TbNotas, kProducerNote, line);
  for (const std::string& number :
       {TrimRightBlanks(ReadField(line, kProducerNumbers[0])), TrimRightBlanks(ReadField(line, kProducerNumbers[1]))})
    if (!number.empty()) Tables.TbNotas.FieldByName("NfpCNPJCPF").SetAsString(number);
  Tables.TbNotas.Post();
}

void TxtReader::ReadReferencedPaperNoteRecord(std::string_view line) {
  EditRowWithLayout(Tables.TbNotas, kPaperNote, line);
}

void send_records::AddParties(std::vector<InputRecord>& records) {
  records.insert(records.end(), {{"03", "Destinatário", kRecipient},
                                 {"03", "Destinatário: documento, tipo e telefones", kRecipientParty},
                                 {"25", "Local de entrega", kDelivery},
                                 {"25", "Local de entrega: UF", kDeliveryUf},
                                 {"22", "Cupom fiscal referenciado", kCoupon},
                                 {"23", "Chaves referenciadas", kReferencedKeyFields},
                                 {"26", "Nota de produtor referenciada", kProducerNote},
                                 {"26", "Nota de produtor referenciada: CNPJ e CPF", kProducerNumbers},
                                 {"30", "Nota em papel referenciada", kPaperNote}});
}

}  // namespace velnor
