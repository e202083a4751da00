#pragma once

// The received-documents window (operation 30) without its widgets: the notes
// that other companies issued to the user's company, fetched by NSU from the
// national distribution, kept in the table ManifestoNotas, manifested, printed
// and saved. The Qt window shows these values and calls these handlers.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "operations/manifesto_notas.h"

namespace velnor {

class NfeEngine;
class RunContext;
class TRetDistDFeInt;
class TdocZipCollectionItem;
struct NoteChoices;
struct SettingsScreenFields;

// What the window asks of the authority; by default the engine's KespNFe1.
class ReceivedDocumentsAuthority {
 public:
  virtual ~ReceivedDocumentsAuthority() = default;
  // The distribution's answer after `ultNSU`, or for one key; raises on failure,
  // after which LastAnswer holds what was read (empty when nothing was).
  virtual const TRetDistDFeInt& FetchAfter(int cUF, const std::string& cnpj,
                                           const std::string& ultNSU) = 0;
  virtual const TRetDistDFeInt& FetchByKey(int cUF, const std::string& cnpj,
                                           const std::string& chave) = 0;
  virtual const TRetDistDFeInt& LastAnswer() = 0;
  struct EventResult {
    int cStat = 0;
    std::string xMotivo;
  };
  // Sends the awareness event of the note as batch 1; the event's own answer.
  virtual EventResult SendAwareness(const std::string& chave, const std::string& cnpj) = 0;
};

class TFrmConsultaNotaCompra {
 public:
  // Over the run (input file, log) and the engine, which the show handler
  // configures from the settings that `configura` loads into `screen` and the
  // emission type of `choices`.
  TFrmConsultaNotaCompra(RunContext& run, NfeEngine& engine, const SettingsScreenFields& screen,
                         const NoteChoices& choices, std::function<void()> configura);
  ~TFrmConsultaNotaCompra();

  // Controls.
  std::string EdPesqNroNota;
  bool CheckBoxSalvarXML = false;
  std::string EditPastaXML;
  bool EditPastaXMLEnabled = false;
  // The wait window (TFrmAguarde).
  std::string WaitLabel;
  bool WaitVisible = false;
  // The window closed itself with the result OK (the download by key).
  bool ClosedWithOk = false;

  // The recipient read from the input when the window opened.
  std::string RecipientUF;
  std::string RecipientCNPJ;

  TManifestoNotasTable TbManifestoNotas;
  // Rows in Data_Emissao order, and the grid's current row (by key).
  std::vector<ManifestoNota> Rows() const { return TbManifestoNotas.ByDataEmissao(); }
  std::optional<ManifestoNota> Current() const;
  void SetCurrent(const std::string& chave) { current_ = chave; }
  // Moves to the last row in Data_Emissao order.
  void Last();

  // Handlers.
  void FormShow();
  void FormClose();
  void CheckBoxSalvarXMLClick();
  void BtnBuscarNFClick();        // "Buscar Notas Sefaz"
  void BtnManifestaNotaClick();   // "Manifestar Nota"
  void BtnImprimirDanfeClick();   // "DANFE NF-e"
  void BtnSalvarXMLClick();       // "Salvar XML NF-e"
  void SpeedButton1Click();       // search by number
  void BtnOKClick();              // download by key; bound to no control

  // Seams of the platform: the authority, the waits between passes, the
  // processing of pending window messages and the closing of the window.
  // Null restores the engine's KespNFe1.
  void SetAuthority(std::unique_ptr<ReceivedDocumentsAuthority> authority);
  std::function<void(int milliseconds)> Sleep;
  std::function<void()> ProcessMessages = [] {};
  std::function<void()> CloseWithOk = [] {};

 private:
  void ReadRecipientFromInput();
  void FetchReceivedDocuments();
  // The passes from an NSU; false when the 60-minute rule abandoned the fetch.
  bool DistributeFromNsu(std::string nsu);
  void StoreDocument(const TdocZipCollectionItem& item, bool fromFetch);
  void AutoSaveAvailableXml(const ManifestoNota& row);
  void SaveXmlAs(const ManifestoNota& row);
  void AcknowledgeAndDownload(const std::string& chave);
  void DownloadByAccessKey(const std::string& chave);
  // The two checks of the DANFE and the save; false after its message.
  bool XmlAvailable(const ManifestoNota& row) const;
  std::string RecipientDigits() const;

  RunContext& run_;
  NfeEngine& engine_;
  const SettingsScreenFields& screen_;
  const NoteChoices& choices_;
  std::function<void()> configura_;
  std::unique_ptr<ReceivedDocumentsAuthority> authority_;
  std::string current_;
};

// The name a note's XML is saved under: the issuer's name with "/" as ".",
// " - ", the key and ".xml".
std::string ReceivedXmlFileName(const std::string& nomeEmitente, const std::string& chave);

}  // namespace velnor
