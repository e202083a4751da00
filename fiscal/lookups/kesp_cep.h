#pragma once

// Brazilian addresses by postal code (CEP) or by street, through one of several
// postal-code web services chosen by WebService. The service object builds the
// request, calls the HTTP component and reads the answer into Enderecos.

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fiscal/base/kesp_exception.h"
#include "fiscal/base/kesp_object_list.h"
#include "fiscal/http/kesp_http.h"

namespace velnor {

// Every failure the postal-code lookup reports itself.
class EKespCEPException : public EKespException {
 public:
  using EKespException::EKespException;
};

// One address, every field as the service gave it.
class TKespCEPEndereco {
 public:
  std::string CEP;
  std::string Tipo_Logradouro;
  std::string Logradouro;
  std::string Complemento;
  std::string Bairro;
  std::string Municipio;
  std::string UF;
  std::string IBGE_Municipio;
  std::string Altitude;
  std::string Latitude;
  std::string Longitude;

  // The first two characters of IBGE_Municipio.
  std::string IBGE_UF() const;
};

class TKespCEPEnderecos : public TKespObjectList<TKespCEPEndereco> {
 public:
  TKespCEPEnderecos() : TKespObjectList<TKespCEPEndereco>(true) {}
  // A new empty address at the end.
  TKespCEPEndereco& New();
};

enum TKespCEPWebService {
  wsNenhum,
  wsBuscarCep,
  wsCepLivre,
  wsRepublicaVirtual,
  wsBases4you,
  wsRNSolucoes,
  wsKingHost,
  wsByJG,
  wsCorreios,
  wsDevMedia,
  wsViaCep,
  wsCorreiosSIGEP,
  wsCepAberto,
  wsWSCep,
  wsOpenCep,
  wsBrasilAPI,
};
inline constexpr int kCEPWebServiceCount = wsBrasilAPI + 1;

class TKespCEP;

// One postal-code service. This base class stands for wsNenhum: both searches
// raise the not-implemented error.
class TKespCEPWSClass {
 public:
  explicit TKespCEPWSClass(TKespCEP& owner);
  virtual ~TKespCEPWSClass();
  TKespCEPWSClass(const TKespCEPWSClass&) = delete;
  TKespCEPWSClass& operator=(const TKespCEPWSClass&) = delete;

  // The service's base address: the host set on the component and its path.
  std::string URL() const;
  const std::string& ClassName() const { return fClassName; }

  // `cep` holds the digits of the postal code.
  virtual void BuscarPorCEP(std::string_view cep);
  virtual void BuscarPorLogradouro(std::string_view municipio, std::string_view tipoLogradouro,
                                   std::string_view logradouro, std::string_view uf, std::string_view bairro);

 protected:
  TKespCEPWSClass(TKespCEP& owner, TKespCEPWebService service);

  [[noreturn]] void RaiseNotImplemented(std::string_view method) const;
  // Raise unless the component has an access key, or a user and a password.
  void CheckAccessKey() const;
  void CheckUserAndPassword() const;
  // Runs `read`; OnBuscaEfetuada fires afterwards, also when reading fails.
  void ReadAnswer(const std::function<void()>& read);

  TKespCEP& fOwner;

 private:
  TKespCEPWebService fService;
  std::string fClassName;
};

// The messages of a search without what it needs.
inline constexpr const char* kCEPRequired = "CEP é obrigatório e deve ser informado!";
inline constexpr const char* kMunicipioRequired = "Município é obrigatório e deve ser informado!";
inline constexpr const char* kLogradouroRequired = "Logradouro é obrigatório e deve ser informado!";
inline constexpr const char* kUFRequired = "UF é obrigatório e deve ser informado!";
inline constexpr const char* kLogradouroCidadeUFRequired =
    "Logradouro, Cidade e UF é obrigatório e deve ser informado!";

// The services' names and built-in addresses, and the object of each
// (kesp_cep_services.cpp).
struct CEPServiceInfo {
  std::string_view className;
  std::string_view defaultBaseURL;  // scheme and host
  std::string_view path;
};
const CEPServiceInfo& CEPService(TKespCEPWebService service);
// The service object of `service` (the base class for wsNenhum).
std::unique_ptr<TKespCEPWSClass> CreateCEPService(TKespCEP& owner, TKespCEPWebService service);

// Fired by the service object when it has read an answer; the sender is the
// service object.
using TKespCEPBuscaEfetuada = std::function<void(TKespCEPWSClass& sender)>;

class TKespCEP : public TKespHTTP {
 public:
  TKespCEP();
  ~TKespCEP() override;

  TKespCEPWebService WebService() const { return fWebService; }
  // A different value replaces the service object (some services switch ParseText).
  void SetWebService(TKespCEPWebService value);
  TKespCEPWSClass& KespCEPWS() { return *fKespCEPWS; }
  // The current service's base address (the address last requested is
  // TKespHTTP::URL()).
  std::string URL() const { return fKespCEPWS->URL(); }

  // Scheme and host of a service ("http://host[:port]"); its path follows.
  const std::string& BaseURL(TKespCEPWebService service) const;
  void SetBaseURL(TKespCEPWebService service, std::string_view schemeAndHost);
  // The built-in scheme and host of a service.
  static std::string_view DefaultBaseURL(TKespCEPWebService service);

  TKespCEPEnderecos& Enderecos() { return fEnderecos; }
  TKespCEPBuscaEfetuada OnBuscaEfetuada;

  const std::string& ChaveAcesso() const { return fChaveAcesso; }
  void SetChaveAcesso(std::string value) { fChaveAcesso = std::move(value); }
  const std::string& Usuario() const { return fUsuario; }
  void SetUsuario(std::string value) { fUsuario = std::move(value); }
  const std::string& Senha() const { return fSenha; }
  void SetSenha(std::string value) { fSenha = std::move(value); }
  // Whether the Correios service adds the municipality's IBGE code.
  bool PesquisarIBGE() const { return FPesquisarIBGE; }
  void SetPesquisarIBGE(bool value) { FPesquisarIBGE = value; }

  // The number of addresses found. Raises EKespCEPException when `cep` holds no
  // digit, before any request.
  int BuscarPorCEP(std::string_view cep);
  // The number of addresses found; the service checks the texts.
  int BuscarPorLogradouro(std::string_view cidade, std::string_view tipoLogradouro, std::string_view logradouro,
                          std::string_view uf, std::string_view bairro);

 private:
  TKespCEPWebService fWebService = wsNenhum;
  std::unique_ptr<TKespCEPWSClass> fKespCEPWS;
  TKespCEPEnderecos fEnderecos;
  std::string fChaveAcesso;
  std::string fUsuario;
  std::string fSenha;
  bool FPesquisarIBGE = true;
  std::array<std::string, kCEPWebServiceCount> fBaseURLs;
};

}  // namespace velnor
