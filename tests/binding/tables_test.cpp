// The binding tables: every tag of the layout 3.10 classes names an element or
// attribute of its type in the layout's schemas, and the class counts.

#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "binding/generator/binding_table.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

using binding::RowKind;

// The table files in name order, as the build reads them.
binding::BindingTables Tables() {
  // The order of a directory iterator is unspecified, so the list is only collected here and put
  // in order before it is read.
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(test::SourceDir() / "binding" / "tables"))
    if (entry.path().extension() == ".tbl") files.push_back(entry.path());
  // Without this sort the reading order could differ between file systems, and with it anything
  // that depends on which table comes first.
  std::sort(files.begin(), files.end());
  return binding::ReadBindingTables(files);
}

// An absent attribute and an empty one both read as "", which lets callers test for either with
// empty(). xmlGetProp returns a copy that the caller owns, so it is freed once the text has been
// taken.
std::string Attribute(xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, BAD_CAST name);
  std::string text = value ? reinterpret_cast<char*>(value) : "";
  xmlFree(value);
  return text;
}

// Works without a colon too: find returns npos, and npos + 1 wraps to 0, so the whole name is
// kept. "ds:Signature" gives "Signature" and "TNFe" stays "TNFe".
std::string LocalPart(const std::string& name) { return name.substr(name.find(':') + 1); }

// Compares the local name only, whatever prefix the schema uses, and does not look at the
// namespace. The node type comes first because text and comment nodes carry names of their own.
bool IsXs(xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char*>(node->name)) == name;
}

// The element and attribute names that the schemas allow in an element of a
// given name, over every declaration of that name.
class SchemaContent {
 public:
  explicit SchemaContent(const std::vector<std::filesystem::path>& files) {
    for (const auto& file : files) {
      // XML_PARSE_NONET keeps the parser off the network, so the test depends on local files
      // alone.
      xmlDoc* doc = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET);
      if (doc == nullptr) throw std::runtime_error("cannot read " + file.string());
      // The document gets its owner before it is indexed, so it is freed even if Index throws.
      docs_.emplace_back(doc, xmlFreeDoc);
      Index(xmlDocGetRootElement(doc));
    }
  }

  // Joins the names over every declaration of the element. A declaration without a type attribute
  // holds its type inline and is collected directly; one with a type is followed through types_.
  // Types that are not indexed, such as xs:string, add nothing, and an unknown element gives an
  // empty set.
  std::set<std::string> NamesIn(const std::string& element) const {
    std::set<std::string> names;
    auto [first, last] = elements_.equal_range(element);
    for (auto it = first; it != last; ++it) {
      std::string type = Attribute(it->second, "type");
      if (type.empty()) {
        Collect(it->second, names);
      } else if (auto found = types_.find(LocalPart(type)); found != types_.end()) {
        Collect(found->second, names);
      }
    }
    return names;
  }

 private:
  // Walks the whole tree, so elements declared deep inside a type are indexed as well as the
  // global ones. Declarations that only carry a ref have no name and are left out.
  void Index(xmlNode* node) {
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
      if (IsXs(child, "element") && !Attribute(child, "name").empty())
        elements_.emplace(Attribute(child, "name"), child);
      // In types_ the first type of a name wins, because emplace leaves an existing entry alone;
      // elements_ is a multimap and keeps them all.
      if (IsXs(child, "complexType") && !Attribute(child, "name").empty())
        types_.emplace(Attribute(child, "name"), child);
      if (child->type == XML_ELEMENT_NODE) Index(child);
    }
  }

  // Names declared in a type's content, not looking into nested elements.
  void Collect(xmlNode* node, std::set<std::string>& names) const {
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
      if (child->type != XML_ELEMENT_NODE) continue;
      if (IsXs(child, "element") || IsXs(child, "attribute")) {
        std::string name = Attribute(child, "name");
        // A reference has no name of its own, so its target's local part stands in for it.
        names.insert(name.empty() ? LocalPart(Attribute(child, "ref")) : name);
        // Stopping here keeps the children of a nested element from counting as names of the outer
        // one.
        continue;
      }
      // A derived type also has the content of its base, so the base is collected first and the
      // type's own additions by the call below. For a restriction this takes in every base name,
      // including ones it may drop.
      if (IsXs(child, "extension") || IsXs(child, "restriction"))
        if (auto base = types_.find(LocalPart(Attribute(child, "base"))); base != types_.end())
          Collect(base->second, names);
      // Other nodes, such as sequence, choice or complexType, are only wrappers, so the search
      // goes through them.
      Collect(child, names);
    }
  }

  // Owns the trees that the raw pointers in elements_ and types_ point into, so the documents must
  // stay here as long as either map is used.
  std::vector<std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>> docs_;
  std::multimap<std::string, xmlNode*> elements_;
  std::map<std::string, xmlNode*> types_;
};

// Turns the binding round: first it gathers the tags under which each class appears, then it looks
// up what the schemas allow inside those tags, and last it checks each row of the class against
// that set.
TEST(BindingTables, EveryLayout310TagIsInItsSchemaType) {
  auto folder = test::SchemasDir() / "PL_008i2";
  SchemaContent schemas({folder / "leiauteNFe_v3.10.xsd", folder / "procNFe_v3.10.xsd",
                         folder / "xmldsig-core-schema_v1.01.xsd", folder / "tiposBasico_v3.10.xsd"});
  binding::BindingTables tables = Tables();
  // The tags each class is bound to, from the rows that name it.
  std::map<std::string, std::set<std::string>> tagsOf = {{"TXMLTNfeProc", {"nfeProc"}}};
  // A class can be named by several rows under different tags, so each class gathers a set.
  // TXMLTNfeProc starts with the tag of the document element and does not wait for a row to name
  // it.
  for (const auto& table : tables.classes)
    for (const auto& row : table.rows)
      if (row.layouts.v310 && !row.className.empty()) tagsOf[row.className].insert(row.tag);
  int checked = 0;
  for (const auto& table : tables.classes) {
    if (!table.layouts.v310) continue;
    std::set<std::string> allowed;
    // The sets are joined, so a row passes if any tag of its class allows it. A class with no tags
    // gets an empty set, and then all its 3.10 rows fail.
    for (const std::string& tag : tagsOf[table.name]) allowed.merge(schemas.NamesIn(tag));
    for (const auto& row : table.rows) {
      if (!row.layouts.v310) continue;
      EXPECT_TRUE(allowed.contains(row.tag)) << table.name << " " << row.tag;
      ++checked;
    }
  }
  // A lower bound on the rows looked at, so the test cannot pass because the tables came back
  // empty or nearly so.
  EXPECT_GT(checked, 600);
}

TEST(BindingTables, ClassCountsOfBothLayouts) {
  binding::BindingTables tables = Tables();
  for (const char* layout : {"3.10", "2.00"}) {
    int nodes = 0;
    // Holds names, not rows, so a list class used by several rows, or both declared as a
    // collection and named by a row, counts once.
    std::set<std::string> lists;
    for (const auto& table : tables.classes) {
      if (!table.layouts.Has(layout)) continue;
      if (table.collection) {
        lists.insert(table.name);
      } else {
        ++nodes;
      }
      for (const auto& row : table.rows) {
        if (!row.layouts.Has(layout)) continue;
        // The list class of a kList row is named after its item class plus "List", while a
        // kTextList row names the list class itself.
        if (row.kind == RowKind::kList) lists.insert(row.className + "List");
        if (row.kind == RowKind::kTextList) lists.insert(row.className);
      }
    }
    bool v310 = std::string(layout) == "3.10";
    EXPECT_EQ(nodes, v310 ? 99 : 92) << layout;
    EXPECT_EQ(lists.size(), v310 ? 12U : 14U) << layout;
  }
}

TEST(BindingTables, FaultsAreReportedWithFileAndLine) {
  test::TempDir dir;
  // The third line has a tag but lacks its class column, so the reported line number must be 3,
  // counted from 1.
  test::WriteBytes(dir / "bad.tbl", "naming Get_\nclass TXMLA\n  x child\n");
  try {
    binding::ReadBindingTables({dir / "bad.tbl"});
    // Reached only when no exception was thrown, which would otherwise pass unnoticed.
    FAIL();
  } catch (const std::runtime_error& error) {
    // The message gives the bare file name without the temporary folder, so the expected text is
    // the same on every run.
    EXPECT_STREQ(error.what(), "bad.tbl:3: class column of \"x\"");
  }
}

}  // namespace
}  // namespace velnor
