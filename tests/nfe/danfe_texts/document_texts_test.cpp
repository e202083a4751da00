// The DANFE forms' lines of number and series, protocol, contingency, the stub's
// summary and the PDF's title and keywords.

#include "nfe/danfe_texts/document_texts.h"

#include <gtest/gtest.h>

#include "nfe/model/nfe.h"

namespace velnor {
namespace {

// Days are the whole part and the time of day is the fraction, so .5 is noon.
constexpr double kRecebimento = 43374.5;  // 01/10/2018 12:00:00

TEST(DocumentTexts, NumberAndSeries) {
  EXPECT_EQ(danfe::NumberText(165439), "Nº 000.165.439");
  // The number is padded to nine digits and grouped in threes, so zero still fills the whole
  // field.
  EXPECT_EQ(danfe::NumberText(0), "Nº 000.000.000");
  EXPECT_EQ(danfe::SeriesText(1, 3), "SÉRIE 001");
  EXPECT_EQ(danfe::SeriesText(1, 0), "SÉRIE 1") << "the landscape's, unpadded";
  // The second argument is a minimum width: a longer series is not cut.
  EXPECT_EQ(danfe::SeriesText(1234, 3), "SÉRIE 1234");
  TIde ide;
  ide.nNF = 1234;
  ide.serie = 1;
  EXPECT_EQ(danfe::NumberAndSeriesLine(ide), "Número: 000.001.234 - Série: 001");
}

TEST(DocumentTexts, ExitAndSimplifiedLines) {
  TNFe nfe;
  // On a fresh note the date and the time are unset, and both print as empty text.
  EXPECT_EQ(danfe::ExitDate(nfe.Ide), "");
  EXPECT_EQ(danfe::ExitTime(nfe), "");
  nfe.Ide.dSaiEnt = kRecebimento;
  // Differs from the noon inside dSaiEnt, so the cases below can tell which field the time came
  // from: 3.1 and 4.0 read dSaiEnt, 2.0 reads hSaiEnt.
  nfe.Ide.hSaiEnt = 0.25;  // 06:00:00
  EXPECT_EQ(danfe::ExitDate(nfe.Ide), "01/10/2018");
  const struct {
    double version;
    const char* time;
  } cases[] = {{4.0, "12:00:00"}, {3.1, "12:00:00"}, {2.0, "06:00:00"}};
  for (const auto& c : cases) {
    nfe.infNFe.SetVersao(c.version);
    EXPECT_EQ(danfe::ExitTime(nfe), c.time) << c.version;
  }
  nfe.Ide.dEmi = kRecebimento;
  nfe.Ide.nNF = 1234;
  EXPECT_EQ(danfe::SimplifiedEmission(nfe.Ide), "Emissão: 01/10/2018 12:00:00");
  EXPECT_EQ(danfe::SimplifiedReportName(nfe.Ide), "NF-e: 000.001.234");
  // The first line counts the items and the second is the note's total. Adding one item and a
  // value turns "0" and "0,00" into "1" and "1.234,50".
  EXPECT_EQ(danfe::SimplifiedTotals(nfe), "0\n0,00");
  nfe.Det.New();
  nfe.Total.ICMSTot.vNF = Currency::FromDouble(1234.5);
  EXPECT_EQ(danfe::SimplifiedTotals(nfe), "1\n1.234,50");
}

TEST(DocumentTexts, ProtocolAndContingency) {
  TProcNFe prot;
  prot.nProt = "129180000000001";
  prot.dhRecbto = kRecebimento;
  EXPECT_EQ(danfe::ProtocolWithTime(prot), "129180000000001 01/10/2018 12:00:00");
  prot.dhRecbto = 0;
  EXPECT_EQ(danfe::ProtocolWithTime(prot), "129180000000001 ") << "the blank stays without a time";

  // The entry needs both the time and the reason; with either one missing the whole text is empty.
  const struct {
    double dhCont;
    const char* xJust;
    const char* expected;
  } cases[] = {
      {kRecebimento, "Sem rede",
       "Data / Hora da entrada em contingência: 01/10/2018 12:00:00 Motivo contingência: Sem rede"},
      {0, "Sem rede", ""},
      {kRecebimento, "", ""},
  };
  for (const auto& c : cases) {
    TIde ide;
    ide.dhCont = c.dhCont;
    ide.xJust = c.xJust;
    EXPECT_EQ(danfe::ContingencyEntry(ide), c.expected) << c.dhCont << " " << c.xJust;
  }
}

TEST(DocumentTexts, StubSummaryAndPdfInformation) {
  TNFe nfe;
  nfe.Ide.nNF = 165439;
  nfe.Ide.dEmi = kRecebimento;
  nfe.Dest.xNome = "Maria da Silva";
  nfe.Dest.CNPJCPF = "12345678909";
  nfe.Total.ICMSTot.vNF = Currency::FromDouble(1150);
  // Only the date is printed here, although dEmi also holds a time.
  EXPECT_EQ(danfe::StubSummary(nfe),
            "EMISSÃO: 01/10/2018  -  DEST. / REM.: Maria da Silva  -  VALOR TOTAL: R$ 1.150,00");
  EXPECT_EQ(danfe::PdfTitle("Evento", nfe), "Evento - Nota fiscal nº 000.165.439");
  // Both variants share this beginning. The document is printed without punctuation and under the
  // label CNPJ, even with the eleven digits used here.
  const std::string keywords =
      "Número:000.165.439; Data de emissão: 01/10/2018; Destinatário: Maria da Silva; CNPJ: 12345678909";
  EXPECT_EQ(danfe::PdfKeywords(nfe, true), keywords + "; Valor total: 1.150,00");
  EXPECT_EQ(danfe::PdfKeywords(nfe, false), keywords) << "the voiding's, without the total";
}

}  // namespace
}  // namespace velnor
