/*
 * Finds the UTC offset that follows a written date-time. The zone setting decides first: the
 * machine's offset, a manual text, or a lookup by state, in which daylight-saving time picks one
 * of the state's two offsets. The season's limits are computed from the year by fixed rules, not
 * read from the machine. The setting keeps a text only in manual mode and checks it before storing
 * it.
 */
#include "fiscal/time/time_zones.h"

#include <array>

#include "fiscal/validators/fiscal_rules.h"
#include "platform/text/string_basics.h"
#include "platform/time/clock.h"

namespace velnor {
namespace {

// States missing here stay on standard time all year, so GetUFTimeZoneOffset does not use the
// daylight value OffsetsOf gives them, such as "-03:00" for AM.
constexpr std::array<std::string_view, 11> kDaylightSavingStates = {
    "MT", "MS", "GO", "MG", "ES", "RJ", "SP", "PR", "SC", "RS", "DF"};

struct StateOffset {
  std::string_view standard;
  std::string_view daylight;
};

StateOffset OffsetsOf(std::string_view uf) {
  static constexpr std::array<std::string_view, 5> kMinus4 = {"AM", "RR", "RO", "MT", "MS"};
  for (std::string_view s : kMinus4)
    if (s == uf) return {"-04:00", "-03:00"};
  if (uf == "AC") return {"-05:00", "-05:00"};
  return {"-03:00", "-02:00"};  // the remaining states, DF and any other text
}

bool HasDaylightSaving(std::string_view uf) {
  for (std::string_view s : kDaylightSavingStates)
    if (s == uf) return true;
  return false;
}

TDateTime FirstSunday(int year, int month) {
  TDateTime dt = EncodeDate(year, month, 1);
  while (DayOfWeek(dt) != 1) dt += 1;
  return dt;
}

// In October 2017 the first Sunday is the 1st, so the third is the 15th.
TDateTime ThirdSunday(int year, int month) { return FirstSunday(year, month) + 14; }

// Gauss's rule, valid for 1900-2099.
TDateTime EasterSunday(int year) {
  // For 2015, a = 43 % 30 = 13 and b = 113 % 7 = 1; the sum 14 is not below 10, so Easter is April
  // 14 - 9 = 5.
  const int a = (19 * (year % 19) + 24) % 30;
  const int b = (2 * (year % 4) + 4 * (year % 7) + 6 * a + 5) % 7;
  return a + b < 10 ? EncodeDate(year, 3, 22 + a + b) : EncodeDate(year, 4, a + b - 9);
}

TDateTime SeasonStart(int year) {
  if (year <= 2017) return ThirdSunday(year, 10);
  if (year == 2018) return FirstSunday(year, 11);
  // Zero means no season. SeasonEnd gives 0 for the following year as well, and since that lies
  // before any present-day date, the range test in IsDaylightSavingTime fails.
  return 0;
}

TDateTime SeasonEnd(int year) {
  if (year >= 2020) return 0;
  const TDateTime end = ThirdSunday(year, 2);
  // The season does not end on Carnival Sunday, 49 days before Easter, but a week later. In 2015
  // both fall on February 15, so the end moves to February 22.
  const TDateTime carnivalSunday = EasterSunday(year) - 49;
  return end == carnivalSunday ? end + 7 : end;
}

void CheckManualOffset(const std::string& value) {
  // The later checks index up to value[5], so the length must be tested first.
  if (value.size() != 6) throw ETimeZoneError("Tamanho de TimeZone deve ser 6. Ex: -03:00");
  if (value[0] != '+' && value[0] != '-')
    throw ETimeZoneError("Primeiro caractere deve ser \"+,-\". Ex: -03:00");
  if (value[3] != ':') throw ETimeZoneError("Quarto caractere deve ser \":\". Ex: -03:00");
  const auto twoDigits = [&](std::size_t at) {
    const bool digits = value[at] >= '0' && value[at] <= '9' && value[at + 1] >= '0' &&
                        value[at + 1] <= '9';
    return digits ? (value[at] - '0') * 10 + (value[at + 1] - '0') : -1;
  };
  const int hour = twoDigits(1);
  const int signedHour = value[0] == '-' ? -hour : hour;
  // The unsigned hour is tested too: -1 marks characters that are no digits, and after a "-" sign
  // it would turn into +1 and pass the range.
  if (hour < 0 || signedHour < -11 || signedHour > 14)
    throw ETimeZoneError("Hora deve estar entre -11 a +14. Ex: -03:00");
  const int minute = twoDigits(4);
  if (minute < 0 || minute > 59)
    throw ETimeZoneError("Minuto deve estar entre 0 a 59. Ex: -03:00");
}

}  // namespace

// Set the mode before the text, because SetTimeZoneStr drops its value while another mode is in
// force.
void TTimeZoneConf::SetModoDeteccao(TTimeZoneModoDeteccao value) {
  if (value == FModoDeteccao) return;
  FModoDeteccao = value;
  if (value != tzManual)
    FTimeZoneStr.clear();
  else if (FTimeZoneStr.empty())
    FTimeZoneStr = GetSystemTimeZoneOffset();
}

void TTimeZoneConf::SetTimeZoneStr(const std::string& value) {
  if (value == FTimeZoneStr) return;
  if (FModoDeteccao != tzManual) {
    FTimeZoneStr.clear();
    return;
  }
  if (text::TrimView(value).empty()) {
    FTimeZoneStr = GetSystemTimeZoneOffset();
    return;
  }
  CheckManualOffset(value);
  FTimeZoneStr = value;
}

void TTimeZoneConf::Assign(const TTimeZoneConf& source) {
  FModoDeteccao = source.FModoDeteccao;
  FTimeZoneStr = source.FTimeZoneStr;
}

bool IsDaylightSavingTime(std::string_view uf, TDateTime dateTime) {
  const CivilDateTime c = DecodeDateTime(dateTime);
  // A season runs across the new year and is named by the year it ends in: November 2017 and
  // January 2018 both give 2018, with the start taken from 2017.
  const int seasonYear = c.year + (c.month >= 10 ? 1 : 0);
  const TDateTime start = SeasonStart(seasonYear - 1);
  const TDateTime end = SeasonEnd(seasonYear);
  // Both limits are midnights, so the end day itself is already standard time after 00:00.
  return start <= dateTime && dateTime <= end && HasDaylightSaving(uf);
}

std::string GetUFTimeZoneOffset(const TTimeZoneConf& zone, std::string_view uf, TDateTime dateTime) {
  if (zone.ModoDeteccao() == tzSistema) return GetSystemTimeZoneOffset();
  if (zone.ModoDeteccao() == tzManual) return zone.TimeZoneStr();
  if (uf == "90" || uf == "91" || uf.empty()) uf = "DF";
  const StateOffset offsets = OffsetsOf(uf);
  return std::string(IsDaylightSavingTime(uf, dateTime) ? offsets.daylight : offsets.standard);
}

std::string FormatDateTimeWithUFOffset(const TTimeZoneConf& zone, std::int32_t ufCode, TDateTime dateTime) {
  return FormatDateTimeISO(dateTime) + GetUFTimeZoneOffset(zone, GetUFAcronymFromCode(ufCode), dateTime);
}

TDateTime AdjustDateTimeForUF(std::int32_t /*ufCode*/, TDateTime dateTime) { return dateTime; }

std::string FormatDateTimeISO(TDateTime dateTime) {
  // The quoted characters are copied literally, so no configured date or time separator can
  // replace them; "nn" is the minute because "mm" is the month.
  return FormatDateTime("yyyy\"-\"mm\"-\"dd\"T\"hh\":\"nn\":\"ss", dateTime);
}

}  // namespace velnor
