#include "transport/webservices/nfe_web_service.h"

#include <array>

#include "fiscal/codes/uf_table.h"
#include "fiscal/validators/fiscal_rules.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/model/nfe_codes.h"
#include "platform/numbers/number_format.h"
#include "platform/text/string_basics.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor {

namespace {

constexpr auto kOperacoes = std::to_array<TNFeOperacaoRow>({
    {opStatusServico, "TNFeStatusServico", stNFeStatusServico, LayNfeStatusServico, "ped-sta", "sta"},
    {opRecepcao, "TNFeRecepcao", stNFeRecepcao, LayNfeRecepcao, "env-lot", "rec"},
    {opRetRecepcao, "TNFeRetRecepcao", stNFeRetRecepcao, LayNfeRetRecepcao, "ped-rec", "pro-rec"},
    {opRecibo, "TNFeRecibo", stNFeRecibo, LayNfeRetRecepcao, "ped-rec", "pro-rec"},
    {opConsulta, "TNFeConsulta", stNFeConsulta, LayNfeConsulta, "ped-sit", "sit"},
    {opInutilizacao, "TNFeInutilizacao", stNFeInutilizacao, LayNfeInutilizacao, "ped-inu", "inu"},
    {opConsultaCadastro, "TNFeConsultaCadastro", stNFeCadastro, LayNfeCadastro, "ped-cad", "cad"},
    {opEnvEvento, "TNFeEnvEvento", stNFeEvento, LayNFeEvento, "ped-eve", "eve"},
    {opAdministrarCSCNFCe, "TAdministrarCSCNFCe", stAdmCSCNFCe, LayAdministrarCSCNFCe, "ped-csc", "csc"},
    {opDistribuicaoDFe, "TDistribuicaoDFe", stDistDFeInt, LayDistDFeInt, "con-dist-dfe", "dist-dfe"},
    {opEnvioWebService, "TNFeEnvioWebService", stIdle, LayNfeStatusServico, "", ""},
});

constexpr bool RowsInOrder() {
  for (std::size_t i = 0; i < kOperacoes.size(); ++i)
    if (kOperacoes[i].value != i) return false;
  return true;
}
static_assert(RowsInOrder());

}  // namespace

const TNFeOperacaoRow& DadosDaOperacao(TNFeOperacao operacao) { return kOperacoes.at(operacao); }

std::string VersaoComDuasCasas(double versao) {
  return FormatFloat("0.00", versao, TFormatSettings::Invariant());
}

std::string DataHoraDoLog(TDateTime valor) {
  return valor == 0 ? std::string() : FormatDateTime("dd/mm/yyyy hh:nn:ss", valor);
}

TNFeWebService::TNFeWebService(TKespNFe& AOwner, TNFeOperacao AOperacao)
    : TDFeWebService(&AOwner),
      FPConfiguracoesNFe(AOwner.Configuracoes()),
      FPKespNFe(AOwner),
      FOperacao(AOperacao) {}

std::string TNFeWebService::ClassName() const { return DadosDaOperacao(FOperacao).classe; }

void TNFeWebService::Clear() {
  TDFeWebService::Clear();
  FPStatus = stIdle;
  if (TDFeSSL* ssl = FPKespNFe.SSLIfCreated()) ssl->SetUseCertificateHTTP(true);
  DefinirOperacao(FOperacao);
}

void TNFeWebService::DefinirOperacao(TNFeOperacao AOperacao) {
  const TNFeOperacaoRow& row = DadosDaOperacao(AOperacao);
  FPStatus = row.status;
  FPLayout = row.layout;
  FPArqEnv = row.arqEnv;
  FPArqResp = row.arqResp;
}

void TNFeWebService::InitializeService() {
  TDFeWebService::InitializeService();
  FOldSSLType = FPKespNFe.SSL().SSLType();
  FOldHeaderElement = FPHeaderElement;
  if (FPConfiguracoesNFe.Geral().VersaoDF() == ve400) FPHeaderElement.clear();
  FPKespNFe.SetStatus(FPStatus);
}

void TNFeWebService::DefinirURL() {
  FPVersaoServico.clear();
  FPURL.clear();
  FPServico.clear();
  FPSoapAction.clear();
  double versao = 0;
  FPKespNFe.LerServicoDeParams(FPLayout, versao, FPURL, FPServico, FPSoapAction);
  FPVersaoServico = VersaoComDuasCasas(versao);
}

void TNFeWebService::SetIntegratorParameters() {
  TDFeWebService::SetIntegratorParameters();
  if (TKespIntegrador* integrador = FPKespNFe.Integrador())
    integrador->SetNomeComponente(text::AsciiUpperCase(TpcnModeloDFToPrefix(FPConfiguracoesNFe.Geral().ModeloDF())));
}

// Only NFC-e calls go through an attached integrator.
void TNFeWebService::SendRequest() {
  TKespIntegrador* integrador = FPKespNFe.Integrador();
  if (integrador == nullptr || FPConfiguracoesNFe.Geral().ModeloDF() != moNFe) {
    TDFeWebService::SendRequest();
    return;
  }
  FPKespNFe.SetIntegrador(nullptr);
  try {
    TDFeWebService::SendRequest();
  } catch (...) {
    FPKespNFe.SetIntegrador(integrador);
    throw;
  }
  FPKespNFe.SetIntegrador(integrador);
}

void TNFeWebService::RestaurarEstado() {
  FPKespNFe.SSL().SetSSLType(FOldSSLType);
  FPHeaderElement = FOldHeaderElement;
}

void TNFeWebService::FinalizeService() {
  RestaurarEstado();
  FPKespNFe.SetStatus(stIdle);
}

std::string TNFeWebService::GerarVersaoDadosSoap() {
  if (FPVersaoServico.empty()) FPVersaoServico = FPKespNFe.LerVersaoDeParams(FPLayout);
  return "<versaoDados>" + FPVersaoServico + "</versaoDados>";
}

TpcnModeloDF TNFeWebService::ExtrairModeloChaveAcesso(const std::string& AChaveNFe) const {
  const std::string chave = text::Trim(AChaveNFe);
  if (!chave.empty()) {
    bool modelo = false;
    const TpcnModeloDF lido = StrToTpcnModeloDF(modelo, GetModelFromAccessKey(chave));
    if (modelo) return lido;
  }
  return FPConfiguracoesNFe.Geral().ModeloDF();
}

TpcnVersaoDF TNFeWebService::VersaoDoLote(const TNotasFiscais& notas) const {
  if (notas.Count() == 0) return FPConfiguracoesNFe.Geral().VersaoDF();
  bool ok = false;
  return ConvertNumberToVersaoDF(ok, notas.Items(0).NFe().infNFe.Versao());
}

void TNFeWebService::CabecalhoDaVersao(TpcnVersaoDF versao) {
  FPHeaderElement = versao < ve400 ? FOldHeaderElement : std::string();
}

void TNFeWebService::DefinirURLDoLote(const TNotasFiscais& notas, TpcnVersaoDF versao, TLayOut autorizacao,
                                      TLayOut recepcao, int& cUF, TpcnTipoAmbiente& tpAmb) {
  const TpcnTipoAmbiente ambiente = FPConfiguracoesNFe.WebServices().Ambiente();
  TpcnModeloDF modelo = FPConfiguracoesNFe.Geral().ModeloDF();
  if (notas.Count() > 0) {
    const TNFe& nfe = notas.Items(0).NFe();
    bool ok = false;
    modelo = StrToTpcnModeloDF(ok, std::to_string(nfe.Ide.modelo));
    cUF = nfe.Ide.cUF;
    if (nfe.Ide.tpAmb != ambiente)
      throw EKespNFeException(
          "Ambiente do XML (tpAmb) é diferente do configurado no Componente "
          "(Configuracoes.WebServices.Ambiente)");
  } else {
    cUF = FPConfiguracoesNFe.WebServices().UFCodigo();
  }
  tpAmb = ambiente;
  FPVersaoServico.clear();
  FPURL.clear();
  FPLayout = TKespNFe::EhAutorizacao(versao, modelo, cUF) ? autorizacao : recepcao;

  std::string uf;
  switch (FPConfiguracoesNFe.Geral().FormaEmissao()) {
    case teSVCAN: uf = "SVC-AN"; break;
    case teSVCRS: uf = "SVC-RS"; break;
    default: uf = UFCodeToAcronym(cUF);
  }
  double versaoServico = ConvertVersaoDFToNumber(versao);
  FPServico.clear();
  FPSoapAction.clear();
  FPKespNFe.LerServicoDeParams(TpcnModeloDFToPrefix(modelo), uf, ambiente, TLayOutToStr(FPLayout), versaoServico,
                               FPURL, FPServico, FPSoapAction);
  FPVersaoServico = VersaoComDuasCasas(versaoServico);
}

void TNFeWebService::ServicoEAcaoV4(const std::string& servico, const std::string& acao) {
  if (FPServico.empty()) FPServico = GetSoapNamespace() + servico;
  if (FPSoapAction.empty()) FPSoapAction = FPServico + "/" + acao;
}

}  // namespace velnor
