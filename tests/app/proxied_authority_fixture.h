#pragma once

// The built program against the fake authority behind a proxy of the test's
// own, which spoils or rewrites its answers (tests/app/fault_proxy.h): the
// send of the example's notes, its answer's lines, the log and the filed notes.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/windows1252.h"
#include "tests/app/authority_operations_fixture.h"
#include "tests/app/fault_proxy.h"
#include "tests/support/crlf_lines.h"
#include "tests/support/example_send_input.h"

namespace velnor::test {

class ProxiedAuthorityTest : public AuthorityOperationsTest {
 protected:
  // The authority and the proxy in front of it; `clock`: the authority's
  // clock fixed as the test notes of its messages want (the example's notes
  // are dated today). The settings: `settings`, then the time limit, a short
  // first wait for the receipt, the log on, and error boxes shown or not.
  void Start(bool clock, int timeOut, const std::vector<std::string>& settings, bool boxes = false) {
    if (clock) {
      StartAuthority();
    } else {
      authority_ = std::make_unique<FakeAuthority>();
    }
    proxy_ = std::make_unique<FaultProxy>(*authority_, std::chrono::milliseconds(timeOut + 1500));
    WriteBytes(work_ / "NFeServicos.ini", proxy_->AddressTable());
    std::vector<std::string> lines{"TimeOut=" + std::to_string(timeOut), "AguardarConsultaRet=100",
                                   "[Configuracoes]", "Gravar Log=1", "[Mensagens]",
                                   boxes ? "MostraErros=T" : "MostraErros=F"};
    lines.insert(lines.begin(), settings.begin(), settings.end());
    Settings(lines);
  }

  // A note of the example's block 2 with its number, not printed.
  static SendLines Note(int number) {
    SendLines lines = ExampleBlock(ExampleNote{.block = 2, .number = number}, TestPki().cnpj);
    for (std::string& line : lines)
      if (line.starts_with("02")) PutField(line, 531, "N");
    return lines;
  }
  RunResult Send(const std::vector<SendLines>& notes) {
    WriteBytes(work_ / "envio.txt", SendFileText(notes));
    return RunVelnor("envio.txt 1");
  }
  std::vector<std::string> AnswerLines() const { return CrLfLines(AnswerText()); }
  std::string Log() const { return text::AnsiToUtf8(ReadBytes(program_ / "LOG_VELNOR.TXT")); }
  // The requests the proxy passed on since `from`, the status queries left out.
  std::vector<std::string> PassedSince(std::size_t from) const {
    const std::vector<std::string> all = proxy_->Passed();
    std::vector<std::string> passed;
    for (std::size_t i = from; i < all.size(); ++i)
      if (!all[i].starts_with("NFeStatusServico4")) passed.push_back(all[i]);
    return passed;
  }
  // The input of event operation `code` (5 cancellation, 7 correction letter,
  // else awareness of the operation) for the note of `key`.
  void EventInput(int code, const std::string& key, const std::string& nProt) {
    const std::string cnpj = TestPki().cnpj;
    if (code == 5) {
      Input({FixedWidthLine("15").At(3, key).At(47, nProt).At(62, "SP").At(64, "Pedido cancelado pelo cliente")
                 .At(448, cnpj)});
    } else if (code == 7) {
      Input({FixedWidthLine("40").At(3, "SP").At(5, key).At(49, "1").At(51, "10/03/2026").At(189, cnpj),
             FixedWidthLine("41").At(3, "Texto corrigido da nota"), "99"});
    } else {
      Input({FixedWidthLine("42").At(3, cnpj).At(17, key).At(61, "91").At(63, "0"), "99"});
    }
  }
  std::filesystem::path FiledNote(const std::string& key) const {
    return work_ / "notas" / ("20" + key.substr(2, 4)) / "NFe" / (key + "-ProcNFE.xml");
  }

  std::unique_ptr<FaultProxy> proxy_;
};

}  // namespace velnor::test
