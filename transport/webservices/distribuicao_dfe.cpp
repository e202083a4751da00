// The distribution call: its request, and the documents of its answer named and
// saved.

#include "transport/webservices/distribuicao_dfe.h"

#include <cstdint>

#include "fiscal/codes/event_files.h"
#include "fiscal/files/file_utils.h"
#include "nfe/dfe/answer_document.h"
#include "nfe/dfe/file_name_key.h"
#include "nfe/dfe/unreadable_answer.h"
#include "nfe/messages/answer_agreement.h"
#include "nfe/messages/distribution_request.h"
#include "nfe/messages/message_io.h"
#include "nfe/model/answer_codes.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/time/clock.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/log_text.h"

namespace velnor {

namespace {

constexpr const char* kTipoDocumento = "NFe";
constexpr std::size_t kDigitosChave = 44;
// Event code of 6 digits, key of 44 and sequence of 2: 6 + 44 + 2 = 52. NomePelaChave therefore
// finds the key of an event at offset 6.
constexpr std::size_t kDigitosIdEvento = 52;

// The name of a document: `digits` (event code, key and sequence when
// `withEvent`, else the key alone) when they hold a valid key; else empty.
std::string NomePelaChave(const std::string& digits, bool withEvent) {
  const std::size_t size = withEvent ? kDigitosIdEvento : kDigitosChave;
  // Digits alone are accepted, which also keeps path separators from an answer out of the file
  // name.
  if (digits.size() != size || KeepDigitsOnly(digits) != digits) return {};
  return IsStrictAccessKey(std::string_view(digits).substr(withEvent ? 6 : 0, kDigitosChave)) ? digits
                                                                                               : std::string();
}

std::string ComSufixo(const std::string& nome, const char* sufixo) {
  // An empty name stays empty instead of becoming a bare suffix; callers read empty as "do not
  // save".
  return nome.empty() ? nome : nome + sufixo;
}

bool EhEvento(TSchemaDFe schema) { return schema == schresEvento || schema == schprocEventoNFe; }

}  // namespace

// Gives an empty name when the key is not valid or the schema is not one of the four handled.
// Summaries of events carry no Id, so its digits are put together from their fields.
std::string NomeDoDocumento(const TdocZipCollectionItem& item) {
  switch (item.schema) {
    case schresNFe: return ComSufixo(NomePelaChave(item.resDFe.chDFe, false), "-resNFe.xml");
    case schprocNFe: return ComSufixo(NomePelaChave(item.resDFe.chDFe, false), "-nfe.xml");
    case schresEvento:
      return ComSufixo(NomePelaChave(EventIdDigits(item.resEvento.tpEvento, item.resEvento.chDFe,
                                                   std::to_string(item.resEvento.nSeqEvento)),
                                     true),
                       "-resEventoNFe.xml");
    case schprocEventoNFe: {
      const std::string& id = item.procEvento.Id;
      // The Id may start with "ID": "ID" and 52 digits give the 52 digits that NomePelaChave
      // requires.
      const std::string digitos = id.rfind("ID", 0) == 0 ? id.substr(2) : id;
      return ComSufixo(NomePelaChave(digitos, true), "-procEventoNFe.xml");
    }
    default: return {};
  }
}

TDistribuicaoDFe::TDistribuicaoDFe(TKespNFe& AOwner)
    : TNFeWebService(AOwner, opDistribuicaoDFe), FretDistDFeInt(std::make_unique<TRetDistDFeInt>(kTipoDocumento)) {
  FPBodyElement = "nfeDistDFeInteresse";
  // With no header element BuildSoapEnvelope leaves the SOAP Header out.
  FPHeaderElement.clear();
}

TDistribuicaoDFe::~TDistribuicaoDFe() = default;

// The query fields (FultNSU, FNSU, FchNFe, FCNPJCPF, FcUFAutor) survive, since each call clears
// before it builds its request. FlistaArqs is emptied so that it names the documents of one call.
void TDistribuicaoDFe::Clear() {
  TNFeWebService::Clear();
  FPBodyElement = "nfeDistDFeInteresse";
  FPHeaderElement.clear();
  FretDistDFeInt = std::make_unique<TRetDistDFeInt>(kTipoDocumento);
  FlistaArqs.clear();
}

void TDistribuicaoDFe::DefinirURL() {
  FPVersaoServico.clear();
  FPURL.clear();
  double versao = ConvertVersaoDFToNumber(FPConfiguracoesNFe.Geral().VersaoDF());
  // The address is looked up under "AN", not the configured state, for the model that the key in
  // FchNFe tells.
  const TpcnModeloDF modelo = ExtrairModeloChaveAcesso(FchNFe);
  KespNFe().LerServicoDeParams(TpcnModeloDFToPrefix(modelo), "AN", FPConfiguracoesNFe.WebServices().Ambiente(),
                               TLayOutToStr(LayDistDFeInt), versao, FPURL);
  FPVersaoServico = VersaoComDuasCasas(versao);
}

void TDistribuicaoDFe::DefinirServicoEAction() {
  FPServico = GetSoapNamespace() + "NFeDistribuicaoDFe";
  FPSoapAction = FPServico + "/nfeDistDFeInteresse";
}

void TDistribuicaoDFe::DefinirDadosMsg() {
  TDistDFeInt pedido(FPVersaoServico, true, "chNFe", "consChNFe", "nfeDadosMsg", kNFeNamespaceAttribute);
  pedido.tpAmb = FPConfiguracoesNFe.WebServices().Ambiente();
  pedido.cUFAutor = FcUFAutor;
  pedido.CNPJCPF = FCNPJCPF;
  // RequireDocumentsAsked trims these same three fields, so the answer is compared with what was
  // really asked.
  pedido.ultNSU = text::Trim(FultNSU);
  pedido.NSU = text::Trim(FNSU);
  pedido.Chave = text::Trim(FchNFe);
  ApplyWriterOptions(pedido.Gerador.Opcoes);
  pedido.GerarXML();
  FPDadosMsg = pedido.Gerador.ArquivoFormatoXML;
}

bool TDistribuicaoDFe::TratarResposta() {
  FAnswer = AnswerDocument(FRawAnswer, FPServico, {"nfeDistDFeInteresseResult", "nfeResultMsg"});
  CheckResponseReceived();

  try {
    FretDistDFeInt->LerXml(FAnswer);
  } catch (const EUnreadableAnswer&) {
    // Passed on unchanged; the next handler would catch it too and build a new one from its text
    // alone.
    throw;
  } catch (const std::exception& e) {
    // A document that cannot be unpacked or read is none of the answer's.
    throw EUnreadableAnswer(e.what());
  }
  RequireReadableStatus(FretDistDFeInt->cStat);
  RequireAskedEnvironment("tpAmb", FretDistDFeInt->cStat, FPConfiguracoesNFe.WebServices().Ambiente(),
                          FretDistDFeInt->tpAmb);
  // All documents are checked before the loop names or writes the first, so an answer that is
  // refused leaves no files behind.
  RequireDocumentsAsked(*FretDistDFeInt);
  const TArquivosConfNFe& arquivos = FPConfiguracoesNFe.Arquivos();
  for (TdocZipCollectionItem* item : FretDistDFeInt->docZip) {
    if (item->XML.empty()) continue;
    FNomeArq = NomeDoDocumento(*item);
    if (!FNomeArq.empty()) FlistaArqs.push_back(FNomeArq);
    const std::string pasta = PathDocZip(*item);
    // Filled in whether or not the file is written below.
    item->NomeArq = pasta.empty() ? FNomeArq : AppendPathDelimiter(pasta) + FNomeArq;
    // Events need both switches, Salvar and SalvarEvento; notes need Salvar alone.
    if (arquivos.Salvar() && !FNomeArq.empty() && (!EhEvento(item->schema) || arquivos.SalvarEvento()))
      KespNFe().Gravar(FNomeArq, item->XML, pasta);
  }
  FPMsg = FretDistDFeInt->xMotivo;
  return kDistributionAnswered.Holds(FretDistDFeInt->cStat);
}

namespace {

// The root element's name of an unpacked document.
std::string_view RootName(std::string_view xml) {
  // Skips the declaration, comments and the like, then cuts the name and drops its prefix: from an
  // XML declaration followed by ns:nfeProc with attributes it returns "nfeProc". Text without an
  // element gives an empty view.
  std::size_t at = 0;
  while ((at = xml.find('<', at)) != std::string_view::npos && at + 1 < xml.size() &&
         (xml[at + 1] == '?' || xml[at + 1] == '!'))
    ++at;
  if (at == std::string_view::npos) return {};
  const std::size_t end = xml.find_first_of(" >/\t\r\n", at + 1);
  std::string_view name = xml.substr(at + 1, end == std::string_view::npos ? std::string_view::npos : end - at - 1);
  if (const std::size_t colon = name.find(':'); colon != std::string_view::npos) name = name.substr(colon + 1);
  return name;
}

// The document a schema of the NF-e names; empty for the others.
std::string_view RootOfSchema(TSchemaDFe schema) {
  switch (schema) {
    case schresNFe: return "resNFe";
    case schresEvento: return "resEvento";
    case schprocNFe: return "nfeProc";
    case schprocEventoNFe: return "procEventoNFe";
    default: return {};
  }
}

}  // namespace

// Throws EUnreadableAnswer unless the documents fit both the status and the question asked.
void TDistribuicaoDFe::RequireDocumentsAsked(const TRetDistDFeInt& resposta) const {
  const TdocZipCollection& documentos = resposta.docZip;
  // Documents found, and only then documents.
  if ((resposta.cStat == kDocumentsFound) != (documentos.Count() > 0))
    throw EUnreadableAnswer("distribuição " + std::to_string(resposta.cStat) + " com " +
                            std::to_string(documentos.Count()) + " documento(s)");
  // Other statuses are refusals, whose NSU fields are not examined.
  if (!kDistributionAnswered.Holds(resposta.cStat)) return;
  const auto nsu = [](const std::string& texto, const std::string& campo) {
    // Exactly 15 digits, so the conversion below cannot overflow a long long.
    if (!Digits(texto, 15, 15)) throw EUnreadableAnswer("NSU (" + campo + ") inválido " + QuotedValue(texto));
    return std::stoll(texto);
  };
  const long long ultimo = nsu(resposta.ultNSU, "ultNSU");
  if (nsu(resposta.maxNSU, "maxNSU") < ultimo) throw EUnreadableAnswer("maxNSU menor que ultNSU");
  const std::string pedidoNSU = text::Trim(FNSU);
  const std::string pedidoUltimo = text::Trim(FultNSU);
  // Asked from the last NSU received (not one NSU, nor one key).
  const bool porUltimo = pedidoNSU.empty() && text::Trim(FchNFe).empty();
  // Start of the allowed range; -1 lets any NSU be first when one NSU or one key was asked.
  long long anterior = porUltimo && Digits(pedidoUltimo, 1, 15) ? std::stoll(pedidoUltimo) : -1;
  for (const TdocZipCollectionItem* item : documentos) {
    // In order, after the one asked from, up to the last the answer names.
    const long long numero = nsu(item->NSU, "NSU do documento");
    // Asked from 100 with ultNSU 103, documents 101 and 103 pass: gaps are allowed. A 100, a
    // second 101 or a 104 is refused.
    if (numero <= anterior || (porUltimo && numero > ultimo))
      throw EUnreadableAnswer("documento de NSU " + item->NSU + " fora da faixa pedida e respondida");
    anterior = numero;
    // The NSU the request wrote, whatever text it was given.
    if (!pedidoNSU.empty())
      RequireAsked("NSU", static_cast<std::int64_t>(std::stoull(NSUText(pedidoNSU))), numero);
    // Schemas that RootOfSchema does not know give an empty name and skip the comparison.
    const std::string_view raiz = RootOfSchema(item->schema);
    if (!raiz.empty() && RootName(item->XML) != raiz)
      throw EUnreadableAnswer("documento de NSU " + item->NSU + " não é o que o seu schema diz");
  }
  // The caller's next query may start from ultNSU, so a value beyond the last document received
  // would hide the documents between.
  if (porUltimo && documentos.Count() > 0 && anterior != ultimo)
    throw EUnreadableAnswer("ultNSU não é o NSU do último documento");
}

std::string TDistribuicaoDFe::PathDocZip(const TdocZipCollectionItem& item) {
  TArquivosConfNFe& arquivos = FPConfiguracoesNFe.Arquivos();
  TDateTime data = Now();
  // With this setting the folder follows the document's own date, the first one that is not zero
  // among note, event summary and full event; otherwise it follows today's.
  if (arquivos.EmissaoPathNFe()) {
    data = item.resDFe.dhEmi;
    if (data == 0) data = item.resEvento.dhEvento;
    if (data == 0) data = item.procEvento.dhEvento;
  }
  switch (item.schema) {
    case schresNFe:
    case schprocNFe:
      return arquivos.GetPathDownload(item.resDFe.xNome, item.resDFe.CNPJCPF, item.resDFe.IE, data);
    case schresEvento:
      // The folder takes the CNPJ or CPF from the event, but the name and IE from resDFe.
      return arquivos.GetPathDownloadEvento(item.resEvento.tpEvento, item.resDFe.xNome, item.resEvento.CNPJCPF,
                                            item.resDFe.IE, data);
    case schprocEventoNFe:
      return arquivos.GetPathDownloadEvento(item.procEvento.tpEvento, item.resDFe.xNome, item.procEvento.CNPJ,
                                            item.resDFe.IE, data);
    default: return {};
  }
}

// Also called after TratarResposta has thrown, so it must cope with an answer read in part or not
// at all.
std::string TDistribuicaoDFe::GetLogText() {
  const TRetDistDFeInt& resposta = *FretDistDFeInt;
  return LogText({{kLogVersaoLayout, resposta.versao},
                  {kLogAmbiente, TpcnTipoAmbienteToStr(resposta.tpAmb)},
                  {kLogVersaoAplicativo, resposta.verAplic},
                  {kLogStatusCodigo, std::to_string(resposta.cStat)},
                  {kLogStatusDescricao, resposta.xMotivo},
                  {"Resposta", DataHoraDoLog(resposta.dhResp)},
                  {"Último NSU", resposta.ultNSU},
                  {"Máximo NSU", resposta.maxNSU}});
}

std::string TDistribuicaoDFe::GetErrorText(const std::exception&) {
  return "WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente.";
}

}  // namespace velnor
