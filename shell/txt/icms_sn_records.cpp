// The item's ICMS line of the Simples Nacional regime: "06", "CSOSN", the
// three-digit code, the origin and the fields of its group. The code itself is
// written to `CST`; modalities are kept as the line gives them.

#include "shell/txt/icms_record_reader.h"

namespace velnor {
namespace {

constexpr std::string_view kAmount = kIcmsAmountMask;
constexpr std::string_view kRate = kIcmsRateMask;
constexpr std::string_view kWideRate = kIcmsWideRateMask;

// Every code: the code, and the origin (a blank stands for "0", a missing
// character leaves it empty).
constexpr FieldLayout kCsosnHead[] = {
    {"CST", 8, 3, RightTrimmed()},
    {"Origem", 11, 1, BlankAs("0"), WhenBlank::Default},
};

constexpr FieldLayout kCsosn101[] = {
    {"AliqCredSN", 12, 5, Decimal(kRate)},
    {"ValorCredSN", 17, 15, Money(kAmount)},
};

// The ST of codes 201, 202 and 203.
constexpr FieldLayout kCsosnSt[] = {
    {"ModBCST", 12, 1, RightTrimmed()},
    {"MVA", 13, 6, Money(kWideRate)},
    {"PercRedBCST", 19, 6, MoneyWhenNotZero(kWideRate)},
    {"BaseST", 25, 15, Money(kAmount)},
    {"AliqST", 40, 5, Money(kRate)},
    {"ValorST", 45, 15, Money(kAmount)},
};

// After the ST.
constexpr FieldLayout kCsosn201[] = {
    {"AliqCredSN", 60, 5, Money(kRate)},
    {"ValorCredSN", 65, 15, Money(kAmount)},
    {"vBCFCPST", 80, 15, RightTrimmed()},
    {"pFCPST", 95, 5, RightTrimmed()},
    {"vFCPST", 100, 15, RightTrimmed()},
};

// Codes 202 and 203, after the ST.
constexpr FieldLayout kCsosn202[] = {
    {"vBCFCPST", 60, 15, RightTrimmed()},
    {"pFCPST", 75, 5, RightTrimmed()},
    {"vFCPST", 80, 15, RightTrimmed()},
};

// `BaseST` and `ValorST` hold the ST retained earlier.
constexpr FieldLayout kCsosn500[] = {
    {"BaseST", 12, 15, Money(kAmount)},
    {"ValorST", 27, 15, Money(kAmount)},
    {"vBCFCPSTRet", 42, 15, RightTrimmed()},
    {"pFCPSTRet", 57, 5, RightTrimmed()},
    {"vFCPSTRet", 62, 15, RightTrimmed()},
    {"pRedBCEfet", 77, 5, RightTrimmed()},
    {"vBCEfet", 82, 15, RightTrimmed()},
    {"pICMSEfet", 97, 5, RightTrimmed()},
    {"vICMSEfet", 102, 15, RightTrimmed()},
    {"pST", 117, 5, Money(kWideRate)},
    {"vICMSSubstituto", 122, 15, RightTrimmed()},
};

constexpr FieldLayout kCsosn900[] = {
    {"ModBC", 12, 1, RightTrimmed()},
    {"BaseICMS", 13, 15, Money(kAmount)},
    {"PercRedBC", 28, 6, MoneyWhenNotZero(kWideRate)},
    {"AliqICMS", 34, 5, Money(kRate)},
    {"ValorICMS", 39, 15, Money(kAmount)},
    {"ModBCST", 54, 1, RightTrimmed()},
    {"MVA", 55, 6, Money(kWideRate)},
    {"PercRedBCST", 61, 6, MoneyWhenNotZero(kWideRate)},
    {"BaseST", 67, 15, Money(kAmount)},
    {"AliqST", 82, 5, Money(kRate)},
    {"ValorST", 87, 15, Money(kAmount)},
    {"AliqCredSN", 102, 5, Money(kRate)},
    {"ValorCredSN", 107, 15, Money(kAmount)},
    {"vBCFCPST", 122, 15, RightTrimmed()},
    {"pFCPST", 137, 5, RightTrimmed()},
    {"vFCPST", 142, 15, RightTrimmed()},
};

}  // namespace

std::span<const IcmsCode> IcmsCodesOfSimplesNacional() {
  static constexpr IcmsCode kCodes[] = {
      {"CSOSN101", {}, {kCsosnHead, kCsosn101}},
      {"CSOSN102", {}, {kCsosnHead}},
      {"CSOSN103", {}, {kCsosnHead}},
      {"CSOSN201", {}, {kCsosnHead, kCsosnSt, kCsosn201}},
      {"CSOSN202", {}, {kCsosnHead, kCsosnSt, kCsosn202}},
      {"CSOSN203", {}, {kCsosnHead, kCsosnSt, kCsosn202}},
      {"CSOSN300", {}, {kCsosnHead}},
      {"CSOSN400", {}, {kCsosnHead}},
      {"CSOSN500", {}, {kCsosnHead, kCsosn500}},
      {"CSOSN900", {}, {kCsosnHead, kCsosn900}},
  };
  return kCodes;
}

}  // namespace velnor
