// Code 3: reprints the archived notes named by records "14".

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "operations/archive.h"
#include "operations/early_preparation.h"
#include "operations/operation_input.h"
#include "operations/print_settings.h"
#include "platform/background_work.h"
#include "platform/dialogs.h"
#include "platform/program_folder.h"
#include "shell/application.h"
#include "shell/frm_principal.h"
#include "shell/printing_library.h"
#include "shell/return_file.h"
#include "shell/text_routines.h"

namespace velnor {
namespace {

constexpr std::string_view kFirstRecordMessage = "O primeiro registro informado deve ser o Registro 14. Verifique.";

std::string Chars(std::string_view line, std::size_t from, std::size_t count) {
  return from - 1 < line.size() ? std::string(line.substr(from - 1, count)) : std::string();
}

}  // namespace

void TFrmPrincipal::PrintDocuments() {
  const BackgroundWorkScope early;
  std::vector<std::string> lines;
  try {
    GravaLog("Impressao " + Arquivo, Arquivo);
    lines = ReadInputLines(Arquivo);
  } catch (const std::exception& e) {
    GravaLog("Erro na abertura do arquivo para Impressao: " + std::string(e.what()));
    RefuseInput(Run, "Retorno: " + std::string(e.what()));
    return;
  }
  const std::string first = lines.empty() ? std::string() : lines.front();
  if (!CheckFirstRecord(Run, Txt, first, "14", kFirstRecordMessage, "Retorno: " + std::string(kFirstRecordMessage)))
    return;
  mTpImpressao = ReadPrintMode(first);
  mPedEmail = ReadPrintAskEmailFlag(first);
  mModeloDanfeNFCe = Chars(first, 50, 1);
  mIdToken = TrimBlanks(Chars(first, 51, 6));
  mCSC = TrimBlanks(Chars(first, 57, 36));
  PreparePrintingInBackground(true);
  try {
    for (std::size_t next = 1; mRegistro == "14"; ++next) {
      const std::string& line = lines[next - 1];
      const std::string mChaveProc = Chars(line, 3, 44);
      const std::string key = IsWholeAccessKey(mChaveProc) ? mChaveProc : std::string();
      const std::string modelo = Chars(mChaveProc, 21, 2);
      // A key that is not 44 digits names no file: the note is missing.
      const std::string stored = key.empty() ? std::string() : FiledNote(key).string();
      // The print says so in the return file and goes on with the next record.
      if (stored.empty() || !std::filesystem::is_regular_file(stored))
        Application().RaiseExitStatus(kExitInputRefused);
      Printing.PrintDanfe(stored, modelo, Choices, {});
      if (TrimBlanks(ReadPrintEmailFlag(line)) == "S" && MailEnabled() && !key.empty()) {
        Arquivo = key + "-ProcNFE.Xml";
        Printing.EmailDocument(stored, mDiretorioXml + key + ".pdf", 3);
      }
      // The end of the file reads as an empty line.
      mRegistro = next < lines.size() ? Chars(lines[next], 1, 2) : std::string();
    }
  } catch (const std::exception& e) {
    ReportPrintFailure(Run, e.what());
  }
  Application().Terminate();
}

}  // namespace velnor
