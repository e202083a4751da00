// Long NFC-e printed by code 3 on the built-in DANFCe, read back from the PDF:
// every item, the totals, the key, the protocol and the QR code, on A4 pages
// numbered one by one and on a roll as long as the receipt. A print that
// cannot be laid out whole, and a filed document that is not an NF-e, end the
// run with 1 and the reason.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "platform/text/windows1252.h"
#include "tests/app/program_runner.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

constexpr const char* kKey = "29181033657677000156650010001654399001654399";
constexpr const char* kProtocol = "129180012345678";

std::string Code(int item) {
  char code[16];
  std::snprintf(code, sizeof code, "PRD%04d", item);
  return code;
}

// The sample NFC-e with `items` items of 53,78 each, coded PRD0001 on, and
// the authority's protocol.
std::string LongNfce(int items) {
  std::string xml = test::ReadBytes(test::SamplesDir() / "nfce_com_qrcode.xml");
  const std::string second = "<det nItem=\"2\">";
  const auto start = xml.find(second);
  const auto end = xml.find("</det>", start) + 6;
  const std::string item = xml.substr(start, end - start);
  std::string all;
  for (int i = 1; i <= items; ++i) {
    std::string one = std::regex_replace(item, std::regex("nItem=\"2\""), "nItem=\"" + std::to_string(i) + "\"");
    all += std::regex_replace(one, std::regex("<cProd>\\d+</cProd>"), "<cProd>" + Code(i) + "</cProd>");
  }
  xml = xml.substr(0, xml.find("<det nItem=\"1\">")) + all + xml.substr(end);
  char total[32];
  std::snprintf(total, sizeof total, "%.2f", items * 53.78);
  for (const char* tag : {"vProd", "vNF", "vPag"})
    xml = std::regex_replace(xml, std::regex("<" + std::string(tag) + ">150.00<"),
                             "<" + std::string(tag) + ">" + total + "<");
  xml = std::regex_replace(xml, std::regex("<\\?xml[^>]*>\\s*"), "");
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
         "xmlns=\"http://www.portalfiscal.inf.br/nfe\">" +
         xml +
         "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>BA1.0</verAplic><chNFe>" + kKey +
         "</chNFe><dhRecbto>2018-10-01T07:30:00-04:00</dhRecbto><nProt>" + kProtocol +
         "</nProt><digVal>m9ZrQTKMxv7A1Blnf/nmNGVX+N8=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da "
         "NF-e</xMotivo></infProt></protNFe></nfeProc>";
}

// 53,78 times `items` as the DANFCe writes it.
std::string Total(int items) {
  const long cents = 5378L * items;
  std::string whole = std::to_string(cents / 100);
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(at, ".");
  char rest[8];
  std::snprintf(rest, sizeof rest, ",%02ld", cents % 100);
  return whole + rest;
}

class LongDanfceCliTest : public ::testing::Test, public test::ProgramRunner {
 protected:
  void File(const std::string& xml) {
    const auto folder = program_ / "xml_notas" / "201810" / "NFe";
    std::filesystem::create_directories(folder);
    test::WriteBytes(folder / (std::string(kKey) + "-ProcNFE.xml"), xml);
  }
  std::filesystem::path Pdf() { return program_ / "xmlsalvo" / (std::string(kKey) + ".pdf"); }

  // Code 3 in mode 4 with the DANFCe layout "1" (A4) or "2" (roll); `ini`
  // follows section "Danfe" of the settings.
  test::RunResult Print(const std::string& layout, const std::string& modelo2 = "1",
                        const std::string& ini = "") {
    test::WriteBytes(program_ / "VELNOR.INI", text::Utf8ToAnsi("[Danfe]\r\nModelo 2=" + modelo2 + "\r\n" + ini));
    test::WriteBytes(work_ / "in.txt", std::string("14") + kKey + "4NN" + layout + "\r\n");
    std::filesystem::remove_all(Pdf().parent_path());
    std::filesystem::remove(work_ / "recibo.txt");
    return RunVelnor("in.txt 3", "QT_QPA_PLATFORM=offscreen");
  }
  // The return file, Windows-1252 as written.
  std::string Answer() { return text::AnsiToUtf8(test::ReadBytes(work_ / "recibo.txt")); }
};

TEST_F(LongDanfceCliTest, EveryItemTotalKeyProtocolAndQrCodePrintOnA4PagesAndOnTheRoll) {
  std::string grouped;
  for (int i = 0; i < 44; i += 4) grouped += std::string(kKey).substr(i, 4) + (i < 40 ? " " : "");
  for (const int items : {45, 150}) {
    const std::string xml = LongNfce(items);
    File(xml);
    std::smatch qr;
    ASSERT_TRUE(std::regex_search(xml, qr, std::regex("<qrCode>([^<]+)</qrCode>")));
    for (const std::string layout : {"1", "2"}) {
      SCOPED_TRACE(std::to_string(items) + " itens, layout " + layout);
      const test::RunResult r = Print(layout);
      ASSERT_EQ(r.status, 0) << r.err << Answer();
      const std::string text = test::PdfRawText(Pdf());
      std::size_t at = 0;
      for (int i = 1; i <= items; ++i) {
        const std::size_t found = text.find(Code(i), at);
        ASSERT_NE(found, std::string::npos) << Code(i) << " missing or out of order";
        at = found;
      }
      // Totals, payment, key, protocol and consumer after the last item.
      for (const std::string& after : {Total(items), grouped, std::string(kProtocol), std::string("CONSUMIDOR")})
        EXPECT_NE(text.find(after, at), std::string::npos) << after << "\n" << text.substr(at);
      const int pages = test::PdfPageCount(Pdf());
      if (layout == "2") {
        EXPECT_EQ(pages, 1);
      } else {
        EXPECT_GT(pages, 1);
        for (int page = 1; page <= pages; ++page)
          EXPECT_NE(test::PdfPageText(Pdf(), page).find("Página " + std::to_string(page) + " de " +
                                                        std::to_string(pages)),
                    std::string::npos)
              << "page " << page;
      }
      // The QR code is on the last page, after the items.
      EXPECT_NE(test::DecodeBarcodes(Pdf(), pages, 200).find("QR-Code:" + qr[1].str()), std::string::npos);
    }
  }
}

// The main form's roll is 280 px (74 mm) wide with margins of 0.1 mm at the
// sides and 0.8 mm at the top, its item lines in "Lucida Console" of 9 px
// (DejaVu Sans Mono, 6.75 pt); the roll and the A4 page print the trade name.
TEST_F(LongDanfceCliTest, MainFormsRollAndPageAreLaidOutAsTheMainFormHasThem) {
  File(std::regex_replace(LongNfce(2), std::regex("<xFant>[^<]*</xFant>"), "<xFant>LOJA FANTASIA PMZ</xFant>"));
  for (const std::string layout : {"1", "2"}) {
    SCOPED_TRACE("layout " + layout);
    const test::RunResult r = Print(layout);
    ASSERT_EQ(r.status, 0) << r.err << Answer();
    EXPECT_NE(test::PdfText(Pdf()).find("LOJA FANTASIA PMZ"), std::string::npos) << test::PdfText(Pdf());
  }
  EXPECT_NE(test::PdfInfoText(Pdf()).find("Page size:       210 x "), std::string::npos) << test::PdfInfoText(Pdf());
  constexpr double kPointsPerMm = 72 / 25.4;
  double left = 1e9, top = 1e9;
  for (const test::PdfWord& w : test::PdfWords(Pdf())) {
    left = std::min(left, w.xMin);
    top = std::min(top, w.yMin);
    if (w.text == Code(1)) {
      EXPECT_NEAR(w.xMax - w.xMin, 7 * 1233.0 / 2048 * 6.75, 0.1);
    }
  }
  EXPECT_NEAR(left, 0.1 * kPointsPerMm, 0.01);
  EXPECT_NEAR(top, 0.8 * kPointsPerMm, 0.05);
}

TEST_F(LongDanfceCliTest, LayoutWithABandTallerThanThePagePrintsNothingAndEndsWithOne) {
  File(LongNfce(2));
  test::WriteBytes(program_ / "Alta.rtm",
                   R"({"format": "velnor-report", "version": "1.0", "name": "alta",
                       "bands": [{"type": "detail", "name": "itemAlto", "height": 5000}]})");
  const test::RunResult r = Print("1", "0", "[Diretórios]\r\nLayoutNFCe=" + (program_ / "Alta.rtm").string() + "\r\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Answer(),
            "Retorno: A banda itemAlto do relatório alta não cabe na página 1; nada foi impresso");
  EXPECT_FALSE(std::filesystem::exists(Pdf()));
}

TEST_F(LongDanfceCliTest, FiledDocumentThatIsNoNfeIsRefusedByItsRoot) {
  std::string note = test::ReadBytes(test::SamplesDir() / "nfce_com_qrcode.xml");
  note = std::regex_replace(note, std::regex("<\\?xml[^>]*>\\s*"), "");
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const struct {
    std::string xml;
    const char* root;
  } cases[] = {
      {declaration + "<enviNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><idLote>1</idLote>"
                     "<indSinc>1</indSinc>" + note + "</enviNFe>",
       "enviNFe"},
      {declaration + "<procEventoNFe versao=\"1.00\"><evento/></procEventoNFe>", "procEventoNFe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root);
    File(c.xml);
    const test::RunResult r = Print("1");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Answer(), std::string("Retorno: O arquivo não contém uma NF-e: ") + c.root);
  }
}

}  // namespace
}  // namespace velnor
