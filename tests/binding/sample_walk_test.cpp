// Every element and attribute of the samples that a unit's tables bind reads,
// through its getter, the text an independent XPath read gives.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "binding/procNFe_v200.h"
#include "binding/procNFe_v310.h"
#include "tests/binding/fixtures.h"
#include "tests/binding/xpath_reference.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

using binding::ClassRows;
using binding::RowKind;

// Walks a sample along the row tables of a unit and compares each getter's text with an XPath read
// of the same file. Walker starts at nfeProc, finds the table of the node's class, and recurses
// through child and list rows while extending the XPath in step with the node. It also records the
// classes it met and the number of values it compared, which the parameterised test then checks so
// that a walk that stops early cannot pass. A separate test covers dup, which the two units bind
// differently.
constexpr const char* kSignatureNamespace = "http://www.w3.org/2000/09/xmldsig#";

// One layout under test. Load returns the general node type so that both units' root types fit one
// signature; the lambdas below do the conversion.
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

// Keeps references to the rows and the XPath reader, so both must outlive the walker.
class Walker {
 public:
  Walker(const std::vector<ClassRows>& rows, const test::XPathReference& reference)
      : rows_(rows), reference_(reference) {}

  // The node and the path must denote the same element, or every comparison below it is wrong. A
  // failed ASSERT leaves only the current call; the callers carry on with their next rows.
  void Walk(xml::TXMLNode& node, const std::string& path) {
    const ClassRows* table = test::RowsOf(rows_, node);
    ASSERT_NE(table, nullptr) << path << " is bound to no class of the unit";
    visited_[table->name]++;
    std::string prefix = node.NamespaceURI() == kSignatureNamespace ? "ds:" : "n:";
    for (const binding::RowAccess& row : table->rows) {
      // Signature sits in a parent of the note's namespace but has its own, so its prefix cannot
      // come from the parent. Below it, the node's namespace already selects "ds:".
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
          // A text row reads the first element of its name, so the path is pinned to [1] in case
          // the element repeats.
          EXPECT_EQ(row.get(node), reference_.String(child + "[1]")) << child;
          ++values_;
          break;
        case RowKind::kChild:
          // The count is checked first because a child getter creates an absent element, which
          // would send the walk into nodes the file does not have.
          if (reference_.Count(child) > 0) Walk(*row.child(node), child + "[1]");
          break;
        case RowKind::kList:
        case RowKind::kItems: {
          auto list = row.list(node);
          ASSERT_EQ(list->Count(), reference_.Count(child)) << child;
          // List indexes start at 0 and XPath positions at 1: item 0 is compared with [1].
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
            // Text items have no class or table of their own, so they are compared here instead of
            // being walked.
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
  const std::vector<ClassRows>& rows_;
  const test::XPathReference& reference_;
  // Class name to number of nodes walked.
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
  // The protocol, both signatures, the item taxes and the closing groups are
  // reached, down to their leaves.
  std::vector<std::string> reached = {"TXMLInfProt", "TXMLIde", "TXMLTEnderEmi", "TXMLTEndereco", "TXMLProd",
                                      "TXMLSignatureType", "TXMLTransformType", "TXMLX509DataType",
                                      "TXMLICMSTot", "TXMLICMS", "TXMLFat", "TXMLDup", "TXMLTransp"};
  bool v310 = std::string(unit.name) == "3.10";
  if (std::string(sample) == "2017protocoled.xml") {
    // The IPI class has a different name in each unit, so the expected name depends on the layout.
    reached.insert(reached.end(), {"TXMLICMS00", v310 ? "TXMLTIpi" : "TXMLIPI", "TXMLIPINT", "TXMLPISAliq",
                                   "TXMLCOFINSAliq", "TXMLTransporta", "TXMLVol", "TXMLInfAdic"});
  } else {
    reached.insert(reached.end(), {"TXMLICMSSN202", "TXMLPISOutr", "TXMLCOFINSOutr"});
    // Only the 3.10 unit is expected to reach this class.
    if (v310) reached.push_back("TXMLPag");
  }
  for (const std::string& name : reached)
    EXPECT_GT(walker.visited().count(name), 0U) << name << " in " << sample << " " << unit.name;
  // A lower bound, not an exact count: it catches a walk that skips most rows because its paths
  // match nothing.
  EXPECT_GT(walker.values(), 110);
}

// 3.10 binds "dup" as a single child, 2.00 as a list.
TEST(SampleWalk, InstalmentsOfBothSamples) {
  for (const char* sample : {"2017protocoled.xml", "nfe_layout4_com_prot.xml"}) {
    auto file = (test::SamplesDir() / sample).string();
    test::XPathReference reference(file);
    // Taken by XPath, so both units are compared with the file and not with each other.
    std::string firstDup = reference.String("/n:nfeProc/n:NFe/n:infNFe/n:cobr/n:dup[1]/n:nDup");
    ASSERT_FALSE(firstDup.empty()) << sample;
    auto cobr310 = procNFe_v310::LoadNfeProcV310(file)->Get_NFe()->Get_InfNFe()->Get_Cobr();
    EXPECT_EQ(cobr310->GetDup()->GetNDup(), firstDup) << sample;
    auto dups = procNFe_v200::LoadNfeProcV200(file)->Get_NFe()->Get_InfNFe()->Get_Cobr()->GetDup();
    EXPECT_EQ(dups->Count(), reference.Count("/n:nfeProc/n:NFe/n:infNFe/n:cobr/n:dup")) << sample;
    EXPECT_EQ(dups->GetItem(0)->GetNDup(), firstDup) << sample;
  }
}

INSTANTIATE_TEST_SUITE_P(BothSamplesBothUnits, SampleWalk,
                         testing::Combine(testing::Values("2017protocoled.xml", "nfe_layout4_com_prot.xml"),
                                          testing::Values(0, 1)),
                         [](const auto& info) {
                           std::string name = std::get<0>(info.param);
                           // Test names may not contain a dot, so the extension is cut:
                           // "2017protocoled.xml" with index 0 becomes "2017protocoled_v310".
                           name = name.substr(0, name.find('.'));
                           return name + (std::get<1>(info.param) == 0 ? "_v310" : "_v200");
                         });

}  // namespace
}  // namespace velnor
