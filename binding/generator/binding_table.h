#pragma once

// The binding tables: classes with their rows, read from the .tbl files.

#include <filesystem>
#include <string>
#include <vector>

namespace velnor::binding {

enum class RowKind { kAttribute, kText, kChild, kList, kTextList, kItems, kTextItems };

// The layouts a class or row exists in.
struct Layouts {
  bool v310 = true;
  bool v200 = true;
  bool Has(const std::string& layout) const { return layout == "3.10" ? v310 : v200; }
};

struct TableRow {
  std::string tag;
  RowKind kind = RowKind::kText;
  std::string className;  // bound class, item class, or the text list class
  std::string ns;         // empty: the parent's namespace
  Layouts layouts;
};

struct TableClass {
  std::string name;
  bool collection = false;    // the element is itself a list of its children
  std::string naming = "Get_";  // "Get_" (Get_X, Set_X, Get_Item) or "Get"
  Layouts layouts;
  std::vector<TableRow> rows;
  std::string source;  // file and line, for messages
};

// The document element and the function that loads it.
struct TableRoot {
  std::string tag;
  std::string className;
  std::string ns;
  std::string loadFunction;  // the layout's suffix follows it
};

struct BindingTables {
  std::vector<TableClass> classes;
  std::vector<TableRoot> roots;
};

// Reads the files in order; EPlatformError with file and line on a fault.
BindingTables ReadBindingTables(const std::vector<std::filesystem::path>& files);

// "versao" -> "Versao"; a tag that begins in upper case stays as it is.
std::string PropertyName(const std::string& tag);

}  // namespace velnor::binding
