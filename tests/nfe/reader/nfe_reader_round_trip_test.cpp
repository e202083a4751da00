// The samples read, written again and checked: same key, valid layout.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fiscal/validators/fiscal_rules.h"
#include "nfe/writer/nfe_w.h"
#include "tests/nfe/reader/reader_test_support.h"
#include "tests/support/xml_schema.h"

namespace velnor {
namespace {

struct RoundTrip {
  const char* sample;
  // The schema of what the writer gives: nfeProc when the note has a protocol.
  const char* schema;
  // The sample's key has the right check digit.
  bool rightDigit;
};

// "NFe" and the key with the check digit its 43 digits call for. The writer
// builds the key again from the fields, so a key whose digit is wrong comes
// back corrected: the NFC-e sample's ends in 9 where modulo 11 gives 8.
std::string IdWithRightCheckDigit(const std::string& id) {
  const std::string key43 = id.substr(3, 43);
  std::int32_t digit = -1;
  if (!CalculateAccessKeyCheckDigit(key43, digit)) return "(no key)";
  return "NFe" + key43 + std::to_string(digit);
}

TEST(NFeReaderRoundTrip, SamplesWrittenAgainKeepTheirKeyAndValidate) {
  const RoundTrip cases[] = {
      {"nfe_layout4_com_prot.xml", "PL_009_V4/procNFe_v4.00.xsd", true},
      {"2017protocoled.xml", "PL_008i2/procNFe_v3.10.xsd", true},
      {"nfce_com_qrcode.xml", "PL_009_V4/nfe_v4.00.xsd", false},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.sample);
    const auto read = test::ReadNote(test::Sample(c.sample));
    const std::string id = IdWithRightCheckDigit(read->infNFe.ID);
    EXPECT_EQ(id == read->infNFe.ID, c.rightDigit);

    TNFeW writer(*read);
    writer.GerarXml();
    const std::string xml = writer.Gerador.ArquivoFormatoXML;
    EXPECT_EQ(read->infNFe.ID, id);
    EXPECT_NE(xml.find("Id=\"" + id + "\""), std::string::npos);
    EXPECT_EQ(test::SchemaErrors(xml, test::SchemasDir() / c.schema),
              std::vector<std::string>{});

    const auto again = test::ReadNote(xml);
    EXPECT_EQ(again->infNFe.ID, id);
    EXPECT_EQ(again->Det.Count(), read->Det.Count());
    EXPECT_EQ(again->procNFe.nProt, read->procNFe.nProt);
  }
}

}  // namespace
}  // namespace velnor
