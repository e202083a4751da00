/*
 * Composes the names event documents are stored under: the component's file from the Id digits,
 * the archive's by filling the marks in the type's row.
 */
#include "fiscal/codes/event_files.h"

namespace velnor {
namespace {

void ReplaceAll(std::string& text, std::string_view mark, std::string_view by) {
  // The search resumes after the inserted text, so a replacement holding the mark is not expanded
  // again.
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
    text.replace(at, mark.size(), by);
}

}  // namespace

std::string EventIdDigits(TpcnTpEvento type, std::string_view key, std::string_view sequence) {
  std::string digits = TpcnTpEventoToStr(type);
  digits += key;
  // "1" gives "01" and "12" stays; an empty sequence gives a lone "0".
  if (sequence.size() < 2) digits += '0';
  digits += sequence;
  return digits;
}

std::string EventFileName(std::string_view idDigits, std::string_view extension) {
  return std::string(idDigits) + "-procEventoNFe" + std::string(extension);
}

EventFile FileOfEvent(TpcnTpEvento type, std::string_view key, std::string_view sequence) {
  return {std::filesystem::path(kEventsFolder) / std::string(RowOfEvento(type).label),
          EventFileName(EventIdDigits(type, key, sequence))};
}

ArchivedEvent ArchiveOfEvent(TpcnTpEvento type, std::string_view key, std::string_view sequence) {
  const TpEventoRow& row = RowOfEvento(type);
  std::string name(row.archivedAs);
  ReplaceAll(name, "<key>", key);
  // Unlike in the Id digits, the sequence goes in unpadded: "1" stays "1".
  ReplaceAll(name, "<seq>", sequence);
  return {row.shelf, std::move(name)};
}

}  // namespace velnor
