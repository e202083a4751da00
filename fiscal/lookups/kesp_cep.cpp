/*
 * Keeps the lookup component and its current service object in step. A search empties the address
 * list, hands the texts to the service object and returns how many addresses that object added.
 * The object reads the access data and base address back through fOwner and appends to the owner's
 * list, so it works only on the component it was created for. The enum value links a service to
 * its table row and to its entry in fBaseURLs.
 */
#include "fiscal/lookups/kesp_cep.h"

#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"

namespace velnor {

// An IBGE municipality code begins with the two digits of its state: "3550308" gives "35".
std::string TKespCEPEndereco::IBGE_UF() const { return LeftChars(IBGE_Municipio, 2); }

// The address joins the list before its fields are filled, so a failure halfway leaves a partly
// filled entry behind.
TKespCEPEndereco& TKespCEPEnderecos::New() {
  auto* endereco = new TKespCEPEndereco();
  Add(endereco);
  return *endereco;
}

// ---- TKespCEPWSClass ----

TKespCEPWSClass::TKespCEPWSClass(TKespCEP& owner) : TKespCEPWSClass(owner, wsNenhum) {}

TKespCEPWSClass::TKespCEPWSClass(TKespCEP& owner, TKespCEPWebService service)
    : fOwner(owner), fService(service), fClassName(CEPService(service).className) {}

TKespCEPWSClass::~TKespCEPWSClass() = default;

std::string TKespCEPWSClass::URL() const {
  if (fService == wsNenhum) return {};
  return fOwner.BaseURL(fService) + std::string(CEPService(fService).path);
}

void TKespCEPWSClass::BuscarPorCEP(std::string_view) { RaiseNotImplemented("BuscarPorCEP"); }

void TKespCEPWSClass::BuscarPorLogradouro(std::string_view, std::string_view, std::string_view, std::string_view,
                                          std::string_view) {
  RaiseNotImplemented("BuscarPorLogradouro");
}

void TKespCEPWSClass::RaiseNotImplemented(std::string_view method) const {
  throw EKespCEPException("WebService " + fClassName + " não implementa o método: " + std::string(method));
}

// Run by a service before it builds a request, so that a missing key costs no network call.
void TKespCEPWSClass::CheckAccessKey() const {
  if (fOwner.ChaveAcesso().empty())
    throw EKespCEPException("Chave de Autenticação é obrigatório e deve ser informado!");
}

void TKespCEPWSClass::CheckUserAndPassword() const {
  if (fOwner.Usuario().empty()) throw EKespCEPException("Usuario é obrigatório e deve ser informado!");
  if (fOwner.Senha().empty()) throw EKespCEPException("Senha é obrigatório e deve ser informado!");
}

// The event fires before a reading error travels on to the caller. A request that throws before
// ReadAnswer is entered fires nothing.
void TKespCEPWSClass::ReadAnswer(const std::function<void()>& read) {
  const auto fire = [this] {
    if (fOwner.OnBuscaEfetuada) fOwner.OnBuscaEfetuada(*this);
  };
  try {
    read();
  } catch (...) {
    fire();
    throw;
  }
  // Outside the try block, so a handler that throws here is not called a second time by the catch.
  fire();
}

// ---- TKespCEP ----

TKespCEP::TKespCEP() : fKespCEPWS(CreateCEPService(*this, wsNenhum)) {
  for (int service = 0; service < kCEPWebServiceCount; ++service)
    fBaseURLs[service] = std::string(DefaultBaseURL(static_cast<TKespCEPWebService>(service)));
}

TKespCEP::~TKespCEP() = default;

// Setting the current value again keeps the service object, and with it a ParseText the caller has
// changed since.
void TKespCEP::SetWebService(TKespCEPWebService value) {
  if (value == fWebService) return;
  fKespCEPWS.reset();
  fKespCEPWS = CreateCEPService(*this, value);
  fWebService = value;
}

const std::string& TKespCEP::BaseURL(TKespCEPWebService service) const { return fBaseURLs[service]; }

void TKespCEP::SetBaseURL(TKespCEPWebService service, std::string_view schemeAndHost) {
  std::string_view url = text::TrimView(schemeAndHost);
  while (url.ends_with('/')) url.remove_suffix(1);
  fBaseURLs[service] = std::string(url);
}

std::string_view TKespCEP::DefaultBaseURL(TKespCEPWebService service) { return CEPService(service).defaultBaseURL; }

// The list is emptied before the check, so a rejected search never leaves the previous result.
// "01310-100" goes on as "01310100"; the number of digits is not checked here.
int TKespCEP::BuscarPorCEP(std::string_view cep) {
  fEnderecos.Clear();
  const std::string digits = text::Trim(KeepDigitsOnly(cep));
  if (digits.empty()) throw EKespCEPException(kCEPRequired);
  fKespCEPWS->BuscarPorCEP(digits);
  return fEnderecos.Count();
}

int TKespCEP::BuscarPorLogradouro(std::string_view cidade, std::string_view tipoLogradouro,
                                  std::string_view logradouro, std::string_view uf, std::string_view bairro) {
  fEnderecos.Clear();
  fKespCEPWS->BuscarPorLogradouro(cidade, tipoLogradouro, logradouro, uf, bairro);
  return fEnderecos.Count();
}

}  // namespace velnor
