// Printing on a CUPS queue: the job is a PDF with the DANFE's texts, several
// documents in one job with their own page numbers.

#include <gtest/gtest.h>

#include "platform/report/report_error.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/printing/private_cups.h"
#include "tests/printing/test_danfe_form.h"
#include "tests/support/exception_message.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor {
namespace {

// Prints three notes on a private CUPS queue and reads the job file back as a PDF. The notes are
// filled with 80, 1 and 80, which makes two pages, one and two; all must arrive in a single job,
// with the page numbers starting again at each note.
TEST(DanfePrinter, ThreeDocumentsPrintAsOneJobOnTheQueue) {
  test::PrivateCups cups;
  if (!cups.ready()) GTEST_FAIL() << "cupsd não pôde ser iniciado: scripts/setup instala o cups-daemon";
  const TDANFeRLLayouts layouts = DANFeRLLayouts();
  DANFeRLLayouts().Retrato = test::TestDanfeFormClass();
  TKespNFe kesp;
  TKespNFeDANFeRL danfe;
  danfe.SetKespNFe(&kesp);
  test::FillTestNote(kesp.NotasFiscais().Add().NFe(), 7, 80);
  test::FillTestNote(kesp.NotasFiscais().Add().NFe(), 8, 1);
  test::FillTestNote(kesp.NotasFiscais().Add().NFe(), 9, 80);
  // The preview is on by default and would come before the queue.
  danfe.SetMostraPreview(false);
  danfe.SetImpressora(test::PrivateCups::kQueue);
  danfe.ImprimirDANFE();
  ASSERT_TRUE(cups.WaitForJob());
  const std::string text = test::PdfText(cups.JobFile());
  EXPECT_NE(text.find("Destinatário Número 7"), std::string::npos) << text;
  EXPECT_NE(text.find("Destinatário Número 9"), std::string::npos);
  std::string folhas;
  // Gathers what follows each "FOLHA " label, six characters long, up to the line's end. Spaces
  // are dropped because text read from a PDF may space the numbers differently.
  for (std::size_t pos = 0; (pos = text.find("FOLHA ", pos)) != std::string::npos; pos += 6) {
    std::string line = text.substr(pos + 6, text.find('\n', pos) - pos - 6);
    std::erase(line, ' ');
    folhas += line + ",";
  }
  EXPECT_EQ(folhas, "1/2,2/2,1/1,1/2,2/2,");

  // An unknown queue name is refused with an error instead of falling back to another printer.
  danfe.SetImpressora("Fila Inexistente");
  EXPECT_EQ(test::ExceptionMessage([&] { danfe.ImprimirDANFE(); }),
            "Impressora não encontrada: Fila Inexistente");
  DANFeRLLayouts() = layouts;
}

}  // namespace
}  // namespace velnor
