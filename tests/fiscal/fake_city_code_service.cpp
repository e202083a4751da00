/*
 * Builds the JSON answers of a city-code service and registers them on a FakeHttpServer. UF data
 * comes from the fixed tables below, municipality data from the caller's list, and both go through
 * UFJson, so a UF looks the same alone or nested in a municipality. ServeCityCodes ties them
 * together: the UF list is rendered on each request, while the municipality bodies are rendered
 * once at registration, so later changes to the caller's list don't show.
 */
#include "tests/fiscal/fake_city_code_service.h"

#include <array>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string_view>

#include "fiscal/codes/uf_table.h"
#include "platform/compression/compression.h"

namespace velnor::test {
namespace {

struct UFName {
  std::string_view acronym;
  std::string_view name;
  int region;
};

struct Region {
  int id;
  std::string_view acronym;
  std::string_view name;
};
// RegionJson indexes this array by region id, so each entry must stay at the position equal to its
// id; the blank entry 0 keeps Norte at 1.
constexpr std::array<Region, 6> kRegions = {{
    {0, "", ""}, {1, "N", "Norte"}, {2, "NE", "Nordeste"}, {3, "SE", "Sudeste"}, {4, "S", "Sul"}, {5, "CO", "Centro-Oeste"},
}};

constexpr std::array<UFName, 27> kUFNames = {{
    {"RO", "Rondônia", 1},         {"AC", "Acre", 1},          {"AM", "Amazonas", 1},
    {"RR", "Roraima", 1},          {"PA", "Pará", 1},          {"AP", "Amapá", 1},
    {"TO", "Tocantins", 1},        {"MA", "Maranhão", 2},      {"PI", "Piauí", 2},
    {"CE", "Ceará", 2},            {"RN", "Rio Grande do Norte", 2}, {"PB", "Paraíba", 2},
    {"PE", "Pernambuco", 2},       {"AL", "Alagoas", 2},       {"SE", "Sergipe", 2},
    {"BA", "Bahia", 2},            {"MG", "Minas Gerais", 3},  {"ES", "Espírito Santo", 3},
    {"RJ", "Rio de Janeiro", 3},   {"SP", "São Paulo", 3},     {"PR", "Paraná", 4},
    {"SC", "Santa Catarina", 4},   {"RS", "Rio Grande do Sul", 4}, {"MS", "Mato Grosso do Sul", 5},
    {"MT", "Mato Grosso", 5},      {"GO", "Goiás", 5},         {"DF", "Distrito Federal", 5},
}};

// Escapes only quotes and backslashes; other bytes, accented UTF-8 letters included, are copied
// unchanged.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string RegionJson(int region) {
  const Region& r = kRegions[static_cast<std::size_t>(region)];
  return "{\"id\":" + std::to_string(r.id) + ",\"sigla\":" + Quoted(r.acronym) + ",\"nome\":" + Quoted(r.name) + "}";
}

std::string UFJson(const UFName& uf) {
  return "{\"id\":" + std::to_string(UFAcronymToCode(uf.acronym)) + ",\"sigla\":" + Quoted(uf.acronym) +
         ",\"nome\":" + Quoted(uf.name) + ",\"regiao\":" + RegionJson(uf.region) + "}";
}

// Compares against UFAcronymToCode because the table holds no codes. Throws when nothing matches,
// so a municipality with a wrong prefix stops the setup instead of being served under a made-up
// UF.
const UFName& UFOfCode(int codUF) {
  for (const UFName& uf : kUFNames)
    if (UFAcronymToCode(uf.acronym) == codUF) return uf;
  throw std::invalid_argument("no UF " + std::to_string(codUF));
}

CannedResponse Json(std::string body) {
  return CannedResponse::Text(200, std::move(body), "application/json;charset=UTF-8");
}

}  // namespace

std::string FakeUFsJson() {
  std::string json = "[";
  for (const UFName& uf : kUFNames) json += (json.size() > 1 ? "," : "") + UFJson(uf);
  return json + "]";
}

std::string FakeMunicipalitiesJson(const std::vector<FakeMunicipality>& municipalities) {
  std::string json = "[";
  for (const FakeMunicipality& m : municipalities) {
    // Seven-digit codes are expected: 3550308 gives UF 35, and from that the microrregiao id 35001
    // and the mesorregiao id 3501. Municipalities of one UF therefore share both ids.
    const int codUF = m.code / 100000;
    const std::string micro = std::to_string(codUF * 1000 + 1);
    json += std::string(json.size() > 1 ? "," : "") + "{\"id\":" + std::to_string(m.code) + ",\"nome\":" + Quoted(m.name) +
            ",\"microrregiao\":{\"id\":" + micro + ",\"nome\":\"Micro\",\"mesorregiao\":{\"id\":" +
            std::to_string(codUF * 100 + 1) + ",\"nome\":\"Meso\",\"UF\":" + UFJson(UFOfCode(codUF)) + "}}}";
  }
  return json + "]";
}

std::string FakeUFMunicipalitiesPath(int codUF) {
  char path[64];
  std::snprintf(path, sizeof path, "/api/v1/localidades/estados/%02d/municipios", codUF);
  return path;
}

void ServeCityCodes(FakeHttpServer& server, const std::vector<FakeMunicipality>& municipalities) {
  server.Handle(kFakeUFsPath, [](const RecordedRequest& request) {
    // Content-Encoding goes only with the compressed body; a request that doesn't name gzip gets
    // plain JSON.
    if (request.Header("Accept-Encoding").find("gzip") == std::string::npos) return Json(FakeUFsJson());
    return Json(CompressToGZip(FakeUFsJson())).WithHeader("Content-Encoding", "gzip");
  });
  server.Serve(kFakeAllMunicipalitiesPath, Json(FakeMunicipalitiesJson(municipalities)));
  // Groups by UF and keeps the caller's order within each; a UF without municipalities gets no
  // path registered here.
  std::map<int, std::vector<FakeMunicipality>> byUF;
  for (const FakeMunicipality& m : municipalities) byUF[m.code / 100000].push_back(m);
  for (const auto& [codUF, list] : byUF) server.Serve(FakeUFMunicipalitiesPath(codUF), Json(FakeMunicipalitiesJson(list)));
}

}  // namespace velnor::test
