#pragma once

// Pieces shared by the web-service messages: the start tag of a request's root,
// typed reads of an answer's fields, the guard that turns a failed reading into
// false, and the time-stamped file names.

#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/codes/document_codes.h"
#include "fiscal/xml/leitor.h"
#include "platform/datetime.h"

namespace velnor {

// The namespace declaration of the NF-e messages.
inline constexpr std::string_view kNFeNamespaceAttribute =
    "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";

// "name", then the namespace text and versao="version", separated by blanks;
// an empty namespace text is left out.
std::string RootTag(std::string_view name, std::string_view namespaceText,
                    std::string_view version);

// Reads of the reader's current group (empty text, 0 or the zero date-time
// when the element is absent).
std::string ReadText(const TLeitor& leitor, std::string_view tag);
std::int32_t ReadInt(const TLeitor& leitor, std::string_view tag);
TDateTime ReadDateTime(const TLeitor& leitor, std::string_view tag);
TDateTime ReadDate(const TLeitor& leitor, std::string_view tag);
// An unknown code gives taProducao.
TpcnTipoAmbiente ReadAmbiente(const TLeitor& leitor, std::string_view tag = "tpAmb");

// The fields an authority's answer opens with.
class TAnswerStatus {
 public:
  // The answer's version attribute.
  std::string versao;
  TpcnTipoAmbiente tpAmb = taProducao;
  // The authority's application version.
  std::string verAplic;
  std::int32_t cStat = 0;
  std::string xMotivo;
  std::int32_t cUF = 0;
};

// tpAmb, verAplic, cStat, xMotivo and cUF from the reader's current group.
void ReadAnswerStatus(const TLeitor& leitor, TAnswerStatus& status);

// Runs a reading; any exception gives false, and what was read before it stays.
template <typename Reading>
bool ReadWithoutRaising(Reading&& reading) noexcept {
  try {
    return reading();
  } catch (...) {
    return false;
  }
}

// The current local time as "yyyymmddhhnnss", followed by the suffix.
std::string TimeStampedFileName(std::string_view suffix);

}  // namespace velnor
