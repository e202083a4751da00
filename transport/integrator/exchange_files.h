#pragma once

// The files the integrator exchanges: its default folders, command text
// written as Windows-1252 and answers read back as text.

#include <string>
#include <string_view>

namespace velnor {

// "integrador/<name>/" in the user's data folder.
std::string DefaultIntegratorFolder(std::string_view name);

// The text in a new or replaced file, as Windows-1252 bytes unless it declares
// UTF-8; false when it could not be written.
bool WriteExchangeFile(const std::string& path, std::string_view text);

// An answer file's bytes as text: UTF-8 when it declares UTF-8, else
// Windows-1252.
std::string AnswerFileText(std::string_view bytes);

}  // namespace velnor
