#pragma once

// The optional log "LOG_VELNOR.TXT" beside the program, created with mode 0600
// since it copies input files.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/time/datetime.h"

namespace velnor {

struct InputRecord;

inline constexpr std::string_view kLogFileName = "LOG_VELNOR.TXT";

// An operation's input text (Windows-1252, as the operations read it) as the log
// copies it: the secret fields of its records (the NFC-e security code) written
// as asterisks, one for each character that is not a blank, in every line that
// starts with the record's type and in the line the record is read from.
std::string MaskSecrets(std::string inputText, std::span<const InputRecord> records);

// The Windows-1252 bytes of one log call: the call's line, then one line per line
// of `attachedBytes` (Windows-1252 text, copied as it is), each with the prefix
// time stamp, " ", version, ": ", description, " "; lines end with CR LF.
std::string LogLines(TDateTime now, std::string_view version, std::string_view description,
                     const std::optional<std::string>& attachedBytes);

}  // namespace velnor
