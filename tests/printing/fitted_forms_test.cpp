// The event, voiding and DANFCe forms with parties whose every text is as
// long as the schema allows: every word printed, at 5 pt or more, none drawn
// over another nor off the page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nfe/messages/env_evento.h"
#include "nfe/messages/number_voiding.h"
#include "nfe/model/nfe.h"
#include "printing/danfce/kesp_nfe_danfce_fortes.h"
#include "printing/danfce/kesp_nfe_danfce_fortes_a4.h"
#include "printing/danfe/frl_danfe_evento_rl.h"
#include "printing/danfe/frm_nfe_da_inut_rl.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/printing/danfce_sample.h"
#include "tests/printing/long_texts.h"
#include "tests/printing/test_danfe_form.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

// Name, street, number, complement and district of 60 characters, the city
// of 60 as well.
template <typename Address>
std::vector<std::string> GiveLongTexts(std::string& name, Address& e, const std::string& who) {
  // The party's letter goes into each prefix, RUAE for the issuer and RUAD for the recipient, so a
  // street dropped from one block cannot pass as found because the other block printed its own.
  name = test::NumberedWords("NOME" + who, 60);
  e.xLgr = test::NumberedWords("RUA" + who, 60);
  e.nro = test::NumberedWords("N" + who, 60);
  e.xCpl = test::NumberedWords("CPL" + who, 60);
  e.xBairro = test::NumberedWords("BAIRRO" + who, 60);
  e.xMun = test::NumberedWords("CIDADE" + who, 60);
  return {name, e.xLgr, e.nro, e.xCpl, e.xBairro, e.xMun};
}

class FittedForms : public ::testing::Test {
 protected:
  FittedForms() {
    // The long party texts go in after FillTestNote, which would otherwise overwrite them. The
    // copies that GiveLongTexts returns become the words the tests look for in the PDF.
    test::FillTestNote(nfe, 7, 1);
    nfe.Ide.tpAmb = taProducao;
    for (auto& t : GiveLongTexts(nfe.Emit.xNome, nfe.Emit.EnderEmit, "E")) issuer.push_back(t);
    for (auto& t : GiveLongTexts(nfe.Dest.xNome, nfe.Dest.EnderDest, "D")) recipient.push_back(t);
  }

  // Every word of the texts printed, at 5 pt or more, none over another by
  // more than 0.2 pt nor off the page.
  static void ExpectWholeAndApart(const std::filesystem::path& pdf, const std::vector<std::string>& texts,
                                  const std::string& what) {
    const auto words = test::PdfWords(pdf);
    // A fatal failure leaves this helper only, not the test that called it, so the next form still
    // gets checked. An empty list has to stop here, since the checks for thin and overlapping
    // words would have nothing to report.
    ASSERT_FALSE(words.empty()) << what;
    EXPECT_EQ(test::MissingWords(words, texts), "") << what;
    EXPECT_EQ(test::ThinWords(words), "") << what;
    EXPECT_EQ(test::OverlappingWords(words, 0.2), "") << what;
    EXPECT_EQ(test::WordsOffThePage(pdf), "") << what;
  }

  // The note on the DANFCe's roll and page.
  void ExpectDanfcesWholeAndApart(TNFe& nfce, const std::vector<std::string>& texts) {
    TKespNFeDANFCeFortes roll;
    TKespNFeDANFCeFortesA4 page;
    // The list holds pointers to the common base, so both forms take the same steps without being
    // copied, and a comparison with &roll tells which one is at hand.
    for (TKespNFeDANFCEClass* danfce : std::initializer_list<TKespNFeDANFCEClass*>{&roll, &page}) {
      const std::string what = danfce == &roll ? "bobina" : "A4";
      danfce->SetPathPDF(dir.folder());
      danfce->SetMostraPreview(false);
      // Both forms print into the same folder, so the names bobina.pdf and A4.pdf keep the second
      // from replacing the first. ArquivoPDF is read after the print.
      danfce->SetNomeDocumento(what + ".pdf");
      danfce->ImprimirDANFEPDF(&nfce);
      ExpectWholeAndApart(danfce->ArquivoPDF(), texts, what);
    }
  }

  test::TempDir dir;
  TNFe nfe;
  std::vector<std::string> issuer, recipient;
};

TEST_F(FittedForms, EventAndVoidingReports) {
  TKespNFeDANFeRL danfe;
  TInfEventoCollectionItem evento;
  evento.InfEvento.chNFe = "35260311222333000181550010000000071000000010";
  evento.InfEvento.tpEvento = teCCe;
  evento.InfEvento.detEvento.xCorrecao = test::OverloadedComplement();
  evento.RetInfEvento.cStat = 135;
  evento.RetInfEvento.xMotivo = "Evento registrado e vinculado a NF-e";
  const auto cce = dir / "cce.pdf";
  TfrlDANFeEventoRL::SalvarPDF(danfe, evento, &nfe, cce.string());
  // The fixture's list is copied before the recipient and the correction text join it, since the
  // issuer's words alone stay in the member.
  std::vector<std::string> texts = issuer;
  texts.insert(texts.end(), recipient.begin(), recipient.end());
  texts.push_back(evento.InfEvento.detEvento.xCorrecao);
  ExpectWholeAndApart(cce, texts, "evento");

  TinutNFe inut;
  inut.RetInutNFe.cStat = 102;
  inut.RetInutNFe.xMotivo = "Inutilização de número homologado";
  inut.RetInutNFe.xJust = test::NumberedWords("MOTIVO", 255);
  const auto voiding = dir / "inut.pdf";
  TfrmNFeDAInutRL::SalvarPDF(danfe, inut, &nfe, voiding.string());
  // The voiding's issuer block does not print.
  ExpectWholeAndApart(voiding, {inut.RetInutNFe.xJust}, "inutilização");
}

TEST_F(FittedForms, DanfceRollAndPage) {
  TNFe nfce;
  test::LoadSampleNFCe(nfce);
  nfce.Emit = nfe.Emit;
  nfce.Dest = nfe.Dest;
  // Must follow the copy of Dest, which would overwrite it. Eleven digits make the consumer a
  // person with a CPF.
  nfce.Dest.CNPJCPF = "12345678909";
  std::vector<std::string> texts = issuer;
  texts.insert(texts.end(), recipient.begin(), recipient.end());
  ExpectDanfcesWholeAndApart(nfce, texts);
}

// One item whose every text and value is as long as the schema allows, on
// the three DANFE forms and the two DANFCe forms.
TEST_F(FittedForms, ItemOfTheLargestTextsAndValues) {
  // Thirteen digits before the point and two after make fifteen significant digits, the most a
  // double is sure to give back unchanged. The quantities below, with eleven and four, reach the
  // same limit.
  const Currency money = Currency::FromDouble(9999999999999.99);
  // Fills the first item and the totals. Only the code and the description are returned, so the
  // amounts are checked for size, overlap and page edge but not looked up as words.
  auto largest = [&](TNFe& note) {
    TProd& prod = note.Det.Items(0)->Prod;
    prod.cProd = test::NumberedWords("COD", 60);
    prod.xProd = test::NumberedWords("DESCRICAO", 120);
    prod.cEAN = "SEM GTIN";
    prod.NCM = "99999999";
    prod.CFOP = "5102";
    prod.uCom = prod.uTrib = "UNIDAD";
    prod.qCom = prod.qTrib = Currency::FromDouble(99999999999.9999);
    prod.vUnCom = prod.vUnTrib = 99999999999.9999;
    prod.vProd = prod.vDesc = prod.vFrete = money;
    TICMS& icms = note.Det.Items(0)->Imposto.ICMS;
    icms.vBC = icms.vICMS = icms.vBCST = icms.vICMSST = money;
    icms.pICMS = Currency::FromDouble(100);
    note.Det.Items(0)->Imposto.IPI.vIPI = money;
    note.Det.Items(0)->Imposto.IPI.pIPI = Currency::FromDouble(100);
    TICMSTot& t = note.Total.ICMSTot;
    t.vBC = t.vICMS = t.vBCST = t.vST = t.vProd = t.vFrete = t.vSeg = t.vDesc = t.vOutro = t.vIPI = t.vNF = money;
    return std::vector<std::string>{prod.cProd, prod.xProd};
  };
  const auto texts = largest(nfe);
  TKespNFeDANFeRL danfe;
  for (const TpcnTipoImpressao tipo : {tiRetrato, tiPaisagem, tiSimplificado}) {
    danfe.SetTipoDANFE(tipo);
    // The one component prints the three forms in turn; the number of the form in the file name
    // keeps their PDFs apart.
    danfe.SetNomeDocumento(dir.folder() + "danfe" + std::to_string(tipo) + ".pdf");
    danfe.ImprimirDANFEPDF(&nfe);
    ExpectWholeAndApart(danfe.ArquivoPDF(), texts, "DANFE " + std::to_string(tipo));
  }
  TNFe nfce;
  // The sample is cut down to its first item, as largest changes no other. Index 1 is deleted
  // again and again because the items after it move up.
  test::LoadSampleNFCe(nfce);
  while (nfce.Det.Count() > 1) nfce.Det.Delete(1);
  // The returned texts are dropped: the same arguments give the same words as for the DANFE note,
  // so the list above serves here too.
  largest(nfce);
  ExpectDanfcesWholeAndApart(nfce, texts);
}

}  // namespace
}  // namespace velnor
