#pragma once

// What every report form does with a report component's settings on the report
// engine: printer, copies and dialogs, margins, PDF output, logo and its
// placement, and fitting texts to their boxes.

#include <string>

#include "platform/report/report.h"
#include "platform/report/report_output.h"
#include "printing/reports/kesp_dfe_report.h"

namespace velnor {

class TDFeReportFortes {
 public:
  TDFeReportFortes() = delete;

  static void AjustarReport(report::Report& FReport, const TKespDFeReport& AConfig);
  static void AjustarMargem(report::Report& FReport, const TKespDFeReport& AConfig);
  // Refuses an empty name ("Erro ao gerar PDF. Arquivo não informado") and a
  // folder that cannot be created, before the filter is touched. A name
  // without folder goes to the program's folder.
  static void AjustarFiltroPDF(report::PdfFilter& PDFFilter, const TKespDFeReport& AConfig,
                               const std::string& AFile);
  // The PDF file name as AjustarFiltroPDF takes it: trimmed, in the program's
  // folder when it names none, its folder made with all missing parents.
  static std::string PrepararArquivoPDF(const std::string& AFile);
  static void AjustarFiltroStream(report::PdfFilter& PDFFilter, const TKespDFeReport& AConfig);
  // A file, or the logo text's own bytes as a picture; false (and no picture)
  // when neither gives one. Each logo text is read and decoded once per run.
  static bool CarregarLogo(report::Control& ALogoImage, const std::string& ALogo);
  static void AjustarLogo(report::Control& ALogoImage, const TExpandeLogoMarcaConfig& AConfig);
  // Shrinks the memo's font, one point at a time down to the minimum, until its
  // whole text fits its width on one line.
  static void DiminuirFonteSeNecessario(report::Control& ARLMemo, int TamanhoMinimo);
  // The text with its "|" widened by blanks to the width (design pixels).
  static std::string EspacejarTextoGrafico(const std::string& AText, int AWidth,
                                           const report::FontSpec& AFont);
};

}  // namespace velnor
