// Printing of a stored correction letter (after code 7, and code 8's reprint).

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "fiscal/base/kesp_exception.h"
#include "fiscal/files/file_utils.h"
#include "nfe/dfe/file_name_key.h"
#include "operations/archive.h"
#include "operations/print_settings.h"
#include "operations/stored_correction_letter.h"
#include "platform/base/dialogs.h"
#include "platform/base/file_faults.h"
#include "platform/files/file_identity.h"
#include "platform/xml/xml_node.h"
#include "printing/main_form/editable_printing.h"
#include "printing/main_form/main_form_printer.h"
#include "printing/main_form/main_form_reports.h"
#include "shell/nfe_engine.h"
#include "shell/note_choices.h"
#include "shell/return_file.h"
#include "shell/run_context.h"
#include "shell/text_routines.h"
#include "shell/txt/staging_tables.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor {
namespace {

constexpr const char* kMissingLetter = "Arquivo XML da CCe não encontrado, impossível imprimir.";

// The path needs two names or more: the first is found under the root, the last is read as a
// value, and a missing step on the way gives "".
std::string Path(const std::shared_ptr<xml::TXMLNode>& root, std::initializer_list<std::string_view> path,
                 bool* exists = nullptr) {
  // Set before the early returns, so that a missing root or parent also tells false.
  if (exists) *exists = false;
  if (!root) return "";
  xml::IXMLNode node = root->FindNode(*path.begin());
  auto it = path.begin() + 1;
  // Stops one name short of the end: for evento, infEvento, chNFe it walks to infEvento, and chNFe
  // is left for ChildValue.
  for (; node && it + 1 != path.end(); ++it) node = node->FindNode(*it);
  if (!node) return "";
  const auto value = node->ChildValue(*it);
  // A missing value and an empty one both return ""; only this flag tells them apart.
  if (exists) *exists = value.has_value();
  return value.value_or("");
}

// Positions count from 1. A start past the end gives "", where substr would throw, and so does 0,
// because 0 - 1 wraps to the largest size.
std::string Sub(const std::string& s, std::size_t from, std::size_t count) {
  return from - 1 < s.size() ? s.substr(from - 1, count) : "";
}

// The recipient's CNPJ or CPF in the filed note of the key, for an answer that
// leaves it out; "" when the note is not filed or cannot be read.
std::string RecipientOfFiledNote(const std::string& key) {
  if (!IsWholeAccessKey(key)) return "";
  const StoredDocument note = ReadFiledNote(key);
  if (!note.Read()) return "";
  // A filed note that cannot be parsed only leaves the recipient blank; the letter still prints.
  try {
    const auto root = xml::TXMLDocument::LoadFromXML(*note.bytes)->DocumentElement();
    const std::string cnpj = Path(root, {"NFe", "infNFe", "dest", "CNPJ"});
    return cnpj.empty() ? Path(root, {"NFe", "infNFe", "dest", "CPF"}) : cnpj;
  } catch (const std::exception&) {
    return "";
  }
}

// Fills the single tbCCe row from the event; returns the letter's tpAmb.
std::string FillLetterRow(MemTable& t, const std::string& letter) {
  // The table is emptied before the append, so the row read back by the caller is this letter's
  // and no earlier one's.
  if (!t.Exists()) t.CreateTable();
  t.Close();
  t.Open();
  t.EmptyTable();
  t.Append();
  const auto root = xml::TXMLDocument::LoadFromXML(letter)->DocumentElement();
  const std::string key = Path(root, {"evento", "infEvento", "chNFe"});
  const std::string when = Path(root, {"evento", "infEvento", "dhEvento"});
  // A field the table does not have is skipped.
  auto put = [&t](std::string_view field, const std::string& value) {
    if (t.FieldIndex(field) >= 0) t.FieldByName(field).SetAsString(value);
  };
  put("ChaveDeAcesso", key);
  // Turns "2024-03-15T10:00:00-03:00" into "15/03/2024"; a text shorter than a date prints as
  // nothing.
  put("DataEmissao", when.size() >= 10 ? when.substr(8, 2) + "/" + when.substr(5, 2) + "/" + when.substr(0, 4) : "");
  put("NumeroCCe", Path(root, {"evento", "infEvento", "nSeqEvento"}));
  put("Correcao", Path(root, {"evento", "infEvento", "detEvento", "xCorrecao"}));
  put("NumProtocolo", Path(root, {"retEvento", "infEvento", "nProt"}));
  bool exists = false;
  std::string dest = Path(root, {"retEvento", "infEvento", "CNPJDest"}, &exists);
  // This call sets the flag anew, so it tells of CPFDest alone, which takes the place of CNPJDest
  // when present.
  const std::string cpf = Path(root, {"retEvento", "infEvento", "CPFDest"}, &exists);
  if (exists) dest = cpf;
  if (dest.empty()) dest = RecipientOfFiledNote(key);
  put("DestCNPJCPF", dest);
  put("DestEmail", Path(root, {"retEvento", "infEvento", "emailDest"}));
  // Cut by position from the access key: characters 7 to 20 are the issuer's CNPJ, 23 to 25 the
  // series, 26 to 34 the number, leading zeros kept. The key is not checked yet; a short one gives
  // shorter or empty texts.
  put("EmitCNPJ", Sub(key, 7, 14));
  put("SerieNFe", Sub(key, 23, 3));
  put("NroNFe", Sub(key, 26, 9));
  t.Post();
  return Path(root, {"evento", "infEvento", "tpAmb"});
}

}  // namespace

// Print modes: "1" previews, "2" prints with a dialog, "3" prints straight away, "4" writes a PDF.
// The PDF for the mail is made besides, whatever the mode.
void MainFormPrinter::PrintCorrectionLetter(const std::string& letter, const NoteChoices& choices) {
  TKespNFe& KespNFe1 = Engine.KespNFe1;
  MemTable& tbCCe = Tables.tbCCe;
  const std::string& mTpImpressao = choices.mTpImpressao;
  const std::string& mDiretorioXml = Run.mDiretorioXml;
  if (letter.empty()) {
    Dialogs().ShowMessage({"", kMissingLetter, MessageKind::Warning});
    RewriteReturnFile(Run, std::string("Retorno: ") + kMissingLetter);
    return;
  }
  const std::string tpAmb = FillLetterRow(tbCCe, letter);
  // Names are made of the letter's key and sequence only when they are a key and
  // a number (code 8 has checked them against its record).
  const std::string key = tbCCe.FieldByName("ChaveDeAcesso").AsString();
  const std::string sequence(SequenceDigits(tbCCe.FieldByName("NumeroCCe").AsString()));
  // Stops before a file is named or a page printed; by then tbCCe already holds the row.
  if (!IsStrictAccessKey(key) || sequence.empty()) throw EKespException(kLetterMismatch);
  Engine.ConfiguraDanfeNovo();
  const std::string letterPdf = WorkingFileOfRun(Run, key + "-" + sequence + "-CCe.pdf");
  const std::string mailPdf = WorkingFileOfRun(Run, key + "-" + sequence + ".pdf");
  const bool mail = MailEnabled();
  const std::string printer = PrintSetting(kKeyImpPadraoA4);
  if (Engine.mDanfeModelo2) {
    TKespNFeDANFeRL& danfe = Reports().danfe_NFe_A4_Fortes;
    // Notes and events loaded earlier are dropped, so that the form prints this letter alone.
    KespNFe1.NotasFiscais().Clear();
    KespNFe1.EventoNFe().Evento.Clear();
    KespNFe1.EventoNFe().LerXMLFromString(letter);
    // The form names its PDF after the event; the file is renamed as the
    // editable layout names it.
    auto pdf = [&](const std::string& file) {
      danfe.SetPathPDF(mDiretorioXml);
      KespNFe1.SetDANFE(&danfe);
      // A preview in mode "1" has turned this on before the mail's PDF is made.
      danfe.SetMostraPreview(false);
      KespNFe1.ImprimirEventoPDF();
      // Only the first name is taken when several stand in lines; without a line break the whole
      // text is the name.
      const std::string made = danfe.ArquivoPDF().substr(0, danfe.ArquivoPDF().find('\r'));
      if (made.empty() || !std::filesystem::exists(made)) return;
      CopyFileTo(made, file, false);
      std::error_code ec;
      // A failed removal is not looked at: the copy under the right name is already there.
      RemoveFile(made, ec);
    };
    if (mTpImpressao == "4") {
      danfe.SetImpressora("");
      pdf(letterPdf);
    } else if (mTpImpressao == "1" || mTpImpressao == "2" || mTpImpressao == "3") {
      if (mTpImpressao != "1") danfe.SetImpressora(mTpImpressao == "3" ? printer : std::string());
      KespNFe1.SetDANFE(&danfe);
      danfe.SetMostraPreview(mTpImpressao == "1");
      danfe.SetMostraSetup(mTpImpressao == "2");
      KespNFe1.ImprimirEvento();
    }
    if (mail) pdf(mailPdf);
  } else {
    EditableReport& r = Reports().Editable.ppReport2;
    Run.mLayoutCCe = PrintSetting(kKeyLayoutCCe);
    if (!Run.mLayoutCCe.empty() && IdentityAt(Run.mLayoutCCe)) r.LoadTemplate(Run.mLayoutCCe);
    report::Report finder(r.Layout());
    // Set both ways, since the report keeps its layout from one letter to the next.
    if (report::Control* mark = finder.FindControl("ppLabel143")) mark->visible = tpAmb == "2";
    if (report::Control* dest = finder.FindControl("ppDBText89")) {
      const std::string id = tbCCe.FieldByName("DestCNPJCPF").AsString();
      // Under 14 characters the CPF mask is used: "12345678901" prints as "123.456.789-01", and
      // "12345678000195" as "12.345.678/0001-95". Without a recipient the layout's own text stays.
      if (!id.empty())
        dest->text = "{DestCNPJCPF:" +
                     std::string(id.size() < 14 ? "999\\.999\\.999\\-99;0}" : "99\\.999\\.999\\/9999\\-99;0}");
    }
    // The changes above reach the report only here, before its first print.
    r.SetLayout(finder.Layout());
    r.PdfEnvironment = tpAmb;
    if (!printer.empty()) r.PrinterName = printer;
    const FieldRow row = CurrentRow(tbCCe);
    auto print = [&](const std::string& device, bool dialog, const std::string& file) {
      r.DeviceType = device;
      r.ShowPrintDialog = dialog;
      r.TextFileName = file;
      r.Print(row, {});
    };
    if (mTpImpressao == "1") print(r.DeviceType, r.ShowPrintDialog, r.TextFileName);
    if (mTpImpressao == "2") print("Printer", true, "");
    if (mTpImpressao == "3") print("Printer", false, "");
    if (mTpImpressao == "4") print("PDF", false, letterPdf);
    if (mail) print("PDF", false, mailPdf);
  }
  // Transmission type 8 also needs the run's own choice to mail; for the others the mail setting
  // is enough.
  if (mail && (Run.TipoTransmissao != 8 || choices.mEnviaEmail)) {
    EmailCorrectionLetter(ReadFiledDocument(ArchiveShelf::CCe, MonthFolderOfKey(key), ProcCCeFileName(key, sequence)),
                          mailPdf);
  }
}

}  // namespace velnor
