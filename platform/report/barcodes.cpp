/*
 * Turns text into matrices of dark and light modules, one byte a module, that hold no size in
 * print; the caller scales them. Two libraries do the encoding, zint for Code 128 and one QR form,
 * zxing-cpp for the other, and both report failure as EReportError.
 */
#include "platform/report/barcodes.h"

#include <zint.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>
#include <memory>
#include <string>

#include "platform/report/report_error.h"

namespace velnor::report {
namespace {

struct ZintDeleter {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

// The unique_ptr frees the symbol on the throwing paths too; the modules are copied out before it
// goes.
ModuleMatrix EncodeWithZint(int symbology, std::string_view data, int inputMode) {
  std::unique_ptr<zint_symbol, ZintDeleter> symbol(ZBarcode_Create());
  if (!symbol) throw EReportError("Erro ao gerar código de barras: memória insuficiente");
  symbol->symbology = symbology;
  symbol->input_mode = inputMode;
  symbol->show_hrt = 0;
  // No border or white space, so the matrix holds the symbol alone and the caller must leave the
  // quiet zone around it.
  symbol->border_width = 0;
  symbol->whitespace_width = 0;
  symbol->scale = 1;
  const int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                                 static_cast<int>(data.size()));
  // Codes below ZINT_ERROR are at most warnings, and the symbol is still made.
  if (rc >= ZINT_ERROR) throw EReportError("Erro ao gerar código de barras: " + std::string(symbol->errtxt));
  ModuleMatrix m;
  m.width = symbol->width;
  m.height = symbol->rows;
  m.dark.resize(static_cast<std::size_t>(m.width) * m.height);
  // zint packs eight modules a byte, lowest bit first: module 10 is bit 2 of byte 1.
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      m.dark[static_cast<std::size_t>(y) * m.width + x] = (symbol->encoded_data[y][x >> 3] >> (x & 7)) & 1;
  return m;
}

}  // namespace

// DATA_MODE takes the bytes as they are, while the QR code's UNICODE_MODE reads them as UTF-8.
ModuleMatrix EncodeCode128(std::string_view data) { return EncodeWithZint(BARCODE_CODE128, data, DATA_MODE); }

ModuleMatrix EncodeQRCodeZint(std::string_view utf8) {
  return EncodeWithZint(BARCODE_QRCODE, utf8, UNICODE_MODE);
}

ModuleMatrix EncodeQRCodeZxing(std::string_view utf8) {
  ZXing::BitMatrix bits;
  try {
    // Asked for a size of 0 by 0, zxing gives one cell a module, and the margin counts in the
    // matrix: a symbol of 21 modules comes out 23 wide.
    bits = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
               .setEncoding(ZXing::CharacterSet::UTF8)
               .setEccLevel(0)
               .setMargin(1)
               .encode(std::string(utf8), 0, 0);
  } catch (const std::exception& e) {
    throw EReportError(std::string("Erro ao gerar QR Code: ") + e.what());
  }
  ModuleMatrix m;
  m.width = bits.width();
  m.height = bits.height();
  m.dark.resize(static_cast<std::size_t>(m.width) * m.height);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) m.dark[static_cast<std::size_t>(y) * m.width + x] = bits.get(x, y);
  return m;
}

}  // namespace velnor::report
