// Before an NFC-e layout prints: its QR code, the consumer's document caption,
// the fiscal message and the state's query address, by the configured
// environment; the roll layout also gets its paper.

#include "nfe/danfe_texts/status_marks.h"
#include "platform/report/report.h"
#include "printing/danfce/danfce_common.h"
#include "printing/main_form/editable_printing.h"
#include "shell/form_utilities.h"
#include "shell/run_context.h"
#include "shell/txt/staging_tables.h"

namespace velnor {
namespace {

constexpr const char* kFiscalArea = "ÁREA DE MENSAGEM FISCAL";

struct NfceControls {
  const char* qr;
  const char* document;
  const char* message;
  const char* address;
};

void Prepare(EditableReport& target, StagingTables& tables, const RunContext& run, const NfceControls& names,
             bool roll) {
  report::Report r(target.Layout());
  const std::string qrText = tables.TbNotas.FieldByName("URLQrCode").AsString();
  // Drawn in memory from the text; without one the box says so.
  if (report::Control* qr = r.FindControl(names.qr)) danfce::MostrarQRCode(*qr, qrText, report::ControlKind::QRCode);
  const std::string id = tables.TbNotas.FieldByName("DestCNPJCPF").AsString();
  if (report::Control* c = r.FindControl(names.document)) c->text = id.size() < 13 ? "CPF: " : "CNPJ: ";
  const bool homologation = run.Environment() == DocumentEnvironment::kHomologation;
  if (report::Control* c = r.FindControl(names.message)) {
    c->text = homologation ? danfe::kNFCeHomologationMark : kFiscalArea;
    if (roll) c->font.size = homologation ? 6 : 7;
  }
  if (report::Control* c = r.FindControl(names.address))
    c->text = DizWebService(tables.TbNotas.FieldByName("EmitUF").AsString(), homologation ? "2" : "1");
  target.SetLayout(r.Layout());
  if (roll) {
    report::PageSetup& page = target.Layout().page;
    page.widthMm = 79;
    page.marginTopMm = 4;
    page.marginBottomMm = page.marginLeftMm = page.marginRightMm = 0;
  }
}

}  // namespace

void PrepareNfceReport(EditableReport& ppImpNFCe, StagingTables& tables, const RunContext& run) {
  Prepare(ppImpNFCe, tables, run, {"ppQrCode", "ppLabelCNPJ", "pplabelMsgFiscal", "ppLabelWebService"}, false);
}

void PrepareNfceReducedReport(EditableReport& ppImpNfCeRed, StagingTables& tables, const RunContext& run) {
  Prepare(ppImpNfCeRed, tables, run, {"ppQrCodeRed", "ppLabel184", "ppLabel188", "ppLabel194"}, true);
}

}  // namespace velnor
