// The receipt query of a batch, polled while the batch is in processing, and
// the protocols it gives attached to their notes.

#include "transport/webservices/nfe_ret_recepcao.h"

#include "fiscal/codes/uf_table.h"
#include "nfe/dfe/answer_document.h"
#include "nfe/dfe/unreadable_answer.h"
#include "nfe/messages/answer_agreement.h"
#include "nfe/messages/message_io.h"
#include "nfe/messages/protocol_reading.h"
#include "nfe/model/answer_codes.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/nfe_recepcao.h"
#include "transport/webservices/notas_fiscais.h"
#include "transport/webservices/receipt_polling.h"

namespace velnor {
namespace {

// The protocol of the note of key `chave` among those of a processed batch;
// null, with the reason in `ilegivel`, when it has none, when one of its
// protocols (or one whose key could not be read) cannot be read whole, or
// when two of them differ. Equal ones count once.
const TProtDFeCollectionItem* ProtocoloDaNota(const TProtDFeCollection& protocolos, const std::string& chave,
                                              TpcnTipoAmbiente ambiente, std::string& ilegivel) {
  const TProtDFeCollectionItem* escolhido = nullptr;
  for (const TProtDFeCollectionItem* protocolo : protocolos) {
    const bool daNota = protocolo->chDFe == chave;
    if (!protocolo->Unreadable.empty()) {
      if (!daNota && !protocolo->chDFe.empty()) continue;
      ilegivel = protocolo->Unreadable;
      return nullptr;
    }
    if (!daNota) continue;
    if (!escolhido) {
      escolhido = protocolo;
    } else if (!SameProtocol(InfProtFieldsOf(*escolhido), InfProtFieldsOf(*protocolo))) {
      ilegivel = "dois protocolos diferentes da nota " + chave + " (" + std::to_string(escolhido->cStat) + " e " +
                 std::to_string(protocolo->cStat) + ")";
      return nullptr;
    }
  }
  if (!escolhido) {
    ilegivel = "lote processado (104) sem o protocolo da nota " + chave;
    return nullptr;
  }
  ilegivel = ProcessedProtocolFault(InfProtFieldsOf(*escolhido), ambiente);
  return ilegivel.empty() ? escolhido : nullptr;
}

}  // namespace

TNFeConsultaRecibo::TNFeConsultaRecibo(TKespNFe& AOwner, TNotasFiscais& ANotasFiscais, TNFeOperacao AOperacao)
    : TNFeWebService(AOwner, AOperacao),
      FNotasFiscais(ANotasFiscais),
      FNFeRetorno(std::make_unique<TRetConsReciDFe>("NFe")) {}

TNFeConsultaRecibo::~TNFeConsultaRecibo() = default;

std::string TNFeConsultaRecibo::Recibo() const { return text::Trim(FRecibo); }

void TNFeConsultaRecibo::Clear() {
  TNFeWebService::Clear();
  FNFeRetorno = std::make_unique<TRetConsReciDFe>("NFe");
  ClearAnswerHeader(FPConfiguracoesNFe.WebServices());
  FxMsg.clear();
  FcMsg = 0;
}

void TNFeConsultaRecibo::InitializeService() {
  FVersaoDF = VersaoDoLote(FNotasFiscais);
  TNFeWebService::InitializeService();
  CabecalhoDaVersao(FVersaoDF);
}

void TNFeConsultaRecibo::DefinirURL() {
  DefinirURLDoLote(FNotasFiscais, FVersaoDF, LayNfeRetAutorizacao, LayNfeRetRecepcao, FHeader.cUF, FHeader.tpAmb);
}

void TNFeConsultaRecibo::DefinirServicoEAction() {
  if (FPLayout == LayNfeRetRecepcao) {
    FPServico = GetSoapNamespace() + "NfeRetRecepcao2";
    FPSoapAction = FPServico;
  } else if (FVersaoDF < ve400) {
    FPServico = GetSoapNamespace() + "NfeRetAutorizacao";
    FPSoapAction = FPServico;
  } else {
    ServicoEAcaoV4("NFeRetAutorizacao4", "nfeRetAutorizacaoLote");
  }
}

void TNFeConsultaRecibo::DefinirDadosMsg() {
  TConsReciDFe mensagem(FPVersaoServico, kNFeNamespaceAttribute, "NFe");
  mensagem.tpAmb = FHeader.tpAmb;
  mensagem.nRec = FRecibo;
  ApplyWriterOptions(mensagem.Gerador.Opcoes);
  mensagem.GerarXML();
  FPDadosMsg = mensagem.Gerador.ArquivoFormatoXML;
}

bool TNFeConsultaRecibo::LerResposta() {
  FAnswer = AnswerDocument(
      FRawAnswer, FPServico,
      {"nfeRetAutorizacaoResult", "nfeRetAutorizacaoLoteResult", "nfeResultMsg", "nfeRetRecepcao2Result"});
  CheckResponseReceived();
  // One reader per answer: a query asked again lists only its own answer's protocols.
  FNFeRetorno = std::make_unique<TRetConsReciDFe>("NFe");
  TRetConsReciDFe& resposta = *FNFeRetorno;
  resposta.LerXML(FAnswer);
  RequireReadableStatus(resposta.cStat);
  // The header still holds what was asked: the receipt's environment (a batch
  // processed names the receiving one, each protocol its own) and state.
  if (resposta.cStat != kBatchProcessed)
    RequireAskedEnvironment("tpAmb", resposta.cStat, FHeader.tpAmb, resposta.tpAmb);
  RequireAskedState(FHeader.cUF, resposta.cUF);
  RequireAsked("nRec", Recibo(), resposta.nRec);
  TakeAnswerHeader(resposta);
  FPMsg = FHeader.xMotivo;
  FcMsg = resposta.cMsg;
  FxMsg = resposta.xMsg;
  return EmProcessamento();
}

bool TNFeConsultaRecibo::EmProcessamento() const { return FHeader.cStat == kBatchInProcessing; }

std::string TNFeConsultaRecibo::TextoDoLog(bool comMensagem) const {
  std::string texto = "Versão Layout: " + FHeader.versao + " \r\nAmbiente: " + TpcnTipoAmbienteToStr(FHeader.tpAmb) +
                      " \r\nVersão Aplicativo: " + FHeader.verAplic + " \r\nRecibo: " + FNFeRetorno->nRec +
                      " \r\nStatus Código: " + std::to_string(FHeader.cStat) + " \r\nStatus Descrição: " + FHeader.xMotivo +
                      " \r\nUF: " + UFCodeToAcronym(FHeader.cUF) + " \r\n";
  if (comMensagem) texto += "cMsg: " + std::to_string(FcMsg) + " \r\nxMsg: " + FxMsg + " \r\n";
  return texto;
}

TNFeRetRecepcao::TNFeRetRecepcao(TKespNFe& AOwner, TNotasFiscais& ANotasFiscais)
    : TNFeConsultaRecibo(AOwner, ANotasFiscais, opRetRecepcao) {}

void TNFeRetRecepcao::Clear() {
  if (FNFeRetorno) {
    for (const TProtDFeCollectionItem* protocolo : FNFeRetorno->ProtDFe) {
      const std::string chave = KeepDigitsOnly(protocolo->chDFe);
      for (int i = 0; i < FNotasFiscais.Count(); ++i) {
        NotaFiscal& nota = FNotasFiscais.Items(i);
        if (nota.NumID() != chave) continue;
        TProcNFe& procNFe = nota.NFe().procNFe;
        procNFe.verAplic.clear();
        procNFe.chNFe.clear();
        procNFe.nProt.clear();
        procNFe.digVal.clear();
        procNFe.xMotivo.clear();
        procNFe.xMsg.clear();
        procNFe.dhRecbto = 0;
        procNFe.cStat = 0;
        procNFe.cMsg = 0;
      }
    }
  }
  TNFeConsultaRecibo::Clear();
}

bool TNFeRetRecepcao::Executar() {
  TWebServicesConf& webServices = FPConfiguracoesNFe.WebServices();
  KespNFe().SetStatus(stNFeRetRecepcao);
  try {
    ConsultarEnquantoEmProcessamento(webServices.AguardarConsultaRet(), webServices.IntervaloTentativas(),
                                     webServices.Tentativas(), [this] { return TNFeWebService::Executar(); });
  } catch (...) {
    KespNFe().SetStatus(stIdle);
    throw;
  }
  KespNFe().SetStatus(stIdle);
  return FHeader.cStat == kBatchProcessed && TratarProtocolos();
}

bool TNFeRetRecepcao::TratarResposta() { return LerResposta(); }

// The status goes back to idle once the polling ends.
void TNFeRetRecepcao::FinalizeService() { RestaurarEstado(); }

std::string TNFeRetRecepcao::GetLogText() { return TextoDoLog(true); }

std::string TNFeRetRecepcao::GetFilePrefix() { return Recibo(); }

bool TNFeRetRecepcao::TratarProtocolos() {
  const TProtDFeCollection& protocolos = FNFeRetorno->ProtDFe;
  TGeradorOpcoes opcoes;
  ApplyWriterOptions(opcoes);
  // Each note takes its own protocol, whatever the others' and the order of the answer.
  const TProtDFeCollectionItem* primeiro = nullptr;
  std::string ilegiveis;
  for (int i = 0; i < FNotasFiscais.Count(); ++i) {
    NotaFiscal& nota = FNotasFiscais.Items(i);
    std::string ilegivel;
    const TProtDFeCollectionItem* protocolo = ProtocoloDaNota(protocolos, nota.NumID(), FPConfiguracoesNFe.WebServices().Ambiente(), ilegivel);
    if (!protocolo) {
      ilegiveis += (ilegiveis.empty() ? "" : "; ") + ilegivel;
      continue;
    }
    if (!primeiro) primeiro = protocolo;
    AnexarProtocolo(KespNFe(), nota, InfProtFieldsOf(*protocolo), protocolo->XMLprotDFe, FPVersaoServico, opcoes);
  }
  if (primeiro) {
    FHeader.xMotivo = primeiro->xMotivo;
    FPMsg = FHeader.xMotivo;
    FChaveNFe = primeiro->chDFe;
    FProtocolo = primeiro->nProt;
  }
  // A note with no protocol that can be read is answered by its own query.
  if (!ilegiveis.empty()) throw EUnreadableAnswer(ilegiveis);

  bool confirmada = false;
  std::string naoConfirmadas;
  for (int i = 0; i < FNotasFiscais.Count(); ++i) {
    const NotaFiscal& nota = FNotasFiscais.Items(i);
    if (nota.Confirmada()) {
      confirmada = true;
      continue;
    }
    naoConfirmadas += std::to_string(nota.NFe().Ide.nNF) + "->" + std::to_string(nota.cStat()) + "-" + nota.Msg() +
                      "\r\n";
  }
  if (!naoConfirmadas.empty()) FPMsg = "Nota(s) não confirmadas:\r\n" + naoConfirmadas;
  if (primeiro) FHeader.cStat = primeiro->cStat;
  return confirmada;
}

TNFeRecibo::TNFeRecibo(TKespNFe& AOwner, TNotasFiscais& ANotasFiscais)
    : TNFeConsultaRecibo(AOwner, ANotasFiscais, opRecibo) {}

bool TNFeRecibo::TratarResposta() {
  LerResposta();
  return FHeader.cStat == kBatchProcessed;
}

std::string TNFeRecibo::GetLogText() { return TextoDoLog(false); }

}  // namespace velnor
