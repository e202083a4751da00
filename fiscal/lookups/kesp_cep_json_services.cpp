// The postal-code services that answer with a JSON object: CepAberto, OpenCep
// and BrasilAPI. Missing members read as empty texts; an answer that is not
// JSON raises before any address is added. The answer is parsed as it came:
// with ParseText, the entities are decoded in the values read, never in the
// JSON text.

#include "fiscal/lookups/kesp_cep_services.h"
#include "platform/json/kesp_json.h"
#include "platform/text/xml_entities.h"

namespace velnor {
namespace {

// A value read from the answer, its entities decoded with ParseText.
std::string ValueText(const TKespCEP& owner, std::string value) {
  // Decoding happens after parsing because a quote entity inside a value, decoded in the raw JSON,
  // would end its string early.
  return owner.ParseText() ? ConvertXmlEntities(value, true, true) : value;
}

// The member `name` of `object`'s member `child`; empty when either is missing.
std::string ChildText(const TKespCEP& owner, TKespJSONObject& object, const char* child, const char* name) {
  TKespJSONObject* inner = object.AsJSONObject(child);
  return inner == nullptr ? std::string() : ValueText(owner, inner->AsString(name));
}

// Assigns every listed field, so a member missing from the answer leaves its field empty. Fields
// not listed keep what they had.
void FillFromJson(const TKespCEP& owner, TKespCEPEndereco& endereco, const TKespJSONObject& object,
                  CEPAnswerFields fields) {
  for (const CEPAnswerField& f : fields) endereco.*f.field = ValueText(owner, object.AsString(f.name));
}

}  // namespace

// ---- CepAberto ----

TKespWSCEPAberto::TKespWSCEPAberto(TKespCEP& owner) : TKespCEPWSClass(owner, wsCepAberto) {
  // ParseText belongs to the component, not to this object: the setting made here lasts until
  // another service or the caller changes it.
  owner.SetParseText(false);
}

// TKespCEP::BuscarPorCEP already refuses a text without digits; the test here covers a call made
// directly on the service object.
void TKespWSCEPAberto::BuscarPorCEP(std::string_view cep) {
  CheckAccessKey();
  if (cep.empty()) throw EKespCEPException(kCEPRequired);
  // With the built-in address, "01310100" requests the path "/api/v3/cep?cep=01310100".
  Get(URL() + "cep?cep=" + Encoded(cep));
  ProcessarResposta();
}

// State and city are required and checked in that order, after the key. District and street only
// narrow the search and are left out of the query when empty; the street type is not sent at all.
void TKespWSCEPAberto::BuscarPorLogradouro(std::string_view municipio, std::string_view, std::string_view logradouro,
                                           std::string_view uf, std::string_view bairro) {
  CheckAccessKey();
  if (uf.empty()) throw EKespCEPException(kUFRequired);
  if (municipio.empty()) throw EKespCEPException(kMunicipioRequired);
  std::string url = URL() + "address?estado=" + Encoded(uf) + "&cidade=" + Encoded(municipio);
  if (const std::string district = Encoded(bairro); !district.empty()) url += "&bairro=" + district;
  if (const std::string street = Encoded(logradouro); !street.empty()) url += "&logradouro=" + street;
  Get(url);
  ProcessarResposta();
}

// From a cleared client with the key in the Authorization header.
void TKespWSCEPAberto::Get(const std::string& url) {
  std::string key = fOwner.ChaveAcesso();
  // A line break inside the key would end this header and start another one, so both characters
  // are dropped from the copy; the component's own key stays as set.
  std::erase_if(key, [](char c) { return c == '\r' || c == '\n'; });  // one header line
  fOwner.HTTPSend().Clear();
  fOwner.HTTPSend().Headers().Add("Authorization: Token token=\"" + key + "\"");
  fOwner.HTTPMethod("GET", url);
}

// Adds one address at most, for both kinds of search. City and state come as nested objects:
// "cidade" holds "nome" and "ibge", and "estado" holds "sigla".
void TKespWSCEPAberto::ProcessarResposta() {
  ReadAnswer([this] {
    const auto answer = TKespJSONObject::Parse(fOwner.RespHTTPUndecodedText());
    const std::string cep = ValueText(fOwner, answer->AsString("cep"));
    // Leaves only the lambda: no address is added, the search returns 0, and OnBuscaEfetuada still
    // fires.
    if (cep.empty()) return;
    TKespCEPEndereco& endereco = fOwner.Enderecos().New();
    endereco.CEP = cep;
    FillFromJson(fOwner, endereco, *answer,
                 {{"bairro", &TKespCEPEndereco::Bairro},
                  {"logradouro", &TKespCEPEndereco::Logradouro},
                  {"latitude", &TKespCEPEndereco::Latitude},
                  {"longitude", &TKespCEPEndereco::Longitude},
                  {"altitude", &TKespCEPEndereco::Altitude}});
    endereco.Municipio = ChildText(fOwner, *answer, "cidade", "nome");
    endereco.IBGE_Municipio = ChildText(fOwner, *answer, "cidade", "ibge");
    endereco.UF = ChildText(fOwner, *answer, "estado", "sigla");
  });
}

// ---- OpenCep ----

TKespWSOpenCEP::TKespWSOpenCEP(TKespCEP& owner) : TKespCEPWSClass(owner, wsOpenCep) { owner.SetParseText(true); }

void TKespWSOpenCEP::BuscarPorCEP(std::string_view cep) {
  FCepBusca = std::string(cep);
  // The code is the last path segment: with the built-in address, "01310100" requests
  // "/v1/01310100".
  fOwner.HTTPGet(URL() + Encoded(cep));
  ReadAnswer([this] {
    const auto answer = TKespJSONObject::Parse(fOwner.RespHTTPUndecodedText());
    // The answer is one flat object, so a single table of names covers it. "ibge" fills
    // IBGE_Municipio, from which IBGE_UF takes the state's code.
    FillFromJson(fOwner, fOwner.Enderecos().New(), *answer,
                 {{"cep", &TKespCEPEndereco::CEP},
                  {"logradouro", &TKespCEPEndereco::Logradouro},
                  {"complemento", &TKespCEPEndereco::Complemento},
                  {"bairro", &TKespCEPEndereco::Bairro},
                  {"localidade", &TKespCEPEndereco::Municipio},
                  {"uf", &TKespCEPEndereco::UF},
                  {"ibge", &TKespCEPEndereco::IBGE_Municipio}});
  });
}

// ---- BrasilAPI ----

TKespWSBrasilAPI::TKespWSBrasilAPI(TKespCEP& owner) : TKespCEPWSClass(owner, wsBrasilAPI) {
  // Turns entity decoding on for the values, also when a service used before had turned it off on
  // the same component.
  owner.SetParseText(true);
}

void TKespWSBrasilAPI::BuscarPorCEP(std::string_view cep) {
  FCepBusca = std::string(cep);
  fOwner.HTTPGet(URL() + Encoded(cep));
  ReadAnswer([this] {
    const auto answer = TKespJSONObject::Parse(fOwner.RespHTTPUndecodedText());
    TKespCEPEndereco& endereco = fOwner.Enderecos().New();
    // The names are mostly English here, and no municipality code is among them, so IBGE_Municipio
    // and IBGE_UF() stay empty for this service.
    FillFromJson(fOwner, endereco, *answer,
                 {{"cep", &TKespCEPEndereco::CEP},
                  {"street", &TKespCEPEndereco::Logradouro},
                  {"complemento", &TKespCEPEndereco::Complemento},
                  {"neighborhood", &TKespCEPEndereco::Bairro},
                  {"city", &TKespCEPEndereco::Municipio},
                  {"state", &TKespCEPEndereco::UF}});
    // The position lies two levels down, in "coordinates" inside "location". Without "location"
    // both fields keep the empty text of a new address; without "coordinates" ChildText returns
    // empty for each.
    TKespJSONObject* location = answer->AsJSONObject("location");
    if (location != nullptr) {
      endereco.Longitude = ChildText(fOwner, *location, "coordinates", "longitude");
      endereco.Latitude = ChildText(fOwner, *location, "coordinates", "latitude");
    }
  });
}

}  // namespace velnor
