// The simplified DANFE: PDF of the sample read back, and its prepared bands.

#include <gtest/gtest.h>

#include <QImage>

#include "platform/report/stacking.h"
#include "printing/danfe/frl_danfe_rl_simplificado.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "tests/printing/danfe_sample.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

// Checks the simplified DANFE in two ways: as a PDF read back, and as a prepared form whose bands
// and controls are measured. The constructor selects the simplified layout, so a print through the
// component uses it. Two helpers give a prepared form, one taken from the layout registry with
// only the before-print step attached, the other built here and set up by its own Preparar. Both
// keep the form in the fixture, so a returned reference is good only until the next call of
// either.
class DanfeSimplificado : public ::testing::Test {
 protected:
  DanfeSimplificado() : nfe(test::LoadSampleNote()) { danfe.SetTipoDANFE(tiSimplificado); }

  // Each print its own file: a PDF of one environment is never written over one of the other.
  std::string Texto() {
    // The counter goes up with each print, so a test can print several times without choosing
    // names.
    const std::string file = dir.folder() + "simplificado-" + std::to_string(++prints_) + ".pdf";
    danfe.SetNomeDocumento(file);
    danfe.ImprimirDANFEPDF(nfe.get());
    // Kept for tests that also want the page count or the bar codes of the latest print.
    pdf = file;
    return test::PdfText(file);
  }
  // The form after one pass over its pages.
  TfrlDANFeRLSimplificado& Preparado() {
    auto form = DANFeRLLayouts().Simplificado();
    form->fpNFe = nfe.get();
    form->fpDANFe = &danfe;
    // Takes over ownership and destroys the form of an earlier call. The cast isn't checked at run
    // time, so the registry must really supply this class here.
    form_.reset(static_cast<TfrlDANFeRLSimplificado*>(form.release()));
    // The handler looks form_ up when it runs, so the form has to be stored there before Prepare
    // starts the report.
    form_->RLNFe.SetBeforePrintReport([this] { form_->RLNFeBeforePrint(); });
    form_->RLNFe.Prepare();
    return *form_;
  }

  // The form after one pass with its own band handlers.
  TfrlDANFeRLSimplificado& Impresso() {
    // Opens the base's Preparar to the test through a using declaration.
    struct ComHandlers : TfrlDANFeRLSimplificado {
      using TfrlDANFeRLSimplificado::Preparar;
    };
    auto form = std::make_unique<ComHandlers>();
    form->fpNFe = nfe.get();
    form->fpDANFe = &danfe;
    form->Preparar();
    form->RLNFe.Prepare();
    form_ = std::move(form);
    return *form_;
  }

  test::TempDir dir;
  std::string pdf;
  int prints_ = 0;
  std::unique_ptr<TNFe> nfe;
  TKespNFeDANFeRL danfe;
  // Declared last so that it is destroyed before the note and the settings it points to.
  std::unique_ptr<TfrlDANFeRLSimplificado> form_;
};

TEST_F(DanfeSimplificado, SampleReadsBack) {
  nfe->Det.Items(0)->infAdProd = "lote 7";
  const std::string text = Texto();
  for (const char* expected :
       {"DANFE Simplificado da NF-e", "4318 0906 9293 8300 0163 5500 1000 0000 2610 0001 0301",
        "Protocolo de Autorização", "143180006932433 25/09/2018 16:21:05", "UMA RAZAO SOCIAL DE TESTE QUALQUER",
        "CNPJ: 06.929.383/0001-63 IE: 0018000762", "Número: 000.000.026 - Série: 001", "Emissão: 25/09/2018",
        "HOMOLOGAÇÂO - SEM VALOR FISCAL", "EMISSÃO NORMAL", "11007", "UM PRODUTO TESTE QUALQUER", "InfAd: lote 7",
        "Qtde Total de Itens", "500,00", "DUPLICATAS", "Valor aprox. dos tributos: 0,00(0,00%)(Fonte: IBPT)"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  EXPECT_EQ(test::PdfPages(pdf), 1);
  EXPECT_NE(test::DecodeBarcodes(pdf).find("CODE-128:43180906929383000163550010000000261000010301\n"),
            std::string::npos);
}

TEST_F(DanfeSimplificado, StatusLineLastRuleWins) {
  nfe->procNFe.cStat = 135;
  nfe->procNFe.xMotivo = "Evento registrado e vinculado a NF-e";
  nfe->Ide.tpAmb = taProducao;
  std::string text = Texto();
  EXPECT_NE(text.find("Evento registrado e vinculado a NF-e"), std::string::npos) << text;
  EXPECT_NE(text.find("Protocolo de Autorização:"), std::string::npos);
  nfe->procNFe.cStat = 100;
  // Homologation and the FS-DA contingency now both apply. Only the contingency's message may
  // remain, which is why the homologation text is checked for absence.
  nfe->Ide.tpAmb = taHomologacao;
  nfe->Ide.tpEmis = teFSDA;
  text = Texto();
  EXPECT_NE(text.find("DANFE em Contingencia"), std::string::npos) << text;
  EXPECT_NE(text.find("problemas tecnicos"), std::string::npos);
  EXPECT_EQ(text.find("HOMOLOGAÇÂO - SEM VALOR FISCAL"), std::string::npos);
  EXPECT_NE(text.find("CONTINGENCIA FS-DA"), std::string::npos);
}

// The issuer's band: 150 high with a logo, 188 with an expanded one (the
// issuer's memo 3 px below it), 80 without one (the memo where the logo was).
TEST_F(DanfeSimplificado, IssuerBandFollowsItsLogo) {
  // The folder holding the picture must outlive the loop, since every case with a logo loads it
  // again.
  test::TempDir pasta;
  QImage imagem(40, 30, QImage::Format_RGB32);
  imagem.fill(Qt::blue);
  const std::string logo = pasta.folder() + "logo.png";
  ASSERT_TRUE(imagem.save(QString::fromStdString(logo)));
  struct Case {
    bool comLogo, expandida;
    double banda;
  } const cases[] = {{true, false, 150}, {true, true, 188}, {false, false, 80}, {false, true, 80}};
  // The last case shows that expanding has no effect without a logo: the band stays at 80 just as
  // in the third.
  for (const Case& c : cases) {
    danfe.SetLogo(c.comLogo ? logo : "");
    danfe.SetExpandeLogoMarca(c.expandida);
    TfrlDANFeRLSimplificado& form = Impresso();
    const report::Control& marca = form.RLNFe.ControlNamed("rliLogo");
    const report::Control& emitente = form.RLNFe.ControlNamed("rlmEmitente");
    EXPECT_EQ(form.RLNFe.FindBand("rlb02_Emitente")->height, c.banda) << c.comLogo << c.expandida;
    // Without a logo the memo takes the logo's place, below an expanded one it follows the logo's
    // bottom, and with an ordinary one it stands at a fixed 70.
    if (!c.comLogo)
      EXPECT_EQ(emitente.top, marca.top);
    else if (c.expandida)
      EXPECT_EQ(emitente.top, marca.Bottom() + 3);
    else
      EXPECT_EQ(emitente.top, 70);
  }
}

// The description column takes what the code column leaves of the 264 px band;
// a status line pushes the recipient down to 2 px below it, never above 32.
TEST_F(DanfeSimplificado, ColumnsAndRecipientFollowWhatPrecedesThem) {
  danfe.LarguraCodProd = 70;
  // In homologation the sample would print a status line of its own, and the first pass has to
  // show the recipient's place without one.
  nfe->Ide.tpAmb = taProducao;
  TfrlDANFeRLSimplificado& form = Impresso();
  const report::Control& descricao = form.RLNFe.ControlNamed("rlmProdutoDescricao");
  // The code column starts at 32, so a width of 70 and a gap of 2 put the description at 104. Its
  // right edge stays at 264, which leaves it 160 wide.
  EXPECT_EQ(descricao.left, 32 + 70 + 2);
  EXPECT_EQ(descricao.Right(), 264);
  EXPECT_EQ(form.RLNFe.ControlNamed("rllDescricaoProduto").left, descricao.left);
  EXPECT_EQ(form.RLNFe.ControlNamed("rlmDestinatario").top, 32);
  nfe->Ide.tpEmis = teFSDA;
  // This call replaces the stored form, so the references from the first pass may not be used
  // after it.
  TfrlDANFeRLSimplificado& contingencia = Impresso();
  const report::Control& mensagem = contingencia.RLNFe.ControlNamed("rllMsgTipoEmissao");
  // Uses the height the message has when printed, not the control's set height, since a wrapped
  // text can need more lines.
  const double abaixo = mensagem.top + report::PrintedHeight(mensagem) + 2;
  EXPECT_GT(abaixo, 32);
  EXPECT_EQ(contingencia.RLNFe.ControlNamed("rlmDestinatario").top, abaixo);
}

TEST_F(DanfeSimplificado, DuplicatesBandHoldsItsRows) {
  struct Case {
    int count;
    double height;
  } const cases[] = {{1, 39}, {2, 52}, {3, 66}, {20, 330}, {60, 26 + 13 * 60}};
  for (const Case& c : cases) {
    nfe->Cobr.Dup.Clear();
    for (int i = 0; i < c.count; ++i) nfe->Cobr.Dup.New()->nDup = std::to_string(i + 1);
    TfrlDANFeRLSimplificado& form = Preparado();
    EXPECT_EQ(form.RLNFe.FindBand("rlbFatura")->height, c.height) << c.count;
    // One of the designed labels, so it can be looked up for every count and must be empty when
    // there are fewer than 15 duplicates.
    EXPECT_EQ(form.RLNFe.ControlNamed("rllFatNum15").text, c.count >= 15 ? "15" : "");
    // Past the designed 15 rows every duplicate gets a row of its own, in the band.
    const report::Control& ultima = form.RLNFe.ControlNamed("rllFatNum" + std::to_string(c.count));
    EXPECT_EQ(ultima.text, std::to_string(c.count));
    EXPECT_LE(ultima.Bottom(), c.height);
  }
  EXPECT_EQ(form_->RLNFe.Layout().name, "NF-e: 000.000.026");
}

}  // namespace
}  // namespace velnor

namespace velnor {
namespace {

TEST_F(DanfeSimplificado, StatusLineByProtocolStatus) {
  struct Case {
    int cStat;
    const char* expected;
    const char* description;
  } const cases[] = {{110, "NF-e DENEGADA", "Protocolo de Denegação de Uso"},
                     {101, "NF-e CANCELADA", "Protocolo de Homologação de Cancelamento"},
                     {204, "Rejeição: Duplicidade", "Protocolo de Autorização:"}};
  // All cases share the fixture's note; each sets the same fields again, so nothing is carried
  // over from the one before.
  for (const Case& c : cases) {
    nfe->procNFe.cStat = c.cStat;
    // The same reason stands in every case, but denied and cancelled notes must show their fixed
    // texts; only 204 prints it.
    nfe->procNFe.xMotivo = "Rejeição: Duplicidade";
    nfe->Ide.tpAmb = taProducao;
    const std::string text = Texto();
    EXPECT_NE(text.find(c.expected), std::string::npos) << c.cStat << "\n" << text;
    // A rejected note still gets the authorisation protocol's caption here, whereas the portrait
    // layout leaves its protocol title out for the same status.
    EXPECT_NE(text.find(c.description), std::string::npos) << c.cStat;
  }
}

}  // namespace
}  // namespace velnor
