// The plain-form reader reads exactly what the parser reads, or leaves the
// document to the parser.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/xml/dom_names.h"
#include "platform/xml/outside_xml.h"
#include "platform/xml/plain_form.h"
#include "platform/xml/xml_errors.h"
#include "tests/support/one_byte_changes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor::xml {
namespace {

std::string Join(std::string_view prefix, std::string_view name) {
  return prefix.empty() ? std::string(name) : std::string(prefix) + ":" + std::string(name);
}

// The events as one line each, texts joined.
class Recorder : public DocumentEvents {
 public:
  void Start(const ElementEvent& element) override {
    Flush();
    lines += "<" + Join(element.prefix, element.localName) + " {" + std::string(element.uri) + "}";
    for (const NamespaceDeclaration& d : element.declarations)
      lines += " ns " + std::string(d.prefix) + "=" + std::string(d.uri);
    for (const AttributeEvent& a : element.attributes)
      lines += " " + Join(a.prefix, a.localName) + "=[" + std::string(a.value) + "]";
    lines += "\n";
  }
  void Text(std::string_view piece) override { text += piece; }
  void End(std::string_view prefix, std::string_view name) override {
    Flush();
    lines += "</" + Join(prefix, name) + "\n";
  }
  void Flush() {
    if (!text.empty()) lines += "text [" + text + "]\n";
    text.clear();
  }

  std::string lines;
  std::string text;
};

// The same lines from the parser's tree.
void Walk(const xmlNode* node, Recorder& out) {
  for (; node != nullptr; node = node->next) {
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
      out.Text(dom::View(node->content));
      continue;
    }
    if (node->type != XML_ELEMENT_NODE) continue;
    std::vector<NamespaceDeclaration> declarations;
    for (const xmlNs* ns = node->nsDef; ns != nullptr; ns = ns->next)
      declarations.push_back({dom::View(ns->prefix), dom::View(ns->href)});
    std::vector<std::string> values;
    for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) values.push_back(dom::AttributeValue(a));
    std::vector<AttributeEvent> attributes;
    std::size_t k = 0;
    for (const xmlAttr* a = node->properties; a != nullptr; a = a->next)
      attributes.push_back({a->ns ? dom::View(a->ns->prefix) : "", dom::View(a->name), values[k++]});
    ElementEvent element;
    element.prefix = node->ns ? dom::View(node->ns->prefix) : "";
    element.localName = dom::View(node->name);
    element.uri = dom::NamespaceOf(node->ns);
    element.declarations = declarations;
    element.attributes = attributes;
    out.Start(element);
    Walk(node->children, out);
    out.End(element.prefix, element.localName);
  }
}

// The reader's lines, or nullopt when it leaves the document to the parser.
std::optional<std::string> ReadByHand(std::string_view xml) {
  Recorder recorder;
  if (!PlainFormReader().Read(xml, recorder)) return std::nullopt;
  recorder.Flush();
  return recorder.lines;
}

// The tree's lines, or the parser's refusal.
std::string ReadByParser(std::string_view xml) {
  try {
    const ParsedXml doc = ParseOutsideXml(xml);
    Recorder recorder;
    Walk(doc->children, recorder);
    recorder.Flush();
    return recorder.lines;
  } catch (const EDOMParseError& e) {
    return "refused: " + e.Reason();
  }
}

// PlainXml of the text from its tree; nullopt when the parser refuses it.
std::optional<std::string> PlainXmlFromTree(const std::string& xml) {
  try {
    return PlainXml(ParseOutsideXml(xml)->children);
  } catch (const EDOMParseError&) {
    return std::nullopt;
  }
}

const std::string kNote =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
    "versao=\"4.00\"><NFe><infNFe Id=\"NFe35\" versao='4.00'><xNome>Caf\xC3\xA9 &amp; P\xC3\xA3o &lt;1&gt; "
    "&quot;x&quot; &apos;y&apos; ]] > a\tb\nc</xNome><vazio/><vazio a=\"&lt;&amp;&gt;&quot;'\" /></infNFe>"
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><DigestValue>ab+/=</DigestValue></Signature>"
    "</NFe>\n<protNFe versao=\"4.00\"><infProt><cStat>100</cStat></infProt></protNFe></nfeProc>\n";

TEST(PlainForm, WhatItReadsIsWhatTheParserReads) {
  const std::vector<std::string> read{
      kNote,
      "<r/>",
      "  <r></r>  ",
      "<?xml version=\"1.0\"?>\n<r a = \"1\"\tb='2'\r\n/>",
      "<r xmlns=\"urn:x\"><a xmlns=\"http://b.example/c#d\"/><b>\xF0\x9F\x98\x80\xEF\xBF\xBD</b></r >",
      // Long texts, read eight bytes at a time where they are plain.
      "<r>abcdefgh\tijklmnop\nqrstuvwx&amp;yz0123456789]abcdefgh\xC3\xA9ijklmnopqrstuvw>xyz</r>",
      "<r>0123456789012345<a>67890123456789&gt;</a>0123456789abcdef</r>",
  };
  for (const std::string& xml : read) {
    SCOPED_TRACE(xml);
    const std::optional<std::string> byHand = ReadByHand(xml);
    ASSERT_TRUE(byHand.has_value());
    EXPECT_EQ(*byHand, ReadByParser(xml));
  }
}

TEST(PlainForm, WhatOnlyTheParserSettlesIsLeftToIt) {
  const char* left[] = {
      "",
      "\xEF\xBB\xBF<r/>",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r/>",
      " <?xml version=\"1.0\"?><r/>",
      "<!DOCTYPE r><r/>",
      "<r><!--c--></r>",
      "<r><?pi x?></r>",
      "<r><![CDATA[x]]></r>",
      "<r>&#65;</r>",
      "<r>&eacute;</r>",
      "<r>a\rb</r>",
      "<r>a]]>b</r>",
      "<r a=\"1\tb\"/>",
      "<r a=\"1\nb\"/>",
      "<r a=\"&#38;\"/>",
      "<r a=\"1\" a=\"2\"/>",
      "<r xmlns=\"urn:a\" xmlns=\"urn:b\"/>",
      "<r xmlns=\"\"/>",
      "<r xmlns=\"nfe\"/>",
      "<r xmlns=\"http://a.example/b c\"/>",
      "<r xmlns=\"http://a.example/&amp;\"/>",
      "<r xmlns=\"http://www.w3.org/XML/1998/namespace\"/>",
      "<r xmlns:p=\"urn:p\"><p:a/></r>",
      "<r xml:lang=\"pt\"/>",
      "<r a=\"1\"b=\"2\"/>",
      "<r><a></r>",
      "<r></r><r/>",
      "<r>\xC3</r>",
      "<r>\xC0\x80</r>",
      "<r>\xED\xA0\x80</r>",
      "<r>\x01</r>",
      "<r>abcdefghijklmn\x01opq</r>",
      "<r>abcdefghijk]]>lmnopqrstu</r>",
      "<r>abcdefghijklmnop\rqrstuvwxyz</r>",
      "<r>abcdefghijklmno\xC3</r>",
      "<r>abcdefghijklmnopqrstuv\x7F&#65;</r>",
      "<\xC3\xA7/>",
  };
  for (const char* xml : left) EXPECT_EQ(ReadByHand(xml), std::nullopt) << xml;
}

// A listener that wants no deeper events gets none: not those of deeper
// elements, nor their texts; the writing is whole.
TEST(PlainForm, EventsBelowTheDeepestWantedAreLeftOut) {
  struct Shallow : Recorder {
    std::size_t DeepestWanted() const override { return 2; }
  };
  Shallow shallow;
  std::string written;
  ASSERT_TRUE(PlainFormReader().Read("<r>a<b>b&gt;<c>c<d/></c>&lt;e</b ><f/>g</r>", shallow, &written));
  shallow.Flush();
  EXPECT_EQ(shallow.lines, "<r {}\ntext [a]\n<b {}\ntext [b><e]\n</b\n<f {}\n</f\ntext [g]\n</r\n");
  EXPECT_EQ(written, "<r>a<b>b&gt;<c>c<d></d></c>&lt;e</b><f></f>g</r>");
}

// A listener that leaves out what an element holds, as it reads, gets none of
// its events until that element ends, and all of them after; the writing is whole.
TEST(PlainForm, EventsInsideAnElementLeftOutAreLeftOut) {
  struct LeavingOutB : Recorder {
    void Start(const ElementEvent& element) override {
      Recorder::Start(element);
      ++depth;
      if (element.localName == "b") Unwanted(depth);
    }
    void End(std::string_view prefix, std::string_view name) override {
      Recorder::End(prefix, name);
      if (name == "b") WantedAgain();
      --depth;
    }
    std::size_t depth = 0;
  };
  LeavingOutB listener;
  std::string written;
  ASSERT_TRUE(PlainFormReader().Read("<r>a<b>b&gt;<c>c<d/></c>&lt;e</b ><f><c>h</c></f>g</r>", listener, &written));
  listener.Flush();
  EXPECT_EQ(listener.lines,
            "<r {}\ntext [a]\n<b {}\ntext [b><e]\n</b\n<f {}\n<c {}\ntext [h]\n</c\n</f\ntext [g]\n</r\n");
  EXPECT_EQ(written, "<r>a<b>b&gt;<c>c<d></d></c>&lt;e</b><f><c>h</c></f>g</r>");
}

// Every one-byte change of a small note: whatever the reader still reads, the
// parser reads the same.
TEST(PlainForm, ChangedNotesReadAsTheParserReadsThem) {
  const std::string inserts[] = {"<", ">", "&", "\"", "'", " ", "\r", "]]>", "\xC3", "/", "=", ":", "x", "&lt;"};
  int readByHand = 0;
  const auto check = [&](const std::string& xml) {
    const std::optional<std::string> byHand = ReadByHand(xml);
    if (!byHand) return;
    ++readByHand;
    EXPECT_EQ(*byHand, ReadByParser(xml)) << xml;
  };
  for (std::size_t at = 0; at <= kNote.size(); ++at) {
    if (at < kNote.size()) check(kNote.substr(0, at) + kNote.substr(at + 1));
    for (const std::string& insert : inserts) check(kNote.substr(0, at) + insert + kNote.substr(at));
  }
  EXPECT_GT(readByHand, 1000);
}

// Every one-byte change (a byte dropped, replaced or added) of a note written
// as the writers write it, and of one
// that is not: PlainXml, which copies what the reader found already written
// its way, writes what it writes from the tree.
TEST(PlainForm, ChangedNotesWrittenAsFromTheTree) {
  const std::string written =
      "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns=\"http://www.portalfiscal"
      ".inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe35\"><xNome>Caf\xC3\xA9 &amp; P\xC3\xA3o &lt;1&gt; 'a'</xNome>"
      "<vazio></vazio><x a=\"'\" b=\"\"></x></infNFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"
      "<DigestValue>ab+/=</DigestValue></Signature></NFe>\n<protNFe versao=\"4.00\"><infProt><cStat>100</cStat>"
      "</infProt></protNFe></nfeProc>";
  const std::string inserts[] = {"<", ">", "&", "\"", "'", " ", "\t", "\n", "\r", "/", "=", "x", "&lt;", "&quot;",
                                 "&apos;", "&gt;"};
  int readByHand = 0;
  const auto check = [&](const std::string& xml) {
    const std::optional<std::string> fromTree = PlainXmlFromTree(xml);
    if (!fromTree) {
      EXPECT_THROW(PlainXml(std::string_view(xml)), EDOMParseError) << xml;
      return;
    }
    if (ReadByHand(xml)) ++readByHand;
    EXPECT_EQ(PlainXml(std::string_view(xml)), *fromTree) << xml;
  };
  for (const std::string& note : {written, kNote}) test::ForEachOneByteChange(note, inserts, check);
  EXPECT_GT(readByHand, 4000);
}

// Every one-byte change of a note as the writers write it (the namespace after
// the version, as they write the root; an empty element further on): what the
// reader writes in its reading, and what PlainXml writes after a quick reading
// of the text or of another, is what the tree writes.
TEST(PlainForm, ChangedNotesWrittenAheadAsFromTheTree) {
  const std::string note =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/"
      "nfe\"><NFe><infNFe Id=\"NFe35\" versao=\"4.00\"><xNome>Caf\xC3\xA9 &amp; P\xC3\xA3o &lt;1&gt; 'a'</xNome>"
      "<v/></infNFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><DigestValue>ab+/=</DigestValue>"
      "</Signature></NFe><protNFe versao=\"4.00\"><infProt><cStat>100</cStat></infProt></protNFe></nfeProc>\n";
  const std::string inserts[] = {"<", ">", "&", "\"", "'", " ", "\t", "\n", "/", "=", "x", "&lt;", "&quot;", "&apos;",
                                 "&gt;", "<a/>", "]]>"};
  const ValueAt wanted[] = {{{"NFe", "infNFe"}, "Id"}};
  int readByHand = 0;
  const auto check = [&](const std::string& xml) {
    const std::optional<std::string> fromTree = PlainXmlFromTree(xml);
    if (!fromTree) return;
    Recorder recorder;
    std::string written;
    if (PlainFormReader().Read(xml, recorder, &written)) {
      ++readByHand;
      EXPECT_EQ(written, *fromTree) << xml;
    }
    std::string ahead;
    ReadValuesQuickly(xml, wanted, &ahead);
    EXPECT_EQ(PlainXml(xml, WrittenPlainForm{xml, ahead}), *fromTree) << xml;
    // The note's own, written ahead, is not taken for it.
    std::string noteAhead;
    ReadValuesQuickly(note, wanted, &noteAhead);
    EXPECT_EQ(PlainXml(xml, WrittenPlainForm{note, noteAhead}), *fromTree) << xml;
  };
  check(note);
  EXPECT_EQ(readByHand, 1);
  test::ForEachOneByteChange(note, inserts, check);
  EXPECT_GT(readByHand, 2000);
}

// A plain form written ahead goes only to the same text: texts that differ from
// the one read quickly by a byte, by their declaration or by what follows the
// root get their own writing.
TEST(PlainForm, WrittenAheadOnlyForTheSameText) {
  const std::string body =
      "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe Id=\"NFe35\">"
      "<xNome>a &amp; b</xNome></infNFe></NFe><protNFe><infProt><cStat>100</cStat></infProt></protNFe></nfeProc>";
  const std::string read = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body + "\n";
  std::string changed = body;
  changed[changed.find("a &amp;")] = 'z';
  std::string rootChanged = body;  // where the root is written otherwise
  rootChanged[rootChanged.find("4.00")] = '5';
  const std::string texts[] = {
      body,
      read,
      body + " \r\n",
      changed,
      rootChanged,
      body.substr(0, body.size() - 1),
      body + "<r/>",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + body,
      "<?xml version=\"1.0\"?>" + body,
      "\xEF\xBB\xBF" + body,
  };
  const ValueAt wanted[] = {{{"NFe", "infNFe"}, "Id"}};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    for (const std::string_view unprefixed : {"", "http://www.portalfiscal.inf.br/nfe"}) {
      std::string fromTree;
      try {
        fromTree = PlainXml(ParseOutsideXml(text)->children, unprefixed);
      } catch (const EDOMParseError&) {
        fromTree = "refused";
      }
      std::string ahead;
      const std::optional<QuickValues> values = ReadValuesQuickly(read, wanted, &ahead);
      ASSERT_TRUE(values.has_value());
      EXPECT_EQ(values->values[0], "NFe35");
      std::string written;
      try {
        written = unprefixed.empty() ? PlainXml(text, WrittenPlainForm{read, ahead})
                                     : PlainXml(std::string_view(text), unprefixed);
      } catch (const EDOMParseError&) {
        written = "refused";
      }
      EXPECT_EQ(written, fromTree);
      // The next writing is a reading again.
      if (fromTree != "refused") {
        EXPECT_EQ(PlainXml(std::string_view(text), unprefixed), fromTree);
      }
    }
  }
}

// PlainXml and the quick reading give with the reader what they gave without it.
TEST(PlainForm, PlainXmlOfTheSamplesAsFromTheTree) {
  std::vector<std::string> documents{kNote};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(test::SamplesDir()))
    if (entry.path().extension() == ".xml") documents.push_back(test::ReadBytes(entry.path()));
  const ValueAt wanted[] = {{{"NFe", "infNFe"}, "Id"}, {{"NFe", "infNFe", "xNome"}, ""},
                            {{"protNFe", "infProt", "cStat"}, ""}};
  int read = 0;
  for (const std::string& document : documents) {
    if (!ReadByHand(document)) continue;
    ++read;
    const ParsedXml doc = ParseOutsideXml(document);
    EXPECT_EQ(PlainXml(std::string_view(document)), PlainXml(doc->children));
    const std::optional<QuickValues> quick = ReadValuesQuickly(document, wanted);
    ASSERT_TRUE(quick.has_value());
    EXPECT_EQ(quick->root, dom::View(xmlDocGetRootElement(doc.get())->name));
  }
  EXPECT_GT(read, 5);
  const std::optional<QuickValues> note = ReadValuesQuickly(kNote, wanted);
  ASSERT_TRUE(note.has_value());
  EXPECT_EQ(note->values[0], "NFe35");
  EXPECT_EQ(note->values[1], "Caf\xC3\xA9 & P\xC3\xA3o <1> \"x\" 'y' ]] > a\tb\nc");
  EXPECT_EQ(note->values[2], "100");
}

}  // namespace
}  // namespace velnor::xml
