// A document of one environment never replaces, nor lets a run remove, one of
// the other: every writer of the file layer keeps it, tells the refusal and
// raises it; within one environment, and for files that tell none, a file is
// replaced as before.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/warnings.h"
#include "platform/files/document_environment.h"
#include "platform/files/entered_folder.h"
#include "platform/files/files.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// Both tpAmb elements carry the same value and inherit the namespace of the root; nProt is what
// makes two documents of one environment differ in bytes, so a replacement can be seen.
std::string Voiding(const std::string& tpAmb, const std::string& nProt) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><procInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
         "versao=\"4.00\"><inutNFe versao=\"4.00\"><infInut Id=\"ID35260000000000000000550010000000100000000012\">"
         "<tpAmb>" + tpAmb + "</tpAmb><xServ>INUTILIZAR</xServ></infInut></inutNFe><retInutNFe versao=\"4.00\">"
         "<infInut><tpAmb>" + tpAmb + "</tpAmb><cStat>102</cStat><nProt>" + nProt +
         "</nProt></infInut></retInutNFe></procInutNFe>";
}

// Builds just a body, a trailer whose Info names object 3, and that object with the optional
// entry. The body comes first, so it can hold a stray entry ahead of the real one.
std::string Pdf(const std::string& tpAmb, const std::string& body) {
  return "%PDF-1.4\n" + body + "\ntrailer\n<< /Info 3 0 R >>\n3 0 obj\n<< /Title (DANFE)" +
         (tpAmb.empty() ? "" : " /Ambiente (" + tpAmb + ")") + " >>\nendobj\n%%EOF\n";
}

TEST(DocumentEnvironment, IsTheDocumentsFirstTpAmbOfTheNFeNamespaceOrThePdfsEntry) {
  // The namespace decides and not the position: the first tpAmb, under urn:outro, is passed over
  // and the 2 is taken. A DTD makes the answer kUnknown even with a valid tpAmb inside. In the
  // second PDF the body holds /Ambiente (1), but the expected answer comes from the object the
  // trailer names.
  const struct {
    const char* what;
    std::string bytes;
    DocumentEnvironment expected;
  } cases[] = {
      {"voiding of production", Voiding("1", "135260000000001"), DocumentEnvironment::kProduction},
      {"voiding of homologation", Voiding("2", "135260000000001"), DocumentEnvironment::kHomologation},
      {"tpAmb of another namespace",
       "<a xmlns=\"urn:outro\"><tpAmb>1</tpAmb><b xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb></b></a>",
       DocumentEnvironment::kHomologation},
      {"tpAmb in a comment only",
       "<a xmlns=\"http://www.portalfiscal.inf.br/nfe\"><!-- <tpAmb>1</tpAmb> --></a>", DocumentEnvironment::kUnknown},
      {"a value not 1 or 2", "<a xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>3</tpAmb></a>",
       DocumentEnvironment::kUnknown},
      {"not XML", "tpAmb=1", DocumentEnvironment::kUnknown},
      {"a DTD", "<!DOCTYPE a><a xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>1</tpAmb></a>",
       DocumentEnvironment::kUnknown},
      {"PDF of production", Pdf("1", ""), DocumentEnvironment::kProduction},
      {"PDF of homologation, its info last", Pdf("2", "/Ambiente (1)"), DocumentEnvironment::kHomologation},
      {"PDF telling none", Pdf("", ""), DocumentEnvironment::kUnknown},
  };
  for (const auto& c : cases) EXPECT_EQ(EnvironmentOf(c.bytes), c.expected) << c.what;
}

// Each writer of a document at a name, and the removal of a working file.
struct Writer {
  const char* name;
  // A plain function pointer, which a lambda without captures converts to; folder, name and bytes
  // therefore have to come in as arguments.
  void (*write)(const fs::path& folder, const std::string& name, const std::string& bytes);
};
const Writer kWriters[] = {
    {"PlaceFileContent na pasta entrada",
     [](const fs::path& folder, const std::string& name, const std::string& bytes) {
       // The entered folder is a temporary that lives until the call returns; the name is given
       // relative to it.
       PlaceFileContent(EnteredFolder::Enter(folder, {}), name, bytes);
     }},
    {"ReplaceChangedFileContent na pasta entrada",
     [](const fs::path& folder, const std::string& name, const std::string& bytes) {
       ReplaceChangedFileContent(EnteredFolder::Enter(folder, {}), name, bytes);
     }},
    {"PlaceFileContent pelo caminho",
     [](const fs::path& folder, const std::string& name, const std::string& bytes) {
       // Here folder and name are joined into one path, so the path overload is held to the same
       // rule as the entered-folder one.
       PlaceFileContent(folder / name, bytes);
     }},
    {"ReplaceFileContent pelo caminho",
     [](const fs::path& folder, const std::string& name, const std::string& bytes) {
       ReplaceFileContent(folder / name, bytes);
     }},
};

TEST(DocumentEnvironment, NoWriterReplacesADocumentOfTheOtherEnvironmentAndEachReplacesOneOfItsOwn) {
  // kept tells whether earlier must survive. A refusal takes two known and different environments:
  // when either side tells none, the write goes through, so "do usuário" is replaced by a
  // homologation document.
  const struct {
    std::string earlier, coming;
    bool kept;
  } cases[] = {
      {Voiding("1", "135260000000001"), Voiding("2", "135260000000002"), true},
      {Voiding("2", "135260000000002"), Voiding("1", "135260000000001"), true},
      {Voiding("1", "135260000000001"), Voiding("1", "135260000000003"), false},
      {Voiding("2", "135260000000002"), Voiding("2", "135260000000004"), false},
      {Pdf("1", "producao"), Pdf("2", "homologacao"), true},
      {Pdf("2", "homologacao"), Pdf("1", "producao"), true},
      {Pdf("2", "antes"), Pdf("2", "depois"), false},
      // What tells no environment is replaced, and replaces, as before.
      {"do usuário", Voiding("2", "135260000000002"), false},
      {Voiding("1", "135260000000001"), "<retorno/>", false},
      {Pdf("", "sem ambiente"), Pdf("2", "homologacao"), false},
  };
  for (const Writer& writer : kWriters) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(writer.name) + ": " + c.earlier.substr(0, 40) + " -> " + c.coming.substr(0, 40));
      // A new folder for each writer and case, so no file from one attempt can affect the next.
      test::TempDir dir;
      WriteBytes(dir / "doc.xml", c.earlier);
      std::vector<std::string> told;
      // The sink writes into told, so told is declared first and outlives it; warnings are
      // collected there for the rest of the iteration.
      ScopedWarningSink sink([&](std::string_view text) { told.emplace_back(text); });
      if (c.kept) {
        EXPECT_THROW(writer.write(dir.path(), "doc.xml", c.coming), EOtherEnvironmentFiled);
        EXPECT_EQ(ReadBytes(dir / "doc.xml"), c.earlier);
        // ASSERT and not EXPECT, because told[0] is read next and would be out of bounds when
        // nothing was told. One refusal gives exactly one warning.
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find("\"" + (dir / "doc.xml").string() + "\" guarda um documento de "), std::string::npos)
            << told[0];
        EXPECT_NE(told[0].find("e não foi substituído pelo de "), std::string::npos) << told[0];
        EXPECT_EQ(fs::directory_iterator(dir.path())->path().filename(), "doc.xml") << "nothing left beside it";
      } else {
        writer.write(dir.path(), "doc.xml", c.coming);
        EXPECT_EQ(ReadBytes(dir / "doc.xml"), c.coming);
        EXPECT_TRUE(told.empty());
      }
    }
  }
}

TEST(DocumentEnvironment, ARunRemovesOnlyWorkingFilesOfItsOwnEnvironmentOrOfNone) {
  const struct {
    std::string bytes;
    // The environment the run works in, compared with what the file itself tells.
    DocumentEnvironment runs;
    bool kept;
  } cases[] = {
      {Voiding("1", "135260000000001"), DocumentEnvironment::kHomologation, true},
      {Voiding("2", "135260000000002"), DocumentEnvironment::kProduction, true},
      {Pdf("1", ""), DocumentEnvironment::kHomologation, true},
      {Voiding("2", "135260000000002"), DocumentEnvironment::kHomologation, false},
      {Voiding("1", "135260000000001"), DocumentEnvironment::kProduction, false},
      {"<retorno/>", DocumentEnvironment::kProduction, false},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    WriteBytes(dir / "doc.xml", c.bytes);
    std::vector<std::string> told;
    ScopedWarningSink sink([&](std::string_view text) { told.emplace_back(text); });
    // Unlike the writers, removal is expected to report a refusal through its result, not an
    // exception: nonzero means the file stayed. <retorno/> tells no environment, so a production
    // run removes it.
    const int result = RemoveUnlessOtherEnvironment(EnteredFolder::Enter(dir.path(), {}), "doc.xml", c.runs);
    EXPECT_EQ(fs::exists(dir / "doc.xml"), c.kept) << c.bytes;
    EXPECT_EQ(result != 0, c.kept);
    // A warning is expected exactly when the file was kept, so a normal removal stays silent.
    EXPECT_EQ(told.size(), c.kept ? 1u : 0u);
  }
}

}  // namespace
}  // namespace velnor
