#pragma once

// Notes that pass every business rule, and tables of rule cases: one change of
// the note (or the settings) that breaks the rule, and one at its boundary that
// keeps it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exchange/business_rules.h"
#include "nfe/model/nfe.h"

namespace velnor::test {

// 2026-03-10 10:00:00, the settings' now and the notes' issue time.
TDateTime BusinessRulesNow();
TDateTime Minutes(double count);

// A valid NF-e (model 55, layout 4.00) of SP: note 123, one item of 100.00
// with ICMS 18.00 at 18 %, paid in cash.
std::unique_ptr<TNFe> MakeCleanNFe();
// The same as an NFC-e (model 65) for a non-contributor consumer.
std::unique_ptr<TNFe> MakeCleanNFCe();
// Authorised by SP, environment of tests, emission normal, now as above; the
// key-field test passes.
BusinessRuleSettings CleanSettings();

// The access key of the note's own fields, and the same written to infNFe.ID.
std::string AccessKeyOfOwnFields(const TNFe& nfe);
void ComposeAccessKey(TNFe& nfe);

// The note's first item.
TDetCollectionItem& Item(TNFe& nfe);

using NoteChange = std::function<void(TNFe&, BusinessRuleSettings&)>;
using NoteMaker = std::unique_ptr<TNFe> (*)();

struct RuleCase {
  std::string line;
  NoteChange failing;
  // Nothing: the clean note.
  NoteChange passing;
};

std::vector<std::string> FailuresAfter(NoteMaker make, const NoteChange& change);

// For each case: the failing change gives the line, the passing one does not.
void ExpectRuleCases(NoteMaker make, const std::vector<RuleCase>& cases);

// Changes of the note alone.
template <typename F>
NoteChange Note(F f) {
  return [f](TNFe& nfe, BusinessRuleSettings&) { f(nfe); };
}

}  // namespace velnor::test
