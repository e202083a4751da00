// The load functions' failures: another document element, a missing or
// malformed file; and the empty name.

#include <gtest/gtest.h>

#include "platform/xml/outside_xml.h"
#include "tests/binding/fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

// Gives the load functions files they must refuse and pins the type and wording of the exception.
// A well-formed document whose root is not nfeProc in the expected namespace ends in
// EIntfCastError, while a missing, malformed, empty or DTD-carrying file ends in EDOMParseError.
// The helper takes the load function as a parameter so that one file runs through both layouts,
// and it records a load that returns as a failure without ending the loop over the files.
template <class Load>
void ExpectInterfaceNotSupported(Load load, const std::string& file) {
  try {
    load(file);
    ADD_FAILURE() << file << " loaded";
  } catch (const xml::EIntfCastError& error) {
    EXPECT_STREQ(error.what(), "Interface not supported");
  }
}

TEST(LoadErrors, AnotherDocumentElementIsNotSupported) {
  test::TempDir dir;
  test::WriteBytes(dir / "plain.xml", "<nfeProc versao=\"3.10\"><NFe/></nfeProc>");
  // The two written files have the right element name; plain.xml lacks the namespace and other.xml
  // has a different one, so the name alone is not enough.
  test::WriteBytes(dir / "other.xml", "<nfeProc xmlns=\"http://example.com/nfe\"/>");
  for (const std::string& file : {(test::SamplesDir() / "nfce_com_qrcode.xml").string(),
                                 (dir / "plain.xml").string(), (dir / "other.xml").string()}) {
    ExpectInterfaceNotSupported(procNFe_v310::LoadNfeProcV310, file);
    ExpectInterfaceNotSupported(procNFe_v200::LoadNfeProcV200, file);
  }
}

TEST(LoadErrors, NamespaceOfTheElementComparesWithoutCase) {
  test::TempDir dir;
  test::WriteBytes(dir / "upper.xml", "<nfeProc xmlns=\"HTTP://WWW.PORTALFISCAL.INF.BR/NFE\" versao=\"2.00\"/>");
  EXPECT_EQ(procNFe_v200::LoadNfeProcV200((dir / "upper.xml").string())->Get_Versao(), "2.00");
}

TEST(LoadErrors, MissingFileRaisesTheParseError) {
  test::TempDir dir;
  try {
    procNFe_v310::LoadNfeProcV310((dir / "absent-ProcNFe.xml").string());
    FAIL() << "loaded";
  } catch (const xml::EDOMParseError& error) {
    EXPECT_NE(error.Reason().find("Não foi possível abrir o arquivo"), std::string::npos) << error.Reason();
    // No text was read, so the line is 0 and the message ends after it, with no source text.
    EXPECT_EQ(error.Line(), 0);
    EXPECT_EQ(std::string(error.what()), error.Reason() + "\r\nLine: 0\r\n");
  }
}

TEST(LoadErrors, MalformedFileGivesReasonLineAndSource) {
  test::TempDir dir;
  test::WriteBytes(dir / "bad.xml",
                   "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\">\r\n<NFe>\r\n"
                   "  <infNFe versao=\"3.10\" Id=\"NFe3517035871652300011955001000000030\"></NFe>\r\n"
                   "</nfeProc>\r\n");
  try {
    procNFe_v200::LoadNfeProcV200((dir / "bad.xml").string());
    FAIL() << "loaded";
  } catch (const xml::EDOMParseError& error) {
    EXPECT_EQ(error.Line(), 3);
    // The source text is the first 40 characters of the failing line, indentation included, so it
    // stops inside the Id value.
    EXPECT_EQ(error.SourceText(), "  <infNFe versao=\"3.10\" Id=\"NFe351703587");
    EXPECT_FALSE(error.Reason().empty());
    EXPECT_EQ(std::string(error.what()), error.Reason() + "\r\nLine: 3\r\n" + error.SourceText());
  }
}

TEST(LoadErrors, EmptyFileIsMalformed) {
  test::TempDir dir;
  test::WriteBytes(dir / "empty.xml", "");
  EXPECT_THROW(procNFe_v310::LoadNfeProcV310((dir / "empty.xml").string()), xml::EDOMParseError);
}

TEST(LoadErrors, EmptyNameGivesAnEmptyNfeProc) {
  // An empty name opens no file: it gives a new document holding just the root element, unlike an
  // empty file, which is a parse error.
  auto root = procNFe_v310::LoadNfeProcV310("");
  EXPECT_EQ(test::Xml(root), "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>");
  EXPECT_EQ(root->NamespaceURI(), test::kNFeNamespace);
}

TEST(LoadErrors, EntitiesAreNeitherLoadedNorSubstituted) {
  test::TempDir dir;
  test::WriteBytes(dir / "secret.txt", "segredo");
  // The entity points at a real file, so if it were resolved natOp would carry that file's text.
  test::WriteBytes(dir / "entity.xml",
                   "<!DOCTYPE nfeProc [<!ENTITY s SYSTEM \"" + (dir / "secret.txt").string() +
                       "\">]><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1\"><NFe><infNFe>"
                       "<ide><natOp>&s;</natOp></ide></infNFe></NFe></nfeProc>");
  // A stored document with a DTD is refused before it is parsed.
  try {
    procNFe_v310::LoadNfeProcV310((dir / "entity.xml").string());
    ADD_FAILURE() << "no refusal";
  } catch (const xml::EDOMParseError& e) {
    EXPECT_EQ(e.Reason(), xml::kDoctypeRefused);
    // The refusal must not quote the referenced file's content either.
    EXPECT_EQ(std::string(e.what()).find("segredo"), std::string::npos);
  }
}

}  // namespace
}  // namespace velnor
