#pragma once

// The user's own folders. Nothing of the user's falls back to the shared
// temporary folder: without a home there is no folder.

#include <filesystem>

namespace velnor {

// $HOME when it is an absolute path, else the home of the user's account
// (getpwuid); empty when neither is known.
std::filesystem::path HomeFolder();

// A base folder of the freedesktop layout: the variable when it is an absolute
// path, else `underHome` in HomeFolder(); empty without a home.
std::filesystem::path UserBaseFolder(const char* variable, const std::filesystem::path& underHome);

}  // namespace velnor
