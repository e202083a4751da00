#pragma once

// The main form: one object per run that holds the run's parts and dispatches
// the operation code. Its state lives in the parts (the run's context, the
// stored note's choices, the NF-e engine, the staging tables, the printing, the
// settings screen and certificate grid, the TXT reader). The operations are
// functions of operations/ given the parts they use, never the form, by the
// dispatch table (operations/operation_table.h); the form's references to the
// parts' fields serve the tests that drive a whole form.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_lock.h"
#include "shell/nfe_engine.h"
#include "shell/note_choices.h"
#include "shell/printing_session.h"
#include "shell/run_context.h"
#include "shell/settings_screen_controller.h"
#include "shell/txt/staging_tables.h"
#include "shell/txt/txt_reader.h"

namespace velnor {

class TFrmPrincipal {
 public:
  // `arguments` are the command-line arguments after the program's name.
  explicit TFrmPrincipal(std::vector<std::string> arguments);
  // Warnings go back to stderr: the log's sink that FormCreate set uses the form.
  ~TFrmPrincipal();
  TFrmPrincipal(const TFrmPrincipal&) = delete;
  TFrmPrincipal& operator=(const TFrmPrincipal&) = delete;

  // The creation handler: the start-up sequence and the dispatch of the operation.
  void FormCreate();
  // Closing the main window asks the application to terminate.
  void FormClose();
  // Reports an error that no operation caught: on stderr and in the log.
  void ReportUncaughtError(std::string_view message) const;

  // The run's context and references to its fields under the form's names.
  RunContext Run;
  std::string& Arquivo = Run.Arquivo;
  int& TipoTransmissao = Run.TipoTransmissao;
  std::string& ArqRecibo = Run.ArqRecibo;
  std::string& mVersao = Run.mVersao;
  std::string& mDiretorioXml = Run.mDiretorioXml;
  std::string& mDiretorioXmlNotas = Run.mDiretorioXmlNotas;
  std::string& mArquivoLogo = Run.mArquivoLogo;
  std::string& mLayoutDanfe = Run.mLayoutDanfe;
  std::string& mLayoutDanfeNFCe = Run.mLayoutDanfeNFCe;
  std::string& mLayoutDanfeNFCeRed = Run.mLayoutDanfeNFCeRed;
  std::string& mLayoutCCe = Run.mLayoutCCe;
  std::string& mVersaoVelnor = Run.mVersaoVelnor;
  std::string& DirRecibo = Run.DirRecibo;
  std::string& mUF = Run.mUF;
  std::string& mCNPJEmit = Run.mCNPJEmit;
  std::string& mPedEmail = Run.mPedEmail;
  int& mNumNotas = Run.mNumNotas;

  std::string ParamStr(int index) const { return Run.ParamStr(index); }

  // The choices of the stored note a query or a print operation works on, under
  // their names (a send's notes keep theirs in their `Notas` rows).
  NoteChoices Choices;
  std::string& mIdToken = Choices.mIdToken;
  std::string& mCSC = Choices.mCSC;
  std::string& mTpEmiss = Choices.mTpEmiss;
  std::string& mFormaEmissao = Choices.mFormaEmissao;
  std::string& mTpImpressao = Choices.mTpImpressao;
  std::string& mModeloDanfeNFCe = Choices.mModeloDanfeNFCe;
  std::string& mTipoOperacao = Choices.mTipoOperacao;
  bool& mImprimir = Choices.mImprimir;
  bool& mEnviaEmail = Choices.mEnviaEmail;

  // "major.minor.release" of an executable's file version; empty for a file that
  // carries no version.
  static std::string GetVersion(const std::string& fileName);

  // The log (RunContext::GravaLog).
  void GravaLog(std::string_view description, std::string_view attachedFile = {}) const {
    Run.GravaLog(description, attachedFile);
  }
  std::string ReturnFilePath() const { return Run.ReturnFilePath(); }

  // An operation: its name, what runs it over the form's parts, and what
  // start-up does for its code before it runs.
  struct Operation {
    std::string_view name;
    void (*run)(TFrmPrincipal& form) = nullptr;
    // The settings screen is shown, modally, before the certificate list is loaded.
    bool showsSettingsScreenFirst = false;
    // Given the NF-e engine, through which every call to the authority goes:
    // set from the operation's own parameters (operations/operation_table.cpp).
    // The folders it answers and files in are checked first: without them,
    // nothing is sent.
    bool callsAuthority = false;
    // Its answer is the return file: an earlier run's is removed before it runs.
    bool answersInReturnFile = true;
    // It keeps the journal: when the journal cannot take its lines, nothing is done.
    bool writesJournal = false;
    // The records its input holds (shell/txt/input_records.h), whose secret
    // fields the log masks.
    std::span<const InputRecord> input = {};
  };
  static constexpr int kOperationCount = 32;
  // The operation of each code, without `run` where a code has none. The
  // operations are defined above the shell, which is given their table
  // (MainFormOperations()).
  using OperationTable = std::array<Operation, kOperationCount>;
  void UseOperations(const OperationTable& table) { operations_ = &table; }
  // The operation of a code; null for 0, free entries, negative codes, codes
  // above 31, and when no table was given.
  const Operation* OperationOfCode(int code) const;

  // ---- The NF-e engine (shell/nfe_engine.h) ---------------------------------------

  // The NF-e component and what the engine configuration read for it, under
  // their names (operations/configura_kesp.h configures it).
  NfeEngine Engine;
  TKespNFe& KespNFe1 = Engine.KespNFe1;
  std::string& mVersaoLayout = Engine.mVersaoLayout;
  bool& mSincronoNFe = Engine.mSincronoNFe;
  bool& mSincronoNFCe = Engine.mSincronoNFCe;
  bool& mDanfeModelo2 = Engine.mDanfeModelo2;
  DanfeComponentsOptions& DanfeComponents = Engine.DanfeComponents;

  // ---- Staging tables (shell/txt/staging_tables.h) -------------------------------

  // The tables, and each under its name.
  StagingTables Tables;
  MemTable& TbNotas = Tables.TbNotas;
  MemTable& TbItensNota = Tables.TbItensNota;
  MemTable& TbParcelas = Tables.TbParcelas;
  MemTable& TbPagamentos = Tables.TbPagamentos;
  MemTable& TbRastro = Tables.TbRastro;
  MemTable& TbDetVeiculos = Tables.TbDetVeiculos;
  MemTable& tbDetImportacao = Tables.tbDetImportacao;
  MemTable& tbDetDIImportacao = Tables.tbDetDIImportacao;
  MemTable& tbDetComb = Tables.tbDetComb;
  MemTable& TbDocReferenciado = Tables.TbDocReferenciado;
  MemTable& TbInfAdicObsCont = Tables.TbInfAdicObsCont;
  MemTable& tbCCe = Tables.tbCCe;
  MemTable& tbCertificados = Tables.tbCertificados;
  std::array<MemTable*, 13> AllTables() { return Tables.AllTables(); }
  void PrepareSendTables() { Tables.PrepareSendTables(); }
  int CurrentNoteSequence() const { return Tables.CurrentNoteSequence(); }

  // ---- Printing and e-mail (shell/printing_session.h) ----------------------------

  // The run's printing, through the printing library, loaded on first use:
  // operations print and mail through it.
  PrintingSession Printing{{Run, Engine, Tables}};

  // ---- Settings screen (shell/settings_screen_controller.h) ---------------------

  // The per-issuer certificate grid over tbCertificados, and the settings screen
  // (code 4, shown before the dispatch) with its controls, which Configura loads
  // and the engine configuration also reads.
  CertificateGrid Certificates{Tables.tbCertificados, Engine};
  SettingsScreenController Screen{Run, Engine, Certificates, Printing};
  SettingsScreenFields& SettingsScreen = Screen.Fields;

  // ---- Reading the send input (shell/txt/txt_reader.h) --------------------------

  // The TXT reader, over the form's staging tables, and under their names its
  // cursor.
  TxtReader Txt{Tables};
  TxtInputFile& f = Txt.f;
  std::string& mRegistro = Txt.mRegistro;
  int& mNumProdutos = Txt.mNumProdutos;
  std::string& mNumeroNota = Txt.mNumeroNota;
  // Stages the input file `Arquivo` as the send does (TxtReader::StageSendFile).
  void StageSendFile() { Txt.StageSendFile(Arquivo); }

 private:
  // FormCreate up to the dispatch (`registryFailure`: why the registry was not
  // written): the operation's row is then in operation_ and true; false when
  // the run ends there.
  bool StartUp(const std::optional<std::string>& registryFailure);

  const OperationTable* operations_ = nullptr;
  const Operation* operation_ = nullptr;
  // The return file's lock, held for the operation's whole run.
  std::optional<FileLock> lock_;
  bool dispatched_ = false;
  bool routesWarnings_ = false;  // FormCreate sent the warnings to the log
};

}  // namespace velnor
