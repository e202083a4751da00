#pragma once

// The main form: one object per run that holds the command line and the start-up
// settings, dispatches the operation code and owns what the operations share.
// Its methods are defined in the folders of the subsystems that own them; those
// not built yet are in shell/pending_operations.cpp.

#include <string>
#include <string_view>
#include <vector>

namespace velnor {

class TFrmPrincipal {
 public:
  // `arguments` are the command-line arguments after the program's name.
  explicit TFrmPrincipal(std::vector<std::string> arguments);

  // The creation handler: the start-up sequence and the dispatch of the operation.
  void FormCreate();
  // Closing the main window asks the application to terminate.
  void FormClose();

  // Command-line argument `index` (1-based); empty when missing.
  std::string ParamStr(int index) const;

  // "major.minor.release" of an executable's file version; empty for a file that
  // carries no version.
  static std::string GetVersion(const std::string& fileName);

  // Appends a line (and the lines of `attachedFile`, when named and present) to
  // the log when the log switch is on.
  void GravaLog(std::string_view description, std::string_view attachedFile = {}) const;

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

  // Shows the form as the settings screen, modally (code 4, before the dispatch).
  void ShowSettingsScreen();
  // Loads the per-issuer certificate list into the certificates table.
  void PreencheMultCertificados();

  using Operation = void (TFrmPrincipal::*)();
  static constexpr int kOperationCount = 32;
  // The operation of a code; null for 0, free entries, negative codes and codes
  // above 31.
  static Operation OperationOfCode(int code);

  // Reports an error that no operation caught: on stderr and, when an operation
  // was dispatched, in its return file.
  void ReportUncaughtError(std::string_view message) const;

  // Filled by start-up.
  std::string Arquivo;          // argument 1
  int TipoTransmissao = 0;      // the operation code
  std::string ArqRecibo;        // return-file name
  std::string mVersao;          // environment: "1" production, else homologation
  std::string mDiretorioXml;
  std::string mDiretorioXmlNotas;
  std::string mArquivoLogo;
  std::string mLayoutDanfe;
  std::string mLayoutDanfeNFCe;
  std::string mLayoutDanfeNFCeRed;
  std::string mVersaoVelnor;    // "major.minor.release"

  // Filled by the operations.
  std::string DirRecibo;        // folder of the return file ("Recibo" of "Diretórios")
  std::string mUF;
  std::string mCNPJEmit;
  std::string mTpEmiss;
  std::string mImprimir;
  std::string mTpImpressao;
  std::string mPedEmail;

 private:
  // Reads the settings every operation needs into the fields above.
  void ReadStartupSettings();

  std::vector<std::string> arguments_;
  bool dispatched_ = false;
};

}  // namespace velnor
