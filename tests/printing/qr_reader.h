/*
 * Lets the printing tests check a finished PDF from the outside. ReadQRCode renders the page to a
 * PNG beside the PDF and decodes that image, while PdfPageSize picks numbers out of the pdfinfo
 * text. A code that is not found gives empty strings, and a line that does not match leaves zeros.
 */
#pragma once

// Reads the QR code of a PDF's first page with zxing-cpp, and the page size
// that pdfinfo reports.

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>

#include "tests/platform_report/pdf_tools.h"

namespace velnor::test {

struct QRCodeRead {
  std::string text;
  std::string ecLevel;
};

inline QRCodeRead ReadQRCode(const std::filesystem::path& pdf) {
  // With -singlefile, pdftoppm adds only ".png" to this name, so the image is read from
  // "<pdf>-zx.png".
  const std::string png = pdf.string() + "-zx";
  RunCommand("pdftoppm -r 300 -png -singlefile -f 1 -l 1 " + Quoted(pdf) + " '" + png + "'");
  QImage image(QString::fromStdString(png + ".png"));
  image = image.convertToFormat(QImage::Format_Grayscale8);
  // The view points into the image's own pixels, so the image must outlive it. QImage pads its
  // rows, hence the explicit row stride.
  ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                        static_cast<int>(image.bytesPerLine()));
  const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
  if (!result.isValid()) return {};
  return {result.text(), result.ecLevel()};
}

struct PageSize {
  int pages = 0;
  int widthMm = 0;
  int heightMm = 0;
};

inline PageSize PdfPageSize(const std::filesystem::path& pdf) {
  const std::string info = PdfInfoText(pdf);
  PageSize size;
  std::smatch m;
  if (std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)"))) size.pages = std::stoi(m[1]);
  if (std::regex_search(info, m, std::regex("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))) {
    // Points to whole millimetres: 595.28 * 25.4 / 72 is 210.002, so an A4 width gives 210.
    size.widthMm = static_cast<int>(std::lround(std::stod(m[1]) * 25.4 / 72));
    size.heightMm = static_cast<int>(std::lround(std::stod(m[2]) * 25.4 / 72));
  }
  return size;
}

}  // namespace velnor::test
