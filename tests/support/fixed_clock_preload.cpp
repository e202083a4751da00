// Loaded into a program under test (LD_PRELOAD): its wall clock stands still at
// VELNOR_FIXED_CLOCK (seconds since 1970-01-01 UTC), so that the names a run
// makes from the time are the same in every run. The monotonic clocks, which
// time waits and limits, run on.

#include <dlfcn.h>
#include <sys/time.h>
#include <time.h>

#include <cstdlib>

namespace {

bool FixedSeconds(time_t& seconds) {
  const char* fixed = std::getenv("VELNOR_FIXED_CLOCK");
  if (fixed == nullptr || *fixed == '\0') return false;
  seconds = static_cast<time_t>(std::strtoll(fixed, nullptr, 10));
  return true;
}

}  // namespace

extern "C" int clock_gettime(clockid_t clock, struct timespec* at) {
  time_t fixed = 0;
  if ((clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE) && FixedSeconds(fixed)) {
    at->tv_sec = fixed;
    at->tv_nsec = 0;
    return 0;
  }
  using Real = int (*)(clockid_t, struct timespec*);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "clock_gettime"));
  return real(clock, at);
}

extern "C" int gettimeofday(struct timeval* at, void* zone) {
  time_t fixed = 0;
  if (FixedSeconds(fixed)) {
    at->tv_sec = fixed;
    at->tv_usec = 0;
    return 0;
  }
  using Real = int (*)(struct timeval*, void*);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "gettimeofday"));
  return real(at, zone);
}

extern "C" time_t time(time_t* out) {
  time_t now = 0;
  if (!FixedSeconds(now)) {
    struct timespec at {};
    clock_gettime(CLOCK_REALTIME, &at);
    now = at.tv_sec;
  }
  if (out != nullptr) *out = now;
  return now;
}
