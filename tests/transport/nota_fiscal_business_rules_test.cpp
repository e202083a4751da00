// The business-rule check of a held document and of the collection, with the
// component's state, environment, emission type, time zone and key-field test.

#include <gtest/gtest.h>

#include <string>

#include "platform/time/clock.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/transport/nfe_component_fixture.h"

namespace velnor {
namespace {

using test::TestNFeComponent;

constexpr const char* kSample310 = "2017protocoled.xml";
constexpr const char* kSample4 = "nfe_layout4_com_prot.xml";
// The note's number and a line break follow this header, then one line for each rejection.
const std::string kHeader = "Erro(s) nas Regras de negócios da nota: ";
const std::string kNumericCode = "897-Rejeição: Código numérico em formato inválido \r\n";

// Authorised by the state given, in the test environment, emission normal.
void Configure(TestNFeComponent& kesp, const char* uf) {
  kesp.Configuracoes().WebServices().SetUF(uf);
  kesp.Configuracoes().WebServices().SetAmbiente(taHomologacao);
  kesp.Configuracoes().Geral().SetFormaEmissao(teNormal);
}

NotaFiscal& Load(TestNFeComponent& kesp, const char* sample) {
  EXPECT_TRUE(kesp.NotasFiscais().LoadFromString(test::ReadBytes(test::SamplesDir() / sample)));
  // Loading appends, so the note just read is the last one. A failed load is only reported and
  // does not stop the test here.
  return kesp.NotasFiscais().Items(kesp.NotasFiscais().Count() - 1);
}

// The issue time of the layout 3.10 sample, on the platform clock.
TDateTime IssueTimeOf310() { return EncodeDateTime({2017, 3, 15, 18, 10, 30, 0}); }

// The layout 3.10 sample's component, authorised by SP, at its issue time.
class Sample310 : public ::testing::Test {
 protected:
  void SetUp() override { Configure(kesp, "SP"); }

  // Declared before the component, so the fixed time is in force while the component is built and
  // until it is destroyed.
  const ScopedClock clock{IssueTimeOf310()};
  TestNFeComponent kesp{55, 3.10};
};

TEST(NotaFiscalBusinessRules, SamplesAtTheirIssueTimes) {
  {
    const ScopedClock clock(IssueTimeOf310());
    TestNFeComponent kesp(55, 3.10);
    Configure(kesp, "SP");
    NotaFiscal& nota = Load(kesp, kSample310);
    EXPECT_FALSE(nota.ValidarRegrasdeNegocios());
    // At its own issue time the sample, note number 30, breaks just the numeric-code rule. The
    // other tests build on this text.
    EXPECT_EQ(nota.ErroRegrasdeNegocios(), kHeader + "30\r\n" + kNumericCode);
  }
  {
    const ScopedClock clock(EncodeDateTime({2018, 9, 25, 0, 0, 0, 0}));
    TestNFeComponent kesp;
    Configure(kesp, "RS");
    NotaFiscal& nota = Load(kesp, kSample4);
    EXPECT_TRUE(nota.ValidarRegrasdeNegocios());
    EXPECT_EQ(nota.ErroRegrasdeNegocios(), "");
  }
}

// The note is the same as in the test above; only the component's state, environment and emission
// type differ. Each of the three settings adds its own rejection after the numeric-code one.
TEST_F(Sample310, TheComponentsSettingsAreTheAuthoritys) {
  kesp.Configuracoes().WebServices().SetUF("RS");
  kesp.Configuracoes().WebServices().SetAmbiente(taProducao);
  kesp.Configuracoes().Geral().SetFormaEmissao(teSCAN);
  NotaFiscal& nota = Load(kesp, kSample310);
  EXPECT_FALSE(nota.ValidarRegrasdeNegocios());
  EXPECT_EQ(nota.ErroRegrasdeNegocios(),
            kHeader + "30\r\n" + kNumericCode +
                "226-Rejeição: Código da UF do Emitente diverge da UF autorizadora\r\n"
                "571-Rejeição: Tipo de Emissão informado diferente de 3 para contingência SCAN\r\n"
                "252-Rejeição: Ambiente informado diverge do Ambiente de recebimento (Tipo do "
                "ambiente da NF-e difere do ambiente do Web Service)\r\n");
}

TEST_F(Sample310, NowIsTakenInTheConfiguredTimeZone) {
  // Two hours behind the machine's zone the note was issued in the future.
  NotaFiscal& nota = Load(kesp, kSample310);
  // The zone is set after the note was loaded, so it counts when the rules run. The time compared
  // is then 16:10:30 against an issue time of 18:10:30, which adds rejection 703.
  kesp.Configuracoes().WebServices().TimeZoneConf().SetModoDeteccao(tzManual);
  kesp.Configuracoes().WebServices().TimeZoneConf().SetTimeZoneStr("-05:00");
  EXPECT_FALSE(nota.ValidarRegrasdeNegocios());
  EXPECT_EQ(nota.ErroRegrasdeNegocios(),
            kHeader + "30\r\n" + kNumericCode +
                "703-Rejeição: Data-Hora de Emissão posterior ao horário de recebimento\r\n");
}

TEST_F(Sample310, KeyFieldsAreTheDocumentsOwnTest) {
  NotaFiscal& nota = Load(kesp, kSample310);
  // The key still holds number 30, so its fields no longer agree with the model. The header shows
  // 31 because it takes the number from the model, and rejection 502 appears without the
  // numeric-code one.
  nota.NFe().Ide.nNF = 31;
  EXPECT_FALSE(nota.ValidateAccessKeyFields());
  EXPECT_FALSE(nota.ValidarRegrasdeNegocios());
  EXPECT_EQ(nota.ErroRegrasdeNegocios(),
            kHeader + "31\r\n" +
                "502-Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação "
                "dos campos correspondentes\r\n");

  // A later run starts afresh.
  nota.NFe().Ide.nNF = 30;
  nota.NFe().Ide.cNF = 4567;
  // This key agrees with the model: number 30 is 000000030 and code 4567 is 00004567. Only its
  // check digit is wrong. The modulo 11 sum of the first 43 digits is 559, which leaves 9 and
  // calls for 11 - 9 = 2, but the key ends in 0.
  nota.NFe().infNFe.ID = "NFe35170358716523000119550010000000301000045670";
  EXPECT_FALSE(nota.ValidarRegrasdeNegocios());
  EXPECT_EQ(nota.ErroRegrasdeNegocios(),
            kHeader + "30\r\n" +
                "253-Rejeição: Digito Verificador da chave de acesso composta inválida\r\n");
}

TEST_F(Sample310, EqualTextsAreListedOnce) {
  Load(kesp, kSample310);
  Load(kesp, kSample310);
  // The starting text proves that the call replaces the caller's string and does not append to it.
  std::string erros = "antes";
  EXPECT_FALSE(kesp.NotasFiscais().ValidarRegrasdeNegocios(erros));
  const std::string texto = kHeader + "30\r\n" + kNumericCode;
  // A note's text already ends with a line break and the collection adds one more, so a blank line
  // closes each entry.
  EXPECT_EQ(erros, texto + "\r\n");
  // Leaving out the repeated text affects the collected string only; the second note still keeps
  // its own.
  EXPECT_EQ(kesp.NotasFiscais().Items(1).ErroRegrasdeNegocios(), texto);
}

TEST_F(Sample310, EveryFailingNoteAddsItsText) {
  Load(kesp, kSample310);
  // Another number gives the second note a different text, so it is not dropped as a repeat. The
  // texts follow the order of the collection.
  Load(kesp, kSample310).NFe().Ide.nNF = 31;
  std::string erros;
  EXPECT_FALSE(kesp.NotasFiscais().ValidarRegrasdeNegocios(erros));
  EXPECT_EQ(erros, kesp.NotasFiscais().Items(0).ErroRegrasdeNegocios() + "\r\n" +
                       kesp.NotasFiscais().Items(1).ErroRegrasdeNegocios() + "\r\n");
}

TEST(NotasFiscaisBusinessRules, PassingNotesClearTheErrors) {
  const ScopedClock clock(EncodeDateTime({2018, 9, 25, 0, 0, 0, 0}));
  TestNFeComponent kesp;
  Configure(kesp, "RS");
  Load(kesp, kSample4);
  Load(kesp, kSample4);
  std::string erros = "antes";
  EXPECT_TRUE(kesp.NotasFiscais().ValidarRegrasdeNegocios(erros));
  // The old content must go even when no note fails, or a caller would read a stale error.
  EXPECT_EQ(erros, "");
}

}  // namespace
}  // namespace velnor
