// Settings of a report component applied to the report engine.

#include "printing/reports/dfe_report_fortes.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include "fiscal/files/file_utils.h"
#include "platform/base/program_folder.h"
#include "platform/report/control_geometry.h"
#include "platform/report/fonts.h"
#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

using report::Control;
using test::ExceptionMessage;

// Builds a real PNG of 4 by 3 red pixels in memory, so the logo tests need no image file from the
// source tree.
std::string PngBytes() {
  report::TextWidth({}, "x");  // starts the application
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  // The buffer writes straight into the byte array, which must therefore be declared first and
  // outlive it.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

TEST(ReportSupport, PrinterCopiesAndDialogs) {
  // The first four fields are the settings given; the last four are what the printer must hold
  // afterwards.
  struct Case {
    int copias;
    bool setup, preview;
    std::string impressora;
    std::string printer;
    int copies;
    bool dialog, duplexOff;
  } const cases[] = {
      {2, true, false, "Fila", "Fila", 2, true, true},
      {1, true, true, "", "Antiga", 1, false, true},
      {0, false, false, "Fila", "Antiga", 5, false, false},  // copies 0 leaves the printer alone
  };
  for (const Case& c : cases) {
    report::Report r;
    // A printer name and a copy count set beforehand make an untouched value visible. An empty
    // name in the settings keeps "Antiga", and 0 copies keeps both "Antiga" and 5 even though
    // "Fila" was given.
    r.Printer().printer = "Antiga";
    r.Printer().copies = 5;
    TKespDFeReport settings;
    settings.SetNumCopias(c.copias);
    settings.SetMostraSetup(c.setup);
    settings.SetMostraPreview(c.preview);
    settings.SetMostraStatus(false);
    settings.SetImpressora(c.impressora);
    TDFeReportFortes::AjustarReport(r, settings);
    EXPECT_EQ(r.Printer().printer, c.printer) << c.copias;
    EXPECT_EQ(r.Printer().copies, c.copies) << c.copias;
    EXPECT_EQ(r.Printer().showDialog, c.dialog) << c.copias;
    EXPECT_EQ(r.Printer().duplexOff, c.duplexOff) << c.copias;
    EXPECT_FALSE(r.ShowProgress);
  }
  report::Report r;
  TKespDFeReport settings;
  // The settings are fresh, so these are the component's default margins, in millimetres.
  TDFeReportFortes::AjustarMargem(r, settings);
  EXPECT_DOUBLE_EQ(r.Layout().page.marginRightMm, 5.1);
  EXPECT_DOUBLE_EQ(r.Layout().page.marginTopMm, 8);
}

TEST(ReportSupport, PdfFileNames) {
  test::TempDir dir;
  // Makes the temporary folder the program folder, so a PDF name without a path resolves there and
  // not beside the test program.
  ScopedProgramFolder program(dir.folder());
  TKespDFeReport settings;
  report::PdfFilter filter;
  // A value set beforehand shows that a refused name leaves the filter as it was.
  filter.fileName = "antes";
  // A name made only of spaces is refused just like an empty one.
  for (const char* empty : {"", "   "}) {
    EXPECT_EQ(ExceptionMessage([&] { TDFeReportFortes::AjustarFiltroPDF(filter, settings, empty); }),
              "Erro ao gerar PDF. Arquivo não informado");
    EXPECT_EQ(filter.fileName, "antes");
  }
  TDFeReportFortes::AjustarFiltroPDF(filter, settings, "nota.pdf");
  EXPECT_EQ(filter.fileName, GetApplicationFolder() + "nota.pdf");
  // Neither "a" nor "b" exists yet: the call has to create the whole chain of folders, and a full
  // path is kept as given.
  TDFeReportFortes::AjustarFiltroPDF(filter, settings, (dir / "a" / "b" / "n.pdf").string());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a" / "b"));
  EXPECT_EQ(filter.fileName, (dir / "a" / "b" / "n.pdf").string());
}

TEST(ReportSupport, LogoFromFileOrBytes) {
  test::TempDir dir;
  const std::string png = PngBytes();
  test::WriteBytes(dir / "logo.png", png);
  Control image;
  EXPECT_TRUE(TDFeReportFortes::CarregarLogo(image, (dir / "logo.png").string()));
  EXPECT_EQ(image.imageBytes, png);
  // The same parameter takes either a path or the image's own bytes; here the PNG content itself
  // is passed.
  EXPECT_TRUE(TDFeReportFortes::CarregarLogo(image, png));
  // The control still holds the logo loaded above, so the first failure also proves that a refused
  // logo clears the old bytes instead of leaving them to be printed.
  for (const char* bad : {"", "  ", "não é imagem", "/nao/existe.png"}) {
    EXPECT_FALSE(TDFeReportFortes::CarregarLogo(image, bad)) << bad;
    EXPECT_TRUE(image.imageBytes.empty());
  }
}

// A logo is read and decoded at its first use in the run: a file changed
// afterwards keeps printing as it was, another file is read for itself. The
// forms that load it, and their copies, share the one copy of its bytes.
TEST(ReportSupport, LogoReadOncePerRun) {
  test::TempDir dir;
  const std::string png = PngBytes();
  const std::string logo = (dir / "logo.png").string();
  test::WriteBytes(logo, png);
  Control image;
  ASSERT_TRUE(TDFeReportFortes::CarregarLogo(image, logo));
  const Control firstForm = image;
  // The new content is not an image, so the next load can succeed only with the bytes read the
  // first time.
  test::WriteBytes(logo, "não é imagem");
  EXPECT_TRUE(TDFeReportFortes::CarregarLogo(image, logo));
  EXPECT_EQ(image.imageBytes, png);
  // Compares the shared storage itself, not the content: equal bytes in two separate copies would
  // fail here.
  EXPECT_EQ(image.imageBytes.shared(), firstForm.imageBytes.shared());
  EXPECT_EQ(report::ImageBytes(image).shared(), firstForm.imageBytes.shared());
  const std::string other = (dir / "outro.png").string();
  test::WriteBytes(other, "não é imagem");
  // The result is kept by path: a path not loaded before is read from disk, and its bad content is
  // refused.
  EXPECT_FALSE(TDFeReportFortes::CarregarLogo(image, other));
  EXPECT_TRUE(image.imageBytes.empty());
}

TEST(ReportSupport, LogoPlacement) {
  Control image;
  image.left = 5;
  image.top = 6;
  image.width = 70;
  image.height = 80;
  TExpandeLogoMarcaConfig config;
  // With the default configuration the logo is stretched over the area the form gave it, and its
  // position and size stay.
  TDFeReportFortes::AjustarLogo(image, config);
  EXPECT_EQ(image.fit, report::ImageFit::Stretch);
  EXPECT_EQ(image.left, 5);
  EXPECT_EQ(image.height, 80);
  config.Largura = 100;
  config.Dimensionar = true;
  // With Dimensionar on, position and size all come from the configuration. Only Largura was set,
  // so the width becomes 100 and the form's 5, 6 and 80 give way to the zeros of the other fields.
  TDFeReportFortes::AjustarLogo(image, config);
  EXPECT_EQ(image.fit, report::ImageFit::Proportional);
  EXPECT_EQ(image.top, 0);
  EXPECT_EQ(image.left, 0);
  EXPECT_EQ(image.height, 0);
  EXPECT_EQ(image.width, 100);
}

TEST(ReportSupport, FittingTexts) {
  Control memo;
  memo.kind = report::ControlKind::Memo;
  memo.text = "RAZÃO SOCIAL";
  memo.font.size = 10;
  // One unit wider than the text at size 10, so it just fits and the font must not shrink.
  memo.width = report::TextWidth(memo.font, "RAZÃO SOCIAL") + 1;
  TDFeReportFortes::DiminuirFonteSeNecessario(memo, 6);
  EXPECT_EQ(memo.font.size, 10);
  // The line of 200 letters decides, not the short first one. It does not fit at any size, and
  // with a minimum of 0 the reduction still ends at 1.
  memo.text = "RAZÃO\r\n" + std::string(200, 'M');
  TDFeReportFortes::DiminuirFonteSeNecessario(memo, 0);
  EXPECT_EQ(memo.font.size, 1);
  // The previous step left the size at 1, so it is restored before the minimum of 8 is tried on
  // the same width.
  memo.font.size = 10;
  memo.text = "RAZÃO SOCIAL LONGA";
  TDFeReportFortes::DiminuirFonteSeNecessario(memo, 8);
  EXPECT_EQ(memo.font.size, 8);

  const report::FontSpec font{"Courier New", 10};
  // In a fixed-pitch font one character's width serves as the unit for the widths below.
  const double one = report::TextWidth(font, "x");
  // The bar marks where the spaces go. The width is too small even for the two letters, yet one
  // space is still kept between them.
  EXPECT_EQ(TDFeReportFortes::EspacejarTextoGrafico("A|B", static_cast<int>(one), font), "A B");
  // The half character keeps the cut to a whole number from changing how many characters fit.
  const std::string wide = TDFeReportFortes::EspacejarTextoGrafico("A|B", static_cast<int>(one * 6.5), font);
  EXPECT_EQ(wide, "A    B");  // 6 characters reach the width, one less is returned
}

}  // namespace
}  // namespace velnor
