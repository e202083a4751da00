// Every reader of outside and stored XML refuses what the one parser of outside
// XML refuses, and for the same reason. That no library of the program calls
// libxml2's parser but that one entry is tests/app/xml_parser_callers_test.cpp.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "nfe/model/proc_nfe.h"
#include "platform/xml/outside_xml.h"
#include "platform/xml/xml_node.h"
#include "platform/xml/xml_errors.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "transport/security/libxml2_document.h"
#include "transport/security/schema_cache.h"

namespace velnor {
namespace {

constexpr std::string_view kNFe = "http://www.portalfiscal.inf.br/nfe";
// Well-formed and plain ASCII, with no declaration. The hostile variants rely on this: a DOCTYPE
// is put straight in front, and the EBCDIC conversion handles ASCII only.
const std::string kStatus = "<consStatServ versao=\"4.00\" xmlns=\"" + std::string(kNFe) +
                            "\"><tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>";
// The key in the Id is the one the receipt in Readers answers for, so note and receipt belong
// together when TProcNFe joins them.
const std::string kNote = "<NFe xmlns=\"" + std::string(kNFe) +
                          "\"><infNFe Id=\"NFe35190311222333000181550010000001231123456703\" versao=\"4.00\"/></NFe>";

// Printable ASCII in IBM037, an EBCDIC the parser reads: "<!DOCTYPE" is not
// among its bytes as ASCII.
std::string Ebcdic(std::string_view ascii) {
  static constexpr std::string_view kPrintable =
      "\x40\x5A\x7F\x7B\x5B\x6C\x50\x7D\x4D\x5D\x5C\x4E\x6B\x60\x4B\x61\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9"
      "\x7A\x5E\x4C\x7E\x6E\x6F\x7C\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xE2"
      "\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xBA\xE0\xBB\xB0\x6D\x79\x81\x82\x83\x84\x85\x86\x87\x88\x89\x91\x92\x93\x94"
      "\x95\x96\x97\x98\x99\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xA9\xC0\x4F\xD0\xA1";
  std::string out;
  // The table starts at the blank, 0x20, so A (0x41) is at index 33. There is no bounds check: a
  // line break or an accented letter would index outside the table, so documents passed in must be
  // printable ASCII.
  for (const char c : ascii) out += kPrintable[static_cast<unsigned char>(c) - 0x20];
  return out;
}

// A document the reader reads well (`well`) made hostile in each way the entry
// refuses.
struct Hostile {
  // make takes the good document and its root's name, which a DOCTYPE has to carry.
  const char* name;
  std::function<std::string(const std::string& well, const std::string& root)> make;
};

const std::vector<Hostile>& HostileDocuments() {
  // Built at the first call and kept, so the reference handed out stays valid.
  static const std::vector<Hostile> cases{
      {"a DTD", [](const std::string& well, const std::string& root) {
         return "<!DOCTYPE " + root + " [<!ENTITY a \"2\">]>" + well;
       }},
      {"a DTD the text search misses", [](const std::string& well, const std::string& root) {
         // The declaration is converted along with the rest and names the encoding, which the
         // parser needs to read what follows.
         return Ebcdic("<?xml version=\"1.0\" encoding=\"IBM037\"?><!DOCTYPE " + root + ">" + well);
       }},
      {"an entity", [](const std::string& well, const std::string&) {
         // The last "</" opens the root's closing tag, so the reference lands inside the root,
         // after its other content. Nothing declares the entity.
         return well.substr(0, well.rfind("</")) + "&a;" + well.substr(well.rfind("</"));
       }},
      {"bytes not UTF-8", [](const std::string& well, const std::string&) {
         // Each of the two high bytes would need continuation bytes after it in UTF-8, and ASCII
         // follows instead.
         return well.substr(0, well.rfind("</")) + "<x>\xE7\xE3o</x>" + well.substr(well.rfind("</"));
       }},
  };
  return cases;
}

// Why the entry refuses the text; empty when it reads it.
std::string EntryRefusal(std::string_view text) {
  // Catches only the parse error. An exception of another type goes on to the test and fails it,
  // and is not taken for a refusal.
  try {
    xml::ParseOutsideXml(text);
    return {};
  } catch (const xml::EDOMParseError& e) {
    return e.Reason();
  }
}

// A reader of outside XML: reads `text` and tells why it refused it, empty
// when it read it. `same` when it gives the entry's own reason.
struct Reader {
  // well is a document this reader accepts and root the name of its root element. same starts as
  // true, so only readers that tell the refusal in their own words set it to false.
  const char* name;
  std::string well;
  const char* root;
  std::function<std::string(std::string_view text)> read;
  bool same = true;
};

// Runs a reader, drops its result and turns a refusal into the same kind of text as EntryRefusal,
// so that the two can be compared directly.
template <typename Read>
std::string Reason(Read read) {
  try {
    read();
    return {};
  } catch (const xml::EDOMParseError& e) {
    return e.Reason();
  }
}

// The first alert of an nfeProc built from stored files, or empty.
std::string ProcAlert(const test::TempDir& dir, std::string_view note, std::string_view receipt) {
  // Both files are written anew under fixed names on each call, so nothing of the previous case is
  // left in them.
  test::WriteBytes(dir / "nfe.xml", std::string(note));
  test::WriteBytes(dir / "reci.xml", std::string(receipt));
  TProcNFe proc;
  proc.Versao = "4.00";
  proc.nProt = "135190000000001";
  proc.PathNFe = (dir / "nfe.xml").string();
  proc.PathRetConsReciNFe = (dir / "reci.xml").string();
  proc.GerarXML();
  // GerarXML reports an unreadable file as an alert, so the alert stands for the refusal and an
  // empty list for success.
  return proc.Gerador.ListaDeAlertas.empty() ? std::string() : proc.Gerador.ListaDeAlertas.front();
}

// The two TProcNFe readers hold dir by reference, so the folder must outlive the returned list.
// schema and receipt are locals and are captured by value for that reason.
std::vector<Reader> Readers(const test::TempDir& dir) {
  const std::string schema = (test::SchemasDir() / "PL_009_V4" / "consStatServ_v4.00.xsd").string();
  const std::string receipt = "<retConsReciNFe versao=\"4.00\" xmlns=\"" + std::string(kNFe) +
                              "\"><tpAmb>2</tpAmb><cStat>104</cStat><protNFe versao=\"4.00\"><infProt>"
                              "<chNFe>35190311222333000181550010000001231123456703</chNFe></infProt>"
                              "</protNFe></retConsReciNFe>";
  return {
      {"ParseOutsideXmlToRead", kStatus, "consStatServ",
       [](std::string_view t) { return Reason([&] { xml::ParseOutsideXmlToRead(t); }); }},
      {"PlainXml", kStatus, "consStatServ", [](std::string_view t) { return Reason([&] { xml::PlainXml(t); }); }},
      {"IndexXml", kStatus, "consStatServ", [](std::string_view t) { return Reason([&] { xml::IndexXml(t); }); }},
      {"ReadValuesQuickly", kStatus, "consStatServ",
       [](std::string_view t) {
         // One wanted value is enough: the interest is in whether the text is refused, not in what
         // is read.
         const xml::ValueAt wanted[] = {{{"tpAmb"}, ""}};
         return Reason([&] { xml::ReadValuesQuickly(t, wanted); });
       }},
      {"TXMLDocument::LoadFromXML", kStatus, "consStatServ",
       [](std::string_view t) { return Reason([&] { xml::TXMLDocument::LoadFromXML(t); }); }},
      {"OutsideXmlReading", kStatus, "consStatServ",
       [](std::string_view t) {
         return Reason([&] {
           xml::OutsideXmlReading reading(t);
           // Parse tells failure by its result, which is turned into an exception here. The reason
           // is made up on the spot, hence same is false.
           if (!reading.Parse()) throw xml::EDOMParseError("não lido", 0, "");
         });
       },
       false},
      {"xmlsign::ParseDocument", kStatus, "consStatServ",
       [](std::string_view t) { return xmlsign::ParseDocument(t) ? std::string() : "nulo"; }, false},
      {"xmlsign::ParseDocumentToRead", kStatus, "consStatServ",
       [](std::string_view t) { return xmlsign::ParseDocumentToRead(t) ? std::string() : "nulo"; }, false},
      {"ValidateWithSchema", kStatus, "consStatServ",
       [schema](std::string_view t) {
         std::string why;
         if (xmlsign::ValidateWithSchema(t, schema, why)) return std::string();
         // An invalid document would also give false. The prefix makes sure the refusal came from
         // the parsing and not from the schema.
         EXPECT_THAT(why, ::testing::StartsWith("Erro: Falha ao interpretar o XML"));
         return why;
       },
       false},
      {"TProcNFe's stored note", kNote, "NFe",
       [&dir, receipt](std::string_view t) { return ProcAlert(dir, t, receipt); }, false},
      {"TProcNFe's stored receipt answer", receipt, "retConsReciNFe",
       [&dir](std::string_view t) { return ProcAlert(dir, kNote, t); }, false},
  };
}

TEST(OutsideXmlReaders, EachRefusesWhatTheEntryRefusesForItsReason) {
  // Declared before the readers that refer to it, so it is still there whenever they run.
  const test::TempDir dir;
  for (const Reader& reader : Readers(dir)) {
    SCOPED_TRACE(reader.name);
    // The good document first: a reader that refused everything would otherwise pass the cases
    // below.
    EXPECT_EQ(reader.read(reader.well), "") << "the document made well";
    for (const Hostile& hostile : HostileDocuments()) {
      SCOPED_TRACE(hostile.name);
      const std::string text = hostile.make(reader.well, reader.root);
      const std::string entry = EntryRefusal(text);
      // If the entry itself accepted the text there would be no reason to compare with, and
      // HasSubstr of an empty string would match any refusal.
      ASSERT_NE(entry, "");
      const std::string refusal = reader.read(text);
      EXPECT_NE(refusal, "");
      if (reader.same) {
        EXPECT_EQ(refusal, entry);
      }
      // Here the entry's reason is part of a longer alert, so it is searched for and not compared.
      // The choice goes by the reader's name, so renaming those entries in Readers would silently
      // skip this check.
      if (std::string(reader.name).starts_with("TProcNFe")) {
        EXPECT_THAT(refusal, ::testing::HasSubstr(entry));
      }
    }
  }
}

}  // namespace
}  // namespace velnor
