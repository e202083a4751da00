// The PDF writer of laid-out pages: what poppler reads back from it against
// what it reads from Qt's writer, its embedded subsets, the pages it leaves to
// Qt, and the fonts and pictures it prepares once per run.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "platform/base/program_version.h"
#include "platform/report/pdf_document.h"
#include "platform/report/pdf_fonts.h"
#include "platform/report/pdf_images.h"
#include "platform/report/pdf_writer.h"
#include "platform/report/pictures.h"
#include "platform/report/report_output.h"
#include "tests/platform_report/pdf_rendering.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/support/temp_dir.h"

namespace velnor::report {
namespace {

Control Text(ControlKind kind, const std::string& text, double left, double top, double width, double height,
             FontSpec font = {}) {
  Control c;
  c.kind = kind;
  c.text = text;
  c.left = left, c.top = top, c.width = width, c.height = height;
  c.font = std::move(font);
  return c;
}

FontSpec Font(const char* name, double size, bool bold = false, bool italic = false, bool underline = false) {
  FontSpec f;
  f.name = name;
  f.size = size;
  f.bold = bold;
  f.italic = italic;
  f.underline = underline;
  return f;
}

// A page of the kinds of texts the forms print: families and styles, sizes,
// alignments, a memo that wraps, a turned label, accents, with lines, frames,
// a bar code, a rounded frame and a filled box under them.
PreparedPage SamplePage() {
  PreparedPage page;
  page.width = MmToPixels(210);
  page.height = MmToPixels(297);
  page.number = page.lastNumber = 1;
  auto& c = page.controls;
  c.push_back(Text(ControlKind::Label, "DOCUMENTO AUXILIAR DA NOTA FISCAL ELETRÔNICA", 40, 30, 500, 20,
                   Font("Arial", 12, true)));
  Control right = Text(ControlKind::Label, "Valor total: R$ 1.234,56", 40, 60, 300, 16, Font("Times New Roman", 8.5));
  right.alignment = Alignment::Right;
  c.push_back(right);
  Control centre = Text(ControlKind::Label, "Razão social: AÇÚCAR & CAFÉ LTDA", 40, 80, 400, 16,
                        Font("Courier New", 7, false, false, true));
  centre.alignment = Alignment::Center;
  centre.transparent = false;
  centre.background = 0xDDDDDD;
  centre.borders = kBorderAll;
  c.push_back(centre);
  Control memo = Text(ControlKind::Memo,
                      "Informações complementares: pedido 4567; entregar no período da manhã, "
                      "após as 8h — portão lateral “B”.\nSegunda linha…",
                      40, 110, 220, 80, Font("Arial", 7, false, true));
  memo.layout = VerticalAlignment::Middle;
  c.push_back(memo);
  Control turned = Text(ControlKind::Label, "CANHOTO DE RECEBIMENTO", 600, 100, 20, 200, Font("Arial", 6));
  turned.angle = 90;
  c.push_back(turned);
  Control info = Text(ControlKind::SystemInfo, "Folha ", 40, 200, 100, 14, Font("Arial", 6.5, true));
  c.push_back(info);
  Control line;
  line.kind = ControlKind::Line;
  line.left = 40, line.top = 220, line.width = 500, line.height = 1;
  c.push_back(line);
  line.dotted = true;
  line.top = 230;
  c.push_back(line);
  // First on the page, as the forms' frames.
  Control frame;
  frame.kind = ControlKind::Rectangle;
  frame.left = 40, frame.top = 240, frame.width = 200, frame.height = 60;
  frame.radius = 6;
  c.insert(c.begin(), frame);
  Control bars;
  bars.kind = ControlKind::Barcode128;
  bars.text = "43180906929383000163550010000000261000010301";
  bars.left = 260, bars.top = 240, bars.width = 300, bars.height = 40;
  c.push_back(bars);
  return page;
}

std::string Written(const test::TempDir& dir, const char* name, const std::string& pdf) {
  const std::string file = (dir / name).string();
  test::WriteBytes(file, pdf);
  return file;
}

// Words with their boxes to the hundredth of a point, as poppler reads them.
std::vector<std::string> Boxes(const std::string& file) {
  std::vector<std::string> out;
  char box[96];
  for (const test::PdfWord& w : test::PdfWords(file)) {
    std::snprintf(box, sizeof box, "%d %.2f %.2f %.2f %.2f ", w.page, w.xMin, w.yMin, w.xMax, w.yMax);
    out.push_back(box + w.text);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(PdfWriterTest, ReadersFindTheWordsInTheBoxesQtsWriterGivesThem) {
  test::TempDir dir;
  PreparedPage second = SamplePage();
  second.number = second.lastNumber = 2;
  second.width = MmToPixels(80);
  second.height = MmToPixels(150);
  const std::vector<PreparedPage> pages{SamplePage(), second};
  const auto ours = WritePdfDocument(pages, {"Título", "Autor", "", "", "Velnor", ""});
  ASSERT_TRUE(ours.has_value());
  const std::string mine = Written(dir, "ours.pdf", *ours);
  const std::string qt = Written(dir, "qt.pdf", RenderPdfWithQt(pages, {}));
  const std::vector<std::string> words = Boxes(mine);
  EXPECT_EQ(words, Boxes(qt));
  EXPECT_NE(std::find_if(words.begin(), words.end(),
                         [](const std::string& w) { return w.find("ELETRÔNICA") != std::string::npos; }),
            words.end());
  EXPECT_EQ(test::PdfPageCount(mine), 2);
  EXPECT_NE(test::PdfInfoText(mine).find("595 x 842 pts (A4)"), std::string::npos);
  EXPECT_EQ(test::PdfInfoField(mine, "Title"), "Título");
  EXPECT_EQ(test::PdfInfoField(mine, "Creator"), "Velnor");
  // Each file names the writer that wrote it.
  EXPECT_EQ(test::PdfInfoField(mine, "Producer"), "Velnor " + VersionText(ProgramVersion()));
  EXPECT_EQ(test::PdfInfoField(qt, "Producer"), "Qt " + std::string(qVersion()));
  EXPECT_EQ(test::DecodeBarcodes(mine), "CODE-128:43180906929383000163550010000000261000010301\n");
}

TEST(PdfWriterTest, FontsAreEmbeddedAsSubsetsWithTheirText) {
  test::TempDir dir;
  const std::string file = Written(dir, "ours.pdf", WritePdfDocument({SamplePage()}, {}).value());
  const std::string fonts = test::RunCommand("pdffonts " + test::Quoted(file) + " 2>&1");
  int embedded = 0;
  std::size_t pos = fonts.find('\n', fonts.find("-----"));
  for (std::size_t end; (end = fonts.find('\n', pos + 1)) != std::string::npos; pos = end) {
    const std::string line = fonts.substr(pos + 1, end - pos - 1);
    SCOPED_TRACE(line);
    EXPECT_EQ(line[6], '+');  // a subset's name: six capitals and a plus
    EXPECT_NE(line.find("CID TrueType      Identity-H       yes yes yes"), std::string::npos);
    ++embedded;
  }
  // Liberation Sans bold, italic and plain, Serif, Mono.
  EXPECT_EQ(embedded, 5) << fonts;
  // A file read once per run may not be bigger than Qt's by half.
  EXPECT_LT(WritePdfDocument({SamplePage()}, {})->size(), RenderPdfWithQt({SamplePage()}, {}).size() * 3 / 2);
}

TEST(PdfWriterTest, TextsOnlyQtDrawsFaithfullyLeaveTheWholeDocumentToIt) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"Δ delta", "a Greek letter is shaped by script"},
      {"中文", "the font has no glyph: Qt takes another font"},
      {"e\u0301", "a combining accent"},
      {"tab\there", "a control character"},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    PreparedPage page = SamplePage();
    page.controls.push_back(Text(ControlKind::Label, c.text, 40, 400, 300, 20, Font("Arial", 10)));
    EXPECT_FALSE(WritePdfDocument({page}, {}).has_value());
    // RenderPdf gives Qt's document, whole: the other texts too.
    const std::string file = Written(dir, "fallback.pdf", RenderPdf({page}, {}));
    const std::string text = test::PdfRawText(file);
    EXPECT_NE(text.find("Valor total: R$ 1.234,56"), std::string::npos) << text;
    if (std::string(c.text) == "Δ delta") {
      EXPECT_NE(text.find("Δ delta"), std::string::npos) << text;
    }
  }
}

TEST(PdfWriterTest, FacesAndPicturesArePreparedOncePerRun) {
  const auto face = PdfFontFace::Of(Font("Arial", 7, true));
  ASSERT_NE(face, nullptr);
  const std::vector<std::int32_t>* advances = &face->Advances(9);
  ASSERT_TRUE(WritePdfDocument({SamplePage()}, {}).has_value());
  ASSERT_TRUE(WritePdfDocument({SamplePage()}, {}).has_value());
  // Another size or underline of the same family and style is the same face.
  EXPECT_EQ(PdfFontFace::Of(Font("Arial", 12, true, false, true)), face);
  EXPECT_EQ(&face->Advances(9), advances);
  EXPECT_NE(PdfFontFace::Of(Font("Arial", 7)), face);

  QImage image(30, 20, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QBuffer png;
  png.open(QIODevice::WriteOnly);
  image.save(&png, "PNG");
  const std::string bytes = png.data().toStdString();
  const auto picture = PdfImageOf(PictureOf(bytes));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width, 30);
  EXPECT_EQ(PdfImageOf(PictureOf(std::string(bytes))), picture);
  EXPECT_EQ(PictureOf("not a picture"), nullptr);
}

// Every line is drawn with its width by both writers, the page's first as
// every other: a reader draws a frame of 0.75 pt black at 200 dpi, two or three
// pixels thick.
TEST(PdfWriterTest, EveryLineIsDrawnWithItsWidthTheFirstAsEveryOther) {
  PreparedPage page;
  page.width = MmToPixels(210);
  page.height = MmToPixels(297);
  page.number = page.lastNumber = 1;
  Control frame;
  frame.kind = ControlKind::Rectangle;
  frame.left = 96, frame.top = 96, frame.width = 480, frame.height = 96;
  Control rounded = frame;
  rounded.top = 240;
  rounded.radius = 6;
  Control line;
  line.kind = ControlKind::Line;
  line.left = 96, line.top = 384, line.width = 480, line.height = 1;
  Control after = line;
  after.top = 480;
  page.controls = {frame, rounded, line, Text(ControlKind::Label, "Texto", 96, 420, 200, 16, Font("Arial", 8)), after};
  // Top edges of the controls, in design pixels.
  const double edges[] = {96, 240, 384, 480};

  test::TempDir dir;
  constexpr int kDpi = 200;
  auto px = [](double design) { return static_cast<int>(design * kDpi / kDesignDpi); };
  const std::pair<const char*, std::string> writers[] = {
      {"ours", Written(dir, "ours.pdf", WritePdfDocument({page}, {}).value())},
      {"Qt", Written(dir, "qt.pdf", RenderPdfWithQt({page}, {}))}};
  for (const auto& [writer, file] : writers) {
    for (const test::PdfRenderer renderer : {test::PdfRenderer::Poppler, test::PdfRenderer::Mupdf}) {
      SCOPED_TRACE(std::string(writer) + " in " + test::RendererName(renderer));
      const test::GreyImage image = test::RenderGrey(file, 1, kDpi, renderer);
      ASSERT_GT(image.width, 0);
      for (const double edge : edges) {
        const int x = px(336), y = px(edge);
        EXPECT_LT(image.Darkest(x - 2, y - 3, x + 2, y + 3), 64) << "edge at " << edge;
        int dark = 0;
        for (int dy = -4; dy <= 4; ++dy) dark += image.At(x, y + dy) < 128;
        EXPECT_GE(dark, 2) << "edge at " << edge;
        EXPECT_LE(dark, 3) << "edge at " << edge;
      }
    }
  }
}

// Numbers as the pages' operators carry them: nine decimals cut, no trailing
// zeros, and a value no page holds (not a number, endless, past four
// thousand million) written as a number a reader still takes.
TEST(PdfWriterTest, NumbersOfTheOperators) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0 "},
      {1.5, "1.5 "},
      {-2.25, "-2.25 "},
      {12.0000000001, "12 "},
      {0.1, "0.1 "},
      {1e20, "4000000000 "},
      {-1e20, "-4000000000 "},
      {std::numeric_limits<double>::quiet_NaN(), "0 "},
      {std::numeric_limits<double>::infinity(), "0 "},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendPdfNumber(out, c.value);
    EXPECT_EQ(out, c.text) << c.value;
  }
}

}  // namespace
}  // namespace velnor::report
