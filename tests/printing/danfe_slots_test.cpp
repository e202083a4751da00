// The DANFE components' overridable texts: a subclass that overrides every one
// of them sees its text wherever a form prints it, directly or through another
// text that is made of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "nfe/model/nfe.h"
#include "printing/danfce/kesp_nfe_danfce_fortes.h"
#include "printing/danfce/kesp_nfe_danfce_fortes_a4.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/printing/danfce_sample.h"
#include "tests/printing/danfe_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

// Each overridable text and the mark its override puts before what it inherits.
const std::map<std::string, std::string> kMarks = {
    {"FormatarQuantidade", "{Q}"},     {"FormatarValorUnitario", "{V}"},   {"FormatarAliquota", "{Al}"},
    {"SeparadorDetalhamentos", "{S}"}, {"ManterCodigo", "{Cd}"},           {"ManterNomeImpresso", "{Nm}"},
    {"ManterUnidades", "{Un}"},        {"ManterQuantidades", "{Qs}"},      {"ManterValoresUnitarios", "{Vs}"},
    {"ManterInfAdFisco", "{Fi}"},      {"TrataDocumento", "{Td}"},         {"ManterinfAdProd", "{Ip}"},
    {"ManterXPedNItemPed", "{Pd}"},    {"ManterInfCompl", "{Ic}"},         {"ManterInfContr", "{Ct}"},
    {"ManterObsFisco", "{Of}"},        {"ManterProcreferenciado", "{Pr}"}, {"ManterVprod", "{Vp}"},
    {"ManterCst", "{Cs}"},             {"ManterdvTotTrib", "{Tt}"},        {"ManterVeiculos", "{Ve}"},
    {"ManterMedicamentos", "{Me}"},    {"ManterArma", "{Ar}"},             {"ManterCombustivel", "{Co}"},
    {"ManterRastro", "{Ra}"},          {"ManterDocreferenciados", "{Dr}"}, {"ManterContingencia", "{Cg}"},
    {"ManterValAprox", "{Va}"},        {"ManterDescricaoPagamentos", "{Pg}"},
    // Values, not texts: their overrides give these.
    {"ManterVDesc", "4.321,50"},       {"ManterVTribPerc", ""},
};
// The number behind the "4.321,50" mark in kMarks: ManterVDesc returns it and the form prints it
// in Brazilian format. The two must change together, or the search in the PDF fails.
constexpr double kMarkedDiscount = 4321.5;

// What the overrides were asked for.
struct Calls {
  // Names of the overrides called since the last clear, each kept once however often a form asks
  // for it.
  std::set<std::string> names;
  // Notes the name, then puts its mark before the inherited text. The lookup uses at(), so an
  // override whose name has no row in kMarks throws instead of passing unmarked.
  std::string Mark(const std::string& name, const std::string& inherited) {
    names.insert(name);
    return kMarks.at(name) + inherited;
  }
};

// Every overridable text of the DANFE base and the report base, marked.
template <class Component>
class BaseTextsMarked : public Component {
 public:
  using C = Component;
  // Mutable because the overrides are const and still have to record their calls; public because
  // the tests read it and clear it between prints.
  mutable Calls calls;

  // The qualified C:: call runs the component's own version instead of dispatching back here,
  // which would recurse without end. Calls that the inherited version itself makes to other
  // overridable texts are still virtual, so they reach the overrides of this class; that is how
  // inner marks get inside an outer text. The other overrides follow the same pattern.
  std::string FormatarQuantidade(double v, bool forcar = true) const override {
    return calls.Mark("FormatarQuantidade", C::FormatarQuantidade(v, forcar));
  }
  std::string FormatarValorUnitario(double v) const override {
    return calls.Mark("FormatarValorUnitario", C::FormatarValorUnitario(v));
  }
  std::string FormatarAliquota(double v) const override {
    return calls.Mark("FormatarAliquota", C::FormatarAliquota(v));
  }
  // The mark goes before the inherited separator, so a separator of a line break reads as "{S}"
  // followed by the break. Splitting marked text at line breaks therefore leaves the mark at the
  // end of the earlier line.
  std::string SeparadorDetalhamentos() const override {
    return calls.Mark("SeparadorDetalhamentos", C::SeparadorDetalhamentos());
  }
  std::string ManterCodigo(const std::string& ean, const std::string& prod) const override {
    return calls.Mark("ManterCodigo", C::ManterCodigo(ean, prod));
  }
  std::string ManterNomeImpresso(const std::string& nome, const std::string& fantasia) const override {
    return calls.Mark("ManterNomeImpresso", C::ManterNomeImpresso(nome, fantasia));
  }
  std::string ManterUnidades(const std::string& com, const std::string& trib) const override {
    return calls.Mark("ManterUnidades", C::ManterUnidades(com, trib));
  }
  // With 3 and 2 this gives "{Qs}{Q}3,00\r\n{Q}2,00": one outer mark, then one inner mark for each
  // quantity, because the inherited text formats both through FormatarQuantidade.
  std::string ManterQuantidades(double com, double trib) const override {
    return calls.Mark("ManterQuantidades", C::ManterQuantidades(com, trib));
  }
  std::string ManterValoresUnitarios(double com, double trib) const override {
    return calls.Mark("ManterValoresUnitarios", C::ManterValoresUnitarios(com, trib));
  }
  std::string ManterInfAdFisco(const TNFe& nfe) const override {
    return calls.Mark("ManterInfAdFisco", C::ManterInfAdFisco(nfe));
  }
  std::string TrataDocumento(const std::string& documento) const override {
    return calls.Mark("TrataDocumento", C::TrataDocumento(documento));
  }
  std::string ManterinfAdProd(const TNFe& nfe, int item) const override {
    return calls.Mark("ManterinfAdProd", C::ManterinfAdProd(nfe, item));
  }
  std::string ManterXPedNItemPed(const TNFe& nfe, int item) const override {
    return calls.Mark("ManterXPedNItemPed", C::ManterXPedNItemPed(nfe, item));
  }
  std::string ManterInfCompl(const TNFe& nfe) const override {
    return calls.Mark("ManterInfCompl", C::ManterInfCompl(nfe));
  }
  std::string ManterInfContr(const TNFe& nfe) const override {
    return calls.Mark("ManterInfContr", C::ManterInfContr(nfe));
  }
  std::string ManterObsFisco(const TNFe& nfe) const override {
    return calls.Mark("ManterObsFisco", C::ManterObsFisco(nfe));
  }
  std::string ManterProcreferenciado(const TNFe& nfe) const override {
    return calls.Mark("ManterProcreferenciado", C::ManterProcreferenciado(nfe));
  }
  std::string ManterVprod(double vProd, double vDesc) const override {
    return calls.Mark("ManterVprod", C::ManterVprod(vProd, vDesc));
  }
  std::string ManterCst(TpcnCRT crt, TpcnCSOSNIcms csosn, TpcnCSTIcms cst) const override {
    return calls.Mark("ManterCst", C::ManterCst(crt, csosn, cst));
  }
  std::string ManterdvTotTrib(double v) const override { return calls.Mark("ManterdvTotTrib", C::ManterdvTotTrib(v)); }
};

// And those the NF-e DANFE's settings class adds.
template <class Component>
class NFeTextsMarked : public BaseTextsMarked<Component> {
 public:
  using C = Component;
  using BaseTextsMarked<Component>::calls;

  std::string ManterVeiculos(const TNFe& nfe, int item) const override {
    return calls.Mark("ManterVeiculos", C::ManterVeiculos(nfe, item));
  }
  std::string ManterMedicamentos(const TNFe& nfe, int item) const override {
    return calls.Mark("ManterMedicamentos", C::ManterMedicamentos(nfe, item));
  }
  std::string ManterArma(const TNFe& nfe, int item) const override {
    return calls.Mark("ManterArma", C::ManterArma(nfe, item));
  }
  std::string ManterCombustivel(const TNFe& nfe, int item) const override {
    return calls.Mark("ManterCombustivel", C::ManterCombustivel(nfe, item));
  }
  std::string ManterRastro(const TNFe& nfe, int item) const override {
    return calls.Mark("ManterRastro", C::ManterRastro(nfe, item));
  }
  // Returns a number, so no mark can be put before it. A fixed discount stands in for the
  // inherited result, and the form's formatted "4.321,50" then shows that the value came through
  // this override.
  double ManterVDesc(double, double, double) const override {
    calls.names.insert("ManterVDesc");
    return kMarkedDiscount;
  }
  std::string ManterDocreferenciados(const TNFe& nfe) const override {
    return calls.Mark("ManterDocreferenciados", C::ManterDocreferenciados(nfe));
  }
  std::string ManterContingencia(const TNFe& nfe) const override {
    return calls.Mark("ManterContingencia", C::ManterContingencia(nfe));
  }
  // Only the call is recorded and the inherited percentage is returned unchanged, so texts that
  // print it keep their real figures. Its row in kMarks is empty, which makes the PDF check skip
  // it.
  double ManterVTribPerc(double tributos, double produtos, double nota) const override {
    calls.names.insert("ManterVTribPerc");
    return C::ManterVTribPerc(tributos, produtos, nota);
  }
  std::string ManterValAprox(const TNFe& nfe, int item) const override {
    return calls.Mark("ManterValAprox", C::ManterValAprox(nfe, item));
  }
};

// And the DANFCe's.
template <class Component>
class NFCeTextsMarked : public BaseTextsMarked<Component> {
 public:
  using C = Component;
  using BaseTextsMarked<Component>::calls;

  // Takes a single payment, so a note with several payments gets the mark once for each one
  // described.
  std::string ManterDescricaoPagamentos(const TpagCollectionItem& pagamento) const override {
    return calls.Mark("ManterDescricaoPagamentos", C::ManterDescricaoPagamentos(pagamento));
  }
};

// The overridable texts the components declare, read from their headers.
std::set<std::string> DeclaredTexts() {
  // Matches a virtual declaration that returns std::string or double and whose name starts with
  // one of the four prefixes; group 1 is the name. A text with another return type or prefix is
  // not seen here, so the pattern must grow along with such a declaration.
  const std::regex slot(R"(virtual\s+(?:std::string|double)\s+((?:Manter|Formatar|Separador|Trata)\w*)\()");
  std::set<std::string> names;
  for (const char* header : {"kesp_dfe_report.h", "kesp_dfe_danfe_report.h", "kesp_nfe_danfe_class.h"}) {
    // The headers are read from the source tree at run time, so the test needs the sources
    // present, not just the built program. The text is held in a named variable because the regex
    // matches point into it.
    const std::string text = test::ReadBytes(test::SourceDir() / "printing" / "reports" / header);
    // A default-constructed iterator marks the end of the matches. The set folds together
    // overloads and names that more than one header declares.
    for (std::sregex_iterator m(text.begin(), text.end(), slot), end; m != end; ++m) names.insert((*m)[1]);
  }
  return names;
}

TEST(DanfeTextSlots, TheTestOverridesEveryTextTheComponentsDeclare) {
  std::set<std::string> marked;
  for (const auto& [name, mark] : kMarks) marked.insert(name);
  // What gets compared is the headers' names against the keys of kMarks, in both directions: a new
  // overridable text fails until it has a row, and a row whose declaration was renamed or removed
  // fails as well.
  const std::set<std::string> declared = DeclaredTexts();
  // A floor that shows plainly when the pattern stopped matching the headers, apart from the full
  // comparison of names below.
  EXPECT_GE(declared.size(), 30u);
  EXPECT_EQ(declared, marked);
}

// Every text made of another calls it through its slot: the
// marks of the inner texts stand inside the outer one's, in their order.
TEST(DanfeTextSlots, TextsMadeOfOthersCallThemThroughTheirSlots) {
  // The settings class is used directly, without a form, so the exact strings can be compared
  // without going through a PDF.
  NFeTextsMarked<TKespNFeDANFEClass> danfe;
  danfe.SetExibeTotalTributosItem(true);
  danfe.SetImprimeXPedNItemPed(true);
  // Sends the payments to the additional-information box, where the check of the box expects them
  // first.
  danfe.ExibeCampoDePagamento = eipAdicionais;
  TNFe nfe;
  nfe.infNFe.SetVersao(4.0);
  TDetCollectionItem* item = nfe.Det.New();
  item->Prod.xProd = "PRODUTO";
  item->Prod.xPed = "77";
  // The semicolon is where the text is split: "a;b" comes out as "a" and "b", each after a
  // separator.
  item->infAdProd = "a;b";
  // Taxes of 1 on a product of 10 give the "1,00 (10,00%)" expected below.
  item->Imposto.vTotTrib = Currency::FromInteger(1);
  item->Prod.vProd = Currency::FromInteger(10);
  nfe.pag.New()->vPag = Currency::FromInteger(10);
  nfe.Ide.NFref.New()->refNFe = "35200714200166000166550010000000071000000079";
  // The separator as the override returns it: its mark, then the inherited line break.
  const std::string sep = "{S}\r\n";

  EXPECT_EQ(danfe.ManterQuantidades(3, 2), "{Qs}{Q}3,00\r\n{Q}2,00");
  // A taxable value of 0 adds no second line, so only the commercial value follows the outer mark.
  EXPECT_EQ(danfe.ManterValoresUnitarios(1.5, 0), "{Vs}{V}1,50");
  // The item has no vehicle, medicine, batch, weapon or fuel data, so those five marks stand side
  // by side with nothing between them: each text was asked for and inherited an empty string.
  // "N.Item = " ends bare because only the order number was set.
  EXPECT_EQ(danfe.ManterXProd(nfe, 0), "PRODUTO{Ip}" + sep + "a" + sep + "b{Va}" + sep +
                                           "Val Aprox Tributos: 1,00 (10,00%){Ve}{Me}{Ra}{Ar}{Co}{Pd}" + sep +
                                           "N.Pedido = 77  N.Item = ");
  // The note has one item, at index 0, so index 1 is just past the end.
  EXPECT_EQ(danfe.ManterXProd(nfe, 1), "") << "no text of an item outside the list";
  const std::string box = danfe.ManterInformacoesDadosAdicionais(nfe);
  std::vector<std::size_t> at;
  for (const char* mark : {"Pagamento(s)", "{Dr}NFe Ref.", "{Fi}", "{Of}", "{Pr}", "{Ct}", "{Ic}", "{Cg}"})
    at.push_back(box.find(mark));
  // A missing mark gives npos, the largest value. Followed by a mark that was found, it breaks the
  // order; at the end it would still count as sorted, which is why the last position is checked
  // separately.
  EXPECT_TRUE(std::ranges::is_sorted(at) && at.back() != std::string::npos) << box;
  EXPECT_NE(box.find("R$10,00){S}\r\n"), std::string::npos) << "the payments end with the separator: " << box;

  danfe.ImprimeDetalhamentoEspecifico = false;
  // The earlier calls already recorded ManterVeiculos, so the names must be emptied before
  // checking that it is no longer asked for.
  danfe.calls.names.clear();
  EXPECT_EQ(danfe.ManterinfAdProd(nfe, 0).find("{Ve}"), std::string::npos);
  // With the option off the text is not even requested, which is stricter than its mark being
  // absent from the result.
  EXPECT_FALSE(danfe.calls.names.contains("ManterVeiculos"));
}

// A form and what it prints through the component's texts.
struct Form {
  // Appears in the failure trace, since several forms go through the same check.
  const char* name;
  // The least the form has to ask for. It may ask for more, and those texts are then held to the
  // same check of their marks.
  std::set<std::string> texts;
};

// Checks that the texts the form is to print were asked for, and that every
// text asked for shows its mark in the PDF.
void ExpectPrintedThroughTheSlots(const Form& form, const Calls& calls, const std::string& pdf) {
  SCOPED_TRACE(form.name);
  std::string text = test::PdfRawText(pdf);
  // Narrow columns can break a mark across lines and extraction can add spaces, so both are
  // dropped before searching. The marks in kMarks contain no whitespace and so can still be found.
  std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\f'; });
  ASSERT_FALSE(text.empty()) << pdf;
  // First direction: a text expected of this form that was never requested, for instance because
  // the form formats the value by itself.
  for (const std::string& name : form.texts) EXPECT_TRUE(calls.names.contains(name)) << name << " not asked for";
  // Second direction: a text that was requested but whose result never reached the page.
  for (const std::string& name : calls.names) {
    const std::string& mark = kMarks.at(name);
    // An empty mark would be found in any text and prove nothing; ManterVTribPerc is the one that
    // has it.
    if (!mark.empty()) {
      EXPECT_NE(text.find(mark), std::string::npos) << name << "\n" << text;
    }
  }
}

// The texts of an item's description and of the additional-information box.
const std::set<std::string> kDescriptionAndBox = {
    "ManterinfAdProd", "ManterXPedNItemPed", "SeparadorDetalhamentos", "ManterValAprox",
    "ManterVeiculos", "ManterMedicamentos", "ManterRastro", "ManterArma", "ManterCombustivel",
    "ManterDocreferenciados", "ManterInfAdFisco", "ManterObsFisco", "ManterProcreferenciado", "ManterInfContr",
    "ManterInfCompl", "ManterContingencia"};

// Takes the first set by value, so the shared sets passed in stay unchanged and calls can be
// nested. Names present in both sets are kept once.
std::set<std::string> Plus(std::set<std::string> texts, const std::set<std::string>& more) {
  texts.insert(more.begin(), more.end());
  return texts;
}

class DanfeFormsThroughTheSlots : public ::testing::Test {
 protected:
  // Needs a sample note with at least one item, because the first one is changed in place. The
  // semicolon brings in the separator, and the order number, taxable unit and taxable quantity
  // give the other texts something to print.
  DanfeFormsThroughTheSlots() : nfe(test::LoadSampleNote()) {
    TDetCollectionItem& item = *nfe->Det.Items(0);
    item.infAdProd = "lote 1;validade 2";
    item.Prod.xPed = "77";
    item.Prod.uTrib = "KG";
    item.Prod.qTrib = Currency::FromInteger(2);
    danfe.SetImprimeXPedNItemPed(true);
    danfe.SetPathPDF(dir.folder());
  }
  // Prints the note in one layout and returns the path of the PDF. The recorded names are cleared
  // first, so each check sees only what its own print asked for; other settings on the component
  // carry over from one call to the next.
  std::string Pdf(TpcnTipoImpressao layout, TImprimirUnidQtdeValor valor) {
    danfe.calls.names.clear();
    danfe.SetTipoDANFE(layout);
    danfe.ImprimeValor = valor;
    danfe.ImprimirDANFEPDF(nfe.get());
    return danfe.ArquivoPDF();
  }

  // Declared before the component and so destroyed after it: the folder outlives the object that
  // writes into it.
  test::TempDir dir;
  std::unique_ptr<TNFe> nfe;
  NFeTextsMarked<TKespNFeDANFeRL> danfe;
};

TEST_F(DanfeFormsThroughTheSlots, PortraitLandscapeAndSimplified) {
  const std::set<std::string> commercial = Plus(kDescriptionAndBox, {"FormatarQuantidade", "FormatarValorUnitario"});
  const std::set<std::string> both = Plus(commercial, {"ManterUnidades", "ManterQuantidades", "ManterValoresUnitarios"});
  // The calls are passed by reference while Pdf runs as another argument. Whatever the order of
  // evaluation, the print is finished before the function body starts, so the body reads the names
  // of this print.
  ExpectPrintedThroughTheSlots({"retrato, comercial", Plus(commercial, {"ManterCodigo", "ManterCst",
                                                                        "ManterNomeImpresso"})},
                               danfe.calls, Pdf(tiRetrato, iuComercial));
  ExpectPrintedThroughTheSlots({"retrato, comercial e tributável", Plus(both, {"ManterCodigo", "ManterCst"})},
                               danfe.calls, Pdf(tiRetrato, iuComercialETributavel));
  // The landscape form also has to ask for the discount, so "4.321,50" must appear on its page.
  ExpectPrintedThroughTheSlots({"paisagem, comercial", Plus(commercial, {"ManterCst", "ManterVDesc",
                                                                         "ManterNomeImpresso"})},
                               danfe.calls, Pdf(tiPaisagem, iuComercial));
  // Stays on for the simplified print further down too; for the landscape form it adds ManterVprod
  // to the required texts.
  danfe.SetImprimeTotalLiquido(true);
  ExpectPrintedThroughTheSlots({"paisagem, comercial e tributável, líquido",
                                Plus(both, {"ManterCst", "ManterVDesc", "ManterVprod"})},
                               danfe.calls, Pdf(tiPaisagem, iuComercialETributavel));
  // The simplified form is held to four texts only, without those of the description and the box.
  // Anything else it asks for must still show its mark.
  ExpectPrintedThroughTheSlots(
      {"simplificado", {"ManterNomeImpresso", "ManterCodigo", "FormatarQuantidade", "FormatarValorUnitario"}},
      danfe.calls, Pdf(tiSimplificado, iuComercial));
}

TEST(DanfceFormsThroughTheSlots, RollAndA4) {
  test::TempDir dir;
  TNFe nfe;
  test::LoadSampleNFCe(nfe);
  // The semicolon makes the description use the separator, which the roll is required to ask for.
  nfe.Det.Items(0)->infAdProd = "lote 1;validade 2";

  // The roll and the A4 page are separate objects with their own record of calls, so nothing has
  // to be cleared between them.
  NFCeTextsMarked<TKespNFeDANFCeFortes> roll;
  roll.SetPathPDF(dir.folder());
  roll.SetMostraPreview(false);
  roll.ImprimirDANFEPDF(&nfe);
  ExpectPrintedThroughTheSlots({"bobina", {"ManterCodigo", "FormatarQuantidade", "FormatarValorUnitario",
                                           "ManterinfAdProd", "SeparadorDetalhamentos", "ManterDescricaoPagamentos"}},
                               roll.calls, roll.ArquivoPDF());

  NFCeTextsMarked<TKespNFeDANFCeFortesA4> page;
  page.SetPathPDF(dir.folder());
  page.SetMostraPreview(false);
  page.ImprimirDANFEPDF(&nfe);
  // Only the two number formats are required of the A4 page; any further text it requests is still
  // searched for in its PDF.
  ExpectPrintedThroughTheSlots({"A4", {"FormatarQuantidade", "FormatarValorUnitario"}}, page.calls,
                               page.ArquivoPDF());
}

}  // namespace
}  // namespace velnor
