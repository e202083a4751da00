/*
 * Checks a note's stated totals by recomputing them in whole cents, which avoids floating-point
 * drift in the sums. CheckNoteTotals walks kTotalRules, adding up what each rule's function takes
 * from every item, and then rebuilds vNF from the stated totals in kNoteTotalParts. The first
 * difference above the tolerance ends the check, so the order of the table decides which code a
 * note with several errors gets.
 */
#include "tools/fake_authority/note_totals.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "tools/fake_authority/xml_tools.h"

namespace fake_authority {
namespace {

constexpr long long kToleranceCents = 1;
constexpr int kNoteTotalDiffers = 610;

// A decimal text of the schema ("75.00") in cents, rounded; 0 when empty.
long long Cents(const std::string& text) {
  // "12.345" reads as 1234 after two decimals, and the third digit, 5, rounds it to 1235; later
  // digits are ignored. "7.5" is padded to 750. The sign is applied last, so halves round away
  // from zero: "-0.005" gives -1. Reading stops at the first character that does not fit.
  std::size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++at;
  long long cents = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
    cents = cents * 10 + (text[at] - '0');
  int decimals = 0;
  bool roundUp = false;
  if (at < text.size() && text[at] == '.')
    for (++at; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at, ++decimals) {
      if (decimals < 2) cents = cents * 10 + (text[at] - '0');
      else if (decimals == 2) roundUp = text[at] >= '5';
    }
  for (; decimals < 2; ++decimals) cents *= 10;
  if (roundUp) ++cents;
  return negative ? -cents : cents;
}

long long ValueOf(const xmlNode* node, const char* name) { return Cents(ChildText(node, name)); }

const xmlNode* Product(const xmlNode* det) { return Child(det, "prod"); }
const xmlNode* Taxes(const xmlNode* det) { return Child(det, "imposto"); }
// The item's ICMS group of its situation (ICMS00, ICMSSN102, ...).
const xmlNode* IcmsGroup(const xmlNode* det) {
  const auto groups = Children(Child(Taxes(det), "ICMS"));
  // Only the first element under ICMS is used, whatever its name, so a new situation group needs
  // no change here.
  return groups.empty() ? nullptr : groups.front();
}
// The PIS or COFINS group of an item subject to ICMS (services go to the ISSQN totals).
const xmlNode* ContributionGroup(const xmlNode* det, const char* tax) {
  if (Child(Taxes(det), "ISSQN") != nullptr) return nullptr;
  const auto groups = Children(Child(Taxes(det), tax));
  return groups.empty() ? nullptr : groups.front();
}

// A total of ICMSTot, the rejection when it differs, and the item's share of it.
struct TotalRule {
  const char* total;
  int cStat;
  // A plain function pointer, so the lambdas in the table must stay without captures.
  long long (*item)(const xmlNode* det);
  bool optional;  // checked only when the note states the total
};

// In the order of ICMSTot.
constexpr TotalRule kTotalRules[] = {
    {"vBC", 531, [](const xmlNode* det) { return ValueOf(IcmsGroup(det), "vBC"); }, false},
    {"vICMS", 532, [](const xmlNode* det) { return ValueOf(IcmsGroup(det), "vICMS"); }, false},
    {"vBCST", 533, [](const xmlNode* det) { return ValueOf(IcmsGroup(det), "vBCST"); }, false},
    {"vST", 534, [](const xmlNode* det) { return ValueOf(IcmsGroup(det), "vICMSST"); }, false},
    {"vProd", 564,
     [](const xmlNode* det) { return ChildText(Product(det), "indTot") == "1" ? ValueOf(Product(det), "vProd") : 0; },
     false},
    {"vFrete", 535, [](const xmlNode* det) { return ValueOf(Product(det), "vFrete"); }, false},
    {"vSeg", 536, [](const xmlNode* det) { return ValueOf(Product(det), "vSeg"); }, false},
    {"vDesc", 537, [](const xmlNode* det) { return ValueOf(Product(det), "vDesc"); }, false},
    {"vII", 601, [](const xmlNode* det) { return ValueOf(Child(Taxes(det), "II"), "vII"); }, false},
    {"vIPI", 538, [](const xmlNode* det) { return ValueOf(Child(Child(Taxes(det), "IPI"), "IPITrib"), "vIPI"); },
     false},
    {"vPIS", 602, [](const xmlNode* det) { return ValueOf(ContributionGroup(det, "PIS"), "vPIS"); }, false},
    {"vCOFINS", 603, [](const xmlNode* det) { return ValueOf(ContributionGroup(det, "COFINS"), "vCOFINS"); }, false},
    {"vOutro", 604, [](const xmlNode* det) { return ValueOf(Product(det), "vOutro"); }, false},
    {"vTotTrib", 685, [](const xmlNode* det) { return ValueOf(Taxes(det), "vTotTrib"); }, true},
};

// The totals that make up vNF, with their sign.
struct NoteTotalPart {
  // Read from ICMSTot as stated, not from the item sums. vICMSDeson, vFCPST and vIPIDevol have no
  // rule in kTotalRules, so here they count without having been compared with the items.
  const char* total;
  int sign;
};
constexpr NoteTotalPart kNoteTotalParts[] = {
    {"vProd", 1},  {"vDesc", -1}, {"vICMSDeson", -1}, {"vST", 1}, {"vFCPST", 1},    {"vFrete", 1},
    {"vSeg", 1},   {"vOutro", 1}, {"vII", 1},         {"vIPI", 1}, {"vIPIDevol", 1},
};

// Stated 100.00 against computed 100.01 is one cent apart and agrees; 100.02 differs.
bool Differs(long long stated, long long computed) { return std::llabs(stated - computed) > kToleranceCents; }

}  // namespace

int CheckNoteTotals(const xmlNode* infNFe) {
  const xmlNode* icmsTotals = Child(Child(infNFe, "total"), "ICMSTot");
  // A note without ICMSTot passes with nothing compared.
  if (icmsTotals == nullptr) return 0;
  const auto items = Children(infNFe, "det");
  for (const TotalRule& rule : kTotalRules) {
    // Without this, a note that omits an optional total would be compared as if it had stated
    // zero.
    if (rule.optional && Child(icmsTotals, rule.total) == nullptr) continue;
    long long sum = 0;
    for (const xmlNode* det : items) sum += rule.item(det);
    if (Differs(ValueOf(icmsTotals, rule.total), sum)) return rule.cStat;
  }
  long long noteTotal = 0;
  // With vProd 100.00, vDesc 10.00 and vFrete 5.00 the sum is 10000 - 1000 + 500 = 9500, so vNF
  // must be 95.00, give or take a cent.
  for (const NoteTotalPart& part : kNoteTotalParts) noteTotal += part.sign * ValueOf(icmsTotals, part.total);
  return Differs(ValueOf(icmsTotals, "vNF"), noteTotal) ? kNoteTotalDiffers : 0;
}

}  // namespace fake_authority
