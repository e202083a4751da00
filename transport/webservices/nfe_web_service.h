#pragma once

// The NF-e form of the SOAP call engine: the operation's status shown on the
// component, the address, namespace, action and version found in the address
// table, the SOAP header of the layouts before 4.00, and the component's TLS
// type and header element put back after every call.

#include <string>

#include "fiscal/codes/document_codes.h"
#include "nfe/model/nfe_codes.h"
#include "nfe/model/nfe_services.h"
#include "platform/time/datetime.h"
#include "transport/security/ssl_enums.h"
#include "transport/webservices/dfe_web_service.h"

namespace velnor {

class TKespNFe;
class TConfiguracoesNFe;
class TNotasFiscais;

// The operations of the NF-e container, in its order.
enum TNFeOperacao : std::uint8_t {
  opStatusServico,
  opRecepcao,
  opRetRecepcao,
  opRecibo,
  opConsulta,
  opInutilizacao,
  opConsultaCadastro,
  opEnvEvento,
  opAdministrarCSCNFCe,
  opDistribuicaoDFe,
  opEnvioWebService,
};

// What an operation sets in its Clear: its class name, the status it shows,
// its layout and the suffixes of its saved request and answer (none: empty).
struct TNFeOperacaoRow {
  TNFeOperacao value;
  const char* classe;
  TStatusKespNFe status;
  TLayOut layout;
  const char* arqEnv;
  const char* arqResp;
};

const TNFeOperacaoRow& DadosDaOperacao(TNFeOperacao operacao);

// "4.00": two decimals and a point.
std::string VersaoComDuasCasas(double versao);
// "DD/MM/YYYY hh:nn:ss"; empty for the zero date-time.
std::string DataHoraDoLog(TDateTime valor);

class TNFeWebService : public TDFeWebService {
 public:
  TNFeWebService(TKespNFe& AOwner, TNFeOperacao AOperacao);

  std::string ClassName() const override;
  void Clear() override;

  TStatusKespNFe Status() const { return FPStatus; }
  TLayOut Layout() const { return FPLayout; }

  // The model named by the key's characters 21-22, else the configured one.
  TpcnModeloDF ExtrairModeloChaveAcesso(const std::string& AChaveNFe) const;

 protected:
  void InitializeService() override;
  void DefinirURL() override;
  // The integrator's component is the model's prefix, upper-cased.
  void SetIntegratorParameters() override;
  void SendRequest() override;
  void FinalizeService() override;
  std::string GerarVersaoDadosSoap() override;

  TKespNFe& KespNFe() const { return FPKespNFe; }
  // Status, layout and suffixes of the operation's row.
  void DefinirOperacao(TNFeOperacao AOperacao);
  // The TLS type and header element saved when the call started.
  void RestaurarEstado();

  // Of a batch of notes: the layout version of the first note's infNFe, else
  // the configured one.
  TpcnVersaoDF VersaoDoLote(const TNotasFiscais& notas) const;
  // The saved header element before 4.00, none for 4.00.
  void CabecalhoDaVersao(TpcnVersaoDF versao);
  // The address of a batch's service: model and UF of the first note (its
  // environment must be the configured one) or the configured ones; layout
  // `autorizacao` when the authorisation services apply, else `recepcao`; the
  // UF section or the contingency's; the version of the batch proposed.
  void DefinirURLDoLote(const TNotasFiscais& notas, TpcnVersaoDF versao, TLayOut autorizacao, TLayOut recepcao,
                        int& cUF, TpcnTipoAmbiente& tpAmb);
  // Service and action of a 4.00 operation: the table's, else the namespace's
  // "/wsdl/" + `servico` and that + "/" + `acao`.
  void ServicoEAcaoV4(const std::string& servico, const std::string& acao);

  TSSLType FOldSSLType = LT_all;
  std::string FOldHeaderElement;
  TStatusKespNFe FPStatus = stIdle;
  TLayOut FPLayout = LayNfeStatusServico;
  TConfiguracoesNFe& FPConfiguracoesNFe;

 private:
  TKespNFe& FPKespNFe;
  TNFeOperacao FOperacao;
};

}  // namespace velnor
