#pragma once

// The run's context: the command line, the settings every operation reads at
// start-up, the return file and the issuer the operation works for, and the
// run's own state: its end (the application object: terminate request, exit
// status, what was told), the answer it wrote to its return file and the log's
// switch. One per run, held by the main form; the operations and the return
// file read it. Nothing of a run is kept elsewhere, so a second run in the same
// process starts as if alone.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/files/document_environment.h"
#include "platform/files/file_identity.h"
#include "platform/files/temporary_files.h"
#include "shell/application.h"

namespace velnor {

struct InputRecord;

// What a run wrote to its return file since it removed the earlier one: the
// file it made (none yet, or none left) and its bytes. Another hand may put a
// file at the name meanwhile (a folder shared with other users): such a file
// is never taken for the run's answer, nor appended to.
struct WrittenAnswer {
  std::optional<FileIdentity> file;
  std::string bytes;
  bool unsynced = false;  // lines appended since its last sync, synced once as the run ends
};

class RunContext {
 public:
  // `arguments` are the command-line arguments after the program's name.
  explicit RunContext(std::vector<std::string> arguments);

  // Command-line argument `index` (1-based); empty when missing.
  std::string ParamStr(int index) const;

  // Reads the settings every operation needs into the fields below and sets the
  // log switch.
  void ReadStartupSettings();

  // The application object of this run (its end, exit status and what was
  // told). Logging and answering record into it from const paths too.
  TApplication& Application() const { return application_; }

  // The log switch ("Gravar Log" of "Configuracoes"); turning it on again
  // lets a failure to write the log be told again.
  bool LogEnabled() const { return logEnabled_; }
  void SetLogEnabled(bool enabled);
  // True the first time since the switch was turned on that a failure to
  // write the log is to be told.
  bool FirstLogFailure() const;

  // By return file, what the run wrote there; only a run that removed the
  // earlier answer keeps one (shell/return_file.h).
  std::map<std::string, WrittenAnswer> WrittenAnswers;

  // Appends a line (and the lines of `attachedFile`, when named and present) to
  // the log when the log switch is on. A log that cannot be written is told once
  // on stderr; an attachment that cannot be read raises.
  void GravaLog(std::string_view description, std::string_view attachedFile = {}) const;

  // The input file Arquivo as Windows-1252 text (ReadInputFile), read once for
  // both: logged under `description` (GravaLog with the file attached, its
  // secrets masked) and returned to the operation. A file that cannot be read
  // raises after the call's line is logged; a missing one raises EFileError.
  std::string ReadInput(std::string_view description) const;

  // The return file: DirRecibo followed by ArqRecibo.
  std::string ReturnFilePath() const { return DirRecibo + ArqRecibo; }
  // The run's environment, of mVersao: every document it makes, files and reads is of it.
  DocumentEnvironment Environment() const { return EnvironmentOfSetting(mVersao); }

  // Filled by start-up.
  std::string Arquivo;          // argument 1
  int TipoTransmissao = 0;      // the operation code
  std::span<const InputRecord> mInputRecords;  // what the operation's input holds (the log masks its secrets)
  std::string ArqRecibo;        // return-file name
  std::string mVersao;          // environment: "1" production, else homologation
  std::string mDiretorioXml;
  std::string mDiretorioXmlNotas;
  std::string mArquivoLogo;
  std::string mLayoutDanfe;
  std::string mLayoutDanfeNFCe;
  std::string mLayoutDanfeNFCeRed;
  std::string mLayoutCCe;       // chosen on the settings screen
  std::string mVersaoVelnor;    // "major.minor.release"

  // Filled by the operations.
  std::string DirRecibo;        // folder of the return file ("Recibo" of "Diretórios")
  std::string mUF;              // the issuer's state
  std::string mCNPJEmit;
  std::string mPedEmail;        // ask for the recipient's address
  int mNumNotas = 0;            // notes staged by a send

 private:
  // The folders whose stale temporaries the run has started removing.
  SweptFolders sweptFolders_;
  std::vector<std::string> arguments_;
  mutable TApplication application_;
  bool logEnabled_ = false;
  mutable bool logFailureTold_ = false;
};

}  // namespace velnor
