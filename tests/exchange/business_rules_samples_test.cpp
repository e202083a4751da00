// The two authorised sample notes, read by the NF-e reader and checked as their
// own authority would have on the day they were issued.

#include <string>

#include "platform/text/text_utils.h"
#include "tests/exchange/business_rules_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::unique_ptr<TNFe> ReadSample(const char* name) {
  auto nfe = std::make_unique<TNFe>();
  nfe->SetXMLString(ReadBytes(SamplesDir() / name));
  return nfe;
}

// The note's state, environment and emission type, at its issue time.
BusinessRuleSettings SettingsOf(const TNFe& nfe) {
  BusinessRuleSettings settings;
  settings.stateCode = nfe.Ide.cUF;
  settings.environment = nfe.Ide.tpAmb;
  settings.emissionType = nfe.Ide.tpEmis;
  settings.now = nfe.Ide.dEmi;
  settings.accessKeyFieldsMatch = [](const TNFe& n) {
    return KeepDigitsOnly(n.infNFe.ID) == AccessKeyOfOwnFields(n);
  };
  return settings;
}

TEST(BusinessRulesSamples, Layout310NoteFailsOnlyItsNumericCode) {
  // An NF-e of SP: its numeric code 30 equals its number. Its instalment falls
  // due before the issue date, which only the rules of layout 4.00 look at, and
  // its cEAN is checked from layout 4.00 too.
  const auto nfe = ReadSample("2017protocoled.xml");
  EXPECT_EQ(CheckBusinessRules(*nfe, SettingsOf(*nfe)),
            "Erro(s) nas Regras de negócios da nota: 30\r\n"
            "897-Rejeição: Código numérico em formato inválido \r\n");
}

TEST(BusinessRulesSamples, Layout4NoteFailsNoRule) {
  // An interstate NF-e of RS under the Simples Nacional, paid in cash, with one
  // instalment; its item has no GTIN.
  const auto nfe = ReadSample("nfe_layout4_com_prot.xml");
  EXPECT_THAT(FindBusinessRuleFailures(*nfe, SettingsOf(*nfe)), IsEmpty());
  EXPECT_EQ(CheckBusinessRules(*nfe, SettingsOf(*nfe)), "");
}

TEST(BusinessRulesSamples, SettingsOfAnotherAuthorityAndDayAreReported) {
  const auto nfe = ReadSample("nfe_layout4_com_prot.xml");
  BusinessRuleSettings settings = SettingsOf(*nfe);
  settings.stateCode = 35;
  settings.environment = taProducao;
  settings.now = nfe->Ide.dEmi + 31;
  EXPECT_THAT(FindBusinessRuleFailures(*nfe, settings),
              ElementsAre("226-Rejeição: Código da UF do Emitente diverge da UF autorizadora",
                          "228-Rejeição: Data de Emissão muito atrasada",
                          "252-Rejeição: Ambiente informado diverge do Ambiente de recebimento "
                          "(Tipo do ambiente da NF-e difere do ambiente do Web Service)",
                          "505-Rejeição: Data de Entrada/Saída anterior ao permitido"));
}

}  // namespace
}  // namespace velnor::test
