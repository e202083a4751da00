#pragma once

// The texts the event and voiding forms make of their documents: the note's
// model, series, number and month read from its key, the status, the
// correction letter's texts, the EPEC's description, the justification, and
// the voided range and its protocol.

#include <string>

namespace velnor {

class TDetEvento;
class TRetInutNFe;

namespace danfe {

// Of the key's characters, as far as it has them: the model (21st and 22nd),
// the series (23rd to 25th), the number's three groups of three joined by "."
// (26th to 34th) and the emission's month "MM/YY" (5th and 6th, 3rd and 4th);
// a group the key lacks is left out.
std::string KeyModel(const std::string& key);
std::string KeySeries(const std::string& key);
std::string KeyNumber(const std::string& key);
std::string KeyIssueMonth(const std::string& key);
// The status code, " - " and the reason.
std::string StatusText(int cStat, const std::string& xMotivo);
// The correction letter's conditions of use, each ";" a line break (CRLF), and
// a line break after the colon of each ": I".
std::string UseConditions(const TDetEvento& det);
// The correction, each ";" a line break (CRLF).
std::string Correction(const TDetEvento& det);
// The EPEC's recipient, the note's value, its ICMS and ICMS ST, one a line.
std::string EpecDescription(const TDetEvento& det);
// The justification; for a cancellation by substitution, a line break and the
// substituting note's key after it.
std::string Justification(const TDetEvento& det, bool bySubstitution);
// "first a last".
std::string VoidedRange(const TRetInutNFe& voiding);
// The protocol, a blank and its receipt time.
std::string VoidingProtocol(const TRetInutNFe& voiding);

}  // namespace danfe
}  // namespace velnor
