// What the program and its two libraries export, and which libraries a run
// loads: only those its path uses (the loader's own trace, LD_DEBUG=files).

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/windows1252.h"
#include "tests/app/program_runner.h"
#include "tests/support/example_send_input.h"
#include "tests/support/fake_authority.h"
#include "tests/support/test_pki.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// Folder of the built program; both tests expect the libvelnor_ libraries to sit beside it.
const fs::path kBuild = fs::path(VELNOR_EXECUTABLE).parent_path();

// One line of nm's list: type is nm's letter, such as T for code, W for a weak symbol or U for an
// undefined one.
struct Symbol {
  char type;
  std::string name;
};

// The dynamic symbols `nm` lists of the file: `which` is "--defined-only" or
// "--undefined-only".
std::vector<Symbol> DynamicSymbols(const fs::path& file, const char* which) {
  // The posix format puts the name first and the type second, which the parsing below relies on;
  // the quotes keep a path with blanks in one piece for the shell.
  const std::string command = "nm -D " + std::string(which) + " --format=posix '" + file.string() + "'";
  // The pipe is closed on every way out. The exit status of nm is not looked at: a failed run
  // gives an empty list, which the comparisons of the test below then reject.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::vector<Symbol> symbols;
  char line[4096];
  while (pipe && std::fgets(line, sizeof line, pipe.get())) {
    // "name type [value size]"; the name without its version.
    std::string text(line);
    const std::size_t blank = text.find(' ');
    // A line without a type after the blank holds no symbol.
    if (blank == std::string::npos || blank + 1 >= text.size()) continue;
    std::string name = text.substr(0, blank);
    name = name.substr(0, name.find('@'));
    symbols.push_back({text[blank + 1], name});
  }
  return symbols;
}

// Weak symbols count because inline functions and template instances are emitted as such; data
// symbols are dropped.
std::set<std::string> Functions(const std::vector<Symbol>& symbols) {
  std::set<std::string> names;
  for (const Symbol& s : symbols)
    if (s.type == 'T' || s.type == 'W') names.insert(s.name);
  return names;
}

TEST(ProgramExportsTest, TheLibrariesExportTheirEntryAndTheProgramOnlyWhatTheyTake) {
  // The whole set is compared, so one more exported function fails the test as surely as a missing
  // entry.
  EXPECT_EQ(Functions(DynamicSymbols(kBuild / "libvelnor_printing.so", "--defined-only")),
            std::set<std::string>{"velnor_printing_library"});
  EXPECT_EQ(Functions(DynamicSymbols(kBuild / "libvelnor_windows.so", "--defined-only")),
            std::set<std::string>{"velnor_windows_library"});
  // Undefined names of every type go in, those of the system's libraries too; they do no harm, as
  // the set is only subtracted from the program's exports.
  std::set<std::string> taken;
  for (const char* library : test::kProgramLibraries)
    for (const Symbol& s : DynamicSymbols(kBuild / library, "--undefined-only")) taken.insert(s.name);
  // The program's own functions (namespace velnor); the linker also exports
  // its copies of what the C++ library defines as well.
  std::set<std::string> exported;
  // A mangled name writes a namespace as its length and its text, so velnor appears as "6velnor",
  // for example in "_ZN6velnor4text".
  for (const std::string& name : Functions(DynamicSymbols(VELNOR_EXECUTABLE, "--defined-only")))
    if (name.find("6velnor") != std::string::npos) exported.insert(name);
  std::vector<std::string> untaken;
  // Both ranges must be sorted alike, which std::set gives; what is left is exported but taken by
  // neither library.
  std::set_difference(exported.begin(), exported.end(), taken.begin(), taken.end(), std::back_inserter(untaken));
  EXPECT_EQ(untaken, std::vector<std::string>{});
  // With nothing exported the difference above would be empty and pass without proving anything.
  EXPECT_GT(exported.size(), 50u) << "the libraries find nothing in the program";
}

// The libraries the loader's trace shows loaded ("file=<name> [0];  needed by"
// or "dynamically loaded by"), by file name.
std::set<std::string> Loaded(const std::string& trace) {
  std::set<std::string> files;
  // The search runs in the loop's condition; the step past "file=" in the body keeps it from
  // finding the same place again.
  for (std::size_t at = 0; (at = trace.find("file=", at)) != std::string::npos;) {
    at += 5;
    const std::size_t end = trace.find_first_of(" \n", at);
    const std::string line = trace.substr(at, trace.find('\n', at) - at);
    // The loader writes several lines for one file; only those naming who asked for it count.
    // "file=/usr/lib/libcurl.so.4 [0];  needed by" gives "libcurl.so.4".
    if (line.find("needed by") != std::string::npos || line.find("dynamically loaded by") != std::string::npos)
      files.insert(fs::path(trace.substr(at, end - at)).filename().string());
  }
  return files;
}

// File names end in a version, as in "libxml2.so.2", so they are matched by their start.
bool AnyStartsWith(const std::set<std::string>& files, const std::string& prefix) {
  return std::any_of(files.begin(), files.end(), [&](const std::string& f) { return f.starts_with(prefix); });
}

class LoadedLibrariesCliTest : public ::testing::Test, public test::ProgramRunner {};

TEST_F(LoadedLibrariesCliTest, CodeElevenLoadsNoLibraryItDoesNotUse) {
  WriteBytes(work_ / "versao.txt", "01VERSAOVELNOR\r\n");
  const test::RunResult r = RunVelnor("versao.txt 11 resposta.txt", "LD_DEBUG=files");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::set<std::string> loaded = Loaded(r.err);
  // A library that must be there shows that the trace was written and read; with an empty one the
  // checks below would all pass.
  EXPECT_TRUE(AnyStartsWith(loaded, "libxml2")) << r.err;
  for (const char* unused : {"libcurl", "libsqlite3", "libxmlsec1", "libp11", "libQt6", "libvelnor_"})
    EXPECT_FALSE(AnyStartsWith(loaded, unused)) << unused;
}

TEST_F(LoadedLibrariesCliTest, AnNfeSendPrintedAsPdfLoadsQtGuiButNoWidgetsNorTheQrEncoder) {
  InstallSchemasAndTestCa();
  test::FakeAuthority authority;
  // The copied table points the run at the fake authority, which has to stay alive until the run
  // has ended.
  fs::copy_file(authority.ServicesIni(), work_ / "NFeServicos.ini");
  const auto& pki = test::TestPki();
  WriteBytes(program_ / "VELNOR.INI",
             text::Utf8ToAnsi("[Diretórios]\r\nRecibo=" + work_.folder() + "\r\nArquivo_PFX=" +
                              pki.company_pfx.string() + "\r\nSenha_Arq_PFX=" + pki.password +
                              "\r\n[SSL]\r\nSSLLib=OpenSSL\r\n[WebServices]\r\nVersaoLeiaute=4.00\r\n"
                              "Modo Sincrono NF-e=1\r\n"));
  test::SendLines note = test::ExampleBlock({.block = 2, .number = 77}, pki.cnpj);
  for (std::string& line : note)
    if (line.starts_with("02")) test::PutField(line, 531, "S4");  // printed, as PDF
  WriteBytes(work_ / "envio.txt", test::SendFileText({note}));
  const test::RunResult r = RunVelnor("envio.txt 1", "LD_DEBUG=files");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string answer = ReadBytes(work_ / "recibo.txt");
  // The line breaks on both sides make 100 a whole line, not digits within a key or protocol.
  // Without an authorised note the run might never reach printing, and the absences below would
  // mean little.
  ASSERT_NE(answer.find("\r\n100\r\n"), std::string::npos) << answer;
  const std::set<std::string> loaded = Loaded(r.err);
  for (const char* used : {"libvelnor_printing.so", "libQt6Gui", "libcurl"})
    EXPECT_TRUE(AnyStartsWith(loaded, used)) << used;
  for (const char* unused :
       {"libvelnor_windows.so", "libQt6Widgets", "libQt6PrintSupport", "libZXing", "libsqlite3"})
    EXPECT_FALSE(AnyStartsWith(loaded, unused)) << unused;
}

}  // namespace
}  // namespace velnor
