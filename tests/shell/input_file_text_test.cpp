// The input files as the readers take them: bounded, and Windows-1252 bytes
// whether the file was saved in Windows-1252 or in UTF-8.

#include "shell/txt/input_file_text.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/errors.h"
#include "platform/base/warnings.h"
#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

TEST(InputFileText, UTF8FilesBecomeWindows1252AndOthersStayAsTheyAre) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string ansi;
    std::vector<int> unmapped;
  };
  const Case cases[] = {
      {"ASCII", "01ABC\r\n02\r\n", "01ABC\r\n02\r\n", {}},
      {"Windows-1252", "10hor\xE1rio n\xBA 1\r\n", "10hor\xE1rio n\xBA 1\r\n", {}},
      {"UTF-8", "10hor\xC3\xA1rio n\xC2\xBA 1 \xE2\x82\xAC\r\n", "10hor\xE1rio n\xBA 1 \x80\r\n", {}},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" "01S\xC3\xA3o\r\n", "01S\xE3o\r\n", {}},
      {"a byte-order mark before ASCII", "\xEF\xBB\xBF" "01", "01", {}},
      // One "?" per character the code page lacks; each line named once.
      {"characters without a Windows-1252 byte", "01a\n02\xE2\x86\x92\xE2\x86\x92\r\n03\n04\xF0\x9F\x98\x80\n",
       "01a\n02??\r\n03\n04?\n", {2, 4}},
      // Not valid UTF-8 (a lone "ã" of Windows-1252 among UTF-8 letters): Windows-1252.
      {"mixed", "01\xC3\xA1 \xE3\r\n", "01\xC3\xA1 \xE3\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> unmapped;
    EXPECT_EQ(InputBytesAsAnsi(c.bytes, unmapped), c.ansi);
    EXPECT_EQ(unmapped, c.unmapped);
  }
}

TEST(InputFileText, TheLinesOfLostCharactersGoToTheLog) {
  test::TempDir dir;
  test::WriteBytes(dir / "envio.txt", "01\n02\xE2\x86\x92\n");
  std::string warnings;
  const ScopedWarningSink sink([&](std::string_view text) { warnings += std::string(text) + "\n"; });
  EXPECT_EQ(ReadInputFile((dir / "envio.txt").string()), "01\n02?\n");
  EXPECT_EQ(warnings, "Arquivo de entrada \"" + (dir / "envio.txt").string() +
                          "\" em UTF-8: caracteres sem equivalente em Windows-1252 trocados por \"?\" na(s) linha(s) 2\n");
}

// 64 MB are read; one byte more is refused by the bound of bytes read, and
// anything but a regular file before a byte is read.
TEST(InputFileText, InputsLongerThan64MBOrNotRegularFilesAreRefused) {
  test::TempDir dir;
  const std::filesystem::path file = dir / "grande.txt";
  test::WriteBytes(file, "");
  std::filesystem::resize_file(file, kInputFileLimit);
  EXPECT_EQ(ReadInputFileBytes(file.string())->size(), kInputFileLimit);
  std::filesystem::resize_file(file, kInputFileLimit + 1);
  EXPECT_EQ(test::ExceptionMessage([&] { ReadInputFile(file.string()); }),
            "Arquivo de entrada maior que 64 MB: " + file.string());
  // Only a regular file: a device or a FIFO is refused at once.
  EXPECT_EQ(test::ExceptionMessage([] { ReadInputFileBytes("/dev/zero"); }),
            "Arquivo de entrada não é um arquivo comum: /dev/zero");
  ::mkfifo((dir / "fila.txt").c_str(), 0600);
  EXPECT_EQ(test::ExceptionMessage([&] { ReadInputFile((dir / "fila.txt").string()); }),
            "Arquivo de entrada não é um arquivo comum: " + (dir / "fila.txt").string());
  // Missing: nothing to read, or an error where a file is needed.
  EXPECT_FALSE(ReadInputFileBytes((dir / "sumiu.txt").string()));
  EXPECT_EQ(test::ExceptionMessage([&] { ReadInputFile((dir / "sumiu.txt").string()); }),
            "Não foi possível abrir o arquivo \"" + (dir / "sumiu.txt").string() + "\": No such file or directory");
}

}  // namespace
}  // namespace velnor
