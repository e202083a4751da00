// Code 3: reprints the archived notes named by records "14".

#include <exception>
#include <fstream>
#include <string>

#include "operations/archive.h"
#include "operations/early_preparation.h"
#include "operations/print_settings.h"
#include "platform/background_work.h"
#include "platform/dialogs.h"
#include "platform/program_folder.h"
#include "shell/application.h"
#include "shell/frm_principal.h"
#include "shell/return_file.h"
#include "shell/return_file.h"
#include "shell/text_routines.h"

namespace velnor {
namespace {

bool IsAccessKey(std::string_view key) {
  return key.size() == 44 && key.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string Chars(std::string_view line, std::size_t from, std::size_t count) {
  return from - 1 < line.size() ? std::string(line.substr(from - 1, count)) : std::string();
}

}  // namespace

void TFrmPrincipal::PrintDocuments() {
  const BackgroundWorkScope early;
  GravaLog("Impressao " + Arquivo, Arquivo);
  std::ifstream input(Arquivo, std::ios::binary);
  std::string line;
  if (!input || !std::getline(input, line)) {
    GravaLog("Erro na abertura do arquivo para Impressao: " +
             std::string(input ? "fim do arquivo" : "arquivo não encontrado"));
    Application().Terminate();
    return;
  }
  auto clean = [](std::string& l) { if (!l.empty() && l.back() == '\r') l.pop_back(); };
  clean(line);
  mTpImpressao = ReadPrintMode(line);
  mPedEmail = ReadPrintAskEmailFlag(line);
  mModeloDanfeNFCe = Chars(line, 50, 1);
  mIdToken = TrimBlanks(Chars(line, 51, 6));
  mCSC = TrimBlanks(Chars(line, 57, 36));
  mRegistro = Chars(line, 1, 2);
  if (mRegistro == "14") PreparePrintingInBackground(true);
  try {
    while (mRegistro == "14") {
      mChaveProc = Chars(line, 3, 44);
      const std::string key = IsAccessKey(mChaveProc) ? mChaveProc : std::string();
      const std::string modelo = Chars(mChaveProc, 21, 2);
      // A key that is not 44 digits names no file: the note is missing.
      const std::string stored = key.empty() ? std::string() : ArchivedNote(key).string();
      PrintDanfe(stored, modelo);
      if (TrimBlanks(ReadPrintEmailFlag(line)) == "S" && MailEnabled() && !key.empty()) {
        Arquivo = key + "-ProcNFE.Xml";
        EmailDocument(stored, mDiretorioXml + key + ".pdf", 3);
      }
      line.clear();
      if (!std::getline(input, line)) line.clear();
      clean(line);
      mRegistro = Chars(line, 1, 2);
    }
  } catch (const std::exception& e) {
    ReportPrintFailure(*this, e.what());
  }
  Application().Terminate();
}

}  // namespace velnor
