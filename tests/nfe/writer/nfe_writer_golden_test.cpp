// Whole documents against golden files, byte for byte, and against the
// national schemas. VELNOR_UPDATE_GOLDEN=1 rewrites the golden files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "nfe/writer/nfe_w.h"
#include "tests/nfe/writer/nfe_writer_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/xml_schema.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;

// One document to write. The two flags default to false, so plain entries in the table can leave
// them out.
struct GoldenCase {
  const char* file;
  test::NoteShape shape;
  bool qrCode = false;
  bool protocolo = false;
};

// The last member of the shape decides whether there is a recipient, matching sem_dest and
// com_dest in the names. The stem of a file name also becomes the test name, so it must be unique
// and use only letters, digits and underscores.
const GoldenCase kCases[] = {
    {"nfe55_v400_homologacao.xml", {55, 4.00, taHomologacao, true}},
    {"nfe55_v400_producao.xml", {55, 4.00, taProducao, true}},
    {"nfe55_v310_homologacao.xml", {55, 3.10, taHomologacao, true}},
    {"nfe55_v310_producao.xml", {55, 3.10, taProducao, true}},
    {"nfce65_v400_sem_dest_homologacao.xml", {65, 4.00, taHomologacao, false}, true},
    {"nfce65_v400_com_dest_producao.xml", {65, 4.00, taProducao, true}, true},
    {"nfce65_v310_sem_dest_producao.xml", {65, 3.10, taProducao, false}, true},
    {"nfce65_v310_com_dest_homologacao.xml", {65, 3.10, taHomologacao, true}, true},
    {"nfe55_v400_protocolo.xml", {55, 4.00, taProducao, true}, false, true},
};

// Found by googletest through argument-dependent lookup, so a failure names the file instead of
// dumping the bytes of the struct.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.file; }

fs::path GoldenDir() { return test::SourceDir() / "tests" / "data" / "nfe_writer"; }

// Builds the note from constants alone. A byte comparison depends on this: a cNF of 0, for
// instance, would make the writer draw a new code on each run.
void FillCase(TNFe& nfe, const GoldenCase& c) {
  test::FillMinimalNote(nfe, c.shape);
  if (c.qrCode && c.shape.versao >= 4) {
    nfe.infNFeSupl.qrCode =
        "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p="
        "35240311222333000181650010000010011123456782|2|2|1|"
        "0123456789ABCDEF0123456789ABCDEF01234567";
  } else if (c.qrCode) {
    // The older form: its "&" separators go into a CDATA section.
    nfe.infNFeSupl.qrCode =
        "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta?chNFe="
        "35240311222333000181650010000010011123456782&nVersao=100&tpAmb=2&dhEmi=" +
        std::string(50, 'a') + "&vNF=21.00&vICMS=3.78&digVal=" + std::string(56, 'b') +
        "&cIdToken=000001&cHashQRCode=" + std::string(40, 'c');
  }
  // Written from 4.00 only.
  if (c.qrCode) nfe.infNFeSupl.urlChave = "https://www.nfce.fazenda.sp.gov.br/consulta";
  if (c.protocolo) {
    TProcNFe& proc = nfe.procNFe;
    proc.tpAmb = taProducao;
    proc.verAplic = "SP_NFE_PL009_V4";
    proc.chNFe = "35240311222333000181550010000010011123456780";
    proc.dhRecbto = EncodeDate(2024, 3, 15) + EncodeTime(10, 31, 5);
    proc.nProt = "135240000000001";
    proc.digVal = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";
    proc.cStat = 100;
    proc.xMotivo = "Autorizado o uso da NF-e";
  }
}

// Fills a fresh note per call, because the writer changes the model it is given. The XML is
// returned by value, since the writer owning it ends here.
std::string Write(const GoldenCase& c) {
  TNFe nfe;
  FillCase(nfe, c);
  TNFeW writer(nfe);
  writer.GerarXml();
  return writer.Gerador.ArquivoFormatoXML;
}

class NFeWriterGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(NFeWriterGolden, MatchesTheGoldenFile) {
  const GoldenCase& c = GetParam();
  const std::string xml = Write(c);
  const fs::path golden = GoldenDir() / c.file;
  // Only a value starting with 1 rewrites, so "0" still compares. The test is then reported as
  // skipped, because a rewritten file has been compared with nothing.
  if (const char* update = std::getenv("VELNOR_UPDATE_GOLDEN"); update && *update == '1') {
    test::WriteBytes(golden, xml);
    GTEST_SKIP() << "rewritten: " << golden;
  }
  // Stops before the read, so a missing golden file is reported by its path.
  ASSERT_TRUE(fs::exists(golden)) << golden;
  EXPECT_EQ(xml, test::ReadBytes(golden));
}

TEST_P(NFeWriterGolden, ValidatesAgainstTheNationalSchema) {
  const GoldenCase& c = GetParam();
  const std::string xml = Write(c);
  const char* folder = c.shape.versao >= 4 ? "PL_009_V4" : "PL_008i2";
  // The protocol is tested first because it changes the root element to nfeProc. Its schema is the
  // 4.00 one, so a case with protocolo set must have version 4.00 to match the folder chosen
  // above.
  const char* schema = c.protocolo ? "procNFe_v4.00.xsd"
                       : c.shape.versao >= 4 ? "nfe_v4.00.xsd"
                                              : "nfe_v3.10.xsd";
  const auto errors = test::SchemaErrors(xml, test::SchemasDir() / folder / schema);
  EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
}

INSTANTIATE_TEST_SUITE_P(Documents, NFeWriterGolden, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                           // Test names may not contain a dot, so the extension is cut:
                           // "nfe55_v400_protocolo.xml" runs as nfe55_v400_protocolo.
                           std::string name = info.param.file;
                           name = name.substr(0, name.find('.'));
                           return name;
                         });

}  // namespace
}  // namespace velnor
