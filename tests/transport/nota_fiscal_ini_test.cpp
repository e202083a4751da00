// The collection's INI exchange: a document written as INI and loaded into
// another component, the key check with the configured model, and bad input.

#include <gtest/gtest.h>

#include <string>

#include "nfe/dfe/kesp_exceptions.h"
#include "platform/base/errors.h"
#include "tests/transport/nfe_component_fixture.h"

namespace velnor {
namespace {

using test::TestNFeComponent;

TEST(NotaFiscalIni, WrittenIniLoadsIntoAnotherComponent) {
  TestNFeComponent source;
  NotaFiscal& nota = source.AddNote(7);
  // Generating the XML first gives the note its access key, which the INI writer insists on.
  const std::string xml = nota.GerarXML();
  const std::string ini = source.NotasFiscais().GerarIni();
  // With a single note the collection's INI is exactly that note's own text.
  EXPECT_EQ(ini, nota.GerarNFeIni());

  TestNFeComponent target;
  ASSERT_TRUE(target.NotasFiscais().LoadFromIni(ini));
  ASSERT_EQ(target.NotasFiscais().Count(), 1);
  NotaFiscal& lida = target.NotasFiscais().Items(0);
  EXPECT_EQ(lida.NFe().infNFe.ID, nota.NFe().infNFe.ID);
  EXPECT_EQ(lida.NFe().Ide.nNF, 7);
  // Writing the loaded note again as INI and as XML must give the same bytes, which shows that the
  // exchange loses none of the fields this note fills.
  EXPECT_EQ(lida.GerarNFeIni(), ini);
  EXPECT_EQ(lida.GerarXML(), xml);
}

TEST(NotaFiscalIni, EmptyCollectionGivesEmptyText) {
  TestNFeComponent kesp;
  EXPECT_EQ(kesp.NotasFiscais().GerarIni(), "");
}

TEST(NotaFiscalIni, InvalidKeyNamesTheConfiguredModel) {
  TestNFeComponent kesp(65);
  NotaFiscal& nota = kesp.AddNote();
  nota.NFe().infNFe.ID.clear();
  try {
    nota.GerarNFeIni();
    FAIL() << "no exception";
  } catch (const EKespNFeException& e) {
    // The name in the message follows the configured model: 65 gives NFCe.
    EXPECT_STREQ(e.what(), "NFCe Inconsistente para gerar INI. Chave Inválida.");
  }
}

TEST(NotaFiscalIni, FailedLoadLeavesNoDocument) {
  TestNFeComponent kesp;
  EXPECT_THROW(kesp.NotasFiscais().LoadFromIni("<NFe>garbage</NFe>"), std::exception);
  // A date that cannot be converted surfaces as the conversion error itself.
  EXPECT_THROW(kesp.NotasFiscais().LoadFromIni("[Identificacao]\ndhEmi=amanhã\n"), EConvertError);
  // After both failures the collection is still empty, so a caller never finds a half-read note.
  EXPECT_EQ(kesp.NotasFiscais().Count(), 0);
}

}  // namespace
}  // namespace velnor
