#pragma once

// The business rules as tables: each row a message and the condition under which
// the rule fails, read through a scope (the note, an item, a list entry).

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/business_rule_settings.h"
#include "platform/numbers/currency.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"

namespace velnor::business_rules {

using FailureList = std::vector<std::string>;

// Item amounts summed over the items that count in the note's total.
struct ItemSums {
  Currency vTotTrib, vBC, vICMS, vICMSDeson, vBCST, vICMSST, vFCP, vFCPST, vFCPSTRet;
  Currency vFrete, vSeg, vDesc, vOutro, vII, vIPI, vIPIDevol;
  Currency vPISGoods, vPISServices, vCOFINSGoods, vCOFINSServices;
  Currency vPISST, vCOFINSST, vProd;
};

// Marks taken from every item, whether it counts in the total or not.
struct NoteMarks {
  bool directBilling = false;
  bool import = false;
  bool fuelForAnotherState = false;
};

// What every rule of a note may read; the sums and marks are complete once the
// items have run.
struct NoteScope {
  const TNFe& nfe;
  const BusinessRuleSettings& settings;
  // Now plus 5 minutes.
  TDateTime receiptLimit;
  // The layout version in hundredths: 310, 400.
  long version;
  ItemSums sums;
  NoteMarks marks;

  bool Layout4() const { return version >= 400; }
};

struct ItemScope {
  const NoteScope& note;
  const TDetCollectionItem& det;
};

// An entry of a list of the note (autXML, pag).
template <typename Entry>
struct EntryScope {
  const NoteScope& note;
  const Entry& entry;
};

// An entry of a list of an item (rastro, med).
template <typename Entry>
struct ItemEntryScope {
  const NoteScope& note;
  const TDetCollectionItem& det;
  const Entry& entry;
};

// An instalment with the due date it may not precede.
struct InstalmentScope {
  const NoteScope& note;
  const TDupCollectionItem& dup;
  TDateTime previousDue;
};

template <typename Scope>
struct Rule {
  std::string_view message;
  bool (*fails)(const Scope&);
};

// Runs every row; a failed one adds its message followed by `suffix`.
template <typename Scope, std::size_t N>
void RunRules(const Rule<Scope> (&rules)[N], const Scope& scope, FailureList& failures,
              std::string_view suffix = {}) {
  for (const Rule<Scope>& rule : rules)
    if (rule.fails(scope)) {
      std::string line(rule.message);
      line += suffix;
      failures.push_back(std::move(line));
    }
}

// Tests on texts: "blank" after trimming, "empty" as it stands.
inline bool Blank(std::string_view text) { return velnor::text::TrimView(text).empty(); }
inline std::size_t DigitCount(std::string_view text) { return KeepDigitsOnly(text).size(); }

inline constexpr std::int32_t kForeignMunicipality = 9999999;

template <std::size_t N>
bool Listed(std::string_view code, const std::string_view (&codes)[N]) {
  return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

template <typename T>
bool Among(const T& value, std::initializer_list<T> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// The first two characters of the code's decimal form as a number, 0 when they
// are not one.
inline int UFPart(std::int32_t code) {
  const std::string text = std::to_string(code).substr(0, 2);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

inline bool AboveZero(Currency value) { return value > Currency(); }

template <typename... Amounts>
bool AnyAboveZero(Amounts... amounts) {
  return (AboveZero(amounts) || ...);
}

template <typename... Texts>
bool AnyNotBlank(const Texts&... texts) {
  return (!Blank(texts) || ...);
}

// The sections of the check, in the order they run.
void CheckIdentificationAndParties(const NoteScope& note, FailureList& failures);
void CheckAuthorisedReaders(const NoteScope& note, FailureList& failures);
void CheckConsumerNoteRules(const NoteScope& note, FailureList& failures);
void CheckNFeRules(const NoteScope& note, FailureList& failures);
// Runs the item rules and fills the note's sums and marks.
void CheckItems(NoteScope& note, FailureList& failures);
void CheckTotalsAndPayments(const NoteScope& note, FailureList& failures);

}  // namespace velnor::business_rules
