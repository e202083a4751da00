// Which environment a run used: only "Ambiente=1" in [WebServices] is
// production; any other value, and a key the settings reader does not take
// for it, runs in homologation. The status query (code 9) answers 107 in
// homologation whatever the value was; the request it kept in the working
// folder tells the environment it asked for, as the README's going to
// production says.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/windows1252.h"
#include "tests/app/authority_operations_fixture.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;

class EnvironmentChoiceCliTest : public test::AuthorityOperationsTest {
 protected:
  // The tpAmb of the status request the run kept, "" when it kept none.
  std::string RequestedEnvironment() const {
    for (const auto& entry : fs::directory_iterator(work_ / "xml")) {
      if (!entry.path().filename().string().ends_with("-ped-sta.xml")) continue;
      const std::string bytes = ReadBytes(entry.path());
      const std::size_t at = bytes.find("<tpAmb>");
      return at == std::string::npos ? "?" : bytes.substr(at + 7, 1);
    }
    return "";
  }
};

TEST_F(EnvironmentChoiceCliTest, OnlyAmbienteOneIsProductionAndTheStatusAnswersAlike) {
  StartAuthority();
  const struct {
    const char* what;
    std::vector<std::string> lines;
    const char* tpAmb;
  } cases[] = {
      {"Ambiente=2", {"Ambiente=2"}, "2"},
      {"Ambiente=01", {"Ambiente=01"}, "2"},
      {"Ambiente=1x", {"Ambiente=1x"}, "2"},
      {"Ambiente vazio", {"Ambiente="}, "2"},
      {"chave com erro de digitação", {"Ambiete=1"}, "2"},
      {"chave em outra seção", {"[Configuracoes]", "Ambiente=1"}, "2"},
      {"sem a chave", {}, "2"},
      {"Ambiente=1", {"Ambiente=1"}, "1"},
  };
  // The lines follow the settings' [WebServices] section.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(work_ / "xml");
    fs::create_directory(work_ / "xml");
    Settings(c.lines);
    const test::RunResult run = RunVelnor("SP 9");
    EXPECT_EQ(RequestedEnvironment(), c.tpAmb);
    if (std::string(c.tpAmb) == "2") {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(AnswerText(), "107 - Serviço em Operação\r\n");
    } else {
      // The fake authority is a homologation service: production is refused.
      EXPECT_NE(AnswerText().find("252"), std::string::npos) << AnswerText();
    }
  }
}

}  // namespace
}  // namespace velnor
