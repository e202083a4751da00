/*
 * Joins the CSRT and the key without a separator, in that order, since swapping them changes the
 * hash.
 */
#include "nfe/dfe/csrt_hash.h"

#include "nfe/dfe/digest.h"
#include "platform/text/base64.h"
#include "platform/text/windows1252.h"

namespace velnor {

std::string CalculateCsrtHash(std::string_view csrt, std::string_view accessKey) {
  return EncodeBase64(Sha1Digest(text::Utf8ToAnsi(std::string(csrt) + std::string(accessKey))));
}

}  // namespace velnor
