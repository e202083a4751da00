#pragma once

// INI content given as text or as a file name.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ini/ini_file.h"

namespace velnor {

// The lines of INI content: the text itself when it holds "[", "]" and "=" (its
// "\xHH" escapes become the bytes they name), else the lines of the file it names
// (Windows-1252, or UTF-8 after a byte-order mark). Raises "String INI informada
// não é válida." for a text that is neither and "Arquivo: <name> não encontrado."
// for a missing file.
std::vector<std::string> ReadIniLinesFromTextOrFile(std::string_view textOrFile);

void LoadIniFromTextOrFile(std::string_view textOrFile, MemIniFile& ini);

}  // namespace velnor
