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

// One element per object of the JSON array `text`, filled by `fill`.
template <typename T, typename Fill>
std::vector<std::unique_ptr<T>> ParseArray(std::string_view text, Fill fill) {
  const json answer = json::parse(text);
  std::vector<std::unique_ptr<T>> elements;
  for (const json& item : answer.get_ref<const json::array_t&>()) {
    auto element = std::make_unique<T>();
    fill(item, *element);
    elements.push_back(std::move(element));
  }
  return elements;
}

}  // namespace

void TKespIBGEUFs::AddFromJSonStr(std::string_view jsonText) {
  auto ufs = ParseArray<TKespIBGEUF>(jsonText, [](const json& item, TKespIBGEUF& uf) {
    uf.CodUF = IntMember(item, "id");
    uf.UF = TextMember(item, "sigla");
    uf.Nome = TextMember(item, "nome");
    const json& regiao = Member(item, "regiao");
    uf.CodRegiao = TextMember(regiao, "sigla");
    uf.Regiao = TextMember(regiao, "nome");
  });
  Clear();
  for (auto& uf : ufs) Add(std::move(uf));
}

void TKespIBGECidades::AddFromJSonStr(std::string_view jsonText) {
  const bool ignoreCaseAndAccents = FIBGE != nullptr && FIBGE->IgnorarCaixaEAcentos();
  auto cidades = ParseArray<TKespIBGECidade>(jsonText, [&](const json& item, TKespIBGECidade& cidade) {
    cidade.CodMunicipio = IntMember(item, "id");
    cidade.Municipio = TextMember(item, "nome");
    cidade.MunicipioIdx = MunicipioSearchKey(cidade.Municipio, ignoreCaseAndAccents);
    const json& uf = Member(Member(Member(item, "microrregiao"), "mesorregiao"), "UF");
    cidade.CodUF = IntMember(uf, "id");
    cidade.UF = TextMember(uf, "sigla");
  });
  for (auto& cidade : cidades) Add(std::move(cidade));
}

}  // namespace velnor
