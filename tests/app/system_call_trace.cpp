/*
 * Parses a system call log line by line with regular expressions and gathers its file names into
 * one TracedRun. Each quoted name is unescaped, joined to its folder and normalised before the
 * lookup, so spellings such as "/a/./b" and "/a/b" share one entry. An entry's flags only go from
 * false to true. Results are not looked at: a failed open counts as opened too.
 */
#include "tests/app/system_call_trace.h"

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

namespace velnor::test {
namespace {

// Calls that open, make or rename to the names they give.
bool Opens(const std::string& call) {
  static const char* const kOpening[] = {"open",   "openat",   "openat2",   "creat",   "mkdir",   "mkdirat",
                                         "rename", "renameat", "renameat2", "link",    "linkat",  "symlink",
                                         "symlinkat", "mknod", "mknodat"};
  return std::find(std::begin(kOpening), std::end(kOpening), call) != std::end(kOpening);
}

// strace's escapes in a quoted name: \" \\ \n \t and \xNN.
std::string Unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    if (next == 'x' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else if (next == 'n') {
      out += '\n';
    } else if (next == 't') {
      out += '\t';
    } else {
      out += next;
    }
  }
  return out;
}

}  // namespace

// Nothing is normalised here, so ".." counts as a plain name. "/a/bc" is not within "/a/b", though
// the text starts alike.
bool IsWithin(const std::filesystem::path& path, const std::filesystem::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing "/"
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

TracedRun ReadTrace(const std::string& log) {
  // The second half of an interrupted call ("<... openat resumed>") does not match and is skipped.
  static const std::regex callLine(R"(^\d+ +(\w+)\((.*)$)");
  // A name, after the folder descriptor it is relative to when there is one.
  static const std::regex named(R"re((?:(?:AT_FDCWD|-?\d+)<([^>]*)>, )?"((?:[^"\\]|\\.)*)")re");
  // An anonymous mapping gives a bare -1 with no <path>, so it adds nothing.
  static const std::regex mappedFd(R"(, -?\d+<([^>]*)>, )");
  TracedRun run;
  // Holds positions, not pointers: push_back may move the entries of run.names.
  std::map<std::filesystem::path, std::size_t> index;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::smatch call;
    if (!std::regex_search(line, call, callLine)) continue;
    const std::string name = call[1];
    const std::string args = call[2];
    if (name == "mmap") {
      std::smatch fd;
      if (std::regex_search(args, fd, mappedFd)) run.mapped.emplace_back(fd[1].str());
      continue;
    }
    // The argument list is quoted too, and its strings would be taken for file names.
    if (name == "execve" || name == "execveat") continue;
    for (std::sregex_iterator it(args.begin(), args.end(), named), end; it != end; ++it) {
      const std::string folder = (*it)[1];
      const std::string text = Unescaped((*it)[2]);
      if (text.empty()) continue;
      // An absolute name ignores the folder; a relative one with no folder shown is dropped.
      std::filesystem::path path = text.front() == '/' ? std::filesystem::path(text)
                                   : folder.empty()    ? std::filesystem::path()
                                                       : std::filesystem::path(folder) / text;
      if (path.empty()) continue;
      path = path.lexically_normal();
      // "/a/b/" becomes "/a/b", the same entry as without the slash; "/" stays whole.
      if (path.has_filename() == false && path != path.root_path()) path = path.parent_path();
      auto [at, added] = index.try_emplace(path, run.names.size());
      if (added) run.names.push_back(TracedName{path, false, false, {}});
      TracedName& traced = run.names[at->second];
      if (Opens(name)) traced.opened = true;
      if (name.starts_with("mkdir") || args.find("O_DIRECTORY") != std::string::npos) traced.folder = true;
      if (std::find(traced.calls.begin(), traced.calls.end(), name) == traced.calls.end())
        traced.calls.push_back(name);
    }
  }
  return run;
}

}  // namespace velnor::test
