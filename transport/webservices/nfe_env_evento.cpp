// The event batch call: events signed and validated, the answer read, and a
// procEventoNFe built for every registered event.

#include "transport/webservices/nfe_env_evento.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <exception>
#include <filesystem>

#include "fiscal/codes/event_files.h"
#include "fiscal/codes/uf_table.h"
#include "fiscal/files/file_utils.h"
#include "fiscal/validators/fiscal_rules.h"
#include "nfe/dfe/answer_document.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/messages/answer_agreement.h"
#include "nfe/messages/env_evento.h"
#include "nfe/model/answer_codes.h"
#include "nfe/model/proc_nfe.h"
#include "nfe/model/signature.h"
#include "platform/text/text_utils.h"
#include "platform/time/clock.h"
#include "platform/xml/xml_declaration.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/log_text.h"
#include "transport/webservices/xml_pieces.h"

namespace velnor {

namespace {

// Six digits of event type, 44 of access key and two of sequence.
constexpr std::size_t kDigitosIdEvento = 52;

// Ties an event type to the schema its detEvento is validated against.
struct SchemaRow {
  TpcnTpEvento tipo;
  TSchemaNFe schema;
};

// A type without a row here gets schErro from SchemaDoEvento, and DefinirDadosMsg then refuses the
// whole batch. An event type to be sent therefore needs its row.
constexpr auto kSchemasDosEventos = std::to_array<SchemaRow>({
    {teCCe, schEnvCCe},
    {teCancelamento, schcancNFe},
    {teManifDestConfirmacao, schManifDestConfirmacao},
    {teManifDestCiencia, schManifDestCiencia},
    {teManifDestDesconhecimento, schManifDestDesconhecimento},
    {teManifDestOperNaoRealizada, schManifDestOperNaoRealizada},
    {teEPECNFe, schEnvEPEC},
    {tePedProrrog1, schPedProrrog1},
    {tePedProrrog2, schPedProrrog2},
    {teCanPedProrrog1, schCanPedProrrog1},
    {teCanPedProrrog2, schCanPedProrrog2},
    {teCancSubst, schCancSubst},
    {teComprEntregaNFe, schCompEntrega},
    {teCancComprEntregaNFe, schCancCompEntrega},
    {teAtorInteressadoNFe, schAtorInteressadoNFe},
});

// The issuer's own events, answered by its state.
constexpr auto kEventosDoEmitente = std::to_array<TpcnTpEvento>({
    teCCe, teCancelamento, tePedProrrog1, tePedProrrog2, teCanPedProrrog1, teCanPedProrrog2, teCancSubst,
});

// "1.00" as a number; 0 when it is none.
double NumeroDaVersao(const std::string& texto) {
  // from_chars takes the dot as decimal separator whatever the locale. When no number can be read
  // it leaves valor untouched, which gives the 0.
  double valor = 0;
  std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  return valor;
}

// The content of an element given with its tags.
std::string_view ConteudoDoElemento(std::string_view elemento) {
  // The first '>' ends the start tag and the last "</" begins the end tag, so nested elements stay
  // whole: "<a><b>1</b></a>" gives "<b>1</b>". A self-closed element has no "</" and gives an
  // empty view.
  const std::size_t inicio = elemento.find('>');
  const std::size_t fim = elemento.rfind("</");
  if (inicio == std::string_view::npos || fim == std::string_view::npos || fim <= inicio) return {};
  return elemento.substr(inicio + 1, fim - inicio - 1);
}

}  // namespace

// Chooses the address section for an event type; the second value of the result tells whether the
// national environment receives it. The São Paulo (35) case of teEPECNFe for model moNFCe must be
// tested first: the type is not among the issuer's events and would otherwise fall through to the
// national section, as the recipient's manifestations do.
TSecaoEvento SecaoDoEvento(TpcnTpEvento tipo, int ufConfigurada, TpcnModeloDF modeloConfigurado) {
  if (tipo == teEPECNFe && ufConfigurada == 35 && modeloConfigurado == moNFCe) return {LayNFCeEPEC, false};
  if (std::find(kEventosDoEmitente.begin(), kEventosDoEmitente.end(), tipo) != kEventosDoEmitente.end())
    return {LayNFeEvento, false};
  return {LayNFeEventoAN, true};
}

TSchemaNFe SchemaDoEvento(TpcnTpEvento tipo) {
  for (const SchemaRow& row : kSchemasDosEventos)
    if (row.tipo == tipo) return row.schema;
  return schErro;
}

// Cuts the batch into its events, has each signed as a document of its own and joins them again
// under the original opening. Signing event by event lets each signature cover its own infEvento.
// A batch without an event comes back unchanged.
std::string AssinarEventos(const std::string& envEvento,
                           const std::function<std::string(const std::string& evento)>& assinar) {
  constexpr std::string_view kFimEvento = "</evento>";
  const std::size_t inicio = envEvento.find("<evento ");
  if (inicio == std::string::npos) return envEvento;
  const std::string cabecalho = envEvento.substr(0, inicio);
  std::size_t fim = envEvento.rfind("</envEvento>");
  // Without a closing tag the events run to the end of the text; the return statement adds the tag
  // in either case.
  if (fim == std::string::npos || fim < inicio) fim = envEvento.size();
  // Encoded before the cut, so the signer receives the text in the encoding in which it is sent.
  std::string restante = EncodeUtf8Bytes(std::string_view(envEvento).substr(inicio, fim - inicio));

  std::string declaracao;
  std::string assinados;
  // Each pass takes the text up to and including the next end tag and removes it from the rest, so
  // the loop ends when no end tag is left. Whatever follows the last event is not carried over.
  for (std::size_t corte; !restante.empty() && (corte = restante.find(kFimEvento)) != std::string::npos;) {
    corte += kFimEvento.size();
    const std::string assinado = assinar(restante.substr(0, corte));
    restante.erase(0, corte);
    // One declaration in front of the batch, whatever each signed event brought.
    if (declaracao.empty()) declaracao = GetXmlDeclaration(assinado);
    assinados += RemoveXmlDeclaration(assinado, true);
  }
  return declaracao + cabecalho + assinados + "</envEvento>";
}

// Pairs each event sent with the index of its entry in the answer, independent of the order in
// which the service lists them. The result has one element per event: an index, or kSemResposta or
// kRespostasDivergentes, which callers recognise as negative.
std::vector<int> RespostasDosEventos(const std::vector<TChaveEvento>& eventos,
                                     const std::vector<TChaveEvento>& respostas) {
  // Whether the entry may answer the event: a registration names its key,
  // type and sequence, a refusal may leave type and sequence out.
  const auto responde = [](const TChaveEvento& evento, const TChaveEvento& resposta) {
    const bool registro =
        kRegisteredEvent.Holds(resposta.situacao) || kCancellationAccepted.Holds(resposta.situacao);
    // The key must match in each case. A refusal with type teNaoMapeado and sequence 0 can answer
    // any event of its key, while a registration with the same gaps answers none, as it would not
    // be known which event was registered.
    return resposta.chave == evento.chave &&
           (resposta.tipo == evento.tipo || (!registro && resposta.tipo == teNaoMapeado)) &&
           (resposta.sequencia == evento.sequencia || (!registro && resposta.sequencia == 0));
  };
  std::vector<int> escolhidas(eventos.size(), kSemResposta);
  std::vector<bool> usadas(respostas.size(), false);
  // Each event takes the first free entry that fits, and usadas keeps an entry from answering
  // twice. Two refusals without type for two events of one note are thus dealt out in order.
  for (std::size_t i = 0; i < eventos.size(); ++i) {
    for (std::size_t j = 0; j < respostas.size(); ++j) {
      if (usadas[j] || !responde(eventos[i], respostas[j])) continue;
      usadas[j] = true;
      escolhidas[i] = static_cast<int>(j);
      break;
    }
  }
  // An entry no event took that would answer one otherwise than its own.
  for (std::size_t i = 0; i < eventos.size(); ++i) {
    // Runs after all events have chosen, since an entry another event has taken is no rival.
    if (escolhidas[i] < 0) continue;
    const TChaveEvento& tomada = respostas[static_cast<std::size_t>(escolhidas[i])];
    for (std::size_t j = 0; j < respostas.size(); ++j) {
      const TChaveEvento& outra = respostas[j];
      if (usadas[j] || !responde(eventos[i], outra)) continue;
      // A repeated entry with the same status and protocol does no harm and the first stays. If
      // one event has entries with protocols 1 and 2, neither is chosen and the event is marked as
      // divergent.
      if (outra.situacao != tomada.situacao || outra.protocolo != tomada.protocolo)
        escolhidas[i] = kRespostasDivergentes;
    }
  }
  return escolhidas;
}

// Joins the nth signed event, counted from 1, with its registration. The signed parts are cut from
// the request text and not generated again, because any change in them would break the signature.
std::string MontarProcEvento(const std::string& versao, const std::string& requisicaoAssinada, int n,
                             const std::string& infResposta) {
  const std::string infEvento = NthElement(requisicaoAssinada, "infEvento", n);
  const std::string signedInfo = NthElement(requisicaoAssinada, "SignedInfo", n);
  const std::string signatureValue = NthElement(requisicaoAssinada, "SignatureValue", n);
  const std::string keyInfo = NthElement(requisicaoAssinada, "KeyInfo", n);
  // KeyInfo may be missing; without any of the other parts no document is built and the caller
  // gets an empty text.
  if (infEvento.empty() || signedInfo.empty() || signatureValue.empty() || infResposta.empty()) return {};
  const std::string atributo = "versao=\"" + versao + "\"";
  // The signature's namespace is written out because the parts were cut from a Signature element
  // that declared it. One version serves the outer element, the event and its answer.
  return "<procEventoNFe " + atributo + " xmlns=\"" + std::string(kNFeNamespace) + "\"><evento " + atributo + ">" +
         infEvento + "<Signature xmlns=\"" + std::string(kXmlDsigNamespace) + "\">" + signedInfo + signatureValue +
         keyInfo + "</Signature></evento><retEvento " + atributo + ">" + infResposta +
         "</retEvento></procEventoNFe>";
}

// The events belong to the caller and must outlive this object: identifiers and results are
// written back into them. The parsed answer is owned here.
TNFeEnvEvento::TNFeEnvEvento(TKespNFe& AOwner, TEventoNFe& AEvento)
    : TNFeWebService(AOwner, opEnvEvento), FEvento(AEvento), FEventoRetorno(std::make_unique<TRetEventoNFe>()) {}

TNFeEnvEvento::~TNFeEnvEvento() = default;

// The parsed answer is replaced, so a pointer obtained from RegistroDoEvento does not survive this
// call.
void TNFeEnvEvento::Clear() {
  TNFeWebService::Clear();
  FcStat = 0;
  FxMotivo.clear();
  FCNPJ.clear();
  FTpAmb = FPConfiguracoesNFe.WebServices().Ambiente();
  FEventoRetorno = std::make_unique<TRetEventoNFe>();
}

void TNFeEnvEvento::DefinirURL() {
  if (FEvento.Evento.Count() == 0) {
    RaiseServiceError("ERRO: Nenhum Evento adicionado ao Lote");
    return;
  }
  // The first event addresses the whole batch: its key gives model and state, its type the
  // section, and its environment is the one asked. Events that belong to different services should
  // not share a batch.
  const TInfEvento& primeiro = FEvento.Evento.Items(0)->InfEvento;
  double versao = ConvertVersaoDFToNumber(FPConfiguracoesNFe.Geral().VersaoDF());
  FCNPJ = primeiro.CNPJ;
  FTpAmb = primeiro.tpAmb;
  FIE = primeiro.detEvento.IE;
  const TpcnModeloDF modelo = ExtrairModeloChaveAcesso(primeiro.chNFe);

  std::string uf;
  switch (FPConfiguracoesNFe.Geral().FormaEmissao()) {
    case teSVCAN: uf = "SVC-AN"; break;
    case teSVCRS: uf = "SVC-RS"; break;
    default: uf = UFCodeToAcronym(GetUFCodeFromAccessKey(KeepDigitsOnly(primeiro.chNFe)));
  }
  const TSecaoEvento secao = SecaoDoEvento(primeiro.tpEvento, FPConfiguracoesNFe.WebServices().UFCodigo(),
                                           FPConfiguracoesNFe.Geral().ModeloDF());
  // Kept in FPLayout because DefinirDadosMsg picks the schema of the batch by it.
  FPLayout = secao.layout;
  // Comes after the contingency choice and overrides it: a national event goes to "AN" even under
  // SVC.
  if (secao.nacional) uf = "AN";

  FPURL.clear();
  FPServico.clear();
  FPSoapAction.clear();
  KespNFe().LerServicoDeParams(TpcnModeloDFToPrefix(modelo), uf, FTpAmb, TLayOutToStr(FPLayout), versao, FPURL,
                               FPServico, FPSoapAction);
  FPVersaoServico = VersaoComDuasCasas(versao);
}

void TNFeEnvEvento::DefinirServicoEAction() {
  if (FPConfiguracoesNFe.Geral().VersaoDF() == ve400) {
    ServicoEAcaoV4("NFeRecepcaoEvento4", "nfeRecepcaoEvento");
    return;
  }
  FPServico = GetSoapNamespace() + "RecepcaoEvento";
  FPSoapAction = FPServico;
}

// Writes the batch from a copy of the caller's events, signs it and validates it, first as a whole
// and then the detail of each event. The caller's events are changed at the very end, so an
// exception on the way leaves them as they were.
void TNFeEnvEvento::DefinirDadosMsg() {
  TEventoNFe lote;
  lote.idLote = FidLote;
  std::vector<TSchemaNFe> schemas;
  for (const TInfEventoCollectionItem* fonte : FEvento.Evento) {
    const TInfEvento& de = fonte->InfEvento;
    TInfEvento& para = lote.Evento.New()->InfEvento;
    // The environment of the first event is written into all of them, matching the address chosen
    // in DefinirURL.
    para.tpAmb = FTpAmb;
    para.CNPJ = de.CNPJ;
    para.SetcOrgao(de.cOrgao());
    para.chNFe = de.chNFe;
    para.dhEvento = de.dhEvento;
    para.tpEvento = de.tpEvento;
    para.nSeqEvento = de.nSeqEvento;
    para.versaoEvento = de.versaoEvento;
    // The writer writes only the fields of the event's type.
    para.detEvento.Assign(de.detEvento);
    // Runs parallel to the events: schemas[i] belongs to event i, which the validation of the
    // details relies on.
    schemas.push_back(SchemaDoEvento(de.tpEvento));
  }
  lote.Versao = FPVersaoServico;
  ApplyWriterOptions(lote.Gerador.Opcoes);
  lote.TimeZone.Assign(Configuracoes().WebServices().TimeZoneConf());
  // One event of this kind keeps the accents for the whole batch, as the writer's options apply to
  // the batch and not to a single event.
  if (std::find(schemas.begin(), schemas.end(), schAtorInteressadoNFe) != schemas.end())
    lote.Gerador.Opcoes.RetirarAcentos = false;
  lote.GerarXML();
  const std::string xml = lote.Gerador.ArquivoFormatoXML;

  // SignMessage leaves its result in FPDadosMsg, which serves as a work field for each event here;
  // the joined batch is assigned once all of them are signed.
  FPDadosMsg = AssinarEventos(xml, [this](const std::string& evento) {
    SignMessage(evento, "evento", "infEvento", "Falha ao assinar o Envio de Evento ");
    return FPDadosMsg;
  });

  const double versaoServico = NumeroDaVersao(FPVersaoServico);
  TDFeSSL& ssl = KespNFe().SSL();
  std::string erro;
  const bool valido = ssl.Validar(FPDadosMsg, KespNFe().GerarNomeArqSchema(FPLayout, versaoServico), erro);
  const bool semSchema = std::find(schemas.begin(), schemas.end(), schErro) != schemas.end();
  if (!valido || semSchema) {
    // The validator's own text goes first; the missing schema is named when the validator had
    // nothing to say.
    FPMsg = erro.empty() && semSchema ? "Schema do Evento não foi definido" : erro;
    throw EKespNFeException("Falha na validação da Mensagem do Evento: " + FPMsg);
  }

  for (std::size_t i = 0; i < schemas.size(); ++i) {
    // Taken from the unsigned text, with 1 added because NthElement counts from 1. The start tag
    // is written anew below, since the element cut out of the batch must declare its namespace to
    // be validated alone.
    const std::string detalhe = NthElement(xml, "detEvento", static_cast<int>(i) + 1);
    const std::string documento = "<detEvento versao=\"" + FPVersaoServico + "\" xmlns=\"" +
                                  std::string(kNFeNamespace) + "\">" + std::string(ConteudoDoElemento(detalhe)) +
                                  "</detEvento>";
    erro.clear();
    if (!ssl.Validar(documento, KespNFe().GerarNomeArqSchemaEvento(schemas[i], versaoServico), erro))
      throw EKespNFeException("Falha na validação dos dados do Evento: " + erro);
  }

  // The identifiers arise while the copy is written; the caller's events need them because
  // ArquivoDoEvento names the files by them.
  for (int i = 0; i < FEvento.Evento.Count(); ++i) FEvento.Evento.Items(i)->InfEvento.id = lote.Evento.Items(i)->InfEvento.id;
  // Nothing of an earlier send answers this one.
  FRespostas.clear();
  for (TInfEventoCollectionItem* item : FEvento.Evento) item->RetInfEvento = TRetInfEvento{};
}

bool TNFeEnvEvento::TratarResposta() {
  FEvento.idLote = FidLote;
  FAnswer =
      AnswerDocument(FRawAnswer, FPServico, {"nfeRecepcaoEventoResult", "nfeRecepcaoEventoNFResult", "nfeResultMsg"});
  CheckResponseReceived();
  // The service's answer alone: a stored event in its place is none.
  FEventoRetorno->LerResposta(FAnswer);
  RequireReadableStatus(FEventoRetorno->cStat);
  // The batch and the environment asked.
  const TpcnTipoAmbiente pedido = FTpAmb;
  RequireAsked("idLote", FidLote, FEventoRetorno->idLote);
  // A batch processed names the receiving environment; each registration its own.
  if (FEventoRetorno->cStat != kEventBatchProcessed)
    RequireAskedEnvironment("tpAmb", FEventoRetorno->cStat, pedido, FEventoRetorno->tpAmb);
  FcStat = FEventoRetorno->cStat;
  FxMotivo = FEventoRetorno->xMotivo;
  FPMsg = FxMotivo;
  // FTpAmb now holds the environment the answer named; the one asked lives on in pedido for the
  // checks of the registrations below.
  FTpAmb = FEventoRetorno->tpAmb;
  // A batch refused as a whole has no registrations to pair, so the events keep their emptied
  // results.
  if (FcStat != kEventBatchProcessed) return false;

  std::vector<TChaveEvento> eventos;
  for (const TInfEventoCollectionItem* item : FEvento.Evento) {
    const TInfEvento& evento = item->InfEvento;
    // The key is reduced to its digits to compare equal with the answer's, even when the caller's
    // event holds it with a prefix.
    eventos.push_back({KeepDigitsOnly(evento.chNFe), evento.tpEvento, evento.nSeqEvento});
  }
  std::vector<TChaveEvento> respostas;
  for (const TRetInfEventoCollectionItem* item : FEventoRetorno->retEvento) {
    const TRetInfEvento& retorno = item->RetInfEvento;
    respostas.push_back(
        {retorno.chNFe, retorno.tpEvento, retorno.nSeqEvento, retorno.cStat, retorno.nProt});
  }
  FRespostas = RespostasDosEventos(eventos, respostas);
  // A loop of its own before the results are taken: an environment that does not match in the last
  // registration must stop the answer before the first event has been stored or saved.
  for (std::size_t i = 0; i < FRespostas.size(); ++i) {
    if (FRespostas[i] < 0) continue;
    const TRetInfEvento& registro = FEventoRetorno->retEvento.Items(FRespostas[i])->RetInfEvento;
    RequireAskedEnvironment("tpAmb do registro do evento", registro.cStat, pedido, registro.tpAmb);
  }
  for (std::size_t i = 0; i < FRespostas.size(); ++i) {
    // An event without an accepted entry keeps the emptied result from DefinirDadosMsg;
    // RegistroDoEvento tells why.
    if (FRespostas[i] < 0) continue;
    TratarEvento(static_cast<int>(i), FEventoRetorno->retEvento.Items(FRespostas[i])->RetInfEvento);
  }
  // True means that the batch was processed, not that each event was registered: a refused event
  // has its own status in its result.
  return true;
}

// Gives the entry that answers event i, counted from 0, and empties falta; otherwise returns null
// with the reason in falta. The pointer leads into the parsed answer and is valid as long as that
// is kept. An index outside the batch is answered too, with a message that names no event.
const TRetInfEvento* TNFeEnvEvento::RegistroDoEvento(int i, std::string& falta) const {
  if (i >= 0 && static_cast<std::size_t>(i) < FRespostas.size() && FRespostas[static_cast<std::size_t>(i)] >= 0) {
    falta.clear();
    return &FEventoRetorno->retEvento.Items(FRespostas[static_cast<std::size_t>(i)])->RetInfEvento;
  }
  std::string evento = "do evento";
  if (i >= 0 && i < FEvento.Evento.Count()) {
    const TInfEvento& enviado = FEvento.Evento.Items(i)->InfEvento;
    evento += " " + enviado.TipoEvento() + " nº " + std::to_string(enviado.nSeqEvento) + " da nota " +
              KeepDigitsOnly(enviado.chNFe);
  }
  // Tells apart contradictory entries and no entry at all, two cases that are both negative in
  // FRespostas.
  const bool divergentes = i >= 0 && static_cast<std::size_t>(i) < FRespostas.size() &&
                           FRespostas[static_cast<std::size_t>(i)] == kRespostasDivergentes;
  falta = divergentes ? "o retorno traz registros divergentes " + evento
                      : "o retorno não traz o registro " + evento;
  return nullptr;
}

std::string TNFeEnvEvento::ArquivoDoEvento(int i) {
  const TInfEvento& evento = FEvento.Evento.Items(i)->InfEvento;
  // Removes the letters in front of the identifier; when 52 digits do not remain, the time of
  // writing gives the name.
  std::string nome = KeepDigitsOnly(evento.id);
  if (nome.size() != kDigitosIdEvento) nome = FormatDateTime("yyyymmddhhnnss", Now());
  // Each event in the folder of its own type.
  const std::string pasta =
      FPConfiguracoesNFe.Arquivos().GetPathEvento(evento.tpEvento, evento.CNPJ, evento.detEvento.IE);
  return AppendPathDelimiter(pasta) + EventFileName(nome);
}

// Copies the registration into the caller's event, builds the procEventoNFe if the event was
// registered and saves it when saving is on. A refused event passes here too and ends with its
// status, its reason and an empty XML.
void TNFeEnvEvento::TratarEvento(int i, TRetInfEvento& retorno) {
  TInfEventoCollectionItem& item = *FEvento.Evento.Items(i);
  TRetInfEvento& resultado = item.RetInfEvento;
  resultado.tpAmb = retorno.tpAmb;
  resultado.nProt = retorno.nProt;
  resultado.dhRegEvento = retorno.dhRegEvento;
  resultado.cStat = retorno.cStat;
  resultado.xMotivo = retorno.xMotivo;

  std::string procEvento;
  // The position in the batch is i from 0, while MontarProcEvento counts from 1. FPDadosMsg must
  // still hold the signed batch at this point, since the signature is cut from it.
  if (kRegisteredEvent.Holds(retorno.cStat))
    // The answer's infEvento for it, as the reader took it from its retEvento.
    procEvento = MontarProcEvento(KespNFe().LerVersaoDeParams(LayNFeEvento), FPDadosMsg, i + 1,
                                  RemoveXmlDeclaration(retorno.XML));
  if (!procEvento.empty() && FPConfiguracoesNFe.Arquivos().Salvar()) {
    // A registered event stays registered whatever its folder: the failure is
    // the caller's to tell, and the other events of the batch are still taken.
    try {
      // The full path is split again because Gravar takes name and folder apart. NomeArquivo is
      // set after the write, so it names a file whose writing did not fail.
      const std::filesystem::path arquivo = ArquivoDoEvento(i);
      KespNFe().Gravar(arquivo.filename().string(), procEvento, arquivo.parent_path().string());
      retorno.NomeArquivo = arquivo.string();
    } catch (const std::exception& e) {
      retorno.FalhaAoGravar = e.what();
    }
    resultado.NomeArquivo = retorno.NomeArquivo;
    resultado.FalhaAoGravar = retorno.FalhaAoGravar;
  }
  // Must follow the building above, which reads the answer's own text from this field; now it is
  // replaced by the finished document, or emptied when there is none.
  retorno.XML = procEvento.empty() ? std::string() : ConvertXmlToUtf8(procEvento);
  resultado.XML = retorno.XML;
}

std::string TNFeEnvEvento::GetLogText() {
  std::string texto = LogText({{kLogVersaoLayout, FEventoRetorno->versao},
                               {kLogAmbiente, TpcnTipoAmbienteToStr(FEventoRetorno->tpAmb)},
                               {kLogVersaoAplicativo, FEventoRetorno->verAplic},
                               {kLogStatusCodigo, std::to_string(FEventoRetorno->cStat)},
                               {kLogStatusDescricao, FEventoRetorno->xMotivo}});
  // The time logged is that of the first entry alone; an answer without entries gets no such line.
  if (FEventoRetorno->retEvento.Count() > 0)
    texto += LogText({{"Recebimento", DataHoraDoLog(FEventoRetorno->retEvento.Items(0)->RetInfEvento.dhRegEvento)}});
  return texto;
}

std::string TNFeEnvEvento::GetFilePrefix() { return std::to_string(FidLote); }

}  // namespace velnor
