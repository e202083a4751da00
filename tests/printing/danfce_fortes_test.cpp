// The roll DANFCe of the shared NFC-e sample and of an authorised copy: PDF
// text, paper size, QR code, file names and the entry points' choices.

#include "printing/danfce_fortes.h"

#include <gtest/gtest.h>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <QImage>
#include <filesystem>
#include <sstream>

#include "tests/platform_report/pdf_tools.h"
#include "tests/printing/danfce_sample.h"
#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "transport/component/kesp_nfe.h"
#include "transport/component/notas_fiscais.h"

namespace velnor {
namespace {

using test::PdfText;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The symbol zxing-cpp reads on the first page at 300 dpi, with its error
// correction level.
std::pair<std::string, std::string> ReadQRCode(const std::filesystem::path& pdf) {
  const std::string png = pdf.string() + "-zx";
  test::RunCommand("pdftoppm -r 300 -png -singlefile -f 1 -l 1 " + test::Quoted(pdf) + " '" + png + "'");
  QImage image(QString::fromStdString(png + ".png"));
  image = image.convertToFormat(QImage::Format_Grayscale8);
  ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                        static_cast<int>(image.bytesPerLine()));
  const auto result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
  return {result.text(), result.ecLevel()};
}

class DanfceRoll : public ::testing::Test {
 protected:
  DanfceRoll() {
    test::LoadSampleNFCe(nfe);
    danfce.SetPathPDF(dir.folder());
    danfce.SetMostraPreview(false);
  }

  std::string SalePdf() {
    danfce.ImprimirDANFEPDF(&nfe);
    return danfce.ArquivoPDF();
  }

  test::TempDir dir;
  TNFe nfe;
  TKespNFeDANFCeFortes danfce;
};

TEST_F(DanfceRoll, SaleReceiptOfTheContingencySample) {
  const std::string pdf = SalePdf();
  EXPECT_EQ(pdf, dir.folder() + test::kSampleNFCeKey + "-nfe.pdf");
  std::filesystem::copy_file(pdf, "/tmp/x/venda.pdf", std::filesystem::copy_options::overwrite_existing);
  const std::string text = PdfText(pdf);
  std::cout << text;
  EXPECT_TRUE(Contains(text, "CONSUMIDOR NÃO IDENTIFICADO")) << text;
  EXPECT_TRUE(Contains(text, test::kSampleNFCeKeyText)) << text;
  const auto [qr, level] = ReadQRCode(pdf);
  EXPECT_EQ(qr, nfe.infNFeSupl.qrCode);
  EXPECT_EQ(level, "L");
  std::cout << test::PdfInfoText(pdf);
}

}  // namespace
}  // namespace velnor
