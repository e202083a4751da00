// The voiding report as PDF: the voided range, the environment, the footer
// texts and the document information, read back with poppler.

#include <gtest/gtest.h>

#include "nfe/messages/number_voiding.h"
#include "nfe/model/nfe.h"
#include "platform/time/date_time_text.h"
#include "printing/danfe/frm_nfe_da_inut_rl.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/printing/test_danfe_form.h"
#include "tests/support/temp_dir.h"
#include "transport/webservices/kesp_nfe.h"

namespace velnor {
namespace {

// Each test starts from the same accepted answer for numbers 10 to 15 in the test environment,
// changes inut or danfe as needed, and reads the result through Pdf().
class VoidingReport : public ::testing::Test {
 protected:
  VoidingReport() {
    TRetInutNFe& r = inut.RetInutNFe;
    r.tpAmb = taHomologacao;
    r.cUF = 35;
    r.ano = 26;
    r.Modelo = 55;
    r.Serie = 1;
    r.nNFIni = 10;
    r.nNFFin = 15;
    r.cStat = 102;
    r.xMotivo = "Inutilização de número homologado";
    r.nProt = "135260000054321";
    r.dhRecbto = ParseIsoDateTime("2026-03-11T09:15:00");
    r.xJust = "Numeração pulada por falha do sistema";
  }

  // Writes to the same path on every call, so `file` holds the latest report only. A null document
  // prints the voiding without a note.
  std::string Pdf(TNFe* document = nullptr) {
    file = dir / "inut.pdf";
    TfrmNFeDAInutRL::SalvarPDF(danfe, inut, document, file.string());
    return test::PdfText(file);
  }

  test::TempDir dir;
  std::filesystem::path file;
  TKespNFeDANFeRL danfe;
  TinutNFe inut;
};

bool Has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

TEST_F(VoidingReport, RangeEnvironmentAndAnswer) {
  const std::string text = Pdf();
  // Two of the pieces join separate fields: cStat with xMotivo, and nProt with dhRecbto in
  // day-first form.
  for (const char* piece : {"INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E", "10 a 15", "HOMOLOGAÇÃO - SEM VALOR FISCAL",
                            "102 - Inutilização de número homologado", "135260000054321 11/03/2026 09:15:00",
                            "Numeração pulada por falha do sistema", "NÚMERAÇÃO INUTILIZADA", "35", "26", "55"})
    EXPECT_TRUE(Has(text, piece)) << piece << "\n" << text;
  // No document was passed, so the report has no issuer section.
  EXPECT_FALSE(Has(text, "EMITENTE")) << text;
  // A range of one number still prints both ends.
  inut.RetInutNFe.nNFIni = inut.RetInutNFe.nNFFin = 5;
  inut.RetInutNFe.tpAmb = taProducao;
  const std::string single = Pdf();
  // poppler drops the blanks of so short a text.
  EXPECT_TRUE(Has(single, "5 a 5") || Has(single, " 5a5")) << single;
  EXPECT_TRUE(Has(single, "PRODUÇÃO")) << single;
  EXPECT_FALSE(Has(single, "HOMOLOGAÇÃO")) << single;
}

TEST_F(VoidingReport, FooterTexts) {
  struct Case {
    const char* sistema;
    const char* usuario;
    const char* rodape;
  } cases[] = {
      {"", "", "Gerado por Velnor"},
      {"", "JOSE", "JOSE"},
      {"  Sistema X  ", "", "Sistema X"},
      {"Sistema X", "JOSE", "Sistema X - JOSE"},
  };
  // With both names empty the default text appears. One name stands alone, blanks around the
  // system name are trimmed, and two names are joined by " - ".
  for (const Case& c : cases) {
    danfe.SetSistema(c.sistema);
    danfe.SetUsuario(c.usuario);
    const std::string text = Pdf();
    EXPECT_TRUE(Has(text, c.rodape)) << c.rodape << "\n" << text;
    EXPECT_TRUE(Has(text, "DATA E HORA DA IMPRESSÃO: ")) << text;
  }
  // The component keeps its settings between reports, so the system name left by the loop's last
  // case must be cleared. A user alone then gets no separator.
  danfe.SetSistema("");
  danfe.SetUsuario("JOSE");
  EXPECT_FALSE(Has(Pdf(), " - JOSE"));
}

// The first report has no note and so no title or keywords. The second overwrites it with note 12,
// whose number is printed as 000.000.012 in both fields.
TEST_F(VoidingReport, DocumentInformationOnlyWithADocument) {
  Pdf();
  EXPECT_EQ(test::PdfInfoField(file, "Title"), "<Title ausente>");
  EXPECT_EQ(test::PdfInfoField(file, "Keywords"), "<Keywords ausente>");
  TNFe nfe;
  test::FillTestNote(nfe, 12, 0);
  Pdf(&nfe);
  EXPECT_EQ(test::PdfInfoField(file, "Title"), "Inutilização - Nota fiscal nº 000.000.012");
  EXPECT_EQ(test::PdfInfoField(file, "Keywords"),
            "Número:000.000.012; Data de emissão: 10/03/2026; Destinatário: Destinatário Número 12; CNPJ: "
            "11222333000181");
}

// Here the component takes the voiding from kesp and names the PDF itself, so the test asks
// ArquivoPDF() for the path instead of using `file`.
TEST_F(VoidingReport, ThroughTheDanfeComponent) {
  TKespNFe kesp;
  danfe.SetKespNFe(&kesp);
  danfe.SetPathPDF(dir.folder());
  kesp.InutNFe().ID = "ID35261122233300018155001000000010000000015";
  kesp.InutNFe().RetInutNFe = inut.RetInutNFe;
  danfe.ImprimirINUTILIZACAOPDF();
  EXPECT_TRUE(Has(test::PdfText(danfe.ArquivoPDF()), "10 a 15"));
}

}  // namespace
}  // namespace velnor
