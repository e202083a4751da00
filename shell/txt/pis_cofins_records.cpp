// Records "11" (PIS) and "12" (COFINS) of an item: the CST in positions 3-4 picks
// the layout of the rest of the line from one table. Both taxes read the same
// layouts into their own four fields of the current item row.

#include <array>
#include <deque>
#include <string>
#include <string_view>

#include "shell/txt/txt_reader.h"
#include "fiscal/codes/tax_codes.h"
#include "shell/txt/field_layout.h"
#include "shell/txt/field_rules.h"
#include "shell/txt/send_record_layouts.h"

namespace velnor {
namespace {

struct ContributionFields {
  std::string_view record, cst, base, rate, value;
};
constexpr ContributionFields kPis{"11", "CstPIS", "VlBasePIS", "AliqPIS", "ValorPIS"};
constexpr ContributionFields kCofins{"12", "CstCOFINS", "VlBaseCOFINS", "AliqCOFINS", "ValorCOFINS"};

// The CST, positions 3-4 of either record.
constexpr FieldLayout kCstOf[] = {{"CstPIS", 3, 2, AsIs()}, {"CstCOFINS", 3, 2, AsIs()}};
const FieldLayout& CstField(const ContributionFields& fields) { return fields.cst == kPis.cst ? kCstOf[0] : kCstOf[1]; }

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

// The layout of each listed CST; any other CST is read as "05" and stored as it
// stands.
struct ContributionCst {
  std::string_view code;
  const ContributionLayout& layout;
};
// PIS and COFINS share their codes; the PIS table spells them.
constexpr ContributionCst Cst(TpcnCstPis cst, const ContributionLayout& layout) {
  return {ReadCodeOf(kTpcnCstPisCodes, cst), layout};
}
constexpr ContributionCst kContributionCsts[] = {
    Cst(pis01, kByPercentage), Cst(pis02, kByPercentage), Cst(pis03, kByQuantity), Cst(pis04, kNoValues),
    Cst(pis05, kCst05),        Cst(pis06, kNoValues),     Cst(pis07, kNoValues),   Cst(pis08, kNoValues),
    Cst(pis09, kNoValues),     Cst(pis99, kCst99),
};

const ContributionLayout& LayoutOfCst(std::string_view cst) {
  for (const ContributionCst& listed : kContributionCsts)
    if (listed.code == cst) return listed.layout;
  return kCst05;
}

void ReadContributionLine(MemTable& items, const ContributionFields& fields,
                          std::string_view line) {
  const std::string cst = ReadField(line, CstField(fields));
  ReadContribution(items, fields, LayoutOfCst(cst), cst, line);
}

}  // namespace

void TxtReader::ReadPisRecord(int, std::string_view line) {
  ReadContributionLine(Tables.TbItensNota, kPis, line);
}

void TxtReader::ReadCofinsRecord(int, std::string_view line) {
  ReadContributionLine(Tables.TbItensNota, kCofins, line);
}

// Each tax's line of each listed CST, and of any other CST (read as "05"): its
// CST, then its base, rate and value when it has them.
void send_records::AddContributions(std::vector<InputRecord>& records) {
  static const std::deque<std::string> types = [] {
    std::deque<std::string> made;
    for (const ContributionFields* fields : {&kPis, &kCofins})
      for (const ContributionCst& listed : kContributionCsts) made.push_back(std::string(fields->record) + std::string(listed.code));
    return made;
  }();
  static const std::deque<std::array<FieldLayout, 4>> layouts = [] {
    std::deque<std::array<FieldLayout, 4>> made;
    for (const ContributionFields* fields : {&kPis, &kCofins}) {
      for (const ContributionCst& listed : kContributionCsts)
        made.push_back({CstField(*fields), Named(fields->base, listed.layout.base),
                        Named(fields->rate, listed.layout.rate), Named(fields->value, listed.layout.value)});
      made.push_back({CstField(*fields), Named(fields->base, kCst05.base), Named(fields->rate, kCst05.rate),
                      Named(fields->value, kCst05.value)});
    }
    return made;
  }();
  std::size_t type = 0, layout = 0;
  for (const ContributionFields* fields : {&kPis, &kCofins}) {
    for (const ContributionCst& listed : kContributionCsts) {
      const std::array<FieldLayout, 4>& all = layouts[layout++];
      records.push_back({types[type++], "PIS/COFINS do item",
                         std::span<const FieldLayout>(all.data(), listed.layout.carriesValues ? 4 : 1)});
    }
    records.push_back({fields->record, "PIS/COFINS do item", layouts[layout++]});
  }
}

}  // namespace velnor
