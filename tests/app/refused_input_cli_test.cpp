// Every operation's answer is its own: the return file of an earlier run is
// gone before the input is read, and an input the operation refuses is answered
// in the operation's error form, with exit status 1.

#include <sys/stat.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/authority_operations_fixture.h"

namespace velnor {
namespace {

using test::ReadBytes;
using test::WriteBytes;

constexpr const char* kOldAnswer = "135 - Cancelamento de NFe Homologado";

class RefusedInputCliTest : public test::AuthorityOperationsTest {
 protected:
  RefusedInputCliTest() { Settings({"[Configuracoes]", "Gravar Log=1"}); }

  // The refusal `reason` as operation `code` writes it.
  static std::string ErrorForm(int code, const std::string& reason) {
    static const std::map<int, std::function<std::string(const std::string&)>> forms{
        {1, [](const std::string& r) { return "Erro na abertura do arquivo de envio da nota: " + r + "\r\n"; }},
        {2, [](const std::string& r) { return r + "\r\n"; }},
        {3, [](const std::string& r) { return "Retorno: " + r; }},
        {5, [](const std::string& r) { return r; }},
        {6, [](const std::string& r) { return "Retorno: " + r; }},
        {7, [](const std::string& r) { return r; }},
        {8, [](const std::string& r) { return "Retorno: " + r; }},
        {11, [](const std::string& r) { return "Erro: " + r + "\r\n"; }},
        {12, [](const std::string& r) { return "Erro: " + r + "\r\n"; }},
        {21, [](const std::string& r) { return "Erro: " + r + "\r\n"; }},
        {22, [](const std::string& r) { return "Erro: " + r + "\r\n"; }},
        {31, [](const std::string& r) { return "Erro: " + r + "\r\n"; }},
    };
    return forms.at(code)(reason);
  }
};

// A missing input, and one that is not a regular file: a device without end,
// or a FIFO, which would hold the run (and every run after it on the same
// return file) until someone wrote to it. Each is refused at once, before a
// byte is read (the log, which copies the input, included).
TEST_F(RefusedInputCliTest, MissingAndNotRegularInputsAreRefusedInEachOperationsErrorForm) {
  ASSERT_EQ(::mkfifo((work_ / "fila.txt").c_str(), 0600), 0);
  struct Input {
    const char* file;
    std::string reason;
    std::vector<int> codes;
  };
  const std::vector<int> all{1, 2, 3, 5, 6, 7, 8, 11, 12, 21, 22, 31};
  const Input inputs[] = {
      {"sumiu.txt", "Não foi possível abrir o arquivo \"sumiu.txt\": No such file or directory", all},
      {"fila.txt", "Arquivo de entrada não é um arquivo comum: fila.txt", all},
      // One code of each way of reading the input.
      {"/dev/zero", "Arquivo de entrada não é um arquivo comum: /dev/zero", {1, 2, 3, 6, 8, 31}},
  };
  for (const Input& input : inputs) {
    for (const int code : input.codes) {
      SCOPED_TRACE(std::string(input.file) + " " + std::to_string(code));
      WriteBytes(Answer(), kOldAnswer);
      const test::RunResult r =
          RunVelnor(std::string(input.file) + " " + std::to_string(code), "QT_QPA_PLATFORM=offscreen");
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())), ErrorForm(code, input.reason));
    }
  }
  EXPECT_EQ(Archived(), std::vector<std::string>{});
}

// The log copies a print's input with its CSC as asterisks: start-up hands the
// log where the operation's records carry it.
TEST_F(RefusedInputCliTest, APrintsInputReachesTheLogWithoutItsCsc) {
  const std::string csc = "SEGREDO0123456789SEGREDO0123456789";
  std::string record = "14" + std::string(44, '1') + "1";
  record.resize(56, ' ');
  record += csc;
  WriteBytes(work_ / "imprimir.txt", record + "\r\n");
  const test::RunResult r = RunVelnor("imprimir.txt 3", "QT_QPA_PLATFORM=offscreen");
  EXPECT_EQ(r.status, 1) << r.err;
  const std::string log = ReadBytes(program_ / "LOG_VELNOR.TXT");
  EXPECT_NE(log.find("Impressao"), std::string::npos);
  EXPECT_EQ(log.find(csc), std::string::npos);
  EXPECT_NE(log.find(std::string(csc.size(), '*')), std::string::npos);
}

}  // namespace
}  // namespace velnor
