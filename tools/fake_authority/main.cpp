// fake_authority: the states' NF-e web services on 127.0.0.1, for the tests and
// the demo. See usage below.

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <libxml/parser.h>

#include "platform/files/file_identity.h"
#include "platform/files/files.h"
#include "tools/fake_authority/address_table.h"
#include "tools/fake_authority/authority.h"
#include "tools/fake_authority/signature_check.h"
#include "tools/fake_authority/tls_server.h"

namespace {

// Goes to standard output with exit code 0 for --help, and to standard error with exit code 2 for
// wrong arguments.
constexpr const char* kUsage =
    "uso: fake_authority --cert servidor.pem --key servidor.key --ca raiz.pem [opções]\n"
    "  --port N            porta (0, o padrão: uma livre escolhida pelo sistema)\n"
    "  --port-file ARQ     grava a porta no arquivo\n"
    "  --time-limit SEG    encerra sozinho depois de SEG segundos (padrão 300)\n"
    "  --uf UF             estado atendido quando a mensagem não diz (padrão SP)\n"
    "  --ini ARQ           grava o NFeServicos.ini apontado para este servidor quando pronto para atender\n"
    "                      (o de antes é apagado ao começar; este, ao terminar)\n"
    "  --record PASTA      registra cada pedido e cada conexão recebidos na pasta\n"
    "  --schemas PASTA     pasta dos esquemas (repetível)\n"
    "  --addresses ARQ     tabela dos endereços publicados pelos estados (QR-Code e consulta da NFC-e)\n"
    "  --csc ID:CSC        CSC registrado pelo contribuinte (repetível); sem ele o hash do QR-Code\n"
    "                      da NFC-e não é conferido\n"
    "  --control-stdin     lê comandos de teste da entrada padrão; o fim dela encerra\n"
    "  --clock DATA-HORA, --processing N, --delay MS, --sync103: chaves iniciais\n"
    "Comandos: clock DATA-HORA|off, processing N, delay MS, fault 500|drop [N], fault off,\n"
    "          reject CÓDIGO|off, deny CÓDIGO|off, sync103 on|off,\n"
    "          producao on|off (on, só para testes: os endereços /producao/ recebem\n"
    "          como produção; off, o padrão: todos como homologação),\n"
    "          summaries on|off (on: emitente e destinatário recebem logo os documentos\n"
    "          completos, o destinatário também os resumos; off, o padrão: o emitente só\n"
    "          os eventos de terceiros, o destinatário o resumo até manifestar ciência\n"
    "          ou confirmação),\n"
    "          compression gzip|zlib|alternate (docZip), nsu N (último NSU emitido),\n"
    "          garble nprot-vazio|chave-outra|motivo-linhas|off (a próxima resposta),\n"
    "          garble email-marcacao|email-crlf (o próximo evento registrado),\n"
    "          garble doctype (a próxima resposta, exceto a de status, traz uma DTD),\n"
    "          cancelamento 151|155|off (o próximo cancelamento, fora de prazo),\n"
    "          kill ARQUIVO [N [SERVIÇO]]|off (encerra o processo do ARQUIVO no N-ésimo pedido\n"
    "          do serviço, autorizacao por padrão, depois de atendê-lo)\n";

// Set by the signal handler and by the control thread, and polled by the waiting loop in main.
std::atomic<bool> gStop{false};

// Does nothing but set the flag, since little else is allowed inside a signal handler; the
// shutdown itself runs in main.
void RequestStop(int) { gStop = true; }

}  // namespace

// Reads the options, prepares the rules and signature checks, starts the server and waits for a
// stop request or the time limit. Bad arguments, an address table that cannot be read or a refused
// initial command end it with 2; a failure to set up the signature checks or the server ends it
// with 1.
int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  std::vector<std::filesystem::path> schemaFolders;
  // Switches given as options are kept as control lines until the authority exists, then go
  // through the same Control as commands typed later: --delay 50 becomes "delay 50".
  std::vector<std::string> initial;
  fake_authority::NoteRules rules;
  bool controlStdin = false;
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    // Advances i past the value it returns, so it must be called once for each option that takes
    // one.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "falta o valor de " << name << "\n" << kUsage;
        std::exit(2);
      }
      return argv[++i];
    };
    // The order matters: the last "--" case takes a value for whatever name reaches it, so flags
    // and repeatable options must be matched before it. There --port 8443 is stored as "8443"
    // under "port".
    if (name == "--control-stdin") controlStdin = true;
    else if (name == "--sync103") initial.push_back("sync103 on");
    else if (name == "--schemas") schemaFolders.emplace_back(value());
    else if (name == "--csc") {
      std::string csc = value();
      if (!fake_authority::RegisterCsc(rules, csc)) {
        std::cerr << "CSC inválido (use ID:CSC, ID um número maior que zero): " << csc << "\n";
        return 2;
      }
    }
    else if (name == "--clock" || name == "--processing" || name == "--delay") initial.push_back(name.substr(2) + " " + value());
    else if (name == "--help") { std::cout << kUsage; return 0; }
    else if (name.rfind("--", 0) == 0) options[name.substr(2)] = value();
    else { std::cerr << kUsage; return 2; }
  }
  if (!options.count("cert") || !options.count("key") || !options.count("ca")) {
    std::cerr << kUsage;
    return 2;
  }
  // The address files an earlier server left name its port, not this one's:
  // they go first, so that whoever waits for them waits for this server's.
  for (const char* option : {"ini", "port-file"}) {
    // With an error code the removal does not throw, and a file that is not there is no obstacle
    // to starting.
    std::error_code error;
    if (options.count(option)) std::filesystem::remove(options[option], error);
  }
  // The built-in folders apply only when no --schemas was given; they are not added to the
  // caller's list.
  if (schemaFolders.empty()) {
    schemaFolders.emplace_back(VELNOR_SCHEMAS_DIR "/PL_009_V4");
    schemaFolders.emplace_back(VELNOR_SCHEMAS_DIR "/PL_008i2");
  }
  std::string uf = options.count("uf") ? options["uf"] : "SP";
  std::string ufCode = fake_authority::StateCode(uf);
  if (ufCode.empty()) {
    std::cerr << "UF desconhecida: " << uf << "\n";
    return 2;
  }
  try {
    rules.addresses = fake_authority::PublishedAddresses::Read(
        options.count("addresses") ? options["addresses"] : VELNOR_ADDRESSES_FILE);
  } catch (const std::exception& error) {
    std::cerr << "fake_authority: " << error.what() << "\n";
    return 2;
  }
  int timeLimit = options.count("time-limit") ? std::stoi(options["time-limit"]) : 300;

  std::signal(SIGTERM, RequestStop);
  std::signal(SIGINT, RequestStop);
  // Otherwise writing to a connection the client has already closed could end the whole process
  // instead of failing that one write.
  std::signal(SIGPIPE, SIG_IGN);
  // libxml2 has to be initialised in the main thread before other threads use it.
  xmlInitParser();
  try {
    fake_authority::InitialiseSignatureChecks(options["ca"]);
  } catch (const std::exception& error) {
    std::cerr << "fake_authority: " << error.what() << "\n";
    return 1;
  }
  {
    // Declared before the authority and the server, which use it, so it is destroyed after them.
    // The enclosing block ends all three before the signature checks are shut down. It stays null
    // without --record.
    std::unique_ptr<fake_authority::RequestRecord> record;
    if (options.count("record")) record = std::make_unique<fake_authority::RequestRecord>(options["record"]);
    fake_authority::Authority authority(schemaFolders, ufCode, record.get());
    // Handed over as a copy, because the addresses in these rules are needed again for the ini
    // file.
    authority.UseNoteRules(rules);
    // Applied before the server exists, so the first request already meets these switches.
    for (const auto& line : initial) {
      std::string error = authority.Control(line);
      if (!error.empty()) {
        std::cerr << error << "\n";
        return 2;
      }
    }
    std::unique_ptr<fake_authority::TlsServer> server;
    try {
      server = std::make_unique<fake_authority::TlsServer>(
          fake_authority::TlsFiles{options["cert"], options["key"], options["ca"]},
          [&authority](const fake_authority::HttpRequest& request) { return authority.Handle(request); });
      // Port 0 leaves the choice to the system, which is why the real number is asked of the
      // server afterwards.
      server->Listen(options.count("port") ? std::stoi(options["port"]) : 0);
      if (record) server->OnConnection([&record](int clientPort) { record->AddConnection(clientPort); });
    } catch (const std::exception& error) {
      std::cerr << "fake_authority: " << error.what() << "\n";
      return 1;
    }
    int port = server->Port();
    // Written whole under their names, so that whoever waits for them never
    // reads half, as the program writes its files: never through a link or
    // another user's file found at the name.
    std::map<std::string, velnor::FileIdentity> written;
    const auto writeWhole = [&written](const std::string& file, const std::string& content) {
      written[file] = velnor::PlaceFileContent(file, content);
    };
    if (options.count("ini")) writeWhole(options["ini"], fake_authority::AddressTableText(uf, port, rules.addresses));
    if (options.count("port-file")) writeWhole(options["port-file"], std::to_string(port) + "\n");
    // endl flushes, so a parent process reading through a pipe gets the port at once.
    std::cout << "port " << port << std::endl;

    if (controlStdin) {
      // Each non-empty line gets one answer line, "ok" or "erro" with the reason. The thread is
      // detached because a blocked getline cannot be interrupted for a join. The end of the input
      // stops the server.
      std::thread([&authority] {
        std::string line;
        while (std::getline(std::cin, line)) {
          if (line.empty()) continue;
          std::string error = authority.Control(line);
          std::cout << (error.empty() ? "ok" : "erro " + error) << std::endl;
        }
        gStop = true;
      }).detach();
    }
    // Run gets a thread of its own so that main stays free to watch the flag and the deadline.
    std::thread serving([&server] { server->Run(); });
    // The steady clock keeps the limit independent of changes to the system's time.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimit);
    // The flag is polled, so a stop request is noticed after about 5 ms.
    while (!gStop && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Stop must come before the join, which waits for Run to return; only then may the server be
    // destroyed.
    server->Stop();
    serving.join();
    server.reset();
    // Nothing answers at the port any more: its address files go, unless
    // another hand has put a file at the name since.
    for (const auto& [file, identity] : written) {
      // A failed removal is ignored, as the process is ending anyway.
      std::error_code error;
      if (velnor::IdentityAt(file) == identity) std::filesystem::remove(file, error);
    }
  }
  fake_authority::ShutdownSignatureChecks();
  std::cout.flush();
  // Skips static destructors and exit handlers, which could otherwise run while that thread still
  // uses the streams. It need not flush them either, hence the explicit flush above. Reaching the
  // time limit also ends with 0.
  std::_Exit(0);  // a control thread may still wait on the standard input
}
