// The fixed forms' handlers find their controls and bands by name: every name
// their sources spell stands in the form's design, so that no handler throws
// for a control a design edit renamed or dropped.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "printing/reports/fixed_designs.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

using report::Band;
using report::Control;

void AddNames(std::span<const Control> controls, std::set<std::string>& names) {
  for (const Control& c : controls) {
    if (!c.Name().empty()) names.insert(c.Name());
    AddNames(c.Children(), names);
  }
}

void AddNames(std::span<const Band> bands, std::set<std::string>& names) {
  for (const Band& b : bands) {
    if (!b.name.empty()) names.insert(b.name);
    AddNames(b.Controls(), names);
    for (const report::SubReport& s : b.SubReports()) {
      names.insert(s.name);
      AddNames(s.Bands(), names);
    }
  }
}

std::set<std::string> DesignNames(const char* design) {
  const report::ReportLayout& layout = FixedDesign(design);
  std::set<std::string> names;
  AddNames(layout.Bands(), names);
  AddNames(layout.Background(), names);
  return names;
}

std::string Source(const std::string& file) {
  return ReadFileBytes((test::SourceDir() / "printing" / file).string()).value_or("");
}

// The source without comments and includes.
std::string Code(const std::string& source) {
  std::string out;
  bool inString = false;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    if (inString) {
      out += c;
      if (c == '\\' && i + 1 < source.size()) out += source[++i];
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
      out += c;
    } else if (source.compare(i, 2, "//") == 0) {
      i = source.find('\n', i);
      if (i == std::string::npos) break;
      out += '\n';
    } else if (c == '#' && (i == 0 || source[i - 1] == '\n')) {
      i = source.find('\n', i);
      if (i == std::string::npos) break;
      out += '\n';
    } else {
      out += c;
    }
  }
  return out;
}

// The bodies of the methods `Class::name` whose names are in `methods`, cut out.
std::string WithoutMethods(const std::string& code, const std::string& owner, const std::set<std::string>& methods) {
  std::string out = code;
  const std::regex definition(owner + R"(::(\w+)\([^;{]*\)\s*(const\s*)?\{)");
  std::smatch m;
  std::string::const_iterator from = out.cbegin();
  while (std::regex_search(from, out.cend(), m, definition)) {
    const std::size_t open = static_cast<std::size_t>(m[0].second - out.cbegin()) - 1;
    std::size_t close = open;
    for (int depth = 0; close < out.size(); ++close) {
      if (out[close] == '{') ++depth;
      if (out[close] == '}' && --depth == 0) break;
    }
    if (methods.count(m[1]) != 0) {
      out.erase(open, close - open + 1);
      from = out.cbegin() + static_cast<std::ptrdiff_t>(open);
    } else {
      from = out.cbegin() + static_cast<std::ptrdiff_t>(open + 1);
    }
  }
  return out;
}

// The literals of the code that read as names of controls and bands: mixed
// case identifiers that are not a capitalised word; an optional lookup
// (FindControl) may name what a design lacks, and a design is named by
// FixedDesign.
std::vector<std::string> NameLiterals(const std::string& code) {
  const std::regex literal(R"re(((?:FindControl|FixedDesign)\(\s*)?"([A-Za-z_][A-Za-z0-9_]*)")re");
  const std::regex nameLike(R"(^(?=.*[a-z])(?=.*[A-Z0-9])[A-Za-z][A-Za-z0-9_]*$)");
  const std::regex word(R"(^[A-Z][a-z]+$)");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(code.begin(), code.end(), literal); it != std::sregex_iterator(); ++it) {
    const std::string text = (*it)[2];
    if ((*it)[1].matched || !std::regex_match(text, nameLike) || std::regex_match(text, word)) continue;
    found.push_back(text);
  }
  return found;
}

// Names the design lacks; a literal that starts names built from it (a prefix
// followed by a number or a part) counts as present.
std::vector<std::string> Missing(const std::set<std::string>& names, const std::vector<std::string>& literals) {
  std::vector<std::string> missing;
  for (const std::string& literal : literals) {
    if (names.count(literal) != 0) continue;
    auto next = names.lower_bound(literal);
    if (next != names.end() && next->compare(0, literal.size(), literal) == 0) continue;
    missing.push_back(literal);
  }
  return missing;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += n + " ";
  return out;
}

TEST(FixedDesignNames, EveryNameAHandlerSpellsStandsInItsDesign) {
  const struct {
    const char* design;
    std::vector<std::string> files;
  } forms[] = {
      {"danfe_retrato",
       {"danfe/frl_danfe_rl_retrato.h", "danfe/frl_danfe_rl_retrato.cpp", "danfe/frl_danfe_rl_retrato_itens.cpp",
        "danfe/frl_danfe_rl_retrato_quadros.cpp"}},
      {"danfe_paisagem", {"danfe/frl_danfe_rl_paisagem.cpp"}},
      {"danfe_simplificado", {"danfe/frl_danfe_rl_simplificado.cpp"}},
      {"evento_retrato", {"danfe/frl_danfe_evento_rl_retrato.cpp"}},
      {"inutilizacao_retrato", {"danfe/frm_nfe_da_inut_rl_retrato.cpp"}},
      {"danfce_venda",
       {"danfce/kesp_nfe_danfce_fortes_fr.h", "danfce/kesp_nfe_danfce_fortes_fr_setup.cpp",
        "danfce/danfce_sale_receipt.cpp"}},
      {"danfce_cancelamento", {"danfce/danfce_cancellation_receipt.cpp"}},
      {"danfce_a4", {"danfce/frm_kesp_danfce_fortes_fr_a4.cpp"}},
  };
  for (const auto& form : forms) {
    const std::set<std::string> names = DesignNames(form.design);
    for (const std::string& file : form.files) {
      const std::string code = Code(Source(file));
      ASSERT_FALSE(code.empty()) << file;
      const std::vector<std::string> literals = NameLiterals(code);
      EXPECT_FALSE(literals.empty()) << file;
      EXPECT_EQ(Joined(Missing(names, literals)), "") << form.design << " lacks what " << file << " names";
    }
  }
}

// The landscape form runs the portrait's handlers but those it replaces.
TEST(FixedDesignNames, TheLandscapeHasWhatThePortraitsHandlersItKeepsName) {
  std::set<std::string> replaced;
  const std::regex override(R"((\w+)\([^)]*\)\s*(const\s*)?override)");
  const std::string header = Code(Source("danfe/frl_danfe_rl_paisagem.h"));
  for (auto it = std::sregex_iterator(header.begin(), header.end(), override); it != std::sregex_iterator(); ++it)
    replaced.insert((*it)[1]);
  ASSERT_TRUE(replaced.count("AlturaDasLinhas") != 0);
  const std::set<std::string> names = DesignNames("danfe_paisagem");
  for (const char* file : {"danfe/frl_danfe_rl_retrato.cpp", "danfe/frl_danfe_rl_retrato_itens.cpp",
                           "danfe/frl_danfe_rl_retrato_quadros.cpp"}) {
    const std::string code = WithoutMethods(Code(Source(file)), "TfrlDANFeRLRetrato", replaced);
    EXPECT_EQ(Joined(Missing(names, NameLiterals(code))), "") << "danfe_paisagem lacks what " << file << " names";
  }
}

}  // namespace
}  // namespace velnor
