/*
 * Builds two header values: a date from one moment, and an identifier from the clock, the system's
 * random source, the process and the sender's address. The two functions don't use each other. The
 * one thing kept between calls is the counter inside NewMessageId.
 */
#include "platform/mail/message_fields.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace velnor::mail {

std::string DateField(std::time_t moment) {
  static constexpr std::array<const char*, 7> kDays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm local{};
  localtime_r(&moment, &local);
  // Minutes east of UTC. -10800 seconds give -180; the sign is printed apart and the digits come
  // from 180, so "-0300". An offset of -30 keeps its minus although its hours are 0.
  const long offset = local.tm_gmtoff / 60;
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", kDays[local.tm_wday], local.tm_mday,
                kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
  return text;
}

std::string NewMessageId(std::string_view from) {
  // The domain of the last address: the letters, digits, dots and hyphens
  // after its "@".
  std::string domain;
  if (const std::size_t at = from.rfind('@'); at != std::string_view::npos) {
    for (const char c : from.substr(at + 1)) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') break;
      domain += c;
    }
  }
  while (!domain.empty() && domain.front() == '.') domain.erase(0, 1);
  while (!domain.empty() && domain.back() == '.') domain.pop_back();
  if (domain.empty()) domain = "velnor.local";

  // Atomic, so two threads that ask at the same instant still get different numbers.
  static std::atomic<unsigned> sequence{0};
  std::random_device random;
  // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
  const unsigned long long unique = (static_cast<unsigned long long>(random()) << 32) | random();
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  char text[96];
  std::snprintf(text, sizeof text, "%llx.%016llx.%ld.%u",
                static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
                unique, static_cast<long>(::getpid()), sequence++);
  return "<" + std::string(text) + "@" + domain + ">";
}

}  // namespace velnor::mail
