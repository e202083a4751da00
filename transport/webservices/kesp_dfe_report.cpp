/*
 * Holds the settings logic shared by the reports: limits on decimal places, the PDF folder and
 * file name, and number formatting. Folder and name setters feed each other, since either may
 * receive a full path.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "fiscal/codes/number_utils.h"
#include "fiscal/files/file_utils.h"
#include "platform/number_format.h"
#include "platform/text/string_basics.h"
#include "transport/webservices/kesp_dfe_danfe_report.h"

namespace velnor {

// Values out of range are pulled to the nearest limit, not refused: 12 decimals for vUnCom become
// 10, and -1 becomes 0.
void TCasasDecimais::SetqCom(int value) { FqCom = std::clamp(value, 0, 4); }
void TCasasDecimais::SetvUnCom(int value) { FvUnCom = std::clamp(value, 0, 10); }
void TCasasDecimais::SetAliquota(int value) { FAliquota = std::clamp(value, 0, 4); }

void TKespDFeReport::SetNumCopias(int value) {
  if (value >= 0) FNumCopias = value;
}

// The default folder is worked out on each call and never stored. The delimiter is added after the
// virtual hook, whose result may lack one.
std::string TKespDFeReport::PathPDF() {
  std::string path = text::Trim(FPathPDF);
  if (path.empty()) path = GetApplicationFolder() + "pdf/";
  if (FUsaSeparadorPathPDF) path = AppendPathDelimiter(GetSeparatedPathPDF(path));
  return path;
}

void TKespDFeReport::SetPathPDF(const std::string& value) {
  if (value == FPathPDF) return;
  std::string folder = text::Trim(value);
  std::string name;
  const std::filesystem::path path(folder);
  // "/tmp/out/nota.pdf" splits into "/tmp/out/" and "nota.pdf". A folder with a dot in its last
  // part, such as "/tmp/v1.2", needs a trailing slash or that part is taken as the file name.
  if (!folder.empty() && folder.back() != '/' && path.has_extension()) {
    name = path.filename().string();
    folder = path.parent_path().string();
  }
  if (!folder.empty()) FPathPDF = AppendPathDelimiter(folder);
  if (!name.empty()) SetNomeDocumento(name);
}

void TKespDFeReport::SetNomeDocumento(const std::string& value) {
  if (value == FNomeDocumento) return;
  std::string name = text::Trim(value);
  // "sub/nota" moves the folder to "sub/" and leaves "nota", stored as "nota.pdf". With "sub/"
  // only the folder changes and the previous name stays.
  if (const std::size_t slash = name.rfind('/'); slash != std::string::npos) {
    FPathPDF = AppendPathDelimiter(name.substr(0, slash + 1));
    name.erase(0, slash + 1);
  }
  if (name.empty()) return;
  if (!std::filesystem::path(name).has_extension()) name += ".pdf";
  FNomeDocumento = name;
}

namespace {

// The configured mask counts only in the tdetMascara format; otherwise a mask is built from the
// number of decimals.
std::string Mask(const TCasasDecimais& casas, const std::string& mask, int decimals) {
  return casas.Formato() == tdetMascara ? mask : BuildDecimalMask(static_cast<std::int16_t>(decimals), true);
}

}  // namespace

std::string TKespDFeReport::FormatarQuantidade(double dValor, bool dForcarDecimais) const {
  // Unforced, 3 skips the mask while 2.5 still uses it.
  if (dValor - std::trunc(dValor) > 0 || dForcarDecimais)
    return FormatFloatCommaDecimal(dValor,
                                   Mask(FCasasDecimais, FCasasDecimais.MaskqCom(), FCasasDecimais.qCom()));
  return FloatToStrGeneral(dValor);
}

std::string TKespDFeReport::FormatarValorUnitario(double dValor) const {
  return FormatFloatCommaDecimal(dValor,
                                 Mask(FCasasDecimais, FCasasDecimais.MaskvUnCom(), FCasasDecimais.vUnCom()));
}

std::string TKespDFeReport::FormatarAliquota(double dValor) const {
  return FormatFloatCommaDecimal(
      dValor, Mask(FCasasDecimais, FCasasDecimais.MaskAliquota(), FCasasDecimais.Aliquota()));
}

}  // namespace velnor
