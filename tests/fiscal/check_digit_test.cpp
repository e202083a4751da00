/*
 * Checks the weighted-sum check digit calculator. A test puts the document and weight settings on
 * a TKespCalcDigito, calls Calcular, then reads the sum, the remainder and the digit. The object
 * keeps its settings between calculations, so one instance can run several cases, and
 * CalculoPadrao puts the defaults back. CalculateModulo11Digit does the same in one call and
 * returns the digit as text.
 */
#include "fiscal/validators/kesp_calc_digito.h"

#include <gtest/gtest.h>

#include "fiscal/validators/kesp_validador.h"

namespace velnor {
namespace {

TEST(CheckDigit, StandardWeightsRepeatFromTheRight) {
  TKespCalcDigito m;
  m.Documento = "112223330001";
  m.Calcular();
  // 1x5 1x4 2x3 2x2 2x9 3x8 3x7 3x6 0 0 0 1x2
  EXPECT_EQ(m.SomaDigitos(), 102);
  // 102 = 9 x 11 + 3, and the digit is 11 - 3 = 8.
  EXPECT_EQ(m.ModuloFinal(), 3);
  EXPECT_EQ(m.DigitoFinal(), 8);
}

TEST(CheckDigit, RemainderZeroOrOneGivesZero) {
  TKespCalcDigito m;
  m.Documento = "0";
  m.Calcular();
  EXPECT_EQ(m.DigitoFinal(), 0);
  m.Documento = "6";  // 6 x 2 = 12, remainder 1
  m.Calcular();
  EXPECT_EQ(m.ModuloFinal(), 1);
  EXPECT_EQ(m.DigitoFinal(), 0);
  EXPECT_EQ(CalculateModulo11Digit("6", 2, 9), "0");
  EXPECT_EQ(CalculateModulo11Digit("11", 2, 9), "6");  // 1x3 + 1x2 = 5
}

TEST(CheckDigit, StartingWeightAndDescendingWeights) {
  TKespCalcDigito m;
  m.Documento = "111";
  m.MultiplicadorAtual = 5;  // 5, 6, 7
  m.Calcular();
  EXPECT_EQ(m.SomaDigitos(), 18);
  m.MultiplicadorAtual = 10;  // outside 2..9: starts at 2
  m.Calcular();
  EXPECT_EQ(m.SomaDigitos(), 9);

  // Zero lies outside the limits, so the weights start at MultiplicadorInicial. It is above
  // MultiplicadorFinal, so they go down: 3 + 2 + 1 + 3 = 9.
  m.MultiplicadorAtual = 0;
  m.MultiplicadorInicial = 3;
  m.MultiplicadorFinal = 1;  // 3, 2, 1, 3 ...
  m.Documento = "1111";
  m.Calcular();
  EXPECT_EQ(m.SomaDigitos(), 9);
}

TEST(CheckDigit, Formulas) {
  TKespCalcDigito m;
  m.FormulaDigito = TKespCalcDigFormula::frModulo10;
  m.MultiplicadorInicial = 2;
  m.MultiplicadorFinal = 1;
  m.Documento = "7992739871";  // Luhn: products above 9 add their digits
  m.Calcular();
  EXPECT_EQ(m.SomaDigitos(), 67);
  // 67 leaves 7 when divided by 10, and 10 - 7 = 3.
  EXPECT_EQ(m.DigitoFinal(), 3);

  m.CalculoPadrao();
  m.FormulaDigito = TKespCalcDigFormula::frModulo10PIS;
  m.Documento = "1234567890";  // remainder 0: 11 becomes 0
  m.Calcular();
  // The sum with weights 2 to 9 is 231 = 21 x 11. Division by 10 would leave 1, so the 0 shows
  // that this formula divides by 11.
  EXPECT_EQ(m.ModuloFinal(), 0);
  EXPECT_EQ(m.DigitoFinal(), 0);

  m.CalculoPadrao();
  EXPECT_EQ(m.MultiplicadorInicial, 2);
  EXPECT_EQ(m.MultiplicadorFinal, 9);
  EXPECT_EQ(m.FormulaDigito, TKespCalcDigFormula::frModulo11);
}

TEST(CheckDigit, AccessKeyDigits) {
  for (const char* key : {"35170358716523000119550010000000301000000300",
                          "43180906929383000163550010000000261000010301"}) {
    const std::string k(key);
    EXPECT_EQ(CalculateModulo11Digit(k.substr(0, 43), 2, 9), k.substr(43)) << key;
  }
}

}  // namespace
}  // namespace velnor
