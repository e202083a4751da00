// The functions of libcurl the program uses, loaded on first use: the HTTPS
// exchanges of the libcurl back-ends and SMTP need it, code 11 and most runs
// that fail early do not.

// The typed variants of the option setters are macros; these are the functions.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>

#include "platform/on_demand/on_demand_library.h"

namespace {
// Constant-initialised, so it is ready before any constructor of a static runs and costs nothing
// at start. The first wrapper called below loads the library, and the other wrappers then find its
// handle here.
constinit velnor::OnDemandLibrary curl("libcurl.so.4");
}  // namespace

// Each wrapper looks its function up once, into a static of its own. A failed load or a missing
// function raises a C++ exception out of the call, so curl_easy_init can throw as well as return
// null. The static then stays unset, and the next call tries again.
VELNOR_ON_DEMAND(curl, curl_global_init, (long flags), (flags))
VELNOR_ON_DEMAND(curl, curl_easy_init, (), ())
VELNOR_ON_DEMAND(curl, curl_easy_cleanup, (CURL* handle), (handle))
VELNOR_ON_DEMAND(curl, curl_easy_perform, (CURL* handle), (handle))
VELNOR_ON_DEMAND(curl, curl_easy_reset, (CURL* handle), (handle))
VELNOR_ON_DEMAND(curl, curl_easy_recv, (CURL* handle, void* buffer, size_t length, size_t* received),
                 (handle, buffer, length, received))
VELNOR_ON_DEMAND(curl, curl_easy_send, (CURL* handle, const void* buffer, size_t length, size_t* sent),
                 (handle, buffer, length, sent))
VELNOR_ON_DEMAND(curl, curl_easy_strerror, (CURLcode code), (code))
VELNOR_ON_DEMAND(curl, curl_free, (void* pointer), (pointer))
VELNOR_ON_DEMAND(curl, curl_multi_init, (), ())
VELNOR_ON_DEMAND(curl, curl_multi_cleanup, (CURLM* multi), (multi))
VELNOR_ON_DEMAND(curl, curl_multi_add_handle, (CURLM* multi, CURL* handle), (multi, handle))
VELNOR_ON_DEMAND(curl, curl_multi_remove_handle, (CURLM* multi, CURL* handle), (multi, handle))
VELNOR_ON_DEMAND(curl, curl_multi_perform, (CURLM* multi, int* running), (multi, running))
VELNOR_ON_DEMAND(curl, curl_multi_poll,
                 (CURLM* multi, struct curl_waitfd* extra, unsigned int count, int timeout, int* ready),
                 (multi, extra, count, timeout, ready))
VELNOR_ON_DEMAND(curl, curl_multi_wakeup, (CURLM* multi), (multi))
VELNOR_ON_DEMAND(curl, curl_multi_info_read, (CURLM* multi, int* left), (multi, left))
VELNOR_ON_DEMAND(curl, curl_slist_append, (struct curl_slist* list, const char* text), (list, text))
VELNOR_ON_DEMAND(curl, curl_slist_free_all, (struct curl_slist* list), (list))
VELNOR_ON_DEMAND(curl, curl_url, (), ())
VELNOR_ON_DEMAND(curl, curl_url_cleanup, (CURLU* url), (url))
VELNOR_ON_DEMAND(curl, curl_url_get, (CURLU* url, CURLUPart part, char** text, unsigned int flags),
                 (url, part, text, flags))
VELNOR_ON_DEMAND(curl, curl_url_set, (CURLU* url, CURLUPart part, const char* text, unsigned int flags),
                 (url, part, text, flags))

// The setters take one value more, whose type the option's number gives:
// long, object pointer, function pointer, curl_off_t, blob pointer.
namespace {

// A variadic function cannot hand its "..." on to another one, so the value is read here with its
// own type and passed again. One template serves both setters, since easy and multi options are
// numbered from the same type bases.
template <typename Result, typename Option>
Result SetWithValue(Result (*set)(void*, Option, ...), void* handle, Option option, va_list values) {
  // CURLOPT_TIMEOUT is 13, below 10000, so a long is read. The caller must really pass a long
  // (30L, not 30): reading an int as a long is undefined.
  if (option < CURLOPTTYPE_OBJECTPOINT) return set(handle, option, va_arg(values, long));
  // CURLOPT_INFILESIZE_LARGE is 30115, between 30000 and 40000: a curl_off_t, which need not have
  // the size of a long.
  if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
    return set(handle, option, va_arg(values, curl_off_t));
  // CURLOPT_WRITEFUNCTION is 20011. A callback of whatever signature travels as a plain function
  // pointer.
  if (option >= CURLOPTTYPE_FUNCTIONPOINT && option < CURLOPTTYPE_OFF_T)
    return set(handle, option, va_arg(values, void (*)()));
  // What is left is 10000 to 19999 and 40000 upwards: CURLOPT_URL (10002) and CURLOPT_SSLCERT_BLOB
  // (40291) both pass an object pointer.
  return set(handle, option, va_arg(values, void*));
}

}  // namespace

// VELNOR_ON_DEMAND forwards a fixed argument list, so the variadic setters need this form. The
// lookup, which may throw, comes before va_start, so no argument list is left open.
#define VELNOR_CURL_SETTER(Result, name, Handle, Option)                                        \
  extern "C" Result name(Handle* handle, Option option, ...) {                                  \
    static const auto set = reinterpret_cast<decltype(&name)>(curl.Function(#name));            \
    va_list values;                                                                             \
    va_start(values, option);                                                                   \
    const Result result = SetWithValue(set, handle, option, values);                            \
    va_end(values);                                                                             \
    return result;                                                                              \
  }

VELNOR_CURL_SETTER(CURLcode, curl_easy_setopt, CURL, CURLoption)
VELNOR_CURL_SETTER(CURLMcode, curl_multi_setopt, CURLM, CURLMoption)

// The one value more is where the answer goes: a pointer.
extern "C" CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
  static const auto get = reinterpret_cast<decltype(&curl_easy_getinfo)>(curl.Function("curl_easy_getinfo"));
  va_list values;
  va_start(values, info);
  // Whether the caller gave a long*, a char** or a double*, it is passed on as an address, so no
  // case on the number of `info` is needed.
  const CURLcode result = get(handle, info, va_arg(values, void*));
  va_end(values);
  return result;
}
