// TXT inputs staged, assembled and written, against golden files byte for
// byte and against the national schemas. VELNOR_UPDATE_GOLDEN=1 rewrites the
// golden files.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/operations/assembly_fixture.h"
#include "tests/support/xml_schema.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;

fs::path GoldenDir() { return test::SourceDir() / "tests" / "data" / "assembly"; }

struct GoldenCase {
  const char* input;  // below the source root
  int note;           // index of the staged note
  double versao;
  const char* golden;
};

const GoldenCase kCases[] = {
    {"examples/envio-nfe.txt", 0, 4.00, "exemplo_nota1_v400.xml"},
    {"examples/envio-nfe.txt", 1, 4.00, "exemplo_nota2_v400.xml"},
    {"tests/data/assembly/envio-v310.txt", 0, 3.10, "exemplo_nota1_v310.xml"},
    {"tests/data/assembly/envio-v310.txt", 1, 3.10, "exemplo_nota2_v310.xml"},
    // The example's first note as an NFC-e of an unidentified consumer, paid by
    // card and by an unlisted form, with installments that an NFC-e ignores.
    {"tests/data/assembly/envio-nfce.txt", 0, 4.00, "nfce_v400.xml"},
    {"tests/data/assembly/envio-nfce.txt", 0, 3.10, "nfce_v310.xml"},
    // A Simples Nacional note with referenced documents, an imported item with
    // its declaration and batches, a medicine and a fuel.
    {"tests/data/assembly/envio-detalhes.txt", 0, 4.00, "detalhes_v400.xml"},
    {"tests/data/assembly/envio-detalhes.txt", 0, 3.10, "detalhes_v310.xml"},
};

class AssemblyGolden : public test::AssemblyTest,
                       public testing::WithParamInterface<GoldenCase> {
 protected:
  std::string Xml() {
    const GoldenCase& c = GetParam();
    StageFile(test::SourceDir() / c.input);
    AssembleAll();
    return WriteXml(Note(c.note), c.versao);
  }
};

TEST_P(AssemblyGolden, MatchesTheGoldenFileAndTheSchema) {
  const GoldenCase& c = GetParam();
  const std::string xml = Xml();
  const char* schema = c.versao >= 4 ? "PL_009_V4/nfe_v4.00.xsd" : "PL_008i2/nfe_v3.10.xsd";
  const auto errors = test::SchemaErrors(xml, test::SchemasDir() / schema);
  EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);

  const fs::path golden = GoldenDir() / c.golden;
  if (const char* update = std::getenv("VELNOR_UPDATE_GOLDEN"); update && *update == '1') {
    test::WriteBytes(golden, xml);
    GTEST_SKIP() << "rewritten: " << golden;
  }
  ASSERT_TRUE(fs::exists(golden)) << golden;
  EXPECT_EQ(xml, test::ReadBytes(golden));
}

INSTANTIATE_TEST_SUITE_P(Inputs, AssemblyGolden, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                           std::string name = info.param.golden;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace velnor
