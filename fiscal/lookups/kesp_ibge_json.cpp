// The city-code service's JSON answers, read with nlohmann::json. A missing or
// null member reads as 0 or an empty text; a member of another kind raises the
// reader's type error.

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

#include "fiscal/lookups/kesp_ibge.h"
#include "fiscal/lookups/kesp_ibge_lists.h"

namespace velnor {
namespace {
using nlohmann::json;

const json& NullValue() {
  static const json null;
  return null;
}

// The member, or null when the object is null or lacks it. Raises for a value
// that is neither an object nor null.
const json& Member(const json& object, const char* name) {
  if (object.is_null()) return NullValue();
  const auto& members = object.get_ref<const json::object_t&>();
  const auto found = members.find(name);
  return found == members.end() ? NullValue() : found->second;
}

int IntMember(const json& object, const char* name) {
  const json& value = Member(object, name);
  return value.is_null() ? 0 : value.get<int>();
}

std::string TextMember(const json& object, const char* name) {
  const json& value = Member(object, name);
  return value.is_null() ? std::string() : value.get<std::string>();
}

const json::array_t& ParseArray(std::string_view text, json& holder) {
  holder = json::parse(text);
  return holder.get_ref<const json::array_t&>();
}

}  // namespace

void TKespIBGEUFs::AddFromJSonStr(std::string_view jsonText) {
  json answer;
  std::vector<std::unique_ptr<TKespIBGEUF>> ufs;
  for (const json& item : ParseArray(jsonText, answer)) {
    auto uf = std::make_unique<TKespIBGEUF>();
    uf->CodUF = IntMember(item, "id");
    uf->UF = TextMember(item, "sigla");
    uf->Nome = TextMember(item, "nome");
    const json& regiao = Member(item, "regiao");
    uf->CodRegiao = TextMember(regiao, "sigla");
    uf->Regiao = TextMember(regiao, "nome");
    ufs.push_back(std::move(uf));
  }
  Clear();
  for (auto& uf : ufs) Add(std::move(uf));
}

void TKespIBGECidades::AddFromJSonStr(std::string_view jsonText) {
  const bool ignoreCaseAndAccents = FIBGE != nullptr && FIBGE->IgnorarCaixaEAcentos();
  json answer;
  std::vector<std::unique_ptr<TKespIBGECidade>> cidades;
  for (const json& item : ParseArray(jsonText, answer)) {
    auto cidade = std::make_unique<TKespIBGECidade>();
    cidade->CodMunicipio = IntMember(item, "id");
    cidade->Municipio = TextMember(item, "nome");
    cidade->MunicipioIdx = MunicipioSearchKey(cidade->Municipio, ignoreCaseAndAccents);
    const json& uf = Member(Member(Member(item, "microrregiao"), "mesorregiao"), "UF");
    cidade->CodUF = IntMember(uf, "id");
    cidade->UF = TextMember(uf, "sigla");
    cidades.push_back(std::move(cidade));
  }
  for (auto& cidade : cidades) Add(std::move(cidade));
}

}  // namespace velnor
