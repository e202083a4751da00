#pragma once

// The names an event's document is kept under, from its type's row
// (event_types.def): the file the component saves and the folder of its type,
// and the archive's name for a registered one.

#include <filesystem>
#include <string>
#include <string_view>

#include "fiscal/codes/event_types.h"

namespace velnor {

// The folder that holds the events' folders, one a type.
inline constexpr std::string_view kEventsFolder = "Evento";

// The digits of an event's Id: its type's code, the note's key and the
// sequence number's digits, a "0" in front of a single one.
std::string EventIdDigits(TpcnTpEvento type, std::string_view key, std::string_view sequence);

// An event document named after its Id's digits: digits + "-procEventoNFe" +
// `extension`.
std::string EventFileName(std::string_view idDigits, std::string_view extension = ".xml");

struct EventFile {
  std::filesystem::path shelf;  // kEventsFolder + the folder of the type
  std::string name;
};
// Where the component files an event of `type` for the note `key`, relative to
// its events' root.
EventFile FileOfEvent(TpcnTpEvento type, std::string_view key, std::string_view sequence);

// The archive's shelf and name of a registered event ("<key>" and "<seq>" of
// the row's name replaced); both empty for a type the archive does not keep.
struct ArchivedEvent {
  std::string_view shelf;
  std::string name;
};
ArchivedEvent ArchiveOfEvent(TpcnTpEvento type, std::string_view key, std::string_view sequence);

}  // namespace velnor
