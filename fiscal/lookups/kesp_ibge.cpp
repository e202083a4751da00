/*
 * Answers municipality searches by code, UF or name from two lists in memory, filled from a cache
 * and, where that falls short, from a REST service. A search empties the previous result, loads
 * the UFs and then the municipalities it needs, copies the matches into the result list and fires
 * the event. The CidadesCarregadas mark on each UF decides whether its municipalities must still
 * be requested, so it has to agree with the municipality list. Newly fetched municipalities are
 * written back to the cache at once.
 */
#include "fiscal/lookups/kesp_ibge.h"

#include <filesystem>
#include <optional>
#include <sstream>
#include <unordered_set>

#include "fiscal/files/file_utils.h"
#include "fiscal/files/file_writing.h"
#include "platform/base/file_faults.h"
#include "platform/base/warnings.h"
#include "platform/compression/compression.h"
#include "platform/files/named_file.h"
#include "platform/numbers/number_format.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_lines.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"
#include "platform/time/clock.h"

namespace velnor {
namespace {
namespace fs = std::filesystem;

constexpr std::string_view kPathUFs = "/api/v1/localidades/estados/";
constexpr std::string_view kPathMunicipios = "/api/v1/localidades/municipios";

std::string PathMunicipiosDaUF(int codUF) {
  return "/api/v1/localidades/estados/" + IntToZeroPaddedStr(codUF, 2) + "/municipios";
}

// The first line whose first "|" is its third character is a UF's.
bool IsUFLine(std::string_view line) { return line.find('|') == 2; }

}  // namespace

TKespIBGE::TKespIBGE() { HTTPSend().Tls = TlsVersion::Tls1_2; }

const std::string& TKespIBGE::CacheArquivo() {
  // A name that contains a slash is used as it is. An empty name stays empty, which turns the
  // cache file off and leaves only the handlers.
  if (!fCacheArquivo.empty() && fCacheArquivo.find('/') == std::string::npos)
    fCacheArquivo = GetApplicationFolder() + fCacheArquivo;
  return fCacheArquivo;
}

void TKespIBGE::SetIgnorarCaixaEAcentos(bool value) {
  if (value == fIgnorarCaixaEAcentos) return;
  fIgnorarCaixaEAcentos = value;
  fCacheLido = false;
  fListaCidades.RebuildSearchKeys(value);
}

void TKespIBGE::SetBaseURL(std::string_view value) {
  std::string url = text::Trim(value);
  while (url.ends_with('/')) url.pop_back();
  fBaseURL = std::move(url);
}

// Compression is recognised from the body itself, not from a header. The character set does come
// from the header: without "utf-8" in Content-Type the bytes are read as ANSI.
std::string TKespIBGE::ReadAnswerText() {
  std::string bytes = HTTPSend().Document();
  std::istringstream body(bytes);
  if (DetectCompressionType(body) != kCompressionNone) bytes = DecompressStreamData(body);
  const std::string contentType = text::LowerCase(GetHeaderValue("Content-Type:"));
  return contentType.find("utf-8") != std::string::npos ? DecodeUtf8OrAnsi(bytes) : DecodeAnsiBytes(bytes);
}

void TKespIBGE::StartSearch() {
  RespHTTP().clear();
  fCidadesEncontradas.Clear();
}

int TKespIBGE::EndSearch() {
  if (OnBuscaEfetuada) OnBuscaEfetuada(*this);
  return fCidadesEncontradas.Count();
}

// The old result is emptied before the argument is checked, so a search that throws leaves Cidades
// empty and does not fire the event.
int TKespIBGE::BuscarPorCodigo(int codMunicipio) {
  StartSearch();
  if (codMunicipio == 0) throw EKespIBGEException("Código do Município deve ser informado");
  // The first two digits of a municipality code are its UF: 3550308 loads UF 35 only. A code whose
  // digits name no listed UF makes ObterCidades throw.
  ObterCidades(StrToIntDef(std::to_string(codMunicipio).substr(0, 2), 0));
  const int index = fListaCidades.Find(codMunicipio, true);
  if (index >= 0) fCidadesEncontradas.Copy(*fListaCidades[index]);
  return EndSearch();
}

int TKespIBGE::BuscarPorcUF(int codUF) {
  StartSearch();
  ObterCidades(codUF);
  // Codes have seven digits, so UF 35 starts the inexact search at 3500000. The loop relies on the
  // list being in code order and stops at the first entry of another UF.
  for (int i = fListaCidades.Find(codUF * 100000, false); i >= 0 && i < fListaCidades.Count(); ++i) {
    if (fListaCidades[i]->CodUF != codUF) break;
    fCidadesEncontradas.Copy(*fListaCidades[i]);
  }
  return EndSearch();
}

// An unknown acronym turns into -1, which ObterCidades then rejects with an exception.
int TKespIBGE::BuscarPorUF(std::string_view uf) { return BuscarPorcUF(UFToCodUF(text::Trim(uf))); }

int TKespIBGE::BuscarPorNome(std::string_view cidade, std::string_view uf, bool exata) {
  StartSearch();
  if (text::TrimView(cidade).empty()) throw EKespIBGEException("Nome do Município deve ser informado");
  int codUF = 0;
  if (const std::string trimmedUF = text::Trim(uf); !trimmedUF.empty()) {
    codUF = UFToCodUF(trimmedUF);
    if (codUF < 0) throw EKespIBGEException("UF " + std::string(uf) + " não encontrada");
    ObterCidades(codUF);
  } else {
    ObterCidades();
  }

  const std::string key = MunicipioSearchKey(cidade, fIgnorarCaixaEAcentos);
  // Matching keys stand next to each other, so the first key that differs ends the loop. An entry
  // from another UF is only skipped, since the same name can follow in the wanted one: "Bom Jesus"
  // exists in several. An exact search stops at its first hit, so without a UF it returns just one
  // of them.
  for (int i = fListaCidades.Find(key, exata); i >= 0 && i < fListaCidades.Count(); ++i) {
    const TKespIBGECidade& entry = *fListaCidades[i];
    if (exata ? entry.MunicipioIdx != key : !entry.MunicipioIdx.starts_with(key)) break;
    if (codUF != 0 && codUF != entry.CodUF) continue;
    fCidadesEncontradas.Copy(entry);
    if (exata) break;
  }
  return EndSearch();
}

void TKespIBGE::ObterUFs() {
  if (!fCacheLido) CarregarCache();
  // A list with fewer than 27 UFs is treated as incomplete and is fetched whole.
  if (fListaUFs.Count() >= kUFCount) return;

  // UFs read from the cache keep their municipalities.
  std::unordered_set<std::string> cached;
  // The acronyms are copied out because clearing the list drops the entries that hold them. If the
  // cache had only SP, the new list marks SP as loaded and the others as still to fetch.
  for (const TKespIBGEUF* uf : fListaUFs) cached.insert(uf->UF);
  fListaUFs.Clear();
  // A cleared client: the header lines of the previous answer must not go out.
  HTTPSend().Clear();
  HTTPSend().Headers().Add("Accept-Encoding: deflate, gzip");
  HTTPMethod("GET", ServiceURL(kPathUFs));
  fListaUFs.AddFromJSonStr(ReadAnswerText());
  for (TKespIBGEUF* uf : fListaUFs) uf->CidadesCarregadas = !uf->UF.empty() && cached.contains(uf->UF);
}

void TKespIBGE::ObterCidades() {
  ObterUFs();
  bool allLoaded = true;
  for (const TKespIBGEUF* uf : fListaUFs) allLoaded = allLoaded && uf->CidadesCarregadas;
  if (allLoaded) return;

  // The answer covers the whole country, so municipalities already loaded for single UFs are
  // dropped first; they would otherwise appear twice.
  fListaCidades.Clear();
  HTTPGet(ServiceURL(kPathMunicipios));
  fListaCidades.AddFromJSonStr(ReadAnswerText());
  for (TKespIBGEUF* uf : fListaUFs) uf->CidadesCarregadas = true;
  SalvarCache();
}

void TKespIBGE::ObterCidades(int codUF) {
  ObterUFs();
  const int index = fListaUFs.Find(codUF);
  if (index < 0) throw EKespIBGEException("Código da UF: " + std::to_string(codUF) + " inválido");
  TKespIBGEUF& uf = *fListaUFs[index];
  if (uf.CidadesCarregadas) return;

  HTTPGet(ServiceURL(PathMunicipiosDaUF(codUF)));
  fListaCidades.AddFromJSonStr(ReadAnswerText());
  // The mark is set only after the answer has been read, so a failed request is tried again at the
  // next search.
  uf.CidadesCarregadas = true;
  SalvarCache();
}

void TKespIBGE::ObterCidades(std::string_view uf) {
  if (fListaUFs.Count() == 0) ObterUFs();
  const int codUF = UFToCodUF(uf);
  if (codUF <= 0) throw EKespIBGEException("UF: " + std::string(uf) + " inválida");
  ObterCidades(codUF);
}

int TKespIBGE::UFToCodUF(std::string_view uf) {
  if (fListaUFs.Count() == 0) ObterUFs();
  return fListaUFs.UFToCodUF(uf);
}

void TKespIBGE::CarregarCache() {
  // Set before anything is read, so that a missing, empty or expired cache is tried once and not
  // at every search.
  fCacheLido = true;
  const std::string name = CacheArquivo();
  if (name.empty() && !OnLerCache) return;

  std::vector<std::string> lines;
  bool tratado = false;
  // The handler comes first. If it leaves `tratado` false and the file exists, the file's lines
  // replace those it supplied.
  if (OnLerCache) OnLerCache(lines, tratado);
  std::error_code error;
  if (!tratado && !name.empty() && fs::is_regular_file(name, error)) {
    TDateTime age = 0;
    // The limit itself still counts as valid: with 30, a file 30 days old is read and one of 31
    // days is removed. If the age cannot be determined, the file is used.
    if (fCacheDiasValidade > 0 && FileAge(name, age) && DaysBetween(Now(), age) > fCacheDiasValidade) {
      RemoveFile(name, error);
      return;
    }
    lines = SplitLines(ReadTextFile(name));
  }
  // Without lines the lists in memory stay as they are; otherwise the cache replaces both.
  if (lines.empty()) return;

  fListaUFs.Clear();
  fListaCidades.Clear();
  for (const std::string& line : lines) {
    try {
      if (IsUFLine(line)) {
        auto uf = std::make_unique<TKespIBGEUF>();
        uf->SetAsString(line);
        // SalvarCidades writes a UF's line only when municipalities follow it, so the line itself
        // shows that they are in the cache.
        uf->CidadesCarregadas = true;
        fListaUFs.Add(std::move(uf));
      } else {
        auto cidade = std::make_unique<TKespIBGECidade>();
        cidade->SetAsString(line);
        // The search key depends on the current case and accent setting, so it is computed here
        // for each line.
        cidade->MunicipioIdx = MunicipioSearchKey(cidade->Municipio, fIgnorarCaixaEAcentos);
        fListaCidades.Add(std::move(cidade));
      }
    } catch (const std::exception&) {
      // A damaged line is left out; the service fills the gap.
    }
  }
}

void TKespIBGE::SalvarCache() {
  const std::string name = CacheArquivo();
  if (name.empty() && !OnGravarCache) return;
  // Both lists must be filled, so an empty cache never replaces a good one.
  if (fListaUFs.Count() == 0) throw EKespIBGEException("Tabelas de UF não está na memória");
  if (fListaCidades.Count() == 0) throw EKespIBGEException("Tabelas de Cidades não está na memória");

  std::vector<std::string> lines;
  SalvarCidades(lines);
  bool tratado = false;
  if (OnGravarCache) OnGravarCache(lines, tratado);
  if (tratado || name.empty()) return;
  try {
    SaveBytesToFile(name, EncodeAnsiBytes(JoinLines(lines)));
  } catch (const std::exception& e) {
    // The lists stay good in memory; only the next run has to fetch them again.
    LogWarning("Não foi possível gravar o cache de municípios \"" + name + "\": " + e.what());
  }
}

void TKespIBGE::SalvarCidades(std::vector<std::string>& lines) {
  // Sorting by code brings the municipalities of a UF together, so the loop below can write each
  // UF line once, when the UF changes.
  fListaCidades.SortByCodMunicipio();
  lines.clear();
  std::optional<int> previousUF;
  for (const TKespIBGECidade* cidade : fListaCidades) {
    if (previousUF != cidade->CodUF) {
      previousUF = cidade->CodUF;
      // A UF missing from the UF list gives no line; its municipalities still do.
      if (const int index = fListaUFs.Find(cidade->CodUF); index >= 0) lines.push_back(fListaUFs[index]->AsString());
    }
    lines.push_back(cidade->AsString());
  }
}

void TKespIBGE::SalvarCidades(std::ostream& stream) {
  std::vector<std::string> lines;
  SalvarCidades(lines);
  stream << EncodeAnsiBytes(JoinLines(lines));
}

// Unlike SalvarCache, this lets a failed write reach the caller, and an existing file is refused
// unless `overwrite` is set.
void TKespIBGE::SalvarCidades(std::string_view fileName, bool overwrite) {
  const std::string name = text::Trim(fileName);
  if (name.empty()) throw EKespIBGEException("Nome do Arquivo não informado");
  std::error_code error;
  if (!overwrite && fs::exists(name, error)) throw EKespIBGEException("Arquivo " + name + " já existente");
  std::vector<std::string> lines;
  SalvarCidades(lines);
  SaveBytesToFile(name, EncodeAnsiBytes(JoinLines(lines)));
}

}  // namespace velnor
