#pragma once

// Module matrices of the bar codes the reports print: Code 128 and QR by zint,
// and QR by zxing-cpp for the receipts (UTF-8 without BOM, quiet zone of one
// module, error correction L).

#include <cstdint>
#include <string_view>
#include <vector>

namespace velnor::report {

struct ModuleMatrix {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> dark;  // row by row

  bool At(int x, int y) const { return dark[static_cast<std::size_t>(y) * width + x] != 0; }
};

// One row; digit pairs are coded in subset C.
ModuleMatrix EncodeCode128(std::string_view data);
ModuleMatrix EncodeQRCodeZint(std::string_view utf8);
ModuleMatrix EncodeQRCodeZxing(std::string_view utf8);

}  // namespace velnor::report
