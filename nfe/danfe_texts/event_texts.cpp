/*
 * Turns event and voiding records, and the note's key, into printable strings. The key functions
 * cut fixed positions through Characters, so a short key gives shorter or empty text instead of an
 * error, and JoinPresent drops the empty groups with their separators. No state is kept between
 * calls, so the functions can be called in any order.
 */
#include "nfe/danfe_texts/event_texts.h"

#include <vector>

#include "fiscal/codes/number_utils.h"
#include "nfe/messages/event_model.h"
#include "nfe/messages/number_voiding.h"
#include "platform/text/string_basics.h"
#include "platform/time/date_time_text.h"

namespace velnor::danfe {

namespace {

constexpr const char* kCRLF = "\r\n";

// The characters `from` to `to` (counted from 1) of the text, as far as it has them.
std::string Characters(const std::string& text, std::size_t from, std::size_t to) {
  // These tests keep the unsigned subtractions below from wrapping and substr from throwing on a
  // start past the end. An end past the text needs no test, as substr stops there: 32 to 34 of a
  // 33-character key gives two characters.
  if (from < 1 || from > text.size() || to < from) return "";
  return text.substr(from - 1, to - from + 1);
}

// The non-empty parts joined with the separator.
std::string JoinPresent(const std::vector<std::string>& parts, const std::string& separator) {
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += separator;
    joined += part;
  }
  return joined;
}

}  // namespace

std::string KeyModel(const std::string& key) { return Characters(key, 21, 22); }

std::string KeySeries(const std::string& key) { return Characters(key, 23, 25); }

std::string KeyNumber(const std::string& key) {
  // Leading zeros stay: 000001234 gives "000.001.234".
  return JoinPresent({Characters(key, 26, 28), Characters(key, 29, 31), Characters(key, 32, 34)}, ".");
}

std::string KeyIssueMonth(const std::string& key) {
  // The key holds the year before the month, so the groups are taken in reverse: "2407" at 3 to 6
  // gives "07/24".
  return JoinPresent({Characters(key, 5, 6), Characters(key, 3, 4)}, "/");
}

std::string StatusText(int cStat, const std::string& xMotivo) { return std::to_string(cStat) + " - " + xMotivo; }

std::string UseConditions(const TDetEvento& det) {
  const std::string condicoes = text::ReplaceAll(det.xCondUso(), ";", kCRLF);
  // The blank in ": I" is consumed by the replacement, so the new line starts right at the "I".
  return text::ReplaceAll(condicoes, ": I", std::string(":") + kCRLF + "I");
}

std::string Correction(const TDetEvento& det) { return text::ReplaceAll(det.xCorrecao, ";", kCRLF); }

// The labels are padded to one width so that the colons line up; the recipient's number goes in as
// stored, without punctuation.
std::string EpecDescription(const TDetEvento& det) {
  return std::string("Destinatário    : ") + det.dest.CNPJCPF + kCRLF +
         "Valor da Nota   : " + FormatFloatWithMaskIndex(det.vNF.ToDouble(), 4) + kCRLF +
         "Valor do ICMS   : " + FormatFloatWithMaskIndex(det.vICMS.ToDouble(), 4) + kCRLF +
         "Valor do ICMS ST: " + FormatFloatWithMaskIndex(det.vST.ToDouble(), 4);
}

std::string Justification(const TDetEvento& det, bool bySubstitution) {
  return bySubstitution ? det.xJust + kCRLF + det.chNFeRef : det.xJust;
}

std::string VoidedRange(const TRetInutNFe& voiding) {
  return std::to_string(voiding.nNFIni) + " a " + std::to_string(voiding.nNFFin);
}

std::string VoidingProtocol(const TRetInutNFe& voiding) {
  return voiding.nProt + " " + FormatDateTimeWithSlashes(voiding.dhRecbto);
}

}  // namespace velnor::danfe
