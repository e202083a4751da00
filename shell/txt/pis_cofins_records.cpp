// Records "11" (PIS) and "12" (COFINS) of an item: the CST in positions 3-4 picks
// the layout of the rest of the line. Both taxes read the same layouts into their
// own four fields of the current item row.

#include <array>
#include <string_view>

#include "shell/frm_principal.h"
#include "shell/txt/field_layout.h"
#include "shell/txt/field_rules.h"

namespace velnor {
namespace {

struct ContributionFields {
  std::string_view cst, base, rate, value;
};
constexpr ContributionFields kPis{"CstPIS", "VlBasePIS", "AliqPIS", "ValorPIS"};
constexpr ContributionFields kCofins{"CstCOFINS", "VlBaseCOFINS", "AliqCOFINS", "ValorCOFINS"};

// Where a CST's base, rate and value stand (the layouts name no field: each tax
// has its own). A CST without values stores "0.00" in the three and reads nothing
// after its code.
struct ContributionLayout {
  bool carriesValues = false;
  FieldLayout base, rate, value;
};

constexpr std::string_view kTwoDecimals = "###########0.00";

// "01", "02": value base and percentage.
constexpr ContributionLayout kByPercentage{true,
                                           {{}, 5, 15, Money(kTwoDecimals)},
                                           {{}, 20, 5, Decimal("#0.00")},
                                           {{}, 25, 15, Money(kTwoDecimals)}};
// "03": taxed quantity and amount per unit.
constexpr ContributionLayout kByQuantity{true,
                                         {{}, 5, 16, Decimal("##########0.0000")},
                                         {{}, 21, 15, Money("#########0.0000")},
                                         {{}, 36, 15, Money("#########0.00")}};
// "04", "06", "07", "08", "09".
constexpr ContributionLayout kNoValues{};
// "05" and every CST not listed.
constexpr ContributionLayout kCst05{true,
                                    {{}, 5, 15, Decimal("##########0.00")},
                                    {{}, 20, 5, Money("#########0.00")},
                                    {{}, 25, 15, Money("#########0.00")}};
// "99": base and rate with four decimals.
constexpr ContributionLayout kCst99{true,
                                    {{}, 5, 15, Decimal("##########0.0000")},
                                    {{}, 20, 5, Money("#########0.0000")},
                                    {{}, 25, 15, Money("#########0.00")}};

FieldLayout Named(std::string_view field, const FieldLayout& layout) {
  return {field, layout.position, layout.length, layout.reading};
}

void ReadContribution(MemTable& items, const ContributionFields& fields,
                      const ContributionLayout& layout, std::string_view cst,
                      std::string_view line) {
  items.Edit();
  items.FieldByName(fields.cst).SetAsString(cst);
  if (layout.carriesValues) {
    const std::array<FieldLayout, 3> amounts{Named(fields.base, layout.base),
                                             Named(fields.rate, layout.rate),
                                             Named(fields.value, layout.value)};
    WriteLayoutFields(items, amounts, line);
  } else {
    for (std::string_view field : {fields.base, fields.rate, fields.value})
      items.FieldByName(field).SetAsString("0.00");
  }
  items.Post();
}

// An unlisted CST is stored as it stands.
std::string CstAsItStands(std::string_view line) { return LineField(line, 3, 2); }

}  // namespace

void TFrmPrincipal::ReadPisCst01(int, std::string_view line) {
  ReadContribution(TbItensNota, kPis, kByPercentage, "01", line);
}
void TFrmPrincipal::ReadPisCst02(int, std::string_view line) {
  ReadContribution(TbItensNota, kPis, kByPercentage, "02", line);
}
void TFrmPrincipal::ReadPisCst03(int, std::string_view line) {
  ReadContribution(TbItensNota, kPis, kByQuantity, "03", line);
}
void TFrmPrincipal::ReadPisCst04(int, std::string_view line) {
  ReadContribution(TbItensNota, kPis, kNoValues, "04", line);
}
void TFrmPrincipal::ReadPisCst05(int, std::string_view line) {
  ReadContribution(TbItensNota, kPis, kCst05, "05", line);
}
void TFrmPrincipal::ReadPisCst06(int, std::string_view line) {
  ReadContribution(TbItensNota, kPis, kNoValues, "06", line);
}
void TFrmPrincipal::ReadPisCst07(int, std::string_view line) {
  ReadContribution(TbItensNota, kPis, kNoValues, "07", line);
}
void TFrmPrincipal::ReadPisCst08(int, std::string_view line) {
  ReadContribution(TbItensNota, kPis, kNoValues, "08", line);
}
void TFrmPrincipal::ReadPisCst09(int, std::string_view line) {
  ReadContribution(TbItensNota, kPis, kNoValues, "09", line);
}
void TFrmPrincipal::ReadPisCst99(int, std::string_view line) {
  ReadContribution(TbItensNota, kPis, kCst99, "99", line);
}
void TFrmPrincipal::ReadPisOtherCst(int, std::string_view line) {
  ReadContribution(TbItensNota, kPis, kCst05, CstAsItStands(line), line);
}

void TFrmPrincipal::ReadCofinsCst01(int, std::string_view line) {
  ReadContribution(TbItensNota, kCofins, kByPercentage, "01", line);
}
void TFrmPrincipal::ReadCofinsCst02(int, std::string_view line) {
  ReadContribution(TbItensNota, kCofins, kByPercentage, "02", line);
}
void TFrmPrincipal::ReadCofinsCst03(int, std::string_view line) {
  ReadContribution(TbItensNota, kCofins, kByQuantity, "03", line);
}
void TFrmPrincipal::ReadCofinsCst04(int, std::string_view line) {
  ReadContribution(TbItensNota, kCofins, kNoValues, "04", line);
}
void TFrmPrincipal::ReadCofinsCst05(int, std::string_view line) {
  ReadContribution(TbItensNota, kCofins, kCst05, "05", line);
}
void TFrmPrincipal::ReadCofinsCst06(int, std::string_view line) {
  ReadContribution(TbItensNota, kCofins, kNoValues, "06", line);
}
void TFrmPrincipal::ReadCofinsCst07(int, std::string_view line) {
  ReadContribution(TbItensNota, kCofins, kNoValues, "07", line);
}
void TFrmPrincipal::ReadCofinsCst08(int, std::string_view line) {
  ReadContribution(TbItensNota, kCofins, kNoValues, "08", line);
}
void TFrmPrincipal::ReadCofinsCst09(int, std::string_view line) {
  ReadContribution(TbItensNota, kCofins, kNoValues, "09", line);
}
void TFrmPrincipal::ReadCofinsCst99(int, std::string_view line) {
  ReadContribution(TbItensNota, kCofins, kCst99, "99", line);
}
void TFrmPrincipal::ReadCofinsOtherCst(int, std::string_view line) {
  ReadContribution(TbItensNota, kCofins, kCst05, CstAsItStands(line), line);
}

}  // namespace velnor
