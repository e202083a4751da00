#pragma once

// UTC offsets of the Brazilian states, with the old daylight-saving rule, and the
// time-zone setting a writer of date-times follows. There is no process-wide
// instance: the setting in force is the component's (its web-service settings),
// handed to each writer as a value.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fiscal/base/kesp_exception.h"
#include "platform/time/datetime.h"

namespace velnor {

enum TTimeZoneModoDeteccao : std::uint8_t { tzSistema, tzPCN, tzManual };

// A manual offset the setting rejects.
class ETimeZoneError : public EKespException {
 public:
  using EKespException::EKespException;
};

class TTimeZoneConf {
 public:
  TTimeZoneModoDeteccao ModoDeteccao() const { return FModoDeteccao; }
  // Any mode but tzManual clears the text; tzManual with no text takes the machine's offset.
  void SetModoDeteccao(TTimeZoneModoDeteccao value);

  const std::string& TimeZoneStr() const { return FTimeZoneStr; }
  // In tzManual: blank takes the machine's offset, anything else must be +hh:mm or
  // -hh:mm (hour -11 to +14, minute 0 to 59) or raises ETimeZoneError. Outside
  // tzManual the text is cleared.
  void SetTimeZoneStr(const std::string& value);

  void Assign(const TTimeZoneConf& source);

 private:
  TTimeZoneModoDeteccao FModoDeteccao = tzSistema;
  std::string FTimeZoneStr;
};

// The offset of a state on a date, by the detection mode of `zone`.
std::string GetUFTimeZoneOffset(const TTimeZoneConf& zone, std::string_view uf, TDateTime dateTime);
bool IsDaylightSavingTime(std::string_view uf, TDateTime dateTime);

// "YYYY-MM-DDThh:nn:ss" followed by the state's offset in `zone`; the state by IBGE code.
std::string FormatDateTimeWithUFOffset(const TTimeZoneConf& zone, std::int32_t ufCode, TDateTime dateTime);
// The date-time to write for the state: the value given.
TDateTime AdjustDateTimeForUF(std::int32_t ufCode, TDateTime dateTime);
// "YYYY-MM-DDThh:nn:ss".
std::string FormatDateTimeISO(TDateTime dateTime);

}  // namespace velnor
