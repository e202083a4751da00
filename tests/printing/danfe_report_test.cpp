// The report settings, the DANFE base's print refusals and the settings its
// texts follow.

#include "printing/reports/kesp_dfe_danfe_report.h"

#include <gtest/gtest.h>

#include "fiscal/files/file_utils.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/model/nfe.h"
#include "platform/base/program_folder.h"
#include "tests/support/exception_message.h"

namespace velnor {
namespace {

using test::ExceptionMessage;

// Checks the report settings and the base report without rendering a page. Setters clamp, ignore
// or split what they are given; the base's print slots refuse by name; and each text setting is
// switched on one report to see its text change. A small subclass whose print fails shows that the
// cancelled flag does not survive an exception.
TEST(DFeReportSettings, DecimalsAreClampedAndCopiesNeverNegative) {
  TKespDFeReport report;
  // Out-of-range decimals move to the nearest limit: 7 becomes 4, 12 becomes 10 and -1 becomes 0.
  report.CasasDecimais().SetqCom(7);
  report.CasasDecimais().SetvUnCom(12);
  report.CasasDecimais().SetAliquota(-1);
  EXPECT_EQ(report.CasasDecimais().qCom(), 4);
  EXPECT_EQ(report.CasasDecimais().vUnCom(), 10);
  EXPECT_EQ(report.CasasDecimais().Aliquota(), 0);
  report.SetNumCopias(3);
  // A negative count is ignored, not clamped, so the earlier 3 stays. Zero is accepted.
  report.SetNumCopias(-2);
  EXPECT_EQ(report.NumCopias(), 3);
  report.SetNumCopias(0);
  EXPECT_EQ(report.NumCopias(), 0);
  EXPECT_DOUBLE_EQ(report.MargemDireita(), 5.1);
  EXPECT_TRUE(report.MostraPreview());
  EXPECT_EQ(report.NovaEscala(), 96);
}

TEST(DFeReportSettings, PdfFolderAndDocumentName) {
  TKespDFeReport report;
  {
    // The report was built before this folder was set, so the default path must be worked out when
    // it is read, not in the constructor.
    ScopedProgramFolder program("/opt/velnor");
    EXPECT_EQ(report.PathPDF(), GetApplicationFolder() + "pdf/");
  }
  // A path ending in a file name is split: the folder goes to PathPDF and the name to
  // NomeDocumento.
  report.SetPathPDF("/docs/nota.pdf");
  EXPECT_EQ(report.PathPDF(), "/docs/");
  EXPECT_EQ(report.NomeDocumento(), "nota.pdf");
  // An empty path keeps the folder already set.
  report.SetPathPDF("");
  EXPECT_EQ(report.PathPDF(), "/docs/");
  // Outer blanks are trimmed and the closing slash is added. The last part has no extension, so it
  // counts as a folder.
  report.SetPathPDF("  /saida/pdfs  ");
  EXPECT_EQ(report.PathPDF(), "/saida/pdfs/");
  report.SetNomeDocumento("danfe");
  EXPECT_EQ(report.NomeDocumento(), "danfe.pdf");
  // A folder in the document name replaces PathPDF, and the name still gets its ".pdf".
  report.SetNomeDocumento("/out/x");
  EXPECT_EQ(report.NomeDocumento(), "x.pdf");
  EXPECT_EQ(report.PathPDF(), "/out/");
  report.SetNomeDocumento("   ");
  EXPECT_EQ(report.NomeDocumento(), "x.pdf");
  // The extension is matched without regard to case, so no second one is added.
  report.SetNomeDocumento("relatorio.PDF");
  EXPECT_EQ(report.NomeDocumento(), "relatorio.PDF");
}

class Printer : public TKespDFeDANFeReport {
 public:
  int prints = 0;
  bool canceladaDuringPrint = false;
  void ImprimirDANFE(TNFe*) override {
    ++prints;
    canceladaDuringPrint = Cancelada;
    // Fails on purpose after noting the flag, so the test can see both its value during the print
    // and its reset afterwards.
    throw EKespNFeException("falhou");
  }

 protected:
  std::string ClassName() const override { return "Printer"; }
};

TEST(DANFeReportBase, PrintSlotsRefuseWithTheirNames) {
  TKespDFeDANFeReport base;
  std::ostringstream out;
  // ImprimirDANFECancelado is refused as ImprimirDANFE because it goes through that slot. The
  // stream overloads share the name of their file versions.
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { base.ImprimirDANFE(); }, "ImprimirDANFE"},
      {[&] { base.ImprimirDANFECancelado(); }, "ImprimirDANFE"},
      {[&] { base.ImprimirDANFEResumido(); }, "ImprimirDANFEResumido"},
      {[&] { base.ImprimirDANFEPDF(); }, "ImprimirDANFEPDF"},
      {[&] { base.ImprimirDANFEPDF(out); }, "ImprimirDANFEPDF"},
      {[&] { base.ImprimirDANFEResumidoPDF(); }, "ImprimirDANFEResumidoPDF"},
      {[&] { base.ImprimirDANFEResumidoPDF(out); }, "ImprimirDANFEResumidoPDF"},
      {[&] { base.ImprimirEVENTO(); }, "ImprimirEVENTO"},
      {[&] { base.ImprimirEVENTOPDF(); }, "ImprimirEVENTOPDF"},
      {[&] { base.ImprimirEVENTOPDF(out); }, "ImprimirEVENTOPDF"},
      {[&] { base.ImprimirINUTILIZACAO(); }, "ImprimirINUTILIZACAO"},
      {[&] { base.ImprimirINUTILIZACAOPDF(); }, "ImprimirINUTILIZACAOPDF"},
      {[&] { base.ImprimirINUTILIZACAOPDF(out); }, "ImprimirINUTILIZACAOPDF"},
  };
  for (const auto& [call, name] : cases)
    EXPECT_EQ(ExceptionMessage(call), std::string(name) + " não implementado em: TKespDFeDANFeReport");
  // The refused cancelled print above must not leave the flag raised, or the next ordinary print
  // would come out as cancelled.
  EXPECT_FALSE(base.Cancelada);

  Printer printer;
  EXPECT_EQ(ExceptionMessage([&] { printer.ImprimirDANFECancelado(); }), "falhou");
  EXPECT_TRUE(printer.canceladaDuringPrint);
  EXPECT_FALSE(printer.Cancelada);
  // The message takes its class from the ClassName override, so a subclass is named as itself.
  EXPECT_EQ(ExceptionMessage([&] { printer.ImprimirEVENTO(); }),
            "ImprimirEVENTO não implementado em: Printer");
}

// Each text setting, set through the component, reaches the texts it makes.
TEST(DANFeReportBase, TextsFollowTheComponentsSettings) {
  TNFe nfe;
  TDetCollectionItem* item = nfe.Det.New();
  item->Prod.xProd = "PRODUTO";
  // The item number of the order stays empty, which is why the expected text further down ends in
  // "N.Item = ".
  item->Prod.xPed = "P";
  item->Prod.vDesc = Currency::FromInteger(1);
  // The relief of 2 joins the discount of 1 once its setting is on, giving 3.
  item->Imposto.ICMS.vICMSDeson = Currency::FromInteger(2);
  item->infAdProd = "a;b";
  auto* obs = nfe.InfAdic.obsCont.New();
  obs->xCampo = "C";
  obs->xTexto = "T";
  TKespDFeDANFeReport danfe;
  // A case reads its text, applies one setting and reads the text again.
  struct Case {
    const char* name;
    std::function<void()> set;
    std::function<std::string()> text;
    std::string before;
    std::string after;
  } const cases[] = {
      {"line breaks", [&] { danfe.SetQuebraLinhaEmDetalhamentos(false); },
       [&] { return danfe.ManterXProd(nfe, 0); }, "PRODUTO\r\na\r\nb", "PRODUTO - a - b"},
      {"infAdProd apart", [&] { danfe.SetExibeInforAdicProduto(infSeparadamente); },
       [&] { return danfe.ManterXProd(nfe, 0); }, "PRODUTO - a - b", "PRODUTO"},
      {"purchase order", [&] { danfe.SetImprimeXPedNItemPed(true); },
       [&] { return danfe.ManterXProd(nfe, 0); }, "PRODUTO", "PRODUTO - N.Pedido = P  N.Item = "},
      {"net total", [&] { danfe.SetImprimeTotalLiquido(true); }, [&] { return danfe.ManterVprod(100, 10); },
       "100,00", "90,00"},
      {"ICMS relief as discount", [&] { danfe.SetExibeICMSDesoneradoComoDesconto(true); },
       [&] { return std::to_string(danfe.CalcularValorDescontoItem(nfe, 0)); }, "1.000000", "3.000000"},
      {"item taxes", [&] { danfe.SetExibeTotalTributosItem(true); }, [&] { return danfe.ManterdvTotTrib(12.5); },
       "0,00", "12,50"},
      {"bar code", [&] { danfe.SetImprimeCodigoEan(true); }, [&] { return danfe.ManterCodigo("789", "P1"); },
       "P1", "789"},
      {"taxpayer observations", [&] { danfe.SetImprimeInfContr(false); },
       [&] { return danfe.ManterInfContr(nfe); }, "C: T; ", ""},
      {"trade name", [&] { danfe.SetImprimeNomeFantasia(true); },
       [&] { return danfe.ManterNomeImpresso("R", "F"); }, "R", "F"},
      {"decimal places", [&] { danfe.CasasDecimais().SetqCom(3); },
       [&] { return danfe.ManterQuantidades(1.5, 0) + " " + danfe.FormatarQuantidade(2, false); }, "1,50 2",
       "1,500 2"},
  };
  // All cases work on one danfe, so settings pile up and the order matters. The first turns line
  // breaks off, so the second starts from "PRODUTO - a - b"; that one takes infAdProd out, so the
  // third starts from plain "PRODUTO".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Checked before the change, so a text that already had its final form cannot pass unnoticed.
    EXPECT_EQ(c.text(), c.before);
    c.set();
    EXPECT_EQ(c.text(), c.after);
  }
}

}  // namespace
}  // namespace velnor
