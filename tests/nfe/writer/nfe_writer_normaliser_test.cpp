// The address normaliser against the fake city-code service on loopback.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "fiscal/codes/uf_table.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/dfe/municipality_lookup.h"
#include "nfe/writer/nfe_w.h"
#include "tests/fiscal/fake_city_code_service.h"
#include "tests/nfe/writer/nfe_writer_fixture.h"
#include "tests/nfe/writer/writer_test_helpers.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

using test::Contains;
using test::Inner;

// The process's lookup on this server, its cache in `folder`. Other tests of
// this program may have loaded it already: a cache of every UF but those of
// these tests (RS, SC) is read again, so that their municipalities come from
// the service.
void UseService(const test::FakeHttpServer& server, const test::TempDir& folder) {
  std::string cache;
  for (const UFRow& uf : kUFTable)
    if (uf.code != 42 && uf.code != 43)
      cache += std::to_string(uf.code) + "|" + std::string(uf.acronym) + "|UF|R|Regiao|0|0\r\n";
  test::WriteBytes(folder / "KespIBGE.txt", cache);
  TKespIBGE& lookup = GetSharedIbgeLookup(folder.path().string());
  lookup.SetBaseURL(server.Url());
  lookup.SetTimeOut(2000);
  lookup.OnAntesAbrirHTTP = nullptr;
  const bool ignorar = lookup.IgnorarCaixaEAcentos();
  lookup.SetIgnorarCaixaEAcentos(!ignorar);
  lookup.SetIgnorarCaixaEAcentos(ignorar);
}

std::string EnderEmit(TNFe& nfe, const test::TempDir& folder, bool normalise) {
  TNFeW writer(nfe);
  writer.Opcoes.NormatizarMunicipios = normalise;
  writer.Opcoes.PathArquivoMunicipios = folder.path().string();
  writer.GerarXml();
  return Inner(writer.Gerador.ArquivoFormatoXML, "enderEmit");
}

TEST(NFeWriterNormaliser, CompletesAddressesFromTheCityCodeService) {
  test::FakeHttpServer server;
  server.Start();
  test::ServeCityCodes(server, {{4314902, "Porto Alegre"}, {4304606, "Canoas"}});
  test::TempDir folder;
  UseService(server, folder);

  TNFe nfe;
  test::FillMinimalNote(nfe);
  TenderEmit& ender = nfe.Emit.EnderEmit;
  ender.cMun = 0;
  ender.xMun = "Canoas";
  ender.UF = "RS";
  EXPECT_TRUE(Contains(EnderEmit(nfe, folder, false), "<cMun>0</cMun><xMun>Canoas</xMun>"));
  EXPECT_TRUE(Contains(EnderEmit(nfe, folder, true), "<cMun>4304606</cMun><xMun>Canoas</xMun>"));

  ender.cMun = 4314902;
  ender.xMun.clear();
  ender.UF.clear();
  EXPECT_TRUE(Contains(EnderEmit(nfe, folder, true),
                       "<cMun>4314902</cMun><xMun>Porto Alegre</xMun><UF>RS</UF>"));

  ender.cMun = 0;  // nothing to look up by: written as it is, with its alert
  ender.xMun = " ";
  EXPECT_TRUE(Contains(EnderEmit(nfe, folder, true), "<cMun>0</cMun>"));

  ender.cMun = 4399999;  // not a municipality of the service
  ender.xMun.clear();
  EXPECT_TRUE(Contains(EnderEmit(nfe, folder, true), "<cMun>4399999</cMun><xMun/><UF/>"));
  EXPECT_GT(server.RequestCount(), 0u);
}

TEST(NFeWriterNormaliser, ServiceDownStopsTheWritingWithTheLookupsMessage) {
  test::FakeHttpServer server;
  server.Start();
  test::TempDir folder;
  UseService(server, folder);
  server.Stop();

  TNFe nfe;
  test::FillMinimalNote(nfe);
  nfe.Emit.EnderEmit.cMun = 4205407;
  nfe.Emit.EnderEmit.xMun.clear();
  TNFeW writer(nfe);
  writer.Opcoes.NormatizarMunicipios = true;
  writer.Opcoes.PathArquivoMunicipios = folder.path().string();
  const auto start = std::chrono::steady_clock::now();
  try {
    writer.GerarXml();
    ADD_FAILURE() << "no exception";
  } catch (const EKespDFeException& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("Erro HTTP")) << e.what();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

  // The next run starts clean.
  writer.Opcoes.NormatizarMunicipios = false;
  TNFeW fresh(nfe);
  EXPECT_EQ(writer.GerarXml(), fresh.GerarXml());
  EXPECT_EQ(writer.Gerador.ArquivoFormatoXML, fresh.Gerador.ArquivoFormatoXML);
  EXPECT_EQ(writer.Gerador.ListaDeAlertas, fresh.Gerador.ListaDeAlertas);
}

}  // namespace
}  // namespace velnor
