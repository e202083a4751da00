/*
 * Takes one hour off a reception time when the address is on a given host, the gap to the current
 * time is wide enough and daylight saving is not in force. Any condition that fails returns the
 * time unchanged.
 */
#include "transport/webservices/reception_time.h"

#include <cmath>
#include <cstdint>

#include "fiscal/time/time_zones.h"
#include "platform/text/string_basics.h"

namespace velnor {

namespace {

constexpr double kMilissegundosPorDia = 86400000.0;
constexpr std::int64_t kMinutosTolerados = 50;

std::int64_t MinutosEntre(TDateTime a, TDateTime b) {
  // TDateTime counts in days. Rounding to whole milliseconds first removes floating-point noise,
  // then the integer division drops the seconds: 50 min 59 s counts as 50 and is tolerated, 51 min
  // is not.
  return std::llround(std::fabs(a - b) * kMilissegundosPorDia) / 60000;
}

}  // namespace

std::string HostDaURL(std::string_view url) {
  std::size_t inicio = url.find("://");
  // An address without a scheme is read from its first character.
  inicio = inicio == std::string_view::npos ? 0 : inicio + 3;
  std::size_t fim = url.find_first_of(":/?#", inicio);
  if (fim == std::string_view::npos) fim = url.size();
  std::string_view autoridade = url.substr(inicio, fim - inicio);
  if (const std::size_t arroba = autoridade.rfind('@'); arroba != std::string_view::npos)
    autoridade.remove_prefix(arroba + 1);
  return std::string(autoridade);
}

bool ReceptionTimeOutsideTolerance(TDateTime dhRecbto, TDateTime agora) {
  return MinutosEntre(dhRecbto, agora) > kMinutosTolerados;
}

TDateTime CorrigirRecebimentoSVRS(std::string_view url, std::string_view hostSVRS, TDateTime dhRecbto,
                                  TDateTime agora, std::string_view uf) {
  if (hostSVRS.empty() || !text::SameTextAscii(HostDaURL(url), hostSVRS)) return dhRecbto;
  if (!ReceptionTimeOutsideTolerance(dhRecbto, agora)) return dhRecbto;
  if (IsDaylightSavingTime(uf, agora)) return dhRecbto;
  // One hour as a fraction of a day.
  return dhRecbto - 1.0 / 24.0;
}

}  // namespace velnor
