/*
 * Carries a report configuration over to the objects that print it: printer options, page margins,
 * PDF filters and the logo control. It also settles where a PDF file goes, and fits texts to a
 * width by shrinking the font or adding blanks. The logo cache, guarded by a mutex, is the only
 * state kept here between calls.
 */
#include "printing/reports/dfe_report_fortes.h"

#include <QString>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "fiscal/base/kesp_exception.h"
#include "fiscal/files/file_utils.h"
#include "platform/base/file_faults.h"
#include "platform/base/warnings.h"
#include "platform/files/entered_folder.h"
#include "platform/files/file_identity.h"
#include "platform/files/files.h"
#include "platform/files/named_file.h"
#include "platform/report/fonts.h"
#include "platform/report/pictures.h"
#include "platform/report/text_fitting.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"
#include "platform/text/windows1252.h"

namespace velnor {

void TDFeReportFortes::AjustarReport(report::Report& FReport, const TKespDFeReport& AConfig) {
  FReport.ShowProgress = AConfig.MostraStatus();
  report::PrintOptions& printer = FReport.Printer();
  // A preview takes precedence: with both settings on, no printer dialog is asked for.
  printer.showDialog = AConfig.MostraSetup() && !AConfig.MostraPreview();
  // Zero or fewer copies leave the printer name and the duplex setting untouched too, not just the
  // count.
  if (AConfig.NumCopias() > 0) {
    if (!AConfig.Impressora().empty() && AConfig.Impressora() != printer.printer)
      printer.printer = AConfig.Impressora();
    printer.duplexOff = true;
    if (printer.copies != AConfig.NumCopias()) printer.copies = AConfig.NumCopias();
  }
}

void TDFeReportFortes::AjustarMargem(report::Report& FReport, const TKespDFeReport& AConfig) {
  report::PageSetup& page = FReport.Page();
  page.marginTopMm = AConfig.MargemSuperior();
  page.marginBottomMm = AConfig.MargemInferior();
  page.marginLeftMm = AConfig.MargemEsquerda();
  page.marginRightMm = AConfig.MargemDireita();
}

// Returns the path to write to. "nota.pdf" goes into the program's folder; "saida/nota.pdf" has
// "saida" created if needed and comes back without surrounding blanks.
std::string TDFeReportFortes::PrepararArquivoPDF(const std::string& AFile) {
  std::string name = text::Trim(AFile);
  if (name.empty()) throw EKespException("Erro ao gerar PDF. Arquivo não informado");
  std::string folder = std::filesystem::path(name).parent_path().string();
  if (folder.empty()) return GetApplicationFolder() + name;
  std::error_code error;
  MakeFolders(folder, error);
  if (error || !std::filesystem::is_directory(folder))
    throw EKespException("Erro ao gerar PDF. Diretório: " + folder + " não pode ser criado");
  return name;
}

void TDFeReportFortes::AjustarFiltroPDF(report::PdfFilter& PDFFilter, const TKespDFeReport& AConfig,
                                        const std::string& AFile) {
  // Comes first because it may throw, and PDFFilter is then left as it was.
  const std::string name = PrepararArquivoPDF(AFile);
  PDFFilter.showProgress = AConfig.MostraStatus();
  PDFFilter.fileName = name;
}

void TDFeReportFortes::AjustarFiltroStream(report::PdfFilter& PDFFilter, const TKespDFeReport& AConfig) {
  PDFFilter.showProgress = AConfig.MostraStatus();
}

namespace {

// The picture's bytes a logo text gives, or none: worked out at the text's
// first use in the run (a logo file changed during the run is not read again).
std::shared_ptr<const std::string> LogoBytes(const std::string& ALogo) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const std::string>, std::less<>> logos;
  constexpr std::size_t kMostKept = 16;
  // Held through the reading too, so that two threads do not load the same logo twice.
  std::lock_guard lock(mutex);
  if (auto it = logos.find(ALogo); it != logos.end()) return it->second;
  std::string bytes;
  if (IdentityAt(ALogo)) {
    // Read as a file the user names: a link, or another user's file in a
    // folder others may write, prints no logo.
    try {
      bytes = ReadNamedFile(ALogo).value_or("");
    } catch (const EFileNotRead&) {
      LogWarning("Impresso sem o logotipo \"" + ALogo + "\"");
      bytes.clear();
    } catch (const std::exception& e) {
      LogWarning("Logotipo \"" + ALogo + "\" não lido, impresso sem logotipo: " + e.what());
      bytes.clear();
    }
  } else {
    // Here the text is the picture itself, as raw bytes or as bytes carried in UTF-8 characters. A
    // raw PNG starts with 0x89, which cannot begin a UTF-8 character, so it is kept as it is.
    bytes = text::IsValidUtf8(ALogo) ? text::Utf8ToAnsi(ALogo) : ALogo;
  }
  std::shared_ptr<const std::string> logo;
  // Bytes without a picture size leave logo null, and that result is cached as well.
  if (!report::PictureSize(bytes).isEmpty()) logo = std::make_shared<const std::string>(std::move(bytes));
  // A 17th text empties the whole map; pointers already returned keep their bytes alive.
  if (logos.size() >= kMostKept) logos.clear();
  logos.emplace(ALogo, logo);
  return logo;
}

}  // namespace

bool TDFeReportFortes::CarregarLogo(report::Control& ALogoImage, const std::string& ALogo) {
  // Cleared before any return, so a failed load does not leave an earlier picture in the control.
  ALogoImage.imageFile.clear();
  ALogoImage.imageBytes.clear();
  if (text::Trim(ALogo).empty()) return false;
  const std::shared_ptr<const std::string> logo = LogoBytes(ALogo);
  if (logo == nullptr) return false;
  ALogoImage.imageBytes = logo;
  return true;
}

void TDFeReportFortes::AjustarLogo(report::Control& ALogoImage, const TExpandeLogoMarcaConfig& AConfig) {
  using report::ImageFit;
  // Dimensionar wins when Esticar is set too.
  ALogoImage.fit = AConfig.Dimensionar ? ImageFit::Proportional
                   : AConfig.Esticar   ? ImageFit::Stretch
                                       : ImageFit::Normal;
  // One positive value is enough to replace all four, zeros included, so position and size are
  // configured together.
  if (AConfig.Altura > 0 || AConfig.Esquerda > 0 || AConfig.Topo > 0 || AConfig.Largura > 0) {
    ALogoImage.top = AConfig.Topo;
    ALogoImage.left = AConfig.Esquerda;
    ALogoImage.height = AConfig.Altura;
    ALogoImage.width = AConfig.Largura;
  }
}

void TDFeReportFortes::DiminuirFonteSeNecessario(report::Control& ARLMemo, int TamanhoMinimo) {
  report::ShrinkByPointsToWidth(ARLMemo, TamanhoMinimo);
}

std::string TDFeReportFortes::EspacejarTextoGrafico(const std::string& AText, int AWidth,
                                                    const report::FontSpec& AFont) {
  int length = static_cast<int>(text::CharCount(AText));
  std::string justified = AText;
  // Adds one character at a time until the text reaches AWidth; the return below then goes back
  // one. If 23 characters are the first to reach it, 22 are asked for.
  while (report::TextWidth(AFont, QString::fromStdString(justified)) < AWidth) {
    ++length;
    justified = JustifyAtSeparator(AText, length, U'|', U' ', true);
    // A text that cannot widen (no separator) stops here.
    if (static_cast<int>(text::CharCount(justified)) < length) break;
  }
  // The max covers a text already wide enough: with 20 characters the loop does not run, and
  // length - 1 would be 19.
  return JustifyAtSeparator(AText, std::max(length - 1, static_cast<int>(text::CharCount(AText))), U'|', U' ',
                            true);
}

}  // namespace velnor
