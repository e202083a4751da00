#pragma once

// Settings the printing reads from "VELNOR.INI" at the moment of use.

#include <filesystem>
#include <string>
#include <string_view>

namespace velnor {

std::string PrintSetting(std::string_view section, std::string_view key,
                         std::string_view fallback = {});
// "UtilizaEmail" of "Email" is "S".
bool MailEnabled();

// Copies `source` over `destination`; a failure is ignored.
void CopyFileQuietly(const std::filesystem::path& source, const std::filesystem::path& destination);
// Copies the working PDF of a key into the archive month's "PDF" folder.
void FilePdfInArchive(const std::string& workingPdf, std::string_view key);

}  // namespace velnor
