#include "platform/files/entered_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/files.h"
#include "tests/support/exception_message.h"
#include "tests/support/second_user.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::ExceptionMessage;
using test::FileNames;
using test::ReadBytes;
using test::WriteBytes;

class EnteredFolderTest : public ::testing::Test {
 protected:
  EnteredFolderTest() {
    fs::create_directories(Root());
    fs::create_directories(Elsewhere());
  }
  fs::path Root() const { return temp_ / "notas"; }
  // Where a planted link points.
  fs::path Elsewhere() const { return temp_ / "alheia"; }
  static ino_t Inode(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_ino;
  }

  test::TempDir temp_;
};

TEST_F(EnteredFolderTest, MakesTheMissingLevelsAndWritesWhereItEnteredWhateverIsPutAtTheirNamesLater) {
  const EnteredFolder shelf = EnteredFolder::Enter(Root(), "202405/NFe");
  EXPECT_EQ(shelf.Path(), Root() / "202405" / "NFe");
  EXPECT_TRUE(fs::is_directory(Root() / "202405" / "NFe"));

  // The month folder moved aside and a link put at its name: the open folder
  // still takes the file, the link's target nothing.
  fs::rename(Root() / "202405", Root() / "movida");
  fs::create_directory_symlink(Elsewhere(), Root() / "202405");
  fs::create_directory(Elsewhere() / "NFe");
  PlaceFileContent(shelf, "nota.xml", "<nfeProc/>");
  ReplaceChangedFileContent(shelf, "outra.xml", "<a/>");
  EXPECT_EQ(ReadBytes(Root() / "movida" / "NFe" / "nota.xml"), "<nfeProc/>");
  EXPECT_EQ(ReadBytes(Root() / "movida" / "NFe" / "outra.xml"), "<a/>");
  EXPECT_TRUE(FileNames(Elsewhere() / "NFe").empty());
  EXPECT_TRUE(shelf.HoldsFile("nota.xml"));
  EXPECT_FALSE(shelf.HoldsFile("nenhuma.xml"));
}

TEST_F(EnteredFolderTest, AnUnchangedFileIsLeftAsItIsAndAChangedOneReplaced) {
  const EnteredFolder folder = EnteredFolder::Enter(Root(), "");
  WriteBytes(Root() / "a.xml", "igual");
  const ino_t before = Inode(Root() / "a.xml");
  ReplaceChangedFileContent(folder, "a.xml", "igual");
  EXPECT_EQ(Inode(Root() / "a.xml"), before);
  ReplaceChangedFileContent(folder, "a.xml", "mudou");
  EXPECT_EQ(ReadBytes(Root() / "a.xml"), "mudou");
  // A link at the file's own name is replaced, never written through.
  WriteBytes(Elsewhere() / "alvo.xml", "alheio");
  fs::create_symlink(Elsewhere() / "alvo.xml", Root() / "b.xml");
  PlaceFileContent(folder, "b.xml", "nosso");
  EXPECT_EQ(ReadBytes(Elsewhere() / "alvo.xml"), "alheio");
  EXPECT_EQ(ReadBytes(Root() / "b.xml"), "nosso");
  EXPECT_FALSE(fs::is_symlink(Root() / "b.xml"));
}

// What stands at a level's name decides; nothing is made or written below a
// level refused, and the message names it.
TEST_F(EnteredFolderTest, ALinkOrAnythingButAFolderAtALevelIsRefusedAndNamed) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> plant;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"link to a folder", [&](const fs::path& at) { fs::create_directory_symlink(Elsewhere(), at); },
       "é um link simbólico e não foi usada"},
      {"dangling link", [&](const fs::path& at) { fs::create_symlink(temp_ / "nada", at); },
       "é um link simbólico e não foi usada"},
      {"file", [](const fs::path& at) { WriteBytes(at, "x"); }, "não é uma pasta e não foi usada"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Root());
    fs::create_directories(Root() / "202405");
    c.plant(Root() / "202405" / "NFe");
    EXPECT_EQ(ExceptionMessage([&] { EnteredFolder::Enter(Root(), "202405/NFe/sub"); }),
              "A pasta \"" + (Root() / "202405" / "NFe").string() + "\" " + c.message);
    EXPECT_EQ(ExceptionMessage([&] { EnteredFolder::Find(Root(), "202405/NFe"); }),
              "A pasta \"" + (Root() / "202405" / "NFe").string() + "\" " + c.message);
    EXPECT_TRUE(FileNames(Elsewhere()).empty());
    EXPECT_FALSE(fs::exists(temp_ / "nada"));
  }
  EXPECT_NE(ExceptionMessage([&] { EnteredFolder::Enter(Root(), "../alheia"); }).find("fora da pasta de origem"),
            std::string::npos);
}

TEST_F(EnteredFolderTest, TheRootIsTakenAsNamedAndFindMakesNothing) {
  // The user named a link as the root: it is followed.
  fs::create_directory_symlink(Elsewhere(), temp_ / "atalho");
  EnteredFolder::Enter(temp_ / "atalho", "202405");
  EXPECT_TRUE(fs::is_directory(Elsewhere() / "202405"));
  // A missing root is made with its parents.
  EnteredFolder::Enter(temp_ / "nova" / "pasta", "202405");
  EXPECT_TRUE(fs::is_directory(temp_ / "nova" / "pasta" / "202405"));

  EXPECT_FALSE(EnteredFolder::Find(Root(), "202406/NFe").has_value());
  EXPECT_FALSE(EnteredFolder::Find(temp_ / "sem", "202406").has_value());
  EXPECT_FALSE(fs::exists(Root() / "202406"));
  EXPECT_FALSE(fs::exists(temp_ / "sem"));
  ASSERT_TRUE(EnteredFolder::Find(temp_ / "nova", "pasta/202405").has_value());
}

TEST_F(EnteredFolderTest, AFolderIsEnteredFromTheLongestRootThatHoldsIt) {
  fs::create_directories(Root() / "xml");
  fs::create_directory_symlink(Elsewhere(), Root() / "xml" / "Inu");
  const std::vector<fs::path> roots = {Root(), Root() / "xml/", temp_ / "outra"};
  EXPECT_NE(ExceptionMessage([&] { EnterBelowRoots(Root() / "xml" / "Inu", roots); }).find("é um link simbólico"),
            std::string::npos);
  // The root itself names a link: taken as named.
  const std::vector<fs::path> linkRoot = {Root() / "xml" / "Inu"};
  EXPECT_EQ(EnterBelowRoots(Root() / "xml" / "Inu" / "Evento", linkRoot).Path(), Root() / "xml" / "Inu" / "Evento");
  EXPECT_TRUE(fs::is_directory(Elsewhere() / "Evento"));
  // Below no root: the folder is its own.
  EXPECT_EQ(EnterBelowRoots(temp_ / "fora" / "a", roots).Path(), temp_ / "fora" / "a");
}

// Roots and folders are compared name by name once normalised, however they
// are written; a root that only starts the folder's text does not hold it.
TEST_F(EnteredFolderTest, RootsAndFoldersMatchNameByNameWhateverTheirSpelling) {
  fs::create_directories(Root() / "xml");
  fs::create_directory_symlink(Elsewhere(), Root() / "xml" / "Inu");
  const std::string root = Root().string();
  const std::string linked = (Root() / "xml" / "Inu" / "Evento").string();
  struct Case {
    std::vector<fs::path> roots;
    std::string folder;
    const char* entered;  // below the temporary folder; null: refused at the link
  };
  const std::vector<Case> cases = {
      {{root + "/xml/"}, linked, nullptr},
      {{root + "//./xml"}, root + "/xml//Inu/Evento/", nullptr},
      {{root + "/xml"}, root + "/xml/a/../Inu/Evento", nullptr},
      {{root + "/xml/Inu", root + "/xml"}, linked, "notas/xml/Inu/Evento"},
      {{root + "/xml", root + "/xml/Inu/../Inu/"}, linked, "notas/xml/Inu/Evento"},
      {{root + "/xm", root + "/xml/Inu/Evento/x"}, linked, "notas/xml/Inu/Evento"},
      {{root + "/xml/In"}, root + "/xml/./Inu/Evento", "notas/xml/./Inu/Evento"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    if (c.entered == nullptr) {
      EXPECT_EQ(ExceptionMessage([&] { EnterBelowRoots(c.folder, c.roots); }),
                "A pasta \"" + (Root() / "xml" / "Inu").string() + "\" é um link simbólico e não foi usada");
    } else {
      EXPECT_EQ(EnterBelowRoots(c.folder, c.roots).Path(), temp_ / c.entered);
      EXPECT_TRUE(fs::is_directory(Elsewhere() / "Evento"));
    }
  }
  EXPECT_FALSE(fs::exists(Root() / "xml" / "a"));
}

// Another user's folder is used only where nobody else may change the names.
TEST_F(EnteredFolderTest, AnotherUsersFolderInAFolderOthersMayWriteIsRefused) {
  if (::geteuid() != 0) GTEST_FAIL() << test::kRootNeeded << "to give a folder to another user";
  fs::create_directories(Root() / "202405");
  ASSERT_EQ(::lchown((Root() / "202405").c_str(), test::kNobody, test::kNobody), 0);
  ::chmod(Root().c_str(), 0777);
  EXPECT_EQ(ExceptionMessage([&] { EnteredFolder::Enter(Root(), "202405/NFe"); }),
            "A pasta \"" + (Root() / "202405").string() +
                "\" é de outro usuário, numa pasta em que outros podem gravar, e não foi usada");
  EXPECT_FALSE(fs::exists(Root() / "202405" / "NFe"));
  ::chmod(Root().c_str(), 0755);
  EXPECT_NO_THROW(EnteredFolder::Enter(Root(), "202405/NFe"));
  // The user's own folder in a folder others may write is the user's.
  fs::create_directories(Root() / "202406");
  ::chmod(Root().c_str(), 0777);
  EXPECT_NO_THROW(EnteredFolder::Enter(Root(), "202406/NFe"));
}

// What stands at a file's name below a root is read only when it is a
// regular file, reached without a link, and not another user's where others may
// write its folder; otherwise it is refused by name and reason, and nothing
// missing is made.
TEST_F(EnteredFolderTest, StoredFilesAreReadOnlyAsTheRunWritesThem) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& shelf)> plant;
    bool othersWrite;         // the shelf is 1777
    const char* refused;      // empty: read as "nota"
  };
  std::vector<Case> cases{
      {"own file", [](const fs::path& s) { WriteBytes(s / "a.xml", "nota"); }, false, ""},
      {"own file, shared shelf", [](const fs::path& s) { WriteBytes(s / "a.xml", "nota"); }, true, ""},
      {"link", [this](const fs::path& s) { WriteBytes(Elsewhere() / "a.xml", "forjada");
                                           fs::create_symlink(Elsewhere() / "a.xml", s / "a.xml"); },
       false, "é um link simbólico e não foi lido"},
      {"folder", [](const fs::path& s) { fs::create_directory(s / "a.xml"); }, false,
       "não é um arquivo comum e não foi lido"},
  };
  if (::geteuid() == 0) {
    const auto theirs = [](const fs::path& s) {
      WriteBytes(s / "a.xml", "nota");
      ASSERT_EQ(::chown((s / "a.xml").c_str(), test::kNobody, test::kNobody), 0);
    };
    cases.push_back({"another user's, shared shelf", theirs, true,
                     "é de outro usuário, numa pasta em que outros podem gravar, e não foi lido"});
    // Where only the run may write, what is there was put by it.
    cases.push_back({"another user's, own shelf", theirs, false, ""});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Root() / "202612");
    fs::remove_all(Elsewhere());
    fs::create_directories(Root() / "202612" / "NFe");
    fs::create_directories(Elsewhere());
    const fs::path shelf = Root() / "202612" / "NFe";
    ::chmod(shelf.c_str(), c.othersWrite ? 01777 : 0755);
    c.plant(shelf);
    const std::string message = ExceptionMessage([&] {
      EXPECT_EQ(ReadBelowRoot(Root(), fs::path("202612") / "NFe" / "a.xml"), std::optional<std::string>("nota"));
    });
    if (*c.refused == '\0') {
      EXPECT_EQ(message, "(no exception)");
    } else {
      EXPECT_EQ(message, "O arquivo \"" + (shelf / "a.xml").string() + "\" " + c.refused);
    }
  }
  // Nothing missing is made, and a missing file or folder is no error.
  EXPECT_EQ(ReadBelowRoot(Root(), fs::path("202701") / "NFe" / "a.xml"), std::nullopt);
  EXPECT_EQ(ReadBelowRoot(Root(), fs::path("202612") / "NFe" / "b.xml"), std::nullopt);
  EXPECT_FALSE(fs::exists(Root() / "202701"));
}

}  // namespace
}  // namespace velnor
