/*
 * Reads a callgrind output file line by line and adds up instruction counts by object. Name lines
 * set the object that the cost lines after them belong to, so the order of lines carries meaning
 * and the reader keeps the current object, the compressed names and a pending-call flag between
 * lines. SelfOf then sums the finished map by file name.
 */
#include "bench/instructions/callgrind_profile.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "fiscal/base/kesp_exception.h"

namespace velnor::bench {

namespace {

// "ob=(3) /lib/x.so" defines name 3, "ob=(3)" uses it, "ob=/lib/x.so" names
// it outright.
std::string ObjectName(std::string_view value, std::map<std::string, std::string>& names) {
  // Without a leading parenthesis the value is the name itself and defines nothing.
  if (value.empty() || value.front() != '(') return std::string(value);
  const std::size_t close = value.find(')');
  // The id keeps its parentheses: "(3) /lib/x.so" stores "/lib/x.so" under "(3)".
  const std::string id(value.substr(0, close + 1));
  std::string_view rest = value.substr(close + 1);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  if (!rest.empty()) names[id] = std::string(rest);
  // An id that was never defined gives an empty name, not an error.
  return names[id];
}

}  // namespace

std::uint64_t CallgrindProfile::SelfOf(const std::string& prefix) const {
  std::uint64_t sum = 0;
  // The prefix is compared with the last path component, so "ld-linux" matches
  // "/lib64/ld-linux-x86-64.so.2"; several matching objects are summed.
  for (const auto& [object, count] : selfByObject)
    if (std::filesystem::path(object).filename().string().starts_with(prefix)) sum += count;
  return sum;
}

CallgrindProfile ReadCallgrindProfile(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw EKespException("sem o perfil " + file.string());
  CallgrindProfile profile;
  std::map<std::string, std::string> names;
  std::string object;
  bool callCost = false;  // the line after "calls=" is the call's inclusive cost
  bool totalSeen = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("ob=")) {
      object = ObjectName(std::string_view(line).substr(3), names);
    } else if (line.starts_with("cob=")) {
      // The result is dropped because the caller's object stays current. The definition must still
      // be kept, or a later "ob=(3)" would find no name.
      ObjectName(std::string_view(line).substr(4), names);  // may define a name
    } else if (line.starts_with("calls=")) {
      callCost = true;
    } else if (line.starts_with("totals:") || line.starts_with("summary:")) {
      // A "totals:" value replaces an earlier "summary:" one and is final: summary 100 followed by
      // totals 120 gives 120, and later lines of either kind change nothing.
      if (!totalSeen) profile.total = std::stoull(line.substr(line.find(':') + 1));
      totalSeen = totalSeen || line.starts_with("totals:");
    } else if (!line.empty() && (std::isdigit(static_cast<unsigned char>(line[0])) || line[0] == '+' ||
                                 line[0] == '-' || line[0] == '*')) {
      if (callCost) {
        // The callee's instructions are counted under its own object, so adding this line too
        // would count them twice.
        callCost = false;
        continue;
      }
      std::istringstream fields(line);
      std::string position;
      std::uint64_t count = 0;
      // Position first, then the count: "+3 120" adds 120 to the current object. A line without a
      // count adds nothing.
      if (fields >> position >> count) profile.selfByObject[object] += count;
    }
  }
  if (!totalSeen && profile.total == 0) throw EKespException("perfil sem total: " + file.string());
  return profile;
}

}  // namespace velnor::bench
