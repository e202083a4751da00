/*
 * Turns UFs and municipalities into "|" separated cache lines and back, and sorts and searches the
 * lists that hold them. A line is parsed completely before a field is assigned, so a bad number
 * leaves the element as it was. Searches by code or by key sort the list first and then compare in
 * that same order. The list remembers its last order, so a repeated search does not sort again,
 * while a switch between code and name moves the elements and makes earlier indexes stale.
 */
#include "fiscal/lookups/kesp_ibge_lists.h"

#include <vector>

#include "fiscal/codes/number_utils.h"
#include "platform/base/errors.h"
#include "platform/numbers/number_format.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_lines.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"

namespace velnor {
namespace {

// The "|" fields of a cache line, split as lines are (a final empty field is no
// field); raises `message` followed by the line unless there are `count`.
std::vector<std::string> CacheFields(std::string_view line, std::size_t count, std::string_view message) {
  // A line break inside a field would split it too, change the count and have the line refused.
  // Lines written by AsString end in the population, so their last field is not empty.
  std::vector<std::string> fields = SplitLines(text::ReplaceAll(line, "|", "\n"));
  if (fields.size() != count) throw EKespIBGEException(std::string(message) + std::string(line));
  return fields;
}

// Integers of the cache are read strictly.
int ReadInteger(const std::string& field) {
  int value = 0;
  if (!TryStrToInt(field, value)) throw EConvertError("'" + field + "' não é um valor inteiro válido");
  return value;
}

// The point is fixed here so that a cache line does not vary with a decimal separator set
// elsewhere.
std::string FormatArea(double area) { return FormatFloatWithDecimalChar(area, '.', ""); }

int Compare(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }
int Compare(const std::string& a, const std::string& b) {
  // This is byte order, not dictionary order: "Z" comes before "a", and UTF-8 accented letters
  // come after every ASCII letter.
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

std::string TKespIBGEUF::AsString() const {
  return std::to_string(CodUF) + "|" + UF + "|" + Nome + "|" + CodRegiao + "|" + Regiao + "|" + FormatArea(Area) +
         "|" + std::to_string(Populacao);
}

void TKespIBGEUF::SetAsString(std::string_view line) {
  const std::vector<std::string> f = CacheFields(line, 7, "Linha de UF inválida: ");
  const int codUF = ReadInteger(f[0]);
  const double area = ParseFloatAnySeparator(f[5]);
  const int populacao = ReadInteger(f[6]);
  // CidadesCarregadas is not part of the line and keeps its value.
  CodUF = codUF;
  UF = f[1];
  Nome = f[2];
  CodRegiao = f[3];
  Regiao = f[4];
  Area = area;
  Populacao = populacao;
}

std::string TKespIBGECidade::AsString() const {
  return std::to_string(CodMunicipio) + "|" + Municipio + "|" + std::to_string(CodUF) + "|" + UF + "|" +
         FormatArea(Area) + "|" + std::to_string(Populacao);
}

void TKespIBGECidade::SetAsString(std::string_view line) {
  const std::vector<std::string> f = CacheFields(line, 6, "Linha de Cidade inválida: ");
  const int codMunicipio = ReadInteger(f[0]);
  const int codUF = ReadInteger(f[2]);
  const double area = ParseFloatAnySeparator(f[4]);
  const int populacao = ReadInteger(f[5]);
  // MunicipioIdx is not in the line and stays as it was, so a new key is needed before the list
  // can be searched by this name.
  CodMunicipio = codMunicipio;
  Municipio = f[1];
  CodUF = codUF;
  UF = f[3];
  Area = area;
  Populacao = populacao;
}

void TKespIBGECidade::Assign(const TKespIBGECidade& source) {
  CodMunicipio = source.CodMunicipio;
  Municipio = source.Municipio;
  CodUF = source.CodUF;
  UF = source.UF;
  Area = source.Area;
  Populacao = source.Populacao;
}

std::string MunicipioSearchKey(std::string_view name, bool ignoreCaseAndAccents) {
  // With the flag set, "São Paulo" gives "sao paulo"; without it the name is its own key.
  return ignoreCaseAndAccents ? text::LowerCase(RemoveAccents(name)) : std::string(name);
}

int TKespIBGECidades::Find(int codMunicipio, bool exact) {
  if (Count() == 0) return -1;
  SortByCodMunicipio();
  return FindObject(&codMunicipio,
                    [](const int* code, const TKespIBGECidade* c) { return Compare(*code, c->CodMunicipio); },
                    !exact);
}

int TKespIBGECidades::Find(std::string_view municipio, bool exact) {
  if (Count() == 0 || municipio.empty()) return -1;
  SortByMunicipio();
  // The text is compared with the stored keys as it comes. When case and accents are ignored, the
  // caller must pass it through MunicipioSearchKey first.
  const std::string key(municipio);
  const int found = FindObject(
      &key, [](const std::string* k, const TKespIBGECidade* c) { return Compare(*k, c->MunicipioIdx); }, !exact);
  return found < 0 ? -1 : found;
}

int TKespIBGECidades::Copy(const TKespIBGECidade& cidade) {
  auto copy = std::make_unique<TKespIBGECidade>();
  // Assign leaves the search key out, so the copy starts with an empty one until RebuildSearchKeys
  // or the caller fills it.
  copy->Assign(cidade);
  return Add(std::move(copy));
}

void TKespIBGECidades::SortByCodMunicipio() {
  SortAs(kSortByCode, [](const TKespIBGECidade* a, const TKespIBGECidade* b) {
    return Compare(a->CodMunicipio, b->CodMunicipio);
  });
}

void TKespIBGECidades::SortByMunicipio() {
  SortAs(kSortByName, [](const TKespIBGECidade* a, const TKespIBGECidade* b) {
    return Compare(a->MunicipioIdx, b->MunicipioIdx);
  });
}

void TKespIBGECidades::RebuildSearchKeys(bool ignoreCaseAndAccents) {
  for (TKespIBGECidade* cidade : *this) cidade->MunicipioIdx = MunicipioSearchKey(cidade->Municipio, ignoreCaseAndAccents);
  // Only the name order depends on the keys. A list sorted by code stays sorted and keeps its
  // mark.
  if (FSortOrder == kSortByName) FSortOrder = kSortNone;
}

int TKespIBGEUFs::Find(int codUF) {
  if (Count() == 0) return -1;
  SortCodUF();
  return FindObject(&codUF, [](const int* code, const TKespIBGEUF* uf) { return Compare(*code, uf->CodUF); });
}

int TKespIBGEUFs::Find(std::string_view uf) const {
  // Only the wanted text is raised to capitals; the stored acronyms are compared as they are. The
  // linear scan needs no sort and so leaves indexes valid.
  const std::string wanted = text::UpperCase(uf);
  for (int i = 0; i < Count(); ++i) {
    if (Items(i)->UF == wanted) return i;
  }
  return -1;
}

int TKespIBGEUFs::UFToCodUF(std::string_view uf) const {
  const int index = Find(uf);
  return index < 0 ? -1 : Items(index)->CodUF;
}

void TKespIBGEUFs::SortCodUF() {
  SortAs(kSortByCode, [](const TKespIBGEUF* a, const TKespIBGEUF* b) { return Compare(a->CodUF, b->CodUF); });
}

void TKespIBGEUFs::SortNome() {
  // Sorts on the name itself, as UFs have no search key; case and accents therefore count.
  SortAs(kSortByName, [](const TKespIBGEUF* a, const TKespIBGEUF* b) { return Compare(a->Nome, b->Nome); });
}

}  // namespace velnor
