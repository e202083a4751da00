// The portrait DANFE of the sample notes as PDF, read back with poppler and zbar.

#include <gtest/gtest.h>

#include "nfe/dfe/access_key.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "tests/printing/danfe_sample.h"
#include "tests/support/temp_dir.h"
#include "transport/webservices/kesp_nfe.h"

namespace velnor {
namespace {

// Prints whole notes through the DANFE component and reads the files back, so content, page breaks
// and bar codes are checked as a reader would get them. A test loads the sample, changes it in
// memory and passes it to Pdf, whose returned path goes to the text, page count and bar code
// readers. The print settings live in the fixture and stay as set between two prints of one test.
// Tests that print more than once give each file its own name.
class DanfeRetratoPdf : public test::DanfePdfTest {};

TEST_F(DanfeRetratoPdf, SampleReadsBackWithItsKeyNumberPartiesAndItem) {
  auto nfe = test::LoadSampleNote();
  const std::string pdf = Pdf(*nfe);
  const std::string text = test::PdfText(pdf);
  for (const char* expected :
       {"4318 0906 9293 8300 0163 5500 1000 0000 2610 0001 0301", "Nº 000.000.026", "SÉRIE 001",
        "AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL", "143180006932433 25/09/2018 16:21:05",
        "UMA RAZAO SOCIAL DE TESTE QUALQUER", "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL", "11007",
        "UM PRODUTO TESTE QUALQUER", "500,00", "06.929.383/0001-63", "IDENTIFICAÇAO DO EMITENTE",
        "DADOS DO PRODUTO / SERVIÇOS", "fl. 1/1"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  EXPECT_EQ(test::PdfPages(pdf), 1);
  // The line break after the digits proves that the symbol ends with the 44-digit key; without it
  // a longer content beginning with the key would match too.
  EXPECT_NE(test::DecodeBarcodes(pdf).find("CODE-128:43180906929383000163550010000000261000010301\n"),
            std::string::npos);
}

TEST_F(DanfeRetratoPdf, FsdaCopyCarriesTheContingencyKeyAsSecondSymbol) {
  auto nfe = test::LoadSampleNote();
  // Set before anything is derived from the note, so the expected contingency key and the printed
  // copy both come from the same data.
  nfe->Ide.tpEmis = teFSDA;
  const std::string contingencia = TKespNFe::GerarChaveContingencia(*nfe);
  // Guards the searches below: an empty key would make them look for little more than the symbol's
  // name.
  ASSERT_EQ(contingencia.size(), 36u);
  const std::string pdf = Pdf(*nfe);
  const std::string codes = test::DecodeBarcodes(pdf);
  EXPECT_NE(codes.find("CODE-128:43180906929383000163550010000000261000010301\n"), std::string::npos) << codes;
  EXPECT_NE(codes.find("CODE-128:" + contingencia + "\n"), std::string::npos) << codes;
  const std::string text = test::PdfText(pdf);
  EXPECT_NE(text.find(FormatAccessKey(contingencia)), std::string::npos) << text;
  EXPECT_NE(text.find("DADOS DA NF-E"), std::string::npos);
  EXPECT_NE(text.find("DANFE em Contingência - Impresso em decorrência de problemas técnicos"), std::string::npos);
}

// Sixty items and additional data longer than the footer.
void FillLongNote(TNFe& nfe) {
  const TDetCollectionItem& model = *nfe.Det.Items(0);
  // Starts at 2 because the sample's own item counts as the first, which makes 60 in all.
  for (int i = 2; i <= 60; ++i) {
    TDetCollectionItem* det = nfe.Det.New();
    det->Assign(model);
    // Must come after Assign, which would overwrite it with the model's code. Adding 1000 keeps
    // the codes equally long, so none is part of another; COD1 would also be found inside COD10.
    det->Prod.cProd = "COD" + std::to_string(1000 + i);
  }
  // Renamed only now, after the copies were taken, so the codes run from COD1001 to COD1060.
  nfe.Det.Items(0)->Prod.cProd = "COD1001";
  std::string texto;
  // The word after the number lets a search end in " da", so that number 1 isn't also counted in
  // 10 or 160.
  for (int i = 1; i <= 160; ++i) texto += "Observação número " + std::to_string(i) + " da nota de teste; ";
  nfe.InfAdic.infCpl = texto + "FIMDOTEXTO";
}

TEST_F(DanfeRetratoPdf, SixtyItemsWithLongAdditionalDataContinueOnLaterPages) {
  auto nfe = test::LoadSampleNote();
  FillLongNote(*nfe);
  const std::string pdf = Pdf(*nfe);
  const int pages = test::PdfPages(pdf);
  ASSERT_GE(pages, 2);
  const std::string text = test::PdfText(pdf);
  // The sheet mark holds page and total, so on the last page of three it reads "fl. 3/3".
  const std::string last = "/" + std::to_string(pages);
  EXPECT_NE(text.find("fl. " + std::to_string(pages) + last), std::string::npos) << text;
  // Exactly once: an item at a page break may be neither dropped nor printed on both pages.
  for (int i = 1; i <= 60; ++i) EXPECT_EQ(test::Occurrences(text, "COD" + std::to_string(1000 + i)), 1u) << i;
  const std::string page1 = test::PdfPageText(pdf, 1);
  const std::string page2 = test::PdfPageText(pdf, 2);
  // The stub and the additional data box belong to the first page only. The second goes on with
  // the items, and the rest of the additional data may not begin on page one.
  EXPECT_NE(page1.find("RECEBEMOS DE"), std::string::npos);
  EXPECT_EQ(page2.find("RECEBEMOS DE"), std::string::npos) << page2;
  EXPECT_EQ(page2.find("DADOS ADICIONAIS"), std::string::npos);
  EXPECT_NE(page2.find("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"), std::string::npos);
  EXPECT_EQ(page1.find("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"), std::string::npos);
  EXPECT_NE(text.find("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"), std::string::npos);
  EXPECT_NE(text.find("FIMDOTEXTO"), std::string::npos) << text;
  EXPECT_NE(page1.find("Observação número 1 da nota"), std::string::npos);
  // More than a page of continuation goes on over the following pages.
  for (int i = 1; i <= 160; ++i)
    EXPECT_EQ(test::Occurrences(text, "Observação número " + std::to_string(i) + " da"), 1u) << i;
  EXPECT_GE(pages, 3);
}

TEST_F(DanfeRetratoPdf, ContinuationMayStartOnPageOneWhenAllowed) {
  auto nfe = test::LoadSampleNote();
  std::string texto;
  // Long enough to overflow the footer's box, yet short enough for the rest to fit on page one
  // below the single item.
  for (int i = 1; i <= 20; ++i) texto += "Linha de observação " + std::to_string(i) + "; ";
  nfe->InfAdic.infCpl = texto;
  danfe.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = true;
  const std::string pdf = Pdf(*nfe);
  EXPECT_EQ(test::PdfPages(pdf), 1);
  EXPECT_NE(test::PdfPageText(pdf, 1).find("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"), std::string::npos);
  // Only this setting changes between the prints: the same rest that fitted on page one must now
  // wait for a second page.
  danfe.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = false;
  const std::string pdf2 = Pdf(*nfe, "danfe2.pdf");
  EXPECT_EQ(test::PdfPages(pdf2), 2);
  EXPECT_NE(test::PdfPageText(pdf2, 2).find("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"), std::string::npos);
}

TEST_F(DanfeRetratoPdf, StatusMarksByProtocolStatus) {
  struct Case {
    int cStat;
    const char* expected;
    bool protocolShown;
  } const cases[] = {
      {135, "NF-e CANCELADA", true},
      {110, "NF-e DENEGADA", true},
      {204, "Rejeição: Duplicidade de NF-e", false},
      {0, "NF-E NÃO ENVIADA PARA SEFAZ", false},
  };
  for (const Case& c : cases) {
    auto nfe = test::LoadSampleNote();
    // The sample is a homologation note, whose own notice would be printed; the last check of the
    // loop makes sure it is gone.
    nfe->Ide.tpAmb = taProducao;
    nfe->procNFe.cStat = c.cStat;
    // Set for every status, although only 204 is expected to print it. Cancelled, denied and
    // unsent notes show their fixed texts.
    nfe->procNFe.xMotivo = "Rejeição: Duplicidade de NF-e";
    const std::string text = test::PdfText(Pdf(*nfe, "s" + std::to_string(c.cStat) + ".pdf"));
    EXPECT_NE(text.find(c.expected), std::string::npos) << c.cStat << "\n" << text;
    // Compares two truth values, so the protocol's title has to be absent where the table says
    // false, not merely present where it says true.
    EXPECT_EQ(text.find("PROTOCOLO DE AUTORIZAÇÃO DE USO") != std::string::npos, c.protocolShown) << c.cStat;
    EXPECT_EQ(text.find("NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL") != std::string::npos, c.cStat == 0);
    EXPECT_EQ(text.find("AMBIENTE DE HOMOLOGAÇÃO"), std::string::npos);
  }
}

// An issuer name of 20 000 nested tags (a 310 KB note) is laid out and printed
// like any long name: what its box cannot hold goes whole to the additional
// data, which goes on over the pages.
TEST_F(DanfeRetratoPdf, IssuerNameOfTwentyThousandNestedTags) {
  // An unreadable sample becomes an empty string, which then fails at the search for the name and
  // not somewhere in the parser.
  std::string xml = ReadFileBytes(test::SamplesDir() / "nfe_layout4_com_prot.xml").value_or("");
  const std::string name = "UMA RAZAO SOCIAL DE TESTE QUALQUER";
  const std::size_t at = xml.find(name);
  ASSERT_NE(at, std::string::npos);
  std::string nested;
  // 20000 opening tags of 7 characters, one X and 20000 closing tags of 8 make 300001 characters.
  // They go into the XML before it is parsed, so the note's reader has to cope with the depth as
  // well.
  for (int i = 0; i < 20000; ++i) nested += "<nivel>";
  nested += "X";
  for (int i = 0; i < 20000; ++i) nested += "</nivel>";
  xml.replace(at, name.size(), nested);
  ASSERT_GT(xml.size(), 300000u);
  TNFe nfe;
  nfe.SetXMLString(xml);
  const std::string pdf = Pdf(nfe);
  EXPECT_GT(test::PdfPages(pdf), 1);
  const std::string text = test::PdfText(pdf);
  // The tags inside the name are printed as plain text, not dropped.
  EXPECT_NE(text.find("RECEBEMOS DE <nivel><nivel>"), std::string::npos) << text.substr(0, 2000);
  EXPECT_NE(text.find("4318 0906 9293 8300 0163 5500 1000 0000 2610 0001 0301"), std::string::npos);
  EXPECT_NE(text.find("Nome do emitente:"), std::string::npos);
  // Every tag of the name: the name's box and the additional data hold them
  // all, the stub's sentence and the header of every page more besides; a
  // tag may be broken where a page's header comes between its parts.
  std::string joined = test::PdfRawText(pdf);
  // A tag may be broken at the end of a line; without the line breaks its parts meet again and can
  // be counted. The two searches don't mix, since a closing tag doesn't contain an opening one.
  std::erase(joined, '\n');
  EXPECT_GE(test::Occurrences(joined, "<nivel>"), 20000u);
  EXPECT_GE(test::Occurrences(joined, "</nivel>") + static_cast<std::size_t>(test::PdfPages(pdf)), 20000u);
}

}  // namespace
}  // namespace velnor

namespace velnor {
namespace {

TEST_F(DanfeRetratoPdf, ServiceItemPrintsNoCst) {
  auto nfe = test::LoadSampleNote();
  const std::string comCst = test::PdfText(Pdf(*nfe, "a.pdf"));
  // Shows first that the code is there, or its absence in the second print would prove nothing.
  // The blanks around it keep digits inside a longer number from matching.
  EXPECT_NE(comCst.find(" 0202 "), std::string::npos) << comCst;
  // A service list code is the only change between the prints, and it is enough to leave the
  // item's CST out.
  nfe->Det.Items(0)->Imposto.ISSQN.cListServ = "14.01";
  const std::string semCst = test::PdfText(Pdf(*nfe, "b.pdf"));
  EXPECT_EQ(semCst.find(" 0202 "), std::string::npos);
}

}  // namespace
}  // namespace velnor
