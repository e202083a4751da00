#pragma once

// UFs and municipalities of the city-code lookup, their cache lines and the lists
// that hold and search them.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fiscal/base/kesp_exception.h"
#include "fiscal/base/kesp_object_list.h"

namespace velnor {

class TKespIBGE;

// Every failure the city-code lookup reports itself.
class EKespIBGEException : public EKespException {
 public:
  using EKespException::EKespException;
};

class TKespIBGEUF {
 public:
  bool CidadesCarregadas = false;  // its municipalities are in the lookup's list
  double Area = 0;
  std::string CodRegiao;  // the region's acronym
  int CodUF = 0;
  std::string Nome;
  int Populacao = 0;
  std::string Regiao;
  std::string UF;

  // "CodUF|UF|Nome|CodRegiao|Regiao|Area|Populacao".
  std::string AsString() const;
  // Raises EKespIBGEException for a line without exactly 7 fields and
  // EConvertError for a bad number; the UF is unchanged then.
  void SetAsString(std::string_view line);
};

class TKespIBGECidade {
 public:
  int CodMunicipio = 0;
  std::string Municipio;
  int CodUF = 0;
  std::string MunicipioIdx;  // the search key of the name
  std::string UF;
  double Area = 0;
  int Populacao = 0;

  // "CodMunicipio|Municipio|CodUF|UF|Area|Populacao".
  std::string AsString() const;
  // Raises EKespIBGEException for a line without exactly 6 fields and
  // EConvertError for a bad number; the municipality is unchanged then.
  void SetAsString(std::string_view line);
  // Every field but the search key.
  void Assign(const TKespIBGECidade& source);
};

// The search key of a name: the name itself, or, when case and accents are
// ignored, the name without accents in lower case.
std::string MunicipioSearchKey(std::string_view name, bool ignoreCaseAndAccents);

// Sort orders of the two lists.
inline constexpr int kSortNone = 0;
inline constexpr int kSortByCode = 1;
inline constexpr int kSortByName = 2;

// What the two lists share: their lookup, owned elements and the order they were
// last sorted in, forgotten by Add and Clear.
template <typename T>
class TKespIBGEList : public TKespObjectList<T> {
 public:
  explicit TKespIBGEList(TKespIBGE* ibge) : TKespObjectList<T>(true), FIBGE(ibge) {}

  TKespIBGE* IBGE() const { return FIBGE; }
  int Add(T* item) {
    FSortOrder = kSortNone;
    return TKespObjectList<T>::Add(item);
  }
  int Add(std::unique_ptr<T> item) { return Add(item.release()); }
  void Clear() override {
    TKespObjectList<T>::Clear();
    FSortOrder = kSortNone;
  }

 protected:
  // Sorts unless already sorted in `order`.
  void SortAs(int order, const typename TKespObjectList<T>::TCompare& compare) {
    if (FSortOrder == order) return;
    this->Sort(compare);
    FSortOrder = order;
  }

  TKespIBGE* FIBGE;
  int FSortOrder = kSortNone;
};

class TKespIBGECidades : public TKespIBGEList<TKespIBGECidade> {
 public:
  explicit TKespIBGECidades(TKespIBGE* ibge = nullptr) : TKespIBGEList(ibge) {}

  // Sorted by code first; -1 when absent, or without `exact` the position of the
  // first municipality whose code is not below it. -1 for an empty list.
  int Find(int codMunicipio, bool exact);
  // Sorted by search key first; the first key equal to `municipio`, or without
  // `exact` the first key not below it. -1 for an empty list or name.
  int Find(std::string_view municipio, bool exact);
  // Appends a copy; returns its index.
  int Copy(const TKespIBGECidade& cidade);

  void SortByCodMunicipio();
  void SortByMunicipio();
  // New search keys for every municipality.
  void RebuildSearchKeys(bool ignoreCaseAndAccents);

  // Appends the municipalities of the service's JSON answer. Raises the JSON
  // reader's error, adding nothing, for text that is not an array of objects.
  void AddFromJSonStr(std::string_view json);
};

class TKespIBGEUFs : public TKespIBGEList<TKespIBGEUF> {
 public:
  explicit TKespIBGEUFs(TKespIBGE* ibge = nullptr) : TKespIBGEList(ibge) {}

  // Sorted by code first; exact; -1 when absent.
  int Find(int codUF);
  // The first UF whose acronym is `uf` in capitals; -1 when none.
  int Find(std::string_view uf) const;
  // Its code, or -1.
  int UFToCodUF(std::string_view uf) const;

  void SortCodUF();
  void SortNome();

  // Replaces the list with the UFs of the service's JSON answer. Raises the JSON
  // reader's error, leaving the list as it was, for text that is not an array of
  // objects.
  void AddFromJSonStr(std::string_view json);
};

}  // namespace velnor
