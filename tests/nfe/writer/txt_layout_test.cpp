// The NF-e TXT layout of each version, and the TXT that the writer fills from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "nfe/writer/nfe_w.h"
#include "nfe/writer/txt_layout.h"
#include "tests/nfe/writer/nfe_writer_fixture.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

// The layout split after each LF CR; false when a line ends otherwise.
bool SplitLayout(const std::string& layout, std::vector<std::string>& lines) {
  // The separator is LF before CR, the reverse of the usual order. Text with ordinary CR LF
  // endings fails: in "A\r\nB\r\n" no LF CR is found at all, and in "A\r\n\r" the line left over
  // is "A\r", which the check for stray breaks rejects. An empty layout returns true with no
  // lines, so callers must check the count as well.
  std::size_t from = 0;
  while (from < layout.size()) {
    const std::size_t end = layout.find("\n\r", from);
    if (end == std::string::npos) return false;
    const std::string line = layout.substr(from, end - from);
    if (line.find_first_of("\r\n") != std::string::npos) return false;
    lines.push_back(line);
    from = end + 2;
  }
  return true;
}

// A layout version and the number of lines its layout must have.
struct VersionCase {
  const char* versao;
  std::size_t count;
};

TEST(TxtLayout, EveryVersionHasItsLinesEachEndingInLfCr) {
  for (const VersionCase& c : {VersionCase{"1.10", 87}, VersionCase{"2.00", 105},
                               VersionCase{"3.10", 118}, VersionCase{"4.00", 130}}) {
    SCOPED_TRACE(c.versao);
    std::vector<std::string> lines;
    const std::string layout = BuildTxtLayout(c.versao);
    ASSERT_TRUE(SplitLayout(layout, lines));
    EXPECT_EQ(lines.size(), c.count);
    EXPECT_TRUE(layout.ends_with("\n\r"));
    for (const std::string& line : lines) {
      // Only unaccented letters are looked for, so the mark ¨ after the field names does not
      // disturb the check.
      EXPECT_EQ(line.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << line;
      EXPECT_TRUE(line.starts_with("<")) << line;
    }
  }
  // The version must match exactly: a missing zero, a trailing blank or a decimal comma gives an
  // empty layout, not the nearest one.
  for (const char* other : {"4.0", "3.1", "", "4.00 ", "5.00", "4,00"})
    EXPECT_EQ(BuildTxtLayout(other), "") << other;
}

struct LineCase {
  const char* versao;
  std::size_t number;  // from 1
  const char* line;
};

// Whole lines are compared, including the blanks that pad the record name. Endings inside a field
// name, such as VERP or CONDVEI, are therefore part of what is expected.
TEST(TxtLayout, ChosenLinesAsListedUpperCased) {
  const LineCase cases[] = {
      {"1.10", 1, "<B01>       NOTA FISCAL|1"},
      {"1.10", 2, "<B01>     A|1.10|^ID^"},
      {"1.10", 21,
       "<J01>     J|TPOP¨|CHASSI¨|CCOR¨|XCOR¨|POT¨|CM3¨|PESOL¨|PESOB¨|NSERIE¨|TPCOMB¨|NMOTOR¨|"
       "CMKG¨|DIST¨|RENAVAM¨|ANOMOD¨|ANOFAB¨|TPPINT¨|TPVEIC¨|ESPVEIC¨|VIN¨|CONDVEI"},
      {"1.10", 87, "<ZB01>   ZB|XNEMP¨|XPED¨|XCONT¨"},
      {"2.00", 1, "<B01>       NOTA FISCAL|1"},
      {"2.00", 6, "<B20A> B20A|CUF¨|AAMM¨|IE¨|MOD¨|SERIE¨|NNF¨"},
      {"2.00", 105, "<ZB01>   ZB|XNEMP¨|XPED¨|XCONT¨"},
      {"3.10", 1, "<B>       NOTA FISCAL|1"},
      {"3.10", 3,
       "<B01>     B|CUF¨|CNF¨|NATOP¨|INDPAG¨|MOD¨|SERIE¨|NNF¨|DHEMI¨|DHSAIENT¨|TPNF¨|IDDEST¨|"
       "CMUNFG¨|TPIMP¨|TPEMIS¨|CDV¨|TPAMB¨|FINNFE¨|INDFINAL¨|INDPRES¨|PROCEMI¨|VERP"},
      {"3.10", 115, "<ZB>     ZB|XNEMP¨|XPED¨|XCONT¨"},
      {"3.10", 116,
       "<ZC>     ZB|SAFRA¨|REF¨|QTOTMES¨|QTOTANT¨|QTOTGER¨|VFOR¨|VTOTDED¨|VLIQFOR¨"},
      {"3.10", 118, "<ZC10> ZC10|XDED¨|VDED¨"},
      {"4.00", 2, "<B01>     A|4.00|^ID^"},
      {"4.00", 47, "<N01>     N|"},
      {"4.00", 58,
       "<N10B> N10B|ORIG¨|CST¨|VBCSTRET¨|PST¨|VICMSSUBSTITUTO¨|VICMSSTRET¨|VBCFCPSTRET¨|"
       "PFCPSTRET¨|VFCPSTRET¨|VBCSTDEST¨|VICMSSTDEST¨|PREDBCEFET¨|VBCEFET¨|PICMSEFET¨|VI"},
      {"4.00", 116, "<YA01>   YA"},
      {"4.00", 117, "<YA01A>YA01|INDPAG¨|TPAG¨|VPAG¨"},
      {"4.00", 126,
       "<ZC>     ZB|SAFRA¨|REF¨|QTOTMES¨|QTOTANT¨|QTOTGER¨|VFOR¨|VTOTDED¨|VLIQFOR¨"},
      {"4.00", 130, "<ZD07> ZD07|IDCSRT¨|HASHCSRT¨"},
  };
  for (const LineCase& c : cases) {
    std::vector<std::string> lines;
    ASSERT_TRUE(SplitLayout(BuildTxtLayout(c.versao), lines));
    // Must stop the test before the next line, where a layout that is too short would be read past
    // its end.
    ASSERT_LE(c.number, lines.size());
    EXPECT_EQ(lines[c.number - 1], c.line) << c.versao << " line " << c.number;
  }
}

struct NoteTxtCase {
  double versao;
  std::vector<std::string> records;  // some of the records, whole
};

// Splits the TXT at CR LF, unlike the layout. "A\r\nB" gives two records, while "A\r\n" gives "A"
// and an empty one, because the loop also runs when `from` equals the size. A trailing line break
// thus shows up as an empty record, which the test below rejects. Even an empty text gives one
// record, so front() can be called on the result.
std::vector<std::string> Records(const std::string& txt) {
  std::vector<std::string> records;
  std::size_t from = 0;
  while (from <= txt.size()) {
    // The last record has no CR LF behind it; min turns npos into the end of the text.
    const std::size_t end = std::min(txt.find("\r\n", from), txt.size());
    records.push_back(txt.substr(from, end - from));
    from = end + 2;
  }
  return records;
}

// Writes two equal notes, one with the TXT option and one without. The plain run must leave the
// TXT empty, and both must give the same XML, so filling the TXT has no effect on the main output.
TEST(TxtLayout, MinimalNotesGiveTheirRecordsBesideTheSameXml) {
  const std::string id = "NFe35240311222333000181550010000010011123456780";
  const NoteTxtCase cases[] = {
      {4.00,
       {"A|4.00|" + id,
        "B|35|12345678|VENDA DE MERCADORIA|55|1|1001|2024-03-15T10:30:00-03:00||1|1|3550308|1|1|"
        "0|2|1|0|1|0|Velnor 1.0|DHC",
        "C|EMPRESA EMITENTE LTDA|EMITENTE|110042490114||||3", "C02|11222333000181",
        "E03|52998224725", "H|1|", "N02|0|00|3|21.00|18.0000|3.78||",
        "Q02|01|21.00|1.6500|0.35", "X|9", "YA01||01|21.00"}},
      {3.10,
       {"A|3.10|" + id, "C02|11222333000181", "E03|52998224725", "H|1|",
        "N02|0|00|3|21.00|18.0000|3.78", "S02|01|21.00|7.6000|1.60", "X|9"}},
  };
  for (const NoteTxtCase& c : cases) {
    SCOPED_TRACE(c.versao);
    TNFe plain;
    test::FillMinimalNote(plain, {.versao = c.versao});
    TNFeW plainWriter(plain);
    plainWriter.GerarXml();
    EXPECT_EQ(plainWriter.Gerador.ArquivoFormatoTXT, "");

    TNFe nfe;
    test::FillMinimalNote(nfe, {.versao = c.versao});
    TNFeW writer(nfe);
    writer.Opcoes.GerarTXTSimultaneamente = true;
    writer.GerarXml();
    EXPECT_EQ(writer.Gerador.ArquivoFormatoXML, plainWriter.Gerador.ArquivoFormatoXML);
    const std::string txt = writer.Gerador.ArquivoFormatoTXT;
    const std::vector<std::string> records = Records(txt);
    // The A record must come first; the others may stand anywhere, as only their presence is
    // checked.
    EXPECT_EQ(records.front(), c.records.front());
    for (const std::string& record : c.records)
      EXPECT_NE(std::find(records.begin(), records.end(), record), records.end()) << record;
    for (const std::string& record : records) {
      EXPECT_FALSE(record.empty());
      // A ¨ left over would be a layout field that was not replaced by a value, and a "<" a record
      // name that was not removed.
      EXPECT_EQ(record.find("¨"), std::string::npos) << record;
      EXPECT_EQ(record.find('<'), std::string::npos) << record;
      EXPECT_EQ(record.find_first_of("\r\n"), std::string::npos) << record;
    }

    // A second run writes the same; the file holds the records and one CR LF.
    writer.GerarXml();
    EXPECT_EQ(writer.Gerador.ArquivoFormatoTXT, txt);
    test::TempDir folder;
    const auto file = folder / "nota.txt";
    EXPECT_TRUE(writer.Gerador.SalvarArquivo(file.string(), fgTXT));
    EXPECT_EQ(test::ReadBytes(file), txt + "\r\n");
  }
}

}  // namespace
}  // namespace velnor
