/*
 * Turns prepared pages into a PDF, a print job or a preview. The entry points taking a report
 * first run PrepareChain, then hand the pages to the page-level functions. PDF bytes come from
 * WritePdfDocument or, when it yields nothing, from Qt's writer. Qt's writer, the printer and the
 * preview share one painting loop, which draws on any paged device.
 */
#include "platform/report/report_output.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <iostream>

#include "platform/files/files.h"
#include "platform/qt/qt_application.h"
#include "platform/report/page_painter.h"
#include "platform/report/pdf_page_content.h"
#include "platform/report/pdf_writer.h"
#include "platform/report/printer_output.h"
#include "platform/report/report_error.h"

namespace velnor::report {
namespace {

// Converts design pixels to millimetres, so a page 96 pixels wide becomes 25.4 mm. ExactMatch
// keeps Qt from replacing the size with a standard one that is merely close.
QPageSize PageSizeOf(const PreparedPage& page) {
  return QPageSize(QSizeF(PixelsToMm(page.width), PixelsToMm(page.height)), QPageSize::Millimeter, QString(),
                   QPageSize::ExactMatch);
}

// Paints the pages on a paged device whose page size can change per page.
void PaintAll(QPagedPaintDevice& device, const std::vector<PreparedPage>& pages,
              const std::function<bool()>& newPage) {
  if (pages.empty()) return;
  // The first page opens with painter.begin, so its size and zero margins have to be set before
  // that.
  device.setPageLayout(QPageLayout(PageSizeOf(pages[0]), QPageLayout::Portrait, QMarginsF()));
  QPainter painter;
  if (!painter.begin(&device)) throw EReportError("Erro ao iniciar a impressão do relatório");
  const double dpi = device.logicalDpiX();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) {
      // A new size takes effect on the page started next, so it is set before newPage.
      device.setPageSize(PageSizeOf(pages[i]));
      if (!newPage()) throw EReportError("Erro ao iniciar nova página do relatório");
    }
    PaintPage(painter, pages[i], dpi);
  }
  painter.end();
}

// Paints the pages on the printer's device.
PageRenderer RendererOf(const std::vector<PreparedPage>& pages) {
  // The renderer holds the pages by reference: they must outlive every call made to it.
  return [&pages](QPagedPaintDevice& device) { PaintAll(device, pages, [&] { return device.newPage(); }); };
}

}  // namespace

std::string RenderPdfWithQt(const std::vector<PreparedPage>& pages, const PdfInfo& info) {
  EnsureQtApplication();
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // The inner block ends the writer before the buffer is read, so the bytes taken are the
    // finished document.
    QPdfWriter writer(&buffer);
    // Set before painting, since PaintAll reads the device's dpi once and scales every page by it.
    writer.setResolution(kPdfResolution);
    writer.setTitle(QString::fromStdString(info.title));
    writer.setCreator(QString::fromStdString(info.creator));
    if (pages.empty()) {
      // An empty job still gives a valid document of one blank page.
      QPainter painter(&writer);
    } else {
      PaintAll(writer, pages, [&] { return writer.newPage(); });
    }
  }
  std::string pdf = buffer.data().toStdString();
  AppendPdfInfo(pdf, info);
  return pdf;
}

std::string RenderPdf(const std::vector<PreparedPage>& pages, const PdfInfo& info) {
  EnsureQtApplication();
  // Without pages this goes straight to Qt's path, which gives the one blank page.
  if (!pages.empty())
    if (auto pdf = WritePdfDocument(pages, info)) return std::move(*pdf);
  return RenderPdfWithQt(pages, info);
}

void WritePdfFile(const std::vector<PreparedPage>& pages, const PdfInfo& info, const std::string& fileName) {
  const std::string pdf = RenderPdf(pages, info);
  // Rendering stays outside the try, so its errors keep their own message and only a failed file
  // write gets this prefix.
  try {
    ReplaceFileContent(fileName, pdf);
  } catch (const std::exception& e) {
    throw EReportError(std::string("Erro ao gerar PDF. ") + e.what());
  }
}

void WritePdf(const std::vector<PreparedPage>& pages, const PdfInfo& info, std::ostream& out) {
  const std::string pdf = RenderPdf(pages, info);
  out.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
  if (!out) throw EReportError("Erro ao gerar PDF. Não foi possível gravar no fluxo de saída");
}

bool PrintPages(const std::vector<PreparedPage>& pages, const PrintOptions& options) {
  EnsureQtApplication();
  return PrintOnPrinter(options, RendererOf(pages));
}

void PreviewPages(const std::vector<PreparedPage>& pages, const std::string& caption,
                  const PrintOptions& options) {
  if (!QtHasDisplay()) {
    std::cerr << "Pré-visualização de \"" << caption << "\" preparada (" << pages.size()
              << " página(s)); sem tela, nada exibido.\n";
    return;
  }
  PreviewOnScreen(caption, options, RendererOf(pages));
}

bool PrintReport(Report& report) { return PrintPages(PrepareChain(report), report.Printer()); }

// The temporary page list lives until PreviewPages returns, which covers the renderer's reference
// to it while the modal window is open.
void PreviewReport(Report& report) {
  PreviewPages(PrepareChain(report), report.PreviewCaption, report.Printer());
}

void SavePdf(Report& report, const PdfFilter& filter) {
  WritePdfFile(PrepareChain(report), filter.info, filter.fileName);
}

void SavePdf(Report& report, const PdfInfo& info, std::ostream& out) {
  WritePdf(PrepareChain(report), info, out);
}

}  // namespace velnor::report
