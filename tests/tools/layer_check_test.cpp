// scripts/check-layers: the project's includes run down the layers only, and
// down the floors of a folder that has them; one running up or across is caught,
// and so are two files that include each other.

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

// The outcome of one run of the script. The status keeps -1 unless the run fills it in, a value
// that matches neither the 0 nor the 1 the tests expect.
struct CheckRun {
  int status = -1;
  std::string output;
};

// Runs the script on the tree at `root` through the shell and reads back what it printed. The
// output file goes to `scratch`, a folder apart from `root`, so that the run adds nothing to the
// tree it checks. The quotes around each path keep one with spaces whole.
CheckRun CheckLayers(const std::filesystem::path& root, const test::TempDir& scratch) {
  const std::filesystem::path out = scratch / "saida.txt";
  // The order of the redirections matters: 2>&1 comes after the file, so the errors land in the
  // same file as the normal output.
  const std::string command = "'" + (test::SourceDir() / "scripts" / "check-layers").string() +
                              "' '" + root.string() + "' > '" + out.string() + "' 2>&1";
  const int raw = std::system(command.c_str());
  // std::system gives a wait status, not an exit code, so it is unpacked first. A shell that
  // cannot find the script exits with 127, which fails the tests as well.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::ReadBytes(out)};
}

// Holds the real source tree to the rule. When it fails, the script's own lines are printed, which
// name the offending includes.
TEST(LayerCheck, TheProjectHasNoIncludeRunningUp) {
  test::TempDir scratch;
  const CheckRun run = CheckLayers(test::SourceDir(), scratch);
  EXPECT_EQ(run.status, 0) << run.output;
}

// The same tree is checked twice: first with includes that go one way only, then with three pairs
// closed. The first run must pass, or the second would not show that the pairs are what fails.
TEST(LayerCheck, TwoFilesIncludingEachOtherFail) {
  test::TempDir scratch;
  const test::TempDir tree;
  for (const char* sub : {"platform/report", "tools/fake", "tests/tools", "build-fuzz/report"})
    std::filesystem::create_directories(tree / sub);
  // A header and the source that includes its own header and one below it.
  test::WriteBytes(tree / "platform" / "report" / "model.h", "#include \"platform/report/index.h\"\n");
  // A source and its header count as one unit, platform/report/model, so this include of its own
  // header is no pair. The unit reaches index through model.h, and index does not yet reach back.
  test::WriteBytes(tree / "platform" / "report" / "model.cpp", "#include \"platform/report/model.h\"\n");
  test::WriteBytes(tree / "platform" / "report" / "index.cpp", "#include \"platform/report/index.h\"\n");
  // table.h does not exist yet, so this is only half of a pair.
  test::WriteBytes(tree / "tools" / "fake" / "service.h", "#include \"tools/fake/table.h\"\n");
  // A folder of a build is no program file.
  test::WriteBytes(tree / "build-fuzz" / "report" / "a.h", "#include \"build-fuzz/report/b.h\"\n");
  // These two would make a pair, a to b and b to a, if the folder were read. The passing run below
  // and the count of 3 further down both depend on its being skipped.
  test::WriteBytes(tree / "build-fuzz" / "report" / "b.cpp", "#include \"build-fuzz/report/a.h\"\n");
  EXPECT_EQ(CheckLayers(tree.path(), scratch).status, 0);

  // Each way a pair is made: source to header, header to header, source to source.
  test::WriteBytes(tree / "platform" / "report" / "index.cpp",
                   "#include \"platform/report/index.h\"\n#include \"platform/report/model.h\"\n");
  // Closes the pair with service.h. The blanks after the # are legal in C++ and must not hide the
  // include.
  test::WriteBytes(tree / "tools" / "fake" / "table.h", "#  include \"tools/fake/service.h\"\n");
  // Neither two_test.h nor one_test.h exists. The pair is found from the paths without their
  // extensions, which is how two sources can be said to include each other.
  test::WriteBytes(tree / "tests" / "tools" / "one_test.cpp", "#include \"tests/tools/two_test.h\"\n");
  test::WriteBytes(tree / "tests" / "tools" / "two_test.cpp", "#include \"tests/tools/one_test.h\"\n");
  const CheckRun run = CheckLayers(tree.path(), scratch);
  EXPECT_EQ(run.status, 1);
  for (const char* line :
       {"platform/report/index.cpp:2: platform/report/index and platform/report/model include each other "
        "(platform/report/model.h:1)",
        "tests/tools/one_test.cpp:1: tests/tools/one_test and tests/tools/two_test include each other "
        "(tests/tools/two_test.cpp:1)",
        "tools/fake/service.h:1: tools/fake/service and tools/fake/table include each other (tools/fake/table.h:1)",
        "3 pair(s) of files include each other"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}

// Checks the order of the top folders, first with includes that are allowed and then with two that
// are not.
TEST(LayerCheck, AnIncludeRunningUpOrAcrossPeersFails) {
  test::TempDir scratch;
  const test::TempDir tree;
  std::filesystem::create_directories(tree / "shell" / "txt");
  std::filesystem::create_directories(tree / "fiscal");
  std::filesystem::create_directories(tree / "tests");
  // None of the headers included in this tree is ever created, so the verdict rests on the first
  // folder of the path as written. An include within the same top folder, as shell has here, is
  // allowed.
  test::WriteBytes(tree / "shell" / "txt" / "reader.cpp",
                   "#include \"platform/files/files.h\"\n#include \"shell/frm_principal.h\"\n");
  test::WriteBytes(tree / "fiscal" / "codes.h", "#include \"platform/text/utf8.h\"\n");
  test::WriteBytes(tree / "tests" / "any_test.cpp", "#include \"printing/danfe.h\"\n");
  EXPECT_EQ(CheckLayers(tree.path(), scratch).status, 0);

  test::WriteBytes(tree / "shell" / "txt" / "reader.cpp",
                   "#include \"platform/files/files.h\"\n  #  include \"operations/archive.h\"\n");
  test::WriteBytes(tree / "fiscal" / "peer.cpp", "#include \"binding/tables.h\"\n");
  const CheckRun run = CheckLayers(tree.path(), scratch);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("shell/txt/reader.cpp:2: shell includes operations"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("fiscal/peer.cpp:1: fiscal includes binding"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("2 include(s) run up the layers"), std::string::npos) << run.output;
}

TEST(LayerCheck, AnIncludeRunningUpOrAcrossTheFloorsOfAFolderFails) {
  test::TempDir scratch;
  const test::TempDir tree;
  for (const char* sub : {"security", "http", "settings", "component"})
    std::filesystem::create_directories(tree / "transport" / sub);
  std::filesystem::create_directories(tree / "shell");
  // One floor per line, lowest first, with names on the same line being peers. Comments, whole or
  // trailing, and blank lines do not count, so security is the lowest floor, http and settings
  // share the next, and component is on top.
  test::WriteBytes(tree / "transport" / "floors", "# lowest first\nsecurity\nhttp settings  # peers\n\ncomponent\n");
  test::WriteBytes(tree / "transport" / "http" / "client.cpp",
                   "#include \"transport/http/client.h\"\n#include \"transport/security/keys.h\"\n");
  test::WriteBytes(tree / "transport" / "component" / "owner.h",
                   "#include \"transport/http/client.h\"\n#include \"transport/settings/conf.h\"\n");
  test::WriteBytes(tree / "shell" / "main.cpp", "#include \"transport/component/owner.h\"\n");
  // Passes because http reaches down to security, component reaches down to both peers, and an
  // include within one's own floor is free.
  EXPECT_EQ(CheckLayers(tree.path(), scratch).status, 0);

  // Runs up: security is the lowest floor and http stands one above it.
  test::WriteBytes(tree / "transport" / "security" / "facade.cpp", "#include \"transport/http/client.h\"\n");
  test::WriteBytes(tree / "transport" / "settings" / "conf.cpp",
                   "#include \"transport/security/keys.h\"\n#include \"transport/http/client.h\"\n");
  CheckRun run = CheckLayers(tree.path(), scratch);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("transport/security/facade.cpp:1: transport/security includes transport/http, which is "
                            "not below it"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("transport/settings/conf.cpp:2: transport/settings includes transport/http"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("2 include(s) run up the layers"), std::string::npos) << run.output;

  // A sub-folder with sources on no floor is refused too.
  std::filesystem::remove(tree / "transport" / "security" / "facade.cpp");
  // With both bad files gone, the only thing left to fail the next run is the folder without a
  // floor.
  std::filesystem::remove(tree / "transport" / "settings" / "conf.cpp");
  std::filesystem::create_directories(tree / "transport" / "extra");
  // An empty header is enough to make the folder count as one with sources.
  test::WriteBytes(tree / "transport" / "extra" / "more.h", "");
  run = CheckLayers(tree.path(), scratch);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("transport/extra: on no floor of transport/floors"), std::string::npos) << run.output;
}

// Floors can nest: fiscal/floors orders http and lookups, and fiscal/http/floors orders client and
// tls within http.
TEST(LayerCheck, TheFloorsOfASubFolderAreCheckedInsideIt) {
  test::TempDir scratch;
  const test::TempDir tree;
  for (const char* sub : {"client", "tls"}) std::filesystem::create_directories(tree / "fiscal" / "http" / sub);
  std::filesystem::create_directories(tree / "fiscal" / "lookups");
  test::WriteBytes(tree / "fiscal" / "floors", "http\nlookups\n");
  test::WriteBytes(tree / "fiscal" / "http" / "floors", "client\ntls\n");
  test::WriteBytes(tree / "fiscal" / "http" / "tls" / "setup.h", "#include \"fiscal/http/client/client.h\"\n");
  // Files of the sub-folder itself stand over its floors.
  test::WriteBytes(tree / "fiscal" / "http" / "engine.h",
                   "#include \"fiscal/http/client/client.h\"\n#include \"fiscal/http/tls/setup.h\"\n");
  test::WriteBytes(tree / "fiscal" / "lookups" / "cep.h", "#include \"fiscal/http/engine.h\"\n");
  EXPECT_EQ(CheckLayers(tree.path(), scratch).status, 0);

  test::WriteBytes(tree / "fiscal" / "http" / "client" / "client.h", "#include \"fiscal/http/tls/setup.h\"\n");
  std::filesystem::create_directories(tree / "fiscal" / "http" / "extra");
  test::WriteBytes(tree / "fiscal" / "http" / "extra" / "more.h", "");
  const CheckRun run = CheckLayers(tree.path(), scratch);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("fiscal/http/client/client.h:1: fiscal/http/client includes fiscal/http/tls, which is "
                            "not below it"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("fiscal/http/extra: on no floor of fiscal/http/floors"), std::string::npos)
      << run.output;
}

}  // namespace
}  // namespace velnor
