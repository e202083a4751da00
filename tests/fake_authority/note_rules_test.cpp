// The content rules the fake authority applies to a note before authorising it:
// the parties' CNPJ and CPF check digits, the homologation texts and the NFC-e
// QR code.

#include <string>

#include "tests/fake_authority/authority_fixture.h"
#include "tests/fake_authority/xml_signer.h"
#include "tests/support/test_pki.h"

namespace velnor::test {
namespace {

// SetUp registers this CSC under identifier 1, and QrCode uses the same pair by default, so a
// plain QrCode call yields a hash the authority accepts.
constexpr const char* kCsc = "0123456789ABCDEF0123456789ABCDEF";
constexpr const char* kQrCodeAddress = "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode";

// The number is part of the note's key, so notes sent in one test take different numbers to count
// as different notes.
NoteFields Number(long number, const std::string& model = "55") {
  NoteFields fields;
  fields.number = number;
  fields.model = model;
  return fields;
}

// The sample note with `from` replaced by `to` (once), signed.
std::string Edited(const NoteFields& fields, const std::string& from, const std::string& to) {
  // The edit is made before signing, so the signature matches and the content rule is what
  // answers. The key is not worked out again, so edits must keep clear of the fields it contains.
  std::string note = UnsignedNote(fields);
  const std::size_t at = note.find(from);
  // The returned text is no XML note, so a sample that lost `from` shows up as a wrong status in
  // the test.
  if (at == std::string::npos) return "sem " + from;
  note.replace(at, from.size(), to);
  return SignAsCompany(note, "infNFe");
}

class NoteRulesTest : public AuthorityTest {
 protected:
  // Replaces the base fixture's SetUp without calling it, so it creates both the authority and the
  // client itself. The fixed clock keeps notes issued at kIssued five minutes old on whatever day
  // the tests run.
  void SetUp() override {
    FakeAuthorityOptions options;
    options.arguments = {"--clock", kClock, "--csc", std::string("1:") + kCsc};
    fAuthority = std::make_unique<FakeAuthority>(options);
    fClient = std::make_unique<SoapClient>();
  }
  int Status(const std::string& note) {
    const SoapReply reply = Authorise({note}, true);
    // The search is limited to infProt because the answer about the batch has an xMotivo of its
    // own. Each call overwrites fReason, so a test reads it before sending the next note.
    fReason = SoapReply{0, CURLE_OK, reply.Whole("infProt")}.Element("xMotivo");
    return FirstProtocolStatus(reply);
  }
  std::string QrCode(const NoteFields& fields, const std::string& address = kQrCodeAddress, int idToken = 1,
                     const std::string& csc = kCsc) {
    NoteFields nfce = fields;
    // SignedNfce also forces model 65; with model 55 here the key in the QR code would differ from
    // the note's.
    nfce.model = "65";
    return NfceQrCode(address, NoteKey(nfce), nfce.tpAmb, idToken, csc);
  }
  std::string fReason;
};

TEST_F(NoteRulesTest, PartiesWithWrongCheckDigitsAreRefused) {
  // Same company root as the certificate, last digit wrong.
  const std::string issuer = TestPki().cnpj;
  NoteFields wrongIssuer = Number(3);
  // Adding one modulo 10 gives a single digit that is sure to be wrong, 9 becoming 0. The first
  // eight digits stay, so the certificate's company root still matches.
  wrongIssuer.cnpj = issuer.substr(0, 13) + std::to_string((issuer[13] - '0' + 1) % 10);
  struct Case {
    const char* what;
    std::string note;
    int cStat;
    const char* reason;
  };
  // The CNPJ searched for is the sample recipient's, valid with 19 at its end and invalid with 18.
  // For the CPF base 123456789 the weighted sums are 210 and 255, whose remainders by 11 are 1 and
  // 2; these give the digits 0 and 9, so 09 is accepted and 00 refused.
  const Case cases[] = {
      {"recipient CNPJ", Edited(Number(1), "<CNPJ>58716523000119</CNPJ>", "<CNPJ>58716523000118</CNPJ>"), 208,
       "Rejeição: CNPJ do destinatário inválido"},
      {"recipient CPF", Edited(Number(2), "<CNPJ>58716523000119</CNPJ>", "<CPF>12345678900</CPF>"), 237,
       "Rejeição: CPF do destinatário inválido"},
      {"issuer CNPJ", SignedNote(wrongIssuer), 207, "Rejeição: CNPJ do emitente inválido"},
      {"valid CPF", Edited(Number(4), "<CNPJ>58716523000119</CNPJ>", "<CPF>12345678909</CPF>"), 100,
       "Autorizado o uso da NF-e"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Status(c.note), c.cStat) << c.what;
    EXPECT_EQ(fReason, c.reason) << c.what;
  }
}

TEST_F(NoteRulesTest, HomologationNotesCarryTheHomologationTexts) {
  // Only the front of the recipient's name is replaced, which is enough to make it differ from the
  // required text.
  EXPECT_EQ(Status(Edited(Number(11), "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO", "LIVRARIA ATLANTICA")), 598);
  EXPECT_EQ(fReason,
            "Rejeição: NF-e emitida em ambiente de homologação com Razão Social do destinatário diferente de "
            "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
  // The QR code is a good one for note 12, which leaves the item's description as the only fault.
  EXPECT_EQ(Status(SignedNfce(Number(12), QrCode(Number(12)), "CANETA AZUL")), 373);
  EXPECT_EQ(fReason,
            "Rejeição: Descrição do primeiro item diferente de NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - "
            "SEM VALOR FISCAL");
}

TEST_F(NoteRulesTest, AnNFCeNeedsItsQrCodeAtThePublishedAddressWithTheRegisteredCsc) {
  constexpr const char* kAddressDiffers =
      "Rejeição: Endereço do site da UF da Consulta via QRCode diverge do previsto";
  constexpr const char* kHashDiffers = "Rejeição: Código de Hash no QR-Code difere do calculado";
  // The QR code of note 27 with the key of note 26: its hash is another note's.
  std::string otherHash = QrCode(Number(27));
  // Skips the 3 characters of "?p=" and overwrites the 44 of the key. The key then agrees with
  // note 26, which is the one sent, and only the hash is wrong.
  otherHash.replace(otherHash.find("?p=") + 3, 44, NoteKey(Number(26, "65")));
  struct Case {
    const char* what;
    long number;
    std::string qrCode;
    int cStat;
    std::string reason;
  };
  // The number in each row must be the one its QR code was built for. An empty qrCode makes
  // SignedNfce leave out infNFeSupl. The identifier 2 row hashes with the right CSC, so the
  // identifier alone causes the refusal.
  const Case cases[] = {
      {"registered CSC", 21, QrCode(Number(21)), 100, "Autorizado o uso da NF-e"},
      {"no QR code", 22, "", 394, "Rejeição: Nota Fiscal sem a informação do QR-Code"},
      {"production address", 23, QrCode(Number(23), "https://www.nfce.fazenda.sp.gov.br/qrcode"), 395,
       kAddressDiffers},
      {"another CSC", 24, QrCode(Number(24), kQrCodeAddress, 1, "FEDCBA9876543210"), 464, kHashDiffers},
      {"unregistered identifier", 25, QrCode(Number(25), kQrCodeAddress, 2), 464, kHashDiffers},
      {"hash of another note", 26, otherHash, 464, kHashDiffers},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Status(SignedNfce(Number(c.number), c.qrCode)), c.cStat) << c.what;
    EXPECT_EQ(fReason, c.reason) << c.what;
  }
}

// Runs on the base fixture, not NoteRulesTest, whose SetUp passes --csc. The hash is made with an
// arbitrary text and the note is still authorised.
TEST_F(AuthorityTest, WithoutARegisteredCscTheQrCodeHashIsNotChecked) {
  const std::string key = NoteKey(Number(31, "65"));
  const std::string qrCode = NfceQrCode(kQrCodeAddress, key, "2", 1, "QUALQUER");
  EXPECT_EQ(FirstProtocolStatus(Authorise({SignedNfce(Number(31), qrCode)}, true)), 100);
}

}  // namespace
}  // namespace velnor::test
