// The city-code service's JSON answers: arrays of objects. A missing or null
// member reads as 0 or an empty text; a member of another kind raises
// EJsonCastError.

#include <initializer_list>
#include <memory>
#include <vector>

#include "fiscal/lookups/kesp_ibge.h"
#include "fiscal/lookups/kesp_ibge_lists.h"
#include "platform/json/kesp_json.h"

namespace velnor {
namespace {

// The object at the end of the member path; null when a step is missing or null.
TKespJSONObject* ObjectAt(TKespJSONObject* object, std::initializer_list<const char*> path) {
  for (const char* name : path) {
    if (object == nullptr) break;
    object = object->AsJSONObject(name);
  }
  return object;
}

std::string TextOf(TKespJSONObject* object, const char* name) {
  return object == nullptr ? std::string() : object->AsString(name);
}

int IntegerOf(TKespJSONObject* object, const char* name) {
  return object == nullptr ? 0 : object->AsInteger(name);
}

// One element per object of the JSON array `text`, filled by `fill`.
template <typename T, typename Fill>
std::vector<std::unique_ptr<T>> ParseArray(std::string_view text, Fill fill) {
  const auto answer = TKespJSONArray::Parse(text);
  std::vector<std::unique_ptr<T>> elements;
  for (int i = 0; i < answer->Count(); ++i) {
    auto element = std::make_unique<T>();
    fill(*answer->ItemAsJSONObject(i), *element);
    elements.push_back(std::move(element));
  }
  return elements;
}

}  // namespace

void TKespIBGEUFs::AddFromJSonStr(std::string_view jsonText) {
  auto ufs = ParseArray<TKespIBGEUF>(jsonText, [](TKespJSONObject& item, TKespIBGEUF& uf) {
    uf.CodUF = item.AsInteger("id");
    uf.UF = item.AsString("sigla");
    uf.Nome = item.AsString("nome");
    TKespJSONObject* regiao = item.AsJSONObject("regiao");
    uf.CodRegiao = TextOf(regiao, "sigla");
    uf.Regiao = TextOf(regiao, "nome");
  });
  Clear();
  for (auto& uf : ufs) Add(std::move(uf));
}

void TKespIBGECidades::AddFromJSonStr(std::string_view jsonText) {
  const bool ignoreCaseAndAccents = FIBGE != nullptr && FIBGE->IgnorarCaixaEAcentos();
  auto cidades = ParseArray<TKespIBGECidade>(jsonText, [&](TKespJSONObject& item, TKespIBGECidade& cidade) {
    cidade.CodMunicipio = item.AsInteger("id");
    cidade.Municipio = item.AsString("nome");
    cidade.MunicipioIdx = MunicipioSearchKey(cidade.Municipio, ignoreCaseAndAccents);
    TKespJSONObject* uf = ObjectAt(&item, {"microrregiao", "mesorregiao", "UF"});
    cidade.CodUF = IntegerOf(uf, "id");
    cidade.UF = TextOf(uf, "sigla");
  });
  for (auto& cidade : cidades) Add(std::move(cidade));
}

}  // namespace velnor
