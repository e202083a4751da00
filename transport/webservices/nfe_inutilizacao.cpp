// The voiding call: its checks, the signed request, and the ProcInutNFe document
// of its answer.

#include "transport/webservices/nfe_inutilizacao.h"

#include "fiscal/codes/uf_table.h"
#include "fiscal/files/file_utils.h"
#include "nfe/dfe/answer_document.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/messages/number_voiding.h"
#include "nfe/model/answer_codes.h"
#include "nfe/model/proc_nfe.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/xml/xml_declaration.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/log_text.h"

namespace velnor {

namespace {

constexpr int kTamanhoMinimoJustificativa = 15;

}  // namespace

TNFeInutilizacao::TNFeInutilizacao(TKespNFe& AOwner) : TNFeWebService(AOwner, opInutilizacao) {}

// Drops what the last answer gave. The range, the issuer and the justification stay, so the same
// request can be sent again without setting them anew.
void TNFeInutilizacao::Clear() {
  TNFeWebService::Clear();
  ClearAnswerHeader(FPConfiguracoesNFe.WebServices());
  FProtocolo.clear();
  FXML_ProcInutNFe.clear();
  FdhRecbto = 0;
}

void TNFeInutilizacao::SetJustificativa(const std::string& value) {
  // Trimmed before both tests, so a text of blanks counts as empty and outer blanks do not help
  // reach the minimum: 14 characters between spaces are refused, 15 pass.
  std::string texto = text::Trim(value);
  if (texto.empty()) {
    RaiseServiceError("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica");
  } else if (TextLength(texto) < kTamanhoMinimoJustificativa) {
    RaiseServiceError(
        "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 "
        "caracteres");
  }
  FJustificativa = std::move(texto);
}

std::string TNFeInutilizacao::PathInutilizacao() {
  TArquivosConfNFe& arquivos = FPConfiguracoesNFe.Arquivos();
  // An empty CNPJ asks for the folder that is not split by issuer.
  return arquivos.GetPathInu(arquivos.SepararPorCNPJ() ? FCNPJ : std::string());
}

void TNFeInutilizacao::DefinirURL() {
  // Emptied before the lookup, because DefinirServicoEAction tests whether FPServico is empty: a
  // service left by an earlier call would pass for one found by this lookup.
  FPVersaoServico.clear();
  FPURL.clear();
  FPServico.clear();
  FPSoapAction.clear();
  bool ok = false;
  const TpcnModeloDF modelo = StrToTpcnModeloDF(ok, std::to_string(FModelo));
  // A model the conversion knows is still refused unless it is 55 or 65.
  if (!ok || (FModelo != 55 && FModelo != 65))
    throw EKespNFeException("Modelo Inválido: " + std::to_string(FModelo));
  // Voiding always goes to the issuer's own state, contingency or not.
  double versao = ConvertVersaoDFToNumber(FPConfiguracoesNFe.Geral().VersaoDF());
  KespNFe().LerServicoDeParams(TpcnModeloDFToPrefix(modelo), FPConfiguracoesNFe.WebServices().UF(),
                               FPConfiguracoesNFe.WebServices().Ambiente(), TLayOutToStr(FPLayout), versao, FPURL,
                               FPServico, FPSoapAction);
  // This text becomes the version of the request and, in TratarResposta, of the ProcInutNFe around
  // it, so both carry the same one.
  FPVersaoServico = VersaoComDuasCasas(versao);
}

void TNFeInutilizacao::DefinirServicoEAction() {
  const TGeralConfNFe& geral = FPConfiguracoesNFe.Geral();
  if (geral.VersaoDF() == ve400) {
    // Code 29 is Bahia. For its NF-e in 3.10 under normal emission, the service found by
    // DefinirURL is kept and the namespace's NfeInutilizacao is only the fallback; the action is
    // the service plus a further "/NfeInutilizacao". DefinirURL must therefore have run first.
    ServicoEAcaoV4("NFeInutilizacao4", "nfeInutilizacaoNF");
  } else if (FPConfiguracoesNFe.WebServices().UFCodigo() == 29 && FModelo == 55 && geral.VersaoDF() == ve310 &&
             geral.FormaEmissao() == teNormal) {
    if (FPServico.empty()) FPServico = GetSoapNamespace() + "NfeInutilizacao";
    FPSoapAction = FPServico + "/NfeInutilizacao";
  } else {
    // Replaces whatever service the lookup gave; here the action is the service itself.
    FPServico = GetSoapNamespace() + "NfeInutilizacao2";
    FPSoapAction = FPServico;
  }
}

void TNFeInutilizacao::DefinirDadosMsg() {
  TinutNFe pedido;
  ApplyWriterOptions(pedido.Gerador.Opcoes);
  pedido.tpAmb = FPConfiguracoesNFe.WebServices().Ambiente();
  pedido.cUF = FPConfiguracoesNFe.WebServices().UFCodigo();
  pedido.ano = FAno;
  pedido.CNPJ = FCNPJ;
  pedido.modelo = FModelo;
  pedido.serie = FSerie;
  pedido.nNFIni = FNumeroInicial;
  pedido.nNFFin = FNumeroFinal;
  pedido.xJust = FJustificativa;
  pedido.Versao = FPVersaoServico;
  pedido.GerarXML();
  SignMessage(EncodeUtf8Bytes(pedido.Gerador.ArquivoFormatoXML), "inutNFe", "infInut",
              "Falha ao assinar Inutilização Nota Fiscal Eletrônica ");
  // Taken from the request once it is built: the Id names the files, and the range is what
  // TratarResposta holds the answer against.
  FID = pedido.ID;
  FPedido = RangeAsked(pedido, pedido.tpAmb);
}

// Keeps the digits of the request's Id, so an Id such as "ID4312" gives "4312". It needs
// DefinirDadosMsg to have set FID.
std::string TNFeInutilizacao::GetFilePrefix() { return text::Trim(KeepDigitsOnly(FID)); }

bool TNFeInutilizacao::TratarResposta() {
  FAnswer =
      AnswerDocument(FRawAnswer, FPServico, {"nfeInutilizacaoNF2Result", "nfeInutilizacaoNFResult", "nfeResultMsg"});
  CheckResponseReceived();
  TRetInutNFe resposta;
  resposta.LerRetorno(FAnswer);
  // The status and the range are checked before anything is copied, so an answer refused here
  // leaves the header, the protocol and the receipt time as they were.
  RequireReadableStatus(resposta.cStat);
  // An answer of another range, issuer or environment voided nothing asked here.
  if (const std::string falta = VoidingAnswerFault(resposta, FPedido); !falta.empty()) throw EUnreadableAnswer(falta);
  TakeAnswerHeader(resposta);
  FdhRecbto = resposta.dhRecbto;
  FProtocolo = resposta.nProt;
  FPMsg = FHeader.xMotivo;

  // Voided now or before: the request with its answer.
  if (kVoidingOnRecord.Holds(FHeader.cStat)) {
    // Request and answer each lose their XML declaration, since a document may have only one and
    // it must stand at its very start.
    FXML_ProcInutNFe = std::string(kUtf8XmlDeclaration) + "<ProcInutNFe versao=\"" + FPVersaoServico +
                       "\" xmlns=\"" + std::string(kNFeNamespace) + "\">" + RemoveXmlDeclaration(FPDadosMsg, true) +
                       RemoveXmlDeclaration(FAnswer.Text(), true) + "</ProcInutNFe>";
    // A range that was already voided gets its document too, but does not call FOnVoided.
    if (FHeader.cStat == kNumbersVoided && FOnVoided) FOnVoided();
    const std::string nome = GetFilePrefix() + "-procInutNFe.xml";
    // The folder is the copy's: one that cannot be had leaves the copy unsaved.
    SaveWorkingCopy([&] {
      const std::string pasta = PathInutilizacao();
      // Set even when saving is turned off, so NomeArquivo tells where the copy would go.
      FNomeArquivo = AppendPathDelimiter(pasta) + nome;
      if (FPConfiguracoesNFe.Arquivos().Salvar()) KespNFe().Gravar(nome, FXML_ProcInutNFe, pasta);
    });
  }
  // True only for a voiding made by this call; for one already on record the result is false,
  // although XML_ProcInutNFe is filled.
  return FHeader.cStat == kNumbersVoided;
}

std::string TNFeInutilizacao::GetLogText() {
  return LogText({{kLogVersaoLayout, FHeader.versao},
                  {kLogAmbiente, TpcnTipoAmbienteToStr(FHeader.tpAmb)},
                  {kLogVersaoAplicativo, FHeader.verAplic},
                  {kLogStatusCodigo, std::to_string(FHeader.cStat)},
                  {kLogStatusDescricao, FHeader.xMotivo},
                  {"UF", UFCodeToAcronym(FHeader.cUF)},
                  {"Recebimento", DataHoraDoLog(FdhRecbto)}});
}

}  // namespace velnor
