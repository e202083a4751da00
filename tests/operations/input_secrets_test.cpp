// Every secret field of every operation's input, as the record tables mark
// them, reaches the log only as asterisks once start-up has run the operation.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "operations/operation_table.h"
#include "platform/base/program_folder.h"
#include "platform/text/windows1252.h"
#include "shell/application.h"
#include "shell/frm_principal.h"
#include "shell/log.h"
#include "shell/txt/input_records.h"
#include "tests/shell/recording_dialogs.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

using test::ReadBytes;
using test::WriteBytes;

class InputSecretsTest : public ::testing::Test {
 protected:
  test::TempDir program_;
  const ScopedProgramFolder folder_{program_.path().string()};
  const test::ScopedEnv config_{"XDG_CONFIG_HOME", program_.folder() + "config"};
  test::ScopedRecordingDialogs dialogs_;
};

// A text of `size` characters, none a blank.
std::string SecretText(int size) {
  std::string text;
  for (int i = 0; i < size; ++i) text += "Kz7Q"[i % 4];
  return text;
}

TEST_F(InputSecretsTest, EverySecretFieldIsMaskedInTheLog) {
  WriteBytes(program_ / "VELNOR.INI", text::Utf8ToAnsi("[Configuracoes]\r\nGravar Log=1\r\n[Diretórios]\r\nRecibo=" +
                                                      program_.folder() + "\r\n"));
  int secrets = 0;
  for (int code = 0; code < TFrmPrincipal::kOperationCount; ++code) {
    const TFrmPrincipal::Operation& row = MainFormOperations()[static_cast<std::size_t>(code)];
    if (row.run == nullptr) continue;
    for (const InputRecord& record : row.input)
      for (const FieldLayout& field : record.fields) {
        if (!field.secret) continue;
        ++secrets;
        SCOPED_TRACE(std::string(row.name) + ", " + std::string(record.type) + " " + std::string(field.field));
        // The field between blanks and a tail, on two lines of its record.
        std::string line(record.type);
        line.resize(static_cast<std::size_t>(field.position - 1), ' ');
        std::string masked = line + std::string(static_cast<std::size_t>(field.length), '*') + "FIM";
        line += SecretText(field.length) + "FIM";
        WriteBytes(program_ / "entrada.txt", line + "\r\n" + line + "\r\n");
        std::filesystem::remove(program_ / "LOG_VELNOR.TXT");

        // The operation's own start: its input logged.
        TFrmPrincipal::OperationTable table = MainFormOperations();
        table[static_cast<std::size_t>(code)].run = [](TFrmPrincipal& f) { f.GravaLog("Entrada", f.Arquivo); };
        TFrmPrincipal form({(program_ / "entrada.txt").string(), std::to_string(code)});
        form.UseOperations(table);
        form.FormCreate();

        const std::string log = ReadBytes(program_ / "LOG_VELNOR.TXT");
        EXPECT_EQ(log.find(SecretText(field.length)), std::string::npos) << log;
        const std::size_t first = log.find(masked + "\r\n");
        ASSERT_NE(first, std::string::npos) << log;
        EXPECT_NE(log.find(masked + "\r\n", first + 1), std::string::npos) << log;
      }
  }
  EXPECT_GT(secrets, 0);
}

}  // namespace
}  // namespace velnor
