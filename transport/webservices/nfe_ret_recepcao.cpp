// The receipt query of a batch, polled while the batch is in processing, and
// the protocols it gives attached to their notes.

#include "transport/webservices/nfe_ret_recepcao.h"

#include "fiscal/codes/uf_table.h"
#include "fiscal/text/text_utils.h"
#include "nfe/dfe/unreadable_answer.h"
#include "nfe/messages/message_io.h"
#include "nfe/model/answer_codes.h"
#include "platform/text/string_basics.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/nfe_recepcao.h"
#include "transport/webservices/notas_fiscais.h"
#include "transport/webservices/receipt_polling.h"

namespace velnor {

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
  FPRetWS = AnswerDocument(
      FPRetornoWS, FPServico,
      {"nfeRetAutorizacaoResult", "nfeRetAutorizacaoLoteResult", "nfeResultMsg", "nfeRetRecepcao2Result"});
  CheckResponseReceived();
  TRetConsReciDFe& resposta = *FNFeRetorno;
  resposta.Leitor.Arquivo = FPRetWS;
  resposta.LerXML();
  RequireReadableStatus(resposta.cStat);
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
  if (protocolos.Count() > 0) {
    FHeader.xMotivo = protocolos.GetItem(0)->xMotivo;
    FPMsg = FHeader.xMotivo;
  }

  TGeradorOpcoes opcoes;
  ApplyWriterOptions(opcoes);
  for (const TProtDFeCollectionItem* protocolo : protocolos) {
    const std::string chave = KeepDigitsOnly(protocolo->chDFe);
    for (int i = 0; i < FNotasFiscais.Count(); ++i) {
      NotaFiscal& nota = FNotasFiscais.Items(i);
      if (nota.NumID() != chave) continue;
      TProtocolFields campos;
      campos.tpAmb = protocolo->tpAmb;
      campos.verAplic = protocolo->verAplic;
      campos.chNFe = protocolo->chDFe;
      campos.dhRecbto = protocolo->dhRecbto;
      campos.nProt = protocolo->nProt;
      campos.digVal = protocolo->digVal;
      campos.cStat = protocolo->cStat;
      campos.xMotivo = protocolo->xMotivo;
      campos.cMsg = protocolo->cMSg;
      campos.xMsg = protocolo->xMsg;
      AnexarProtocolo(KespNFe(), nota, campos, protocolo->XMLprotDFe, FPVersaoServico, opcoes);
      break;
    }
  }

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

  if (protocolos.Count() > 0) {
    const TProtDFeCollectionItem& primeiro = *protocolos.GetItem(0);
    FChaveNFe = primeiro.chDFe;
    FProtocolo = primeiro.nProt;
    FHeader.cStat = primeiro.cStat;
  }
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
