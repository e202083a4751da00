// Every element and attribute of the samples that a unit's tables bind reads,
// through its getter, the text an independent XPath read gives.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "binding/procNFe_v200.h"
#include "binding/procNFe_v310.h"
#include "tests/binding/xpath_reference.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

using binding::ClassRows;
using binding::RowKind;

constexpr const char* kSignatureNamespace = "http://www.w3.org/2000/09/xmldsig#";

struct Unit {
  const char* name;
  xml::IXMLNode (*load)(const std::string& fileName);
  const std::vector<ClassRows>& (*rows)();
};

const Unit kUnits[] = {
    {"3.10", [](const std::string& f) -> xml::IXMLNode { return procNFe_v310::LoadNfeProcV310(f); },
     &procNFe_v310::BindingRows},
    {"2.00", [](const std::string& f) -> xml::IXMLNode { return procNFe_v200::LoadNfeProcV200(f); },
     &procNFe_v200::BindingRows},
};

class Walker {
 public:
  Walker(const std::vector<ClassRows>& rows, const test::XPathReference& reference)
      : rows_(rows), reference_(reference) {}

  void Walk(xml::TXMLNode& node, const std::string& path) {
    const ClassRows* table = ClassOf(node);
    ASSERT_NE(table, nullptr) << path << " is bound to no class of the unit";
    visited_[table->name]++;
    std::string prefix = node.NamespaceURI() == kSignatureNamespace ? "ds:" : "n:";
    for (const binding::RowAccess& row : table->rows) {
      std::string tagPrefix = std::string(row.tag) == "Signature" ? "ds:" : prefix;
      std::string child = path + "/" + tagPrefix + row.tag;
      switch (row.kind) {
        case RowKind::kAttribute:
          if (reference_.Count(path + "/@" + row.tag) == 0) break;
          EXPECT_EQ(row.get(node), reference_.String(path + "/@" + row.tag)) << path << "/@" << row.tag;
          ++values_;
          break;
        case RowKind::kText:
          if (reference_.Count(child) == 0) break;
          EXPECT_EQ(row.get(node), reference_.String(child + "[1]")) << child;
          ++values_;
          break;
        case RowKind::kChild:
          if (reference_.Count(child) > 0) Walk(*row.child(node), child + "[1]");
          break;
        case RowKind::kList:
        case RowKind::kItems: {
          auto list = row.list(node);
          ASSERT_EQ(list->Count(), reference_.Count(child)) << child;
          for (int index = 0; index < list->Count(); ++index)
            Walk(*row.item(*list, index), child + "[" + std::to_string(index + 1) + "]");
          break;
        }
        case RowKind::kTextList:
        case RowKind::kTextItems: {
          auto list = row.list(node);
          ASSERT_EQ(list->Count(), reference_.Count(child)) << child;
          for (int index = 0; index < list->Count(); ++index) {
            std::string item = child + "[" + std::to_string(index + 1) + "]";
            EXPECT_EQ(row.itemText(*list, index), reference_.String(item)) << item;
            ++values_;
          }
          break;
        }
      }
    }
  }

  int values() const { return values_; }
  const std::map<std::string, int>& visited() const { return visited_; }

 private:
  const ClassRows* ClassOf(const xml::TXMLNode& node) const {
    for (const ClassRows& table : rows_)
      if (table.is(node)) return &table;
    return nullptr;
  }

  const std::vector<ClassRows>& rows_;
  const test::XPathReference& reference_;
  std::map<std::string, int> visited_;
  int values_ = 0;
};

class SampleWalk : public testing::TestWithParam<std::tuple<const char*, int>> {};

TEST_P(SampleWalk, EveryBoundValueReadsAsStored) {
  auto [sample, unitIndex] = GetParam();
  const Unit& unit = kUnits[unitIndex];
  auto file = test::SamplesDir() / sample;
  test::XPathReference reference(file);
  xml::IXMLNode root = unit.load(file.string());
  Walker walker(unit.rows(), reference);
  walker.Walk(*root, "/n:nfeProc");
  // The protocol and both signatures are reached, down to their leaves.
  for (const char* name : {"TXMLInfProt", "TXMLIde", "TXMLTEnderEmi", "TXMLTEndereco", "TXMLProd",
                           "TXMLSignatureType", "TXMLTransformType", "TXMLX509DataType"})
    EXPECT_GT(walker.visited().count(name), 0U) << name << " in " << sample << " " << unit.name;
  EXPECT_GT(walker.values(), 70);
}

INSTANTIATE_TEST_SUITE_P(BothSamplesBothUnits, SampleWalk,
                         testing::Combine(testing::Values("2017protocoled.xml", "nfe_layout4_com_prot.xml"),
                                          testing::Values(0, 1)),
                         [](const auto& info) {
                           std::string name = std::get<0>(info.param);
                           name = name.substr(0, name.find('.'));
                           return name + (std::get<1>(info.param) == 0 ? "_v310" : "_v200");
                         });

}  // namespace
}  // namespace velnor
