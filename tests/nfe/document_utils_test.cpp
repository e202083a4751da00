/*
 * Checks the cutting of one XML element out of a larger text into a document with a namespace, the
 * shortcut that predicts when that cutting would change nothing, and the current time in a
 * configured zone. The first two use literal texts, and the shortcut is also compared with the
 * real wrapping. The zone checks hold the clock at one instant and derive each expected time from
 * offset texts, so they don't depend on the zone of the machine.
 */
#include <gtest/gtest.h>

#include <string>

#include "fiscal/time/time_zones.h"
#include "nfe/dfe/namespace_wrapper.h"
#include "nfe/dfe/uf_now.h"
#include "platform/time/clock.h"
#include "platform/time/date_time_text.h"
#include "platform/time/datetime.h"

namespace velnor {
namespace {

constexpr const char* kNs = "http://www.portalfiscal.inf.br/nfe";
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

TEST(WrapElementWithNamespace, KeepsOrAddsTheNamespace) {
  struct Case {
    const char* name;
    std::string xml;
    const char* element;
    std::string expected;
  } const cases[] = {
      {"own declaration kept",
       std::string(kDeclaration) +
           "<nfeProc><NFe xmlns=\"urn:own\"><infNFe Id=\"x\">1</infNFe></NFe></nfeProc>",
       "NFe",
       std::string(kDeclaration) + "<NFe xmlns=\"urn:own\"><infNFe Id=\"x\">1</infNFe></NFe>"},
      {"namespace added", "<nfeProc><NFe><infNFe>1</infNFe></NFe></nfeProc>", "NFe",
       "<NFe xmlns=\"" + std::string(kNs) + "\"><infNFe>1</infNFe></NFe>"},
      {"other letter case", std::string(kDeclaration) + "<env><nfe a=\"1\">abc</nfe></env>", "NFe",
       std::string(kDeclaration) + "<NFe xmlns=\"" + kNs + "\">abc</NFe>"},
      {"namespace prefix", "<s:Body><ns2:NFe><x>1</x></ns2:NFe></s:Body>", "NFe",
       "<NFe xmlns=\"" + std::string(kNs) + "\"><x>1</x></NFe>"},
      {"element missing", std::string(kDeclaration) + "<nfeProc><x/></nfeProc>", "NFe", ""},
      {"element empty", std::string(kDeclaration) + "<a><NFe></NFe></a>", "NFe", ""},
      {"empty text", "", "NFe", ""},
  };
  // The result takes the requested spelling of the name and drops a prefix, so both nfe and
  // ns2:NFe come out as NFe. A missing or empty element gives an empty text, without even the
  // declaration.
  for (const Case& c : cases) {
    EXPECT_EQ(WrapElementWithNamespace(c.xml, c.element, kNs), c.expected) << c.name;
  }
}

// The shortcut that spares the copy agrees with the wrapping itself on texts
// that come close to the wrapped form.
TEST(WrappingGivesTextBack, AgreesWithTheWrapping) {
  const std::string d = kDeclaration;
  const std::string own = "<NFe xmlns=\"" + std::string(kNs) + "\">";
  // Holds decoys for the search of the end tag: refNFe closes with the same letters, and the text
  // of x contains NFe> itself.
  const std::string body = "<infNFe Id=\"NFe1\"><refNFe>1</refNFe><x>NFe></x></infNFe>";
  struct Case {
    std::string xml;
    bool givesBack;
  } const cases[] = {
      {d + own + body + "</NFe>", true},
      {own + body + "</NFe>", true},
      {d + own + body + "</NFe> ", false},
      {" " + d + own + body + "</NFe>", false},
      {d + "<nfeProc>" + own + body + "</NFe></nfeProc>", false},
      {d + own + body + "</NFe>" + own + body + "</NFe>", false},
      {d + own + "<a>&lt;/NFe></a></NFe>", true},
      {d + own + "<?pi x?></NFe>", true},
      {own + "<?pi x?></NFe>", false},
      {own + "<?pi x</NFe>", true},
      {"<?pi x" + own + body + "</NFe>", false},
      {d + "<NFe xmlns></NFe>", true},
      {d + "<NFe xmlns</NFe>", false},
      {d + "<NFe xmlns=\"u\"></NFe>", true},
      {d + own + body + "</NFe >", false},
      {d + own + body + "</NFex></NFe>", true},
      {d + own + body + "</nfe>", false},
      {d + "<NFe>" + body + "</NFe>", false},
      {"", false},
  };
  for (const Case& c : cases) {
    const std::string wrapped = WrapElementWithNamespace(c.xml, "NFe", kNs);
    // Holds the table itself to the real wrapping before the shortcut is tested. The check for
    // empty matters for the last row: an empty text wraps to an empty text, which would otherwise
    // count as given back.
    EXPECT_EQ(!wrapped.empty() && wrapped == c.xml, c.givesBack) << c.xml;
    EXPECT_EQ(WrappingGivesTextBack(c.xml, "NFe"), c.givesBack) << c.xml;
  }
}

// Minutes to add to the local time to reach UTC, for an offset text such as "-03:00".
double DaysOfOffset(const std::string& offset) {
  // Dividing by the 1440 minutes of a day gives the unit of TDateTime: -03:00 is 180 minutes, so
  // 0.125.
  return GetTimeZoneOffsetMinutes("2024-01-01T00:00:00" + offset) / 1440.0;
}

TEST(GetNowInConfiguredTimeZone, FollowsTheConfiguredZone) {
  const TDateTime now = EncodeDate(2024, 6, 15) + EncodeTime(12, 0, 0);
  const ScopedClock clock(now);
  const double toUtc = DaysOfOffset(GetSystemTimeZoneOffset());

  TTimeZoneConf system;
  // Without a detection mode set, the state is ignored and the clock's time comes back exactly.
  EXPECT_EQ(GetNowInConfiguredTimeZone(system, "AC"), now);

  TTimeZoneConf perState;
  perState.SetModoDeteccao(tzPCN);
  // Adding toUtc leads from local time to UTC, and subtracting the zone's own offset leads to its
  // local time. The sums are fractions of a day, hence the tolerance, which is under a tenth of a
  // millisecond.
  EXPECT_NEAR(GetNowInConfiguredTimeZone(perState, "SP"), now + toUtc - DaysOfOffset("-03:00"),
              1e-9);
  EXPECT_NEAR(GetNowInConfiguredTimeZone(perState, "AC"), now + toUtc - DaysOfOffset("-05:00"),
              1e-9);
  EXPECT_NEAR(GetNowInConfiguredTimeZone(perState, "AM"), now + toUtc - DaysOfOffset("-04:00"),
              1e-9);

  TTimeZoneConf manual;
  manual.SetModoDeteccao(tzManual);
  manual.SetTimeZoneStr("+01:30");
  // The manual text wins over the state. Its offset is -90 minutes, so subtracting it moves the
  // time forward.
  EXPECT_NEAR(GetNowInConfiguredTimeZone(manual, "SP"), now + toUtc - DaysOfOffset("+01:30"),
              1e-9);
  // Under the test's time zone (Brasília, no summer time since 2019) SP is local now.
  if (GetSystemTimeZoneOffset() == "-03:00") {
    EXPECT_NEAR(GetNowInConfiguredTimeZone(perState, "SP"), now, 1e-9);
    // 180 minutes to UTC less the 300 of -05:00 leaves two hours back.
    EXPECT_NEAR(GetNowInConfiguredTimeZone(perState, "AC"), now - 2.0 / 24, 1e-9);
  }
}

}  // namespace
}  // namespace velnor
