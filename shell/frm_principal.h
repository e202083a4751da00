#pragma once

// The main form: one object per run that dispatches the operation code. Its
// state lives in parts of their own (the run's context, the staging tables, the
// TXT reader, the choices of the note an operation prints), whose fields it
// names as the operations know them. Its operations and print methods are
// defined in the folders of the subsystems that own them.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/datetime.h"
#include "shell/nfe_engine.h"
#include "shell/note_choices.h"
#include "shell/printing_session.h"
#include "shell/run_context.h"
#include "shell/settings_screen_fields.h"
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

  // The run's context and, under the names the operations know them by, its fields.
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

  // Form utilities.
  // "###########0." and n zeros for n of 2 to 10, else "###########0.00".
  static std::string DefineMascara(int decimals);
  // Modulo-11 check digit of the first 43 characters of an access key.
  static std::string DigitoChave(std::string_view key);
  // Two-digit code of a state acronym (exact letters); "99" for anything else.
  static std::string DizEstado(std::string_view uf);
  // The state's NFC-e query page for environment "1" (production) or any other
  // text (homologation); `otherwise` for a state without one.
  static std::string DizWebService(std::string_view uf, std::string_view ambiente,
                                   std::string_view otherwise = {});

  // Operations of the dispatch table: each writes its results and asks the
  // application to terminate.
  void SendDocuments();                // 1
  void QueryDocumentSituation();       // 2
  void PrintDocuments();               // 3
  void Configura();                    // 4 (also loads the settings screen)
  void CancelDocument();               // 5
  void VoidNumberRange();              // 6
  void SendCorrectionLetter();         // 7
  void ReprintCorrectionLetter();      // 8
  void QueryServiceStatus();           // 9
  void QueryProgramVersion();          // 11
  void QueryCertificateExpiry();       // 12
  void QueryPostalCode();              // 21
  void QueryStreet();                  // 22
  void ShowPurchaseNotesForm();        // 30
  void SendRecipientManifestations();  // 31

  // ---- Note assembly (operations/assembly/) -------------------------------------

  // Appends a note to the collection and fills its model from the current
  // `Notas` row and the note's own rows of the other staging tables; sets the
  // collection's model. The argument is not consulted. Numbers are read with "."
  // as the decimal separator; on return the format settings' decimal separator
  // is ",". A column that does not convert raises EConvertError and leaves the
  // partly filled note in the collection.
  void GerarNfe(std::string_view numeroNota);
  // The same with the note's choices as the send read them from its row.
  void GerarNfe(std::string_view numeroNota, const NoteChoices& choices);
  // The access key of a note: state code, year and month, CNPJ digits, model
  // (55 when not a number), series (0 when not a number), number, emission type,
  // numeric code and check digit. A value longer than its width is written whole.
  static std::string FormarChaveAcessoNFe(std::string_view uf, std::string_view cnpj,
                                          TDateTime emissao, std::string_view modelo,
                                          std::string_view serie, std::int64_t numero,
                                          std::int64_t tpEmis, std::int64_t codigoNumerico);
  // The back half of the send: assembles and sends the staged notes, writes the
  // return file and ends the run.
  void SendStagedNotes();

  // Shows the form as the settings screen, modally (code 4, before the dispatch).
  void ShowSettingsScreen();
  // Loads the per-issuer certificate list into the certificates table.
  void PreencheMultCertificados();

  // An operation: its name, and what runs it over the form's parts.
  struct Operation {
    std::string_view name;
    void (*run)(TFrmPrincipal& form) = nullptr;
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
  // Controls of the settings screen that Configura loads.
  SettingsScreenFields SettingsScreen;

  // ---- Settings screen handlers (shell/settings_screen*.cpp) ----------------------
  // Each runs after the screen has put the user's change into SettingsScreen.

  // The screen's show handler: layout controls, certificate list, environment,
  // version panel, then Configura.
  void FormShow();

  // mVersao and status panel 0 from the environment's item.
  void RdgAmbienteClick();
  // The layout controls are enabled exactly when "Modelo 2" is off.
  void ChkDanfeModelo2Click();
  // "OpenSSL" chosen: tells what that back-end needs.
  void CbSSLLibChange();
  // "N" empties the certificate edit.
  void EdUtilizaCertPadraoChange();
  // "&Selecionar": runs the picker and writes "Certificado_Digital" at once.
  void BtnSelecionarCertificadoClick();
  // An "Editar" button: its edit's text into the form's layout field.
  enum class LayoutKind { Danfe, DanfeNFCe, DanfeNFCeRed, CCe };
  void EditarLayoutClick(LayoutKind layout);
  // OK: writes every setting in order and asks for the end; a failed write is
  // shown as an error (the keys written before it stay) and the run ends too.
  void BitBtn1Click();
  // Cancel: writes nothing and asks for the end.
  void BitBtn2Click();
  // Rewrites section "Certificados" from the certificates table: complete rows
  // only, numbered from 1.
  void GravaMultCertificados();

  // ---- Per-issuer certificate grid (shell/certificate_grid.cpp) -------------------
  // The grid edits tbCertificados row by row; a row stays in editing until the
  // grid leaves it, a certificate is chosen for it or OK saves.

  struct CertificateGridRow {
    std::string cnpj;         // 14 digits
    std::string certificado;  // serial number
    std::string senha;
  };
  // Every row as the grid shows it, the one being edited or added included.
  std::vector<CertificateGridRow> CertificateGridRows();
  // The grid's current row (-1 on an empty table).
  int CurrentCertificateRow() const { return certificateRow_; }
  // Moves to a row, posting the one being edited first.
  void SelectCertificateRow(int row);
  // The CNPJ as typed in the mask: its digits are stored.
  void SetCertificateCnpj(std::string_view typed);
  void SetCertificateSenha(std::string_view senha);
  // The certificate cell: the picker for a row that has a CNPJ.
  void CertificateCellClick();
  void BtnIncluirCertificadoClick();  // "&Incluir"
  void BtnExcluirCertificadoClick();  // "&Excluir"
  // Posts the row being edited or added; a blank certificate empties its CNPJ.
  void PostCertificateRow();

  // ---- Printing and e-mail (printing/main_form/) ----------------------------------

  // The run's printing: operations print and mail through it.
  PrintingSession Printing{{Run, Engine, Tables}};

  // Reports an error that no operation caught: on stderr and in the log.
  void ReportUncaughtError(std::string_view message) const;

  // ---- Field readers of the other operations' records ----------------------------
  // (shell/operation_record_fields.cpp) Each takes the whole line (Windows-1252
  // bytes) and returns one field; none checks the record type or the line's length.

  // "13": query of a sent note.
  static std::string ReadQueryAccessKey(std::string_view line);
  static std::string ReadQueryUf(std::string_view line);
  static std::string ReadQueryIssuerCnpj(std::string_view line);
  static std::string ReadQueryEmissionType(std::string_view line);
  static bool ReadQueryPrintFlag(std::string_view line);          // "S"
  static std::string ReadQueryPrintMode(std::string_view line);   // "1" to "4", else "1"
  static std::string ReadQueryAskEmailFlag(std::string_view line);
  // "14": print archived notes.
  static std::string ReadPrintMode(std::string_view line);        // "1" to "4", else "1"
  static std::string ReadPrintEmailFlag(std::string_view line);
  static std::string ReadPrintAskEmailFlag(std::string_view line);
  // "15": cancellation.
  static std::string ReadCancelAccessKey(std::string_view line);
  static std::string ReadCancelProtocol(std::string_view line);
  static std::string ReadCancelUf(std::string_view line);
  static std::string ReadCancelJustification(std::string_view line);
  static std::string ReadCancelExtraFlag(std::string_view line);
  static std::string ReadCancelIssuerCnpj(std::string_view line);
  // "16": voiding of a number range.
  static std::string ReadVoidingIssuerCnpj(std::string_view line);
  static std::string ReadVoidingYear(std::string_view line);
  static std::string ReadVoidingUf(std::string_view line);
  static std::string ReadVoidingModel(std::string_view line);
  static std::string ReadVoidingSeries(std::string_view line);
  static std::string ReadVoidingFirstNumber(std::string_view line);
  static std::string ReadVoidingLastNumber(std::string_view line);
  static std::string ReadVoidingJustification(std::string_view line);
  // "40": correction letter.
  static std::string ReadCorrectionUf(std::string_view line);
  static std::string ReadCorrectionAccessKey(std::string_view line);
  static std::string ReadCorrectionSequence(std::string_view line);
  static std::string ReadCorrectionDate(std::string_view line);
  static std::string ReadCorrectionIssuerCnpj(std::string_view line);
  static std::string ReadCorrectionPrintMode(std::string_view line);  // "1" when empty
  // The line after "40": the correction, positions 3-1002 as one text without its
  // trailing blanks (blanks between words stay wherever they fall).
  static std::string ReadCorrectionText(std::string_view line);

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

  // ---- Reading the send input (shell/txt/txt_reader.h) --------------------------

  // The TXT reader, over the form's staging tables, and under their names its
  // cursor and the steps of the reading.
  TxtReader Txt{Tables};
  TxtInputFile& f = Txt.f;
  std::string& mRegistro = Txt.mRegistro;
  int& mNumProdutos = Txt.mNumProdutos;
  std::string& mNumeroNota = Txt.mNumeroNota;
  // Stages the input file `Arquivo` as the send does (TxtReader::StageSendFile).
  void StageSendFile() { Txt.StageSendFile(Arquivo); }
  void OpenSendFile() { Txt.OpenSendFile(Arquivo); }
  void ReadSendFileNotes() { Txt.ReadSendFileNotes(); }
  void ExtrairEmitente(std::string_view line) { Txt.ExtrairEmitente(line); }
  std::string PreencheNFE(std::string line) { return Txt.PreencheNFE(std::move(line)); }

  // Text clean-ups of the field readers (shell/txt/txt_reader.h).
  static std::string RemoveAccents(std::string_view text) { return TxtReader::RemoveAccents(text); }
  static std::string RemoveAccentsAndExtraBlanks(std::string_view text) {
    return TxtReader::RemoveAccentsAndExtraBlanks(text);
  }
  static std::string CleanUpDescription(std::string_view text) { return TxtReader::CleanUpDescription(text); }

 private:
  // Codes 11 and 12 (operations/service_queries.cpp): the title and the input
  // file logged, the input read to its end, the engine configuration, then the
  // answer, or "Erro: " + the error text, as the return file's one line.
  void AnswerFromInputFile(std::string_view title, const std::function<std::string()>& answerOf);

  int certificateRow_ = -1;  // current row of the certificate grid
  const OperationTable* operations_ = nullptr;
  bool dispatched_ = false;
  bool routesWarnings_ = false;  // FormCreate sent the warnings to the log
};

}  // namespace velnor
