// Texts and measures of the roll DANFCe: paper width, job titles and the
// fitting of item descriptions.

#include <gtest/gtest.h>

#include <QString>

#include "nfe/model/nfe.h"
#include "platform/report/fonts.h"
#include "printing/danfce/danfce_common.h"
#include "printing/danfce/kesp_nfe_danfce_fortes_fr.h"
#include "tests/printing/danfce_sample.h"

namespace velnor {
namespace {

// The width is px / ppi * 25.4. At 50.8 pixels per inch two pixels make a millimetre, so 5 px is
// 2.5 and goes down to 2, while 7 px is 3.5 and goes up to 4.
TEST(DanfceTexts, PaperWidthRoundsHalfToEven) {
  const struct {
    int px;
    double ppi;
    int mm;
  } cases[] = {{302, 96, 80}, {280, 96, 74}, {280, 120, 59}, {5, 50.8, 2}, {7, 50.8, 4}, {0, 96, 0}};
  for (const auto& c : cases) EXPECT_EQ(danfce::LarguraPapelMm(c.px, c.ppi), c.mm) << c.px << " px a " << c.ppi;
}

TEST(DanfceTexts, JobTitlesAndPdfNames) {
  TNFe nfe;
  // The title drops the "NFe" prefix of the ID and keeps the key.
  nfe.infNFe.ID = std::string("NFe") + test::kSampleNFCeKey;
  const std::string key = test::kSampleNFCeKey;
  EXPECT_EQ(danfce::TituloTrabalho("", nfe, false), key + "-nfe.xml");
  EXPECT_EQ(danfce::TituloTrabalho("", nfe, true), key + "-cancelado-nfe.xml");
  // A name that was given wins over the key, even for a cancelled document.
  EXPECT_EQ(danfce::TituloTrabalho("cupom.txt", nfe, true), "cupom.txt");
  // A missing separator is added after the folder and an existing one is not doubled; the title's
  // extension becomes .pdf.
  EXPECT_EQ(danfce::ArquivoPDFDoTitulo("/tmp/pdf", key + "-nfe.xml"), "/tmp/pdf/" + key + "-nfe.pdf");
  EXPECT_EQ(danfce::ArquivoPDFDoTitulo("/tmp/pdf/", "cupom.txt"), "/tmp/pdf/cupom.pdf");
}

TEST(DanfceTexts, ItemDescriptionFitting) {
  report::FontSpec font;
  font.name = "Lucida Console";
  font.size = 7;
  auto width = [&font](const std::string& s) { return report::TextWidth(font, QString::fromStdString(s)); };
  const std::string line = "001 123 [DesProd] 1 UN X 2,00 2,00";
  // Room for the fixed text around the placeholder plus 25 digits. The description is trimmed
  // first, and "PARAFUSO SEXTAVADO DE ACO" is exactly 25 characters long.
  const double limit = width("001 123 ") + width("0123456789012345678901234") + width(" 1 UN X 2,00 2,00");

  const std::string longText = TKespNFeDANFCeFortesFr::FitItemDescription(
      line, "  PARAFUSO SEXTAVADO DE ACO INOXIDAVEL M8 X 40 MM  ", limit, font);
  EXPECT_EQ(longText, "001 123 PARAFUSO SEXTAVADO DE ACO 1 UN X 2,00 2,00");
  // The fitted line reaches the limit and may pass it slightly, so the limit is not a strict
  // maximum.
  EXPECT_GE(width(longText), limit);

  const std::string shortText = TKespNFeDANFCeFortesFr::FitItemDescription(line, "PINO", limit, font);
  EXPECT_EQ(shortText, "001 123 PINO" + std::string(21, ' ') + " 1 UN X 2,00 2,00") << "padded to reach the width";

  EXPECT_EQ(TKespNFeDANFCeFortesFr::FitItemDescription(line, "PARAFUSO SEXTAVADO", 1, font),
            "001 123 PARAFUSO S 1 UN X 2,00 2,00")
      << "never fewer than 10 characters";
  // A limit of zero gives an empty line and skips the ten-character minimum.
  EXPECT_EQ(TKespNFeDANFCeFortesFr::FitItemDescription(line, "PINO", 0, font), "");
  // Both placeholders are filled, each with "AB" padded by eight blanks to the minimum of ten.
  EXPECT_EQ(TKespNFeDANFCeFortesFr::FitItemDescription("[DesProd]|[DesProd]", "AB", 1, font),
            "AB        |AB        ");
}

}  // namespace
}  // namespace velnor
