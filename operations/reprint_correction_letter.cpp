// Code 8: the reprint of a filed correction letter named by a record "42".

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "nfe/dfe/file_name_key.h"
#include "operations/archive.h"
#include "operations/operation_input.h"
#include "operations/print_settings.h"
#include "operations/stored_correction_letter.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_node.h"
#include "shell/application.h"
#include "shell/frm_principal.h"
#include "shell/printing_library.h"
#include "shell/return_file.h"
#include "shell/text_routines.h"
#include "shell/txt/field_rules.h"

namespace velnor {
namespace {

constexpr std::string_view kWrongFirstRecord = "O primeiro registro informado deve ser o Registro 42. Verifique.";

bool SameSequence(std::string_view a, std::string_view b) {
  return !SequenceDigits(a).empty() && SequenceDigits(a) == SequenceDigits(b);
}

// The text of `tag` in the letter's evento/infEvento; empty when missing.
std::string EventField(const xml::IXMLNode& root, std::string_view tag) {
  const xml::IXMLNode event = xml::NodeAt(root, {"evento", "infEvento"});
  return event ? event->ChildValue(tag).value_or("") : "";
}

}  // namespace

void TFrmPrincipal::ReprintCorrectionLetter() {
  std::string line;
  try {
    GravaLog("Reimpressão da Carta de Correção Eletrônica " + Arquivo, Arquivo);
    line = ReadFirstInputLine(Arquivo);
  } catch (const std::exception& e) {
    ShowUnexpectedError(e.what());
    RefuseInput(Run, "Retorno: " + std::string(e.what()));
    return;
  }
  if (!CheckFirstRecord(Run, Txt, line, "42", kWrongFirstRecord, "Retorno: " + std::string(kWrongFirstRecord), true))
    return;
  try {
    const std::string mChaveProc = LineField(line, 3, 44);
    std::string sequence = TrimBlanks(LineField(line, 47, 2));
    if (sequence.size() == 2 && sequence[0] == '0') sequence = sequence.substr(1);
    mEnviaEmail = LineField(line, 49, 1) == "S";
    mTpImpressao = LineField(line, 50, 1);
    if (TrimBlanks(mTpImpressao).empty()) mTpImpressao = "1";
    if (!IsStrictAccessKey(mChaveProc)) throw std::runtime_error("Chave \"" + mChaveProc + "\" inválida.");
    const std::string eventFile =
        FiledDocument(ArchiveShelf::CCe, MonthFolderOfKey(mChaveProc), ProcCCeFileName(mChaveProc, sequence)).string();
    if (!std::filesystem::is_regular_file(eventFile))
      throw std::runtime_error("Arquivo " + eventFile + " não encontrado.");
    // Every name the print makes comes from the stored letter: it must be the
    // letter of this record's key and sequence.
    const xml::IXMLNode root = xml::TXMLDocument::LoadFromFile(eventFile)->DocumentElement();
    if (EventField(root, "chNFe") != mChaveProc || !SameSequence(EventField(root, "nSeqEvento"), sequence))
      throw std::runtime_error(kLetterMismatch);
    Printing.PrintCorrectionLetter(eventFile, Choices);
  } catch (const std::exception& e) {
    ReportPrintFailure(Run, e.what());
  }
  Application().Terminate();
}

}  // namespace velnor
