#pragma once

// The separators and date format that number and date routines use. The process
// has one current value (FormatSettings()); nothing reads the C locale.

#include <string>

namespace velnor {

struct TFormatSettings {
  char DecimalSeparator = ',';
  char ThousandSeparator = '.';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongTimeFormat = "hh:nn:ss";

  // The machine's regional defaults in Brazil (the process starts with these).
  static TFormatSettings Brazilian() { return {}; }
  // "." decimals without grouping, as numbers are written into XML.
  static TFormatSettings Invariant() {
    TFormatSettings fs;
    fs.DecimalSeparator = '.';
    fs.ThousandSeparator = ',';
    fs.ShortDateFormat = "yyyy-mm-dd";
    fs.DateSeparator = '-';
    return fs;
  }
};

// The process-wide settings, changed only from the main thread.
TFormatSettings& FormatSettings();

}  // namespace velnor
