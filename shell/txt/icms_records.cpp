// The item's ICMS line by tax situation code: "06", the three-character code and
// the fields of its group. Each code writes its fixed two-digit CST and the fields
// of its layouts into the current item row.

#include "shell/txt/txt_reader.h"
#include "shell/txt/icms_record_reader.h"

#include <deque>
#include <string>

#include "fiscal/codes/tax_codes.h"
#include "shell/txt/send_record_layouts.h"

namespace velnor {
namespace {

// All three masks are plain with two decimals, so PlainMaskDecimals gives 2 as the layouts are
// built and numbers in range take the digit path of MaskedNumber. The count of "#" plays no part
// there: 7.5 becomes "7.50" with kRate and with kWideRate.
constexpr std::string_view kAmount = kIcmsAmountMask;
constexpr std::string_view kRate = kIcmsRateMask;
constexpr std::string_view kWideRate = kIcmsWideRateMask;

// The origin of the goods: the character as it stands, a blank included; "0" when
// the line ends before it.
constexpr FieldReading kOrigin = AsIs("0");
// A blank or missing character reads as 9 in CodeInRange and so becomes "0", as does a "4"; a "2"
// is kept.
constexpr FieldReading kModBC = CodeIn(0, 3, "0");
// Allows 4 and 5 as well, so a "5" is kept here where kModBC would turn it into "0".
constexpr FieldReading kModBCST = CodeIn(0, 5, "0");

// Positions start at 6, after the two characters of "06" and the three of the sub-code. The fields
// follow without a gap: BaseICMS takes 7 to 21, AliqICMS starts at 22, and so on to Origem at 42.
constexpr FieldLayout kCst00[] = {
    {"ModBC", 6, 1, kModBC, WhenBlank::Default},
    {"BaseICMS", 7, 15, Money(kAmount)},
    {"AliqICMS", 22, 5, Decimal(kRate)},
    {"ValorICMS", 27, 15, Money(kAmount)},
    {"Origem", 42, 1, kOrigin},
};

// Matches kCst00 up to ValorICMS, but position 42 is ModBCST here and Origem moves to 90. The six
// fields from vBCFCP on are kept as right-trimmed text, so one left blank is written empty, where
// a blank Money field is written "0.00".
constexpr FieldLayout kCst10[] = {
    {"ModBC", 6, 1, kModBC, WhenBlank::Default},
    {"BaseICMS", 7, 15, Money(kAmount)},
    {"AliqICMS", 22, 5, Decimal(kRate)},
    {"ValorICMS", 27, 15, Money(kAmount)},
    {"ModBCST", 42, 1, kModBCST, WhenBlank::Default},
    {"MVA", 43, 6, Decimal(kRate)},
    {"PercRedBCST", 49, 6, Decimal(kRate)},
    {"BaseST", 55, 15, Money(kAmount)},
    {"AliqST", 70, 5, Decimal(kRate)},
    {"ValorST", 75, 15, Money(kAmount)},
    {"Origem", 90, 1, kOrigin},
    {"vBCFCP", 91, 15, RightTrimmed()},
    {"pFCP", 106, 5, RightTrimmed()},
    {"vFCP", 111, 15, RightTrimmed()},
    {"vBCFCPST", 126, 15, RightTrimmed()},
    {"pFCPST", 141, 5, RightTrimmed()},
    {"vFCPST", 146, 15, RightTrimmed()},
};

// AliqICMS is read as Money here and as Decimal in kCst00, with the same text for an ordinary
// rate: "12.5" becomes raw 125000 either way and is written "12.50".
constexpr FieldLayout kCst20[] = {
    {"ModBC", 6, 1, kModBC, WhenBlank::Default},
    {"BaseICMS", 7, 15, Money(kAmount)},
    {"AliqICMS", 22, 5, Money(kRate)},
    {"ValorICMS", 27, 15, Money(kAmount)},
    {"PercRedBC", 42, 5, Decimal(kRate)},
    {"Origem", 47, 1, kOrigin},
};

// When the line gives 0, blanks or no number, PercRedBCST keeps what the row holds, while MVA
// beside it is overwritten with "0.00".
constexpr FieldLayout kCst30[] = {
    {"ModBCST", 6, 1, kModBCST, WhenBlank::Default},
    {"MVA", 7, 6, Decimal(kRate)},
    {"PercRedBCST", 13, 6, DecimalWhenNotZero(kRate)},
    {"BaseST", 19, 15, Money(kAmount)},
    {"AliqST", 34, 5, Decimal(kRate)},
    {"ValorST", 39, 15, Money(kAmount)},
    {"Origem", 54, 1, kOrigin},
    {"vBCFCPST", 55, 15, RightTrimmed()},
    {"pFCPST", 70, 5, RightTrimmed()},
    {"vFCPST", 75, 15, RightTrimmed()},
};

// Codes 040, 041 and 050.
constexpr FieldLayout kCstOriginOnly[] = {
    {"Origem", 6, 1, kOrigin},
};

// PercRedBC is six characters wide here and five in kCst20, which puts Origem at 48 instead of 47.
// A line that ends after Origem is still read whole: pDif becomes empty, and vICMSDif and vICMSOp
// become "0.00".
constexpr FieldLayout kCst51[] = {
    {"ModBC", 6, 1, kModBC, WhenBlank::Default},
    {"BaseICMS", 7, 15, Money(kAmount)},
    {"AliqICMS", 22, 5, Decimal(kRate)},
    {"ValorICMS", 27, 15, Money(kAmount)},
    {"PercRedBC", 42, 6, Decimal(kRate)},
    {"Origem", 48, 1, kOrigin},
    {"pDif", 49, 6, RightTrimmed()},
    {"vICMSDif", 55, 15, Money(kAmount)},
    {"vICMSOp", 70, 15, Money(kAmount)},
    {"vBCFCP", 85, 15, RightTrimmed()},
    {"pFCP", 100, 5, RightTrimmed()},
    {"vFCP", 105, 15, RightTrimmed()},
};

// Only the first two amounts are masked; from 37 on the characters are stored as text, leading
// blanks included. Each start is the previous start plus its length, up to 162 (147 + 15), so a
// wider field moves all the rows after it.
constexpr FieldLayout kCst60[] = {
    {"BaseST", 6, 15, Money(kAmount)},
    {"ValorST", 21, 15, Money(kAmount)},
    {"Origem", 36, 1, kOrigin},
    {"vBCFCPSTRet", 37, 15, RightTrimmed()},
    {"pFCPSTRet", 52, 5, RightTrimmed()},
    {"vFCPSTRet", 57, 15, RightTrimmed()},
    {"pRedBCEfet", 72, 5, RightTrimmed()},
    {"vBCEfet", 77, 15, RightTrimmed()},
    {"pICMSEfet", 92, 5, RightTrimmed()},
    {"vICMSEfet", 97, 15, RightTrimmed()},
    {"pST", 112, 5, RightTrimmed()},
    {"vICMSSubstituto", 117, 15, RightTrimmed()},
    {"vBCSTDest", 132, 15, RightTrimmed()},
    {"vICMSSTDest", 147, 15, RightTrimmed()},
    {"GrupoRepasseICMSST", 162, 1, RightTrimmed()},
};

// The three amounts go to currency fields as the line gives them; the origin has
// no default.
constexpr FieldLayout kCst61[] = {
    {"qBCMonoRet", 6, 15, NumberText()},
    {"adRemICMSRet", 21, 15, NumberText()},
    {"Origem", 36, 1, AsIs()},
    {"vICMSMonoRet", 37, 15, NumberText()},
};

// Codes 070 and 090 share their positions but for `PercRedBC` (five characters in
// 070, six in 090); 090 reads its rates as money and leaves zero reductions unwritten.
// Position 95 of a 070 line is not read.
constexpr FieldLayout kCst70[] = {
    {"ModBC", 6, 1, kModBC, WhenBlank::Default},
    {"BaseICMS", 7, 15, Money(kAmount)},
    {"AliqICMS", 22, 5, Decimal(kRate)},
    {"ValorICMS", 27, 15, Money(kAmount)},
    {"ModBCST", 42, 1, kModBCST, WhenBlank::Default},
    {"MVA", 43, 6, Decimal(kWideRate)},
    {"PercRedBCST", 49, 6, DecimalWhenNotZero(kWideRate)},
    {"BaseST", 55, 15, Money(kAmount)},
    {"AliqST", 70, 5, Decimal(kRate)},
    {"ValorST", 75, 15, Money(kAmount)},
    {"PercRedBC", 90, 5, Decimal(kWideRate)},
};

// PercRedBC fills 90 to 95, right up to the tail's first field at 96. Both reductions keep the
// row's value on a zero, whereas in kCst70 only PercRedBCST does and a zero PercRedBC is written
// "0.00".
constexpr FieldLayout kCst90[] = {
    {"ModBC", 6, 1, kModBC, WhenBlank::Default},
    {"BaseICMS", 7, 15, Money(kAmount)},
    {"AliqICMS", 22, 5, Money(kRate)},
    {"ValorICMS", 27, 15, Money(kAmount)},
    {"ModBCST", 42, 1, kModBCST, WhenBlank::Default},
    {"MVA", 43, 6, Money(kWideRate)},
    {"PercRedBCST", 49, 6, MoneyWhenNotZero(kWideRate)},
    {"BaseST", 55, 15, Money(kAmount)},
    {"AliqST", 70, 5, Money(kRate)},
    {"ValorST", 75, 15, Money(kAmount)},
    {"PercRedBC", 90, 6, MoneyWhenNotZero(kWideRate)},
};

// What follows `PercRedBC` in 070 and 090.
constexpr FieldLayout kCst70And90Tail[] = {
    {"Origem", 96, 1, kOrigin},
    {"vBCFCP", 97, 15, RightTrimmed()},
    {"pFCP", 112, 5, RightTrimmed()},
    {"vFCP", 117, 15, RightTrimmed()},
    {"vBCFCPST", 132, 15, RightTrimmed()},
    {"pFCPST", 147, 5, RightTrimmed()},
    {"vFCPST", 152, 15, RightTrimmed()},
};

}  // namespace

// One Edit and one Post enclose all the layouts, so a code with two of them still changes the row
// once; calling EditRowWithLayout for each would post a half-filled row in between.
void ReadIcmsLine(MemTable& items, const IcmsCode& code, std::string_view line) {
  items.Edit();
  if (!code.cst.empty()) items.FieldByName("CST").SetAsString(code.cst);
  // The array has three places whatever the code uses, and an empty span writes nothing: "000"
  // fills one and "070" two.
  for (const std::span<const FieldLayout> layout : code.layouts) WriteLayoutFields(items, layout, line);
  items.Post();
}

namespace {

// The situation's code as the ICMS table reads it.
constexpr std::string_view CstCode(TpcnCSTIcms cst) { return ReadCodeOf(kTpcnCSTIcmsRows, cst); }

}  // namespace

std::span<const IcmsCode> IcmsCodesByCst() {
  // Static, because the returned span and the rows that callers refer to point into this table
  // after the call ends. Codes 040, 041 and 050 share one layout and differ only in the CST stored
  // with it.
  static constexpr IcmsCode kCodes[] = {
      {"000", CstCode(cst00), {kCst00}},
      {"010", CstCode(cst10), {kCst10}},
      {"020", CstCode(cst20), {kCst20}},
      {"030", CstCode(cst30), {kCst30}},
      {"040", CstCode(cst40), {kCstOriginOnly}},
      {"041", CstCode(cst41), {kCstOriginOnly}},
      {"050", CstCode(cst50), {kCstOriginOnly}},
      {"051", CstCode(cst51), {kCst51}},
      {"060", CstCode(cst60), {kCst60}},
      {"061", CstCode(cst61), {kCst61}},
      {"070", CstCode(cst70), {kCst70, kCst70And90Tail}},
      {"090", CstCode(cst90), {kCst90, kCst70And90Tail}},
  };
  return kCodes;
}

// The item that the line belongs to must already be the current row of TbItensNota: nothing here
// looks for it or adds it.
void TxtReader::ReadIcmsRecord(const IcmsCode& code, std::string_view line) {
  ReadIcmsLine(Tables.TbItensNota, code, line);
}

// Each sub-code's line, "06" and the code, with the fields of its layouts.
void send_records::AddIcms(std::vector<InputRecord>& records) {
  // Built on the first call and kept for the rest of the run, so a reference to one of these texts
  // stays good after the function returns. A deque also leaves its elements in place as more are
  // pushed.
  static const std::deque<std::string> types = [] {
    std::deque<std::string> made;
    for (const auto codes : {IcmsCodesByCst(), IcmsCodesOfSimplesNacional()})
      for (const IcmsCode& code : codes) made.push_back("06" + std::string(code.subCode));
    return made;
  }();
  // Walks `types` in step with the loops below, which must visit the codes in the same order as
  // the lambda above; otherwise layouts would be listed under another code's type.
  std::size_t next = 0;
  for (const auto codes : {IcmsCodesByCst(), IcmsCodesOfSimplesNacional()})
    for (const IcmsCode& code : codes) {
      // Advances once for each code, not for each layout, so both layouts of "070" are listed
      // under "06070".
      const std::string& type = types[next++];
      // Empty spans are left out, so "000" adds one record and "090" adds two.
      for (const std::span<const FieldLayout> layout : code.layouts)
        if (!layout.empty()) records.push_back({type, "ICMS do item", layout});
    }
}

}  // namespace velnor
