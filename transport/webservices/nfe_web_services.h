/*
 * Puts the inputs and results of the operations in fields around the call engine inherited from
 * TNFeWebService: a caller takes an operation from TWebServices, sets its fields, executes it and
 * reads the answer from the same object. The constructors fix the operation code handed to the
 * base, which ties the object to its row of status, layout and suffixes. Notes and events are
 * borrowed from the component by reference, while the operations themselves belong to the
 * container.
 */
#pragma once

// The NF-e web-service operations and their container, as the NF-e component
// calls them. The operations whose steps are not built yet raise
// "<step> não implementado para: <class>" when executed.

#include <cstdint>
#include <memory>
#include <string>

#include "fiscal/codes/document_codes.h"
#include "nfe/messages/ret_env_evento.h"
#include "transport/webservices/nfe_recepcao.h"
#include "transport/webservices/nfe_ret_recepcao.h"
#include "transport/webservices/nfe_status_servico.h"
#include "transport/webservices/nfe_web_service.h"

namespace velnor {

// Used here only through references, so declaring the names is enough; calling their members takes
// the full headers.
class TKespNFe;
class TNotasFiscais;
class TEventoNFe;

class TNFeConsulta : public TNFeWebService {
 public:
  TNFeConsulta(TKespNFe& AOwner, TNotasFiscais& ANotasFiscais)
      : TNFeWebService(AOwner, opConsulta), FNotasFiscais(ANotasFiscais) {}

  const std::string& NFeChave() const { return FNFeChave; }
  void SetNFeChave(const std::string& value) { FNFeChave = value; }
  bool ExtrairEventos() const { return FExtrairEventos; }
  void SetExtrairEventos(bool value) { FExtrairEventos = value; }
  // The protocol found by the last query.
  const std::string& Protocolo() const { return FProtocolo; }

 private:
  // Borrowed from the component, so the collection has to outlive this operation.
  TNotasFiscais& FNotasFiscais;
  std::string FNFeChave;
  bool FExtrairEventos = false;
  std::string FProtocolo;
};

class TNFeInutilizacao : public TNFeWebService {
 public:
  explicit TNFeInutilizacao(TKespNFe& AOwner) : TNFeWebService(AOwner, opInutilizacao) {}
};

class TNFeConsultaCadastro : public TNFeWebService {
 public:
  explicit TNFeConsultaCadastro(TKespNFe& AOwner) : TNFeWebService(AOwner, opConsultaCadastro) {}
};

// Sends from a borrowed event batch but owns the object that takes the answer, so the two have
// different lifetimes: the batch belongs to the component, the answer goes with this operation.
class TNFeEnvEvento : public TNFeWebService {
 public:
  TNFeEnvEvento(TKespNFe& AOwner, TEventoNFe& AEvento)
      : TNFeWebService(AOwner, opEnvEvento), FEvento(AEvento), FEventoRetorno(std::make_unique<TRetEventoNFe>()) {}

  std::int64_t idLote() const { return FidLote; }
  void SetidLote(std::int64_t value) { FidLote = value; }
  // Never null, as the constructor creates it. The method is const yet gives write access, because
  // the constness of a unique_ptr does not reach the object it points to.
  TRetEventoNFe& EventoRetorno() const { return *FEventoRetorno; }

 private:
  std::int64_t FidLote = 0;
  TEventoNFe& FEvento;
  std::unique_ptr<TRetEventoNFe> FEventoRetorno;
};

// The fields keep their values from one call to the next: they are private to this class, which
// does not override Clear, so the inherited Clear cannot reset them. Set those that matter before
// each call.
class TAdministrarCSCNFCe : public TNFeWebService {
 public:
  explicit TAdministrarCSCNFCe(TKespNFe& AOwner) : TNFeWebService(AOwner, opAdministrarCSCNFCe) {}

  const std::string& RaizCNPJ() const { return FRaizCNPJ; }
  void SetRaizCNPJ(const std::string& value) { FRaizCNPJ = value; }
  TpcnIndOperacao indOp() const { return FindOp; }
  void SetindOp(TpcnIndOperacao value) { FindOp = value; }
  std::int32_t idCsc() const { return FIdCSC; }
  void SetidCsc(std::int32_t value) { FIdCSC = value; }
  const std::string& codigoCsc() const { return FCodigoCSC; }
  void SetcodigoCsc(const std::string& value) { FCodigoCSC = value; }

 private:
  std::string FRaizCNPJ;
  // Stays at ioConsultaCSC until SetindOp chooses otherwise, so any other operation has to be
  // asked for explicitly.
  TpcnIndOperacao FindOp = ioConsultaCSC;
  std::int32_t FIdCSC = 0;
  std::string FCodigoCSC;
};

// As in TAdministrarCSCNFCe, the query values outlast a call. A caller that switches between
// ultNSU, NSU and chNFe has to empty the ones it no longer wants.
class TDistribuicaoDFe : public TNFeWebService {
 public:
  explicit TDistribuicaoDFe(TKespNFe& AOwner) : TNFeWebService(AOwner, opDistribuicaoDFe) {}

  std::int32_t cUFAutor() const { return FcUFAutor; }
  void SetcUFAutor(std::int32_t value) { FcUFAutor = value; }
  const std::string& CNPJCPF() const { return FCNPJCPF; }
  void SetCNPJCPF(const std::string& value) { FCNPJCPF = value; }
  const std::string& ultNSU() const { return FultNSU; }
  void SetultNSU(const std::string& value) { FultNSU = value; }
  const std::string& NSU() const { return FNSU; }
  void SetNSU(const std::string& value) { FNSU = value; }
  const std::string& chNFe() const { return FchNFe; }
  void SetchNFe(const std::string& value) { FchNFe = value; }

 private:
  std::int32_t FcUFAutor = 0;
  std::string FCNPJCPF;
  std::string FultNSU;
  std::string FNSU;
  std::string FchNFe;
};

class TNFeEnvioWebService : public TNFeWebService {
 public:
  explicit TNFeEnvioWebService(TKespNFe& AOwner) : TNFeWebService(AOwner, opEnvioWebService) {}
};

// The operations of one component, made with it and freed with it.
class TWebServices {
 public:
  // The owner's collection and event batch must already exist.
  explicit TWebServices(TKespNFe& AOwner);
  ~TWebServices();
  // The operations hold references to one component, and the container is their single owner, so a
  // copy is ruled out.
  TWebServices(const TWebServices&) = delete;
  TWebServices& operator=(const TWebServices&) = delete;

  // The accessors dereference without a check, since the constructor fills every pointer. The
  // references stay valid until the container is destroyed.
  TNFeStatusServico& StatusServico() const { return *FStatusServico; }
  TNFeRecepcao& Enviar() const { return *FEnviar; }
  TNFeRetRecepcao& Retorno() const { return *FRetorno; }
  TNFeRecibo& Recibo() const { return *FRecibo; }
  TNFeConsulta& Consulta() const { return *FConsulta; }
  TNFeInutilizacao& Inutilizacao() const { return *FInutilizacao; }
  TNFeConsultaCadastro& ConsultaCadastro() const { return *FConsultaCadastro; }
  TNFeEnvEvento& EnvEvento() const { return *FEnvEvento; }
  TAdministrarCSCNFCe& AdministrarCSCNFCe() const { return *FAdministrarCSCNFCe; }
  TDistribuicaoDFe& DistribuicaoDFe() const { return *FDistribuicaoDFe; }
  TNFeEnvioWebService& EnvioWebService() const { return *FEnvioWebService; }

  // Batch authorisation, then the receipt polling when the batch was received
  // for later processing. Failures raise; true otherwise.
  bool Envia(std::int64_t ALote, bool ASincrono = false, bool AZipado = false);
  bool Envia(const std::string& ALote, bool ASincrono = false, bool AZipado = false);
  void Inutiliza(const std::string& CNPJ, const std::string& AJustificativa, int Ano, int Modelo,
                 int Serie, int NumeroInicial, int NumeroFinal);

 private:
  TKespNFe& FKespNFe;
  // Members are initialised in the order declared here, whatever the initialiser list says. A new
  // operation therefore belongs in the same place in this list, in the constructor and in the
  // destructor's resets.
  std::unique_ptr<TNFeStatusServico> FStatusServico;
  std::unique_ptr<TNFeRecepcao> FEnviar;
  std::unique_ptr<TNFeRetRecepcao> FRetorno;
  std::unique_ptr<TNFeRecibo> FRecibo;
  std::unique_ptr<TNFeConsulta> FConsulta;
  std::unique_ptr<TNFeInutilizacao> FInutilizacao;
  std::unique_ptr<TNFeConsultaCadastro> FConsultaCadastro;
  std::unique_ptr<TNFeEnvEvento> FEnvEvento;
  std::unique_ptr<TAdministrarCSCNFCe> FAdministrarCSCNFCe;
  std::unique_ptr<TDistribuicaoDFe> FDistribuicaoDFe;
  std::unique_ptr<TNFeEnvioWebService> FEnvioWebService;
};

}  // namespace velnor
