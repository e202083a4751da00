// The cancellation receipt of the roll DANFCe (rlCancelamento).

#include "nfe/danfe_texts/consumer_texts.h"
#include "nfe/danfe_texts/issuer_texts.h"
#include "nfe/danfe_texts/status_marks.h"
#include "nfe/model/nfe.h"
#include "platform/text/string_basics.h"
#include "platform/text/utf8.h"
#include "printing/danfce/kesp_nfe_danfce_fortes.h"
#include "printing/danfce/kesp_nfe_danfce_fortes_fr.h"
#include "printing/reports/dfe_report_fortes.h"

namespace velnor {

using report::Band;
using report::Control;

namespace {

// The consultation line's design size, before it shrinks to fit.
constexpr double kFonteConsulta = 6.75;

}  // namespace

// The handlers run later, when their bands are about to print, and read the note through Nota() at
// that moment; PrepararCancelamento fills the remaining controls directly. A control keeps its
// last text and colour between runs, so a handler has to write both outcomes of a choice, not just
// the new one.
void TKespNFeDANFCeFortesFr::HandlersCancelamento() {
  rlCancelamento.SetBeforePrint("RLBand12", [this](Band&, bool& print) { print = !fResumido; });
  rlCancelamento.SetBeforePrint("rlbMensagemContribuinteCanc", [this](Band&, bool& print) {
    const std::string& infCpl = Nota().InfAdic.infCpl;
    // An empty infCpl drops the whole band instead of leaving a blank one on the paper.
    print = !infCpl.empty();
    rlCancelamento.ControlNamed("lObservacoesCanc").text = danfce::QuebrarNoPontoEVirgula(infCpl);
  });
  rlCancelamento.SetBeforePrint("rlbConsumidorCanc", [this](Band&, bool&) {
    const TDest& dest = Nota().Dest;
    const std::string id = danfce::IdentificacaoConsumidorCancelamento(dest);
    rlCancelamento.ControlNamed("lCPF_CNPJ_ID_Canc").text = id;
    rlCancelamento.ControlNamed("lEnderecoConsumidorCanc").text = danfce::EnderecoConsumidor(dest);
  });
  rlCancelamento.SetBeforePrint("rlbMensagemFiscalCanc", [this](Band&, bool&) {
    const TKespNFeDANFCeFortes& d = *fKespNFeDANFCeFortes;
    const TNFe& nfe = Nota();
    rlCancelamento.ControlNamed("lMensagemFiscalCanc").text = danfe::CancellationStatusLine(nfe);
    rlCancelamento.ControlNamed("lNumeroSerieCanc").text = danfce::NumeroSerieCancelamento(nfe.Ide);
    rlCancelamento.ControlNamed("lEmissaoViaCanc").text = danfce::EmissaoViaCancelamento(nfe.Ide, d.ViaConsumidor);
    Control& consulte = rlCancelamento.ControlNamed("lTitConsulteChaveCanc");
    consulte.text = danfce::ConsultePelaChave(danfce::URLConsulta(nfe, d.KespNFe()));
    // Size and width return to their starting values before the shrink, because
    // DiminuirFonteSeNecessario works on this same control. Without the reset, a size reduced for
    // one long address would be the starting point for the next.
    consulte.font.size = kFonteConsulta;
    consulte.width = rlCancelamento.Layout().bandWidth - 2;
    TDFeReportFortes::DiminuirFonteSeNecessario(consulte, 5);
    Control& chave = rlCancelamento.ControlNamed("lChaveDeAcessoCanc");
    chave.text = danfce::TextoChaveAcesso(nfe);
    // Black is set first, so that the red of an unsent note does not carry over to the next key
    // printed in this control.
    chave.font.color = report::kBlack;
    // A cStat of 0 puts the mark in place of the key whatever the emission type, whereas the sale
    // receipt keeps the key of a contingency note.
    if (nfe.procNFe.cStat == 0) {
      chave.text = danfe::kNFCeNotSentMark;
      chave.font.color = 0xFF0000;
    }
    rlCancelamento.ControlNamed("lCanceladaCanc").text = d.Cancelada ? danfe::kNFCeCancelledMark : "";
    rlCancelamento.ControlNamed("rllFisco").text = nfe.procNFe.xMsg;
  });
}

void TKespNFeDANFCeFortesFr::PrepararCancelamento() {
  const TKespNFeDANFCeFortes& d = *fKespNFeDANFCeFortes;
  const TNFe& nfe = Nota();
  const report::PageSetup& page = rlCancelamento.Layout().page;
  // The roll's width is in pixels and the margins are in millimetres, so the margins are converted
  // before they are taken off.
  rlCancelamento.Layout().bandWidth = d.LarguraBobina - report::MmToPixels(page.marginLeftMm + page.marginRightMm);
  fNumItem = 0;
  fNumPagto = 0;
  rlCancelamento.ControlNamed("pGapEspacofinalCancelamento").height = d.EspacoFinal;
  rlCancelamento.ControlNamed("lNomeFantasiaCanc").text = nfe.Emit.xFant;
  rlCancelamento.ControlNamed("lRazaoSocialCanc").text = nfe.Emit.xNome;
  rlCancelamento.ControlNamed("lEmitCNPJ_IE_IM_Camc").text = danfe::IssuerRegistrations(nfe.Emit);
  rlCancelamento.ControlNamed("lEnderecoCanc").text = danfe::IssuerAddressOnRoll(nfe.Emit);
  danfce::MostrarQRCode(rlCancelamento.ControlNamed("imgQRCodeCanc"), danfce::TextoQRCode(nfe, d.KespNFe()));
  rlCancelamento.ControlNamed("lProtocoloCanc").text = danfce::ProtocoloAutorizacao(nfe.procNFe, true);
  CreditoSistema(rlCancelamento, "lSistemaCanc", "Projeto Kesp");
}

}  // namespace velnor
