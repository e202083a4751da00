#pragma once

// The city-code service's answers on a FakeHttpServer: the 27 UFs (gzip-compressed
// when the request accepts it), every municipality, and those of each UF that has
// some. Municipalities belong to the UF of their code's first two digits.

#include <string>
#include <vector>

#include "tests/support/fake_http_server.h"

namespace velnor::test {

struct FakeMunicipality {
  int code;
  std::string name;
};

std::string FakeUFsJson();
std::string FakeMunicipalitiesJson(const std::vector<FakeMunicipality>& municipalities);

// Paths of the service.
inline constexpr const char* kFakeUFsPath = "/api/v1/localidades/estados/";
inline constexpr const char* kFakeAllMunicipalitiesPath = "/api/v1/localidades/municipios";
std::string FakeUFMunicipalitiesPath(int codUF);

void ServeCityCodes(FakeHttpServer& server, const std::vector<FakeMunicipality>& municipalities);

}  // namespace velnor::test
