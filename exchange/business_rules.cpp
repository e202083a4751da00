/*
 * Runs a note through the rule sections and gathers a message for each failed rule, either as a
 * list or joined into one text. The sections share one scope and append to one list, so the
 * messages come out in call order. CheckItems has to run before CheckTotalsAndPayments, because it
 * fills the sums and marks kept in the scope.
 */
#include "exchange/business_rules.h"

#include <cmath>

#include "exchange/business_rule_table.h"

namespace velnor {

namespace {

constexpr TDateTime kReceiptMargin = 5.0 / (24 * 60);

}  // namespace

std::vector<std::string> FindBusinessRuleFailures(const TNFe& nfe,
                                                  const BusinessRuleSettings& settings) {
  using namespace business_rules;
  // Rounding keeps a product that lands just under a whole number, such as 309.999, at 310 instead
  // of 309.
  NoteScope note{nfe, settings, settings.now + kReceiptMargin,
                 std::lround(nfe.infNFe.Versao() * 100), {}, {}};
  FailureList failures;
  CheckIdentificationAndParties(note, failures);
  if (nfe.Ide.modelo == 65) CheckConsumerNoteRules(note, failures);
  if (nfe.Ide.modelo == 55) CheckNFeRules(note, failures);
  CheckAuthorisedReaders(note, failures);
  CheckItems(note, failures);
  CheckTotalsAndPayments(note, failures);
  return failures;
}

std::string CheckBusinessRules(const TNFe& nfe, const BusinessRuleSettings& settings) {
  const std::vector<std::string> failures = FindBusinessRuleFailures(nfe, settings);
  if (failures.empty()) return {};
  std::string text = "Erro(s) nas Regras de negócios da nota: " + std::to_string(nfe.Ide.nNF);
  text += "\r\n";
  for (const std::string& line : failures) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace velnor
