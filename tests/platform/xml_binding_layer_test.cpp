// The binding layer by itself: registrations, the document element's binding,
// lists without an item tag, reading fields by path, writing a document out.

#include <gtest/gtest.h>

#include "platform/files/files.h"
#include "platform/xml/dom_names.h"
#include "platform/xml/xml_node.h"
#include "platform/xml/xml_node_collection.h"
#include "tests/support/temp_dir.h"

namespace velnor::xml {
namespace {

// Adds nothing to its base. Leaf and Other differ in type alone, so a cast tells which
// registration made a node.
class Leaf : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
};

class Other : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
};

// Registers "a" twice: the last registration wins.
class Parent : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  IXMLNode A() { return Handle(ChildElement("a")); }

 protected:
  // Registrations pair a tag with the function that makes its node. They are in place before the
  // tests ask for a child.
  void AfterConstruction() override {
    RegisterChildNode("a", &MakeNode<Leaf>);
    RegisterChildNode("b", &MakeNode<Leaf>);
    RegisterChildNode("a", &MakeNode<Other>);
  }
};

// Leaves the item tag unset on purpose, so that adding an item has no name to use.
class Untagged : public TXMLNodeCollection {
 public:
  using TXMLNodeCollection::TXMLNodeCollection;
  IXMLNode Add() { return AddItem(-1); }
};

// The three children cover a tag registered twice, one registered once and one not registered at
// all.
TEST(XmlBindingLayer, TheLastRegistrationOfATagWins) {
  auto document = TXMLDocument::LoadFromXML("<p><a/><b/><c/></p>");
  auto parent = Cast<Parent>(document->GetDocBinding("p", &MakeNode<Parent>, ""));
  EXPECT_NE(Cast<Other>(parent->A()), nullptr);
  EXPECT_NE(Cast<Leaf>(parent->ChildNode(1)), nullptr);
  // "c" has no registration, so its node is of neither bound type and the cast throws. It still
  // reports the bound object as its parent.
  EXPECT_THROW(Cast<Leaf>(parent->ChildNode(2)), EIntfCastError);
  EXPECT_EQ(parent->ChildNode(2)->ParentNode(), parent);
}

// The namespace matches and the name does not, so the name alone keeps the requested type from
// being used. No error is raised: the caller gets the real root and finds out at the cast.
TEST(XmlBindingLayer, DocumentElementOfAnotherNameStaysPlain) {
  auto document = TXMLDocument::LoadFromXML("<q xmlns=\"urn:x\"/>");
  auto root = document->GetDocBinding("p", &MakeNode<Parent>, "urn:x");
  EXPECT_EQ(root->LocalName(), "q");
  EXPECT_THROW(Cast<Parent>(root), EIntfCastError);
  EXPECT_EQ(document->DocumentElement(), root);
}

// The child is bound when its namespace equals its parent's. In the second row it inherits "urn:X"
// from the parent, in the third it declares another, and in the last an empty declaration takes it
// out of the namespace.
TEST(XmlBindingLayer, NamespacesMatchWithoutRegardToCaseAndMayBeMissing) {
  struct Case {
    const char* xml;
    const char* ns;
    bool bound;
  };
  for (const Case& c : {Case{"<p><a/></p>", "", true},
                        Case{"<p xmlns=\"urn:X\"><a/></p>", "urn:x", true},
                        Case{"<p xmlns=\"urn:x\"><a xmlns=\"urn:y\"/></p>", "urn:x", false},
                        Case{"<p xmlns=\"urn:x\"><a xmlns=\"\"/></p>", "urn:x", false}}) {
    auto document = TXMLDocument::LoadFromXML(c.xml);
    auto parent = Cast<Parent>(document->GetDocBinding("p", &MakeNode<Parent>, c.ns));
    // Reached by position, so that the node is found whether or not its namespace fits the
    // registration.
    IXMLNode a = parent->ChildNode(0);
    EXPECT_EQ(a->LocalName(), "a") << c.xml;
    if (c.bound)
      EXPECT_NE(Cast<Other>(a), nullptr) << c.xml;
    else
      EXPECT_THROW(Cast<Other>(a), EIntfCastError) << c.xml;
  }
  // A missing namespace and an empty one are the same; either differs from a named one.
  EXPECT_TRUE(dom::SameNamespace({}, {}));
  EXPECT_TRUE(dom::SameNamespace({}, ""));
  EXPECT_TRUE(dom::SameNamespace("urn:Nfe", "URN:nfe"));
  EXPECT_FALSE(dom::SameNamespace({}, "urn:nfe"));
  EXPECT_FALSE(dom::SameNamespace("urn:nfe", "urn:nfx"));
}

TEST(XmlBindingLayer, AListWithoutItemTagAddsNothing) {
  auto document = TXMLDocument::LoadFromXML("<p/>");
  auto list = Cast<Untagged>(document->GetDocBinding("p", &MakeNode<Untagged>, ""));
  try {
    list->Add();
    // Reached when nothing was thrown, which would otherwise let the test pass.
    FAIL();
  } catch (const EXMLDocError& error) {
    EXPECT_STREQ(error.what(), "ItemTag property is not initialized");
  }
  // The failed call must leave the document as it was, without a half-made element.
  EXPECT_EQ(list->ChildNodeCount(), 0);
}

// Reads are followed by a look at the written text, because a lookup that created what it did not
// find would still return plausible values.
TEST(XmlBindingLayer, ReadsFieldsByPathWithoutCreatingAny) {
  auto document = TXMLDocument::LoadFromXML(
      "<p xmlns=\"urn:x\"><a Id=\"A1\"><b>um</b></a><!-- nota --><c><d>dois</d></c></p>");
  const IXMLNode root = document->DocumentElement();
  const IXMLNode a = NodeAt(root, {"a"});
  ASSERT_TRUE(a);
  EXPECT_EQ(a->AttributeValue("Id"), "A1");
  // A missing attribute gives no value, which keeps it apart from an empty one.
  EXPECT_EQ(a->AttributeValue("versao"), std::nullopt);
  EXPECT_EQ(NodeAt(root, {"a", "b"})->Text(), "um");
  // The comment between them is no element.
  EXPECT_EQ(NodeAt(a->NextElement(), {"d"})->Text(), "dois");
  EXPECT_FALSE(NodeAt(root, {"c"})->NextElement());
  // The path ends at the first step that is missing, and an empty start is accepted too. Both give
  // an empty node, so a caller tests once at the end.
  EXPECT_FALSE(NodeAt(root, {"a", "x", "b"}));
  EXPECT_FALSE(NodeAt(nullptr, {"a"}));
  EXPECT_EQ(document->XML().find("versao"), std::string::npos);
  // The declaration begins with "<?x" and cannot match, so this would find just an element created
  // for the missing step "x".
  EXPECT_EQ(document->XML().find("<x"), std::string::npos);
}

TEST(XmlBindingLayer, WritesTheDocumentOut) {
  test::TempDir dir;
  auto document = TXMLDocument::LoadFromXML("<p>\n  <a>á</a>\n</p>");
  ReplaceFileContent((dir / "out.xml").string(), document->XML());
  // The blanks and breaks between the elements are gone, while the declaration and a final line
  // feed have been added.
  EXPECT_EQ(test::ReadBytes(dir / "out.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<p><a>á</a></p>\n");
  try {
    // The missing folder is not created; the write fails with an exception.
    ReplaceFileContent((dir / "missing" / "out.xml").string(), document->XML());
    FAIL();
  } catch (const EFileError& error) {
    // Looks for the fixed part of the message, leaving the rest free to vary.
    EXPECT_NE(std::string(error.what()).find("Não foi possível gravar o arquivo"), std::string::npos);
  }
}

}  // namespace
}  // namespace velnor::xml
