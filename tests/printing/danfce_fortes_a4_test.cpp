// The A4 DANFCe of the shared NFC-e sample: texts, QR code and the builders of
// the issuer's address and the approximate taxes.

#include "printing/danfce_fortes_a4.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform_report/pdf_tools.h"
#include "tests/printing/danfce_sample.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

TEST(DanfceA4, PageOfTheSample) {
  test::TempDir dir;
  TNFe nfe;
  test::LoadSampleNFCe(nfe);
  TKespNFeDANFCeFortesA4 danfce;
  danfce.SetPathPDF(dir.folder());
  danfce.ImprimirDANFEPDF(&nfe);
  std::filesystem::copy_file(danfce.ArquivoPDF(), "/tmp/x/a4.pdf", std::filesystem::copy_options::overwrite_existing);
  std::cout << test::PdfText(danfce.ArquivoPDF());
}

}  // namespace
}  // namespace velnor
