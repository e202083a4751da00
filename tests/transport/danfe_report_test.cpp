// The report settings, the DANFE base's print refusals and the texts every
// DANFE layout prints.

#include "transport/webservices/kesp_dfe_danfe_report.h"

#include <gtest/gtest.h>

#include "fiscal/files/file_utils.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/model/nfe.h"
#include "platform/program_folder.h"
#include "tests/support/exception_message.h"

namespace velnor {
namespace {

using test::ExceptionMessage;

// Each decimal setting has its own range, and a value outside it is moved to the nearest bound: 7
// becomes 4 for quantities, 12 becomes 10 for unit values, and -1 becomes 0.
TEST(DFeReportSettings, DecimalsAreClampedAndCopiesNeverNegative) {
  TKespDFeReport report;
  report.CasasDecimais().SetqCom(7);
  report.CasasDecimais().SetvUnCom(12);
  report.CasasDecimais().SetAliquota(-1);
  EXPECT_EQ(report.CasasDecimais().qCom(), 4);
  EXPECT_EQ(report.CasasDecimais().vUnCom(), 10);
  EXPECT_EQ(report.CasasDecimais().Aliquota(), 0);
  report.SetNumCopias(3);
  // A negative count is ignored rather than clamped, so the earlier 3 stays, whereas 0 is accepted
  // as a real value.
  report.SetNumCopias(-2);
  EXPECT_EQ(report.NumCopias(), 3);
  report.SetNumCopias(0);
  EXPECT_EQ(report.NumCopias(), 0);
  // These three settings are never touched in the test, so the checks pin their defaults.
  EXPECT_DOUBLE_EQ(report.MargemDireita(), 5.1);
  EXPECT_TRUE(report.MostraPreview());
  EXPECT_EQ(report.NovaEscala(), 96);
}

TEST(DFeReportSettings, NumbersFollowDecimalsOrMasks) {
  // A whole quantity is printed without decimals unless they are forced, so 3 gives "3" or "3,00".
  // A fraction brings the decimals out by itself, as 2.5 gives "2,50".
  struct Case {
    double value;
    bool force;
    const char* expected;
  } const quantities[] = {
      {3, false, "3"}, {3, true, "3,00"}, {2.5, false, "2,50"}, {1234.5, false, "1.234,50"},
      {0, false, "0"}, {-2, false, "-2"},
  };
  TKespDFeReport report;
  for (const Case& c : quantities)
    EXPECT_EQ(report.FormatarQuantidade(c.value, c.force), c.expected) << c.value << " " << c.force;
  // Unit values and rates differ from quantities here: a whole 7 still prints its two decimals.
  EXPECT_EQ(report.FormatarValorUnitario(7), "7,00");
  EXPECT_EQ(report.FormatarAliquota(18), "18,00");
  report.CasasDecimais().SetvUnCom(3);
  EXPECT_EQ(report.FormatarValorUnitario(1.5), "1,500");
  // From here on the mask rules and the three decimals set above no longer count. The mask is
  // written with a point for the decimals, while the printed number has a comma.
  report.CasasDecimais().SetFormato(tdetMascara);
  report.CasasDecimais().SetMaskvUnCom(",0.0000");
  EXPECT_EQ(report.FormatarValorUnitario(1.5), "1,5000");
}

// Folder and document name are set through two methods that can each change both, so the steps
// build on one another and their order matters.
TEST(DFeReportSettings, PdfFolderAndDocumentName) {
  TKespDFeReport report;
  {
    // With no folder set, the default is "pdf/" below the program folder, so the check has to run
    // while this override is in force.
    ScopedProgramFolder program("/opt/velnor");
    EXPECT_EQ(report.PathPDF(), GetApplicationFolder() + "pdf/");
  }
  // A path that ends in a file name is split: the folder goes to PathPDF and the name to
  // NomeDocumento.
  report.SetPathPDF("/docs/nota.pdf");
  EXPECT_EQ(report.PathPDF(), "/docs/");
  EXPECT_EQ(report.NomeDocumento(), "nota.pdf");
  // An empty path is ignored and leaves the folder as it was.
  report.SetPathPDF("");
  EXPECT_EQ(report.PathPDF(), "/docs/");
  // Blanks around the path are trimmed, and a last part without an extension counts as a folder.
  report.SetPathPDF("  /saida/pdfs  ");
  EXPECT_EQ(report.PathPDF(), "/saida/pdfs/");
  report.SetNomeDocumento("danfe");
  EXPECT_EQ(report.NomeDocumento(), "danfe.pdf");
  // A name that holds a path also moves the PDF folder, here to /out/, and the extension is added
  // to what remains.
  report.SetNomeDocumento("/out/x");
  EXPECT_EQ(report.NomeDocumento(), "x.pdf");
  EXPECT_EQ(report.PathPDF(), "/out/");
  // A name of blanks only is ignored, so x.pdf stays.
  report.SetNomeDocumento("   ");
  EXPECT_EQ(report.NomeDocumento(), "x.pdf");
  // The extension is recognised in either case and kept as written, so no second one is added.
  report.SetNomeDocumento("relatorio.PDF");
  EXPECT_EQ(report.NomeDocumento(), "relatorio.PDF");
}

// Implements a single print slot and makes it fail, to show what the base does around a failing
// print and which class name it puts into a refusal.
class Printer : public TKespDFeDANFeReport {
 public:
  int prints = 0;
  bool canceladaDuringPrint = false;
  void ImprimirDANFE(TNFe*) override {
    ++prints;
    // Has to be read before the throw, because the flag is expected to be false again by the time
    // the test regains control.
    canceladaDuringPrint = Cancelada;
    throw EKespNFeException("falhou");
  }

 protected:
  std::string ClassName() const override { return "Printer"; }
};

TEST(DANFeReportBase, PrintSlotsRefuseWithTheirNames) {
  TKespDFeDANFeReport base;
  std::ostringstream out;
  // ImprimirDANFECancelado is refused under the name ImprimirDANFE because it prints through that
  // method. The overloads that write to a stream share the name of their file versions.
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
  // One of the calls above was a cancelled print, which must not leave the flag set after its
  // refusal.
  EXPECT_FALSE(base.Cancelada);

  Printer printer;
  // The text "falhou" shows that the exception of the print reaches the caller unchanged, although
  // the flag is put back on the way out.
  EXPECT_EQ(ExceptionMessage([&] { printer.ImprimirDANFECancelado(); }), "falhou");
  EXPECT_TRUE(printer.canceladaDuringPrint);
  EXPECT_FALSE(printer.Cancelada);
  // A slot that the derived class leaves alone still refuses, and names the derived class instead
  // of the base.
  EXPECT_EQ(ExceptionMessage([&] { printer.ImprimirEVENTO(); }),
            "ImprimirEVENTO não implementado em: Printer");
}

// The item is entry 0 of the document's Det list. The methods under test receive the document and
// an index, so a change made through the pointer shows up in their results.
class DanfeTexts : public ::testing::Test {
 protected:
  DanfeTexts() {
    item = nfe.Det.New();
    item->Prod.xProd = "PRODUTO";
  }
  TKespDFeDANFeReport danfe;
  TNFe nfe;
  TDetCollectionItem* item;
};

TEST_F(DanfeTexts, ItemCodesNamesUnitsQuantitiesAndDocuments) {
  // With the EAN switch off the product's own code is used, trimmed. With it on the EAN is used,
  // unless it is blank or reads SEM GTIN, in which case the product code returns.
  EXPECT_EQ(danfe.ManterCodigo("789", " P1 "), "P1");
  danfe.SetImprimeCodigoEan(true);
  EXPECT_EQ(danfe.ManterCodigo(" 789 ", "P1"), "789");
  EXPECT_EQ(danfe.ManterCodigo("   ", "P1"), "P1");
  EXPECT_EQ(danfe.ManterCodigo("SEM GTIN", "P1"), "P1");
  EXPECT_EQ(danfe.ManterNomeImpresso("Razão", "Fantasia"), "Razão");
  danfe.SetImprimeNomeFantasia(true);
  EXPECT_EQ(danfe.ManterNomeImpresso("Razão", "Fantasia"), "Fantasia");
  // An empty trade name falls back to the legal name even with the switch on.
  EXPECT_EQ(danfe.ManterNomeImpresso("Razão", ""), "Razão");
  // A blank second unit leaves one line; otherwise both units are printed on lines of their own.
  // Quantities and unit values do the same, with a second value of 0 counting as absent.
  EXPECT_EQ(danfe.ManterUnidades(" UN ", " "), "UN");
  EXPECT_EQ(danfe.ManterUnidades("UN", "KG"), "UN\r\nKG");
  // The decimals are forced here, so a whole 3 prints as "3,00" and not as "3".
  EXPECT_EQ(danfe.ManterQuantidades(3, 0), "3,00");
  EXPECT_EQ(danfe.ManterQuantidades(3, 2), "3,00\r\n2,00");
  EXPECT_EQ(danfe.ManterValoresUnitarios(1.5, 0), "1,50");
  EXPECT_EQ(danfe.ManterValoresUnitarios(1.5, 3), "1,50\r\n3,00");
  EXPECT_EQ(danfe.TrataDocumento(""), "");
  // The length selects the label and the punctuation: 14 digits are a CNPJ and 11 a CPF.
  EXPECT_EQ(danfe.TrataDocumento("11222333000181"), " CNPJ: 11.222.333/0001-81");
  EXPECT_EQ(danfe.TrataDocumento("12345678909"), " CPF: 123.456.789-09");
  EXPECT_EQ(danfe.ManterVprod(100, 10), "100,00");
  danfe.SetImprimeTotalLiquido(true);
  // With the net total switched on, the discount comes off: 100 - 10 gives 90,00.
  EXPECT_EQ(danfe.ManterVprod(100, 10), "90,00");
  // Until the switch is on, the item's tax total prints as zero whatever the value is.
  EXPECT_EQ(danfe.ManterdvTotTrib(12.5), "0,00");
  danfe.SetExibeTotalTributosItem(true);
  EXPECT_EQ(danfe.ManterdvTotTrib(12.5), "12,50");
}

TEST_F(DanfeTexts, CstOrCsosnByRegime) {
  EXPECT_EQ(danfe.ManterCst(crtRegimeNormal, csosn102, cst00), "00");
  // Under the Simples regime the CSOSN is printed, except that a CST of 61 takes its place.
  EXPECT_EQ(danfe.ManterCst(crtSimplesNacional, csosn102, cst61), "61");
  EXPECT_EQ(danfe.ManterCst(crtSimplesNacional, csosn102, cst00), "102");
}

TEST_F(DanfeTexts, AdditionalInformationOfTheDocument) {
  nfe.InfAdic.infAdFisco = "FISCO";
  EXPECT_EQ(danfe.ManterInfAdFisco(nfe), "FISCO");
  nfe.InfAdic.infCpl = "COMPL";
  // The separator is added only because another text now follows. When the text already ends in a
  // semicolon, as below, it is left unchanged.
  EXPECT_EQ(danfe.ManterInfAdFisco(nfe), "FISCO; ");
  nfe.InfAdic.infAdFisco = "FISCO;";
  EXPECT_EQ(danfe.ManterInfAdFisco(nfe), "FISCO;");
  EXPECT_EQ(danfe.ManterInfCompl(nfe), "COMPL");

  EXPECT_EQ(danfe.ManterInfContr(nfe), "");
  // The same pairs go into the taxpayer's list and the tax office's list, so the checks below can
  // show that the switch acts on the first alone.
  for (auto [campo, texto] : {std::pair{"A", "x"}, std::pair{"B", "y"}}) {
    auto* obs = nfe.InfAdic.obsCont.New();
    obs->xCampo = campo;
    obs->xTexto = texto;
    auto* fisco = nfe.InfAdic.obsFisco.New();
    fisco->xCampo = campo;
    fisco->xTexto = texto;
  }
  // Entries are joined by a bare semicolon, and the last one is followed by a semicolon and a
  // blank.
  EXPECT_EQ(danfe.ManterInfContr(nfe), "A: x;B: y; ");
  danfe.SetImprimeInfContr(false);
  EXPECT_EQ(danfe.ManterInfContr(nfe), "");
  EXPECT_EQ(danfe.ManterObsFisco(nfe), "A: x;B: y; ");

  // With no referenced process the heading is left out too and the text is empty.
  EXPECT_EQ(danfe.ManterProcreferenciado(nfe), "");
  auto* p1 = nfe.InfAdic.procRef.New();
  p1->nProc = "123";
  p1->indProc = ipSEFAZ;
  auto* p2 = nfe.InfAdic.procRef.New();
  p2->nProc = "456";
  p2->indProc = ipJusticaFederal;
  EXPECT_EQ(danfe.ManterProcreferenciado(nfe),
            "PROCESSO OU ATO CONCESSÓRIO Nº: 123 - ORIGEM: SEFAZ;"
            "PROCESSO OU ATO CONCESSÓRIO Nº: 456 - ORIGEM: JUSTIÇA FEDERAL; ");
}

TEST_F(DanfeTexts, ItemDescriptionWithDetailsAndOrder) {
  // Each semicolon in the detail starts a new line of the description, and the blanks at both ends
  // are trimmed.
  item->infAdProd = " lote 1;validade 2 ";
  EXPECT_EQ(danfe.ManterXProd(nfe, 0), "PRODUTO\r\nlote 1\r\nvalidade 2");
  // Without line breaks the same parts are joined by a dash between blanks.
  danfe.SetQuebraLinhaEmDetalhamentos(false);
  EXPECT_EQ(danfe.ManterXProd(nfe, 0), "PRODUTO - lote 1 - validade 2");
  danfe.SetExibeInforAdicProduto(infSeparadamente);
  EXPECT_EQ(danfe.ManterinfAdProd(nfe, 0), "");
  danfe.SetImprimeXPedNItemPed(true);
  // The switch is on, but the text stays empty until the order number or the item number is
  // filled. The item number alone is enough, and the order number then prints as blank.
  EXPECT_EQ(danfe.ManterXPedNItemPed(nfe, 0), "");
  item->Prod.nItemPed = "7";
  EXPECT_EQ(danfe.ManterXPedNItemPed(nfe, 0), " - N.Pedido =   N.Item = 7");
  // The list has one item, so -1 and 1 lie just outside it on either side. Such an index gives an
  // empty text or zero instead of an error.
  for (int outside : {-1, 1}) {
    EXPECT_EQ(danfe.ManterXPedNItemPed(nfe, outside), "");
    EXPECT_EQ(danfe.ManterXProd(nfe, outside), "");
    EXPECT_EQ(danfe.ManterinfAdProd(nfe, outside), "");
    EXPECT_EQ(danfe.CalcularValorLiquidoItem(nfe, outside), 0);
    EXPECT_EQ(danfe.CalcularValorDescontoItem(nfe, outside), 0);
  }
}

TEST_F(DanfeTexts, NetValuesAndDiscounts) {
  TProd& prod = item->Prod;
  prod.vProd = Currency::FromInteger(100);
  prod.vDesc = Currency::FromInteger(10);
  prod.vOutro = Currency::FromInteger(3);
  prod.vFrete = Currency::FromInteger(5);
  prod.vSeg = Currency::FromInteger(2);
  item->Imposto.ICMS.vICMSDeson = Currency::FromInteger(4);
  nfe.Total.ICMSTot.vDesc = Currency::FromInteger(10);
  nfe.Total.ICMSTot.vICMSDeson = Currency::FromInteger(4);
  struct Case {
    TValoresLiquido parts;
    double expected;
  } const cases[] = {
      {{}, 100}, {{TVLSeguros}, 107}, {{TVLFrete}, 107}, {{TVLDesconto}, 90}, {{TVLOutros}, 103},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(danfe.CalcularValorLiquidoItem(nfe, 0, c.parts), c.expected);
  EXPECT_DOUBLE_EQ(danfe.CalcularValorLiquidoItem(nfe, 0), 100);
  EXPECT_DOUBLE_EQ(danfe.CalcularValorDescontoTotal(nfe), 10);
  // The exempted ICMS now counts as a discount: 10 + 4 = 14 for the item and for the document. The
  // net value falls to 100 - 4 = 96 even with no parts named, while the ordinary discount still
  // has to be asked for.
  danfe.SetExibeICMSDesoneradoComoDesconto(true);
  EXPECT_DOUBLE_EQ(danfe.CalcularValorDescontoItem(nfe, 0), 14);
  EXPECT_DOUBLE_EQ(danfe.CalcularValorLiquidoItem(nfe, 0), 96);
  EXPECT_DOUBLE_EQ(danfe.CalcularValorDescontoTotal(nfe), 14);
}

}  // namespace
}  // namespace velnor
