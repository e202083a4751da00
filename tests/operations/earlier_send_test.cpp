// The working copies an earlier run left of a note, kept aside until the note's
// answer is known.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "operations/earlier_send.h"
#include "platform/base/errors.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"
#include "tests/transport/nfe_component_fixture.h"

namespace velnor {
namespace {

using test::ReadBytes;
using test::WriteBytes;

constexpr const char* kKey = "35261212345678000195550010000005521506070800";

std::string Signed(const std::string& digest) {
  return "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe/><Signature><SignedInfo><Reference>"
         "<DigestValue>" + digest + "</DigestValue></Reference></SignedInfo></Signature></NFe>";
}

// Note `number` signed with the test certificate, without its declaration.
std::string TrulySigned(int number) {
  test::TestNFeComponent kesp(55, 4.00);
  kesp.UseTestCertificate();
  NotaFiscal& nota = kesp.AddNote(number);
  nota.Assinar();
  std::string xml = nota.XMLAssinado();
  if (xml.starts_with("<?xml")) xml.erase(0, xml.find("?>") + 2);
  return xml;
}

// The test PKI's root, as the authorities' folder holds it.
const NoteSignerTrust& TestRoots() {
  static const NoteSignerTrust trust = FolderNoteSignerTrust(test::TestPki().folder.string());
  return trust;
}

std::string DigestValueOf(const std::string& xml) {
  const std::size_t start = xml.find("<DigestValue>") + 13;
  return xml.substr(start, xml.find("</DigestValue>") - start);
}

TEST(EarlierSendTest, EachSignedCopyIsKeptAsideOnceUntilDropped) {
  test::TempDir folder;
  const std::string xml = folder.folder();
  const std::string working = xml + kKey + "-nfe.xml";
  const std::string aside = std::string(kKey) + "-nfe-anterior-";

  KeepEarlierWorkingCopy(xml, kKey);  // nothing to keep
  EXPECT_EQ(test::FileNames(folder.path()), std::vector<std::string>{});

  WriteBytes(working, "<NFe><infNFe/></NFe>");  // never signed: nothing worth keeping
  KeepEarlierWorkingCopy(xml, kKey);
  EXPECT_EQ(test::FileNames(folder.path()), std::vector<std::string>{});

  WriteBytes(working, Signed("AAAA"));
  KeepEarlierWorkingCopy(xml, kKey);
  WriteBytes(working, Signed("AAAA"));  // the same copy again
  KeepEarlierWorkingCopy(xml, kKey);
  WriteBytes(working, Signed("BBBB"));
  KeepEarlierWorkingCopy(xml, kKey);
  EXPECT_EQ(test::FileNames(folder.path()), (std::vector<std::string>{aside + "1.xml", aside + "2.xml"}));
  EXPECT_EQ(ReadBytes(folder.path() / (aside + "1.xml")), Signed("AAAA"));
  EXPECT_EQ(ReadBytes(folder.path() / (aside + "2.xml")), Signed("BBBB"));

  WriteBytes(folder.path() / "35261212345678000195550010000005531506070800-nfe-anterior-1.xml", Signed("C"));
  DropEarlierWorkingCopies(xml, kKey);
  EXPECT_EQ(test::FileNames(folder.path()),
            std::vector<std::string>{"35261212345678000195550010000005531506070800-nfe-anterior-1.xml"});
}

// The working copy is replaced whole; copies kept aside stay, and none is added.
TEST(EarlierSendTest, TheWorkingCopyIsReplacedLeavingTheCopiesAsideAsTheyWere) {
  test::TempDir folder;
  const std::string xml = folder.folder();
  const std::string working = std::string(kKey) + "-nfe.xml";
  const std::string aside1 = std::string(kKey) + "-nfe-anterior-1.xml";

  ReplaceWorkingCopy(Signed("AAAA"), xml, kKey);  // none in place yet
  EXPECT_EQ(ReadBytes(folder.path() / working), Signed("AAAA"));
  WriteBytes(folder.path() / aside1, Signed("BBBB"));
  ReplaceWorkingCopy("<nfeProc>" + Signed("AAAA") + "</nfeProc>", xml, kKey);
  EXPECT_EQ(ReadBytes(folder.path() / working), "<nfeProc>" + Signed("AAAA") + "</nfeProc>");
  EXPECT_EQ(ReadBytes(folder.path() / aside1), Signed("BBBB"));
  EXPECT_EQ(test::FileNames(folder.path()), (std::vector<std::string>{aside1, working}));

  // A folder that takes no file raises and leaves nothing.
  EXPECT_THROW(ReplaceWorkingCopy(Signed("CCCC"), xml + "sumiu/", kKey), EFileError);
  EXPECT_EQ(ReadBytes(folder.path() / working), "<nfeProc>" + Signed("AAAA") + "</nfeProc>");
}

// A working folder named through a link and ".." is the one its name reads as:
// the copy is written, found and kept aside there, never where the link leads;
// a link or a file of another kind at a copy's name is not read.
TEST(EarlierSendTest, TheWorkingFolderIsTheOneItsNameReadsAs) {
  test::TempDir folder;
  std::filesystem::create_directories(folder / "alheia" / "dentro");
  std::filesystem::create_directories(folder / "alheia" / "xml");
  std::filesystem::create_directories(folder / "xml");
  std::filesystem::create_directory_symlink(folder / "alheia" / "dentro", folder / "sub");
  const std::string xml = (folder / "sub" / ".." / "xml").string() + "/";

  const std::string ours = TrulySigned(552), theirs = TrulySigned(553);
  ReplaceWorkingCopy(ours, xml, kKey);
  EXPECT_EQ(ReadBytes(folder / "xml" / (std::string(kKey) + "-nfe.xml")), ours);
  EXPECT_TRUE(test::FileNames(folder / "alheia" / "xml").empty());

  bool anyCopy = false;
  WriteBytes(folder / "alheia" / "xml" / (std::string(kKey) + "-nfe-anterior-1.xml"), theirs);
  EXPECT_EQ(SignedCopyOfDigest(xml, kKey, DigestValueOf(theirs), TestRoots(), anyCopy), "");
  const std::string found = SignedCopyOfDigest(xml, kKey, DigestValueOf(ours), TestRoots(), anyCopy);
  EXPECT_NE(found.find(DigestValueOf(ours)), std::string::npos) << found;

  // A link at the working copy's name is no copy.
  std::filesystem::remove(folder / "xml" / (std::string(kKey) + "-nfe.xml"));
  std::filesystem::create_symlink(folder / "alheia" / "xml" / (std::string(kKey) + "-nfe-anterior-1.xml"),
                                  folder / "xml" / (std::string(kKey) + "-nfe.xml"));
  EXPECT_EQ(SignedCopyOfDigest(xml, kKey, DigestValueOf(theirs), TestRoots(), anyCopy), "");
  EXPECT_FALSE(anyCopy);
}

}  // namespace
}  // namespace velnor
