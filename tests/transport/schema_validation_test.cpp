// Schema validation through the facade: messages, safe parsing.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "platform/background_work.h"
#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "transport/security/dfe_ssl.h"
#include "transport/security/libxml2_document.h"
#include "transport/security/schema_cache.h"

namespace velnor {
namespace {

std::string NfeSchema() { return (test::SchemasDir() / "PL_009_V4" / "nfe_v4.00.xsd").string(); }

std::string Note() {
  return test::ReadBytes(test::SamplesDir() / "nfce_com_qrcode.xml");
}

struct ValidatingFacade {
  TDFeSSL ssl;
  ValidatingFacade() { ssl.SetSSLXmlSignLib(xsLibXml2); }
};

TEST(SchemaValidation, ValidNotePassesAndOversizedFieldNamesTheElement) {
  ValidatingFacade facade;
  std::string message;
  EXPECT_TRUE(facade.ssl.Validar(Note(), NfeSchema(), message)) << message;
  EXPECT_EQ(message, "");

  const std::string longName = std::regex_replace(Note(), std::regex("<xProd>[^<]*</xProd>"),
                                                  "<xProd>" + std::string(200, 'A') + "</xProd>");
  EXPECT_FALSE(facade.ssl.Validar(longName, NfeSchema(), message));
  EXPECT_EQ(message.rfind(" --> ", 0), 0u) << message;
  EXPECT_NE(message.find("xProd"), std::string::npos) << message;
}

TEST(SchemaValidation, SchemaProblemsGiveTheirTexts) {
  ValidatingFacade facade;
  const test::TempDir dir;
  test::WriteBytes(dir / "broken.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element");
  std::string message;
  EXPECT_FALSE(facade.ssl.Validar(Note(), (dir / "broken.xsd").string(), message));
  EXPECT_EQ(message.rfind("Erro: Schema inválido", 0), 0u) << message;

  const std::string missing = (dir / "missing.xsd").string();
  EXPECT_EQ(test::ExceptionMessage([&] { facade.ssl.Validar(Note(), missing, message); }),
            "Arquivo \r\n" + missing + "\r\nNão encontrado");
  EXPECT_EQ(test::ExceptionMessage([&] { facade.ssl.Validar(Note(), "", message); }),
            "Arquivo de Schema não especificado");

  EXPECT_FALSE(facade.ssl.Validar("<NFe><unclosed>", NfeSchema(), message));
  EXPECT_EQ(message.rfind("Erro: Falha ao interpretar o XML \"xmlParseDoc\"", 0), 0u) << message;
}

// A schema parsed ahead on another thread serves the validation, and one that
// fails there gives the validation its own text.
TEST(SchemaValidation, ASchemaPreparedAheadValidatesAsItsOwnParseWould) {
  ValidatingFacade facade;
  const test::TempDir dir;
  test::WriteBytes(dir / "broken.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element");
  const std::string copy = (dir / "nfe_v4.00.xsd").string();
  for (const auto& entry : std::filesystem::directory_iterator(test::SchemasDir() / "PL_009_V4"))
    std::filesystem::copy_file(entry.path(), dir.path() / entry.path().filename());
  xmlsign::EnsureLibraryReady();
  StartInBackground([&] { xmlsign::PrepareSchema(copy); });
  StartInBackground([&] { xmlsign::PrepareSchema((dir / "broken.xsd").string()); });
  std::string message;
  EXPECT_TRUE(facade.ssl.Validar(Note(), copy, message)) << message;
  WaitForBackgroundWork();
  EXPECT_FALSE(facade.ssl.Validar(Note(), (dir / "broken.xsd").string(), message));
  EXPECT_EQ(message.rfind("Erro: Schema inválido", 0), 0u) << message;
}

TEST(SchemaValidation, EntitiesNeverReadLocalFilesOrTheNetwork) {
  ValidatingFacade facade;
  const test::TempDir dir;
  test::WriteBytes(dir / "secret.txt", "SEGREDO-LOCAL");
  test::WriteBytes(dir / "note.xsd",
                   "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                   "<xs:element name=\"a\"><xs:simpleType><xs:restriction base=\"xs:string\">"
                   "<xs:maxLength value=\"3\"/></xs:restriction></xs:simpleType></xs:element></xs:schema>");
  const std::string document =
      "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY s SYSTEM \"file://" + (dir / "secret.txt").string() +
      "\"><!ENTITY n SYSTEM \"http://127.0.0.1:9/x\">]><a>&s;&n;</a>";
  std::string message;
  facade.ssl.Validar(document, (dir / "note.xsd").string(), message);
  EXPECT_EQ(message.find("SEGREDO"), std::string::npos) << message;
}

}  // namespace
}  // namespace velnor
