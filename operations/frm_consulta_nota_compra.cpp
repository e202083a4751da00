// The received-documents window: its life, the distribution passes and the
// actions on the current row.

#include "operations/frm_consulta_nota_compra.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <filesystem>
#include <thread>

#include "fiscal/base/kesp_exception.h"
#include "fiscal/codes/uf_table.h"
#include "nfe/messages/distribution_answer.h"
#include "nfe/messages/ret_env_evento.h"
#include "nfe/model/answer_codes.h"
#include "operations/configura_kesp.h"
#include "operations/registered_event.h"
#include "platform/base/dialogs.h"
#include "platform/base/warnings.h"
#include "platform/files/files.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"
#include "platform/time/clock.h"
#include "platform/time/date_time_reading.h"
#include "shell/application.h"
#include "shell/config.h"
#include "shell/nfe_engine.h"
#include "shell/note_choices.h"
#include "shell/printing_library.h"
#include "shell/run_context.h"
#include "shell/screens.h"
#include "shell/settings_file.h"
#include "shell/txt/input_records.h"
#include "transport/webservices/distribuicao_dfe.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/nfe_env_evento.h"
#include "transport/webservices/notas_fiscais.h"
#include "transport/webservices/web_services.h"

namespace velnor {
namespace {

// Shown both when the 60-minute rule stops a fetch before the authority is asked and, after "Busca
// Concluída!", when the authority answers that nothing was found.
constexpr std::string_view kNothingMore = "Não existe mais Notas Eletrônicas a ser buscadas no Sefaz.";
// Used at two places: between two distribution passes, and between the awareness event and the
// download by key.
constexpr int kPassWaitMs = 5000;
constexpr int kMinutesBetweenFetches = 60;

// A distribution answer may carry other kinds of documents, such as events. Both users of the
// answer, the fetch and the download by key, skip those, because StoreDocument builds a row out of
// a note's summary fields.
bool IsNoteDocument(TSchemaDFe schema) { return schema == schresNFe || schema == schprocNFe; }

// Characters `first`..`first + count - 1` (1-based) of a text.
std::string Chars(std::string_view text, std::size_t first, std::size_t count) {
  // MidChars counts from 0, so the 1-based position is lowered by one here; `first` must be at
  // least 1, or the unsigned subtraction wraps round.
  return std::string(text::MidChars(text, first - 1, count));
}

// Anything other than Yes counts as a refusal. Yes is the default button.
bool Confirm(const std::string& text) {
  MessageBoxRequest request;
  request.caption = std::string(kApplicationTitle);
  request.text = text;
  request.kind = MessageKind::Confirmation;
  request.buttons = {DialogButton::Yes, DialogButton::No};
  request.defaultButton = DialogButton::Yes;
  return Dialogs().ShowMessage(request) == DialogButton::Yes;
}

// The engine's KespNFe1.
class KespAuthority : public ReceivedDocumentsAuthority {
 public:
  // Binds to the engine's own component and does not copy it, so the settings ConfiguraKESP
  // applies in FormShow hold for these calls too. The run and the engine must outlive this object.
  KespAuthority(const RunContext& run, NfeEngine& engine) : run_(run), engine_(engine), nfe_(engine.KespNFe1) {}
  const TRetDistDFeInt& FetchAfter(int cUF, const std::string& cnpj,
                                   const std::string& ultNSU) override {
    // The answer stays in the component and a reference to it is returned, so the next request may
    // change what the caller holds.
    nfe_.DistribuicaoDFePorUltNSU(cUF, cnpj, ultNSU);
    return nfe_.WebServices().DistribuicaoDFe().retDistDFeInt();
  }
  const TRetDistDFeInt& FetchByKey(int cUF, const std::string& cnpj,
                                   const std::string& chave) override {
    nfe_.DistribuicaoDFePorChaveNFe(cUF, cnpj, chave);
    return nfe_.WebServices().DistribuicaoDFe().retDistDFeInt();
  }
  const TRetDistDFeInt& LastAnswer() override {
    // The same object the two fetches return, read without a new request. DistributeFromNsu uses
    // it when FetchAfter has raised.
    return nfe_.WebServices().DistribuicaoDFe().retDistDFeInt();
  }
  EventResult SendAwareness(const std::string& chave, const std::string& cnpj) override {
    // The notes and events left in the component are dropped first, so the batch holds exactly the
    // one event added below. A caller that needs the notes loaded there must load them again.
    nfe_.NotasFiscais().Clear();
    nfe_.EventoNFe().Evento.Clear();
    TInfEvento& evento = nfe_.EventoNFe().Evento.Add()->InfEvento;
    evento.chNFe = chave;
    evento.CNPJ = cnpj;
    evento.dhEvento = Now();
    evento.SetcOrgao(91);
    evento.tpEvento = teManifDestCiencia;
    // An answer lost or without the event's own registration: the note's query tells.
    const TRetInfEvento result = RegistrationOfSentManifestations(run_, engine_, [this] { nfe_.EnviarEvento(1); });
    // An event that was registered but could not be saved is only logged; the caller still gets
    // the authority's answer and judges the event by it.
    if (const std::string notSaved = RegisteredEventNotSaved(run_, result); !notSaved.empty()) LogWarning(notSaved);
    return {result.cStat, result.xMotivo};
  }

 private:
  const RunContext& run_;
  NfeEngine& engine_;
  TKespNFe& nfe_;
};

}  // namespace

// "/" would be taken as a folder separator in the path. For example, "A/B LTDA" gives "A.B LTDA -
// ", then the key and ".xml". The other characters of the name stay as they are.
std::string ReceivedXmlFileName(const std::string& nomeEmitente, const std::string& chave) {
  std::string name = nomeEmitente;
  for (char& c : name)
    if (c == '/') c = '.';
  return name + " - " + chave + ".xml";
}

TFrmConsultaNotaCompra::TFrmConsultaNotaCompra(RunContext& run, NfeEngine& engine, const SettingsScreenFields& screen,
                                               const NoteChoices& choices, std::function<void()> configura)
    : run_(run),
      engine_(engine),
      screen_(screen),
      choices_(choices),
      configura_(std::move(configura)),
      authority_(std::make_unique<KespAuthority>(run, engine)) {
  // The default wait blocks the calling thread, so no window messages are handled meanwhile. It is
  // a replaceable member so that a caller can put in another wait.
  Sleep = [](int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  };
}

TFrmConsultaNotaCompra::~TFrmConsultaNotaCompra() = default;

void TFrmConsultaNotaCompra::SetAuthority(std::unique_ptr<ReceivedDocumentsAuthority> authority) {
  authority_ = authority ? std::move(authority) : std::make_unique<KespAuthority>(run_, engine_);
}

// Looks the row up in the table at each call, so the result is a copy that shows the latest Post.
// It is empty when no key is set and also when the key set by SetCurrent has no row.
std::optional<ManifestoNota> TFrmConsultaNotaCompra::Current() const {
  if (current_.empty()) return std::nullopt;
  return TbManifestoNotas.FindByChave(current_);
}

// Rows come by issue date and then by order of insertion, so the last one is the latest note. An
// empty table clears the key, and Current then gives nothing.
void TFrmConsultaNotaCompra::Last() {
  const std::vector<ManifestoNota> rows = Rows();
  current_ = rows.empty() ? std::string() : rows.back().Chave;
}

// The input may write the number with punctuation, while the requests take bare digits:
// "12.345.678/0001-95" becomes "12345678000195".
std::string TFrmConsultaNotaCompra::RecipientDigits() const { return KeepDigitsOnly(RecipientCNPJ); }

// ---- Life of the window ---------------------------------------------------------

void TFrmConsultaNotaCompra::FormShow() {
  // Has to come first: it loads the settings into `screen_`, which ConfiguraKESP reads on the next
  // line.
  configura_();
  ConfiguraKESP(run_, engine_, screen_, choices_.mTpEmiss);
  // Reopened at each show, so that Last picks its row from the table as it is now.
  TbManifestoNotas.Close();
  TbManifestoNotas.Open();
  Last();
  WaitLabel.clear();
  WaitVisible = false;
  ReadRecipientFromInput();
  EdPesqNroNota.clear();
  TConfig config;
  config.CarregaConfig();
  CheckBoxSalvarXML = config.Notas_Compra.Salvar_XML_Disponivel;
  EditPastaXML = config.Notas_Compra.Pasta_XML_Disponivel;
  EditPastaXMLEnabled = CheckBoxSalvarXML;
}

void TFrmConsultaNotaCompra::FormClose() {
  WaitVisible = false;
  TConfig config;
  // The whole configuration is read again before the two values are changed, because GravarConfig
  // writes all of it; starting from an empty TConfig would lose the other settings.
  config.CarregaConfig();
  config.Notas_Compra.Salvar_XML_Disponivel = CheckBoxSalvarXML;
  config.Notas_Compra.Pasta_XML_Disponivel = EditPastaXML;
  config.GravarConfig();
}

void TFrmConsultaNotaCompra::CheckBoxSalvarXMLClick() { EditPastaXMLEnabled = CheckBoxSalvarXML; }

void TFrmConsultaNotaCompra::ReadRecipientFromInput() {
  // `bytes` has to stay alive as long as `line`, which is a view into it. Only the first line
  // counts; without a line break find_first_of gives npos and the whole text is taken.
  const std::string bytes = run_.ReadInput("ConsultaNotaCompra");
  std::string_view line = bytes;
  line = line.substr(0, line.find_first_of("\r\n"));
  RecipientUF = ReadField(line, kRecipientRecord["Uf"]);
  RecipientCNPJ = ReadField(line, kRecipientRecord["Cnpj"]);
}

// ---- Fetching -------------------------------------------------------------------

void TFrmConsultaNotaCompra::BtnBuscarNFClick() { FetchReceivedDocuments(); }

void TFrmConsultaNotaCompra::FetchReceivedDocuments() {
  WaitLabel = "Buscando Notas Eltrônicas no Sefaz...";
  WaitVisible = true;
  ProcessMessages();
  bool completed = false;
  try {
    // Starts after the last NSU stored in the settings file, so an interrupted series of passes
    // goes on from the last pass that was fully stored.
    completed = DistributeFromNsu(ReadString(OpenSettingsFile(), kKeyUltimoNSU));
  } catch (...) {
    // The wait window is taken down before the error goes on to the caller; otherwise it would
    // stay on the screen.
    WaitVisible = false;
    throw;
  }
  WaitVisible = false;
  // Storing documents moves the current row to each of them in turn, so the latest note is
  // selected again at the end. A fetch stopped by the 60-minute rule leaves the selection alone.
  if (completed) Last();
}

// Each turn of the loop is one request. It goes on only while documents are found; every other
// outcome returns. The last NSU and the time of the last query live in the settings file, so the
// 60-minute rule also holds across runs.
bool TFrmConsultaNotaCompra::DistributeFromNsu(std::string nsu) {
  for (;;) {
    IniFile ini = OpenSettingsFile();
    const TDateTime now = Now();
    // Two hours ago stands for "no earlier query": it gives 120 minutes, which passes the check
    // below. A stored text that cannot be read is treated the same way, and is set again since the
    // failed reading may have touched `last`.
    TDateTime last = now - 2.0 / 24;
    const std::string lastText = ReadString(ini, kKeyUltimaConsultaNSU);
    if (!lastText.empty() && !TryStrToDateTime(lastText, last)) last = now - 2.0 / 24;
    // Whole minutes, with a small addition so that a difference of exactly 61 minutes computed as
    // 60.9999999999 is not cut to 60. After 60 min 59 s the result is 60 and the fetch is refused;
    // from 61 minutes on it goes ahead. The absolute value makes a stored time slightly ahead of
    // the clock count as recent too.
    const double minutes = std::floor(std::abs(now - last) * 24 * 60 + 1e-7);
    if (minutes <= kMinutesBetweenFetches) {
      ShowInformation(kNothingMore);
      return false;
    }

    // After an error the pass goes on with what the answer holds.
    const TRetDistDFeInt* answer = nullptr;
    try {
      answer = &authority_->FetchAfter(UFAcronymToCode(RecipientUF), RecipientDigits(), nsu);
    } catch (const std::exception& e) {
      ShowInformation(std::string("Erro na Busca de Notas no Sefaz.\r\n"
                                  "Aguarde alguns instantes e tente novamente.\r\n"
                                  "Descrição do Erro: ") + e.what());
      answer = &authority_->LastAnswer();
    }

    switch (answer->cStat) {
      case kExcessiveUse:
        // Only the time is stored, which starts the 60-minute wait; the NSU stays, so the next
        // fetch asks from the same place.
        WriteString(ini, kKeyUltimaConsultaNSU, DateTimeToStr(Now()));
        return true;
      case kNoDocumentFound:
        // Both values are stored: the next fetch starts after this NSU, and not before the
        // 60-minute wait is over.
        WriteString(ini, kKeyUltimoNSU, answer->ultNSU);
        WriteString(ini, kKeyUltimaConsultaNSU, DateTimeToStr(Now()));
        ShowInformation("Busca Concluída! " + std::string(kNothingMore) + "\r\n\r\nÚltimo NSU: " +
                        answer->ultNSU + "\r\nMáx. NSU  : " + answer->maxNSU);
        return true;
      case kDocumentsFound: {
        // Copied: a nested call may reuse the component's answer.
        const std::string ultNSU = answer->ultNSU;
        // Pending window messages are handled after each document, so the window keeps painting
        // during a long answer.
        for (const TdocZipCollectionItem* item : answer->docZip) {
          if (IsNoteDocument(item->schema)) StoreDocument(*item, true);
          ProcessMessages();
        }
        // Written after the documents are stored: if storing one raises, the old NSU stays and the
        // next fetch gets the same documents again, which Post updates by key without making
        // duplicates. The time of the query is not written here, since the next pass would then be
        // refused by the 60-minute rule.
        WriteString(ini, kKeyUltimoNSU, ultNSU);
        Sleep(kPassWaitMs);
        nsu = ultNSU;
        break;
      }
      default:
        // Any other answer ends the fetch without storing an NSU or a time, so a new fetch is not
        // held back by this one.
        return true;
    }
  }
}

// Starts from the stored row, if there is one, because Post writes every column: what is not set
// here must keep its stored value. `fromFetch` tells a distribution pass from a download by key,
// which leaves the row's NSU unchanged and saves no file.
void TFrmConsultaNotaCompra::StoreDocument(const TdocZipCollectionItem& item, bool fromFetch) {
  const TresDFe& summary = item.resDFe;
  const std::optional<ManifestoNota> existing = TbManifestoNotas.FindByChave(summary.chDFe);
  ManifestoNota row = existing.value_or(ManifestoNota{});
  const bool complete = item.schema == schprocNFe;
  // A summary arriving after the complete document keeps the document.
  const bool keepDocument = !complete && existing && existing->XML_Disponivel;
  row.Chave = summary.chDFe;
  // The 44-digit access key holds the series at characters 23 to 25 and the number at 26 to 34.
  // The number keeps its leading zeros, which is why SpeedButton1Click pads the searched number to
  // nine digits.
  row.Serie = Chars(summary.chDFe, 23, 3);
  row.Numero = Chars(summary.chDFe, 26, 9);
  row.CPF_CNPJ = summary.CNPJCPF;
  row.Nome_Emitente = summary.xNome;
  row.IE = summary.IE;
  // Drops the time of day; the table keeps dates alone.
  row.Data_Emissao = std::floor(summary.dhEmi);
  row.Valor_Nota = summary.vNF;
  if (!keepDocument) {
    row.XML = item.XML;
    // A complete document counts as manifested, since the authority releases the XML to the
    // recipient after the manifestation.
    row.Manifestada = complete;
    if (fromFetch) row.XML_Disponivel = complete;
  }
  if (fromFetch) row.NSU = item.NSU;
  TbManifestoNotas.Post(row);
  current_ = row.Chave;
  // Comes after Post, so the row is already in the table when the file is written.
  if (fromFetch) AutoSaveAvailableXml(row);
}

void TFrmConsultaNotaCompra::AutoSaveAvailableXml(const ManifestoNota& row) {
  if (!CheckBoxSalvarXML || !row.XML_Disponivel) return;
  std::string folder = EditPastaXML;
  // An empty folder gets no "/" added, which would point at the root; the file name is then
  // relative to the current folder.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  ReplaceFileContent(folder + ReceivedXmlFileName(row.Nome_Emitente, row.Chave), row.XML, 0644);
}

// ---- Actions on the current row -------------------------------------------------

void TFrmConsultaNotaCompra::BtnManifestaNotaClick() {
  ManifestoNota row = Current().value_or(ManifestoNota{});
  if (!Confirm("Confirma a Menifestação da Nota " + row.Numero + " - " + row.Nome_Emitente + " ?"))
    return;
  if (row.Manifestada) {
    ShowInformation("Esta Nota já está Manifestada.");
    return;
  }
  const std::string failure = "Ocorreu um Erro na Manifestação da Nota.\r\nDescrição do Erro: ";
  try {
    const auto result = authority_->SendAwareness(row.Chave, RecipientDigits());
    // Success is judged by the set of status codes that mean the awareness is on record. Any other
    // code is shown with its reason, and the row stays unmanifested.
    if (!kAwarenessOnRecord.Holds(result.cStat)) {
      ShowInformation(failure + std::to_string(result.cStat) + " - " + result.xMotivo);
      return;
    }
    // Marked only after the authority's answer. The row's XML is still the summary at this point,
    // so XML_Disponivel is left alone until a fetch brings the complete document.
    row.Manifestada = true;
    TbManifestoNotas.Post(row);
  } catch (const std::exception& e) {
    ShowInformation(failure + e.what());
    return;
  }
  ShowInformation("Nota Manifestada com Sucesso.");
}

// The manifestation is checked first, because it is the step the user has to take before the XML
// can come. Both callers pass an empty row when none is selected.
bool TFrmConsultaNotaCompra::XmlAvailable(const ManifestoNota& row) const {
  if (!row.Manifestada) {
    ShowInformation(
        "Nota não está Manifestada! Manifeste a Nota para que o Sefaz disponibilize o XML.");
    return false;
  }
  if (!row.XML_Disponivel) {
    ShowInformation("XML desta Nota ainda não está disponível! Clique em Buscar Notas Sefaz.");
    return false;
  }
  return true;
}

void TFrmConsultaNotaCompra::BtnImprimirDanfeClick() {
  const ManifestoNota row = Current().value_or(ManifestoNota{});
  if (!XmlAvailable(row)) return;
  // The window's own DANFE component, previewed.
  try {
    LoadedPrintingLibrary().PreviewReceivedNote(engine_.KespNFe1, row.XML);
  } catch (const std::exception& e) {
    ShowInformation(e.what());
  }
}

void TFrmConsultaNotaCompra::BtnSalvarXMLClick() {
  const ManifestoNota row = Current().value_or(ManifestoNota{});
  if (XmlAvailable(row)) SaveXmlAs(row);
}

void TFrmConsultaNotaCompra::SaveXmlAs(const ManifestoNota& row) {
  SaveFileRequest request;
  request.title = "Salvar arquivo XML";
  // The dialog starts in the process's current folder; the folder set for automatic saving is not
  // used here.
  request.folder = std::filesystem::current_path().string();
  request.filter = "Arquivo XML|*.xml";
  request.defaultSuffix = "xml";
  request.fileName = ReceivedXmlFileName(row.Nome_Emitente, row.Chave);
  const std::string path = Screens().ChooseSaveFile(request);
  // An empty path means no file was chosen.
  if (path.empty()) {
    ShowInformation("Arquivo XML não foi salvo");
    return;
  }
  ReplaceFileContent(path, row.XML, 0644);
}

void TFrmConsultaNotaCompra::SpeedButton1Click() {
  // Counts characters and pads to the nine digits stored in Numero: "1234" becomes "000001234".
  // Longer texts are searched as typed, and without a match the current row stays.
  const std::size_t length = text::CharCount(EdPesqNroNota);
  if (length < 9) EdPesqNroNota = std::string(9 - length, '0') + EdPesqNroNota;
  if (const auto found = TbManifestoNotas.FindByNumero(EdPesqNroNota)) current_ = found->Chave;
}

// ---- Download by key ------------------------------------------------------------

void TFrmConsultaNotaCompra::BtnOKClick() {
  WaitLabel = "Buscando XML completo da NF-e no Sefaz...\r\nEnviado Evento \"Ciência da Operação\"";
  WaitVisible = true;
  ProcessMessages();
  try {
    AcknowledgeAndDownload(Current().value_or(ManifestoNota{}).Chave);
  } catch (const std::exception& e) {
    ShowInformation(e.what());
    WaitVisible = false;
    return;
  }
  ClosedWithOk = true;
  CloseWithOk();
  WaitVisible = false;
}

// Sends the event, waits, then downloads. A note already manifested ends it before anything is
// sent, and the caller still closes the window with OK.
void TFrmConsultaNotaCompra::AcknowledgeAndDownload(const std::string& chave) {
  const std::optional<ManifestoNota> row = TbManifestoNotas.FindByChave(chave);
  if (row) current_ = chave;
  if (row && row->Manifestada) return;
  authority_->SendAwareness(chave, RecipientDigits());
  Sleep(kPassWaitMs);
  DownloadByAccessKey(chave);
  // StoreDocument has moved the current row to the last document it stored, so the asked key is
  // selected again if it has a row.
  if (TbManifestoNotas.FindByChave(chave)) current_ = chave;
}

// Errors end here as a message, including the one raised just below for an answer without
// documents, so AcknowledgeAndDownload goes on to its last step.
void TFrmConsultaNotaCompra::DownloadByAccessKey(const std::string& chave) {
  try {
    const TRetDistDFeInt& answer =
        authority_->FetchByKey(UFAcronymToCode(RecipientUF), RecipientDigits(), chave);
    if (answer.docZip.Count() == 0)
      throw EKespException(
          "Sefaz ainda não liberou o download do XML da NF-e. Este tempo poderá levar até 1 "
          "hora. Aguarde e tente novamente mais tarde.");
    for (const TdocZipCollectionItem* item : answer.docZip) {
      if (IsNoteDocument(item->schema)) StoreDocument(*item, false);
      ProcessMessages();
    }
  } catch (const std::exception& e) {
    ShowInformation(std::string("Erro no WebService do Manifesto do Destinatário. Aguarde e tente "
                                "novamente mais tarde.\r\nDescrição do Erro: ") + e.what());
  }
}

}  // namespace velnor
