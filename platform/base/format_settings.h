#pragma once

// The separators and date format that number and date routines use. A routine
// takes the settings it needs; without them it reads the machine's regional
// defaults (FormatSettings()), which nothing changes. Nothing reads the C locale.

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
  // Brazilian dates with "." decimals and "," grouping: numbers as the send input
  // and the staging tables write them.
  static TFormatSettings PointDecimals() {
    TFormatSettings fs;
    fs.DecimalSeparator = '.';
    fs.ThousandSeparator = ',';
    return fs;
  }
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

// The machine's regional defaults in Brazil.
const TFormatSettings& FormatSettings();

}  // namespace velnor
