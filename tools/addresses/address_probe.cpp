/*
 * Works out which web service address the program itself would use for a model, authority,
 * environment and service. ProgramAddress configures a new component, finds the service's entry in
 * the Lookups table and runs it; most entries let the real operation choose its address, and the
 * others ask the component directly. AllProgramAddresses repeats this for the combinations
 * ServicesOf allows and keeps failures as text beside the address. The labels tie these parts
 * together, so a name used in ServicesOf must also be in Lookups.
 */
#include "tools/addresses/address_probe.h"

#include <exception>
#include <functional>
#include <map>

#include "fiscal/codes/uf_table.h"
#include "nfe/dfe/access_key.h"
#include "nfe/messages/env_evento.h"
#include "platform/time/datetime.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/web_services.h"

namespace velnor::addresses {
namespace {

// The operation's own address step, made callable.
template <class Operation>
class Probe : public Operation {
 public:
  using Operation::Operation;
  // Clear comes first because it resets the operation, and URL has a value to give only after
  // DefinirURL. The `this->` is required, since the base class depends on the template parameter.
  std::string Address() {
    this->Clear();
    this->DefinirURL();
    return this->URL();
  }
};

const std::vector<std::string> kStates = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO",
                                          "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                                          "RJ", "RN", "RO", "RS", "RR", "SC", "SE", "SP", "TO"};

// The state the component is set to when the authority is not a state.
constexpr const char* kSomeState = "SP";
constexpr const char* kIssuer = "12345678000195";

// Holds a reference, so the component must outlive it. The component is configured with this same
// state and environment before a lookup runs.
struct Setting {
  TKespNFe& component;
  TpcnModeloDF model;
  std::string uf;  // a state: the configured one and the one in the keys
  TpcnTipoAmbiente environment;
};

// Only the state code and the model vary from key to key. moNFCe gives model 65 and anything else
// 55.
std::string KeyOf(const Setting& s) {
  return BuildAccessKey(UFAcronymToCode(s.uf), kIssuer, 1, EncodeDate(2024, 3, 15), 1, 1, 12345678,
                        s.model == moNFCe ? 65 : 55);
}

// The first event of a batch for the key of the setting.
std::string EventAddress(const Setting& s, TpcnTpEvento type) {
  // The event type is what separates the three labels that come here: cancellation, EPEC and the
  // recipient's awareness event. The batch is filled before the probe is built on it and lives
  // until the address is returned.
  TEventoNFe batch;
  TInfEvento& event = batch.Evento.New()->InfEvento;
  event.tpEvento = type;
  event.chNFe = KeyOf(s);
  event.tpAmb = s.environment;
  event.CNPJ = kIssuer;
  event.nSeqEvento = 1;
  event.versaoEvento = "1.00";
  return Probe<TNFeEnvEvento>(s.component, batch).Address();
}

using Lookup = std::function<std::string(const Setting&)>;

// Built once and never changed, so pointers into it stay valid. Its order is also the order of
// ServiceLabels.
const std::vector<std::pair<std::string, Lookup>>& Lookups() {
  static const std::vector<std::pair<std::string, Lookup>> lookups = {
      {"status", [](const Setting& s) { return Probe<TNFeStatusServico>(s.component).Address(); }},
      {"autorizacao",
       [](const Setting& s) { return Probe<TNFeRecepcao>(s.component, s.component.NotasFiscais()).Address(); }},
      {"ret_autorizacao",
       [](const Setting& s) { return Probe<TNFeRetRecepcao>(s.component, s.component.NotasFiscais()).Address(); }},
      {"consulta_protocolo",
       [](const Setting& s) {
         Probe<TNFeConsulta> query(s.component, s.component.NotasFiscais());
         // The operation needs the key before its address is asked for; the key carries the same
         // state and model as the setting.
         query.SetNFeChave(KeyOf(s));
         return query.Address();
       }},
      {"recepcao_evento", [](const Setting& s) { return EventAddress(s, teCancelamento); }},
      {"inutilizacao",
       [](const Setting& s) {
         // Voiding keeps to the issuer's state in contingency too; the
         // contingency authority's address is the component's own lookup.
         if (s.component.Configuracoes().Geral().FormaEmissao() != teNormal) {
           double version = 0;
           std::string url, service, action;
           // Fills all four variables by reference, of which only the address is wanted.
           s.component.LerServicoDeParams(LayNfeInutilizacao, version, url, service, action);
           return url;
         }
         Probe<TNFeInutilizacao> voiding(s.component);
         voiding.SetModelo(s.model == moNFCe ? 65 : 55);
         return voiding.Address();
       }},
      {"consulta_cadastro",
       [](const Setting& s) {
         Probe<TNFeConsultaCadastro> registry(s.component);
         registry.SetUF(s.uf);
         return registry.Address();
       }},
      {"adm_csc", [](const Setting& s) { return Probe<TAdministrarCSCNFCe>(s.component).Address(); }},
      {"url_qrcode",
       [](const Setting& s) {
         // The address GetURLQRCode starts the QR code with.
         const TpcnVersaoQrCode version =
             s.component.AjustarVersaoQRCode(s.component.Configuracoes().Geral().VersaoQRCode(), ve400);
         // The address depends on the QR code version, so the configured one is first adjusted to
         // layout 4.00 and then passed as a number.
         return s.component.LerURLDeParams("NFCe", s.uf, s.environment, "URL-QRCode",
                                           ConvertVersaoQrCodeToNumber(version));
       }},
      {"url_consulta_chave",
       [](const Setting& s) {
         return s.component.GetURLConsultaNFCe(UFAcronymToCode(s.uf), s.environment, 4.00);
       }},
      {"epec_nfce", [](const Setting& s) { return EventAddress(s, teEPECNFe); }},
      {"distribuicao_dfe", [](const Setting& s) { return Probe<TDistribuicaoDFe>(s.component).Address(); }},
      {"recepcao_evento_AN", [](const Setting& s) { return EventAddress(s, teManifDestCiencia); }},
  };
  return lookups;
}

// The services each kind of authority is asked for.
std::vector<std::string> ServicesOf(const std::string& model, const std::string& uf) {
  // Gives 2 services for AN, 6 for an SVC authority, 7 for a state with NFe and 11 for a state
  // with NFCe.
  if (uf == "AN") return {"distribuicao_dfe", "recepcao_evento_AN"};
  std::vector<std::string> services = {"status",           "autorizacao",  "ret_autorizacao",
                                       "consulta_protocolo", "recepcao_evento", "inutilizacao"};
  if (uf.starts_with("SVC-")) return services;
  services.push_back("consulta_cadastro");
  if (model == "NFCe")
    for (const char* label : {"adm_csc", "url_qrcode", "url_consulta_chave", "epec_nfce"}) services.push_back(label);
  return services;
}

}  // namespace

const std::vector<std::string>& ServiceLabels() {
  static const std::vector<std::string> labels = [] {
    std::vector<std::string> all;
    for (const auto& [label, lookup] : Lookups()) all.push_back(label);
    return all;
  }();
  return labels;
}

// Failure is reported through `error` together with an empty result. Unknown services, models and
// environments are turned away before any component is created.
std::string ProgramAddress(const std::string& model, const std::string& uf, const std::string& environment,
                           const std::string& service, std::string& error) {
  error.clear();
  const Lookup* lookup = nullptr;
  for (const auto& [label, function] : Lookups())
    if (label == service) lookup = &function;
  if (lookup == nullptr || (model != "NFe" && model != "NFCe") || (environment != "P" && environment != "H")) {
    error = "serviço, modelo ou ambiente desconhecido";
    return {};
  }
  try {
    // A new component for each call keeps one combination's settings from reaching the next.
    TKespNFe component;
    TConfiguracoesNFe& c = component.Configuracoes();
    // As the program sets it up: the override file in the current folder, else the built-in table.
    c.Arquivos().SetIniServicos("NFeServicos.ini");
    // The lookup settles the version on the schema files present.
    c.Arquivos().SetPathSchemas(VELNOR_SCHEMAS_DIR);
    c.Geral().SetModeloDF(model == "NFCe" ? moNFCe : moNFe);
    c.Geral().SetVersaoDF(ve400);
    const bool state = UFAcronymToCode(uf) > 0;
    // Only the two SVC names switch to contingency, which also sends inutilizacao to the
    // component's own lookup. Everything else runs as teNormal.
    c.Geral().SetFormaEmissao(uf == "SVC-AN" ? teSVCAN : uf == "SVC-RS" ? teSVCRS : teNormal);
    // When the acronym has no code above zero, SP stands in, so the configuration and the access
    // keys still have a state.
    const Setting setting{component, c.Geral().ModeloDF(), state ? uf : kSomeState,
                          environment == "P" ? taProducao : taHomologacao};
    c.WebServices().SetUF(setting.uf);
    c.WebServices().SetAmbiente(setting.environment);
    return (*lookup)(setting);
  } catch (const std::exception& e) {
    // An exception ends this one lookup only, so a full listing carries on with the next line.
    error = e.what();
    return {};
  }
}

// NFe gives 27 states x 2 environments x 7 services, plus 24 lines for the SVC pair and 4 for AN,
// 406 in all. NFCe gives 27 x 2 x 11 = 594, for a total of 1000.
std::vector<AddressLine> AllProgramAddresses() {
  std::vector<AddressLine> lines;
  for (const std::string model : {"NFe", "NFCe"}) {
    std::vector<std::string> authorities = kStates;
    if (model == "NFe")
      for (const char* other : {"SVC-AN", "SVC-RS", "AN"}) authorities.emplace_back(other);
    for (const std::string& uf : authorities)
      for (const std::string environment : {"P", "H"})
        for (const std::string& service : ServicesOf(model, uf)) {
          // The reference is used only before the next emplace_back, which may move the lines in
          // memory.
          AddressLine& line = lines.emplace_back(AddressLine{model, uf, environment, service, "", ""});
          line.address = ProgramAddress(model, uf, environment, service, line.error);
        }
  }
  return lines;
}

}  // namespace velnor::addresses
