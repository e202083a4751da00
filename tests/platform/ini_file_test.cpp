/*
 * Checks the INI reader and writer at two levels. MemIniFile parses text held in memory, and its
 * lookups, fallbacks and edits are compared through the text it gives back. IniFile is bound to a
 * path, so those tests look at the bytes on disk, the file's mode and what a second instance sees.
 * Reads must leave the disk alone and follow outside changes, while a write must keep the
 * encoding, the mode and the unrelated keys. Each file test works in its own TempDir.
 */
#include "platform/ini/ini_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fcntl.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/base/errors.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

TEST(MemIniFile, ReadsWithThePlatformRules) {
  const MemIniFile ini(
      "; comment=not a key\n"
      "stray=before any section\n"
      "[ Diretórios ]\n"
      "  Xml =  /dados/xml  \n"
      "Vazio=\n"
      "Xml=second one is ignored\n"
      "no equals sign\n"
      "[WebServices]\r\n"
      "Ambiente=1\r\n"
      "[diretórios]\n"
      "Logo=from the repeated section\n");
  EXPECT_EQ(ini.ReadString("DIRETÓRIOS", "XML", "d"), "/dados/xml");
  EXPECT_EQ(ini.ReadString("Diretórios", "Vazio", "d"), "");
  // Logo stands in the second section of that name. The lookup stops at the first section that
  // matches, whatever its case, so the key is not found and the default comes back.
  EXPECT_EQ(ini.ReadString("Diretórios", "Logo", "d"), "d");
  EXPECT_EQ(ini.ReadString("Diretórios", "; comment", "d"), "d");
  // A key placed before any section belongs to none, and an empty section name does not reach it.
  EXPECT_EQ(ini.ReadString("", "stray", "d"), "d");
  EXPECT_EQ(ini.ReadString("webservices", "ambiente", "2"), "1");
  EXPECT_EQ(ini.ReadString("Missing", "Ambiente", "2"), "2");
  // Listing keeps the repeated Xml that lookups ignore, in file order. The line without an equals
  // sign is not a key and is left out.
  EXPECT_EQ(ini.ReadSection("Diretórios"), (std::vector<std::string>{"Xml", "Vazio", "Xml"}));
  EXPECT_EQ(ini.ReadSections(),
            (std::vector<std::string>{"Diretórios", "WebServices", "diretórios"}));
  EXPECT_TRUE(ini.ValueExists("DIRETÓRIOS", "vazio"));
  EXPECT_FALSE(ini.ValueExists("Diretórios", "Nada"));
}

TEST(MemIniFile, IntegersAndBooleansFallBackOnBadValues) {
  const MemIniFile ini(
      "[S]\nn=42\nneg=-7\nspaced= 12 \nword=abc\nempty=\nhuge=99999999999\nfrac=1.5\n"
      "plusminus=+-3\nb2=2\nb0=0\n");
  struct Case {
    const char* key;
    int expected;
  };
  // The whole trimmed value must be a number that fits an int: " 12 " gives 12, while "1.5" is not
  // cut to 1, "+-3" is refused and 99999999999 is too large, so these give the default 5.
  const Case cases[] = {{"n", 42},      {"neg", -7},   {"spaced", 12}, {"word", 5},
                        {"empty", 5},   {"huge", 5},   {"frac", 5},    {"plusminus", 5},
                        {"missing", 5}};
  for (const Case& c : cases) EXPECT_EQ(ini.ReadInteger("S", c.key, 5), c.expected) << c.key;
  // Booleans are read as integers, where anything but zero is true. A value that is not a number
  // gives back whichever default was passed, so "word" is tried with both.
  EXPECT_TRUE(ini.ReadBool("S", "b2", false));
  EXPECT_FALSE(ini.ReadBool("S", "b0", true));
  EXPECT_TRUE(ini.ReadBool("S", "word", true));
  EXPECT_FALSE(ini.ReadBool("S", "word", false));
}

TEST(MemIniFile, WritesInPlaceAndAddsWhatIsMissing) {
  MemIniFile ini("[A]\nk1=1\n\n[B]\nx=1\n");
  ini.WriteString("a", "K1", "one");
  // The new key goes after the last key of [A], before the blank line that separates it from [B],
  // so the layout between sections survives.
  ini.WriteString("A", "k2", "two");
  // CR and LF each become one space, hence the two spaces expected below. Left as they are, they
  // would split the value over two lines and the second would be parsed on its own.
  ini.WriteString("C", "new", "line\r\nbreak");
  ini.WriteBool("B", "flag", true);
  ini.WriteInteger("B", "n", -3);
  // Changed keys keep their place and take the new spelling, K1 excepted: the name already in the
  // file, k1, stays. The added section gets a blank line before it, and the LF endings come out as
  // CRLF.
  EXPECT_EQ(ini.Text(),
            "[A]\r\nk1=one\r\nk2=two\r\n\r\n[B]\r\nx=1\r\nflag=1\r\nn=-3\r\n\r\n[C]\r\n"
            "new=line  break\r\n");
}

TEST(MemIniFile, ErasesSectionsAndKeys) {
  MemIniFile ini("[A]\na=1\nb=2\n[B]\nc=3\n");
  ini.DeleteKey("A", "A");
  // This removes section [B] by a name in another case. The key b inside [A] has the same name and
  // must survive.
  ini.EraseSection("b");
  ini.EraseSection("missing");
  EXPECT_EQ(ini.Text(), "[A]\r\nb=2\r\n");
  EXPECT_FALSE(ini.SectionExists("B"));
}

TEST(IniFile, MissingFileReadsAsDefaultsAndIsNotCreatedByReads) {
  TempDir dir;
  const IniFile ini(dir / "VELNOR.INI");
  EXPECT_EQ(ini.ReadString("Diretórios", "Xml", "padrão"), "padrão");
  EXPECT_TRUE(ini.ReadSection("Diretórios").empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "VELNOR.INI"));
}

TEST(IniFile, NewFileIsWindows1252WithCrLfAndPrivate) {
  TempDir dir;
  IniFile ini(dir / "VELNOR.INI");
  ini.WriteString("Diretórios", "Xml", "/dados/notas ção");
  ini.WriteString("Diretórios", "Logo", "logo.bmp");
  // One byte per accented letter: ó is F3, ç is E7 and ã is E3, where UTF-8 would take two each.
  // The second write adds to the same section.
  EXPECT_EQ(ReadBytes(dir / "VELNOR.INI"),
            "[Diret\xF3rios]\r\nXml=/dados/notas \xE7\xE3o\r\nLogo=logo.bmp\r\n");
  EXPECT_EQ(ini.ReadString("DIRETÓRIOS", "xml", ""), "/dados/notas ção");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "VELNOR.INI").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(IniFile, WritingOneKeyLeavesTheRestAsItWas) {
  TempDir dir;
  const std::string before =
      "; settings\r\n[Diret\xF3rios]\r\n  Xml = C:\\velnor\\xml  \r\nLogo=LOGO.bmp\r\n\r\n"
      "[Certificados]\r\nCertCNPJ0=123\r\n";
  // The mode is set to something other than the 0600 a new file gets, so the check at the end
  // shows that rewriting keeps the existing mode.
  WriteBytes(dir / "VELNOR.INI", before);
  ::chmod((dir / "VELNOR.INI").c_str(), 0640);
  IniFile ini(dir / "VELNOR.INI");

  ini.WriteString("Diretórios", "Logo", "LOGO.bmp");  // same value: file untouched
  EXPECT_EQ(ReadBytes(dir / "VELNOR.INI"), before);

  ini.WriteString("Diretórios", "Logo", "novo.bmp");
  std::string expected = before;
  // 13 is the length of "Logo=LOGO.bmp". Everything else must match byte for byte, including the
  // spaces around the Xml line and the comment.
  expected.replace(expected.find("Logo=LOGO.bmp"), 13, "Logo=novo.bmp");
  EXPECT_EQ(ReadBytes(dir / "VELNOR.INI"), expected);

  struct stat st {};
  ASSERT_EQ(::stat((dir / "VELNOR.INI").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(IniFile, EachReadSeesTheFileAsItIsNow) {
  TempDir dir;
  // The two instances share nothing but the path, so the reader can learn of the writer's change
  // from the file alone.
  const IniFile reader(dir / "a.ini");
  IniFile writer(dir / "a.ini");
  writer.WriteString("S", "k", "1");
  EXPECT_EQ(reader.ReadString("S", "k", ""), "1");
  writer.WriteString("S", "k", "2");
  EXPECT_EQ(reader.ReadString("S", "k", ""), "2");
}

// Written an hour ago, as settings are: the file's text is kept between reads,
// and every change is still seen, an edit in place that keeps both its size and
// its time of writing included.
TEST(IniFile, AnUnchangedFileKeptFromAnEarlierReadStillShowsEveryChange) {
  TempDir dir;
  const std::filesystem::path file = dir / "b.ini";
  // Sets the modification time back an hour and leaves the access time as it is. A failed
  // ASSERT_EQ returns from the lambda only, not from the test.
  const auto writtenAnHourAgo = [&] {
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  };
  WriteBytes(file, "[S]\r\nk=1\r\n");
  writtenAnHourAgo();
  const IniFile reader(file);
  EXPECT_EQ(reader.ReadString("S", "k", ""), "1");
  EXPECT_EQ(reader.Snapshot().ReadString("S", "k", ""), "1");
  // Opening for both input and output does not truncate, so the same file gets 10 new bytes over
  // the old 10. The temporary stream closes at the end of the statement, before the time is set
  // back.
  std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out) << "[S]\r\nk=2\r\n";
  writtenAnHourAgo();
  EXPECT_EQ(reader.ReadString("S", "k", ""), "2");
  IniFile(file).WriteString("S", "k", "3");
  writtenAnHourAgo();
  EXPECT_EQ(reader.Snapshot().ReadString("S", "k", ""), "3");
  std::filesystem::remove(file);
  EXPECT_EQ(reader.ReadString("S", "k", "nenhum"), "nenhum");
}

TEST(IniFile, FileEditedAsUtf8StaysUtf8) {
  TempDir dir;
  WriteBytes(dir / "a.ini", "[Diretórios]\nXml=/notas/ção\n");
  IniFile ini(dir / "a.ini");
  EXPECT_EQ(ini.ReadString("Diretórios", "Xml", ""), "/notas/ção");
  ini.WriteString("Diretórios", "Logo", "é.bmp");
  // The encoding found in the file is kept, so é is written as UTF-8 here, but line endings are
  // still turned into CRLF throughout.
  EXPECT_EQ(ReadBytes(dir / "a.ini"), "[Diretórios]\r\nXml=/notas/ção\r\nLogo=é.bmp\r\n");
}

TEST(IniFile, ReadOnlyFileRaisesAndKeepsItsContent) {
  TempDir dir;
  WriteBytes(dir / "a.ini", "[S]\nk=1\n");
  ::chmod((dir / "a.ini").c_str(), 0444);
  IniFile ini(dir / "a.ini");
  // Replacing a file needs write permission on its folder, which is granted here, so it is the
  // file's own 0444 mode that has to make the write fail.
  EXPECT_THROW(ini.WriteString("S", "k", "2"), EFileError);
  EXPECT_EQ(ReadBytes(dir / "a.ini"), "[S]\nk=1\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);  // no temporary file left behind
}

// A link at the file's place is read through, but never written through: the
// written file replaces the link, and what it pointed to stays as it was.
TEST(IniFile, ReadsThroughASymbolicLinkAndReplacesItWhenWritten) {
  TempDir dir;
  WriteBytes(dir / "real.ini", "[S]\nk=1\nj=3\n");
  std::filesystem::create_symlink(dir / "real.ini", dir / "link.ini");
  IniFile ini(dir / "link.ini");
  EXPECT_EQ(ini.ReadString("S", "j", ""), "3");
  ini.WriteString("S", "k", "2");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "link.ini"));
  // j=3 was never written through this instance: it was read from the link's target and carried
  // into the new file.
  EXPECT_EQ(ReadBytes(dir / "link.ini"), "[S]\r\nk=2\r\nj=3\r\n");
  EXPECT_EQ(ReadBytes(dir / "real.ini"), "[S]\nk=1\nj=3\n");
}

}  // namespace
}  // namespace velnor
