#pragma once

// Dates and times read in the settings' formats; a date without its year, or
// with two digits of it, takes them from the clock.

#include <string_view>

#include "platform/base/format_settings.h"
#include "platform/time/datetime.h"

namespace velnor {

// Reads a date, a time or both as the settings' short date format orders them
// (day, month and year by the order of d, m and y in ShortDateFormat), with the
// settings' separators: "15/03/2019", "15/03/2019 10:20:30.123", "10:20", "15/03".
// A missing year is the current one; a two-digit year falls within 50 years of now.
bool TryStrToDateTime(std::string_view text, TDateTime& out,
                      const TFormatSettings& fs = FormatSettings());
// As above; raises EConvertError.
TDateTime StrToDateTime(std::string_view text, const TFormatSettings& fs = FormatSettings());

// A date alone, or a time of day alone, read as TryStrToDateTime reads them.
bool TryStrToDate(std::string_view text, TDateTime& out,
                  const TFormatSettings& fs = FormatSettings());
bool TryStrToTime(std::string_view text, TDateTime& out,
                  const TFormatSettings& fs = FormatSettings());
// As above, a missing or two-digit year taken from the moment `now` rather
// than from the clock (0: the clock's).
bool TryStrToDateTime(std::string_view text, TDateTime& out, const TFormatSettings& fs, TDateTime now);
bool TryStrToDate(std::string_view text, TDateTime& out, const TFormatSettings& fs, TDateTime now);

}  // namespace velnor
