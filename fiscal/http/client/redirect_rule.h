#pragma once

// The one rule both HTTP classes follow a redirection by: which statuses move,
// where to, with which method and body, and the move that is refused.

#include <string>
#include <string_view>

#include "fiscal/http/client/http_header.h"

namespace velnor {

// 301, 302, 303 and 307.
bool IsRedirection(int status);

// The value of the first answer line "Location:" (name case ignored) that has
// one, cut before its first ";" and trimmed; empty when there is none.
std::string RedirectLocation(const THttpHeader& answerHeaders);

// The request a redirection asks for.
struct RedirectStep {
  std::string url;     // the location resolved against the address that answered
  std::string method;  // 303, and 301 or 302 after a POST: GET; otherwise the same
  bool keepsBody = false;  // false for a GET
  // Not empty when the move is refused (from https to anything else): the
  // message to raise.
  std::string refusal;
};

// What follows an answer of redirection `status` to `method` on `url`.
RedirectStep NextRedirectStep(int status, std::string_view method, std::string_view url, std::string_view location);

}  // namespace velnor
