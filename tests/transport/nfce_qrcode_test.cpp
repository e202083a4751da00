// The NFC-e QR-code text and consultation address, checked against texts and
// SHA-1 hashes computed here on their own.

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cctype>
#include <string>

#include "fiscal/time/time_zones.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "platform/time/datetime.h"
#include "tests/support/exception_message.h"
#include "tests/transport/nfe_component_fixture.h"

namespace velnor {
namespace {

using test::TestNFeComponent;

// The key's fixed fields are 35 (state), 2603 (year and month), the CNPJ, 65 (model), series 001,
// number 000000042, emission type 1, numeric code 12345678 and a check digit.
constexpr char kChave[] = "35260311222333000181650010000000421123456780";
// Differs from kChave only in the 35th digit, the emission type: 9 marks offline contingency. The
// same call gives the longer offline text for this key, so the form follows the key and not a
// separate argument.
constexpr char kChaveOffline[] = "35260311222333000181650010000000429123456780";
// Must equal the code the fixture's constructor configures, since the expected hashes append it to
// the text.
constexpr char kCSC[] = "0123456789ABCDEF0123456789ABCDEF";
// The QR code carries the hex of these characters, not of the bytes the Base64 stands for:
// 41622B2F633D.
constexpr char kDigest[] = "Ab+/c=";

// The loop variable is unsigned so that a byte of 0x80 or more cannot give a negative index. Each
// byte yields two digits, high half first.
std::string Hex(const std::string& bytes, bool lower = false) {
  static const char* upper = "0123456789ABCDEF";
  static const char* lowerDigits = "0123456789abcdef";
  const char* digits = lower ? lowerDigits : upper;
  std::string out;
  for (const unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string Sha1Hex(const std::string& text) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  // The length is passed explicitly because the 20 digest bytes may hold zeros, which would end a
  // C string early.
  return Hex(std::string(reinterpret_cast<const char*>(digest), sizeof digest));
}

// The states' own offsets, whatever the machine's zone.
class QRCode : public ::testing::Test {
 protected:
  // Sets the zone detection to tzPCN on every call, so a test that needs another zone must call
  // GetURLQRCode itself. The defaults print as 100.00 and 18.00, since a raw Currency has four
  // decimals.
  std::string Url(TestNFeComponent& kesp, int cUF, const char* chave, const std::string& dest, double versao,
                  Currency vNF = Currency::FromInteger(100), Currency vICMS = Currency::FromRaw(180000)) {
    kesp.Configuracoes().WebServices().TimeZoneConf().SetModoDeteccao(tzPCN);
    return kesp.GetURLQRCode(cUF, taHomologacao, chave, dest, kEmissao, vNF, vICMS, kDigest, versao);
  }

  // Half a day added to the date gives noon.
  const TDateTime kEmissao = EncodeDate(2026, 3, 10) + 0.5;
  const std::string kDataTexto = "2026-03-10T12:00:00-03:00";
};

TEST_F(QRCode, Version2OnlineIsKeyVersionEnvironmentTokenIdAndHash) {
  TestNFeComponent kesp(65, 4.00);
  // Version 2 joins the fields with bars: key, QR version 2, environment 2, token id 1, hash. The
  // hash covers everything before it, with the security code put directly after the id and no bar
  // between.
  const std::string params = std::string(kChave) + "|2|2|";
  EXPECT_EQ(Url(kesp, 35, kChave, "", 4.00),
            kesp.urlQRCode + "?p=" + params + "1|" + Sha1Hex(params + "1" + kCSC));
  ASSERT_EQ(kesp.lookups.size(), 1u);
  EXPECT_EQ(kesp.lookups[0].modelo, "NFCe");
  EXPECT_EQ(kesp.lookups[0].uf, "SP");
  EXPECT_EQ(kesp.lookups[0].servico, "URL-QRCode");
  EXPECT_EQ(kesp.lookups[0].versao, 2.0);

  // A base address that already ends in "?p=" must take the key straight after it, without a
  // second parameter name.
  kesp.urlQRCode = "https://www.sefaz.example/qrcode?p=";
  EXPECT_EQ(Url(kesp, 35, kChave, "", 4.00).find("?p=?p="), std::string::npos);
  EXPECT_EQ(Url(kesp, 35, kChave, "", 4.00).find(kesp.urlQRCode + kChave), 0u);
}

TEST_F(QRCode, Version2OfflineAddsDayTotalAndDigest) {
  TestNFeComponent kesp(65, 4.00);
  // SP and RJ differ only in the letter case of the digest's hex; the hash is upper case for both.
  for (const int cUF : {35, 33}) {
    const std::string params = std::string(kChaveOffline) + "|2|2|10|100.00|" + Hex(kDigest, cUF == 35) + "|";
    EXPECT_EQ(Url(kesp, cUF, kChaveOffline, "", 4.00),
              kesp.urlQRCode + "?p=" + params + "1|" + Sha1Hex(params + "1" + kCSC))
        << cUF;
  }
}

TEST_F(QRCode, QueryFormatForOldLayoutsAndVersionZero) {
  struct Case {
    double versao;
    TpcnVersaoQrCode configurada;
    double versaoTabela;
  };
  // Layout 3.10 ignores the configured version 2 and looks its address up under 0.0, while layout
  // 4.00 set to version 0 or 1 looks it up under 1.0. All three cases give the same query text.
  for (const Case c : {Case{3.10, veqr200, 0.0}, Case{4.00, veqr000, 1.0}, Case{4.00, veqr100, 1.0}}) {
    TestNFeComponent kesp(65, c.versao);
    kesp.Configuracoes().Geral().SetVersaoQRCode(c.configurada);
    const std::string params = std::string("chNFe=") + kChave + "&nVersao=100&tpAmb=2&dhEmi=" +
                               Hex(kDataTexto) + "&vNF=100.00&vICMS=18.00&digVal=" + Hex(kDigest) +
                               "&cIdToken=";
    // Here the token id is padded to six digits, unlike version 2, and the hash again takes the
    // security code right after it.
    EXPECT_EQ(Url(kesp, 33, kChave, "", c.versao),
              kesp.urlQRCode + "?" + params + "000001&cHashQRCode=" + Sha1Hex(params + "000001" + kCSC));
    EXPECT_EQ(kesp.lookups.back().versao, c.versaoTabela);
  }
}

TEST_F(QRCode, QueryFormatDetails) {
  TestNFeComponent kesp(65, 3.10);
  // A recipient is sent trimmed; none leaves the parameter out.
  EXPECT_NE(Url(kesp, 33, kChave, " 11444777000161 ", 3.10).find("&tpAmb=2&cDest=11444777000161&dhEmi="),
            std::string::npos);
  EXPECT_EQ(Url(kesp, 33, kChave, "  ", 3.10).find("cDest"), std::string::npos);

  // Lower-case hex of date and digest for SP, the hash stays upper case.
  const std::string sp = Url(kesp, 35, kChave, "", 3.10);
  EXPECT_NE(sp.find("&dhEmi=" + Hex(kDataTexto, true) + "&"), std::string::npos);
  EXPECT_NE(sp.find("&digVal=" + Hex(kDigest, true) + "&"), std::string::npos);
  // 13 is the length of "&cHashQRCode=", so the rest of the address is the hash alone.
  const std::string hash = sp.substr(sp.find("&cHashQRCode=") + 13);
  EXPECT_EQ(hash.size(), 40u);
  for (const char ch : hash) EXPECT_FALSE(std::islower(static_cast<unsigned char>(ch))) << hash;

  // Two decimals with a point, rounded.
  EXPECT_NE(Url(kesp, 33, kChave, "", 3.10, Currency::FromRaw(1234567), Currency::FromRaw(0)).find(
                "&vNF=123.46&vICMS=0.00&"),
            std::string::npos);

  // A base address holding "?" goes on with "&".
  kesp.urlQRCode = "https://nfce.fazenda.example/qrcode?uf=rj";
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(Url(kesp, 33, kChave, "", 3.10).rfind(kesp.urlQRCode + "&chNFe=", 0), 0u);
}

// Each component writes in its own zone: one's setting never reaches another,
// whichever wrote last.
TEST_F(QRCode, EachComponentWritesTheEmissionInItsOwnZone) {
  TestNFeComponent manual(65, 3.10);
  TestNFeComponent perState(65, 3.10);
  manual.Configuracoes().WebServices().TimeZoneConf().SetModoDeteccao(tzManual);
  manual.Configuracoes().WebServices().TimeZoneConf().SetTimeZoneStr("-05:00");
  perState.Configuracoes().WebServices().TimeZoneConf().SetModoDeteccao(tzPCN);
  // Calls the component directly, because Url would overwrite the manual zone with tzPCN.
  const auto emission = [&](TestNFeComponent& kesp) {
    return kesp.GetURLQRCode(33, taHomologacao, kChave, "", kEmissao, Currency::FromInteger(100),
                             Currency::FromRaw(180000), kDigest, 3.10);
  };
  // In the second round each component writes after the other has already written, so a zone kept
  // in shared state would show up.
  for (int round = 0; round < 2; ++round) {
    EXPECT_NE(emission(manual).find("&dhEmi=" + Hex("2026-03-10T12:00:00-05:00", false) + "&"), std::string::npos);
    EXPECT_NE(emission(perState).find("&dhEmi=" + Hex(kDataTexto, false) + "&"), std::string::npos);
  }
}

TEST_F(QRCode, NoSecurityCodeNoQRCode) {
  TestNFeComponent kesp(65, 4.00);
  // The id is still "1" here; an empty code alone is enough for the refusal.
  kesp.Configuracoes().Geral().SetCSC("");
  EXPECT_EQ(test::ExceptionMessage([&] { Url(kesp, 35, kChave, "", 4.00); }), "CSC/IdCSC não informado");
}

TEST_F(QRCode, ConsultationAddressIsTheTableValueForTheQRVersion) {
  TestNFeComponent kesp(65, 4.00);
  EXPECT_EQ(kesp.GetURLConsultaNFCe(41, taProducao, 4.00), kesp.urlConsulta);
  // Both layouts answer with the same field, so only the recorded lookups show the difference: 2.0
  // for layout 4.00 and 0.0 for 3.10.
  EXPECT_EQ(kesp.GetURLConsultaNFCe(41, taProducao, 3.10), kesp.urlConsulta);
  ASSERT_EQ(kesp.lookups.size(), 2u);
  EXPECT_EQ(kesp.lookups[0].uf, "PR");
  EXPECT_EQ(kesp.lookups[0].ambiente, taProducao);
  EXPECT_EQ(kesp.lookups[0].servico, "URL-ConsultaNFCe");
  EXPECT_EQ(kesp.lookups[0].versao, 2.0);
  EXPECT_EQ(kesp.lookups[1].versao, 0.0);
}

}  // namespace
}  // namespace velnor
