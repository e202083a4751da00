/*
 * Keeps one settings object, built on first use and constant afterwards.
 */
#include "platform/base/format_settings.h"

namespace velnor {

const TFormatSettings& FormatSettings() {
  static const TFormatSettings settings = TFormatSettings::Brazilian();
  return settings;
}

}  // namespace velnor
