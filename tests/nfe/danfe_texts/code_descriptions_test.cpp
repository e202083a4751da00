/*
 * Checks the printed texts for vehicle, weapon and freight codes. A shared sweep runs the numbered
 * descriptions over a range wider than their lists, so both listed numbers and gaps are covered,
 * and literal cases then pin some exact words. The tests of enumerated values partly loop over the
 * code tables, comparing the start of a text with its row's code. No state passes between the
 * tests, so their order is free.
 */
#include "nfe/danfe_texts/code_descriptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace velnor {
namespace {

// Pads a single digit with one zero: 7 gives "07", 16 stays "16". A negative number is also below
// 10 and would give "0-1", but the sweep calls this only for listed numbers.
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Every listed number prints as "<number>-<words>" (two digits when `padded`);
// any other as the number followed directly by the fallback words.
void CheckNumberedTexts(const char* name, const std::function<std::string(int)>& describe,
                        const std::set<int>& listed, bool padded, const std::string& fallback) {
  // Several descriptions share these assertions, so the trace tells which one failed.
  SCOPED_TRACE(name);
  // Starts below the lowest listed number and ends above the highest, 26, so the fallback is met
  // on both sides.
  for (int n = -1; n <= 30; ++n) {
    const std::string text = describe(n);
    if (listed.contains(n)) {
      const std::string prefix = (padded ? TwoDigits(n) : std::to_string(n)) + "-";
      // The size check rejects a bare "05-" with no words after the hyphen.
      EXPECT_TRUE(text.starts_with(prefix) && text.size() > prefix.size()) << n << " " << text;
    } else {
      // The fallback is unpadded even when `padded` is set: species 8 gives "8NÃO DEFINIDA", not
      // "08...".
      EXPECT_EQ(text, std::to_string(n) + fallback) << n;
    }
  }
}

// Both ends are included; a first above the last gives an empty set.
std::set<int> Range(int first, int last) {
  std::set<int> numbers;
  for (int n = first; n <= last; ++n) numbers.insert(n);
  return numbers;
}

TEST(DanfeTexts, NumberedVehicleCodes) {
  // The list has a gap from 5 to 8, so it is spelled out instead of built with Range.
  CheckNumberedTexts("restriction", DescribeVehicleRestriction, {0, 1, 2, 3, 4, 9}, false,
                     "NÃO DEFINIDO");
  CheckNumberedTexts("species", DescribeVehicleSpecies, Range(1, 7), true, "NÃO DEFINIDA");
  CheckNumberedTexts("type", DescribeVehicleType, Range(1, 26), true, "NÃO DEFINIDO");
  // Color and fuel take text, so the number goes in without padding: "7" must still come out as
  // "07-" and words.
  CheckNumberedTexts(
      "color", [](int n) { return DescribeVehicleColor(std::to_string(n)); }, Range(1, 16), true,
      "NÃO DEFINIDA");
  CheckNumberedTexts(
      "fuel", [](int n) { return DescribeVehicleFuel(std::to_string(n)); }, Range(1, 18), true,
      "NÃO DEFINIDO");

  EXPECT_EQ(DescribeVehicleRestriction(0), "0-NÃO HÁ");
  EXPECT_EQ(DescribeVehicleRestriction(1), "1-ALIENAÇÃO FIDUCIÁRIA");
  EXPECT_EQ(DescribeVehicleRestriction(5), "5NÃO DEFINIDO");
  EXPECT_EQ(DescribeVehicleSpecies(5), "05-TRAÇÃO");
  EXPECT_EQ(DescribeVehicleType(16), "16-CARRO DE MÃO");
  EXPECT_EQ(DescribeVehicleType(26), "26-MOTOR-CASA");
  EXPECT_EQ(DescribeVehicleFuel("10"), "10-DIESEL / GNC");
  EXPECT_EQ(DescribeVehicleFuel("18"), "18-GASOLINA/ELÉTRICO");
}

// Color and fuel codes are text: read as a number, printed back as given.
TEST(DanfeTexts, TextCodesReadAsNumbers) {
  EXPECT_EQ(DescribeVehicleColor("07"), "07-GRENÁ");
  EXPECT_EQ(DescribeVehicleColor("7"), "07-GRENÁ");
  EXPECT_EQ(DescribeVehicleColor("17"), "17NÃO DEFINIDA");
  EXPECT_EQ(DescribeVehicleColor("AZ"), "AZNÃO DEFINIDA");
  // With no code to print back, the fallback words stand alone.
  EXPECT_EQ(DescribeVehicleColor(""), "NÃO DEFINIDA");
  EXPECT_EQ(DescribeVehicleFuel("01"), "01-ÁLCOOL");
  EXPECT_EQ(DescribeVehicleFuel("x"), "xNÃO DEFINIDO");
  // "00" reads as the unlisted 0, yet both zeros are kept.
  EXPECT_EQ(DescribeVehicleFuel("00"), "00NÃO DEFINIDO");
}

TEST(DanfeTexts, EnumeratedCodes) {
  EXPECT_EQ(DescribeVehicleVin("R"), "R-REMARCADO");
  EXPECT_EQ(DescribeVehicleVin("N"), "N-NORMAL");
  // The match is case-sensitive, and this fallback leaves out the code it was given.
  EXPECT_EQ(DescribeVehicleVin("r"), "NÃO DEFINIDA");
  EXPECT_EQ(DescribeVehicleVin(""), "NÃO DEFINIDA");

  EXPECT_EQ(DescribeVehicleCondition(cvAcabado), "1-ACABADO");
  EXPECT_EQ(DescribeVehicleCondition(cvInacabado), "2-INACABADO");
  EXPECT_EQ(DescribeVehicleCondition(cvSemiAcabado), "3-SEMI-ACABADO");
  // A value that is none of the three above gives an empty text, without fallback words.
  EXPECT_EQ(DescribeVehicleCondition(static_cast<TpcnCondicaoVeiculo>(3)), "");

  // Each operation's text begins with its code.
  for (const auto& row : kTpcnTipoOperacaoCodes)
    EXPECT_TRUE(DescribeVehicleOperation(row.value).starts_with(std::string(row.code) + "-"));
  EXPECT_EQ(DescribeVehicleOperation(toFaturamentoDireto), "2-FAT. DIRETO CONS. FINAL");
  EXPECT_EQ(DescribeVehicleOperation(toOutros), "0-OUTROS");

  EXPECT_EQ(DescribeWeaponType(taUsoPermitido), "0-USO PERMITIDO");
  EXPECT_EQ(DescribeWeaponType(taUsoRestrito), "1-USO RESTRITO");
}

TEST(DanfeTexts, FreightModalityByLayoutVersion) {
  // The code prefix must hold for each pairing of version and table row; only the words after it
  // may change with the version.
  for (TpcnVersaoDF version : {ve200, ve300, ve310, ve400}) {
    for (const auto& row : kTpcnModalidadeFreteCodes) {
      EXPECT_TRUE(DescribeModalidadeFrete(row.value, version)
                      .starts_with(std::string(row.code) + " - "))
          << row.code;
    }
  }
  EXPECT_EQ(DescribeModalidadeFrete(mfContaEmitente, ve310), "0 - EMITENTE");
  EXPECT_EQ(DescribeModalidadeFrete(mfContaEmitente, ve400), "0 - REMETENTE");
  EXPECT_EQ(DescribeModalidadeFrete(mfContaDestinatario, ve200), "1 - DEST/REM");
  EXPECT_EQ(DescribeModalidadeFrete(mfContaDestinatario, ve400), "1 - DESTINATARIO");
  for (TpcnVersaoDF version : {ve310, ve400}) {
    EXPECT_EQ(DescribeModalidadeFrete(mfContaTerceiros, version), "2 - TERCEIROS");
    EXPECT_EQ(DescribeModalidadeFrete(mfSemFrete, version), "9 - SEM FRETE");
  }
}

}  // namespace
}  // namespace velnor
