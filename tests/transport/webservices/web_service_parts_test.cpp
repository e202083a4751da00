// The parts of the NF-e operations that need no authority: the polling rhythm,
// the batch text, the reception-time correction and the operation table.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/base/wait.h"
#include "platform/compression/compression.h"
#include "platform/text/base64.h"
#include "platform/time/datetime.h"
#include "transport/webservices/batch_message.h"
#include "transport/webservices/nfe_web_service.h"
#include "transport/webservices/receipt_polling.h"
#include "transport/webservices/reception_time.h"

namespace velnor {
namespace {

// The first four fields are the input of a run; consultas and esperas are the number of queries
// and the waits in milliseconds it must produce.
struct PollingCase {
  std::uint32_t aguardar, intervalo;
  int tentativas;
  int emProcessamento;  // answers "in processing" before the last
  int consultas;
  std::vector<std::uint32_t> esperas;
};

TEST(ReceiptPolling, QueriesAndWaitsFollowTheSettings) {
  // One wait comes before the first query and one before each repeat. The attempts count the
  // repeats only: with 2 attempts and an answer that stays "in processing" there are 3 queries and
  // the waits 500, 1000, 1000. An initial wait of 0 is not made at all, and the 500 shows that the
  // one-second minimum applies to the interval alone.
  const PollingCase cases[] = {
      {3000, 1500, 5, 0, 1, {3000}},
      {3000, 1500, 5, 2, 3, {3000, 1500, 1500}},
      {0, 200, 5, 1, 2, {1000}},                                      // at least a second apart
      {500, 1000, 5, 100, 6, {500, 1000, 1000, 1000, 1000, 1000}},   // attempts run out
      {500, 1000, 2, 100, 3, {500, 1000, 1000}},
  };
  for (const PollingCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tentativas << " tentativas, " << c.emProcessamento << " em processamento");
    std::vector<std::uint32_t> esperas;
    // Takes the place of the real wait while in scope, so the cases run at once and the requested
    // times can be compared.
    ScopedWait wait([&](std::uint32_t ms) { esperas.push_back(ms); });
    int consultas = 0;
    // The callback returns true to be asked again. With emProcessamento 2 it answers true, true,
    // false, which makes 3 queries.
    ConsultarEnquantoEmProcessamento(c.aguardar, c.intervalo, c.tentativas,
                                     [&] { return ++consultas <= c.emProcessamento; });
    EXPECT_EQ(consultas, c.consultas);
    EXPECT_EQ(esperas, c.esperas);
  }
}

TEST(ReceiptPolling, AFailedQueryEndsThePolling) {
  std::vector<std::uint32_t> esperas;
  ScopedWait wait([&](std::uint32_t ms) { esperas.push_back(ms); });
  int consultas = 0;
  // The second query throws. The error must reach the caller unchanged, with neither a third query
  // nor a wait after the failure.
  EXPECT_THROW(ConsultarEnquantoEmProcessamento(100, 1000, 5,
                                                [&]() -> bool {
                                                  if (++consultas == 2) throw std::runtime_error("falhou");
                                                  return true;
                                                }),
               std::runtime_error);
  EXPECT_EQ(consultas, 2);
  EXPECT_EQ(esperas, (std::vector<std::uint32_t>{100, 1000}));
}

TEST(BatchMessage, TheBatchHoldsItsNumberTheSynchronousFlagAndTheNotes) {
  EXPECT_EQ(MontarEnviNFe("4.00", "12", ElementoIndSinc(true), "<NFe>a</NFe><NFe>b</NFe>"),
            "<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><idLote>12</idLote>"
            "<indSinc>1</indSinc><NFe>a</NFe><NFe>b</NFe></enviNFe>");
  // An empty flag text leaves indSinc out altogether, which differs from false, written as 0.
  EXPECT_EQ(MontarEnviNFe("2.00", "1", "", ""),
            "<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><idLote>1</idLote></enviNFe>");
  EXPECT_EQ(ElementoIndSinc(false), "<indSinc>0</indSinc>");
}

TEST(BatchMessage, TheZippedBatchIsTheUtf8BatchWithItsDeclaration) {
  const std::string mensagem = "<enviNFe><xMotivo>Ação</xMotivo></enviNFe>";
  const std::string zipado = CompactarLote(mensagem);
  // Compares the unpacked text and not the Base64, so the test does not depend on the exact bytes
  // the compressor writes.
  EXPECT_EQ(DecompressData(DecodeBase64(zipado)), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + mensagem);
}

TEST(BatchMessage, TheSizeLimitIs512000) {
  // 512000 is 500 * 1024 and still passes. The message divides by 1024 and drops the fraction, so
  // 512001 also reads 500 and 700000 (683.59) reads 683.
  EXPECT_EQ(ErroTamanhoDadosMsg(512000), "");
  EXPECT_EQ(ErroTamanhoDadosMsg(512001), "Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: 500 Kbytes");
  EXPECT_EQ(ErroTamanhoDadosMsg(700000), "Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: 683 Kbytes");
}

TEST(ReceptionTime, TheSvrsClockIsPutBackOneHourOutsideDaylightSaving) {
  const TDateTime agora = EncodeDate(2026, 5, 4) + EncodeTime(10, 0, 0);   // no daylight saving
  const TDateTime verao = EncodeDate(2017, 12, 4) + EncodeTime(10, 0, 0);  // daylight saving in SP
  // Capitals and the port are there on purpose: the host must be recognised in spite of both.
  const std::string url = "https://NFE-Homologacao.svrs.rs.gov.br:443/ws/NfeStatusServico/NfeStatusServico4.asmx";
  const std::string host = "nfe-homologacao.svrs.rs.gov.br";
  // A TDateTime counts days, so a minute is 1/1440.
  const double minuto = 1.0 / 1440;
  struct Case {
    const char* name;
    std::string url, host;
    TDateTime recebido, agora;
    TDateTime esperado;
  };
  // Beyond 50 minutes of difference one hour is taken off, whichever side the time is on: 51 ahead
  // becomes 9 behind (51 - 60), and 51 behind becomes 111 behind. Another host, an empty host or a
  // date in daylight saving leaves the time as received.
  const Case cases[] = {
      {"50 minutes ahead stay", url, host, agora + 50 * minuto, agora, agora + 50 * minuto},
      {"51 minutes ahead move", url, host, agora + 51 * minuto, agora, agora - 9 * minuto},
      {"51 minutes behind move", url, host, agora - 51 * minuto, agora, agora - 111 * minuto},
      {"another host", "https://nfe.fazenda.sp.gov.br/ws", host, agora + 60 * minuto, agora, agora + 60 * minuto},
      {"no host known", url, "", agora + 60 * minuto, agora, agora + 60 * minuto},
      {"daylight saving", url, host, verao + 60 * minuto, verao, verao + 60 * minuto},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 1e-9 of a day is under a tenth of a millisecond, enough to absorb the rounding of the minute
    // fractions.
    EXPECT_NEAR(CorrigirRecebimentoSVRS(c.url, c.host, c.recebido, c.agora, "SP"), c.esperado, 1e-9);
    // Within the tolerance no host can change the time.
    if (!ReceptionTimeOutsideTolerance(c.recebido, c.agora)) {
      EXPECT_NEAR(c.esperado, c.recebido, 1e-9);
    }
  }
  EXPECT_FALSE(ReceptionTimeOutsideTolerance(agora - 50 * minuto, agora));
  EXPECT_TRUE(ReceptionTimeOutsideTolerance(agora - 51 * minuto, agora));
  // User, port and path are cut off but the case is kept, so a comparison of hosts has to ignore
  // case itself.
  EXPECT_EQ(HostDaURL("https://user@Host.example:8443/a?b"), "Host.example");
  EXPECT_EQ(HostDaURL("host.example/x"), "host.example");
}

TEST(OperationTable, EveryOperationHasItsClassStatusLayoutAndFiles) {
  const TNFeOperacaoRow& status = DadosDaOperacao(opStatusServico);
  // The table holds C strings. EXPECT_EQ would compare their addresses, not the text.
  EXPECT_STREQ(status.classe, "TNFeStatusServico");
  EXPECT_EQ(status.status, stNFeStatusServico);
  EXPECT_STREQ(status.arqEnv, "ped-sta");
  const TNFeOperacaoRow& distribuicao = DadosDaOperacao(opDistribuicaoDFe);
  EXPECT_STREQ(distribuicao.arqEnv, "con-dist-dfe");
  EXPECT_STREQ(distribuicao.arqResp, "dist-dfe");
  // An operation without a file name has an empty string and not null, which EXPECT_STREQ tells
  // apart.
  EXPECT_STREQ(DadosDaOperacao(opEnvioWebService).arqEnv, "");
  EXPECT_EQ(VersaoComDuasCasas(4), "4.00");
  EXPECT_EQ(VersaoComDuasCasas(3.1), "3.10");
}

}  // namespace
}  // namespace velnor
