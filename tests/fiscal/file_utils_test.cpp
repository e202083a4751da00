/*
 * Runs the file, path, INI, scrambling, decompression and library-loading helpers against real
 * files and libraries. Tests built on FileUtilsTest prepare their inputs in a temporary folder
 * that SetUp empties and TearDown deletes, so none relies on files left by another. Contents pass
 * through Read and Write in binary mode, which lets line endings and non-text bytes be compared
 * exactly. The helpers differ in how they fail: some throw, some return false or an empty result,
 * and the log writer stays silent.
 */
#include <dlfcn.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "fiscal/files/file_utils.h"
#include "fiscal/files/file_writing.h"
#include "fiscal/files/ini_text.h"
#include "fiscal/files/library_loading.h"
#include "platform/base/errors.h"
#include "platform/compression/compression.h"
#include "platform/text/xor_scramble.h"

namespace velnor {
namespace {
namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class FileUtilsTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep simultaneous runs apart. Ids can be reused, so leftovers
    // under the same name are removed before the folder is created.
    dir_ = fs::temp_directory_path() / ("velnor-files-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // A missing file reads as an empty string, so a test that must tell missing from empty has to
  // call fs::exists.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the caller reads it. Existing content is replaced.
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  fs::path dir_;
};

TEST_F(FileUtilsTest, WriteBytesToFile) {
  const std::string file = Path("a.txt");
  WriteBytesToFile(file, "um", true, false, false);  // append on a missing file creates it
  EXPECT_EQ(Read(file), "um");
  // The third argument appends to what is there and the last one ends the data with CR LF.
  WriteBytesToFile(file, "dois", true, false, true);
  EXPECT_EQ(Read(file), "umdois\r\n");
  WriteBytesToFile(file, "", false, false, true);  // empty data: not truncated
  EXPECT_EQ(Read(file), "umdois\r\n");
  WriteBytesToFile(file, "tres", false, false, false);
  EXPECT_EQ(Read(file), "tres");
  // The length is given because the data starts with a zero byte, where a plain C string would
  // end.
  SaveBytesToFile(file, std::string("\0\xFF", 2));
  EXPECT_EQ(Read(file), std::string("\0\xFF", 2));
  // Saving nothing keeps the old two bytes; it does not empty the file.
  SaveBytesToFile(file, "");
  EXPECT_EQ(Read(file), std::string("\0\xFF", 2));

  WriteBytesToFile(Path("vazio.txt"), "", false, false, false);  // a missing file is created
  EXPECT_TRUE(fs::exists(Path("vazio.txt")));
  WriteBytesToFile("", "x", true, true, true);  // nothing
}

TEST_F(FileUtilsTest, WriteBytesToFileFolders) {
  const std::string nested = Path("x/y/z.xml");
  // Missing parent folders are an error unless the third argument asks for them; then both x and y
  // are created.
  EXPECT_THROW(SaveBytesToFile(nested, "<a/>"), EFileError);
  SaveBytesToFile(nested, "<a/>", true);
  EXPECT_EQ(Read(nested), "<a/>");
  EXPECT_THROW(SaveBytesToFile(Path("x"), "pasta"), EFileError);  // a folder is not a file
}

TEST_F(FileUtilsTest, AppendLineToLogNeverRaises) {
  const std::string log = Path("log.txt");
  AppendLineToLog(log, "linha 1");
  // The literal is split after \x02 because A is a hex digit and would be read into the escape.
  // With the flag set, control and non-ASCII bytes become names or decimal numbers (0xE7 is 231),
  // while the closing CR LF is added unrendered.
  AppendLineToLog(log, std::string("\x02" "A\r\n\x04\x07\x11\x7F\xE7", 9), true);
  EXPECT_EQ(Read(log), "linha 1\r\n[STX]A[CR][LF][4][7][WAK][127][231]\r\n");
  AppendLineToLog(Path("sem/pasta.txt"), "x");  // no folder creation, error swallowed
  EXPECT_FALSE(fs::exists(Path("sem")));
  AppendLineToLog("", "x");
}

TEST(FileRendering, ControlByteNames) {
  std::string all;
  // Appending byte by byte keeps the leading NUL in the string. Bytes without a name are shown in
  // decimal.
  for (int b = 0; b < 32; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(RenderControlBytes(all),
            "[NUL][SOH][STX][ETX][4][ENQ][ACK][7][BS][TAB][LF][11][FF][CR][14][15]"
            "[16][WAK][18][19][20][NAK][22][23][24][25][26][ESC][FS][GS][30][31]");
  EXPECT_EQ(RenderControlBytes(" ~Az"), " ~Az");
}

TEST_F(FileUtilsTest, ListFilesMatching) {
  for (const char* name : {"b.xml", "a.XML", "c.txt", "semponto"}) Write(Path(name), "x");
  // A folder whose name fits the mask is listed like a file.
  fs::create_directory(Path("d.xml"));
  // Explicit times avoid ties between files created in the same instant. Oldest first gives b, a,
  // d, which differs from the name order a, b, d, so the two sorts cannot be confused.
  const auto setAge = [&](const char* name, int minutes) {
    fs::last_write_time(Path(name), fs::file_time_type::clock::now() - std::chrono::minutes(minutes));
  };
  setAge("b.xml", 30);
  setAge("a.XML", 20);
  setAge("d.xml", 10);

  const std::string folder = dir_.string() + "/";
  // The stale entry shows that a listing replaces the list's contents instead of adding to them.
  std::vector<std::string> list{"antigo"};
  ListFilesMatching(folder + "*.xml", list, false, kListByName);
  EXPECT_EQ(list, (std::vector<std::string>{"a.XML", "b.xml", "d.xml"}));
  // The third argument puts the folder in front of each name. Letter case matters neither in the
  // mask nor in the order.
  ListFilesMatching(folder + "*.Xml", list, true, kListByName, kListDescending);
  EXPECT_EQ(list, (std::vector<std::string>{folder + "d.xml", folder + "b.xml", folder + "a.XML"}));
  ListFilesMatching(folder + "*.xml", list, false, kListByDate);
  EXPECT_EQ(list, (std::vector<std::string>{"b.xml", "a.XML", "d.xml"}));
  ListFilesMatching(folder + "*.xml", list, false, kListByDate, kListDescending);
  EXPECT_EQ(list, (std::vector<std::string>{"d.xml", "a.XML", "b.xml"}));
  ListFilesMatching(folder + "*.*", list, false, kListByName);
  EXPECT_EQ(list.size(), 5u);  // names without a dot too
  ListFilesMatching(folder + "?.txt", list, false);
  EXPECT_EQ(list, std::vector<std::string>{"c.txt"});
  ListFilesMatching(folder + "*", list, false, kListUnsorted);
  EXPECT_EQ(list.size(), 5u);
  // A folder that does not exist gives an empty list, not an exception.
  ListFilesMatching(folder + "nada/*.xml", list);
  EXPECT_TRUE(list.empty());

  EXPECT_TRUE(HasFilesMatching(folder + "SEM*"));
  EXPECT_FALSE(HasFilesMatching(folder + "*.pdf"));
  // A folder without a mask matches nothing, even though it holds files.
  EXPECT_FALSE(HasFilesMatching(folder));
}

TEST(FileMask, MatchesFileMask) {
  EXPECT_TRUE(MatchesFileMask("Nota-ProcNFe.XML", "*-procnfe.xml"));
  // Case is ignored for accented UTF-8 letters as well as for ASCII.
  EXPECT_TRUE(MatchesFileMask("AÇÃO.txt", "ação.*"));
  // The last star matches zero characters here, whereas a question mark takes exactly one, so "a?"
  // below cannot cover "abc".
  EXPECT_TRUE(MatchesFileMask("abc", "a*b*c*"));
  EXPECT_TRUE(MatchesFileMask("abc", "a?c"));
  EXPECT_FALSE(MatchesFileMask("abc", "a?"));
  EXPECT_FALSE(MatchesFileMask("abcd", "*c"));
  // Stopping at the first "bc" would leave "bc" unread, so the star has to stretch to "abc" before
  // the tail fits.
  EXPECT_TRUE(MatchesFileMask("abcbc", "*bc"));
}

TEST_F(FileUtilsTest, CopyFileTo) {
  Write(Path("origem"), "dados");
  EXPECT_TRUE(CopyFileTo(Path("origem"), Path("destino"), true));
  EXPECT_EQ(Read(Path("destino")), "dados");
  Write(Path("origem"), "novos");
  // The third argument true means an existing target is a failure and stays untouched; false lets
  // it be overwritten.
  EXPECT_FALSE(CopyFileTo(Path("origem"), Path("destino"), true));
  EXPECT_EQ(Read(Path("destino")), "dados");
  EXPECT_TRUE(CopyFileTo(Path("origem"), Path("destino"), false));
  EXPECT_EQ(Read(Path("destino")), "novos");
  EXPECT_FALSE(CopyFileTo(Path("ausente"), Path("outro"), false));
  // A read-only target is not replaced.
  std::filesystem::permissions(Path("destino"), std::filesystem::perms::owner_read);
  // New source text lets the last read tell a refused copy from a completed one. TearDown can
  // still delete the read-only target, since removal depends on the folder's permissions.
  Write(Path("origem"), "outros");
  EXPECT_FALSE(CopyFileTo(Path("origem"), Path("destino"), false));
  EXPECT_EQ(Read(Path("destino")), "novos");
}

TEST(FilePaths, FolderAndNames) {
  const std::string folder = GetApplicationFolder();
  // This must stop the test, because back() on an empty string is undefined.
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // Ties the test to an executable named test_fiscal; renaming that program means changing this
  // name here and in the version test.
  EXPECT_TRUE(fs::exists(folder + "test_fiscal"));

  // Surrounding blanks go first, then one slash is added if absent. Blank input stays empty, since
  // a lone slash would mean the root folder.
  EXPECT_EQ(AppendPathDelimiter(" /tmp/xml "), "/tmp/xml/");
  EXPECT_EQ(AppendPathDelimiter("/tmp/"), "/tmp/");
  EXPECT_EQ(AppendPathDelimiter("  "), "");

  // An empty name takes defaultName as it is. A given name gets the extension only if it has none,
  // so nota.txt stays, and a name with its own path ignores the folder.
  const struct {
    const char* folder;
    const char* defaultName;
    const char* name;
    const char* ext;
    const char* expected;
  } cases[] = {
      {"/pdf", "123-nfe.pdf", "", "pdf", "/pdf/123-nfe.pdf"},
      {"/pdf/", "123-nfe.pdf", " nota ", "pdf", "/pdf/nota.pdf"},  // the dot is added
      {"/pdf", "x", "nota", ".pdf", "/pdf/nota.pdf"},
      {"/pdf", "x", "nota.txt", "pdf", "/pdf/nota.txt"},
      {"/pdf", "x", "/outra/nota", "pdf", "/outra/nota.pdf"},
      {"/pdf", "x", "/outra/nota.v1.xml", "pdf", "/outra/nota.v1.xml"},
      {"", "x", "nota", "", "nota"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ComposeFileName(c.folder, c.defaultName, c.name, c.ext), c.expected) << c.name;
  }

  EXPECT_EQ(FormatErrorCodeHex(0x1A), "0000001A");
  EXPECT_EQ(FormatErrorCodeHex(0x8009000D), "8009000D");
  // Code 0 falls back to errno, which has to be set just before the call since other calls may
  // change it. ENOENT is 2, padded to eight hex digits.
  errno = ENOENT;
  EXPECT_EQ(FormatErrorCodeHex(0), "00000002");
}

TEST(FileDecompression, FrontEndsDecodeBothKinds) {
  EXPECT_EQ(DecompressBytes(CompressToGZip("documento")), "documento");
  // A zlib stream, where the line above used gzip. The length of 11 is explicit because the data
  // contains a zero byte.
  std::istringstream zlib(std::string("\x78\x9C\x4B\x4C\x4A\x06\x00\x02\x4D\x01\x27", 11));
  EXPECT_EQ(DecompressStreamBytes(zlib), "abc");
}

TEST(XorScramble, KnownBytesAndRoundTrip) {
  // The key repeats over the text: b (0x62) and c (0x63) against a (0x61) give 3 and 2. The first
  // byte would become zero, so it is left as it is.
  EXPECT_EQ(XorScrambleWithKey("abc", "a"), std::string("a\x03\x02", 3));  // equal to the key: kept
  EXPECT_EQ(XorScrambleWithKey("abcd", "ab"), std::string("ab\x02\x06", 4));
  EXPECT_EQ(XorScrambleWithKey("senha", ""), "senha");
  EXPECT_EQ(XorScrambleWithKey("", "chave"), "");

  const std::string key = "103015123";
  // Applying the key twice restores the text: a byte equal to its key byte is kept both times, and
  // other nonzero bytes are XORed back. The last password equals the key, so the whole of it is
  // kept.
  for (const std::string password : {"Senha@2024", "1234", "ção€", "103015123"}) {
    const std::string scrambled = XorScrambleWithKey(password, key);
    EXPECT_EQ(XorScrambleWithKey(scrambled, key), password);
  }
  // A zero byte becomes the key byte and then stays.
  EXPECT_EQ(XorScrambleWithKey(XorScrambleWithKey(std::string("\0", 1), "k"), "k"), "k");
}

TEST_F(FileUtilsTest, LoadIniFromText) {
  MemIniFile ini;
  // The text mixes CR LF, LF and a lone CR as line ends. The doubled backslashes reach the loader
  // as \x41 and \x3d, which it decodes to A and the equals sign, so a value can hold an equals
  // sign.
  LoadIniFromTextOrFile("[Emitente]\r\nCNPJ = 123\nRazao=Ação \\x41\\x3d1\r[Outra]\n; nota\nx=", ini);
  EXPECT_TRUE(ini.SectionExists("emitente"));
  EXPECT_EQ(ini.ReadString("EMITENTE", "cnpj", ""), "123");
  EXPECT_EQ(ini.ReadString("Emitente", "Razao", ""), "Ação A=1");
  // A key that is present but empty returns the empty text; the default is for absent keys.
  EXPECT_EQ(ini.ReadString("Outra", "x", "padrão"), "");
  EXPECT_EQ(ini.ReadString("Outra", "y", "padrão"), "padrão");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Emitente", "Outra"}));
  EXPECT_EQ(ini.ReadSection("Emitente"), (std::vector<std::string>{"CNPJ", "Razao"}));
}

TEST_F(FileUtilsTest, LoadIniFromFile) {
  MemIniFile ini;
  // The bytes E7 and E3 are ç and ã in a single-byte Western encoding and not valid UTF-8 here, so
  // the loader has to convert them.
  Write(Path("nota.ini"), "[Ide]\r\nnatOp=Venda de produ\xE7\xE3o\r\n");
  LoadIniFromTextOrFile(Path("nota.ini"), ini);
  EXPECT_EQ(ini.ReadString("Ide", "natOp", ""), "Venda de produção");
  // The byte order mark stands before the bracket and must be dropped for the section to be
  // recognised. The same ini object is reused, so the new value replaces the old one.
  Write(Path("utf8.ini"), "\xEF\xBB\xBF[Ide]\nnatOp=Devolução\n");
  LoadIniFromTextOrFile(Path("utf8.ini"), ini);
  EXPECT_EQ(ini.ReadString("Ide", "natOp", ""), "Devolução");
}

TEST_F(FileUtilsTest, LoadIniRejectsWhatIsNeitherTextNorFile) {
  MemIniFile ini;
  // Returns an empty string when nothing is thrown. No expected message is empty, so a load that
  // wrongly succeeds fails the comparison.
  const auto message = [&](const std::string& input) -> std::string {
    try {
      LoadIniFromTextOrFile(input, ini);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_EQ(message(""), "String INI informada não é válida.");
  EXPECT_EQ(message("<NFe><a/></NFe>"), "String INI informada não é válida.");
  EXPECT_EQ(message(std::string(255, 'a')), "String INI informada não é válida.");
  EXPECT_EQ(message(Path("ausente.ini")), "Arquivo: " + Path("ausente.ini") + " não encontrado.");
  // An existing folder is reported as not found, because a regular file is needed.
  EXPECT_EQ(message(dir_.string()), "Arquivo: " + dir_.string() + " não encontrado.");
}

TEST(LibraryLoading, LoadsFunctionsThroughDlopen) {
  // A non-null dummy makes it visible that a failed lookup resets the address to null.
  void* address = reinterpret_cast<void*>(1);
  // Fatal on failure, because the address is called as a function below.
  ASSERT_TRUE(LoadDllFunction("libz.so.1", "zlibVersion", address));
  ASSERT_NE(address, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char* (*)()>(address)(), zlibVersion());

  EXPECT_FALSE(LoadDllFunction("libz.so.1", "funcaoInexistente", address));
  EXPECT_EQ(address, nullptr);
  address = reinterpret_cast<void*>(1);
  EXPECT_FALSE(LoadDllFunction("libnaoexiste.so.9", "f", address));
  EXPECT_EQ(address, nullptr);

  // With nothing loaded under the name there is nothing to release, and that counts as success.
  EXPECT_TRUE(UnloadDll(""));
  EXPECT_TRUE(UnloadDll("libnaoexiste.so.9"));
}

TEST(LibraryLoading, VersionFromTheLibraryFileName) {
  Dl_info info{};
  // Finds the path of the module that holds zlibVersion, so no library folder is hard-coded; this
  // needs zlib as a shared library.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&zlibVersion), &info), 0);
  // The expected text is the header's version plus ".0", so the header and the loaded library must
  // agree. Files without a version in their name, or missing ones, give blank text.
  EXPECT_EQ(GetFileVersionText(info.dli_fname), std::string(ZLIB_VERSION) + ".0");
  EXPECT_EQ(GetFileVersionText(GetApplicationFolder() + "test_fiscal"), "");
  EXPECT_EQ(GetFileVersionText("/nao/existe.so.1"), "");
}

}  // namespace
}  // namespace velnor
