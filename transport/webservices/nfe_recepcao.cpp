// The batch authorisation call, with the protocol of a synchronous answer
// attached to its note.

#include "transport/webservices/nfe_recepcao.h"

#include <filesystem>
#include <string_view>
#include <utility>

#include "fiscal/codes/uf_table.h"
#include "nfe/dfe/answer_document.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/dfe/other_signature.h"
#include "nfe/dfe/unreadable_answer.h"
#include "nfe/messages/answer_agreement.h"
#include "nfe/messages/protocol_reading.h"
#include "nfe/model/answer_codes.h"
#include "nfe/model/proc_nfe.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "transport/webservices/batch_message.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor {

namespace {

// Most notes one batch may hold, by model; InitializeService refuses a larger one before the call
// is prepared.
constexpr int kMaximoNFCe = 1;
constexpr int kMaximoNFe = 50;

}  // namespace

// Gives a note its protocol and, when the status is a processed one, replaces its original XML
// with the signed note and protocol joined, then updates the files. The digest is compared before
// the note is touched, so a protocol for another signature raises and leaves the note unchanged. A
// protocol without a digest skips that comparison.
void AnexarProtocolo(TKespNFe& componente, NotaFiscal& nota, const TProtocolFields& protocolo,
                     const std::string& xmlProtocolo, const std::string& versao, const TGeradorOpcoes& opcoes) {
  const TConfiguracoesNFe& configuracoes = componente.Configuracoes();
  if (configuracoes.Geral().ValidarDigest() && !protocolo.digVal.empty() &&
      protocolo.digVal != nota.NFe().signature.DigestValue)
    throw EOtherSignatureProtocol(nota.NumID(), protocolo.cStat, protocolo.nProt, protocolo.xMotivo, protocolo.digVal);

  // Taken for other statuses too, so the note shows why it was not processed even though no joined
  // document is built for it.
  nota.NFe().procNFe.TakeInfProt(protocolo);
  if (!TKespNFe::CstatProcessado(protocolo.cStat)) return;

  TProcNFe processo;
  processo.XML_prot = xmlProtocolo;
  processo.Versao = versao;
  processo.Gerador.Opcoes = opcoes;
  processo.TimeZone.Assign(configuracoes.WebServices().TimeZoneConf());
  // A refused builder leaves the signed note and its files as they were.
  if (!processo.BuildFromSignedNote(nota.XMLAssinado()) || processo.Gerador.ArquivoFormatoXML.empty()) return;
  // Set before the saving rules are looked at: with saving turned off, the note in memory still
  // carries its protocol.
  nota.SetXMLOriginal(std::move(processo.Gerador.ArquivoFormatoXML));

  const TArquivosConfNFe& arquivos = configuracoes.Arquivos();
  if (!arquivos.Salvar() || (arquivos.SalvarApenasNFeProcessadas() && !nota.Processada())) return;
  // With an error code, exists reports a path it cannot look at as absent instead of throwing.
  std::error_code erro;
  if (!nota.NomeArq().empty() && std::filesystem::exists(nota.NomeArq(), erro))
    SaveWorkingCopy([&] { componente.Gravar(nota.NomeArq(), nota.XMLOriginal(), "", true, Sync::kByCaller); });
  // A second copy, at the computed path, when the note's file name differs from it. It has its own
  // SaveWorkingCopy, apart from the rewrite of the existing file above.
  SaveWorkingCopy([&] {
    if (nota.NomeArq() != nota.CalcularNomeArquivoCompleto()) nota.GravarXML();
  });
}

TNFeRecepcao::TNFeRecepcao(TKespNFe& AOwner, TNotasFiscais& ANotasFiscais)
    : TNFeWebService(AOwner, opRecepcao),
      FNotasFiscais(ANotasFiscais),
      FNFeRetornoSincrono(std::make_unique<TRetConsSitNFe>()),
      FNFeRetorno(std::make_unique<TretEnvNFe>()) {}

TNFeRecepcao::~TNFeRecepcao() = default;

std::string TNFeRecepcao::Lote() const { return text::Trim(FLote); }
std::string TNFeRecepcao::Recibo() const { return text::Trim(FRecibo); }

// The readers are made anew so that no field of an earlier answer survives. The batch number and
// the synchronous choice are not reset here.
void TNFeRecepcao::Clear() {
  TNFeWebService::Clear();
  ClearAnswerHeader(FPConfiguracoesNFe.WebServices());
  FRecibo.clear();
  FProtocolo.clear();
  FTMed = 0;
  FdhRecbto = 0;
  FNFeRetornoSincrono = std::make_unique<TRetConsSitNFe>();
  FNFeRetorno = std::make_unique<TretEnvNFe>();
}

// Puts a status and protocol given by the caller in the place of those an answer would have left,
// the message included.
void TNFeRecepcao::AssumirProtocolo(int cStat, const std::string& xMotivo, const std::string& protocolo) {
  FHeader.cStat = cStat;
  FHeader.xMotivo = xMotivo;
  FPMsg = xMotivo;
  FProtocolo = protocolo;
}

// Checks the batch size first: 50 NF-e pass and 51 are refused, while a second NFC-e is already
// too many. NFC-e also forces the synchronous mode, whatever was chosen before. FVersaoDF is set
// here because the address, the service and the message all depend on it.
void TNFeRecepcao::InitializeService() {
  const int quantidade = FNotasFiscais.Count();
  if (FPConfiguracoesNFe.Geral().ModeloDF() == moNFCe) {
    FSincrono = true;
    if (quantidade > kMaximoNFCe)
      RaiseServiceError("ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: " +
                        std::to_string(quantidade));
  } else if (quantidade > kMaximoNFe) {
    RaiseServiceError("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: " +
                      std::to_string(quantidade));
  }
  FVersaoDF = VersaoDoLote(FNotasFiscais);
  TNFeWebService::InitializeService();
  CabecalhoDaVersao(FVersaoDF);
}

void TNFeRecepcao::DefinirURL() {
  // The state and environment in FHeader are those asked; they stay there until TakeAnswerHeader
  // replaces them, and RequireBatchAsked relies on that.
  DefinirURLDoLote(FNotasFiscais, FVersaoDF, LayNfeAutorizacao, LayNfeRecepcao, FHeader.cUF, FHeader.tpAmb);
}

void TNFeRecepcao::DefinirServicoEAction() {
  // The layout is tested before the version, so the NfeRecepcao layout takes this service whatever
  // FVersaoDF is.
  if (FPLayout == LayNfeRecepcao) {
    FPServico = GetSoapNamespace() + "NfeRecepcao2";
    FPSoapAction = FPServico;
  } else if (FVersaoDF < ve400) {
    FPServico = GetSoapNamespace() + "NfeAutorizacao";
    FPSoapAction = FPServico;
  } else {
    ServicoEAcaoV4("NFeAutorizacao4", "nfeAutorizacaoLote");
  }
  // Added to the finished action, so it must come after the branches above: below 4.00,
  // "NfeAutorizacao" becomes "NfeAutorizacaoLoteZip". The body element is set in both cases, or a
  // plain batch after a zipped one would keep the zipped name.
  if (FZipado) {
    FPSoapAction += FVersaoDF < ve400 ? "LoteZip" : "ZIP";
    FPBodyElement = "nfeDadosMsgZip";
  } else {
    FPBodyElement = "nfeDadosMsg";
  }
}

void TNFeRecepcao::DefinirDadosMsg() {
  const bool comIndSinc = FPLayout == LayNfeAutorizacao || FPConfiguracoesNFe.Geral().ModeloDF() == moNFCe ||
                          FVersaoDF >= ve310;
  // A lone note goes in as it stands in its signed document, with no copy.
  std::string_view notas;
  // Holds the joined text from the second note on. For notes A, B and C, notas is first a view of
  // A; then juntas becomes A, then AB, and at last ABC. The view is taken again after each append,
  // because growing the string may move its text and leave the old view dangling.
  std::string juntas;
  for (int i = 0; i < FNotasFiscais.Count(); ++i) {
    const std::string_view nota = ExtractNFeElement(FNotasFiscais.Items(i).XMLAssinado());
    if (notas.empty()) {
      notas = nota;
      continue;
    }
    if (juntas.empty()) juntas = notas;
    juntas += nota;
    notas = juntas;
  }
  FPDadosMsg = MontarEnviNFe(FPVersaoServico, FLote, comIndSinc ? ElementoIndSinc(FSincrono) : "", notas);
  if (FZipado) FPDadosMsg = CompactarLote(FPDadosMsg);
  // Measured after zipping, so the limit applies to the size really sent.
  if (const std::string erro = ErroTamanhoDadosMsg(FPDadosMsg.size()); !erro.empty()) RaiseServiceError(erro);
  // GetFilePrefix names a synchronous call's files by the receipt when there is one; a receipt of
  // an earlier batch must not name this one's.
  FRecibo.clear();
}

// The choice of synchronous mode counts only for NFC-e or from version 3.10 on; an older NF-e
// batch is read as asynchronous even with FSincrono set.
bool TNFeRecepcao::LeituraSincrona() const {
  return (FPConfiguracoesNFe.Geral().ModeloDF() == moNFCe || FVersaoDF >= ve310) && FSincrono;
}

bool TNFeRecepcao::TratarResposta() {
  FAnswer = AnswerDocument(FRawAnswer, FPServico,
                           {"nfeAutorizacaoLoteResult", "nfeAutorizacaoResult", "nfeAutorizacaoLoteZipResult",
                            "nfeResultMsg", "nfeResultMsgZip", "nfeRecepcaoLote2Result"});
  CheckResponseReceived();
  return LeituraSincrona() ? TratarRespostaSincrona() : TratarRespostaAssincrona();
}

// Reads the receipt of a batch that is to be processed later. Both checks come before
// TakeAnswerHeader, which overwrites the state and environment they compare with. The result is
// true only when the batch was received, not when its notes were authorised.
bool TNFeRecepcao::TratarRespostaAssincrona() {
  TretEnvNFe& resposta = *FNFeRetorno;
  resposta.LerXml(FAnswer);
  RequireReadableStatus(resposta.cStat);
  RequireBatchAsked(resposta);
  TakeAnswerHeader(resposta);
  FdhRecbto = resposta.infRec.dhRecbto;
  FTMed = resposta.infRec.tMed;
  FPMsg = FHeader.xMotivo;
  FRecibo = resposta.infRec.nRec;
  return FHeader.cStat == kBatchReceived;
}

bool TNFeRecepcao::TratarRespostaSincrona() {
  // A reader of its own: nothing an earlier answer held is taken for this one's.
  FNFeRetornoSincrono = std::make_unique<TRetConsSitNFe>();
  TRetConsSitNFe& resposta = *FNFeRetornoSincrono;
  // The batch answer (some states answer as to a receipt query), read by the
  // note query's reader; a protocol that cannot be read whole makes it unreadable.
  resposta.LerXml(FAnswer, {"retEnviNFe", "retConsReciNFe"});
  RequireReadableStatus(resposta.cStat);
  RequireBatchAsked(resposta);
  // Received for later processing: the same answer read as an asynchronous
  // batch's, its receipt polled as that one's would be.
  if (resposta.cStat == kBatchReceived) return TratarRespostaAssincrona();

  const TProcNFe& protocolo = resposta.protNFe;
  TakeAnswerHeader(resposta);
  FRecibo = resposta.nRec;
  // The note's own result wins over the batch's: a batch with 104 whose protocol says 100 leaves
  // 100 in the header. A batch refused without a protocol keeps its own status and reason.
  FHeader.cStat = protocolo.cStat > 0 ? protocolo.cStat : resposta.cStat;
  FHeader.xMotivo = !protocolo.xMotivo.empty() ? protocolo.xMotivo : resposta.xMotivo;
  FPMsg = FHeader.xMotivo;
  // From here on only a processed batch counts, so a missing protocol is an error and no longer a
  // plain refusal.
  if (resposta.cStat != kBatchProcessed) return false;
  NotaFiscal& nota = NotaDoProtocolo(resposta);
  if (const std::string falta = ProcessedProtocolFault(protocolo, FPConfiguracoesNFe.WebServices().Ambiente());
      !falta.empty())
    throw EUnreadableAnswer(falta);
  // A note that was not processed ends here with its status and reason already in the header, but
  // with no protocol attached.
  if (!TKespNFe::CstatProcessado(protocolo.cStat)) return false;

  // The batch's environment, which the note's document takes, is its protocol's.
  if (resposta.tpAmb != protocolo.tpAmb)
    throw EUnreadableAnswer("lote do ambiente " + TpcnTipoAmbienteToStr(resposta.tpAmb) + " com protocolo do ambiente " +
                            TpcnTipoAmbienteToStr(protocolo.tpAmb));
  FProtocolo = protocolo.nProt;
  TProtocolFields campos = protocolo;
  campos.tpAmb = resposta.tpAmb;
  // The program version is the batch answer's, in place of the protocol's.
  campos.verAplic = resposta.verAplic;
  TGeradorOpcoes opcoes;
  ApplyWriterOptions(opcoes);
  AnexarProtocolo(KespNFe(), nota, campos, resposta.XMLprotNFe, FPVersaoServico, opcoes);
  return true;
}

void TNFeRecepcao::RequireBatchAsked(const TAnswerStatus& resposta) const {
  // The header still holds the environment and state asked. A batch received
  // or processed names the receiving authority's environment: each note's
  // protocol says whether it was the one asked (252 when not).
  if (resposta.cStat != kBatchReceived && resposta.cStat != kBatchProcessed)
    RequireAskedEnvironment("tpAmb", resposta.cStat, FHeader.tpAmb, resposta.tpAmb);
  // Unlike the environment, the state is compared for every status.
  RequireAskedState(FHeader.cUF, resposta.cUF);
}

// Finds the note of the batch whose key is the protocol's and returns the list's own note, so what
// AnexarProtocolo changes is seen by the caller. A missing protocol is refused first, before its
// key is compared with any note.
NotaFiscal& TNFeRecepcao::NotaDoProtocolo(const TRetConsSitNFe& resposta) {
  if (resposta.XMLprotNFe.empty())
    throw EUnreadableAnswer("lote processado (104) sem o protocolo da nota (protNFe da NF-e)");
  for (int i = 0; i < FNotasFiscais.Count(); ++i)
    if (FNotasFiscais.Items(i).NumID() == resposta.protNFe.chNFe) return FNotasFiscais.Items(i);
  throw EUnreadableAnswer("lote processado (104) com o protocolo da chave " + resposta.protNFe.chNFe +
                          ", de nenhuma nota do lote");
}

std::string TNFeRecepcao::GetLogText() {
  const std::string ambiente = TpcnTipoAmbienteToStr(FHeader.tpAmb);
  // Follows the way the answer was read: a synchronous one is logged with its protocol's status
  // and key, while one only received for later processing gets the asynchronous form, which shows
  // the receipt and the average time.
  if (LeituraSincrona() && FNFeRetornoSincrono->cStat != kBatchReceived) {
    const TRetConsSitNFe& resposta = *FNFeRetornoSincrono;
    return "Versão Layout: " + resposta.versao + " \r\nAmbiente: " + TpcnTipoAmbienteToStr(resposta.tpAmb) +
           " \r\nVersão Aplicativo: " + resposta.verAplic + " \r\nStatus Código: " +
           std::to_string(resposta.protNFe.cStat) + " \r\nStatus Descrição: " + resposta.protNFe.xMotivo +
           " \r\nUF: " + UFCodeToAcronym(resposta.cUF) + " \r\ndhRecbto: " + DataHoraDoLog(resposta.dhRecbto) +
           " \r\nchNFe: " + (resposta.chNfe.empty() ? resposta.protNFe.chNFe : resposta.chNfe) + " \r\n";
  }
  return "Versão Layout: " + FHeader.versao + " \r\nAmbiente: " + ambiente + " \r\nVersão Aplicativo: " + FHeader.verAplic +
         " \r\nStatus Código: " + std::to_string(FHeader.cStat) + " \r\nStatus Descrição: " + FHeader.xMotivo +
         " \r\nUF: " + UFCodeToAcronym(FHeader.cUF) + " \r\nRecibo: " + FRecibo + " \r\nRecebimento: " +
         DataHoraDoLog(FdhRecbto) + " \r\nTempo Médio: " + std::to_string(FTMed) + " \r\n";
}

// Also sets FPArqResp in synchronous mode, so calling it has an effect beyond the name. The result
// changes during a call: DefinirDadosMsg empties the receipt, which gives the batch number with
// "pro-lot", and an answer that brings a receipt turns it into that receipt with "pro-rec".
std::string TNFeRecepcao::GetFilePrefix() {
  if (!FSincrono) return Lote();
  if (!Recibo().empty()) {
    FPArqResp = "pro-rec";
    return Recibo();
  }
  FPArqResp = "pro-lot";
  return Lote();
}

}  // namespace velnor
