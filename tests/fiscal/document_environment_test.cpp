// A document's environment as it tells it, and where each environment's
// document of a name lies: production's at the name, homologation's aside
// when production's is there; nothing of either lost, whoever owns the file
// and however many names it has, and each run reads its own.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "fiscal/files/document_environment.h"
#include "fiscal/files/environment_names.h"
#include "platform/files/entered_folder.h"
#include "platform/files/files.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// Builds a voiding record with the same tpAmb in the request and in the answer. The protocol
// number lets two records of one environment differ in their bytes, so a test can tell the earlier
// from the coming one.
std::string Voiding(const std::string& tpAmb, const std::string& nProt) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><procInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
         "versao=\"4.00\"><inutNFe versao=\"4.00\"><infInut Id=\"ID35260000000000000000550010000000100000000012\">"
         "<tpAmb>" + tpAmb + "</tpAmb><xServ>INUTILIZAR</xServ></infInut></inutNFe><retInutNFe versao=\"4.00\">"
         "<infInut><tpAmb>" + tpAmb + "</tpAmb><cStat>102</cStat><nProt>" + nProt +
         "</nProt></infInut></retInutNFe></procInutNFe>";
}

// Builds a small PDF whose trailer points to object 3 as its information dictionary. The body
// comes before that and may hold text that looks like the entry; an empty tpAmb leaves /Ambiente
// out, as in a PDF that does not tell its environment.
std::string Pdf(const std::string& tpAmb, const std::string& body) {
  return "%PDF-1.4\n" + body + "\ntrailer\n<< /Info 3 0 R >>\n3 0 obj\n<< /Title (DANFE)" +
         (tpAmb.empty() ? "" : " /Ambiente (" + tpAmb + ")") + " >>\nendobj\n%%EOF\n";
}

// For XML only a tpAmb element in the NFe namespace counts, and only with the value 1 or 2. Text
// in a comment, text that is not XML and a document with a DTD all give kUnknown. For a PDF the
// information dictionary decides: the case with "/Ambiente (1)" in its body and 2 in the
// dictionary is homologation.
TEST(DocumentEnvironment, IsTheDocumentsFirstTpAmbOfTheNFeNamespaceOrThePdfsEntry) {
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

// The setting is compared as it stands, without trimming or reading it as a number: "01" and " 1"
// are homologation. A mistyped setting therefore cannot make a run count as production.
TEST(DocumentEnvironment, TheRunsIsProductionForTheSettingOneAloneAndHomologationForAnythingElse) {
  EXPECT_EQ(EnvironmentOfSetting("1"), DocumentEnvironment::kProduction);
  for (const char* other : {"2", "", "01", "1x", " 1", "producao"})
    EXPECT_EQ(EnvironmentOfSetting(other), DocumentEnvironment::kHomologation) << other;
}

constexpr auto kProduction = DocumentEnvironment::kProduction;
constexpr auto kHomologation = DocumentEnvironment::kHomologation;

// How the file found at the name stands.
enum class Found { kOwn, kAnotherOwner, kTwoNames };

// Filing takes two steps: NameToFile makes room and picks the name, then PlaceFileContent writes
// there. A production run that finds homologation's document at the name moves it aside first. A
// homologation run that finds production's leaves it alone and files under the aside name.
TEST(EnvironmentNames, EachEnvironmentFilesAtItsNameAndReadsItsOwnDocument) {
  const std::string production = Voiding("1", "135260000000001");
  const std::string homologation = Voiding("2", "135260000000002");
  // Files that tell no environment are not all treated alike. A PDF without the entry counts as
  // production's, so a homologation run files beside it, whereas "<retorno/>" is simply replaced.
  const struct {
    const char* what;
    std::string earlier;  // at the name; empty for none
    DocumentEnvironment runs;
    std::string coming;
    std::string atName, aside;  // after the filing; empty for none
  } cases[] = {
      {"produção sobre homologação", homologation, kProduction, production, production, homologation},
      {"homologação sobre produção", production, kHomologation, homologation, production, homologation},
      {"produção sobre produção", production, kProduction, Voiding("1", "135260000000003"),
       Voiding("1", "135260000000003"), ""},
      {"homologação sobre homologação", homologation, kHomologation, Voiding("2", "135260000000004"),
       Voiding("2", "135260000000004"), ""},
      {"produção na pasta vazia", "", kProduction, production, production, ""},
      {"homologação na pasta vazia", "", kHomologation, homologation, homologation, ""},
      {"PDF de antes, sem ambiente: o de produção", Pdf("", "antes"), kHomologation, Pdf("2", "h"),
       Pdf("", "antes"), Pdf("2", "h")},
      {"PDF de antes substituído pela produção", Pdf("", "antes"), kProduction, Pdf("1", "p"), Pdf("1", "p"), ""},
      {"PDF de homologação ao lado do de produção", Pdf("2", "h"), kProduction, Pdf("1", "p"), Pdf("1", "p"),
       Pdf("2", "h")},
      {"arquivo sem ambiente substituído", "<retorno/>", kHomologation, homologation, homologation, ""},
  };
  // Every case runs under each way the earlier file may stand, since neither its owner nor a
  // second name may change the outcome. With no earlier file the three runs are the same.
  for (const Found found : {Found::kOwn, Found::kAnotherOwner, Found::kTwoNames}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (found == Found::kAnotherOwner ? ", de outro usuário"
                                          : found == Found::kTwoNames  ? ", com dois nomes"
                                                                       : ""));
      // A new folder for each case, so that nothing filed by one is found by the next.
      test::TempDir dir;
      const EnteredFolder folder = EnteredFolder::Enter(dir.path(), {});
      if (!c.earlier.empty()) {
        WriteBytes(dir / "doc.xml", c.earlier);
        if (found == Found::kAnotherOwner) {
          // 65534 is commonly the user "nobody". Giving a file away takes root rights, so the test
          // stops here when it runs without them.
          ASSERT_EQ(::chown((dir / "doc.xml").c_str(), 65534, 65534), 0);
        }
        // A hard link is a second name for the same content. Writing into the existing file would
        // change copia.xml along with doc.xml.
        if (found == Found::kTwoNames) fs::create_hard_link(dir / "doc.xml", dir / "copia.xml");
      }
      // NameToFile is an argument, so it has finished, along with any move aside, before
      // PlaceFileContent writes.
      PlaceFileContent(folder, NameToFile(folder, "doc.xml", c.runs), c.coming);
      EXPECT_EQ(ReadBytes(dir / "doc.xml"), c.atName);
      const fs::path aside = dir / HomologationName("doc.xml");
      // A missing file reads as empty, so the cases with an empty `aside` also check that no file
      // with content was left there.
      EXPECT_EQ(fs::exists(aside) ? ReadBytes(aside) : "", c.aside);
      if (found == Found::kTwoNames && !c.earlier.empty()) {
        EXPECT_EQ(ReadBytes(dir / "copia.xml"), c.earlier) << "the other name keeps what it held";
      }
      // Each environment reads its own: the run's document as filed, and the
      // other's where it stands, or nothing when only the run's is there.
      const std::string own = NameToRead(folder, "doc.xml", c.runs);
      // An empty name means there is nothing to read. Right after the filing the run must find its
      // own document.
      ASSERT_FALSE(own.empty());
      EXPECT_EQ(ReadBytes(dir / own), c.coming);
      const std::string others = NameToRead(folder, "doc.xml", OtherEnvironment(c.runs));
      // After a production run the other document is the one aside. After a homologation run it is
      // whatever production has at the name, unless the name holds the document just filed:
      // homologation over homologation leaves production with nothing to read.
      const std::string othersDocument = c.runs == kProduction ? c.aside : c.atName == c.coming ? "" : c.atName;
      // NameToRead may answer with an empty name or with one where no file lies; both count as
      // nothing.
      EXPECT_EQ(others.empty() || !fs::exists(dir / others) ? "" : ReadBytes(dir / others), othersDocument);
    }
  }
}

// A homologation run leaves production's document at the name and takes away its own file aside. A
// production run takes away what is at its name unless that tells homologation, and leaves the
// file aside alone. A file without an environment, "<retorno/>", goes with the production run.
TEST(EnvironmentNames, ARunRemovesOnlyItsOwnEnvironmentsWorkingFile) {
  const struct {
    std::string atName, aside;
    DocumentEnvironment runs;
    bool nameStays, asideStays;
  } cases[] = {
      {Voiding("1", "135260000000001"), "", kHomologation, true, false},
      {Voiding("2", "135260000000002"), "", kProduction, true, false},
      {Pdf("1", ""), "", kHomologation, true, false},
      {Voiding("2", "135260000000002"), "", kHomologation, false, false},
      {Voiding("1", "135260000000001"), "", kProduction, false, false},
      {"<retorno/>", "", kProduction, false, false},
      {Voiding("1", "135260000000001"), Voiding("2", "135260000000002"), kHomologation, true, false},
      {Voiding("1", "135260000000001"), Voiding("2", "135260000000002"), kProduction, false, true},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    WriteBytes(dir / "doc.xml", c.atName);
    // The file aside is written only for the last two cases. In the others asideStays is false
    // because there was none to begin with.
    if (!c.aside.empty()) WriteBytes(dir / HomologationName("doc.xml"), c.aside);
    RemoveOwnEnvironmentsFile(EnteredFolder::Enter(dir.path(), {}), "doc.xml", c.runs);
    EXPECT_EQ(fs::exists(dir / "doc.xml"), c.nameStays) << c.atName;
    EXPECT_EQ(fs::exists(dir / HomologationName("doc.xml")), c.asideStays) << c.atName;
  }
}

TEST(EnvironmentNames, AFileThatCannotBeReadIsNeitherMovedNorReplaced) {
  // Another user's file this one may not read: the filing, run as "nobody", raises and moves nothing.
  test::TempDir dir;
  // Everyone may write in the folder, so the child could rename or replace the file. What stops it
  // must be that the file cannot be read.
  fs::permissions(dir.path(), fs::perms::all);
  const std::string homologation = Voiding("2", "135260000000002");
  WriteBytes(dir / "doc.xml", homologation);
  // Only the owner may read the file, so its environment cannot be found out by another user.
  fs::permissions(dir / "doc.xml", fs::perms::owner_read | fs::perms::owner_write);
  // Needed for the change of user below; besides, permission bits do not keep root from reading.
  ASSERT_EQ(::geteuid(), 0u) << "the test takes another user: it runs as root";
  // The change of user cannot be undone, so it happens in a child process and the test itself
  // stays root. The child reports through its exit code: 0 for the expected EFileError, 1 when
  // nothing was raised, 2 when the user could not be changed.
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first: once the user is no longer root, the process may not change its group.
    // _exit ends the child without running the exit handlers or flushing the buffers it shares in
    // copy with the parent.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    try {
      NameToFile(EnteredFolder::Enter(dir.path(), {}), "doc.xml", kProduction);
    } catch (const EFileError&) {
      ::_exit(0);
    }
    ::_exit(1);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // WIFEXITED comes first, because the exit code has a meaning only if the child ended by itself
  // and not by a signal.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(ReadBytes(dir / "doc.xml"), homologation);
  EXPECT_FALSE(fs::exists(dir / HomologationName("doc.xml")));
}

// The suffix goes in front of the extension, so the file keeps its type; a name without an
// extension gets it at the end.
TEST(EnvironmentNames, TheHomologationNameTellsItsEnvironmentBeforeTheExtension) {
  EXPECT_EQ(HomologationName("35260312345678000199550010000000011000000010-ProcNFE.xml"),
            "35260312345678000199550010000000011000000010-ProcNFE-homologacao.xml");
  EXPECT_EQ(HomologationName("3526.pdf"), "3526-homologacao.pdf");
  EXPECT_EQ(HomologationName("sem-extensao"), "sem-extensao-homologacao");
}

}  // namespace
}  // namespace velnor
