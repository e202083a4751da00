/*
 * Turns the text of the binding tables into classes, rows and roots, one line at a time. Each line
 * loses its comment, is split into words and is then handled by its first word and by whether it
 * starts with a space. Two things carry over between lines: the naming style, which applies to the
 * classes after it, and the last class added, which receives the indented rows. The first bad line
 * throws with its file and line number, so a caller never gets partly read tables.
 */
#include "binding/generator/binding_table.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/base/errors.h"

namespace velnor::binding {
namespace {

const std::map<std::string, RowKind> kKinds = {
    {"attribute", RowKind::kAttribute}, {"text", RowKind::kText},
    {"child", RowKind::kChild},         {"list", RowKind::kList},
    {"textlist", RowKind::kTextList},   {"items", RowKind::kItems},
    {"textitems", RowKind::kTextItems},
};

bool IsLayout(const std::string& word) { return word == "3.10" || word == "2.00"; }

// Both flags start as true, so a class or row without a layout word exists in both. Here "3.10"
// leaves only v310 set; other text would clear both, which is why callers test IsLayout first.
Layouts OnlyIn(const std::string& layout) {
  Layouts layouts;
  layouts.v310 = layout == "3.10";
  layouts.v200 = layout == "2.00";
  return layouts;
}

}  // namespace

std::string PropertyName(const std::string& tag) {
  std::string name = tag;
  // Only ASCII a to z is changed, whatever the locale; an empty tag comes back empty.
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

BindingTables ReadBindingTables(const std::vector<std::filesystem::path>& files) {
  BindingTables tables;
  for (const auto& file : files) {
    std::ifstream in(file);
    if (!in) throw EPlatformError("cannot read " + file.string());
    // Declared per file, so a "naming Get" line does not reach into the next file.
    std::string naming = "Get_";
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::string where = file.filename().string() + ":" + std::to_string(number);
      // A comment starts with a "#" at the start of a word (namespace URIs hold one).
      for (size_t hash = line.find('#'); hash != std::string::npos; hash = line.find('#', hash + 1)) {
        if (hash == 0 || line[hash - 1] == ' ' || line[hash - 1] == '\t') {
          line.erase(hash);
          break;
        }
      }
      std::istringstream words(line);
      std::vector<std::string> word;
      for (std::string w; words >> w;) word.push_back(w);
      if (word.empty()) continue;
      // It throws, so code after a failed check can rely on that check, such as on word[1] being
      // there.
      auto fail = [&](const std::string& what) { throw EPlatformError(where + ": " + what); };
      // A space alone marks a row; a line starting with a tab counts as not indented. There is at
      // least one word by now, so line[0] exists.
      bool indented = line[0] == ' ';
      if (!indented && word[0] == "naming") {
        if (word.size() != 2 || (word[1] != "Get_" && word[1] != "Get")) fail("naming Get_ or Get");
        naming = word[1];
      } else if (!indented && word[0] == "root") {
        if (word.size() != 5) fail("root <tag> <class> <namespace> <load function>");
        tables.roots.push_back({word[1], word[2], word[3], word[4]});
      } else if (!indented && (word[0] == "class" || word[0] == "collection")) {
        if (word.size() < 2 || word.size() > 3 || (word.size() == 3 && !IsLayout(word[2])))
          fail("class <name> [3.10|2.00]");
        TableClass added;
        added.name = word[1];
        added.collection = word[0] == "collection";
        added.naming = naming;
        if (word.size() == 3) added.layouts = OnlyIn(word[2]);
        added.source = where;
        tables.classes.push_back(std::move(added));
      } else if (indented && !tables.classes.empty()) {
        if (word.size() < 2 || !kKinds.contains(word[1])) fail("row: <tag> <kind> [class] [layout] [ns=uri]");
        TableRow row;
        row.tag = word[0];
        row.kind = kKinds.at(word[1]);
        // The words after the kind may come in any order, since each is told apart by its form. A
        // second class name is refused as unexpected, while a second layout replaces the first.
        for (size_t i = 2; i < word.size(); ++i) {
          if (IsLayout(word[i])) {
            row.layouts = OnlyIn(word[i]);
          } else if (word[i].starts_with("ns=")) {
            row.ns = word[i].substr(3);
          } else if (word[i].starts_with("TXML") && row.className.empty()) {
            row.className = word[i];
          } else {
            fail("unexpected \"" + word[i] + "\"");
          }
        }
        bool needsClass = row.kind == RowKind::kChild || row.kind == RowKind::kList ||
                          row.kind == RowKind::kTextList || row.kind == RowKind::kItems;
        // Fails both ways: a child row without a class, and a text row that names one.
        if (needsClass != !row.className.empty()) fail("class column of \"" + row.tag + "\"");
        tables.classes.back().rows.push_back(std::move(row));
      } else {
        fail("unknown line");
      }
    }
  }
  return tables;
}

}  // namespace velnor::binding
