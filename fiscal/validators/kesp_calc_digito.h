#pragma once

// Weighted-sum check-digit calculator shared by the document rules.

#include <cstdint>
#include <string>

namespace velnor {

// How the weighted sum becomes the digit.
enum class TKespCalcDigFormula : std::uint8_t { frModulo11, frModulo10PIS, frModulo10 };

class TKespCalcDigito {
 public:
  TKespCalcDigito() = default;

  // Weighs `Documento` from its last character to its first and fills
  // SomaDigitos, ModuloFinal and DigitoFinal.
  void Calcular();
  // Weights 2 to 9 repeating from the right, no starting weight, modulo 11.
  void CalculoPadrao();
  // Weights first..last from the right, no starting weight, the given formula.
  void UseWeights(std::int32_t first, std::int32_t last, TKespCalcDigFormula formula);

  // The weights run from the first to the last and start again at the first;
  // when the first is above the last they count down.
  std::int32_t MultiplicadorInicial = 2;
  std::int32_t MultiplicadorFinal = 9;
  // Weight of the rightmost character when it lies within the weights' range.
  std::int32_t MultiplicadorAtual = 0;
  TKespCalcDigFormula FormulaDigito = TKespCalcDigFormula::frModulo11;
  // The characters to weigh; a non-digit counts 0.
  std::string Documento;

  std::int32_t DigitoFinal() const { return digitoFinal_; }
  std::int32_t SomaDigitos() const { return somaDigitos_; }
  std::int32_t ModuloFinal() const { return moduloFinal_; }

 private:
  std::int32_t digitoFinal_ = 0;
  std::int32_t somaDigitos_ = 0;
  std::int32_t moduloFinal_ = 0;
};

}  // namespace velnor
