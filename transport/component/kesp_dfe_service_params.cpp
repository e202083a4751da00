// The web-service address table of a fiscal-document component: loading and
// the lookups of addresses, versions, namespaces and SOAP actions.

#include <utility>
#include <vector>

#include "nfe/dfe/kesp_exceptions.h"
#include "platform/numbers/number_format.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_lines.h"
#include "transport/component/kesp_dfe.h"

namespace velnor {
namespace {

std::string Quoted(const std::string& value) { return "\"" + value + "\""; }

// The version a key carries after the service prefix; 0 when it is no number.
double KeyVersion(std::string_view rest) {
  // A result of 0 stands for "not a version", and the search in LerServicoChaveDeParams drops it
  // by asking for more than 0. With the prefix "ABC_" the key "ABC_4.00" leaves "4.00" and gives
  // 4, while "ABC_X_4.00" leaves "X_4.00" and gives 0.
  double value = 0;
  if (rest.empty() || !TryTextToFloat(rest, value, TFormatSettings::Invariant())) return 0;
  return value;
}

// Ignores case, so a chain of redirections that comes back to a section in another spelling still
// counts as a repeat.
bool AlreadyVisited(const std::vector<std::string>& visited, const std::string& section) {
  for (const std::string& seen : visited)
    if (text::SameText(seen, section)) return true;
  return false;
}

}  // namespace

void TKespDFe::LoadServiceParams(bool OnlyIfNeeded) {
  // With OnlyIfNeeded false the table is built again even when it is loaded. The flag is set last,
  // so an exception on the way leaves it unset and the next lookup tries again.
  if (OnlyIfNeeded && FPIniParamsCarregado) return;
  TWebServicesConf& webServices = FPConfiguracoes->WebServices();
  // Lines already held by the configuration are used as they are; LerParams runs only for an empty
  // list.
  if (webServices.Params().empty()) webServices.LerParams();
  FPIniParams = MemIniFile(JoinLines(webServices.Params()));
  FPIniParamsCarregado = true;
}

// Versao goes in as the highest version accepted and comes back as the one found, or 0 when no
// versioned key fits. When the section doesn't exist, Versao keeps its value and URL is empty.
void TKespDFe::LerServicoChaveDeParams(const std::string& NomeSessao, const std::string& NomeServico,
                                       double& Versao, std::string& URL) {
  URL.clear();
  LoadServiceParams(true);
  if (!FPIniParams.SectionExists(NomeSessao)) return;

  const std::string prefix = text::AsciiUpperCase(NomeServico) + "_";
  // Two decimals and the invariant separator have to match the way keys are written: the service
  // "Abc" at version 4 looks for "ABC_4.00".
  const std::string exactKey = prefix + FormatFloat("0.00", Versao, TFormatSettings::Invariant());
  double found = 0;
  std::string foundKey;
  if (!FPIniParams.ReadString(NomeSessao, exactKey, "").empty()) {
    found = Versao;
    foundKey = exactKey;
  } else {
    // Without an exact key the highest version not above the requested one wins, whatever the
    // order of the keys. With _2.00, _3.10 and _4.00 and a request for 3.5, 2.00 and then 3.10 are
    // accepted, 4.00 is refused, and Versao ends as 3.1.
    for (const std::string& key : FPIniParams.ReadSection(NomeSessao)) {
      // The prefix is in upper case, so the key's start is raised before comparing. A key that
      // ends at the underscore has no version and is passed over.
      if (key.size() <= prefix.size() || text::AsciiUpperCase(key.substr(0, prefix.size())) != prefix)
        continue;
      const double version = KeyVersion(std::string_view(key).substr(prefix.size()));
      // A key with an empty value counts as absent, here as for the exact key.
      if (version > 0 && version > found && version <= Versao &&
          !FPIniParams.ReadString(NomeSessao, key, "").empty()) {
        found = version;
        foundKey = key;
      }
    }
  }
  // A found version of 0 sends the lookup to the key without a version, the bare service name. If
  // that is missing too, URL stays empty, which callers take as a miss.
  Versao = found;
  URL = Versao > 0 ? FPIniParams.ReadString(NomeSessao, foundKey, "")
                   : FPIniParams.ReadString(NomeSessao, NomeServico, "");
}

void TKespDFe::LerDeParams(const std::string& NomeSessao, const std::string& NomeServico, double& Versao,
                           std::string& Servico) {
  LerServicoChaveDeParams(NomeSessao, NomeServico, Versao, Servico);
}

// For example "ABC", "SP" and taProducao give "ABC_SP_P"; an environment other than taProducao
// gives "H" at the end.
std::string TKespDFe::SectionOfParams(const std::string& ModeloDFe, const std::string& UF,
                                      TpcnTipoAmbiente TipoAmbiente) {
  return ModeloDFe + "_" + UF + "_" + (TipoAmbiente == taProducao ? "P" : "H");
}

// Follows the "Usar" entries from section to section until one holds an address. The section
// argument is moved along and ends at the last one tried, which the caller needs both for the
// error text and for the "WSDL" and "SoapAction" entries.
TKespDFe::AddressMiss TKespDFe::FollowToAddress(std::string& section, const std::string& NomeServico,
                                                double Versao, double& work, std::string& URL) {
  work = Versao;
  LerServicoChaveDeParams(section, NomeServico, work, URL);
  std::vector<std::string> visited;
  while (URL.empty()) {
    // The test comes before the section is recorded, so only a second visit counts. With A
    // pointing to B and B to A, A is looked up again without an address and reported as circular;
    // without this the loop would not end.
    if (AlreadyVisited(visited, section)) return AddressMiss::kCircular;
    visited.push_back(section);
    if (!FPIniParams.SectionExists(section)) return AddressMiss::kNoSection;
    std::string next = FPIniParams.ReadString(section, "Usar", "");
    if (next.empty()) return AddressMiss::kNoAddress;
    section = std::move(next);
    // The failed lookup may have set work to 0, which would shut out the versioned keys of the
    // next section, so each hop starts again from the requested version.
    work = Versao;
    LerServicoChaveDeParams(section, NomeServico, work, URL);
  }
  return AddressMiss::kNone;
}

// The schema search starts from the version the caller asked for, not from the one the address key
// gave. A positive result replaces work; with no schema name or no version found, work stays.
void TKespDFe::SettleVersionOnSchema(const std::string& NomeServico, double Versao, double& work) {
  const std::string schema = GetSchemaNameForLayout(NomeServico);
  if (schema.empty()) return;
  double schemaVersion = Versao;
  std::string schemaFile;
  FindSchemaFile(schema, schemaVersion, schemaFile);
  if (schemaVersion > 0) work = schemaVersion;
}

void TKespDFe::LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF,
                                  TpcnTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                  double& Versao, std::string& URL, std::string& Servico,
                                  std::string& SoapAction) {
  if (ModeloDFe.empty()) throw EKespDFeException("ModeloDFe não pode ser vazio");
  if (UF.empty()) throw EKespDFeException("UF não pode ser vazia");

  std::string section = SectionOfParams(ModeloDFe, UF, TipoAmbiente);
  double work = Versao;
  // A miss is only raised further down, after Servico and SoapAction have been read, so the output
  // arguments may already be changed when the exception leaves.
  const AddressMiss miss = FollowToAddress(section, NomeServico, Versao, work, URL);
  // The namespace and the action from the sections the last one read names.
  LerDeParams(FPIniParams.ReadString(section, "WSDL", ""), NomeServico, work, Servico);
  // The same work variable runs through both lookups: the version of the address limits the
  // namespace keys, and the version that comes back limits the action keys.
  LerDeParams(FPIniParams.ReadString(section, "SoapAction", ""), NomeServico, work, SoapAction);

  const std::string& resource = FPConfiguracoes->WebServices().ResourceName();
  switch (miss) {
    case AddressMiss::kCircular:
      throw EKespDFeException("Redirecionamento circular detectado: Sessão " + Quoted(section) +
                              " no arquivo " + Quoted(resource));
    case AddressMiss::kNoSection:
      throw EKespDFeException("Sessão " + Quoted(section) + ", não encontrada no arquivo " + Quoted(resource));
    case AddressMiss::kNoAddress:
      throw EKespDFeException("URL para o serviço " + Quoted(NomeServico) + " não encontrada na sessão " +
                              Quoted(section) + " no arquivo " + Quoted(resource));
    case AddressMiss::kNone:
      break;
  }

  SettleVersionOnSchema(NomeServico, Versao, work);
  // An address under a key without a version can leave work at 0; the caller's version is then
  // kept.
  if (work > 0) Versao = work;
}

void TKespDFe::LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF,
                                  TpcnTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                  double& Versao, std::string& URL) {
  std::string servico, soapAction;
  LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, Versao, URL, servico, soapAction);
}

double TKespDFe::LerVersaoDeParams(const std::string& ModeloDFe, const std::string& UF,
                                   TpcnTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                   double VersaoBase) {
  std::string url;
  // VersaoBase is this method's own copy and serves as the in-out argument, so the caller's value
  // is untouched. A missing address raises here as well.
  LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, VersaoBase, url);
  return VersaoBase;
}

std::string TKespDFe::LerURLDeParams(const std::string& ModeloDFe, const std::string& UF,
                                     TpcnTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                     double VersaoBase) {
  std::string url;
  LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, VersaoBase, url);
  return url;
}

// Unlike LerURLDeParams, answers an empty model or state, a missing section, a missing address and
// a circular redirection with an empty string instead of an exception.
std::string TKespDFe::LerURLDeParamsSeHouver(const std::string& ModeloDFe, const std::string& UF,
                                             TpcnTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                             double VersaoBase) {
  if (ModeloDFe.empty() || UF.empty()) return {};
  std::string section = SectionOfParams(ModeloDFe, UF, TipoAmbiente);
  double work = VersaoBase;
  std::string url;
  if (FollowToAddress(section, NomeServico, VersaoBase, work, url) != AddressMiss::kNone) return {};
  SettleVersionOnSchema(NomeServico, VersaoBase, work);
  return url;
}

}  // namespace velnor
