// The archive takes a note's nfeProc only when its protocol authorises that
// note; a file found in its place that is not one is replaced, and logged.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "operations/archive.h"
#include "operations/authorised_note_filing.h"
#include "platform/base/program_folder.h"
#include "platform/xml/outside_xml.h"
#include "shell/frm_principal.h"
#include "shell/log.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

using test::ReadBytes;
using test::WriteBytes;

constexpr const char* kKey = "43180906929383000163550010000000261000010301";

std::string Authorised() { return ReadBytes(test::SamplesDir() / "nfe_layout4_com_prot.xml"); }

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

// The signed note alone, as a copy that lost its protocol holds it.
std::string Bare() {
  const std::string proc = Authorised();
  const std::size_t start = proc.find("<NFe>");
  const std::size_t end = proc.find("</NFe>") + 6;
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" +
         Replaced(proc.substr(start, end - start), "<NFe>", "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">");
}

struct FaultCase {
  const char* what;
  std::string document, key;
  bool holds;
};

// Documents of the note, and whether each is its authorised nfeProc.
std::vector<FaultCase> FaultCases() {
  const std::string otherKey = "43180906929383000163550010000000271000010307";
  return {
      {"authorised", Authorised(), kKey, true},
      {"150 out of time", Replaced(Authorised(), "<cStat>100</cStat>", "<cStat>150</cStat>"), kKey, true},
      {"bare note", Bare(), kKey, false},
      {"another note's document", Authorised(), otherKey, false},
      {"protocol of another key",
       Replaced(Authorised(), "<chNFe>" + std::string(kKey), "<chNFe>" + otherKey), kKey, false},
      {"denied", Replaced(Authorised(), "<cStat>100</cStat>", "<cStat>110</cStat>"), kKey, false},
      {"no protocol number", Replaced(Authorised(), "<nProt>143180006932433</nProt>", "<nProt/>"), kKey, false},
      {"protocol removed", Replaced(Authorised(), "<protNFe", "<outro"), kKey, false},
      // The protocol authorises the signature whose digest it holds.
      {"another signature's digest",
       Replaced(Authorised(), "<digVal>Hwr3X8T6PR7EUzdSHZYeHpn14e4=", "<digVal>Iwr3X8T6PR7EUzdSHZYeHpn14e4="), kKey,
       false},
      {"no digest in the protocol", Replaced(Authorised(), "<digVal>Hwr3X8T6PR7EUzdSHZYeHpn14e4=</digVal>", ""),
       kKey, false},
      {"digest over two lines", Replaced(Authorised(), "<digVal>Hwr3X8T6", "<digVal>Hwr3\nX8T6"), kKey, true},
      {"digest of a signature of another namespace",
       Replaced(Authorised(), "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">",
                "<Signature xmlns=\"urn:outra\">"),
       kKey, false},
      {"status in a CDATA section", Replaced(Authorised(), "<cStat>100</cStat>", "<cStat><![CDATA[100]]></cStat>"),
       kKey, true},
      {"status beside a comment", Replaced(Authorised(), "<cStat>100</cStat>", "<cStat>100<!-- x --></cStat>"),
       kKey, false},
      {"status holding an element", Replaced(Authorised(), "<cStat>100</cStat>", "<cStat><b>100</b></cStat>"),
       kKey, false},
      {"note in another namespace",
       Replaced(Authorised(), "<NFe>", "<NFe xmlns=\"urn:outro\">"), kKey, false},
      {"cut", Authorised().substr(0, 2000), kKey, false},
      {"empty", "", kKey, false},
  };
}

TEST(ProtocolledNoteFault, OnlyTheNotesOwnAuthorisingProtocolHolds) {
  for (const FaultCase& c : FaultCases()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ProtocolledNoteFault(c.document, c.key).empty(), c.holds) << ProtocolledNoteFault(c.document, c.key);
  }
}

class AuthorisedNoteFilingTest : public ::testing::Test {
 protected:
  AuthorisedNoteFilingTest() { form_.Run.SetLogEnabled(true); }

  test::TempDir program_;
  const ScopedProgramFolder folder_{program_.path().string()};
  TFrmPrincipal form_{{}};
};

TEST_F(AuthorisedNoteFilingTest, ADocumentInItsPlaceThatIsNotTheNotesIsReplacedAndLogged) {
  const std::filesystem::path filed = ShelfFolder(ArchiveShelf::NFe, MonthFolderOfKey(kKey)) / ProcNFeFileName(kKey);
  // Nothing but the note's own nfeProc is filed.
  EXPECT_THROW(FileAuthorisedNote(form_.Run, Bare(), kKey, DocumentOrigin::Outside), std::exception);
  EXPECT_FALSE(std::filesystem::exists(filed));

  WriteBytes(filed, Bare());
  FileAuthorisedNote(form_.Run, Authorised(), kKey, DocumentOrigin::Outside);
  EXPECT_EQ(ReadBytes(filed), Authorised());
  const std::string log = ReadBytes(program_ / "LOG_VELNOR.TXT");
  EXPECT_NE(log.find("Documento arquivado " + filed.string() + " substitu"), std::string::npos) << log;

  // The note's document filed again: nothing to log.
  FileAuthorisedNote(form_.Run, Authorised(), kKey, DocumentOrigin::Outside);
  EXPECT_EQ(ReadBytes(program_ / "LOG_VELNOR.TXT"), log);
  EXPECT_EQ(test::FileNames(filed.parent_path()), std::vector<std::string>{filed.filename().string()});
}

// A document of the program's own writing is read by hand, one from outside
// by the parser: both file the same documents, and give the print what it
// would write of them.
TEST_F(AuthorisedNoteFilingTest, BothReadingsFileTheSameDocumentsAndGiveTheirPlainForm) {
  for (const DocumentOrigin origin : {DocumentOrigin::OwnWriting, DocumentOrigin::Outside}) {
    for (const FaultCase& c : FaultCases()) {
      SCOPED_TRACE(std::string(c.what) + (origin == DocumentOrigin::OwnWriting ? ", own writing" : ", outside"));
      std::string plain;
      try {
        plain = FileAuthorisedNote(form_.Run, c.document, c.key, origin);
        EXPECT_TRUE(c.holds);
      } catch (const std::exception& e) {
        EXPECT_FALSE(c.holds) << e.what();
        continue;
      }
      EXPECT_EQ(plain, xml::PlainXml(std::string_view(c.document)));
    }
  }
}

}  // namespace
}  // namespace velnor
