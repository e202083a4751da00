/*
 * Drives TKespIBGE, a lookup of Brazilian municipalities, against a fake HTTP server on the
 * loopback, and checks what it returns, which paths it requests and which bytes it leaves in its
 * cache. A search takes what it can from the cache file, asks the service for the UF list when
 * that is incomplete and for the municipalities of a UF not yet loaded, then writes the cache. The
 * fixture gives a test its own folder and server, so the cache file is the state that passes from
 * one lookup to the next. Two lookups in one test stand for two runs of a program. Text is UTF-8
 * in memory but one byte per accented letter in the file, hence the hex escapes in the expected
 * bytes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "fiscal/files/file_utils.h"
#include "fiscal/lookups/kesp_ibge.h"
#include "platform/base/errors.h"
#include "platform/base/warnings.h"
#include "platform/time/clock.h"
#include "tests/fiscal/fake_city_code_service.h"
#include "tests/support/exception_message.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {
namespace fs = std::filesystem;
using test::CannedResponse;
using test::ExceptionMessage;
using test::FakeMunicipality;
using testing::ElementsAre;
using testing::HasSubstr;

// One municipality in every UF, and a few more.
const std::vector<FakeMunicipality> kMunicipalities = {
    {1100205, "Porto Velho"},   {1200401, "Rio Branco"},     {1302603, "Manaus"},
    {1400100, "Boa Vista"},     {1501402, "Belém"},          {1600303, "Macapá"},
    {1721000, "Palmas"},        {2111300, "São Luís"},       {2201903, "Bom Jesus"},
    {2211001, "Teresina"},      {2304400, "Fortaleza"},      {2408102, "Natal"},
    {2507507, "João Pessoa"},   {2611606, "Recife"},         {2704302, "Maceió"},
    {2800308, "Aracaju"},       {2927408, "Salvador"},       {3106200, "Belo Horizonte"},
    {3205309, "Vitória"},       {3304557, "Rio de Janeiro"}, {3304904, "São Gonçalo"},
    {3509502, "Campinas"},      {3549904, "São José dos Campos"}, {3550308, "São Paulo"},
    {4106902, "Curitiba"},      {4205407, "Florianópolis"},  {4302303, "Bom Jesus"},
    {4314902, "Porto Alegre"},  {5002704, "Campo Grande"},   {5103403, "Cuiabá"},
    {5208707, "Goiânia"},       {5300108, "Brasília"},
};

// The cache lines of UF 35 alone, as the file holds them.
const std::string kCacheOfSP =
    "35|SP|S\xE3o Paulo|SE|Sudeste|0|0\r\n"
    "3509502|Campinas|35|SP|0|0\r\n"
    "3549904|S\xE3o Jos\xE9 dos Campos|35|SP|0|0\r\n"
    "3550308|S\xE3o Paulo|35|SP|0|0\r\n";

// The server answers from kMunicipalities, so the codes and names expected below must come from
// that table. Adding a row can change the search results and cache bytes that the tests spell out,
// such as kCacheOfSP.
class KespIBGETest : public testing::Test {
 protected:
  void SetUp() override {
    server_.Start();
    test::ServeCityCodes(server_, kMunicipalities);
  }

  // The file does not exist when a test begins, and every lookup from NewLookup gets this same
  // path. That is how a second lookup finds what the first one saved.
  fs::path CachePath() const { return dir_ / "KespIBGE.txt"; }

  // A lookup on the fake service whose requests never leave the loopback.
  std::unique_ptr<TKespIBGE> NewLookup() {
    auto ibge = std::make_unique<TKespIBGE>();
    ibge->SetBaseURL(server_.Url());
    ibge->SetCacheArquivo(CachePath().string());
    ibge->SetTimeOut(5000);
    // The closing slash matters for the prefix test: without it, a URL on port 8080 would pass as
    // one on port 80. The hook outlives this function, so it captures the string by value.
    const std::string loopback = server_.Url("/");
    ibge->OnAntesAbrirHTTP = [loopback](std::string& url) {
      if (!url.starts_with(loopback)) throw std::logic_error("request outside the fake service: " + url);
    };
    return ibge;
  }

  // Targets in order of arrival since the start or the last ClearRequests. Tests compare them with
  // ElementsAre, which fails on an extra or reordered request as well as on a missing one.
  std::vector<std::string> RequestedPaths() const {
    std::vector<std::string> paths;
    for (const auto& request : server_.Requests()) paths.push_back(request.target);
    return paths;
  }

  test::TempDir folder_;
  // Initialised from folder_, so it must stay declared after it: members are initialised in
  // declaration order.
  const fs::path dir_ = folder_.path();
  test::FakeHttpServer server_;
};

// The leading two digits of a municipality code name its UF: 3550308 belongs to UF 35, so one
// request for that UF is enough to answer.
TEST_F(KespIBGETest, SearchByCodeFetchesOneUFAndFillsTheCache) {
  auto ibge = NewLookup();
  int fired = 0;
  ibge->OnBuscaEfetuada = [&](TKespComponent& sender) {
    EXPECT_EQ(&sender, ibge.get());
    ++fired;
  };

  // ASSERT rather than EXPECT, because the next line reads the first result and would run past an
  // empty list.
  ASSERT_EQ(ibge->BuscarPorCodigo(3550308), 1);
  const TKespIBGECidade& found = *ibge->Cidades()[0];
  EXPECT_EQ(found.Municipio, "São Paulo");
  EXPECT_EQ(found.UF, "SP");
  EXPECT_EQ(found.CodUF, 35);
  // The search key stays empty while the option to ignore case and accents is off;
  // ListsParseTheServiceAnswers shows it filled.
  EXPECT_EQ(found.MunicipioIdx, "");
  EXPECT_EQ(fired, 1);

  // The UF list has to come first: it tells whether 35 is a known UF before its municipalities are
  // requested.
  EXPECT_THAT(RequestedPaths(), ElementsAre(test::kFakeUFsPath, test::FakeUFMunicipalitiesPath(35)));
  const auto requests = server_.Requests();
  EXPECT_EQ(requests[0].Header("Accept-Encoding"), "deflate, gzip");
  // All 27 UFs are known after the search, yet the file holds SP alone: UFs whose municipalities
  // have not been loaded are left out of it.
  EXPECT_EQ(ibge->ListaUFs().Count(), 27);
  EXPECT_EQ(test::ReadBytes(CachePath()), kCacheOfSP);

  // The UF is loaded now: no further request, whether the code exists or not.
  EXPECT_EQ(ibge->BuscarPorCodigo(3509502), 1);
  EXPECT_EQ(ibge->Cidades()[0]->Municipio, "Campinas");
  // 3599999 has a valid UF but no municipality. That is an empty result, not an error, and the
  // event still fires, which makes three for the three searches.
  EXPECT_EQ(ibge->BuscarPorCodigo(3599999), 0);
  EXPECT_EQ(server_.RequestCount(), 2u);
  EXPECT_EQ(fired, 3);
}

TEST_F(KespIBGETest, CodeZeroAndUnknownUFRaise) {
  auto ibge = NewLookup();
  EXPECT_EQ(ExceptionMessage([&] { ibge->BuscarPorCodigo(0); }), "Código do Município deve ser informado");
  // Code 0 is refused before anything is loaded, so the server has seen no request yet.
  EXPECT_EQ(server_.RequestCount(), 0u);
  // 9912345 gives UF 99, which is not in the list. The calls after it show that an unknown UF
  // abbreviation is worded differently by each method; BuscarPorUF reports the code -1.
  EXPECT_EQ(ExceptionMessage([&] { ibge->BuscarPorCodigo(9912345); }), "Código da UF: 99 inválido");
  EXPECT_EQ(ExceptionMessage([&] { ibge->BuscarPorUF("XX"); }), "Código da UF: -1 inválido");
  EXPECT_EQ(ExceptionMessage([&] { ibge->ObterCidades("XX"); }), "UF: XX inválida");
  EXPECT_EQ(ExceptionMessage([&] { ibge->BuscarPorNome("Recife", "XX"); }), "UF XX não encontrada");
  // The name is trimmed before it is checked, so blanks count as no name even with a valid UF.
  EXPECT_EQ(ExceptionMessage([&] { ibge->BuscarPorNome("  ", "PE"); }), "Nome do Município deve ser informado");
}

TEST_F(KespIBGETest, NextRunReadsTheCache) {
  // The temporary lookup is gone at the end of this statement. Whatever the second one knows must
  // come from the file.
  NewLookup()->BuscarPorCodigo(3550308);
  server_.ClearRequests();

  // The cache holds one UF: only the UF list is asked for again.
  auto second = NewLookup();
  EXPECT_EQ(second->BuscarPorCodigo(3549904), 1);
  EXPECT_EQ(second->Cidades()[0]->Municipio, "São José dos Campos");
  EXPECT_THAT(RequestedPaths(), ElementsAre(test::kFakeUFsPath));
}

TEST_F(KespIBGETest, FullCacheNeedsNoRequest) {
  // Without a UF the municipalities come in a single request for the whole country, not one per
  // UF. The file then lists each UF followed by its own municipalities, from 11 to 53.
  NewLookup()->ObterCidades();
  EXPECT_THAT(RequestedPaths(), ElementsAre(test::kFakeUFsPath, test::kFakeAllMunicipalitiesPath));
  const std::string cache = test::ReadBytes(CachePath());
  EXPECT_THAT(cache, testing::StartsWith("11|RO|Rond\xF4nia|N|Norte|0|0\r\n1100205|Porto Velho|11|RO|0|0\r\n"));
  EXPECT_THAT(cache, testing::EndsWith("53|DF|Distrito Federal|CO|Centro-Oeste|0|0\r\n5300108|Bras\xEDlia|53|DF|0|0\r\n"));
  server_.ClearRequests();

  auto next = NewLookup();
  // The UF is matched without regard to letter case. No UF list is requested this time because the
  // cache already holds the 27 of them, unlike the one-UF cache in NextRunReadsTheCache.
  EXPECT_EQ(next->BuscarPorUF("rj"), 2);
  EXPECT_EQ(next->Cidades()[0]->CodMunicipio, 3304557);
  EXPECT_EQ(next->Cidades()[1]->CodMunicipio, 3304904);
  EXPECT_EQ(next->BuscarPorNome("Goiânia", "", true), 1);
  EXPECT_EQ(next->ListaUFs().Count(), 27);
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(KespIBGETest, ExpiredCacheIsDeletedAndFetchedAgain) {
  NewLookup()->BuscarPorCodigo(3550308);
  server_.ClearRequests();
  {
    // Clock values count days, so 0.5 is twelve hours. With a validity of 1 day the file is still
    // good, and the municipalities of UF 35 are not requested again.
    ScopedClock halfADayLater(SystemNow() + 0.5);
    auto fresh = NewLookup();
    fresh->SetCacheDiasValidade(1);
    fresh->BuscarPorCodigo(3550308);
    EXPECT_THAT(RequestedPaths(), ElementsAre(test::kFakeUFsPath));
  }
  server_.ClearRequests();
  {
    // At 2.5 days the file is past its validity of 1 day, so both requests are made again. The
    // blocks keep one shifted clock from overlapping the other.
    ScopedClock twoDaysLater(SystemNow() + 2.5);
    auto expired = NewLookup();
    expired->SetCacheDiasValidade(1);
    EXPECT_EQ(expired->BuscarPorCodigo(3550308), 1);
    EXPECT_THAT(RequestedPaths(), ElementsAre(test::kFakeUFsPath, test::FakeUFMunicipalitiesPath(35)));
  }
  // The second fetch has written the file anew with the same content.
  EXPECT_EQ(test::ReadBytes(CachePath()), kCacheOfSP);
}

// The codes are compared in order, so they must be listed as the search returns them.
struct NameCase {
  const char* name;
  const char* uf;
  bool exact;
  bool ignoreCase;
  std::vector<int> codes;
};

TEST_F(KespIBGETest, SearchByName) {
  // Results are sorted by name, not by code: "São" gives São Gonçalo, São José dos Campos, São
  // Luís, São Paulo, that is 3304904, 3549904, 2111300, 3550308. The same text finds nothing as an
  // exact name. The UF is trimmed and matched in either letter case even when ignoreCase is off,
  // as " pi " shows.
  const NameCase cases[] = {
      {"São Paulo", "", true, false, {3550308}},
      {"São", "", false, false, {3304904, 3549904, 2111300, 3550308}},
      {"São", "SP", false, false, {3549904, 3550308}},
      {"São", "", true, false, {}},
      {"Bom Jesus", "RS", true, false, {4302303}},
      {"Bom Jesus", " pi ", true, false, {2201903}},
      {"Xique", "", false, false, {}},
      {"Xique", "", true, false, {}},
      {"SAO PAULO", "", true, false, {}},
      {"SAO PAULO", "", true, true, {3550308}},
      {"sao j", "sp", false, true, {3549904}},
  };
  auto ibge = NewLookup();
  for (const NameCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "/" + c.uf);
    // One lookup serves all the cases, so turning the option on must also affect municipalities
    // loaded while it was off.
    ibge->SetIgnorarCaixaEAcentos(c.ignoreCase);
    std::vector<int> codes;
    const int count = ibge->BuscarPorNome(c.name, c.uf, c.exact);
    for (const TKespIBGECidade* cidade : ibge->Cidades()) codes.push_back(cidade->CodMunicipio);
    EXPECT_EQ(count, static_cast<int>(codes.size()));
    EXPECT_EQ(codes, c.codes);
  }
}

// Bom Jesus exists in PI (2201903) and in RS (4302303). An exact search without a UF stops at one
// match, and which of the two it returns is left open here.
TEST_F(KespIBGETest, ExactNameInSeveralUFsGivesOne) {
  auto ibge = NewLookup();
  ASSERT_EQ(ibge->BuscarPorNome("Bom Jesus", "", true), 1);
  EXPECT_THAT((std::set<int>{2201903, 4302303}), testing::Contains(ibge->Cidades()[0]->CodMunicipio));
}

TEST_F(KespIBGETest, ChangingTheCaseOptionWithoutCacheRebuildsTheKeys) {
  auto ibge = NewLookup();
  // No cache file appears in this test, as the last check confirms, so the keys cannot be renewed
  // by reading one back. The three searches switch the option on and off again over the same
  // lookup.
  ibge->SetCacheArquivo("");
  EXPECT_EQ(ibge->BuscarPorNome("Belém", "PA", true), 1);
  ibge->SetIgnorarCaixaEAcentos(true);
  EXPECT_EQ(ibge->BuscarPorNome("BELEM", "PA", true), 1);
  ibge->SetIgnorarCaixaEAcentos(false);
  EXPECT_EQ(ibge->BuscarPorNome("Belém", "PA", true), 1);
  EXPECT_FALSE(fs::exists(CachePath()));
}

TEST_F(KespIBGETest, DamagedCacheLinesAreDropped) {
  // The first line has six fields where a UF needs seven, and the fifth has a letter in its code;
  // both are dropped. In the last name the letter a is written \x61 because a hex escape takes
  // every hex digit that follows, so "\xE7a" would be read as one oversized value.
  test::WriteBytes(CachePath(),
             "35|SP|S\xE3o Paulo|SE|Sudeste|0\r\n"
             "3550308|S\xE3o Paulo|35|SP|0|0\r\n"
             "33|RJ|Rio de Janeiro|SE|Sudeste|43750,42|17463349\r\n"
             "3304557|Rio de Janeiro|33|RJ|1200.27|6775561\r\n"
             "33x4904|S\xE3o Gon\xE7\x61lo|33|RJ|0|0\r\n"
             "\r\n");
  auto ibge = NewLookup();
  // Loading explicitly lets the lists be checked before a search adds the other UFs from the
  // service.
  ibge->CarregarCache();
  ASSERT_EQ(ibge->ListaUFs().Count(), 1);
  EXPECT_EQ(ibge->ListaUFs()[0]->UF, "RJ");
  // The decimal part may follow a comma or a point: 43750,42 here and 1200.27 in the municipality
  // below.
  EXPECT_DOUBLE_EQ(ibge->ListaUFs()[0]->Area, 43750.42);
  EXPECT_EQ(ibge->ListaUFs()[0]->Populacao, 17463349);
  EXPECT_TRUE(ibge->ListaUFs()[0]->CidadesCarregadas);
  // The two are 3550308 and 3304557. The first stays although the line of its own UF was dropped.
  ASSERT_EQ(ibge->ListaCidades().Count(), 2);

  // RJ comes from the cache; the UF list is completed from the service.
  EXPECT_EQ(ibge->BuscarPorCodigo(3304557), 1);
  EXPECT_DOUBLE_EQ(ibge->Cidades()[0]->Area, 1200.27);
  EXPECT_THAT(RequestedPaths(), ElementsAre(test::kFakeUFsPath));
}

TEST(KespIBGELineTest, CacheLinesReadAndWrite) {
  TKespIBGEUF uf;
  // The area is read with a comma and written with a point: 248219,485 becomes 248219.485.
  uf.SetAsString("35|SP|São Paulo|SE|Sudeste|248219,485|46024937");
  EXPECT_EQ(uf.AsString(), "35|SP|São Paulo|SE|Sudeste|248219.485|46024937");

  TKespIBGECidade cidade;
  // A closing separator is accepted on reading and not written back.
  cidade.SetAsString("3550308|São Paulo|35|SP|1521.11|12325232|");
  EXPECT_EQ(cidade.AsString(), "3550308|São Paulo|35|SP|1521.11|12325232");

  EXPECT_EQ(ExceptionMessage([&] { uf.SetAsString("35|SP|São Paulo|SE|Sudeste|0"); }),
            "Linha de UF inválida: 35|SP|São Paulo|SE|Sudeste|0");
  EXPECT_EQ(ExceptionMessage([&] { cidade.SetAsString("1|2|3"); }), "Linha de Cidade inválida: 1|2|3");
  EXPECT_THROW(cidade.SetAsString("x|Nome|35|SP|0|0"), EConvertError);
  // The line that failed to convert has left the earlier code in place.
  EXPECT_EQ(cidade.CodMunicipio, 3550308);
}

TEST_F(KespIBGETest, UFMissingFromTheAnswerKeepsItsMunicipalities) {
  // The UF list without SP.
  std::string ufs = test::FakeUFsJson();
  // The cut runs from the comma before SP to the comma before the UF with id 41, so the array
  // stays valid JSON. It relies on 41 coming right after 35 in the fake list.
  const std::size_t sp = ufs.find(",{\"id\":35");
  ufs.erase(sp, ufs.find(",{\"id\":41") - sp);
  server_.Serve(test::kFakeUFsPath, CannedResponse::Text(200, ufs, "application/json;charset=UTF-8"));
  auto ibge = NewLookup();
  ibge->ObterCidades();
  EXPECT_EQ(ibge->ListaUFs().Count(), 26);
  const std::string cache = test::ReadBytes(CachePath());
  // Municipalities of UF 35 are still written in code order after those of RJ, but with no UF line
  // ahead of them. The pattern "\r\n35|" below cannot match 3509502, since the bar must follow the
  // two digits.
  EXPECT_THAT(cache, HasSubstr("3304904|S\xE3o Gon\xE7\x61lo|33|RJ|0|0\r\n3509502|Campinas|35|SP|0|0\r\n"));
  EXPECT_THAT(cache, testing::Not(HasSubstr("\r\n35|")));
}

TEST_F(KespIBGETest, CacheThatCannotBeWrittenIsOnlyLogged) {
  std::vector<std::string> warnings;
  ScopedWarningSink sink([&](std::string_view text) { warnings.emplace_back(text); });
  auto ibge = NewLookup();
  // The folder "falta" is never created, so the write fails. The search must still return its
  // result and leave one warning that names the path.
  const std::string unwritable = (dir_ / "falta" / "KespIBGE.txt").string();
  ibge->SetCacheArquivo(unwritable);
  EXPECT_EQ(ibge->BuscarPorCodigo(3550308), 1);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr(unwritable));
}

TEST_F(KespIBGETest, ServiceFailuresRaiseAndTheNextTryStartsClean) {
  server_.Serve(test::kFakeUFsPath, CannedResponse::Text(500, "erro interno"));
  auto ibge = NewLookup();
  EXPECT_THAT(ExceptionMessage([&] { ibge->BuscarPorCodigo(3550308); }),
              testing::StartsWith("Erro HTTP: 500 Internal Server Error\r\n"));
  // A failed request leaves no UF behind; otherwise the next search could take a partial list for
  // a complete one.
  EXPECT_EQ(ibge->ListaUFs().Count(), 0);

  test::ServeCityCodes(server_, kMunicipalities);
  server_.ClearRequests();
  EXPECT_EQ(ibge->BuscarPorCodigo(3550308), 1);
  const auto requests = server_.Requests();
  // The retry must go out as a plain request without a body, with no header carried over from the
  // failed attempt.
  EXPECT_FALSE(requests.at(0).HasHeader("Content-Type"));
  EXPECT_FALSE(requests.at(0).HasHeader("Content-Length"));
}

TEST_F(KespIBGETest, BadAnswersRaise) {
  auto ibge = NewLookup();
  server_.Serve(test::kFakeUFsPath, CannedResponse::Text(200, "[]", "application/json"));
  // Three kinds of bad answer: an empty array, JSON cut short, and an object where an array is
  // expected. The list is still empty after each, so the next ObterUFs asks the service again.
  EXPECT_THROW(ibge->ObterUFs(), EReadError);
  server_.Serve(test::kFakeUFsPath, CannedResponse::Text(200, "[{\"id\":35,", "application/json"));
  EXPECT_THROW(ibge->ObterUFs(), std::exception);
  server_.Serve(test::kFakeUFsPath, CannedResponse::Text(200, "{\"id\":35}", "application/json"));
  EXPECT_THROW(ibge->ObterUFs(), std::exception);
  EXPECT_EQ(ibge->ListaUFs().Count(), 0);
}

TEST_F(KespIBGETest, ListsParseTheServiceAnswers) {
  auto ibge = NewLookup();
  // Set before the municipalities are added, so that their keys are built on the way in: "São
  // Paulo" gets "sao paulo".
  ibge->SetIgnorarCaixaEAcentos(true);
  ibge->ListaUFs().AddFromJSonStr(
      "[{\"id\":35,\"sigla\":\"SP\",\"nome\":\"São Paulo\",\"regiao\":{\"id\":3,\"sigla\":\"SE\",\"nome\":\"Sudeste\"}},"
      " {\"id\":53,\"sigla\":\"DF\"}, {\"regiao\":null}]");
  ASSERT_EQ(ibge->ListaUFs().Count(), 3);
  EXPECT_EQ(ibge->ListaUFs()[0]->AsString(), "35|SP|São Paulo|SE|Sudeste|0|0");
  // Absent or null members become 0 or empty text instead of an error.
  EXPECT_EQ(ibge->ListaUFs()[1]->AsString(), "53|DF||||0|0");
  EXPECT_EQ(ibge->ListaUFs()[2]->AsString(), "0|||||0|0");

  ibge->ListaCidades().AddFromJSonStr(test::FakeMunicipalitiesJson({{3550308, "São Paulo"}}));
  ibge->ListaCidades().AddFromJSonStr("[{\"id\":5101837,\"nome\":\"Nova Cidade\",\"microrregiao\":null}]");
  ASSERT_EQ(ibge->ListaCidades().Count(), 2);
  EXPECT_EQ(ibge->ListaCidades()[0]->AsString(), "3550308|São Paulo|35|SP|0|0");
  EXPECT_EQ(ibge->ListaCidades()[0]->MunicipioIdx, "sao paulo");
  // The UF is taken from the nested objects of the answer, not from the code: with a null
  // microrregiao, 5101837 gets UF 0 and not 51.
  EXPECT_EQ(ibge->ListaCidades()[1]->AsString(), "5101837|Nova Cidade|0||0|0");

  // An id given as a string raises, and the two entries already in the list stay.
  EXPECT_THROW(ibge->ListaCidades().AddFromJSonStr("[{\"id\":\"35\"}]"), std::exception);
  EXPECT_EQ(ibge->ListaCidades().Count(), 2);
}

TEST_F(KespIBGETest, CacheEventsReplaceTheFile) {
  std::vector<std::string> saved;
  auto ibge = NewLookup();
  // Setting tratado tells the lookup that the handler has stored the lines, so no file is written.
  // The lines arrive as UTF-8 without line ends, unlike the bytes of the file.
  ibge->OnGravarCache = [&](std::vector<std::string>& lines, bool& tratado) {
    saved = lines;
    tratado = true;
  };
  ibge->BuscarPorCodigo(3304557);
  EXPECT_FALSE(fs::exists(CachePath()));
  EXPECT_THAT(saved, ElementsAre("33|RJ|Rio de Janeiro|SE|Sudeste|0|0", "3304557|Rio de Janeiro|33|RJ|0|0",
                                 "3304904|São Gonçalo|33|RJ|0|0"));

  server_.ClearRequests();
  auto next = NewLookup();
  // There is no file to fall back on, so RJ can only come from these lines. They hold one UF,
  // which is why the UF list is still requested.
  next->OnLerCache = [&](std::vector<std::string>& lines, bool& tratado) {
    lines = saved;
    tratado = true;
  };
  EXPECT_EQ(next->BuscarPorNome("São Gonçalo", "RJ", true), 1);
  EXPECT_THAT(RequestedPaths(), ElementsAre(test::kFakeUFsPath));
}

TEST_F(KespIBGETest, SalvarCidadesToFilesAndStreams) {
  auto ibge = NewLookup();
  ibge->BuscarPorUF("SP");
  std::ostringstream stream;
  // The export has the same format, encoding and content as the cache file: the loaded UF and no
  // other.
  ibge->SalvarCidades(stream);
  EXPECT_EQ(stream.str(), kCacheOfSP);

  const fs::path copy = dir_ / "copia.txt";
  // The name is trimmed before use. The second argument allows overwriting: the same call with
  // false fails once the file exists, and with true it succeeds.
  ibge->SalvarCidades("  " + copy.string() + " ", false);
  EXPECT_EQ(test::ReadBytes(copy), kCacheOfSP);
  EXPECT_EQ(ExceptionMessage([&] { ibge->SalvarCidades(copy.string(), false); }),
            "Arquivo " + copy.string() + " já existente");
  EXPECT_NO_THROW(ibge->SalvarCidades(copy.string(), true));
  EXPECT_EQ(ExceptionMessage([&] { ibge->SalvarCidades(" ", true); }), "Nome do Arquivo não informado");
}

TEST(KespIBGEDefaultsTest, CacheFileLivesBesideTheProgram) {
  // Built without NewLookup, so these are the defaults that a program gets when it sets nothing.
  TKespIBGE ibge;
  EXPECT_EQ(ibge.CacheArquivo(), GetApplicationFolder() + "KespIBGE.txt");
  EXPECT_EQ(ibge.CacheDiasValidade(), 0);
  EXPECT_FALSE(ibge.IgnorarCaixaEAcentos());
  EXPECT_EQ(ibge.HTTPSend().Tls, TlsVersion::Tls1_2);
  ibge.SetCacheArquivo("/var/cache/velnor/cidades.txt");
  EXPECT_EQ(ibge.CacheArquivo(), "/var/cache/velnor/cidades.txt");
}

}  // namespace
}  // namespace velnor
