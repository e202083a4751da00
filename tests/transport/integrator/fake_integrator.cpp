/*
 * Plays the integrator's side of the folder exchange. Poll lists the input folder and records the
 * names, then reads and deletes each command, asks respond for the text and writes it to the
 * output folder under the command's session. IntegratorTest points the client at the same two
 * folders and runs Poll from its waits, so nothing is answered until the client waits.
 */
#include "tests/transport/integrator/fake_integrator.h"

#include <algorithm>

#include "platform/text/windows1252.h"
#include "transport/integrator/integrador_resposta.h"

namespace velnor::test {

FakeIntegrator::FakeIntegrator(std::filesystem::path input, std::filesystem::path output)
    : input_(std::move(input)), output_(std::move(output)) {
  std::filesystem::create_directories(input_);
  std::filesystem::create_directories(output_);
}

std::string FakeIntegrator::Answer(std::int32_t session, std::string_view codigo, std::string_view body) {
  return "<Integrador><Identificador><Valor>" + std::to_string(session) +
         "</Valor></Identificador><IntegradorResposta><Codigo>" + std::string(codigo) +
         "</Codigo><Valor>1</Valor></IntegradorResposta>" + std::string(body) + "</Integrador>";
}

void FakeIntegrator::Poll() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(input_)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".xml") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  // Recorded before the takesCommands check, so tests also see the commands that were left lying.
  seen.push_back(names);
  if (!takesCommands) return;
  for (const std::string& name : names) {
    TakenCommand command;
    command.fileName = name;
    command.xml = text::AnsiToUtf8(ReadBytes(input_ / name));
    // -1 marks a command from which no session could be read.
    command.session = AnsweredSession(command.xml).value_or(-1);
    std::filesystem::remove(input_ / name);
    taken.push_back(command);
    const std::string answer = respond ? respond(command) : Answer(command.session, "AP", "<retorno>OK</retorno>");
    if (!answer.empty())
      WriteBytes(output_ / ("resposta-" + std::to_string(command.session) + ".xml"), text::Utf8ToAnsi(answer));
  }
}

IntegratorTest::IntegratorTest() {
  fIntegrador.SetPastaInput(Input());
  fIntegrador.SetPastaOutput(Output());
  fIntegrador.SetOnGetNumeroSessao([this](std::int32_t& numero) { numero = fSession; });
  fIntegrador.SetOnGravarLog([this](const std::string& texto, bool& tratado) {
    fLog.push_back(texto);
    // Marked as handled, so the texts end up in fLog alone.
    tratado = true;
  });
}

}  // namespace velnor::test
