// The archive's folders, file names and the filing that keeps the old document
// until its replacement is whole.

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "operations/archive.h"
#include "platform/base/program_folder.h"
#include "platform/base/warnings.h"
#include "platform/text/windows1252.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

using test::ReadBytes;
using test::WriteBytes;

constexpr const char* kKey = "35240511222333000181550010000000011000000011";

class ArchiveTest : public ::testing::Test {
 protected:
  void ArchiveSetting(const std::string& folder) {
    WriteBytes(program_ / "VELNOR.INI", text::Utf8ToAnsi("[Diretórios]\r\nXml_Notas=" + folder + "\r\n"));
  }

  test::TempDir program_;
  const ScopedProgramFolder folder_{program_.path().string()};
};

TEST_F(ArchiveTest, ConfiguredFolderOrTheOneBesideTheProgram) {
  std::vector<std::string> warnings;
  // As a run's sink does: a warning told once in a run is not told again.
  const ScopedWarningSink sink([&](std::string_view text) {
    if (std::find(warnings.begin(), warnings.end(), text) == warnings.end()) warnings.emplace_back(text);
  });
  // No setting: "xml_notas" beside the program, created.
  EXPECT_EQ(ArchiveFolder(), program_ / "xml_notas/");
  EXPECT_TRUE(std::filesystem::is_directory(program_ / "xml_notas"));

  std::filesystem::create_directory(program_ / "arquivo");
  ArchiveSetting(program_.folder() + "arquivo");
  EXPECT_EQ(ArchiveFolder(), program_ / "arquivo/");
  ArchiveSetting(program_.folder() + "arquivo/");
  EXPECT_EQ(ArchiveFolder(), program_ / "arquivo/");
  EXPECT_EQ(warnings, std::vector<std::string>{});

  // A configured folder that is missing, or a path through a file, is not
  // created: the program's one serves, and a warning names both, once.
  WriteBytes(program_ / "arquivo.txt", "");
  for (const std::string& configured : {program_.folder() + "sumiu", program_.folder() + "arquivo.txt/notas"}) {
    SCOPED_TRACE(configured);
    warnings.clear();
    ArchiveSetting(configured);
    EXPECT_EQ(ArchiveFolder(), program_ / "xml_notas/");
    EXPECT_EQ(ShelfFolder(ArchiveShelf::NFe, MonthFolderOfKey(kKey)), program_ / "xml_notas/202405/NFe");
    EXPECT_EQ(warnings, std::vector<std::string>{"Pasta Xml_Notas não encontrada: " + configured +
                                                 "; documentos arquivados em " + program_.folder() + "xml_notas/"});
  }
  EXPECT_FALSE(std::filesystem::exists(program_ / "sumiu"));
}

TEST_F(ArchiveTest, MonthFoldersAndShelvesAreCreatedLevelByLevel) {
  EXPECT_EQ(MonthFolderOfKey(kKey), "202405");
  const std::filesystem::path expected = program_ / "xml_notas/202405/NFe";
  EXPECT_EQ(ShelfFolder(ArchiveShelf::NFe, MonthFolderOfKey(kKey)), expected);
  EXPECT_EQ(FiledNote(kKey), expected / (std::string(kKey) + "-ProcNFE.xml"));
  EXPECT_TRUE(std::filesystem::is_directory(expected));
  for (ArchiveShelf shelf : {ArchiveShelf::Den, ArchiveShelf::Can, ArchiveShelf::CCe,
                             ArchiveShelf::Inu, ArchiveShelf::PDF}) {
    const std::filesystem::path folder = ShelfFolder(shelf, "202612");
    EXPECT_EQ(folder, program_ / "xml_notas/202612" / std::string(ShelfName(shelf)));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
  }
  EXPECT_EQ(ProcDenFileName("K"), "K-ProcDen.xml");
  EXPECT_EQ(ProcCanFileName("K"), "K-ProcCAN.xml");
  EXPECT_EQ(ProcCCeFileName("K", "2"), "K-2-Proc-CCe.xml");
  // Every event type the archive keeps names one of its shelves.
  std::size_t kept = 0;
  for (const TpEventoRow& row : kTpcnTpEventoRows) {
    const std::optional<EventOnShelf> filed = ShelfOfEvent(row.value, "K", "2");
    EXPECT_EQ(filed.has_value(), !row.shelf.empty()) << row.code;
    if (filed) EXPECT_EQ(ShelfName(filed->shelf), row.shelf);
    kept += filed.has_value();
  }
  EXPECT_EQ(kept, 2u);
  EXPECT_EQ(ShelfOfEvent(teCancelamento, "K", "1")->fileName, ProcCanFileName("K"));
}

TEST_F(ArchiveTest, FilingReplacesTheDocumentOnlyWhenTheNewCopyIsWhole) {
  const std::filesystem::path filed = ShelfFolder(ArchiveShelf::NFe, "202405") / ProcNFeFileName(kKey);
  const auto file = [](const std::filesystem::path& source, const std::string& name) {
    return FileDocument(ReadStoredDocument(source.parent_path(), source.filename()), ArchiveShelf::NFe, "202405",
                        name);
  };
  const std::filesystem::path working = program_ / "working-nfe.xml";
  WriteBytes(working, "<nfeProc>1</nfeProc>");
  ASSERT_EQ(file(working, ProcNFeFileName(kKey)), "");
  EXPECT_EQ(ReadBytes(filed), "<nfeProc>1</nfeProc>");

  // A source that cannot be read (missing, or a folder) leaves the filed one.
  std::filesystem::create_directory(program_ / "pasta");
  for (const std::filesystem::path& source : {program_ / "sumiu.xml", program_ / "pasta"}) {
    SCOPED_TRACE(source.string());
    EXPECT_NE(file(source, ProcNFeFileName(kKey)), "");
    EXPECT_EQ(ReadBytes(filed), "<nfeProc>1</nfeProc>");
  }
  // A destination that cannot be replaced keeps what it holds.
  std::filesystem::create_directory(filed.parent_path() / "ocupado");
  WriteBytes(filed.parent_path() / "ocupado" / "dentro", "x");
  EXPECT_NE(file(working, "ocupado"), "");
  EXPECT_EQ(ReadBytes(filed.parent_path() / "ocupado" / "dentro"), "x");
  std::filesystem::remove_all(filed.parent_path() / "ocupado");

  WriteBytes(working, "<nfeProc>2</nfeProc>");
  ASSERT_EQ(file(working, ProcNFeFileName(kKey)), "");
  EXPECT_EQ(ReadBytes(filed), "<nfeProc>2</nfeProc>");
  // Nothing but the document is left in its shelf and beside the source.
  EXPECT_EQ(test::FileNames(filed.parent_path()),
            std::vector<std::string>{filed.filename().string()});
  EXPECT_EQ(test::FileNames(program_.path()),
            (std::vector<std::string>{"pasta", "working-nfe.xml", "xml_notas"}));
}

// A month folder or shelf that is a link is never used: nothing reaches its
// target, the filing says which folder, and the documents kept before stay.
TEST_F(ArchiveTest, ShelvesAreEnteredNeverFollowed) {
  std::vector<std::string> warnings;
  const ScopedWarningSink sink([&](std::string_view text) { warnings.emplace_back(text); });
  const std::filesystem::path archive = program_ / "xml_notas";
  const std::filesystem::path elsewhere = program_ / "alheia";
  std::filesystem::create_directories(archive);
  std::filesystem::create_directories(elsewhere / "Can");
  std::filesystem::create_directory_symlink(elsewhere, archive / "202405");
  const std::filesystem::path sourcePath = program_ / "evento.xml";
  WriteBytes(sourcePath, "<procEventoNFe/>");
  const auto source = [&] { return ReadStoredDocument(program_.path(), "evento.xml"); };
  const std::string refused = "A pasta \"" + (archive / "202405").string() + "\" é um link simbólico e não foi usada";

  EXPECT_EQ(FileDocument(source(), ArchiveShelf::Can, "202405", ProcCanFileName("K")), refused);
  // The refusal is told as it happens, and the filing names the document.
  EXPECT_EQ(warnings, (std::vector<std::string>{refused, refused + "; documento não arquivado: " + sourcePath.string()}));
  try {
    PlaceOnShelf(ArchiveShelf::NFe, "202405", ProcNFeFileName("K"), "<nfeProc/>");
    ADD_FAILURE() << "filed through a link";
  } catch (const EFolderNotEntered& e) {
    EXPECT_EQ(e.what(), refused);
  }
  EXPECT_EQ(test::FileNames(elsewhere), std::vector<std::string>{"Can"});
  EXPECT_TRUE(test::FileNames(elsewhere / "Can").empty());

  // The link gone, the month folder is made and the document filed; a second
  // filing that keeps the earlier one leaves it.
  std::filesystem::remove(archive / "202405");
  ASSERT_EQ(FileDocument(source(), ArchiveShelf::Can, "202405", ProcCanFileName("K"), EarlierFiled::kKept), "");
  WriteBytes(sourcePath, "<outro/>");
  EXPECT_EQ(FileDocument(source(), ArchiveShelf::Can, "202405", ProcCanFileName("K"), EarlierFiled::kKept), "");
  EXPECT_EQ(ReadBytes(archive / "202405" / "Can" / ProcCanFileName("K")), "<procEventoNFe/>");
  ASSERT_EQ(FileDocument(source(), ArchiveShelf::Can, "202405", ProcCanFileName("K")), "");
  EXPECT_EQ(ReadBytes(archive / "202405" / "Can" / ProcCanFileName("K")), "<outro/>");
}

}  // namespace
}  // namespace velnor
