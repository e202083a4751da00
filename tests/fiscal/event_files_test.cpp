#include <gtest/gtest.h>

#include <string>

#include "fiscal/codes/event_files.h"

namespace velnor {
namespace {

constexpr const char* kKey = "35240512345678000195550010000001231000001234";

// The component's file and folder of an event, and the archive's name of it,
// all from the type's row.
TEST(EventFiles, NamesComeFromTheTypesRow) {
  struct Case {
    TpcnTpEvento type;
    const char* sequence;
    const char* shelf;
    std::string file;
    const char* archiveShelf;
    std::string archived;
  };
  const std::string key = kKey;
  const Case cases[] = {
      {teCancelamento, "1", "Evento/Cancelamento", "110111" + key + "01-procEventoNFe.xml", "Can",
       key + "-ProcCAN.xml"},
      {teCCe, "9", "Evento/CCe", "110110" + key + "09-procEventoNFe.xml", "CCe", key + "-9-Proc-CCe.xml"},
      {teCCe, "10", "Evento/CCe", "110110" + key + "10-procEventoNFe.xml", "CCe", key + "-10-Proc-CCe.xml"},
      {teManifDestCiencia, "1", "Evento/ManifDestCiencia", "210210" + key + "01-procEventoNFe.xml", "", ""},
      // A type without a folder is filed in the events' folder itself.
      {teComprEntrega, "2", "Evento/", "110180" + key + "02-procEventoNFe.xml", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const EventFile file = FileOfEvent(c.type, key, c.sequence);
    EXPECT_EQ(file.shelf, c.shelf);
    EXPECT_EQ(file.name, c.file);
    const ArchivedEvent archived = ArchiveOfEvent(c.type, key, c.sequence);
    EXPECT_EQ(archived.shelf, c.archiveShelf);
    EXPECT_EQ(archived.name, c.archived);
  }
  EXPECT_EQ(EventFileName("123", ".pdf"), "123-procEventoNFe.pdf");
}

}  // namespace
}  // namespace velnor
