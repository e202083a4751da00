#pragma once

// The NF-e exchange INI: a note written out as INI text, and a note filled from
// INI text or an INI file. The caller passes the settings the format depends on.

#include <string>
#include <string_view>

#include "fiscal/codes/document_codes.h"
#include "nfe/model/nfe.h"
#include "nfe/model/nfe_codes.h"
#include "platform/base/format_settings.h"

namespace velnor::exchange {

// The note as INI text (CR LF lines). Raises EKespNFeException, with the prefix of
// the configured model, when infNFe.ID is no valid access key, and when a list
// holds more entries than its section numbering names.
std::string WriteNFeIni(const TNFe& nfe, TpcnModeloDF configuredModel,
                        const TFormatSettings& fs = FormatSettings());

// Fills the note from INI content or the name of an INI file; lists are appended
// to, single groups overwritten. The configured layout version ("4.00"), emission
// type code and environment are the defaults of their keys. Raises on input that
// is neither INI nor an existing file, and EConvertError on a bad date or number
// where the format requires one; the groups read before stay filled.
void ReadNFeIni(TNFe& nfe, std::string_view iniTextOrFile, std::string_view versaoDF,
                int formaEmissaoCodigo, TpcnTipoAmbiente ambiente,
                const TFormatSettings& fs = FormatSettings());

}  // namespace velnor::exchange
