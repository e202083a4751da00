#include "nfe/writer/txt_layout.h"

#include "nfe/writer/txt_layout_tables.h"
#include "platform/text/string_basics.h"

namespace velnor {
namespace {

// The line upper-cased for a-z only, so "^id^" becomes the "^ID^" that the
// element writer's final pass replaces, then LF and CR in that order.
void AppendTxtLayoutLine(std::string_view line, std::string& layout) {
  layout += text::AsciiUpperCase(line);
  layout += "\n\r";
}

}  // namespace

std::string BuildTxtLayout(std::string_view version) {
  std::string layout;
  for (const std::string_view line : TxtLayoutLines(version)) AppendTxtLayoutLine(line, layout);
  return layout;
}

}  // namespace velnor
