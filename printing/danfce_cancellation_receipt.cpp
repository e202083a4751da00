// The cancellation receipt of the roll DANFCe (rlCancelamento).

#include "fiscal/validators/document_formatters.h"
#include "fiscal/validators/text_utils.h"
#include "nfe/model/nfe.h"
#include "platform/text/string_basics.h"
#include "platform/text/utf8.h"
#include "printing/danfce_fortes.h"
#include "printing/danfce_fortes_form.h"
#include "printing/dfe_report_fortes.h"

namespace velnor {

using danfce::Banda;
using danfce::Espaco;
using danfce::Fonte;
using danfce::Imagem;
using danfce::Linha;
using danfce::Texto;
using report::Alignment;
using report::Band;
using report::BandType;
using report::Control;
using report::ControlKind;

namespace {

// Gives each control a row of its own, in the order of the band's list, with left and right 0 so
// that it spans the whole column. Three controls give three rows of one entry, so reordering a
// band's list reorders the print.
danfce::Linhas UmaPorLinha(const std::vector<Control>& controls) {
  danfce::Linhas rows;
  for (const Control& c : controls) rows.push_back({{c.name}});
  return rows;
}

}  // namespace

// Builds the fixed structure of the receipt and registers the handlers that fill it. No invoice
// data is read while building: the handlers call Nota() when a band prints. PrepararCancelamento
// must run afterwards, since it looks controls up by the names given here.
void TKespNFeDANFCeFortesFr::MontarCancelamento() {
  report::ReportLayout& layout = rlCancelamento.Layout();
  layout.name = "rlCancelamento";
  layout.page = {74, 400, 2, 0, 1, 1};
  layout.font = Fonte(9);
  const auto f9 = Fonte(9), f8b = Fonte(8, true), f11b = Fonte(11, true), f9b = Fonte(9, true);
  const ControlKind label = ControlKind::Label;

  // The heights passed to Banda are only starting values: every band of this receipt gets an
  // arrangement of height 0 below, so it takes the height of its content once it is stacked.
  std::vector<Band> cabecalho = {
      Banda("RLBand11", BandType::Detail,
                {Texto("lNomeFantasiaCanc", "", Fonte(15, true)), Texto("lRazaoSocialCanc", "", f9),
                 Texto("lEmitCNPJ_IE_IM_Camc", "", f9, Alignment::Center, label), Texto("lEnderecoCanc", "", f9),
                 Linha("RLDraw11")}, 63),
      Banda("RLBand10", BandType::Detail,
                {Texto("RLLabel19", "DANFE NFC-e - Documento Auxiliar", f11b),
                 Texto("RLLabel20", "da Nota Fiscal Eletrônica para Consumidor Final", f11b),
                 Texto("RLLabel21", "DOCUMENTO CANCELADO", f11b)}, 42),
      Banda("RLBand12", BandType::Detail, {Linha("RLDraw12")}, 8),
  };
  Band holder = danfce::SubRelatorio("RLSubDetail3", cabecalho);

  Control sistema = Texto("lSistemaCanc", "Projeto Kesp", Fonte(8, true, true), Alignment::Right, label);
  layout.bands = {
      holder,
      Banda("rlbMensagemContribuinteCanc", BandType::Summary,
                {Linha("RLDraw13"), Texto("RLLabel22", "AREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE", f8b),
                 Texto("lObservacoesCanc", "", f9)}, 30),
      Banda("rlbConsumidorCanc", BandType::Summary,
                {Linha("RLDraw14"), Texto("RLLabel23", "CONSUMIDOR", f9b), Texto("lCPF_CNPJ_ID_Canc", "", f9),
                 Texto("lEnderecoConsumidorCanc", "", f9)}, 55),
      Banda("rlbMensagemFiscalCanc", BandType::Summary,
                {Linha("RLDraw15"), Texto("lMensagemFiscalCanc", "", f8b), Texto("lNumeroSerieCanc", "", f9),
                 Texto("lEmissaoViaCanc", "", f9), Linha("RLDraw16"), Texto("lTitConsulteChaveCanc", "", f9),
                 Texto("RLLabel24", "CHAVE DE ACESSO", f9b), Texto("lChaveDeAcessoCanc", "", f9),
                 Texto("lCanceladaCanc", "", f9b), Texto("rllFisco", "", f9)}, 110),
      Banda("rlbRodapeCanc", BandType::Summary,
                {Linha("RLDraw17"), Texto("RLLabel25", "Consulta via leitor de QR Code", f9),
                 Imagem("imgQRCodeCanc", 137, ControlKind::QRMatrix), Texto("lProtocoloCanc", "", f8b), sistema,
                 Espaco("pGapEspacofinalCancelamento", 38)}, 222),
  };
  // SubRelatorio was given a copy of cabecalho, so the header bands are reached through the first
  // band's sub-report. Each band gets one column that starts 1 px from the left and runs to the
  // right edge: with a width of 280 its controls are 279 wide.
  for (Band* band : {&layout.bands[0].subReports[0].bands[0], &layout.bands[0].subReports[0].bands[1],
                     &layout.bands[0].subReports[0].bands[2], &layout.bands[1], &layout.bands[2], &layout.bands[3],
                     &layout.bands[4]})
    cancelamento_.Definir(band->name, danfce::Empilhado(UmaPorLinha(band->controls), 0, 1));

  // The texts of these bands are fixed or already set by PrepararCancelamento. They still need a
  // handler, because that is where Empilhar is called to place their rows.
  for (const char* band : {"RLBand11", "RLBand10", "rlbRodapeCanc"}) cancelamento_.AoImprimir(band);
  cancelamento_.AoImprimir("RLBand12", [this](Band&, bool& print) { print = !fResumido; });
  cancelamento_.AoImprimir("rlbMensagemContribuinteCanc", [this](Band&, bool& print) {
    const std::string& infCpl = Nota().InfAdic.infCpl;
    print = !infCpl.empty();
    rlCancelamento.ControlNamed("lObservacoesCanc").text = danfce::QuebrarNoPontoEVirgula(infCpl);
  });
  cancelamento_.AoImprimir("rlbConsumidorCanc", [this](Band&, bool&) {
    const TDest& dest = Nota().Dest;
    const std::string id = danfce::IdentificacaoConsumidorCancelamento(dest);
    rlCancelamento.ControlNamed("lCPF_CNPJ_ID_Canc").text = id;
    rlCancelamento.ControlNamed("lEnderecoConsumidorCanc").text = danfce::EnderecoConsumidor(dest);
  });
  cancelamento_.AoImprimir("rlbMensagemFiscalCanc", [this](Band&, bool&) {
    const TKespNFeDANFCeFortes& d = *fKespNFeDANFCeFortes;
    const TNFe& nfe = Nota();
    std::string mensagem;
    // The test environment wins over contingency: a note with both prints only the homologation
    // sentence. A normal note in production leaves the text empty.
    if (nfe.Ide.tpAmb == taHomologacao)
      mensagem = "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL";
    else if (nfe.Ide.tpEmis != teNormal)
      mensagem = "EMITIDA EM CONTINGÊNCIA";
    rlCancelamento.ControlNamed("lMensagemFiscalCanc").text = mensagem;
    rlCancelamento.ControlNamed("lNumeroSerieCanc").text =
        "Número " + IntToZeroPaddedStr(nfe.Ide.nNF, 9) + " - Série " + IntToZeroPaddedStr(nfe.Ide.serie, 3);
    rlCancelamento.ControlNamed("lEmissaoViaCanc").text = "Emissão " + danfce::DataHora(nfe.Ide.dEmi) +
                                                          " - Via " +
                                                          (d.ViaConsumidor ? "Consumidor" : "Estabelecimento");
    // The size goes back to 9 px first, so that a reduction made for an earlier address does not
    // carry over. The width has to be set here because the stacking that sets it runs after this
    // handler; Largura() - 2 is one pixel less than the control then gets.
    Control& consulte = rlCancelamento.ControlNamed("lTitConsulteChaveCanc");
    consulte.text = "Consulte pela Chave de Acesso em " + danfce::URLConsulta(nfe, d.KespNFe());
    consulte.font.size = danfce::Fonte(9).size;
    consulte.width = cancelamento_.Largura() - 2;
    TDFeReportFortes::DiminuirFonteSeNecessario(consulte, 5);
    Control& chave = rlCancelamento.ControlNamed("lChaveDeAcessoCanc");
    chave.text = danfce::TextoChaveAcesso(nfe);
    chave.font.color = report::kBlack;
    // A cStat of 0 replaces the key with a red notice, whatever the kind of emission. Black is set
    // beforehand because the control keeps its colour from one print to the next.
    if (nfe.procNFe.cStat == 0) {
      chave.text = "NFC-E NÃO ENVIADA PARA SEFAZ";
      chave.font.color = 0xFF0000;
    }
    rlCancelamento.ControlNamed("lCanceladaCanc").text = d.Cancelada ? "NFC-e CANCELADA" : "";
    rlCancelamento.ControlNamed("rllFisco").text = nfe.procNFe.xMsg;
  });
}

// Sets what stays the same for the whole print. It runs after MontarCancelamento and before
// printing, as both the stacking and the shrinking of the query address depend on the width set
// here.
void TKespNFeDANFCeFortesFr::PrepararCancelamento() {
  const TKespNFeDANFCeFortes& d = *fKespNFeDANFCeFortes;
  const TNFe& nfe = Nota();
  const report::PageSetup& page = rlCancelamento.Layout().page;
  cancelamento_.SetLargura(d.LarguraBobina - report::MmToPixels(page.marginLeftMm + page.marginRightMm));
  fNumItem = 0;
  fNumPagto = 0;
  rlCancelamento.ControlNamed("pGapEspacofinalCancelamento").height = d.EspacoFinal;
  rlCancelamento.ControlNamed("lNomeFantasiaCanc").text = nfe.Emit.xFant;
  rlCancelamento.ControlNamed("lRazaoSocialCanc").text = nfe.Emit.xNome;
  rlCancelamento.ControlNamed("lEmitCNPJ_IE_IM_Camc").text = BuildIssuerRegistrations();
  rlCancelamento.ControlNamed("lEnderecoCanc").text = BuildIssuerAddress();
  danfce::MostrarQRCode(rlCancelamento.ControlNamed("imgQRCodeCanc"), danfce::TextoQRCode(nfe, d.KespNFe()));
  // A dhRecbto of 0 stands for no receipt time, so the date is left out instead of being formatted
  // from zero.
  rlCancelamento.ControlNamed("lProtocoloCanc").text =
      "Protocolo de Autorização: " + nfe.procNFe.nProt + " " +
      (nfe.procNFe.dhRecbto != 0 ? danfce::DataHora(nfe.procNFe.dhRecbto) : "");
  CreditoSistema(rlCancelamento, "lSistemaCanc", "Projeto Kesp");
}

}  // namespace velnor
