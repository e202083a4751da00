// The NF-e exchange INI: a note filled from INI text.

#include <cstdint>
#include <exception>
#include <string>

#include "exchange/nfe_ini.h"
#include "platform/base/format_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Content only: a text without "[", "]" and "=" is taken for a file name.
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('[') == std::string::npos || text.find(']') == std::string::npos ||
      text.find('=') == std::string::npos)
    return 0;
  velnor::TNFe nfe;
  try {
    velnor::exchange::ReadNFeIni(nfe, text, "4.00", 1, velnor::taHomologacao,
                                 velnor::TFormatSettings::Brazilian());
  } catch (const std::exception&) {
  }
  return 0;
}
