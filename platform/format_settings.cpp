/*
 * Holds the process's one settings object, built on first use.
 */
#include "platform/format_settings.h"

namespace velnor {

TFormatSettings& FormatSettings() {
  static TFormatSettings settings = TFormatSettings::Brazilian();
  return settings;
}

}  // namespace velnor
