#pragma once

// Brazilian municipalities and UFs with their IBGE codes, from the city-code REST
// service, kept in memory and in a cache file ("KespIBGE.txt": Windows-1252,
// CR LF, for each UF with municipalities its line and then theirs).

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/http/kesp_http.h"
#include "fiscal/lookups/kesp_ibge_lists.h"

namespace velnor {

// Reads or writes the cache's lines in place of the file; setting `tratado`
// leaves the file alone.
using TKespIBGELerGravarCache = std::function<void(std::vector<std::string>& conteudoCache, bool& tratado)>;

class TKespIBGE : public TKespHTTP {
 public:
  inline static const std::string kDefaultBaseURL = "https://servicodados.ibge.gov.br";
  inline static const std::string kDefaultCacheArquivo = "KespIBGE.txt";
  static constexpr int kUFCount = 27;

  TKespIBGE();

  // A name without a folder is first put in the program's folder.
  const std::string& CacheArquivo();
  void SetCacheArquivo(std::string value) { fCacheArquivo = std::move(value); }
  // Days after its last write at which the cache file is dropped; 0 never.
  int CacheDiasValidade() const { return fCacheDiasValidade; }
  void SetCacheDiasValidade(int value) { fCacheDiasValidade = value; }
  bool IgnorarCaixaEAcentos() const { return fIgnorarCaixaEAcentos; }
  // A change rebuilds the search keys and has the cache read again.
  void SetIgnorarCaixaEAcentos(bool value);
  // Scheme and host of the service ("https://host[:port]").
  const std::string& BaseURL() const { return fBaseURL; }
  void SetBaseURL(std::string_view value);

  TKespIBGECidades& ListaCidades() { return fListaCidades; }
  // The result of the last search.
  TKespIBGECidades& Cidades() { return fCidadesEncontradas; }
  TKespIBGEUFs& ListaUFs() { return fListaUFs; }

  TNotifyEvent OnBuscaEfetuada;
  TKespIBGELerGravarCache OnGravarCache;
  TKespIBGELerGravarCache OnLerCache;

  // Each search empties RespHTTP and Cidades, copies the municipalities found
  // into Cidades, fires OnBuscaEfetuada and returns their number.
  int BuscarPorCodigo(int codMunicipio);
  int BuscarPorcUF(int codUF);
  int BuscarPorUF(std::string_view uf);
  // An empty `uf` means every UF; without `exata` the name is a prefix.
  int BuscarPorNome(std::string_view cidade, std::string_view uf = "", bool exata = false);

  // The UF list complete (from the cache, else from the service).
  void ObterUFs();
  // Every municipality of every UF.
  void ObterCidades();
  void ObterCidades(int codUF);
  void ObterCidades(std::string_view uf);
  // -1 when the UF list lacks the acronym.
  int UFToCodUF(std::string_view uf);

  void CarregarCache();
  void SalvarCache();
  // The cache lines, after sorting ListaCidades by code.
  void SalvarCidades(std::vector<std::string>& lines);
  void SalvarCidades(std::ostream& stream);
  void SalvarCidades(std::string_view fileName, bool overwrite);

 private:
  std::string ServiceURL(std::string_view path) const { return fBaseURL + std::string(path); }
  // The body of the last answer, decompressed and decoded.
  std::string ReadAnswerText();
  void StartSearch();
  int EndSearch();

  std::string fCacheArquivo = kDefaultCacheArquivo;
  int fCacheDiasValidade = 0;
  bool fCacheLido = false;
  bool fIgnorarCaixaEAcentos = false;
  std::string fBaseURL = kDefaultBaseURL;
  TKespIBGECidades fListaCidades{this};
  TKespIBGECidades fCidadesEncontradas{this};
  TKespIBGEUFs fListaUFs{this};
};

}  // namespace velnor
