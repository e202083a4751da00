/*
 * Checks TLeitor, which reads fiscal XML by searching its text rather than building a tree.
 * Arquivo holds the whole document and Grupo the part in use. rExtrai at level 1 searches Arquivo,
 * at a deeper level the group last found one level above, and puts its result in Grupo, where
 * rCampo and rAtributo then look. Callers therefore extract from the outside in before they read
 * fields. The later tests cover conversion by field type, text decoding, loading, and a round trip
 * through TGerador.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fiscal/xml/gerador.h"
#include "fiscal/xml/leitor.h"
#include "platform/base/errors.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

// The variations serve particular tests: XNOME in capitals with an escaped ampersand, a CNPJ in
// one party and a CPF in the other, and a third item whose value is written 1.234,56.
const std::string kNota =
    "<nfeProc versao=\"4.00\"><NFe>"
    "<infNFe versao=\"4.00\" Id=\"NFe35190311222333000181550010000000011000000019\">"
    "<ide><cUF>35</cUF><dhEmi>2019-03-01T10:20:30-03:00</dhEmi></ide>"
    "<emit><CNPJ>11222333000181</CNPJ><XNOME>Emitente &amp; Cia</XNOME></emit>"
    "<dest><CPF>11144477735</CPF><xNome>Destinatário</xNome></dest>"
    "<det nItem=\"1\"><prod><cProd>A</cProd><vProd>10.00</vProd></prod></det>"
    "<det nItem=\"2\"><prod><cProd>B</cProd><vProd>20.50</vProd></prod></det>"
    "<det nItem=\"3\"><prod><cProd>C</cProd><vProd>1.234,56</vProd></prod></det>"
    "<total><ICMSTot><vProd>1264.06</vProd></ICMSTot></total>"
    "</infNFe></NFe></nfeProc>";

// Grupo is set as well as Arquivo, so a test can read fields at once without extracting a group
// first.
TLeitor ReaderOf(const std::string& xml) {
  TLeitor r;
  r.Arquivo = xml;
  r.Grupo = xml;
  return r;
}

TEST(Leitor, ExtractsRepeatedGroupsByOccurrence) {
  TLeitor r = ReaderOf(kNota);
  const std::string infNFe = r.rExtrai(1, "infNFe");
  EXPECT_TRUE(infNFe.starts_with("<infNFe versao=\"4.00\" Id=\"NFe3519"));
  EXPECT_TRUE(infNFe.ends_with("</total></infNFe>"));

  // The third argument is the name of the closing tag, taken from the opening one when empty; the
  // fourth is the occurrence, counted from 1.
  EXPECT_EQ(r.rExtrai(2, "det", "", 2),
            "<det nItem=\"2\"><prod><cProd>B</cProd><vProd>20.50</vProd></prod></det>");
  EXPECT_EQ(r.Grupo, r.rExtrai(2, "det", "", 2));
  // Level 3 searches the second det, found at level 2, so this is the prod of item B and not the
  // first in the document.
  EXPECT_EQ(r.rExtrai(3, "prod"), "<prod><cProd>B</cProd><vProd>20.50</vProd></prod>");
  EXPECT_EQ(r.rCampo(tcStr, "cProd").AsText(), "B");

  std::string items;
  // The loop callers use for repeated groups. Level 2 searches the infNFe kept at level 1 each
  // time, so reading a field in between does not disturb the count. The fourth call finds nothing,
  // which ends the loop and empties Grupo.
  for (int i = 1; !r.rExtrai(2, "det", "", i).empty(); ++i)
    items += r.rCampo(tcStr, "cProd").AsText();
  EXPECT_EQ(items, "ABC");
  EXPECT_EQ(r.Grupo, "");
  // Occurrences past the last one run out of text.
  EXPECT_EQ(r.rExtrai(2, "det", "", 9), "");
  EXPECT_EQ(r.rExtrai(2, "det", "", 5), "");
}

TEST(Leitor, ExtractIsCaseSensitiveAndMissesUnclosedGroups) {
  TLeitor r = ReaderOf(kNota);
  // Group names must match in letter case, while rCampo ignores it for fields. Blanks around a
  // name are trimmed.
  EXPECT_EQ(r.rExtrai(1, "INFNFE"), "");
  EXPECT_EQ(r.rExtrai(1, "NFe"), r.rExtrai(1, " NFe ", "NFe"));
  EXPECT_EQ(r.rExtrai(1, "ide"),
            "<ide><cUF>35</cUF><dhEmi>2019-03-01T10:20:30-03:00</dhEmi></ide>");
  // A missing group clears Grupo but leaves the level's last group.
  EXPECT_EQ(r.rExtrai(1, "cobr"), "");
  EXPECT_EQ(r.Grupo, "");
  // Level 2 still finds cUF because level 1 kept the ide group from before the failed search for
  // cobr.
  EXPECT_EQ(r.rExtrai(2, "cUF"), "<cUF>35</cUF>");

  TLeitor open = ReaderOf("<a><b>1</b><c>2");
  EXPECT_EQ(open.rExtrai(1, "c"), "");
  // "<name:" also starts a group.
  TLeitor prefixed = ReaderOf("<x><Sig:a>1</Sig:a></x>");
  // The opening tag is found by "Sig" alone, but the closing name has to be given in full.
  EXPECT_EQ(prefixed.rExtrai(1, "Sig", "Sig:a"), "<Sig:a>1</Sig:a>");
}

TEST(Leitor, ExtractAcceptsLevelsOneToTen) {
  TLeitor r = ReaderOf(kNota);
  // There are ten levels, numbered from 1; the numbers on either side raise instead of returning
  // empty text.
  EXPECT_THROW(r.rExtrai(0, "NFe"), EListError);
  EXPECT_THROW(r.rExtrai(11, "NFe"), EListError);
  EXPECT_EQ(r.rExtrai(1, "nfeProc").substr(0, 9), "<nfeProc ");
  // An extracted group includes its own tags, so the same name can be found again inside it at the
  // next level.
  for (int level = 2; level <= 10; ++level) EXPECT_NE(r.rExtrai(level, "nfeProc"), "");
}

TEST(Leitor, FieldTagsIgnoreLetterCase) {
  TLeitor r = ReaderOf(kNota);
  r.rExtrai(1, "emit");
  // tcStr decodes the entity; tcEsp returns the text as it stands in the document.
  EXPECT_EQ(r.rCampo(tcStr, " xNome ").AsText(), "Emitente & Cia");
  EXPECT_EQ(r.rCampo(tcEsp, "xnome").AsText(), "Emitente &amp; Cia");
  EXPECT_EQ(r.rCampoCNPJCPF(), "11222333000181");
  r.rExtrai(1, "dest");
  EXPECT_EQ(r.rCampoCNPJCPF(), "11144477735");
  EXPECT_EQ(r.rCampo(tcStr, "xNome").AsText(), "Destinatário");
  // A field that is absent reads as empty text or 0, so a caller cannot tell it from one that is
  // present but empty.
  EXPECT_EQ(r.rCampo(tcStr, "xFant").AsText(), "");
  EXPECT_EQ(r.rCampo(tcInt, "nro").AsInt64(), 0);
}

TEST(Leitor, StopTagLimitsTheSearch) {
  TLeitor r = ReaderOf("<g><vBC>1.00</vBC><ICMSST><vBC>2.00</vBC></ICMSST><pICMS>7</pICMS></g>");
  // The third argument ends the search where that tag begins. Here vBC is taken from before
  // ICMSST; a pICMS that lies beyond it reads as 0.
  EXPECT_DOUBLE_EQ(r.rCampo(tcDe2, "vBC", "ICMSST").AsDouble(), 1.0);
  // The field's first occurrence lies after the stop tag: empty.
  EXPECT_DOUBLE_EQ(r.rCampo(tcDe2, "pICMS", "ICMSST").AsDouble(), 0.0);
  // An absent stop tag does not limit.
  EXPECT_DOUBLE_EQ(r.rCampo(tcDe2, "pICMS", "ICMS90").AsDouble(), 7.0);
}

TEST(Leitor, FieldWithAttributesOrSelfClosing) {
  TLeitor r =
      ReaderOf("<g><docZip NSU=\"000001\" schema=\"resNFe_v1.01.xsd\"> H4sI </docZip><x/></g>");
  // Attributes in the opening tag do not hinder the match, and blanks around the content are
  // trimmed.
  EXPECT_EQ(r.rCampo(tcStr, "docZip").AsText(), "H4sI");
  EXPECT_EQ(r.rCampo(tcStr, "x").AsText(), "");
  EXPECT_EQ(r.rAtributo("NSU").AsText(), "000001");
  // The attribute name may carry its equals sign.
  EXPECT_EQ(r.rAtributo("schema=", "docZip").AsText(), "resNFe_v1.01.xsd");
}

TEST(Leitor, IntegersKeepOnlyDigits) {
  TLeitor r = ReaderOf("<a>-5</a><b></b><c>1.234</c><d>99999999999</d><e>abc</e>");
  // Anything but digits is dropped, the minus sign included: "-5" gives 5 and "1.234" gives 1234.
  EXPECT_EQ(r.rCampo(tcInt, "a").AsInt64(), 5);
  EXPECT_EQ(r.rCampo(tcInt, "b").AsInt64(), 0);
  EXPECT_EQ(r.rCampo(tcInt, "c").AsInt64(), 1234);
  // 99999999999 exceeds the 32-bit maximum of 2147483647, and tcInt then gives 0 rather than
  // raising. tcInt64 reads it in full.
  EXPECT_EQ(r.rCampo(tcInt, "d").AsInt64(), 0);
  EXPECT_EQ(r.rCampo(tcInt64, "d").AsInt64(), 99999999999);
  EXPECT_EQ(r.rCampo(tcInt, "e").AsInt64(), 0);
  EXPECT_EQ(r.rCampo(tcInt, "a").kind(), FieldValue::Kind::Integer);
}

struct DateCase {
  TpcnTipoCampo tipo;
  const char* content;
  CivilDateTime expected;
};

TEST(Leitor, DatesAndTimesByType) {
  // The offset and the fraction of a second are ignored: 10:20:30-03:00 stays 10:20:30. Missing
  // seconds count as 0, and with the day first the T or blank before the time is optional.
  // Undelimited dates depend on the type: tcDatCFe puts the year first, tcDatBol the day. A time
  // alone, or empty content, falls on 1899-12-30, day zero of this date type.
  const DateCase cases[] = {
      {tcDatHor, "2019-03-01T10:20:30-03:00", {2019, 3, 1, 10, 20, 30}},
      {tcDatHor, "2019-03-01T10:20:30.123Z", {2019, 3, 1, 10, 20, 30}},
      {tcDatHor, "01/03/2019 10:20:30", {2019, 3, 1, 10, 20, 30}},
      {tcDatHor, "01/03/2019T10:20:30", {2019, 3, 1, 10, 20, 30}},
      {tcDatHor, "01/03/201910:20:30", {2019, 3, 1, 10, 20, 30}},
      {tcDatHor, "2019-03-01T10:20", {2019, 3, 1, 10, 20, 0}},
      {tcDat, "2019-03-01", {2019, 3, 1}},
      {tcHor, "10:20:30", {1899, 12, 30, 10, 20, 30}},
      {tcDatCFe, "20190301", {2019, 3, 1}},
      {tcHorCFe, "102030", {1899, 12, 30, 10, 20, 30}},
      {tcDatVcto, "01/03/2019", {2019, 3, 1}},
      {tcDatHorCFe, "20190301102030", {2019, 3, 1, 10, 20, 30}},
      {tcDatBol, "01032019", {2019, 3, 1}},
      {tcDatHor, "", {1899, 12, 30}},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.content);
    TLeitor r = ReaderOf(std::string("<d>") + c.content + "</d>");
    const FieldValue value = r.rCampo(c.tipo, "d");
    EXPECT_EQ(value.kind(), FieldValue::Kind::DateTime);
    // Comparing the parts avoids rounding trouble with fractions of a day and shows which part is
    // wrong.
    const CivilDateTime got = DecodeDateTime(value.AsDateTime());
    EXPECT_EQ(got.year, c.expected.year);
    EXPECT_EQ(got.month, c.expected.month);
    EXPECT_EQ(got.day, c.expected.day);
    EXPECT_EQ(got.hour, c.expected.hour);
    EXPECT_EQ(got.minute, c.expected.minute);
    EXPECT_EQ(got.second, c.expected.second);
  }
}

TEST(Leitor, MalformedDatesRaise) {
  // Unlike empty content, a wrong date raises. A date alone is valid for tcDat but not for
  // tcDatHor, which needs the time too.
  const std::pair<TpcnTipoCampo, const char*> cases[] = {
      {tcDat, "2019-02-30"}, {tcDat, "2019-0A-01"}, {tcDatHor, "2019-03-01"},
      {tcDatHor, "01/03/2019"}, {tcHor, "25:00:00"}, {tcDatHor, "2019-03-01T10:61"}};
  for (const auto& [tipo, content] : cases) {
    TLeitor r = ReaderOf(std::string("<d>") + content + "</d>");
    EXPECT_THROW(r.rCampo(tipo, "d"), EConvertError) << content;
  }
}

TEST(Leitor, DecimalsAcceptEitherSeparator) {
  TLeitor r = ReaderOf(kNota);
  r.rExtrai(1, "det", "", 3);
  const FieldValue value = r.rCampo(tcDe2, "vProd");
  // With both separators present, the point groups thousands and the comma marks the decimals.
  EXPECT_DOUBLE_EQ(value.AsDouble(), 1234.56);
  // Raw currency counts ten-thousandths: 1234.56 is 12345600.
  EXPECT_EQ(value.AsCurrency(), Currency::FromRaw(12345600));

  TLeitor more = ReaderOf("<a>0.1234567891</a><b>abc</b><c></c><d>-2,5</d>");
  EXPECT_DOUBLE_EQ(more.rCampo(tcDe10, "a").AsDouble(), 0.1234567891);
  EXPECT_EQ(more.rCampo(tcDe10, "a").kind(), FieldValue::Kind::Double);
  // Text that is not a number gives 0 here, where a bad date would raise. The minus sign is kept,
  // unlike in integers.
  EXPECT_DOUBLE_EQ(more.rCampo(tcDe2, "b").AsDouble(), 0.0);
  EXPECT_DOUBLE_EQ(more.rCampo(tcDe2, "c").AsDouble(), 0.0);
  EXPECT_DOUBLE_EQ(more.rCampo(tcDe7, "d").AsDouble(), -2.5);
}

TEST(Leitor, DecimalsWithImpliedPoint) {
  TLeitor r = ReaderOf("<a>12345</a><b>5</b><c>12,3</c><d></d>");
  // The content is now taken as bare digits, and the type says how many are decimals: 12345 is
  // 123.45 as tcDe2 and 0.012345 as tcDe6. Empty content still gives 0, but a separator raises.
  r.FloatIsIntString = true;
  EXPECT_EQ(r.rCampo(tcDe2, "a").AsCurrency(), Currency::FromRaw(1234500));
  EXPECT_DOUBLE_EQ(r.rCampo(tcDe2, "b").AsDouble(), 0.05);
  EXPECT_DOUBLE_EQ(r.rCampo(tcDe6, "a").AsDouble(), 0.012345);
  EXPECT_DOUBLE_EQ(r.rCampo(tcDe2, "d").AsDouble(), 0.0);
  EXPECT_THROW(r.rCampo(tcDe2, "c"), EConvertError);
}

TEST(Leitor, TypesNotReadRaise) {
  TLeitor r = ReaderOf("<vProd>10</vProd>");
  // These types are not supported for reading, and the error names the tag in capitals whatever
  // case the caller used.
  for (TpcnTipoCampo tipo : {tcBoolStr, tcStrOrig, tcNumStr, tcDe1}) {
    try {
      r.rCampo(tipo, "vProd");
      ADD_FAILURE() << "no exception for type " << static_cast<int>(tipo);
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), "Tag <VPROD> com conteúdo inválido. 10");
    }
  }
}

TEST(Leitor, DecodeXmlText) {
  // The ampersand is decoded before the other entities and the hex references. In a reference,
  // characters that are not hex digits are skipped, a value above 10FFFF leaves its digits as
  // text, and a missing semicolon at the end is tolerated. CDATA loses its wrapper and the blanks
  // inside it, but its content is not decoded.
  const std::pair<const char*, const char*> cases[] = {
      {"a &lt;b&gt; &quot;c&quot; &#39;d&#39;", "a <b> \"c\" 'd'"},
      {"&amp;lt;", "<"},           // an escaped entity is decoded by the later pass
      {"&amp;amp;lt;", "&amp;lt;"},  // each pass runs once
      {" <![CDATA[ <b>&amp;</b> ]]> ", "<b>&amp;</b>"},
      {"&#x41;&#x263A;&#xe9;", "A☺é"},
      {"a&#x9;b&#xA;c", "a\tb\nc"},
      {"&#x26;#x41;", "&#x41;"},  // what a reference produces is not decoded again
      {"&#xZZ;x", "ZZx"},
      {"&#x110000;", "110000"},
      {"x &#x41", "x A"},
      {"&amp;#x42;", "B"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(DecodeXmlText(in), out) << in;
}

TEST(Leitor, AttributesInEitherQuotes) {
  TLeitor r = ReaderOf(kNota);
  r.rExtrai(1, "infNFe");
  EXPECT_EQ(r.rAtributo("Id").AsText(), "NFe35190311222333000181550010000000011000000019");
  EXPECT_EQ(r.rAtributo("versao").AsText(), "4.00");

  // Blanks around the equals sign are accepted and entities are decoded. An unclosed quote, an
  // unknown name and a blank name all give empty text.
  TLeitor single = ReaderOf("<infNFe versao='4.00' Id = 'NFe123' x=\"a&amp;b\" y=\"\" z=\"open>");
  EXPECT_EQ(single.rAtributo("Id").AsText(), "NFe123");
  EXPECT_EQ(single.rAtributo("x").AsText(), "a&b");
  EXPECT_EQ(single.rAtributo("y").AsText(), "");
  EXPECT_EQ(single.rAtributo("z").AsText(), "");
  EXPECT_EQ(single.rAtributo("w").AsText(), "");
  EXPECT_EQ(single.rAtributo(" ").AsText(), "");
  EXPECT_EQ(single.rAtributo("Id").kind(), FieldValue::Kind::Text);

  // The match after Tag wins when Tag comes after the first match.
  TLeitor two = ReaderOf("<a versao=\"1\"><b versao=\"2\"/></a>");
  EXPECT_EQ(two.rAtributo("versao", "<b").AsText(), "2");
  EXPECT_EQ(two.rAtributo("versao", "<a").AsText(), "1");
}

TEST(Leitor, PosLastAndSavedGroups) {
  EXPECT_EQ(TLeitor::PosLast(">", "<a><b>"), 6);
  // Positions count from 1, with 0 for not found or for an empty search text. Overlapping matches
  // count, so the last "aa" in "aaa" is at 2.
  EXPECT_EQ(TLeitor::PosLast("aa", "aaa"), 2);
  EXPECT_EQ(TLeitor::PosLast("x", "abc"), 0);
  EXPECT_EQ(TLeitor::PosLast("", "abc"), 0);

  TLeitor r = ReaderOf("<a><b>1</b></a>");
  // With nothing stored, restoring falls back to the whole document.
  r.GroupRestore();
  EXPECT_EQ(r.Grupo, r.Arquivo);
  r.rExtrai(1, "b");
  r.GroupStore();
  r.Grupo = "x";
  // Passing false keeps the stored group for another restore. The default discards it, which is
  // why the final call below returns to Arquivo.
  r.GroupRestore(false);
  EXPECT_EQ(r.Grupo, "<b>1</b>");
  r.Grupo = "x";
  r.GroupRestore();
  EXPECT_EQ(r.Grupo, "<b>1</b>");
  r.GroupRestore();
  EXPECT_EQ(r.Grupo, r.Arquivo);
}

TEST(Leitor, LoadsFilesAndStreams) {
  test::TempDir folder;
  const auto write = [&](const char* name, const std::string& bytes) {
    test::WriteBytes(folder / name, bytes);
    return (folder / name).string();
  };
  TLeitor r;
  // Loading from a file turns line ends into CRLF and adds one at the end, except for an empty
  // file. Bytes that are not UTF-8 are converted from the ANSI encoding, and a byte order mark is
  // removed.
  EXPECT_TRUE(r.CarregarArquivo(write("lf.xml", "<a>\n<b>1</b>\r\n</a>")));
  EXPECT_EQ(r.Arquivo, "<a>\r\n<b>1</b>\r\n</a>\r\n");
  r.CarregarArquivo(write("ansi.xml", "<a>A\xE7\xE3o</a>\r"));
  EXPECT_EQ(r.Arquivo, "<a>Ação</a>\r\n");
  r.CarregarArquivo(write("bom.xml", "\xEF\xBB\xBF<a>é</a>"));
  EXPECT_EQ(r.Arquivo, "<a>é</a>\r\n");
  r.CarregarArquivo(write("empty.xml", ""));
  EXPECT_EQ(r.Arquivo, "");
  EXPECT_THROW(r.CarregarArquivo((folder / "missing.xml").string()), EFileError);

  std::istringstream stream("<a>\n1</a>");
  EXPECT_TRUE(r.CarregarArquivo(stream));
  // Text loaded from a stream keeps its line ends as they are.
  EXPECT_EQ(r.Arquivo, "<a>\n1</a>");
}

TEST(Leitor, ReadsWhatTheWriterWrote) {
  TGerador g;
  g.wGrupo("prod", "I01");
  // The writer must escape these characters and the reader undo it, so the text returns unchanged.
  g.wCampo(tcStr, "I04", "xProd", 1, 120, 1, "Parafuso <M8> & porca", "", true);
  g.wCampo(tcDe4, "I10", "qCom", 1, 15, 1, 2.5);
  g.wCampo(tcDe2, "I11", "vProd", 1, 15, 1, Currency::FromRaw(1234500));
  g.wCampo(tcDatHor, "I12", "dVal", 19, 19, 1,
           FieldValue::FromDateTime(EncodeDate(2020, 2, 29) + EncodeTime(23, 59, 58)));
  g.wCampo(tcInt, "I13", "nItem", 3, 3, 1, 7);
  g.wGrupo("/prod");
  // Stops here if the writer raised an alert about a field, since comparing what was read back
  // would then mislead.
  ASSERT_TRUE(g.ListaDeAlertas.empty());

  TLeitor r = ReaderOf(g.ArquivoFormatoXML);
  r.rExtrai(1, "prod");
  EXPECT_EQ(r.rCampo(tcStr, "xProd").AsText(), "Parafuso <M8> & porca");
  EXPECT_DOUBLE_EQ(r.rCampo(tcDe4, "qCom").AsDouble(), 2.5);
  EXPECT_EQ(r.rCampo(tcDe2, "vProd").AsCurrency(), Currency::FromRaw(1234500));
  EXPECT_EQ(r.rCampo(tcDatHor, "dVal").AsText(), "2020-02-29 23:59:58");
  EXPECT_EQ(r.rCampo(tcInt, "nItem").AsInt64(), 7);
}

}  // namespace
}  // namespace velnor
