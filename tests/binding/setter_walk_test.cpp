// Every setter of the item taxes and the closing groups writes the element or
// attribute its row names, once, where an independent XPath read finds it.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/files.h"
#include "tests/binding/fixtures.h"
#include "tests/binding/xpath_reference.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

using binding::ClassRows;
using binding::RowKind;

// A note with one item of every list, so that the walk reaches the item classes.
const std::string kSkeleton = test::NfeProc(
    "<det nItem=\"1\"/><transp><reboque/><vol><lacres/></vol></transp><cobr><dup/></cobr>"
    "<infAdic><procRef/></infAdic><cana><forDia/></cana>");

class SetterWalk {
 public:
  explicit SetterWalk(const std::vector<ClassRows>& unit) : unit_(unit) {}

  // Sets every text and attribute row below `node` to a value of its own,
  // creating the absent child elements through their getters.
  void Walk(xml::TXMLNode& node, const std::string& path, const std::set<std::string>& only = {}) {
    const ClassRows* table = test::RowsOf(unit_, node);
    ASSERT_NE(table, nullptr) << path;
    classes_.insert(table->name);
    for (const binding::RowAccess& row : table->rows) {
      if (!only.empty() && !only.contains(row.tag)) continue;
      std::string child = path + "/n:" + row.tag;
      switch (row.kind) {
        case RowKind::kAttribute:
        case RowKind::kText: {
          std::string value = "v" + std::to_string(written_.size());
          row.set(node, value);
          EXPECT_EQ(row.get(node), value) << child;
          written_.emplace_back(row.kind == RowKind::kText ? child : path + "/@" + row.tag, value);
          break;
        }
        case RowKind::kChild:
          Walk(*row.child(node), child);
          break;
        case RowKind::kList: {
          auto list = row.list(node);
          ASSERT_EQ(list->Count(), 1) << child;
          Walk(*row.item(*list, 0), child);
          break;
        }
        default:
          FAIL() << child << ": no rows of this kind in these groups";
      }
    }
  }

  const std::vector<std::pair<std::string, std::string>>& written() const { return written_; }
  const std::set<std::string>& classes() const { return classes_; }

 private:
  const std::vector<ClassRows>& unit_;
  std::vector<std::pair<std::string, std::string>> written_;
  std::set<std::string> classes_;
};

template <class Root>
void WalkUnit(const Root& root, const std::vector<ClassRows>& unit, size_t classes, size_t values) {
  const std::string infNFe = "/n:nfeProc/n:NFe/n:infNFe";
  SetterWalk walk(unit);
  auto note = root->Get_NFe()->Get_InfNFe();
  walk.Walk(*note, infNFe, {"total", "transp", "cobr", "pag", "infAdic", "exporta", "compra", "cana"});
  walk.Walk(*note->Get_Det()->Get_Item(0), infNFe + "/n:det", {"imposto", "impostoDevol"});
  EXPECT_EQ(walk.classes().size(), classes);
  EXPECT_EQ(walk.written().size(), values);

  test::TempDir dir;
  ReplaceFileContent((dir / "walked.xml").string(), root->OwnerDocument()->XML());
  test::XPathReference reference(dir / "walked.xml");
  for (const auto& [path, value] : walk.written()) {
    EXPECT_EQ(reference.Count(path), 1) << path;
    EXPECT_EQ(reference.String(path), value) << path;
  }
}

// The walk reaches every node class of the closing groups (3.10: 62, 2.00: 58)
// besides "infNFe" and "det", and every text and attribute row (323 and 284),
// those of TXMLTVeiculo twice: for "veicTransp" and for "reboque".
TEST(SetterWalk, Layout310) { WalkUnit(test::Open310(kSkeleton), procNFe_v310::BindingRows(), 64, 326); }

TEST(SetterWalk, Layout200) { WalkUnit(test::Open200(kSkeleton), procNFe_v200::BindingRows(), 60, 287); }

}  // namespace
}  // namespace velnor
