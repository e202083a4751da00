/*
 * Builds the table of the send input's record layouts by letting each group of readers append its
 * own to one list, starting with the issuer's. Callers get a view of that single list.
 */
#include <span>
#include <vector>

#include "shell/txt/input_records.h"
#include "shell/txt/send_record_layouts.h"

namespace velnor {
namespace {

std::vector<InputRecord> MakeSendInputRecords() {
  std::vector<InputRecord> records{kIssuerRecord};
  send_records::AddNoteHeader(records);
  send_records::AddParties(records);
  send_records::AddItems(records);
  send_records::AddItemTaxes(records);
  send_records::AddIcms(records);
  send_records::AddContributions(records);
  send_records::AddTotalsAndTexts(records);
  send_records::AddTransport(records);
  return records;
}

}  // namespace

std::span<const InputRecord> SendInputRecords() {
  // Built on the first call and kept until the program ends, so the returned span stays valid.
  static const std::vector<InputRecord> records = MakeSendInputRecords();
  return records;
}

}  // namespace velnor
