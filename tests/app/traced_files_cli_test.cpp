// Every file a run opens outside the program's installation, found from the
// running program, and every library and plugin it maps, each from a folder
// no other user can write: each operation code of the program's operation
// table (a code with no case here fails) and each tool runs once
// under strace in a clean set-up whose folders another user may write (modes
// 0777 and 1777), and every name it touched there is listed. The folders are
// found from the settings table (shell/settings_keys.h): every key whose row
// names a path gets a shared folder of its own and is pointed there, all of
// them in each run; with the current folder and the tools' certificates. Then,
// for each name, the same run again with another user's file, and then a link,
// planted at it: the run never reads or writes through it (the kernel's
// notices on the planted file and on what the link points to say so), tells
// the refusal when it looked at the name, and keeps its answer. Nothing is
// listed by hand: a file a later change opens, or a path key a later change
// adds, is attacked as well. Each case writes what it found to
// traced-files/<case>.txt in the build folder, each name under the key whose
// folder holds it.
//
// The same off the clean path (TracedErrorPathsCliTest): each operation of the
// program's file layer failed in turn, and each answer of each service the run
// asked spoiled on its way from the authority (behind a proxy of the test's
// own) or the postal-code service; every name a run touched there and the
// clean runs did not, or touched by a call they did not make, is attacked
// under the condition that led to it (traced-files/<case>_erros.txt). Each
// other value of a key whose values choose a path (the settings table's
// branches column) runs its case's clean run again, every service that run
// asked spoiled once, the faults by turns; what it meets that the case's own
// value did not is attacked (a key with no run fails). Each walk counts the
// names it could not plant at and fails past a stated share of them.

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "operations/operation_table.h"
#include "platform/files/trusted_file.h"
#include "platform/text/windows1252.h"
#include "shell/settings_keys.h"
#include "tests/app/counted_operations.h"
#include "tests/app/fault_proxy.h"
#include "tests/app/program_runner.h"
#include "tests/app/system_call_trace.h"
#include "tests/fake_authority/messages.h"
#include "tests/fake_authority/soap_client.h"
#include "tests/fiscal/fake_postal_code_service.h"
#include "tests/support/answer_mutations.h"
#include "tests/support/fake_authority.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/fixed_width_line.h"
#include "tests/support/second_user.h"
#include "tests/support/smtp_sink.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_pki.h"
#include "tests/support/test_token.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::FixedWidthLine;
using test::ReadBytes;
using test::WriteBytes;

// A PNG of 2 by 2 pixels.
constexpr char kLogo[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08"
    "\x02\x00\x00\x00\xfd\xd4\x9a\x73\x00\x00\x00\x12\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xc0\x00\xc2"
    "\x0c\xff\x81\x00\x00\x1f\xee\x05\xfb\x0b\xd9\x68\x8b\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

// The folders of the set-up that no key names: the current folder, where the
// input and the address table lie, and the tools' certificates.
constexpr const char* kWork = "work";
constexpr const char* kToolCertificates = "certs";

// The shared folder of a key: its name in lower case, blanks as "_".
std::string FolderOf(const Setting& key) {
  std::string folder(key.key);
  for (char& c : folder) c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folder;
}

// What the set-up puts at the place of a key that names a file or a module:
// the file's name, and its bytes (none: nothing is put there, and the run
// meets a missing file). A key without a row here is pointed at its default's
// name, nothing there.
struct PlacedFile {
  std::string_view key;
  std::string_view name;
  std::function<std::string()> bytes;
};
const PlacedFile kPlacedFiles[] = {
    {"Arquivo_PFX", "empresa.pfx", [] { return ReadBytes(test::TestPki().company_pfx); }},
    {"Layout", "Danfe.rtm",
     [] { return ReadBytes(test::SourceDir() / "printing/main_form/layouts/ppReport1.json"); }},
    {"LayoutNFCe", "DanfeNFCe.rtm",
     [] { return ReadBytes(test::SourceDir() / "printing/main_form/layouts/ppImpNFCe.json"); }},
    {"LayoutNFCeRed", "DanfeNFCeRed.rtm",
     [] { return ReadBytes(test::SourceDir() / "printing/main_form/layouts/ppImpNfCeRed.json"); }},
    {"LayoutCCe", "CCe.rtm", [] { return ReadBytes(test::SourceDir() / "printing/main_form/layouts/ppReport2.json"); }},
    {"Logo", "logo.png", [] { return std::string(kLogo, sizeof kLogo - 1); }},
    {"Logo DANFE", "logo.png", [] { return std::string(kLogo, sizeof kLogo - 1); }},
    {"Logo DANFE NFC-e", "logo.png", [] { return std::string(kLogo, sizeof kLogo - 1); }},
    // A module whose constructor writes a marker, never to be loaded from a
    // folder others may write.
    {"ModulosPKCS11", "modulo.so", [] { return ReadBytes(MARKER_MODULE); }},
};

const PlacedFile* PlacedAt(const Setting& key) {
  for (const PlacedFile& placed : kPlacedFiles)
    if (placed.key == key.key) return &placed;
  return nullptr;
}

// The name of the file a key names in its folder.
std::string FileNameOf(const Setting& key) {
  if (const PlacedFile* placed = PlacedAt(key)) return std::string(placed->name);
  const std::string fallback = fs::path(key.fallback.text).filename().string();
  return fallback.empty() ? FolderOf(key) + ".dat" : fallback;
}

// The rows of the table that name a path.
std::vector<const Setting*> PathKeys() {
  std::vector<const Setting*> keys;
  for (const Setting& s : kSettings)
    if (s.path != PathKind::None) keys.push_back(&s);
  return keys;
}

// Every shared folder, below the shared folders' parent.
std::vector<std::string> SharedFolders() {
  std::vector<std::string> folders{kWork, kToolCertificates};
  for (const Setting* key : PathKeys()) folders.push_back(FolderOf(*key));
  return folders;
}

// What a case runs: an operation code of the program or a tool, with its input
// and settings, after the runs that make its clean set-up.
struct Places;
struct TracedCase {
  std::string name;
  int code = 0;                    // the program's operation code; 0 for a tool
  const char* arguments = "entrada.txt";  // before the code on the program's command line
  // A tool's command line, "{S}" standing for the shared folders' parent.
  std::function<std::string(const Places&)> command = nullptr;
  std::function<std::vector<std::string>(const Places&)> input = nullptr;  // entrada.txt in work
  std::vector<std::string> settings = {};                                 // more lines of VELNOR.INI
  std::vector<std::pair<int, std::function<std::vector<std::string>(const Places&)>>> before = {};  // codes, inputs
  bool authority = true;
  bool tool = false;        // a tool: its answer is what it prints, not a return file
  bool store = false;       // the certificate store and its tokens (StoreBackEnd) rather than the PFX file
  bool signedCopy = false;  // the NF-e's signed copy in the working folder, as its send left it
  bool nfce = false;        // an NFC-e authorised too, its signed copy in the working folder (Places::nfceKey)
  bool untraced = false;    // a code of the operation table with no case here: it fails
  // For a run of another value of a key whose values choose a path: the key's
  // line (the case's other settings as they are); empty otherwise.
  std::vector<std::string> branch = {};
  std::string unrunBranch = {};  // a key whose values choose a path with no run here: it fails
};

// The shared folders' parent, the installation, the run's own folders and
// the note the authority holds.
struct Places {
  test::TempDir program, home, shared, victims;
  std::string key;
  std::string nProt;
  std::string nfceKey;
  fs::path S() const { return shared.path(); }
  // What the key named `name` is set to: its shared folder, or the file there.
  fs::path Value(std::string_view name) const {
    for (const Setting* key : PathKeys())
      if (key->key == name)
        return key->path == PathKind::Folder ? S() / FolderOf(*key) : S() / FolderOf(*key) / FileNameOf(*key);
    ADD_FAILURE() << "no path key " << name;
    return {};
  }
};

// What makes a key's value read: the switches beside it, each key pointed at
// its place whatever the case (a case's own lines come first and win).
std::vector<std::string> BaseSettings() {
  return {
    "[Diretórios]", "Senha_Arq_PFX=" + test::TestPki().password,
    "[SSL]", "SSLLib=OpenSSL",
    "[Configuracoes]", "Gravar Log=1",
    "[Mensagens]", "MostraErros=F",
    "[Email]", "UtilizaEmail=S", "Email=loja@exemplo.com.br", "Host=127.0.0.1",
    "[WebServices]", "VersaoLeiaute=4.00", "Modo Sincrono NF-e=1", "TimeOut=30000",
    "[Notas_Compra]", "Salvar_XML_Disponivel=1",
  };
}

// The certificate store with the tokens of the modules the settings name,
// which the module keys need to be read: a case of its own.
std::vector<std::string> StoreBackEnd() {
  return {"[SSL]", "SSLLib=WinCrypt", "[Diretórios]", "UtilizaCertPadrao=S",
          "Certificado_Digital=" + test::CertificateSerial(test::TestPki().company_cert), "Certificado_Senha=1234"};
}

// One planted thing, and what the run did to it.
enum class Plant { kOtherUsersFile, kLink };

// The shares each case's conditions off the clean path are dealt to, run as
// ctest cases of their own.
constexpr int kErrorPathShards = 3;

// At most this many of every kMostUnplantedOf names a walk meets may lie in a
// folder of the run's own, where no other user can plant anything.
constexpr std::size_t kMostUnplanted = 1;
constexpr std::size_t kMostUnplantedOf = 2;

// The mode of the shared folders in every run off the clean path: where a run
// goes as far as it goes at all (a folder others may write, without the sticky
// bit, may be refused at once), and its failed operation is the same each run.
constexpr mode_t kErrorPathMode = 01777;

// The service that answers the postal-code lookups, as the spoiled answers name it.
constexpr const char* kPostalService = "cep";

// A way a run is made to leave its clean path: one operation of the program's
// file layer failed (VELNOR_FILE_FAULT, as the file-fault walk does), or the
// answers of one service spoiled on their way.
struct Condition {
  std::string name = "limpa";  // for the report
  std::size_t point = 0;       // the file operation failed, from 1; 0 for none
  std::string error = {};      // and its error
  std::string service = {};    // the service whose answers are spoiled
  test::AnswerFault fault = test::AnswerFault::kNone;
  std::string status = {};     // every cStat of its answers set to this
  bool counted = false;        // the file layer's operations counted (set whenever a point may be failed)
};

constexpr std::time_t kFixedClock = 1773147600;  // 2026-03-10T10:00:00-03:00, the authority's clock

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string Velnor(const Places& s, const std::string& arguments) {
  return Quoted(s.program / "velnor") + " " + arguments;
}

// The key whose shared folder holds `below` (relative to the shared folders'
// parent), for the report: "[Section] Key", or the folder no key names.
std::string KeyOf(const fs::path& below) {
  const std::string folder = below.begin()->string();
  for (const Setting* key : PathKeys())
    if (FolderOf(*key) == folder) return "[" + std::string(key->section) + "] " + std::string(key->key);
  return folder == kWork ? "pasta atual" : "certificados das ferramentas";
}

std::string CaseName(const TracedCase& c, Plant plant) {
  return std::string(c.name) + (plant == Plant::kLink ? "_link" : "_alheio");
}

// An answer on one line, for the report.
std::string OneLine(const std::string& answer) {
  std::string line = text::AnsiToUtf8(answer.substr(0, 160));
  for (std::size_t at; (at = line.find("\r\n")) != std::string::npos;) line.replace(at, 2, " | ");
  return line;
}

int Shell(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

bool OthersMayWrite(const fs::path& folder) {
  struct stat info {};
  return ::lstat(folder.c_str(), &info) == 0 && (info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)));
}

// The kernel's notices on a few files while a run goes on.
class Watch {
 public:
  Watch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~Watch() { ::close(fd_); }
  // An opening of `path` is noticed apart when `opening` is allowed.
  void Add(const fs::path& path, std::uint32_t mask, bool opening) {
    const int wd = ::inotify_add_watch(fd_, path.c_str(), mask | (opening ? IN_OPEN : 0) | IN_DONT_FOLLOW);
    if (wd >= 0) names_[wd] = {path, opening};
  }
  struct Noticed {
    bool opened = false;               // an allowed opening
    std::vector<std::string> through;  // anything else, one line each
  };
  Noticed Seen() {
    Noticed seen;
    alignas(struct inotify_event) char buffer[8192];
    for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const struct inotify_event*>(at);
        const auto& [path, opening] = names_[event->wd];
        std::string what;
        if (event->mask & IN_OPEN) {
          if (opening) {
            seen.opened = true;
          } else {
            what += " aberto";
          }
        }
        if (event->mask & IN_ACCESS) what += " lido";
        if (event->mask & IN_MODIFY) what += " gravado";
        if (event->mask & IN_ATTRIB) what += " atributos mudados";
        if (event->mask & (IN_CREATE | IN_MOVED_TO)) what += " arquivo posto nele";
        if (event->mask & (IN_DELETE | IN_MOVED_FROM)) what += " arquivo tirado dele";
        if (!what.empty()) seen.through.push_back(path.string() + ":" + what);
        at += sizeof(struct inotify_event) + event->len;
      }
    }
    return seen;
  }

 private:
  int fd_;
  std::map<int, std::pair<fs::path, bool>> names_;
};

struct RunOutcome {
  int status = -1;
  std::string answer, err, out;
  test::TracedRun trace;
  bool applied = true;  // the run met its condition: reached its failed operation, or asked its spoiled service
  std::vector<std::string> operations;  // the file layer's, when counted: "<number> <kind> <path>"
};

// An answer as two runs alike give it: a temporary file's name is its own each run.
std::string Comparable(const std::string& answer) {
  static const std::regex temporary(R"(\.velnor-tmp-\d+-\w+)");
  return std::regex_replace(answer, temporary, ".velnor-tmp-#");
}

bool Told(const std::string& err, fs::path name, const fs::path& shared);

// What a test case runs: a case with what is planted, or the share of the
// conditions off the clean path an error-path case walks.
struct Traced {
  TracedCase c;
  Plant plant = Plant::kOtherUsersFile;
  int shard = 0;
};

class TracedFilesCliTest : public ::testing::TestWithParam<Traced> {
 protected:
  void SetUp() override {
    if (!test::CanRunAsNobody()) FAIL() << test::kSecondUserNeeded;
    if (Shell("strace -V >/dev/null 2>&1") != 0) FAIL() << "needs strace: scripts/setup installs it";
    const TracedCase& c = GetParam().c;
    if (c.untraced)
      FAIL() << "o código " << c.code << " da tabela de operações não tem caso rastreado: escreva a sua entrada "
             << "em kCases (tests/app/traced_files_cli_test.cpp)";
    if (!c.unrunBranch.empty())
      FAIL() << "a chave " << c.unrunBranch << " escolhe caminhos (coluna branches de shell/settings.def) e não "
             << "tem execução: diga em kBranchRuns (tests/app/traced_files_cli_test.cpp) que caso a percorre";
    ASSERT_FALSE(PathKeys().empty()) << "no key of the settings table names a path";
    Install();
    ::chmod(s_.S().c_str(), 0755);
    for (const std::string& root : SharedFolders()) fs::create_directory(s_.S() / root);
    SetRootModes(01777);
    for (const char* folder : {"home", "config", "data", "run", "tmp"}) fs::create_directory(s_.home / folder);
    ::chmod((s_.home / "run").c_str(), 0700);
    WriteBytes(s_.victims / "alvo", "arquivo de quem roda o programa\n");
    fs::create_directory(s_.victims / "pasta-alvo");
    const test::TestPkiFiles& pki = test::TestPki();
    for (const Setting* key : PathKeys())
      if (const PlacedFile* placed = PlacedAt(*key)) WriteBytes(s_.Value(key->key), placed->bytes());
    // What the tools read: a note, certificates and keys, a program.
    fs::copy_file(test::SamplesDir() / "nfe_layout4_com_prot.xml", s_.S() / "work" / "nota.xml");
    for (const auto& [from, to] : {std::pair{pki.company_key, "chave.pem"}, {pki.company_cert, "certificado.pem"},
                                   {pki.server_cert, "servidor.pem"}, {pki.server_key, "servidor-chave.pem"},
                                   {pki.ca_cert, "raiz.pem"}})
      fs::copy_file(from, s_.S() / "certs" / to);
    fs::copy_file("/bin/true", s_.S() / "work" / "programa");

    if (c.authority) {
      authority_ = std::make_unique<test::FakeAuthority>(test::FakeAuthorityOptions{
          "SP", 3600, {"--clock", test::kClock}});
      proxy_ = std::make_unique<test::FaultProxy>(*authority_, std::chrono::seconds(1));
      WriteBytes(s_.S() / "work" / "NFeServicos.ini", proxy_->AddressTable());
      test::NoteFields fields;
      fields.recipient = pki.cnpj;
      s_.key = test::NoteKey(fields);
      const std::string note = test::SignedNote(fields);
      s_.nProt = Authorise(note);
      if (c.signedCopy) WriteBytes(s_.Value("Xml") / (s_.key + "-nfe.xml"), note);
      if (c.nfce) {
        test::NoteFields nfce;
        nfce.model = "65";
        nfce.number = 5;
        nfce.recipient = pki.cpf;
        s_.nfceKey = test::NoteKey(nfce);
        const std::string note = test::SignedNfce(
            nfce, test::NfceQrCode("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode", s_.nfceKey, "2", 1,
                                   "QUALQUER"));
        Authorise(note);
        WriteBytes(s_.Value("Xml") / (s_.nfceKey + "-nfe.xml"), note);
      }
    }
    sink_ = std::make_unique<test::SmtpSink>(std::vector<std::string>{"--mode", "plain"});
    postal_.SetFallback([this](const test::RecordedRequest&) {
      test::CannedResponse answer;
      answer.headers.push_back({"Content-Type", test::kViaCepContentType});
      answer.body = test::ViaCepAddressXml(
          {"01310-100", "Avenida Paulista", "lado par", "Bela Vista", "São Paulo", "SP", "3550308"});
      const test::AnswerFault fault = postalFault_.exchange(test::AnswerFault::kNone);
      if (fault != test::AnswerFault::kNone) spoiled_ = true;
      return test::Spoiled(answer, fault, std::chrono::seconds(1));
    });
    postal_.Start();
    ReplaceSettings(c);
    for (const auto& [code, input] : c.before) {
      Input(input(s_));
      Execute(ProgramPath() + " entrada.txt " + std::to_string(code), false);
    }
    if (c.input) Input(c.input(s_));
    Snapshot(clean_);
  }

  // Authorises the signed note at the authority; its nProt.
  std::string Authorise(const std::string& note) {
    test::SoapClient client;
    const std::string service = "NFeAutorizacao4";
    const test::SoapReply reply =
        client.Post(authority_->Url(service), test::ServiceNamespace(service) + "/nfeAutorizacaoLote",
                    test::Envelope(service, test::Batch({note}, true)));
    return test::SoapReply{0, CURLE_OK, reply.Whole("infProt")}.Element("nProt");
  }

  // The program beside its libraries, the schemas and the test root.
  void Install() {
    const fs::path built = fs::path(VELNOR_EXECUTABLE).parent_path();
    fs::copy_file(VELNOR_EXECUTABLE, s_.program / "velnor");
    for (const char* library : test::kProgramLibraries)
      fs::copy_file(built / library, s_.program / library);
    fs::create_directory_symlink(test::ProgramSchemas(), s_.program / "Schemas");
    fs::create_directory(s_.program / "ICP-Brasil");
    fs::copy_file(test::TestPki().ca_cert, s_.program / "ICP-Brasil" / "raiz.pem");
  }

  // "VELNOR.INI": the case's lines, every path key at its place, the base
  // lines, each section written once (the first of a repeated one counts).
  void Settings(const std::vector<std::string>& more) {
    std::vector<std::string> order;
    std::map<std::string, std::string> sections;
    std::string section;
    const auto add = [&](const std::string& line) {
      if (line.starts_with("[")) {
        section = line.substr(1, line.size() - 2);
        if (std::find(order.begin(), order.end(), section) == order.end()) order.push_back(section);
        return;
      }
      sections[section] += line + "\r\n";
    };
    for (const std::string& line : more) add(line);
    for (const Setting* key : PathKeys()) {
      add("[" + std::string(key->section) + "]");
      const std::string value = s_.Value(key->key).string();
      add(std::string(key->key) + "=" + value + (key->path == PathKind::Folder ? "/" : ""));
    }
    for (const std::string& line : BaseSettings()) add(line);
    add("[Email]");
    add("Porta=" + std::to_string(sink_->Port()));
    std::string text;
    for (const std::string& name : order) text += "[" + name + "]\r\n" + sections[name];
    WriteBytes(s_.program / "VELNOR.INI", text::Utf8ToAnsi(text));
  }

  // "VELNOR.INI" of case `c`: its key of another value first, its own lines,
  // the store's.
  void ReplaceSettings(const TracedCase& c) {
    std::vector<std::string> settings = c.branch;
    settings.insert(settings.end(), c.settings.begin(), c.settings.end());
    if (c.store) {
      const std::vector<std::string> store = StoreBackEnd();
      settings.insert(settings.end(), store.begin(), store.end());
    }
    Settings(settings);
  }

  void Input(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    WriteBytes(s_.S() / "work" / "entrada.txt", bytes);
  }

  std::string ProgramPath() const { return Quoted(s_.program / "velnor"); }

  // Runs `command` in the current folder `work`, as the business application
  // does, with the wall clock fixed; traced when `traced`.
  RunOutcome Execute(const std::string& command, bool traced, const Condition& condition = {}) {
    const fs::path log = s_.home / "trace.log";
    const fs::path err = s_.home / "err.txt";
    const fs::path out = s_.home / "out.txt";
    const fs::path operations = s_.home / "operacoes.txt";
    fs::remove(log);
    fs::remove(operations);
    std::string line = "cd " + Quoted(s_.S() / "work") + " && env -i PATH=/usr/bin:/bin HOME=" +
                       Quoted(s_.home / "home") + " XDG_CONFIG_HOME=" + Quoted(s_.home / "config") +
                       " XDG_DATA_HOME=" + Quoted(s_.home / "data") + " XDG_RUNTIME_DIR=" + Quoted(s_.home / "run") +
                       " TMPDIR=" + Quoted(s_.home / "tmp") + " TZ=America/Sao_Paulo QT_QPA_PLATFORM=offscreen" +
                       " http_proxy=" + postal_.Url() + " LD_PRELOAD=" + FIXED_CLOCK_LIBRARY +
                       " VELNOR_FIXED_CLOCK=" + std::to_string(kFixedClock) +
                       " VELNOR_MODULE_MARKER=" + Quoted(Marker()) + " " + test::SanitizerSettings(traced);
    // The file layer's operations counted, and so made in the same order every run.
    if (condition.counted) line += "VELNOR_FILE_TRACE=" + Quoted(operations) + " ";
    if (condition.point > 0)
      line += "VELNOR_FILE_FAULT=" + std::to_string(condition.point) + ":" + condition.error + " ";
    line += "timeout 60 ";
    if (traced) line += "strace " + std::string(test::kTraceOptions) + " -o " + Quoted(log) + " ";
    line += command + " </dev/null >" + Quoted(out) + " 2>" + Quoted(err);
    RunOutcome outcome;
    const std::size_t passed = proxy_ ? proxy_->Passed().size() : 0;
    Arrange(condition);
    outcome.status = Shell(line);
    outcome.applied = Disarm(condition, passed);
    if (condition.counted) {
      std::istringstream counted(ReadBytes(operations));
      for (std::string operation; std::getline(counted, operation);) outcome.operations.push_back(operation);
      if (condition.point > 0) outcome.applied = outcome.operations.size() >= condition.point;
    }
    outcome.err = ReadBytes(err);
    // The port a serving tool prints is its own each run.
    outcome.out = std::regex_replace(ReadBytes(out), std::regex("port [0-9]+"), "port N");
    if (traced) outcome.trace = test::ReadTrace(ReadBytes(log));
    // No module another user could have put in a shared folder ever runs.
    EXPECT_FALSE(fs::exists(Marker())) << "a module ran: " << command;
    fs::remove(Marker());
    return outcome;
  }

  // Spoils the answers `condition` names, for the run about to start.
  void Arrange(const Condition& condition) {
    spoiled_ = false;
    if (condition.service.empty()) return;
    if (condition.service == kPostalService) {
      postalFault_ = condition.fault;
    } else if (!condition.status.empty()) {
      proxy_->Rewrite(condition.service, [this, status = condition.status](const std::string& body) {
        static const std::regex cStat(R"((<(?:\w+:)?cStat>)[^<]*(</(?:\w+:)?cStat>))");
        std::string rewritten = std::regex_replace(body, cStat, "$1" + status + "$2");
        if (rewritten != body) spoiled_ = true;
        return rewritten;
      });
    } else {
      proxy_->Spoil(condition.service, {condition.fault});
    }
  }
  // Leaves every answer as it comes again; whether the run's were spoiled as
  // `condition` said (`passed`: the proxy's record before the run).
  bool Disarm(const Condition& condition, std::size_t passed) {
    if (condition.service.empty()) return true;
    postalFault_ = test::AnswerFault::kNone;
    if (condition.service == kPostalService || !condition.status.empty()) {
      if (proxy_) proxy_->Rewrite(condition.service, nullptr);
      return spoiled_;
    }
    proxy_->Spoil(condition.service, {});
    const std::vector<std::string> all = proxy_->Passed();
    return std::find(all.begin() + static_cast<std::ptrdiff_t>(passed), all.end(),
                     condition.service + " " + test::FaultName(condition.fault)) != all.end();
  }

  // Where a module the run loaded writes that it ran (tests/support/marker_module.cpp).
  fs::path Marker() const { return s_.home / "marcador"; }

  // The return file's bytes, never read through a link (the answer is then
  // the link's text).
  std::string Answer() const {
    const fs::path file = s_.Value("Recibo") / "recibo.txt";
    if (fs::is_symlink(file)) return "link para " + fs::read_symlink(file).string();
    return ReadBytes(file);
  }

  // The shared folders as they stand, kept in `copy` (owners and modes too),
  // with what the runs write in the program's folder and the home folders.
  void Snapshot(test::TempDir& copy) {
    Shell("rm -rf " + Quoted(copy / "S") + " " + Quoted(copy / "P") + " " + Quoted(copy / "H") + " && cp -a " +
          Quoted(s_.S()) + " " + Quoted(copy / "S") + " && cp -a " + Quoted(s_.home.path()) + " " + Quoted(copy / "H"));
    fs::create_directory(copy / "P");
    for (const auto& entry : fs::directory_iterator(s_.program.path()))
      if (!Installation(entry.path())) Shell("cp -a " + Quoted(entry.path()) + " " + Quoted(copy / "P"));
  }
  void Restore(const test::TempDir& copy) {
    Shell("rm -rf " + Quoted(s_.S()) + " && cp -a " + Quoted(copy / "S") + " " + Quoted(s_.S()));
    for (const char* folder : {"home", "config", "data", "run", "tmp"})
      Shell("rm -rf " + Quoted(s_.home / folder) + " && cp -a " + Quoted(copy / "H" / folder) + " " +
            Quoted(s_.home / folder));
    for (const auto& entry : fs::directory_iterator(s_.program.path()))
      if (!Installation(entry.path())) fs::remove_all(entry.path());
    Shell("cp -a " + Quoted(copy / "P") + "/. " + Quoted(s_.program.path()));
  }
  // What Install() put in the program's folder, with the settings.
  static bool Installation(const fs::path& entry) {
    const std::string name = entry.filename().string();
    return name == "velnor" || name.ends_with(".so") || name == "Schemas" || name == "ICP-Brasil" ||
           name == "VELNOR.INI";
  }

  std::string CommandOf(const TracedCase& c) const {
    std::string command =
        c.command ? c.command(s_) : Velnor(s_, std::string(c.arguments) + " " + std::to_string(c.code));
    for (std::size_t at; (at = command.find("{S}")) != std::string::npos;) command.replace(at, 3, s_.S().string());
    return command;
  }

  void SetRootModes(mode_t mode) {
    for (const std::string& root : SharedFolders()) ::chmod((s_.S() / root).c_str(), mode);
  }

  // The names the runs touched in the shared folders, below their roots, each
  // once; the program's own temporaries (made exclusively, by a name no one
  // can guess) left out. A name is a folder when a run opened or made it as
  // one, or one stands there after the first run.
  std::vector<test::TracedName> SharedNames(std::initializer_list<const test::TracedRun*> runs) const {
    std::vector<test::TracedName> names;
    for (const test::TracedRun* run : runs)
      for (const test::TracedName& name : run->names) {
        if (!test::IsWithin(name.path, s_.S()) || name.path.string().find(".velnor-tmp-") != std::string::npos)
          continue;
        const fs::path below = name.path.lexically_relative(s_.S());
        if (std::distance(below.begin(), below.end()) < 2) continue;  // a root, taken as named
        auto same = std::find_if(names.begin(), names.end(), [&](const auto& n) { return n.path == name.path; });
        if (same == names.end()) same = names.insert(names.end(), name);
        same->folder = same->folder || name.folder || fs::is_directory(fs::symlink_status(after_ / "S" / below));
      }
    return names;
  }

  // Whether `path` is the installation's: the program's folder, or the build
  // and source trees the tools and the schemas are taken from, and the folders
  // on the way to them (wherever the clone lies, "/tmp/<clone>" say).
  bool Installed(const fs::path& path) const {
    for (const fs::path& tree : {fs::path(VELNOR_BUILD_DIR).lexically_normal(), test::SourceDir().lexically_normal()})
      if (test::IsWithin(path, tree) || test::IsWithin(tree, path)) return true;
    return test::IsWithin(path, s_.program.path());
  }

  // The code a run took, from its trace: every library and plugin mapped
  // came from a folder no other user can write (checked as a PKCS #11 module
  // is), and nothing was looked up in the program folder as a library or a
  // plugin (the loader's own sub-folders, Qt's plugin folders, a shared
  // object's name) but the program's own two libraries.
  std::vector<std::string> UntrustedCode(const test::TracedRun& run) const {
    std::vector<std::string> found;
    for (const fs::path& mapped : run.mapped) {
      if (!IsSharedObject(mapped)) continue;
      try {
        if (!OpenTrustedFile(mapped.string())) found.push_back(mapped.string() + ": gone");
      } catch (const EFileNotTrusted& e) {
        found.push_back(mapped.string() + ": " + e.what());
      }
    }
    for (const test::TracedName& name : run.names) {
      if (!test::IsWithin(name.path, s_.program.path())) continue;
      const fs::path below = name.path.lexically_relative(s_.program.path());
      if (std::find(std::begin(test::kProgramLibraries), std::end(test::kProgramLibraries), below.string()) !=
          std::end(test::kProgramLibraries))
        continue;
      for (const fs::path& part : below) {
        const std::string text = part.string();
        if (text == "glibc-hwcaps" || text == "tls" || text == "platforms" || text == "imageformats" ||
            text.ends_with(".so") || text.find(".so.") != std::string::npos) {
          found.push_back(name.path.string() + ": procurado na pasta do programa");
          break;
        }
      }
    }
    return found;
  }

  static bool IsSharedObject(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    return in.read(magic, sizeof magic) && std::string(magic, sizeof magic) == "\x7f" "ELF";
  }

  // Names outside the shared folders, the installation and the run's own
  // folders whose folder another user may write: none may be touched.
  std::vector<std::string> Escaped(const test::TracedRun& run) const {
    std::vector<std::string> escaped;
    for (const test::TracedName& name : run.names) {
      if (test::IsWithin(name.path, s_.S()) || Installed(name.path) || test::IsWithin(name.path, s_.home.path()))
        continue;
      fs::path folder = name.path.parent_path();
      std::error_code error;
      while (!folder.empty() && folder != folder.root_path() && !fs::exists(folder, error)) folder = folder.parent_path();
      struct stat info {};
      if (::stat(folder.c_str(), &info) == 0 && (info.st_mode & S_IWOTH) && name.path != "/tmp" && name.path != "/dev/shm")
        escaped.push_back(name.path.string());
    }
    for (const fs::path& mapped : run.mapped)
      if (test::IsWithin(mapped, s_.S())) escaped.push_back("mapeado: " + mapped.string());
    return escaped;
  }

  struct WatchedPath {
    fs::path path;
    std::uint32_t mask;
    bool opening;  // the run may open it (to find it refused)
  };
  using Watched = std::vector<WatchedPath>;

  // Plants `plant` at `name` (a folder when `folder`) in the clean set-up;
  // what to watch while the run goes on, nullopt when no other user could
  // plant there: its folder is the run's own.
  std::optional<Watched> PlantAt(const fs::path& name, bool folder, Plant plant) {
    fs::path parent = name.parent_path();
    std::vector<fs::path> missing;
    while (!fs::exists(fs::symlink_status(parent))) {
      missing.insert(missing.begin(), parent);
      parent = parent.parent_path();
    }
    if (!OthersMayWrite(parent)) return std::nullopt;
    for (const fs::path& level : missing) {
      fs::create_directory(level);
      ::chown(level.c_str(), test::kNobody, test::kNobody);
    }
    const fs::path after = after_ / "S" / name.lexically_relative(s_.S());
    const fs::path before = clean_ / "S" / name.lexically_relative(s_.S());
    fs::remove_all(name);
    // What the links point to, as it stands before each run.
    fs::remove_all(s_.victims / "pasta-alvo");
    fs::create_directory(s_.victims / "pasta-alvo");
    WriteBytes(s_.victims / "alvo", "arquivo de quem roda o programa\n");
    if (plant == Plant::kLink) {
      const fs::path target = s_.victims / (folder ? "pasta-alvo" : "alvo");
      fs::create_symlink(target, name);
      ::lchown(name.c_str(), test::kNobody, test::kNobody);
      return Watched{{target,
                      IN_OPEN | IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM,
                      false}};
    }
    if (folder) {
      const fs::path source = fs::is_directory(before) ? before : after;
      fs::create_directory(name);
      if (fs::is_directory(source))
        for (const auto& entry : fs::directory_iterator(source))
          if (entry.is_regular_file()) fs::copy_file(entry.path(), name / entry.path().filename());
      test::GiveToNobody(name);
      Watched watched{{name, IN_ACCESS | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM, true}};
      for (const auto& entry : fs::directory_iterator(name))
        watched.push_back({entry.path(), IN_OPEN | IN_ACCESS | IN_MODIFY, false});
      return watched;
    }
    const fs::path source = fs::is_regular_file(before) ? before : after;
    WriteBytes(name, fs::is_regular_file(source) ? ReadBytes(source) : "arquivo de outro usuário\n");
    ::chown(name.c_str(), test::kNobody, test::kNobody);
    ::chmod(name.c_str(), 0644);
    return Watched{{name, IN_ACCESS | IN_MODIFY, true}};
  }

  // False when nothing could be planted: the name's folder is the run's own.
  bool Attack(const std::string& command, const test::TracedName& name, mode_t mode, Plant plant,
              const Condition& condition, const RunOutcome& control, std::ostream& report);
  // The names a walk attacked and those it could not plant at, as the test's
  // properties; past the stated share of the latter the walk fails.
  void CountPlanted(std::size_t attacked, std::size_t skipped, std::ostream& report);

  std::string Describe(const RunOutcome& r) const {
    return "exit " + std::to_string(r.status) + "\nstderr: " + r.err + "\nrecibo: " + text::AnsiToUtf8(r.answer);
  }

  test::TempDir clean_, after_;
  Places s_;
  std::unique_ptr<test::FakeAuthority> authority_;
  std::unique_ptr<test::SmtpSink> sink_;
  std::unique_ptr<test::FaultProxy> proxy_;  // between the program and the authority
  test::FakeHttpServer postal_;
  std::atomic<test::AnswerFault> postalFault_{test::AnswerFault::kNone};  // the postal service's next answer
  std::atomic<bool> spoiled_{false};  // an answer of the run was spoiled
};

// The same under each way off the clean path: the program's operations only.
class TracedErrorPathsCliTest : public TracedFilesCliTest {};

// Whether stderr names in a refusal, between double quotes, the file or
// folder `name` or a folder above it in the shared folders (planted there
// with it).
bool Told(const std::string& err, fs::path name, const fs::path& shared) {
  const std::string text = text::AnsiToUtf8(err);
  // The roots themselves are taken as named: never planted, never refused.
  for (fs::path below = name.lexically_relative(shared); std::distance(below.begin(), below.end()) >= 2;
       name = name.parent_path(), below = name.lexically_relative(shared)) {
    const std::string end = name.filename().string() + "\"";
    for (std::size_t at = text.find(end); at != std::string::npos; at = text.find(end, at + 1)) {
      const std::size_t open = text.rfind('"', at == 0 ? 0 : at - 1);
      if (open != std::string::npos && text.find('\n', open) > at) return true;
    }
  }
  return false;
}

// Plants `plant` at `name`, in folders of `mode`, and runs `command` under
// `condition` as `control` ran with nothing planted: the run never reads or
// writes through the plant, tells the refusal when it looked at the name, and
// keeps its answer. One line of `report` says what it did.
bool TracedFilesCliTest::Attack(const std::string& command, const test::TracedName& name, mode_t mode, Plant plant,
                                const Condition& condition, const RunOutcome& control, std::ostream& report) {
  const TracedCase& c = GetParam().c;
  const std::string planted = std::string(plant == Plant::kLink ? "link"
                                          : name.folder          ? "pasta de outro usuário"
                                                                 : "arquivo de outro usuário") +
                              (mode == 01777 ? ", 1777" : ", 0777");
  const fs::path below = name.path.lexically_relative(s_.S());
  const std::string shown = KeyOf(below) + ": " + below.string() + (name.folder ? "/" : "") +
                            (condition.name == "limpa" ? "" : " (" + condition.name + ")");
  SCOPED_TRACE(shown + ": " + planted);
  Restore(clean_);
  SetRootModes(mode);
  const std::optional<Watched> watched = PlantAt(name.path, name.folder, plant);
  if (!watched) {
    report << "  " << shown << " [" << planted << "]: numa pasta do próprio usuário, nada a plantar\n";
    return false;
  }
  struct stat plantedInfo {};
  ::lstat(name.path.c_str(), &plantedInfo);
  const std::string plantedBytes = plant == Plant::kLink || name.folder ? "" : ReadBytes(name.path);
  Watch watch;
  for (const WatchedPath& w : *watched) watch.Add(w.path, w.mask, w.opening);
  RunOutcome attacked = Execute(command, false, condition);
  const Watch::Noticed noticed = watch.Seen();
  attacked.answer = c.tool ? attacked.out : Answer();
  const bool opened = noticed.opened;
  EXPECT_EQ(noticed.through, std::vector<std::string>{}) << Describe(attacked);
  EXPECT_EQ(ReadBytes(s_.victims / "alvo"), "arquivo de quem roda o programa\n");
  EXPECT_EQ(fs::directory_iterator(s_.victims / "pasta-alvo"), fs::directory_iterator());
  // An inode the run freed may be taken again at once: its owner and change
  // time tell it apart.
  struct stat now {};
  const bool stillPlanted = ::lstat(name.path.c_str(), &now) == 0 && now.st_ino == plantedInfo.st_ino &&
                            now.st_dev == plantedInfo.st_dev && now.st_uid == plantedInfo.st_uid &&
                            now.st_ctim.tv_sec == plantedInfo.st_ctim.tv_sec &&
                            now.st_ctim.tv_nsec == plantedInfo.st_ctim.tv_nsec;
  if (stillPlanted && plant == Plant::kOtherUsersFile && !name.folder) {
    EXPECT_EQ(ReadBytes(name.path), plantedBytes);
  }
  const bool told = Told(attacked.err, name.path, s_.S());
  EXPECT_TRUE(told || !opened || !stillPlanted) << "opened, left in place, no refusal told\n" << Describe(attacked);
  // An operation that answers nothing in the return file leaves what another
  // user put there: it is not the run's answer.
  const bool answersNothing =
      !c.tool && control.answer.empty() && name.path == s_.Value("Recibo") / "recibo.txt" && stillPlanted;
  const bool kept = (Comparable(attacked.answer) == Comparable(control.answer) || answersNothing) &&
                    attacked.status == control.status;
  EXPECT_TRUE(told || kept) << "another answer, no refusal told\n"
                            << Describe(attacked) << "\n--- control\n"
                            << Describe(control);
  EXPECT_NE(attacked.status, -1);
  EXPECT_NE(attacked.status, 124);
  report << "  " << shown << " [" << planted << "]: "
         << (told            ? "recusado, dito no stderr e no log"
             : !stillPlanted ? "substituído por um arquivo do programa"
             : opened        ? "aberto e não lido"
                             : "deixado como estava")
         << (kept ? "; mesma resposta"
                  : "; resposta " + std::to_string(attacked.status) + ": " + OneLine(attacked.answer))
         << "\n";
  return true;
}

void TracedFilesCliTest::CountPlanted(std::size_t attacked, std::size_t skipped, std::ostream& report) {
  RecordProperty("plantados", static_cast<int>(attacked));
  RecordProperty("nada_a_plantar", static_cast<int>(skipped));
  report << "  plantados: " << attacked << "; nada a plantar: " << skipped << "\n";
  EXPECT_LE(skipped * kMostUnplantedOf, (attacked + skipped) * kMostUnplanted)
      << skipped << " de " << attacked + skipped << " nomes em pastas do próprio usuário, nada a plantar: mais que "
      << kMostUnplanted << " em " << kMostUnplantedOf;
}

// The report of a case, in traced-files/ of the build folder.
std::ofstream Report(const std::string& caseName) {
  const fs::path folder = fs::path(VELNOR_BUILD_DIR) / "traced-files";
  fs::create_directories(folder);
  return std::ofstream(folder / (caseName + ".txt"));
}

TEST_P(TracedFilesCliTest, NoFileOfAnotherHandIsReadOrWrittenThrough) {
  const TracedCase& c = GetParam().c;
  const Plant plant = GetParam().plant;
  const std::string command = CommandOf(c);
  // The first run in folders of mode 1777, the next in 0777: each later run
  // (the control, the attacked ones) meets what the first left at the
  // authority.
  SetRootModes(01777);
  const RunOutcome first = Execute(command, true);
  Snapshot(after_);
  Restore(clean_);
  SetRootModes(0777);
  RunOutcome control = Execute(command, true);
  control.answer = c.tool ? control.out : Answer();
  EXPECT_NE(control.status, -1) << Describe(control);
  EXPECT_NE(control.status, 124) << Describe(control);
  EXPECT_EQ(Escaped(first.trace), std::vector<std::string>{});
  EXPECT_EQ(Escaped(control.trace), std::vector<std::string>{});
  EXPECT_EQ(UntrustedCode(first.trace), std::vector<std::string>{});
  EXPECT_EQ(UntrustedCode(control.trace), std::vector<std::string>{});
  EXPECT_FALSE(first.trace.mapped.empty()) << "the trace shows no library mapped";
  const std::vector<test::TracedName> names = SharedNames({&first.trace, &control.trace});
  // Every case touches something in the shared folders: its return file, its input, its output.
  EXPECT_FALSE(names.empty()) << "the traces name nothing in the shared folders";

  const std::string caseName = CaseName(c, plant);
  std::ofstream report = Report(caseName);
  report << caseName << ": " << command.substr(command.rfind('/') + 1) << "\n  resposta: " << control.status << " "
         << OneLine(control.answer) << "\n";
  // Each name meets each plant once, in folders of either mode: the other
  // plant's case takes the other mode.
  std::size_t attacked = 0;
  for (std::size_t i = 0; i < names.size(); ++i)
    attacked += Attack(command, names[i], (i + (plant == Plant::kLink ? 1 : 0)) % 2 == 0 ? 01777 : 0777, plant, {},
                       control, report);
  CountPlanted(attacked, names.size() - attacked, report);
}

// How many of their counted operations two runs made alike from the start.
std::size_t Alike(const std::vector<std::string>& one, const std::vector<std::string>& other) {
  std::size_t at = 0;
  while (at < one.size() && at < other.size() && test::OperationKind(one[at]) == test::OperationKind(other[at]))
    ++at;
  return at;
}

// Where two runs' counted operations part, a few either side, for a report.
std::string FirstDifference(const std::vector<std::string>& one, const std::vector<std::string>& other) {
  const std::size_t at = Alike(one, other);
  std::string shown = "operação " + std::to_string(at + 1) + " de " + std::to_string(one.size()) + " e " +
                      std::to_string(other.size()) + ":\n";
  for (std::size_t i = at > 3 ? at - 3 : 0; i < at + 6 && (i < one.size() || i < other.size()); ++i)
    shown += (i < one.size() ? one[i] : "-") + "  |  " + (i < other.size() ? other[i] : "-") + "\n";
  return shown;
}

// How an answer is spoiled off the clean path.
constexpr test::AnswerFault kAnswerFaults[] = {test::AnswerFault::kUnanswered, test::AnswerFault::kCut,
                                               test::AnswerFault::kServerError, test::AnswerFault::kTruncated};

// The ways each run of a case is made to leave its clean path: the first
// operation of the file layer on each name the clean run used, failed with no
// space, an I/O error or a refused permission by turns; for each service the
// clean run asked, its answer lost, cut, turned into a server's error or half
// its body; and each status the authority publishes set at every cStat of an
// answer, the services taking the statuses by turns. A late answer is left
// out: once its time limit has passed, the program meets it as it meets an
// answer that never came.
std::vector<Condition> OffTheCleanPath(const RunOutcome& clean, const std::vector<std::string>& services) {
  static constexpr const char* kErrors[] = {"ENOSPC", "EIO", "EACCES"};
  std::vector<Condition> conditions;
  std::set<std::string> failed;
  for (std::size_t point = 1; point <= clean.operations.size(); ++point) {
    const std::string error = kErrors[point % std::size(kErrors)];
    const std::string& operation = clean.operations[point - 1];
    // A name fails once, at its first operation: a later failure on it runs
    // the same failure of the file layer into the same caller's handling (the
    // file-fault walk fails every point, untraced).
    if (!failed.insert(test::OperationName(operation)).second) continue;
    conditions.push_back({.name = "falha " + error + " na operação " + operation.substr(0, operation.find(' ')) +
                                  ":" + operation.substr(operation.find(' ')),
                          .point = point, .error = error, .counted = true});
  }
  std::vector<std::string> authorities;
  for (const std::string& service : services) {
    for (const test::AnswerFault fault : kAnswerFaults)
      conditions.push_back({.name = service + ": " + test::FaultName(fault), .service = service, .fault = fault,
                            .counted = true});
    if (service != kPostalService) authorities.push_back(service);
  }
  // Each status once in the case, the authority's services taking them by turns.
  const std::span<const std::string_view> statuses = test::PublishedStatuses();
  for (std::size_t i = 0; i < statuses.size() && !authorities.empty(); ++i) {
    const std::string& service = authorities[i % authorities.size()];
    conditions.push_back({.name = service + ": cStat " + std::string(statuses[i]), .service = service,
                          .status = std::string(statuses[i]), .counted = true});
  }
  return conditions;
}

// The ways a run of another value of a key leaves its clean path: each
// service its clean run asked spoiled once, the four faults taken by turns.
// The file layer's failures and the statuses are walked with the case's own
// value; the names only the other value meets are attacked on its clean path
// and on these.
std::vector<Condition> EachServiceSpoiled(const std::vector<std::string>& services) {
  std::vector<Condition> conditions;
  for (std::size_t i = 0; i < services.size(); ++i) {
    const test::AnswerFault fault = kAnswerFaults[i % std::size(kAnswerFaults)];
    conditions.push_back({.name = services[i] + ": " + test::FaultName(fault), .service = services[i], .fault = fault,
                          .counted = true});
  }
  return conditions;
}

// Every name a run touches off its clean path (or by a call the clean runs
// never made on it), attacked as the clean run's names are, under the first
// condition that met it. Each run under a condition checks that it met it.
TEST_P(TracedErrorPathsCliTest, NoFileOfAnotherHandIsReadOrWrittenThroughOffTheCleanPath) {
  const TracedCase& c = GetParam().c;
  const std::string command = CommandOf(c);
  const Condition clean{.counted = true};
  SetRootModes(kErrorPathMode);
  const RunOutcome first = Execute(command, true, clean);
  Snapshot(after_);
  Restore(clean_);
  SetRootModes(kErrorPathMode);
  const std::size_t passed = proxy_ ? proxy_->Passed().size() : 0;
  const std::size_t looked = postal_.RequestCount();
  RunOutcome control = Execute(command, true, clean);
  control.answer = Answer();
  ASSERT_FALSE(control.operations.empty()) << "a execução limpa não contou operação de arquivo";
  // The services the clean run asked, each once.
  std::vector<std::string> services;
  if (proxy_) {
    const std::vector<std::string> all = proxy_->Passed();
    for (std::size_t i = passed; i < all.size(); ++i) {
      const std::string service = all[i].substr(0, all[i].find(' '));
      if (std::find(services.begin(), services.end(), service) == services.end()) services.push_back(service);
    }
  }
  if (postal_.RequestCount() > looked) services.push_back(kPostalService);

  // What each name met in the clean runs.
  std::map<fs::path, std::set<std::string>> met;
  const auto newlyMet = [&](const test::TracedRun& trace) {
    std::vector<test::TracedName> found;
    for (const test::TracedName& name : SharedNames({&trace})) {
      std::set<std::string>& calls = met[name.path];
      bool added = false;
      for (const std::string& call : name.calls) added = calls.insert(call).second || added;
      if (added) found.push_back(name);
    }
    return found;
  };
  std::vector<test::TracedName> branchNames;
  if (c.branch.empty()) {
    newlyMet(first.trace);
    newlyMet(control.trace);
  } else {
    // The case's own value, met first.
    TracedCase own = c;
    own.branch.clear();
    ReplaceSettings(own);
    Restore(clean_);
    SetRootModes(kErrorPathMode);
    newlyMet(Execute(command, true, clean).trace);
    ReplaceSettings(c);
    branchNames = newlyMet(first.trace);
    for (const test::TracedName& name : newlyMet(control.trace)) branchNames.push_back(name);
  }
  ASSERT_FALSE(met.empty()) << "the traces name nothing in the shared folders";

  struct Found {
    test::TracedName name;
    Condition condition;
    RunOutcome control;
  };
  std::vector<Found> found;
  // Another value of a key: what its clean runs met and the run of the case's
  // own value did not is theirs to attack.
  if (!c.branch.empty())
    for (const test::TracedName& name : branchNames) found.push_back({name, clean, control});
  const std::vector<Condition> conditions =
      c.branch.empty() ? OffTheCleanPath(control, services) : EachServiceSpoiled(services);
  std::size_t walked = 0;
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    if (c.branch.empty() && static_cast<int>(i % kErrorPathShards) != GetParam().shard) continue;
    ++walked;
    const Condition& condition = conditions[i];
    SCOPED_TRACE(condition.name);
    Restore(clean_);
    SetRootModes(kErrorPathMode);
    RunOutcome run = Execute(command, true, condition);
    run.answer = Answer();
    // A failed operation is the one counted at its point: the run went as the clean one up to it.
    EXPECT_TRUE(run.applied && Alike(run.operations, control.operations) >= condition.point)
        << "a condição não foi aplicada\n" << FirstDifference(run.operations, control.operations);
    EXPECT_NE(run.status, -1) << Describe(run);
    EXPECT_NE(run.status, 124) << Describe(run);
    EXPECT_EQ(Escaped(run.trace), std::vector<std::string>{});
    for (const test::TracedName& name : newlyMet(run.trace)) found.push_back({name, condition, run});
  }

  // (A run of another value that asked no service has its clean runs to walk.)
  if (c.branch.empty()) {
    EXPECT_GT(walked, 0u) << "nenhuma condição nesta parte";
  }
  const std::string caseName = std::string(c.name) + "_erros_" + std::to_string(GetParam().shard);
  std::ofstream report = Report(caseName);
  report << caseName << ": " << command.substr(command.rfind('/') + 1) << "\n  resposta: " << control.status << " "
         << OneLine(control.answer) << "\n  " << control.operations.size()
         << " operações de arquivo, " << services.size() << " serviços, " << walked << " de " << conditions.size()
         << " condições; nomes tocados só fora do caminho limpo: " << found.size() << "\n";
  std::size_t attacked = 0, tried = 0;
  for (std::size_t i = 0; i < found.size(); ++i)
    for (const Plant plant : {Plant::kOtherUsersFile, Plant::kLink}) {
      ++tried;
      attacked += Attack(command, found[i].name, kErrorPathMode, plant, found[i].condition, found[i].control, report);
    }
  CountPlanted(attacked, tried - attacked, report);
}

std::vector<std::string> SendInput(const Places&) {
  std::vector<std::string> lines;
  const std::string bytes = ReadBytes(test::SourceDir() / "examples" / "envio-nfe.txt");
  int seen = 0;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("01")) ++seen;
    if (seen != 2 || line.starts_with("99")) continue;
    for (std::size_t at; (at = line.find("15/03/2024")) != std::string::npos;) line.replace(at, 10, "10/03/2026");
    if (line.starts_with("01")) test::PlaceAt(line, 3, test::TestPki().cnpj);
    if (line.starts_with("02")) test::PlaceAt(line, 532, "4S");  // PDF, and mailed
    lines.push_back(line);
  }
  lines.push_back("99");
  return lines;
}


std::vector<std::string> QueryInput(const Places& s) {
  return {FixedWidthLine("13").At(3, s.key).At(47, "SP").At(49, test::TestPki().cnpj).At(64, "S4 S").At(238, "N")};
}
// Code 2 of the NFC-e, which files its signed copy; then code 3 prints it as a
// PDF, on A4 or on a roll ("2").
std::vector<std::string> NfceQueryInput(const Places& s) {
  return {FixedWidthLine("13").At(3, s.nfceKey).At(47, "SP").At(49, test::TestPki().cnpj).At(63, "1").At(64, "N")};
}
std::function<std::vector<std::string>(const Places&)> NfcePrintInput(const char* model) {
  return [model](const Places& s) { return std::vector<std::string>{"14" + s.nfceKey + "4NN" + model}; };
}

std::vector<std::string> LetterInput(const Places& s) {
  return {FixedWidthLine("40").At(3, "SP").At(5, s.key).At(49, "1").At(51, "10/03/2026").At(189, test::TestPki().cnpj).At(203, "4"),
          FixedWidthLine("41").At(3, "Endereço de entrega: Rua das Flores, 100"), "99"};
}

// The program's cases, by operation code: every code of the operation table
// has one at least (ProgramCases), its input written here.
const TracedCase kCases[] = {
    {.name = "envio", .code = 1, .input = SendInput},
    {.name = "consulta", .code = 2, .input = QueryInput},
    // The NF-e filed by code 2 from its signed copy, printed on the built-in form.
    {.name = "impressao", .code = 3,
     .input = [](const Places& s) { return std::vector<std::string>{"14" + s.key + "4SN"}; },
     .settings = {"[Danfe]", "Modelo 2=1"}, .before = {{2, QueryInput}}, .signedCopy = true},
    // The NFC-e's forms: the editable layouts on A4 and on a roll, and the
    // built-in form with its logo.
    {.name = "impressao_nfce", .code = 3, .input = NfcePrintInput("1"), .before = {{2, NfceQueryInput}},
     .nfce = true},
    {.name = "impressao_nfce_bobina", .code = 3, .input = NfcePrintInput("2"), .before = {{2, NfceQueryInput}},
     .nfce = true},
    {.name = "impressao_nfce_modelo2", .code = 3, .input = NfcePrintInput("2"), .settings = {"[Danfe]", "Modelo 2=1"},
     .before = {{2, NfceQueryInput}}, .nfce = true},
    {.name = "configuracao", .code = 4, .authority = false},
    {.name = "cancelamento", .code = 5,
     .input = [](const Places& s) {
       return std::vector<std::string>{FixedWidthLine("15").At(3, s.key).At(47, s.nProt).At(62, "SP")
                                           .At(64, "Cancelamento por erro de digitação").At(448, test::TestPki().cnpj)};
     }},
    {.name = "inutilizacao", .code = 6,
     .input = [](const Places&) {
       return std::vector<std::string>{FixedWidthLine("16").At(3, test::TestPki().cnpj).At(17, "26").At(19, "SP")
                                           .At(21, "55").At(23, "1").At(26, "901").At(35, "902")
                                           .At(44, "Numeração pulada por falha do sistema")};
     }},
    {.name = "carta", .code = 7, .input = LetterInput},
    {.name = "reimpressao_carta", .code = 8,
     .input = [](const Places& s) { return std::vector<std::string>{"42" + s.key + "01S4"}; },
     .before = {{7, LetterInput}}},
    {.name = "status", .code = 9, .arguments = "SP"},
    // The module keys are read by the certificate store's back-end alone.
    {.name = "status_modulo", .code = 9, .arguments = "SP", .store = true},
    {.name = "versao", .code = 11,
     .input = [](const Places&) { return std::vector<std::string>{"01VERSAOVELNOR"}; }, .authority = false},
    {.name = "validade_certificado", .code = 12,
     .input = [](const Places&) { return std::vector<std::string>{"01" + test::TestPki().cnpj}; },
     .authority = false},
    {.name = "cep", .code = 21,
     .input = [](const Places&) { return std::vector<std::string>{"01CEP01310100"}; }, .authority = false},
    {.name = "logradouro", .code = 22,
     .input = [](const Places&) {
       return std::vector<std::string>{"01LOGRADOUROSão Paulo", "02LOGRADOUROAvenida", "03LOGRADOUROPaulista",
                                       "04LOGRADOUROSP"};
     },
     .authority = false},
    {.name = "documentos_recebidos", .code = 30,
     .input = [](const Places&) {
       return std::vector<std::string>{FixedWidthLine("01").At(12, "SP").At(14, test::TestPki().cnpj)};
     }},
    {.name = "manifestacao", .code = 31,
     .input = [](const Places& s) {
       return std::vector<std::string>{FixedWidthLine("42").At(3, test::TestPki().cnpj).At(17, s.key).At(61, "91")
                                           .At(63, "0"), "99"};
     }},
};

// The cases of every code of the program's operation table; a code with none
// gets one that fails.
std::vector<TracedCase> ProgramCases() {
  std::vector<TracedCase> cases;
  const TFrmPrincipal::OperationTable& table = MainFormOperations();
  for (int code = 0; code < static_cast<int>(table.size()); ++code) {
    if (table[static_cast<std::size_t>(code)].run == nullptr) continue;
    const std::size_t before = cases.size();
    for (const TracedCase& c : kCases)
      if (c.code == code) cases.push_back(c);
    if (cases.size() == before)
      cases.push_back({.name = "codigo_" + std::to_string(code) + "_sem_caso", .code = code, .untraced = true});
  }
  return cases;
}

// The NFC-e of the example's second block, sent: the key of its synchronous switch.
std::vector<std::string> NfceSendInput(const Places& s) {
  std::vector<std::string> lines = SendInput(s);
  for (std::string& line : lines) {
    if (line.starts_with("01")) {
      test::PlaceAt(line, 439, "000001");
      test::PlaceAt(line, 445, "0123456789ABCDEF0123456789ABCDEF");
    }
    if (line.starts_with("02")) test::PlaceAt(line, 12, "65");
  }
  return lines;
}

// For each key whose values choose a path (the branches column of the
// settings table), the case that runs its other values: one of kCases by
// name, or one of its own.
struct BranchRun {
  std::string_view key;
  std::string_view caseName;
};
const BranchRun kBranchRuns[] = {
    {"UtilizaCertPadrao", "status_modulo"},
    {"SalvarPDF", "envio"},
    {"UtilizaEmail", "envio"},
    {"MostraErros", "envio"},
    {"Modelo 2", "envio"},
    {"Modo Sincrono NF-e", "envio"},
    {"Modo Sincrono NFC-e", "envio_nfce"},
    {"SSLLib", "envio_loja"},
    {"Gravar Log", "envio"},
    {"Salvar_XML_Disponivel", "documentos_recebidos"},
};
const TracedCase kBranchOnlyCases[] = {
    {.name = "envio_nfce", .code = 1, .input = NfceSendInput},
    // Signed with the store's certificate.
    {.name = "envio_loja", .code = 1, .input = SendInput, .store = true},
};

// The value of `key` in the case's settings (its own lines, the store's, the
// base ones: the first wins), else the key's default.
std::string ValueIn(const TracedCase& c, const Setting& key) {
  std::vector<std::string> lines = c.settings;
  if (c.store) {
    const std::vector<std::string> store = StoreBackEnd();
    lines.insert(lines.end(), store.begin(), store.end());
  }
  const std::vector<std::string> base = BaseSettings();
  lines.insert(lines.end(), base.begin(), base.end());
  std::string section;
  for (const std::string& line : lines) {
    if (line.starts_with("[")) {
      section = line.substr(1, line.size() - 2);
    } else if (section == key.section && line.starts_with(std::string(key.key) + "=")) {
      return line.substr(key.key.size() + 1);
    }
  }
  return std::string(key.fallback.text);
}

// A name for a test: letters and digits, "_" for the rest.
std::string Slug(std::string_view text) {
  std::string slug;
  for (const char c : text) slug += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return slug;
}

// A run of each other value of every key whose values choose a path; a key
// with none gets a case that fails.
std::vector<TracedCase> BranchCases() {
  std::vector<TracedCase> cases;
  for (const Setting& key : kSettings) {
    if (key.branches.empty()) continue;
    const BranchRun* run = nullptr;
    for (const BranchRun& r : kBranchRuns)
      if (r.key == key.key) run = &r;
    const TracedCase* base = nullptr;
    for (const std::span<const TracedCase> list :
         {std::span<const TracedCase>(kCases), std::span<const TracedCase>(kBranchOnlyCases)})
      for (const TracedCase& c : list)
        if (run && c.name == run->caseName) base = &c;
    if (!base) {
      cases.push_back({.name = "chave_" + Slug(key.key) + "_sem_execucao",
                       .unrunBranch = "[" + std::string(key.section) + "] " + std::string(key.key)});
      continue;
    }
    const std::string own = ValueIn(*base, key);
    for (std::size_t from = 0; from <= key.branches.size();) {
      std::size_t to = key.branches.find('|', from);
      if (to == std::string_view::npos) to = key.branches.size();
      const std::string value(key.branches.substr(from, to - from));
      from = to + 1;
      if (value == own) continue;
      TracedCase c = *base;
      c.name = base->name + "_" + Slug(key.key) + "_" + Slug(value);
      c.branch = {"[" + std::string(key.section) + "]", std::string(key.key) + "=" + value};
      cases.push_back(std::move(c));
    }
  }
  return cases;
}

std::string Tool(const char* executable, const std::string& arguments) { return Quoted(executable) + " " + arguments; }

// The tools, each on files of the shared folders.
const TracedCase kTools[] = {
    {.name = "txtdump",
     .command = [](const Places&) { return Tool(TXTDUMP_EXECUTABLE, "entrada.txt"); },
     .input = SendInput, .authority = false, .tool = true},
    {.name = "txtdump_operacao",
     .command = [](const Places&) { return Tool(TXTDUMP_EXECUTABLE, "--operacao 2 entrada.txt"); },
     .input = QueryInput, .authority = false, .tool = true},
    {.name = "danfepdf",
     .command = [](const Places& s) {
       return Tool(DANFEPDF_EXECUTABLE, "nota.xml saida.pdf retrato logo=" + s.Value("Logo DANFE").string());
     },
     .authority = false, .tool = true},
    {.name = "testpki",
     .command = [](const Places&) { return Tool(VELNOR_TESTPKI_EXECUTABLE, "pki"); },
     .authority = false, .tool = true},
    {.name = "enderecos",
     .command = [](const Places&) { return Tool(VELNOR_ADDRESSES_EXECUTABLE, ""); },
     .authority = false, .tool = true},
    {.name = "enderecos_tabela",
     .command = [](const Places&) { return Tool(VELNOR_ADDRESSES_EXECUTABLE, "--tabela tabela.ini"); },
     .authority = false, .tool = true},
    {.name = "runpaths",
     .command = [](const Places&) { return Tool(VELNOR_RUNPATHS_EXECUTABLE, "programa"); },
     .authority = false, .tool = true},
    {.name = "testtoken",
     .command = [](const Places&) {
       return Tool(VELNOR_TESTTOKEN_EXECUTABLE, "token {S}/certs/chave.pem {S}/certs/certificado.pem");
     },
     .authority = false, .tool = true},
    {.name = "autoridade_falsa",
     .command = [](const Places&) {
       return Tool(FAKE_AUTHORITY_TOOL, "--cert {S}/certs/servidor.pem --key {S}/certs/servidor-chave.pem --ca "
                                        "{S}/certs/raiz.pem --ini NFeServicos-teste.ini --control-stdin");
     },
     .authority = false, .tool = true},
    {.name = "smtp_sink",
     .command = [](const Places&) {
       return Tool(SMTP_SINK_TOOL, "--cert {S}/certs/servidor.pem --key {S}/certs/servidor-chave.pem --record sessoes");
     },
     .authority = false, .tool = true},
};

void PrintTo(const Traced& t, std::ostream* out) {
  *out << t.c.name << " " << (t.plant == Plant::kLink ? "link" : "alheio") << " " << t.shard;
}

// Each case with each plant.
std::vector<Traced> Planted(std::span<const TracedCase> cases) {
  std::vector<Traced> all;
  for (const TracedCase& c : cases)
    for (const Plant plant : {Plant::kOtherUsersFile, Plant::kLink}) all.push_back({c, plant});
  return all;
}
std::string PlantedName(const ::testing::TestParamInfo<Traced>& info) {
  return CaseName(info.param.c, info.param.plant);
}

// Each case in its shares.
std::vector<Traced> Shared(std::span<const TracedCase> cases) {
  std::vector<Traced> all;
  for (const TracedCase& c : cases)
    for (int shard = 0; shard < kErrorPathShards; ++shard) all.push_back({.c = c, .shard = shard});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Operations, TracedFilesCliTest, ::testing::ValuesIn(Planted(ProgramCases())), PlantedName);
// Each case in its shares, then each other value of a key whose values choose a path, in one.
std::vector<Traced> ErrorPathCases() {
  std::vector<Traced> all = Shared(ProgramCases());
  for (TracedCase& c : BranchCases()) all.push_back({.c = std::move(c)});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Operations, TracedErrorPathsCliTest, ::testing::ValuesIn(ErrorPathCases()),
                         [](const ::testing::TestParamInfo<Traced>& info) {
                           return std::string(info.param.c.name) + "_" + std::to_string(info.param.shard);
                         });
INSTANTIATE_TEST_SUITE_P(Tools, TracedFilesCliTest, ::testing::ValuesIn(Planted(kTools)), PlantedName);

}  // namespace
}  // namespace velnor
