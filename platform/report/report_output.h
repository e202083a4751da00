#pragma once

// Where laid-out pages go: a PDF file or stream, a printer, a preview window.

#include <ostream>
#include <string>
#include <vector>

#include "platform/report/pdf_info.h"
#include "platform/report/report.h"

namespace velnor::report {

// Where a PDF goes when it is written to a file.
struct PdfFilter {
  std::string fileName;
  bool showProgress = true;
  PdfInfo info;
};

// The PDF of the pages: by this program's own writer, or by Qt's when a text
// needs Qt's shaping or a fallback font.
std::string RenderPdf(const std::vector<PreparedPage>& pages, const PdfInfo& info);
// The PDF as Qt's writer paints it.
std::string RenderPdfWithQt(const std::vector<PreparedPage>& pages, const PdfInfo& info);

// Writes the PDF under a temporary name in the file's folder and renames it
// when whole; a failure leaves no file behind and raises EReportError.
void WritePdfFile(const std::vector<PreparedPage>& pages, const PdfInfo& info, const std::string& fileName);
void WritePdf(const std::vector<PreparedPage>& pages, const PdfInfo& info, std::ostream& out);

// Prints on the printer; an unknown name raises "Impressora não encontrada: ".
// The dialog, when asked for, may cancel (nothing printed, false returned); with
// no display it answers OK.
bool PrintPages(const std::vector<PreparedPage>& pages, const PrintOptions& options);

// A modal preview; returns when it is closed. With no display the pages are
// prepared, the fact goes to stderr and it returns at once.
void PreviewPages(const std::vector<PreparedPage>& pages, const std::string& caption,
                  const PrintOptions& options);

// The report with the reports chained after it, as one job.
bool PrintReport(Report& report);
void PreviewReport(Report& report);
void SavePdf(Report& report, const PdfFilter& filter);
void SavePdf(Report& report, const PdfInfo& info, std::ostream& out);

}  // namespace velnor::report
