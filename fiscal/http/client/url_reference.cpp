/*
 * Resolves a reference by splitting it and the base into five parts, choosing each part of the
 * target from one or the other, and joining the result again. Split leaves a missing scheme,
 * authority, query or fragment as an empty optional, and both the choice and Compose depend on
 * that: a part that is present but empty differs from an absent one. A relative path is merged
 * with the base's directory before its dot segments are removed.
 */
#include "fiscal/http/client/url_reference.h"

#include <optional>

namespace velnor {
namespace {

struct UrlParts {
  std::optional<std::string> scheme;
  std::optional<std::string> authority;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

bool IsSchemeChar(char c, bool first) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return letter;
  return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// ^(([^:/?#]+):)?(//([^/?#]*))?([^?#]*)(\?([^#]*))?(#(.*))?
UrlParts Split(std::string_view url) {
  UrlParts parts;
  if (const std::size_t hash = url.find('#'); hash != std::string_view::npos) {
    parts.fragment = std::string(url.substr(hash + 1));
    url = url.substr(0, hash);
  }
  if (const std::size_t question = url.find('?'); question != std::string_view::npos) {
    parts.query = std::string(url.substr(question + 1));
    url = url.substr(0, question);
  }
  const std::size_t colon = url.find(':');
  if (colon != std::string_view::npos && colon > 0 && url.substr(0, colon).find('/') == std::string_view::npos) {
    bool valid = true;
    for (std::size_t i = 0; i < colon; ++i) valid = valid && IsSchemeChar(url[i], i == 0);
    if (valid) {
      parts.scheme = std::string(url.substr(0, colon));
      url = url.substr(colon + 1);
    }
  }
  if (url.starts_with("//")) {
    const std::size_t slash = url.find('/', 2);
    parts.authority = std::string(url.substr(2, slash == std::string_view::npos ? url.npos : slash - 2));
    url = slash == std::string_view::npos ? std::string_view() : url.substr(slash);
  }
  parts.path = std::string(url);
  return parts;
}

// RFC 3986, 5.2.4.
std::string RemoveDotSegments(std::string_view input) {
  // Segments move one at a time, with their leading slash, from input to output, and ".." takes
  // the last one back. "/a/b/../c" copies "/a" and "/b", drops "/b" at "/../" and ends as "/a/c".
  std::string output;
  auto dropLastSegment = [&output] {
    const std::size_t slash = output.rfind('/');
    // With nothing left to drop the output stays empty, so "/../x" becomes "/x".
    output.erase(slash == std::string::npos ? 0 : slash);
  };
  while (!input.empty()) {
    if (input.starts_with("../")) {
      input.remove_prefix(3);
    } else if (input.starts_with("./")) {
      input.remove_prefix(2);
    } else if (input.starts_with("/./")) {
      input.remove_prefix(2);
    } else if (input == "/.") {
      input = "/";
    } else if (input.starts_with("/../")) {
      input.remove_prefix(3);
      dropLastSegment();
    } else if (input == "/..") {
      input = "/";
      dropLastSegment();
    } else if (input == "." || input == "..") {
      input = {};
    } else {
      const std::size_t next = input.find('/', input.front() == '/' ? 1 : 0);
      const std::size_t length = next == std::string_view::npos ? input.size() : next;
      output.append(input.substr(0, length));
      input.remove_prefix(length);
    }
  }
  return output;
}

std::string Merge(const UrlParts& base, std::string_view relativePath) {
  if (base.authority && base.path.empty()) return "/" + std::string(relativePath);
  const std::size_t slash = base.path.rfind('/');
  // Keeps the base path up to its last slash: "/a/b" with "p" gives "/a/p".
  return (slash == std::string::npos ? std::string() : base.path.substr(0, slash + 1)) + std::string(relativePath);
}

std::string Compose(const UrlParts& parts) {
  std::string url;
  if (parts.scheme) url += *parts.scheme + ":";
  if (parts.authority) url += "//" + *parts.authority;
  url += parts.path;
  if (parts.query) url += "?" + *parts.query;
  if (parts.fragment) url += "#" + *parts.fragment;
  return url;
}

}  // namespace

std::string ResolveUrlReference(std::string_view base, std::string_view reference) {
  UrlParts b = Split(base);
  // Without a scheme, "h.com/x" was split as one path; the second split finds the authority
  // "h.com".
  if (!b.scheme) b = Split("http://" + std::string(base));
  const UrlParts r = Split(reference);
  UrlParts t;
  if (r.scheme) {
    t = r;
    t.path = RemoveDotSegments(r.path);
  } else {
    if (r.authority) {
      t.authority = r.authority;
      t.path = RemoveDotSegments(r.path);
      t.query = r.query;
    } else {
      if (r.path.empty()) {
        t.path = b.path;
        // An empty query in the reference ("?") still replaces the base's; only an absent one
        // inherits it.
        t.query = r.query ? r.query : b.query;
      } else {
        t.path = RemoveDotSegments(r.path.front() == '/' ? r.path : Merge(b, r.path));
        t.query = r.query;
      }
      t.authority = b.authority;
    }
    t.scheme = b.scheme;
  }
  // The base's fragment is never carried over.
  t.fragment = r.fragment;
  return Compose(t);
}

}  // namespace velnor
