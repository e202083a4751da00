#include "transport/webservices/distribuicao_dfe.h"

#include "fiscal/validators/text_utils.h"
#include "fiscal/xml/file_utils.h"
#include "fiscal/xml/xml_entities.h"
#include "fiscal/xml/xml_tag_content.h"
#include "nfe/messages/distribution_request.h"
#include "nfe/messages/message_io.h"
#include "platform/clock.h"
#include "platform/text/string_basics.h"
#include "transport/component/kesp_nfe.h"
#include "transport/webservices/log_text.h"

namespace velnor {

namespace {

constexpr const char* kTipoDocumento = "NFe";
constexpr std::size_t kDigitosChave = 44;
constexpr std::size_t kDigitosIdEvento = 52;

// The digits when they are all there is and of that count; else empty.
std::string SoDigitos(const std::string& texto, std::size_t quantidade) {
  return texto.size() == quantidade && KeepDigitsOnly(texto) == texto ? texto : std::string();
}

std::string ComSufixo(const std::string& nome, const char* sufixo) {
  return nome.empty() ? nome : nome + sufixo;
}

std::string DoisDigitos(int valor) {
  std::string texto = std::to_string(valor);
  return texto.size() < 2 ? "0" + texto : texto;
}

bool EhEvento(TSchemaDFe schema) { return schema == schresEvento || schema == schprocEventoNFe; }

}  // namespace

std::string NomeDoDocumento(const TdocZipCollectionItem& item) {
  switch (item.schema) {
    case schresNFe: return ComSufixo(SoDigitos(item.resDFe.chDFe, kDigitosChave), "-resNFe.xml");
    case schprocNFe: return ComSufixo(SoDigitos(item.resDFe.chDFe, kDigitosChave), "-nfe.xml");
    case schresEvento:
      return ComSufixo(SoDigitos(TpcnTpEventoToStr(item.resEvento.tpEvento) + item.resEvento.chDFe +
                                     DoisDigitos(item.resEvento.nSeqEvento),
                                 kDigitosIdEvento),
                       "-resEventoNFe.xml");
    case schprocEventoNFe: {
      const std::string& id = item.procEvento.Id;
      const std::string digitos = id.rfind("ID", 0) == 0 ? id.substr(2) : id;
      return ComSufixo(SoDigitos(digitos, kDigitosIdEvento), "-procEventoNFe.xml");
    }
    default: return {};
  }
}

TDistribuicaoDFe::TDistribuicaoDFe(TKespNFe& AOwner)
    : TNFeWebService(AOwner, opDistribuicaoDFe), FretDistDFeInt(std::make_unique<TRetDistDFeInt>(kTipoDocumento)) {
  FPBodyElement = "nfeDistDFeInteresse";
  FPHeaderElement.clear();
}

TDistribuicaoDFe::~TDistribuicaoDFe() = default;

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
  pedido.ultNSU = text::Trim(FultNSU);
  pedido.NSU = text::Trim(FNSU);
  pedido.Chave = text::Trim(FchNFe);
  ApplyWriterOptions(pedido.Gerador.Opcoes);
  pedido.GerarXML();
  FPDadosMsg = pedido.Gerador.ArquivoFormatoXML;
}

bool TDistribuicaoDFe::TratarResposta() {
  FPRetWS = ExtractFirstXmlTagContent({"nfeDistDFeInteresseResult", "nfeResultMsg"}, FPRetornoWS);
  CheckResponseReceived();

  FretDistDFeInt->Leitor.Arquivo = FPRetWS;
  FretDistDFeInt->LerXml();
  const TArquivosConfNFe& arquivos = FPConfiguracoesNFe.Arquivos();
  for (TdocZipCollectionItem* item : FretDistDFeInt->docZip) {
    if (item->XML.empty()) continue;
    FNomeArq = NomeDoDocumento(*item);
    if (!FNomeArq.empty()) FlistaArqs.push_back(FNomeArq);
    const std::string pasta = PathDocZip(*item);
    item->NomeArq = pasta.empty() ? FNomeArq : AppendPathDelimiter(pasta) + FNomeArq;
    if (arquivos.Salvar() && !FNomeArq.empty() && (!EhEvento(item->schema) || arquivos.SalvarEvento()))
      KespNFe().Gravar(FNomeArq, item->XML, pasta);
  }

  // What the caller reads: the answer with its entities decoded.
  FretDistDFeInt = std::make_unique<TRetDistDFeInt>(kTipoDocumento);
  FretDistDFeInt->Leitor.Arquivo = ConvertXmlEntities(FPRetWS, true, true);
  FretDistDFeInt->LerXml();
  FPMsg = FretDistDFeInt->xMotivo;
  return FretDistDFeInt->cStat == 137 || FretDistDFeInt->cStat == 138;
}

std::string TDistribuicaoDFe::PathDocZip(const TdocZipCollectionItem& item) {
  TArquivosConfNFe& arquivos = FPConfiguracoesNFe.Arquivos();
  TDateTime data = Now();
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
      return arquivos.GetPathDownloadEvento(item.resEvento.tpEvento, item.resDFe.xNome, item.resEvento.CNPJCPF,
                                            item.resDFe.IE, data);
    case schprocEventoNFe:
      return arquivos.GetPathDownloadEvento(item.procEvento.tpEvento, item.resDFe.xNome, item.procEvento.CNPJ,
                                            item.resDFe.IE, data);
    default: return {};
  }
}

std::string TDistribuicaoDFe::GetLogText() {
  const TRetDistDFeInt& resposta = *FretDistDFeInt;
  return LogText({{"Versão Layout", resposta.versao},
                  {"Ambiente", TpcnTipoAmbienteToStr(resposta.tpAmb)},
                  {"Versão Aplicativo", resposta.verAplic},
                  {"Status Código", std::to_string(resposta.cStat)},
                  {"Status Descrição", resposta.xMotivo},
                  {"Resposta", DataHoraDoLog(resposta.dhResp)},
                  {"Último NSU", resposta.ultNSU},
                  {"Máximo NSU", resposta.maxNSU}});
}

std::string TDistribuicaoDFe::GetErrorText(const std::exception&) {
  return "WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente.";
}

}  // namespace velnor
