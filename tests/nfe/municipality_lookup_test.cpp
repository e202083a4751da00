#include "nfe/dfe/municipality_lookup.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "fiscal/codes/uf_table.h"
#include "fiscal/files/file_utils.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

// A cache file with every UF, so that nothing is fetched, and three municipalities.
std::string CacheText() {
  std::string text;
  for (const UFRow& uf : kUFTable)
    text += std::to_string(uf.code) + "|" + std::string(uf.acronym) + "|UF|R|Regiao|0|0\r\n";
  text += "3509502|Campinas|35|SP|0|0\r\n";
  text += "3550308|S\xE3o Paulo|35|SP|0|0\r\n";
  text += "3304557|Rio de Janeiro|33|RJ|0|0\r\n";
  return text;
}

// The shared lookup never goes to the network in these tests.
void RefuseRequests() {
  GetSharedIbgeLookup("").OnAntesAbrirHTTP = [](std::string& url) {
    throw std::logic_error("request in a test: " + url);
  };
}

TEST(MunicipalityLookup, CacheFileFollowsTheFolder) {
  TKespIBGE& lookup = GetSharedIbgeLookup("/tmp/velnor-a");
  EXPECT_EQ(lookup.CacheArquivo(), "/tmp/velnor-a/KespIBGE.txt");
  EXPECT_EQ(&GetSharedIbgeLookup("/tmp/velnor-b/"), &lookup);
  EXPECT_EQ(lookup.CacheArquivo(), "/tmp/velnor-b/KespIBGE.txt");
  GetSharedIbgeLookup("");
  EXPECT_EQ(lookup.CacheArquivo(), GetApplicationFolder() + "KespIBGE.txt");

  lookup.SetCacheArquivo("cidades.txt");
  EXPECT_EQ(GetSharedIbgeLookup("/tmp/velnor-c").CacheArquivo(), "/tmp/velnor-c/cidades.txt");
  lookup.SetCacheArquivo("");
  EXPECT_EQ(GetSharedIbgeLookup("/tmp/velnor-c").CacheArquivo(), "/tmp/velnor-c/KespIBGE.txt");
}

TEST(MunicipalityLookup, FindsByCodeAndByName) {
  test::TempDir dir;
  test::WriteBytes(dir / "KespIBGE.txt", CacheText());
  RefuseRequests();
  const std::string folder = dir.path().string();

  std::string uf = "x", name = "x";
  FindMunicipalityByCode(3550308, folder, true, uf, name);
  EXPECT_EQ(uf, "SP");
  EXPECT_EQ(name, "São Paulo");
  FindMunicipalityByCode(3304557, folder, false, uf, name);
  EXPECT_EQ(uf, "RJ");
  EXPECT_EQ(name, "Rio de Janeiro");
  FindMunicipalityByCode(3550309, folder, true, uf, name);  // not listed
  EXPECT_EQ(uf, "");
  EXPECT_EQ(name, "");

  EXPECT_EQ(FindMunicipalityCodeByName("São P", "SP", folder), 3550308);
  EXPECT_EQ(FindMunicipalityCodeByName("Camp", "", folder), 3509502);
  EXPECT_EQ(FindMunicipalityCodeByName("Campinas", "RJ", folder), 0);
  EXPECT_THROW(FindMunicipalityCodeByName("", "SP", folder), EKespIBGEException);
  try {
    FindMunicipalityCodeByName("Campinas", "ZZ", folder);
    ADD_FAILURE() << "no exception";
  } catch (const EKespIBGEException& e) {
    EXPECT_STREQ(e.what(), "UF ZZ não encontrada");
  }

  // Code 90 is a UF code of the key rules, but no UF of the lookup: its failure
  // is swallowed or raised as the framework's exception.
  uf = name = "x";
  FindMunicipalityByCode(9000000, folder, false, uf, name);
  EXPECT_EQ(uf, "");
  EXPECT_EQ(name, "");
  try {
    FindMunicipalityByCode(9000000, folder, true, uf, name);
    ADD_FAILURE() << "no exception";
  } catch (const EKespDFeException& e) {
    EXPECT_STREQ(e.what(), "Código da UF: 90 inválido");
  }
  EXPECT_EQ(uf, "");
  EXPECT_EQ(name, "");
}

// A code whose first two digits are no UF code is not looked up at all.
TEST(MunicipalityLookup, NoLookupWithoutAUFCode) {
  RefuseRequests();
  GetSharedIbgeLookup("/nonexistent-folder");
  for (int code : {1000000, 0, 9900000, -3550308, 99}) {
    std::string uf = "x", name = "x";
    FindMunicipalityByCode(code, "/nonexistent-folder", true, uf, name);
    EXPECT_EQ(uf, "") << code;
    EXPECT_EQ(name, "") << code;
  }
}

}  // namespace
}  // namespace velnor
