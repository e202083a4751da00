#include <gtest/gtest.h>

#include "nfe/writer/nfe_writer.h"

namespace velnor {
namespace {

TEST(NFeWriterFrame, KeyOverwritesCodeAndCheckDigit) {
  TNFe nfe;
  nfe.infNFe.SetVersao(4.0);
  nfe.Ide.cUF = 35;
  nfe.Ide.modelo = 55;
  nfe.Ide.serie = 1;
  nfe.Ide.nNF = 123;
  nfe.Ide.cNF = 12345678;
  nfe.Ide.cDV = 9;
  nfe.Ide.dEmi = 46000;
  nfe.Emit.CNPJCPF = "11222333000181";
  TNFeW writer(nfe);
  writer.GerarXml();
  ASSERT_EQ(nfe.infNFe.ID.size(), 47u);
  EXPECT_EQ(nfe.infNFe.ID.substr(38, 8), "12345678");
  EXPECT_EQ(nfe.Ide.cNF, 12345678);
  EXPECT_EQ(nfe.Ide.cDV, nfe.infNFe.ID.back() - '0');
  EXPECT_EQ(writer.ObterNomeArquivo(), nfe.infNFe.ID.substr(3) + "-nfe.xml");
  EXPECT_EQ(writer.Gerador.ArquivoFormatoXML.rfind("<NFe xmlns=", 0), 0u);
}

}  // namespace
}  // namespace velnor
