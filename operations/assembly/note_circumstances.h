#pragma once

#include <string>

#include "platform/time/datetime.h"

namespace velnor {

// What a note is made under besides its rows: the moment a staged date without
// its year (or with two digits) is read at, and the program's version it names.
struct NoteCircumstances {
  TDateTime now = 0;    // 0: the clock's
  std::string version;  // "major.minor.release"
};

}  // namespace velnor
