// Code 8: the reprint of a filed correction letter named by a record "42".

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "fiscal/base/kesp_exception.h"
#include "nfe/dfe/file_name_key.h"
#include "operations/archive.h"
#include "operations/operation_input.h"
#include "operations/print_settings.h"
#include "operations/reprint_correction_letter.h"
#include "operations/stored_correction_letter.h"
#include "platform/xml/xml_node.h"
#include "shell/application.h"
#include "shell/note_choices.h"
#include "shell/printing_session.h"
#include "shell/return_file.h"
#include "shell/run_context.h"
#include "shell/txt/input_records.h"
#include "shell/txt/txt_reader.h"

namespace velnor {
namespace {

constexpr std::string_view kWrongFirstRecord = "O primeiro registro informado deve ser o Registro 42. Verifique.";

// Two sequences for which SequenceDigits gives nothing do not count as equal, so a pair of
// unusable values cannot pass as a match.
bool SameSequence(std::string_view a, std::string_view b) {
  return !SequenceDigits(a).empty() && SequenceDigits(a) == SequenceDigits(b);
}

// The text of `tag` in the letter's evento/infEvento; empty when missing.
std::string EventField(const xml::IXMLNode& root, std::string_view tag) {
  const xml::IXMLNode event = xml::NodeAt(root, {"evento", "infEvento"});
  return event ? event->ChildValue(tag).value_or("") : "";
}

}  // namespace

// An unreadable input or a wrong first record returns before anything is looked up. Past that
// check, each failure is thrown as an exception to the one handler at the end, and the run is
// terminated whether the letter was printed or not.
void ReprintCorrectionLetter(RunContext& run, TxtReader& txt, NoteChoices& choices, PrintingSession& printing) {
  std::string line;
  try {
    line = FirstInputLine(run.ReadInput("Reimpressão da Carta de Correção Eletrônica " + run.Arquivo));
  } catch (const std::exception& e) {
    ShowUnexpectedError(e.what());
    RefuseInput(run, "Retorno: " + std::string(e.what()));
    return;
  }
  if (!CheckFirstRecord(run, txt, line, "42", kWrongFirstRecord, "Retorno: " + std::string(kWrongFirstRecord), true))
    return;
  try {
    const std::string key = ReadField(line, kLetterReprintRecord["AccessKey"]);
    std::string sequence = ReadField(line, kLetterReprintRecord["Sequence"]);
    // The archive name is built from this text, so a two-character sequence loses its leading
    // zero: "01" becomes "1", while "10" and "1" stay as they are.
    if (sequence.size() == 2 && sequence[0] == '0') sequence = sequence.substr(1);
    // Just "S" asks for the e-mail; a blank or another letter means no.
    choices.mEnviaEmail = ReadField(line, kLetterReprintRecord["EmailFlag"]) == "S";
    choices.mTpImpressao = ReadField(line, kLetterReprintRecord["PrintMode"]);
    // The month folder and the file name are both derived from the key, so it is checked before
    // either is built.
    if (!IsStrictAccessKey(key)) throw EKespException("Chave \"" + key + "\" inválida.");
    const StoredDocument letter =
        ReadFiledDocument(ArchiveShelf::CCe, MonthFolderOfKey(key), ProcCCeFileName(key, sequence));
    // The bytes are dereferenced below without another test, which relies on this throw.
    if (!letter.Read())
      throw EKespException("Arquivo " + letter.path.string() + " não encontrado." +
                           (letter.refusal.empty() ? "" : " " + letter.refusal));
    // Every name the print makes comes from the stored letter: it must be the
    // letter of this record's key and sequence.
    const xml::IXMLNode root = xml::TXMLDocument::LoadFromXML(*letter.bytes)->DocumentElement();
    if (EventField(root, "chNFe") != key || !SameSequence(EventField(root, "nSeqEvento"), sequence))
      throw EKespException(kLetterMismatch);
    // Prints the very bytes checked above, not a second reading of the file.
    printing.PrintCorrectionLetter(*letter.bytes, choices);
  } catch (const std::exception& e) {
    ReportPrintFailure(run, e.what());
  }
  run.Application().Terminate();
}

}  // namespace velnor
