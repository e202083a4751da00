// The program folder is trusted as a PKCS #11 module's folder is: as root, with
// a second user, a program folder others may write (mode 1777, as a shop whose
// users share one installation may leave it) is told at start, and no library
// is taken from it, neither one that user planted under the name of the
// program's own libraries, of a Qt plugin or of a system library, nor the
// program's own: a library whose constructor writes a marker writes none. The
// files the run keeps secret are made so: a log made 0644 before is its
// owner's alone after a run.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/text/windows1252.h"
#include "tests/app/program_runner.h"
#include "tests/support/second_user.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

constexpr const char* kKey = "43180906929383000163550010000000261000010301";

class ProgramFolderTrustCliTest : public ::testing::Test, public test::ProgramRunner {
 protected:
  void SetUp() override {
    if (!test::CanRunAsNobody()) FAIL() << test::kSecondUserNeeded;
  }

  // The marker library at `name` of the program folder, of `owner`.
  void Plant(const fs::path& name, uid_t owner) {
    const fs::path path = program_.path() / name;
    fs::create_directories(path.parent_path());
    fs::copy_file(MARKER_MODULE, path, fs::copy_options::overwrite_existing);
    ::chown(path.c_str(), owner, owner);
    ::chmod(path.c_str(), 0755);
  }

  test::TempDir own_;
  fs::path marker_ = own_ / "marcador";
};

TEST_F(ProgramFolderTrustCliTest, NoLibraryIsTakenFromAProgramFolderOthersMayWrite) {
  const std::string folder = program_.path().string();
  // A note filed to print, as PDF: the printing library is loaded for it.
  fs::create_directories(program_ / "xml_notas" / "201809" / "NFe");
  fs::copy_file(test::SamplesDir() / "nfe_layout4_com_prot.xml",
                program_ / "xml_notas" / "201809" / "NFe" / (std::string(kKey) + "-ProcNFE.xml"));
  WriteBytes(work_ / "in.txt", std::string("14") + kKey + "4NN2\r\n99\r\n");
  // Names the loader or Qt would look up in the folder, were it searched.
  for (const char* name : {"libcurl.so.4", "libsqlite3.so.0", "libp11.so.3", "libz.so.1",
                           "glibc-hwcaps/x86-64-v2/libcurl.so.4", "tls/libcurl.so.4", "platforms/libqoffscreen.so",
                           "platforms/libqxcb.so", "imageformats/libqjpeg.so"})
    Plant(name, test::kNobody);
  ::chmod(program_.path().c_str(), 01777);
  // The program's own libraries as another user planted them, then as installed.
  for (const uid_t owner : {test::kNobody, uid_t{0}}) {
    SCOPED_TRACE(owner == 0 ? "the program's own libraries" : "libraries another user planted");
    for (const char* library : test::kProgramLibraries) Plant(library, owner);
    // A display named: the windows library is loaded at start.
    const test::RunResult r =
        RunVelnor("in.txt 3", "DISPLAY=:99 VELNOR_MODULE_MARKER='" + marker_.string() + "'");
    EXPECT_FALSE(fs::exists(marker_)) << "a library ran: " << ReadBytes(marker_);
    EXPECT_NE(r.err.find("A pasta do programa \"" + folder + "\" não é segura (a pasta \"" + folder +
                         "\" pode ser gravada por outros usuários)"),
              std::string::npos)
        << r.err;
    for (const std::string what : {"biblioteca de impressão \"" + folder + "/libvelnor_printing.so\": ",
                                   "biblioteca de janelas \"" + folder + "/libvelnor_windows.so\": "})
      EXPECT_NE(r.err.find("Não foi possível carregar a " + what +
                           (owner == 0 ? "a pasta \"" + folder + "\" pode ser gravada por outros usuários"
                                       : std::string("o arquivo \""))),
                std::string::npos)
          << r.err;
    EXPECT_FALSE(fs::exists(program_ / "xmlsalvo" / (std::string(kKey) + ".pdf")));
  }
  // The same folder given to the user that runs the program, with the
  // program's libraries: it prints, and still takes no plugin from there.
  ::chmod(program_.path().c_str(), 0755);
  for (const char* library : test::kProgramLibraries)
    fs::copy_file(fs::path(VELNOR_EXECUTABLE).parent_path() / library, program_ / library,
                  fs::copy_options::overwrite_existing);
  const test::RunResult r =
      RunVelnor("in.txt 3", "QT_QPA_PLATFORM=offscreen VELNOR_MODULE_MARKER='" + marker_.string() + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(marker_)) << "a library ran: " << ReadBytes(marker_);
  EXPECT_EQ(r.err.find("não é segura"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(program_ / "xmlsalvo" / (std::string(kKey) + ".pdf"))) << r.err;
}

TEST_F(ProgramFolderTrustCliTest, ALogMadeReadableByOthersBeforeIsTheOwnersAloneAfterARun) {
  WriteBytes(program_ / "VELNOR.INI", "[Configuracoes]\r\nGravar Log=1\r\n");
  WriteBytes(program_ / "LOG_VELNOR.TXT", "linha de uma versão anterior\r\n");
  ::chmod((program_ / "LOG_VELNOR.TXT").c_str(), 0644);
  WriteBytes(work_ / "versao.txt", "01VERSAOVELNOR\r\n");
  const test::RunResult r = RunVelnor("versao.txt 11 resposta.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  struct stat info {};
  ASSERT_EQ(::stat((program_ / "LOG_VELNOR.TXT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  const std::string log = ReadBytes(program_ / "LOG_VELNOR.TXT");
  EXPECT_TRUE(log.starts_with("linha de uma versão anterior\r\n"));
  EXPECT_NE(log.find("01VERSAOVELNOR"), std::string::npos) << log;
}

}  // namespace
}  // namespace velnor
