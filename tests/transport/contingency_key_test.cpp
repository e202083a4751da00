// The 36-digit contingency key, its check digit computed here from the right
// with the weights 2 to 9.

#include <gtest/gtest.h>

#include <string>

#include "nfe/model/nfe.h"
#include "platform/time/datetime.h"
#include "tests/support/access_key_digit.h"
#include "transport/webservices/kesp_nfe.h"

namespace velnor {
namespace {

using test::WithCheckDigit;

// The expected key is written in pieces: state 2 digits, emission type 1, document 14, total in
// cents 14, ICMS flag 1, ST flag 1, day 2. That makes 35, and the check digit completes the 36.
struct KeyCase {
  const char* name;
  const char* destUF;
  std::int32_t destMun;
  std::int32_t emitMun;
  TpcnTipoNFe tpNF;
  TpcnTipoEmissao tpEmis;
  const char* destDoc;
  std::int64_t vNFRaw;  // four decimals
  std::int64_t vICMSRaw;
  std::int64_t vSTRaw;
  const char* expected;  // without the check digit
};

class ContingencyKey : public ::testing::TestWithParam<KeyCase> {};

// The key is built from the document's fields alone, so a row sets just those that the key depends
// on.
TEST_P(ContingencyKey, FollowsTheTable) {
  const KeyCase& c = GetParam();
  TNFe nfe;
  // Only the day enters the key, as 07; the quarter of a day added here must not change it.
  nfe.Ide.dEmi = EncodeDate(2026, 3, 7) + 0.25;
  nfe.Ide.tpNF = c.tpNF;
  nfe.Ide.tpEmis = c.tpEmis;
  nfe.Dest.EnderDest.UF = c.destUF;
  nfe.Dest.EnderDest.cMun = c.destMun;
  nfe.Emit.EnderEmit.cMun = c.emitMun;
  nfe.Dest.CNPJCPF = c.destDoc;
  // Raw values carry four decimals and the key carries cents, so a half cent must be rounded:
  // 101250 is 10.125 and gives 1012, while 101350 is 10.135 and gives 1014, each time to the even
  // neighbour.
  nfe.Total.ICMSTot.vNF = Currency::FromRaw(c.vNFRaw);
  nfe.Total.ICMSTot.vICMS = Currency::FromRaw(c.vICMSRaw);
  nfe.Total.ICMSTot.vST = Currency::FromRaw(c.vSTRaw);

  const std::string key = TKespNFe::GerarChaveContingencia(nfe);
  EXPECT_EQ(key.size(), 36u);
  EXPECT_EQ(key, WithCheckDigit(c.expected));
}

// The flags are 1 for an amount above zero and 2 for zero. A foreign recipient gives state 99 and
// a document of zeros; an eleven-digit document is padded on the left.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContingencyKey,
    ::testing::Values(
        KeyCase{"Foreign", "EX", 9999999, 3550308, tnSaida, teFSDA, "123456", 12345600, 10000, 0,
                "99" "5" "00000000000000" "00000000123456" "1" "2" "07"},
        KeyCase{"Outgoing", "RJ", 3304557, 3550308, tnSaida, teNormal, " 11444777000161 ", 10000, 0, 5000,
                "33" "0" "11444777000161" "00000000000100" "2" "1" "07"},
        KeyCase{"IncomingTakesTheIssuersCity", "RJ", 3304557, 4106902, tnEntrada, teContingencia,
                "12345678909", 10000, 0, 0, "41" "2" "00012345678909" "00000000000100" "2" "2" "07"},
        KeyCase{"ShortCityCodeIsPadded", "SP", 5, 3550308, tnSaida, teSVCAN, "11444777000161", 10000, 0, 0,
                "05" "6" "11444777000161" "00000000000100" "2" "2" "07"},
        KeyCase{"HalfCentToEvenDown", "SP", 3550308, 3550308, tnSaida, teSVCRS, "11444777000161", 101250, 0, 0,
                "35" "7" "11444777000161" "00000000001012" "2" "2" "07"},
        KeyCase{"HalfCentToEvenUp", "SP", 3550308, 3550308, tnSaida, teOffLine, "11444777000161", 101350, 0, 0,
                "35" "0" "11444777000161" "00000000001014" "2" "2" "07"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velnor
