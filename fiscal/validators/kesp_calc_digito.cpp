/*
 * Multiplies the characters of a text, last to first, by weights that cycle through a range and
 * turns the sum into one check digit by the chosen formula. Callers set weights, formula and text,
 * run Calcular, then read the sum, remainder or digit. The settings outlive the run, so a caller
 * can append the first digit to the text and run again for a second.
 */
#include "fiscal/validators/kesp_calc_digito.h"

#include <algorithm>

#include "platform/text/utf8.h"

namespace velnor {

void TKespCalcDigito::Calcular() {
  somaDigitos_ = 0;
  digitoFinal_ = 0;
  moduloFinal_ = 0;

  const std::int32_t low = std::min(MultiplicadorInicial, MultiplicadorFinal);
  const std::int32_t high = std::max(MultiplicadorInicial, MultiplicadorFinal);
  // A starting weight outside the range, such as the 0 that UseWeights sets, falls back to the
  // first weight.
  std::int32_t weight = (MultiplicadorAtual >= low && MultiplicadorAtual <= high)
                            ? MultiplicadorAtual
                            : MultiplicadorInicial;
  const bool ascending = MultiplicadorInicial <= MultiplicadorFinal;

  const std::u32string chars = text::DecodeUtf8Lenient(Documento);
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) {
    const std::int32_t value =
        (*it >= U'0' && *it <= U'9') ? static_cast<std::int32_t>(*it - U'0') : 0;
    std::int32_t product = value * weight;
    // A two-digit product counts as the sum of its digits: 8 * 2 = 16 adds 7.
    if (FormulaDigito == TKespCalcDigFormula::frModulo10 && product > 9)
      product = product / 10 + product % 10;
    somaDigitos_ += product;

    if (ascending) {
      if (++weight > MultiplicadorFinal) weight = MultiplicadorInicial;
    } else {
      if (--weight < MultiplicadorFinal) weight = MultiplicadorInicial;
    }
  }

  switch (FormulaDigito) {
    case TKespCalcDigFormula::frModulo11:
      moduloFinal_ = somaDigitos_ % 11;
      // Remainders 0 and 1 would give 11 and 10, so both become 0; a sum of 25 leaves 3 and gives
      // 8.
      digitoFinal_ = moduloFinal_ < 2 ? 0 : 11 - moduloFinal_;
      break;
    case TKespCalcDigFormula::frModulo10PIS:
      moduloFinal_ = somaDigitos_ % 11;
      digitoFinal_ = 11 - moduloFinal_;
      if (digitoFinal_ > 9) digitoFinal_ = 0;
      break;
    case TKespCalcDigFormula::frModulo10:
      moduloFinal_ = somaDigitos_ % 10;
      digitoFinal_ = 10 - moduloFinal_;
      if (digitoFinal_ > 9) digitoFinal_ = 0;
      break;
  }
}

void TKespCalcDigito::CalculoPadrao() { UseWeights(2, 9, TKespCalcDigFormula::frModulo11); }

void TKespCalcDigito::UseWeights(std::int32_t first, std::int32_t last,
                                 TKespCalcDigFormula formula) {
  MultiplicadorInicial = first;
  MultiplicadorFinal = last;
  MultiplicadorAtual = 0;
  FormulaDigito = formula;
}

}  // namespace velnor
