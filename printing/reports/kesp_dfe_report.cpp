/*
 * Keeps the PDF folder and file name consistent while either setter may receive both at once, and
 * formats numbers with the component's decimal settings. PathPDF works out the folder on each call
 * and stores nothing.
 */
#include "printing/reports/kesp_dfe_report.h"

#include <filesystem>

#include "fiscal/files/file_utils.h"
#include "platform/text/string_basics.h"

namespace velnor {

void TKespDFeReport::SetNumCopias(int value) {
  if (value >= 0) FNumCopias = value;
}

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
  // An extension without a trailing slash marks a file: "/a/b.pdf" splits into "/a" and "b.pdf",
  // while "/a/b.d/" stays a folder.
  if (!folder.empty() && folder.back() != '/' && path.has_extension()) {
    name = path.filename().string();
    folder = path.parent_path().string();
  }
  if (!folder.empty()) FPathPDF = AppendPathDelimiter(folder);
  // The name has no slash left, so this call cannot move the folder just set.
  if (!name.empty()) SetNomeDocumento(name);
}

void TKespDFeReport::SetNomeDocumento(const std::string& value) {
  if (value == FNomeDocumento) return;
  std::string name = text::Trim(value);
  if (const std::size_t slash = name.rfind('/'); slash != std::string::npos) {
    // Keeping the slash in the cut makes "/x.pdf" give the folder "/" instead of an empty text.
    FPathPDF = AppendPathDelimiter(name.substr(0, slash + 1));
    name.erase(0, slash + 1);
  }
  if (name.empty()) return;
  if (!std::filesystem::path(name).has_extension()) name += ".pdf";
  FNomeDocumento = name;
}

std::string TKespDFeReport::FormatarQuantidade(double dValor, bool dForcarDecimais) const {
  return danfe::Quantity(dValor, dForcarDecimais, FCasasDecimais);
}

std::string TKespDFeReport::FormatarValorUnitario(double dValor) const {
  return danfe::UnitValue(dValor, FCasasDecimais);
}

std::string TKespDFeReport::FormatarAliquota(double dValor) const { return danfe::Rate(dValor, FCasasDecimais); }

}  // namespace velnor
