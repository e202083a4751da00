/*
 * Turns a redirecting answer into the next request: the caller tests the status, takes the
 * location from the answer's header lines and passes both to NextRedirectStep, which sends nothing
 * itself.
 */
#include "fiscal/http/client/redirect_rule.h"

#include "fiscal/http/client/url_reference.h"
#include "platform/text/string_basics.h"

namespace velnor {
namespace {

constexpr std::string_view kLocation = "Location:";

bool IsHttps(std::string_view url) { return text::SameTextAscii(url.substr(0, 8), "https://"); }

}  // namespace

bool IsRedirection(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307;
}

std::string RedirectLocation(const THttpHeader& answerHeaders) {
  for (const std::string& line : answerHeaders.Lines()) {
    if (line.size() < kLocation.size() || !text::SameTextAscii(std::string_view(line).substr(0, kLocation.size()), kLocation))
      continue;
    const std::string_view value = std::string_view(line).substr(kLocation.size());
    std::string location = text::Trim(value.substr(0, value.find(';')));
    if (!location.empty()) return location;
  }
  return {};
}

RedirectStep NextRedirectStep(int status, std::string_view method, std::string_view url, std::string_view location) {
  RedirectStep step;
  // Resolved before the https test, because a relative location such as "/login" names no scheme
  // by itself and would be refused.
  step.url = ResolveUrlReference(url, location);
  // What went over TLS never goes on in the clear.
  if (IsHttps(url) && !IsHttps(step.url)) {
    // A refused step leaves with an empty method, so refusal has to be checked before the step is
    // used.
    step.refusal = "Redirecionamento para endereço sem HTTPS recusado: " + step.url;
    return step;
  }
  // A 302 turns POST into GET without the body, while PUT stays PUT and keeps it; a 307 leaves
  // POST as it is.
  const bool becomesGet = status == 303 || ((status == 301 || status == 302) && method == "POST");
  step.method = becomesGet ? "GET" : std::string(method);
  // A GET carries no body.
  step.keepsBody = step.method != "GET";
  return step;
}

}  // namespace velnor
