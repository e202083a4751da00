// The DANFE of one authorised note: printed, previewed or made as PDF, with the
// editable layouts or with the DANFE components, then the PDFs the e-mail and
// the archive want.

#include <filesystem>
#include <string>
#include <system_error>

#include "fiscal/files/file_utils.h"
#include "nfe/danfe_texts/document_texts.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/model/nfe_codes.h"
#include "operations/print_settings.h"
#include "platform/base/dialogs.h"
#include "platform/base/file_faults.h"
#include "platform/files/files.h"
#include "platform/files/named_file.h"
#include "printing/main_form/editable_printing.h"
#include "printing/main_form/main_form_printer.h"
#include "printing/main_form/main_form_reports.h"
#include "shell/nfe_engine.h"
#include "shell/note_choices.h"
#include "shell/return_file.h"
#include "shell/run_context.h"
#include "shell/text_routines.h"
#include "transport/settings/configuracoes_nfe.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/nota_fiscal.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor {
namespace {

// These come from the engine's options at the time of use, so they replace the decimals the
// constructor of MainFormReports gave the DANFCe components.
void ApplyOptions(TKespDFeDANFeReport& danfe, const DanfeComponentOptions& options) {
  danfe.SetLogo(options.Logo);
  danfe.CasasDecimais().SetqCom(options.CasasDecimais.qCom);
  danfe.CasasDecimais().SetvUnCom(options.CasasDecimais.vUnCom);
}

// The component of the model, its options applied and its layout chosen.
TKespDFeDANFeReport& ComponentOf(MainFormPrinter& printer, const NoteChoices& choices, bool nfe) {
  // The components live in the printer's reports and are reused from one note to the next, so the
  // options are applied again at each choice.
  MainFormReports& reports = printer.Reports();
  const DanfeComponentsOptions& options = printer.Engine.DanfeComponents;
  if (nfe) {
    reports.danfe_NFe_A4_Fortes.LogoemCima = options.danfe_NFe_A4_Fortes.LogoEmCima;
    ApplyOptions(reports.danfe_NFe_A4_Fortes, options.danfe_NFe_A4_Fortes);
    return reports.danfe_NFe_A4_Fortes;
  }
  // "2" picks the roll; any other value, blank included, falls through to the A4 component.
  if (choices.mModeloDanfeNFCe == "2") {
    TKespNFeDANFCeFortes& roll = reports.danfe_NFCe_Fortes;
    roll.ImprimeLogoLateral = options.danfe_NFCe_Fortes.ImprimeLogoLateral;
    roll.ImprimeQRCodeLateral = options.danfe_NFCe_Fortes.ImprimeQRCodeLateral;
    ApplyOptions(roll, options.danfe_NFCe_Fortes);
    return roll;
  }
  ApplyOptions(reports.danfe_NFCe_A4_Fortes, options.danfe_NFCe_A4_Fortes);
  reports.danfe_NFCe_A4_Fortes.SetTipoDANFE(tiRetrato);
  return reports.danfe_NFCe_A4_Fortes;
}

// The component's PDF of the loaded note, moved to the working folder as key + ".pdf".
void ComponentPdf(MainFormPrinter& printer, TKespDFeDANFeReport& danfe, const std::string& target) {
  // Expects the note to be loaded already as item 0 of the engine's list.
  TKespNFe& KespNFe1 = printer.Engine.KespNFe1;
  danfe.SetPathPDF(printer.Run.mDiretorioXml);
  KespNFe1.SetDANFE(&danfe);
  danfe.SetMostraPreview(false);
  KespNFe1.NotasFiscais().Items(0).ImprimirPDF();
  // ArquivoPDF may hold several lines, and the first one is taken. Without a '\r', find gives npos
  // and substr keeps the whole text.
  const std::string made = danfe.ArquivoPDF().substr(0, danfe.ArquivoPDF().find('\r'));
  // When the component already wrote to the target, copying and then removing would delete the PDF
  // just made.
  if (made.empty() || made == target) return;
  CopyFileTo(made, target, false);
  // The error code keeps a failed removal from raising; the copy is already made, so a leftover
  // file is tolerated.
  std::error_code ec;
  RemoveFile(made, ec);
}

void PrintWithComponent(MainFormPrinter& printer, const NoteChoices& choices, bool nfe, const std::string& pdf) {
  TKespDFeDANFeReport& danfe = ComponentOf(printer, choices, nfe);
  const std::string printerName = PrintSetting(nfe ? kKeyImpPadraoA4 : kKeyImpPadraoRed);
  TKespNFe& KespNFe1 = printer.Engine.KespNFe1;
  NotaFiscal& nota = KespNFe1.NotasFiscais().Items(0);
  const std::string& mode = choices.mTpImpressao;
  // Modes here: "1" previews, "2" shows the printer setup, "3" prints straight to the configured
  // printer and "4" makes the PDF. Anything else does nothing.
  if (mode == "4") {
    ComponentPdf(printer, danfe, pdf);
    return;
  }
  if (mode != "1" && mode != "2" && mode != "3") return;
  // With the setup shown, the printer is left blank and not preset from the settings.
  danfe.SetImpressora(mode == "2" ? std::string() : printerName);
  KespNFe1.SetDANFE(&danfe);
  // Both flags are set on each print because the component is reused: ComponentPdf, for one,
  // leaves the preview off.
  danfe.SetMostraPreview(mode == "1");
  danfe.SetMostraSetup(mode == "2");
  nota.Imprimir();
}

}  // namespace

// Loads the note, refills the staging tables, then prints and makes PDFs as the choices and
// settings ask. `filed` holds the note's bytes and, when not empty, stands in for the file on
// disk. `choices` is changed on the way: mImprimir, mTpImpressao and, for an NFC-e, mIdToken.
void MainFormPrinter::PrintDanfe(const std::string& fileName, std::string_view modelo, NoteChoices& choices,
                                 const std::string& filed, const std::string& filedPlain) {
  TKespNFe& KespNFe1 = Engine.KespNFe1;
  if (filed.empty() && !std::filesystem::is_regular_file(fileName)) {
    ReportMissingNote(Run);
    return;
  }
  Engine.ConfiguraDanfeNovo();
  // The record's CSC, else the settings', makes the QR code a note was filed without.
  if (IsModelCode(modelo, moNFCe) && !TrimBlanks(choices.mCSC).empty()) {
    // Set before RefillStagingTables, which builds the QR code's text through this same engine.
    KespNFe1.Configuracoes().Geral().SetIdCSC(choices.mIdToken);
    KespNFe1.Configuracoes().Geral().SetCSC(choices.mCSC);
  }
  KespNFe1.NotasFiscais().Clear();
  const bool loaded = filed.empty() ? KespNFe1.NotasFiscais().LoadFromFile(fileName)
                                    : KespNFe1.NotasFiscais().LoadFromFileBytes(fileName, filed, false, filedPlain);
  // The reason is worked out from the same content that failed to load; an unreadable file counts
  // as empty text.
  if (!loaded) throw EKespNFeException(MotivoSemNFe(filed.empty() ? ReadNamedFile(fileName).value_or("") : filed));
  const bool nfe = IsModelCode(modelo, moNFe);
  // Must come before the lines below that read mTpAmb, which the refill sets from the loaded note.
  RefillStagingTables(*this, choices, nfe);
  EditableReports& editable = Reports().Editable;
  editable.ForgetPages();
  editable.LoadTemplates(Run);
  // In mTpAmb "1" stands for homologation, as RefillStagingTables writes it, the reverse of the
  // codes PrepareNfceReport passes to DizWebService.
  if (mTpAmb == "1" && nfe) editable.ShowHomologationCaptions();
  editable.SetPdfEnvironment(danfe::PdfEnvironment(KespNFe1.NotasFiscais().Items(0).NFe().Ide.tpAmb));

  // This transmission type prints even when the record did not ask for it.
  if (Run.TipoTransmissao == 3) choices.mImprimir = true;
  if (TrimBlanks(choices.mTpImpressao).empty()) choices.mTpImpressao = "1";
  const std::string key = KespNFe1.NotasFiscais().Items(0).NumID();
  const std::string pdf = WorkingPdf(Run, key);

  auto makePdf = [&] {
    // The engine's mDanfeModelo2 chooses between components and editable layouts, here and for the
    // print below. The PDF is made whatever the print mode was.
    if (Engine.mDanfeModelo2) {
      ComponentPdf(*this, ComponentOf(*this, choices, nfe), pdf);
    } else {
      editable.Print(Tables, Run, choices, nfe, "4", pdf);
    }
  };
  if (choices.mImprimir) {
    if (Engine.mDanfeModelo2) {
      PrintWithComponent(*this, choices, nfe, pdf);
    } else {
      editable.Print(Tables, Run, choices, nfe, choices.mTpImpressao, pdf);
    }
  }
  if (MailEnabled()) makePdf();
  if (ArchivesPdf()) {
    // Made here too, since the e-mail setting may be off and the print mode need not have produced
    // a PDF.
    makePdf();
    FilePdfInArchive(Run, pdf, key);
  }
}

}  // namespace velnor
