// The back half of the send: each staged note assembled, written, signed, sent
// (or kept in offline contingency), filed when authorised and reported in four
// lines of the return file; the journal gets the start, the status of the last
// note (or that the file held none) and the end.

#include "operations/send_staged_notes.h"

#include <array>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "fiscal/base/kesp_exception.h"
#include "nfe/dfe/answer_lost.h"
#include "nfe/dfe/other_signature.h"
#include "nfe/model/answer_codes.h"
#include "nfe/model/nfe_codes.h"
#include "operations/archive.h"
#include "operations/assembly/gerar_nfe.h"
#include "operations/authorised_note_filing.h"
#include "operations/configura_kesp.h"
#include "operations/earlier_send.h"
#include "operations/filled_in_fields.h"
#include "operations/note_difference.h"
#include "operations/operation_input.h"
#include "operations/print_settings.h"
#include "operations/protocol_check.h"
#include "platform/files/file_identity.h"
#include "platform/files/files.h"
#include "platform/text/string_basics.h"
#include "platform/xml/xml_declaration.h"
#include "platform/xml/xml_node.h"
#include "shell/application.h"
#include "shell/nfe_engine.h"
#include "shell/note_choices.h"
#include "shell/printing_library.h"
#include "shell/printing_session.h"
#include "shell/return_file.h"
#include "shell/run_context.h"
#include "shell/settings_screen_fields.h"
#include "shell/txt/staging_tables.h"
#include "transport/component/kesp_dfe.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/notas_fiscais.h"
#include "transport/webservices/web_services.h"

namespace velnor {
namespace {

constexpr std::string_view kRefusedBox = "Erro na chamada do WS (enviar lote)...";
constexpr std::string_view kFailedBox = "Erro na chamada do WS (enviar lote)..";
constexpr std::string_view kFailureKeyPrefix = "Erro envio da NF-e: [chNFe:";
constexpr std::string_view kOfflineReason = "EMISSÃO EM CONTINGENCIA OFFLINE";
constexpr std::string_view kInvalidEmissionForm = "Forma de emissão inválida: ";
constexpr std::string_view kNotSentPrefix = "Nota não enviada: ";
constexpr std::string_view kQueryFailed = ": a consulta do protocolo falhou: ";
constexpr std::string_view kMayHoldNote =
    ". A SEFAZ pode ter recebido a nota: consulte a situação da nota antes de reenviar.";
constexpr std::array<std::string_view, 2> kRefusalPrefixes{"Rejeição: ", "Rejeicao: "};

// A note refused before any exchange: its failure line is the text alone.
class NoteNotSent : public EKespException {
 public:
  using EKespException::EKespException;
};

// The print refills the payment and installment tables with the printed note
// alone; the rows staged for the notes still to be sent are put back after it.
class StagedRowsKept {
 public:
  explicit StagedRowsKept(std::initializer_list<MemTable*> tables) {
    for (MemTable* table : tables)
      if (table->Active()) kept_.push_back({table, table->TakeRows()});
  }
  ~StagedRowsKept() {
    for (auto& [table, rows] : kept_) {
      try {
        if (!table->Active()) table->Open();
        table->PutRowsBack(std::move(rows));
      } catch (const std::exception&) {
        // A table that cannot be refilled leaves the later notes without these
        // rows; their assembly then reports what is missing.
      }
    }
  }
  StagedRowsKept(const StagedRowsKept&) = delete;
  StagedRowsKept& operator=(const StagedRowsKept&) = delete;

 private:
  std::vector<std::pair<MemTable*, MemTable::TakenRows>> kept_;
};

// What the return file reports of one note, and for an authorised one the
// document to file as a file holds it.
struct NoteResult {
  std::string key, status, protocol, reason;
  std::string document;
  bool contingency = false;  // offline: the signed note is filed, with no protocol
  std::string notFiled{};    // why an authorised note has no document to file
  std::string changed{};     // the warning for a note sent now that the protocol does not answer for
  DocumentOrigin origin = DocumentOrigin::Outside;  // of `document`
  bool Authorised() const { return kAuthorisedUse.HoldsText(status); }
};

// Characters 4-47 of infNFe.ID ("NFe" + 44 digits).
std::string KeyOfId(const std::string& id) { return id.size() > 3 ? id.substr(3, 44) : std::string(); }

// The protocol number of a dated copy of the authorised document: root, its
// "NFe", the element after it, its "infProt", its "nProt". None when any is missing.
std::optional<std::string> ProtocolOfDatedCopy(const std::string& xmlFolder, const std::filesystem::path& copy) {
  if (copy.empty()) return std::nullopt;
  const std::optional<std::string> bytes = ReadWorkingDocument(xmlFolder, copy).bytes;
  if (!bytes) return std::nullopt;
  try {
    const xml::IXMLNode nfe = xml::NodeAt(xml::TXMLDocument::LoadFromXML(*bytes)->DocumentElement(), {"NFe"});
    const xml::IXMLNode nProt = xml::NodeAt(nfe ? nfe->NextElement() : nullptr, {"infProt", "nProt"});
    if (!nProt) return std::nullopt;
    return nProt->Text();
  } catch (const xml::EDOMParseError&) {
    return std::nullopt;
  } catch (const xml::EXMLDocError&) {
    return std::nullopt;
  }
}

// One staged note at a time: the guarded block (configuration, assembly, XML,
// signature, status query and send), then its results, filing and lines.
class StagedNotesSend {
 public:
  StagedNotesSend(RunContext& run, StagingTables& tables, NfeEngine& engine, const SettingsScreenFields& screen,
                  PrintingSession& printing)
      : run(run),
        tables(tables),
        engine(engine),
        screen(screen),
        printing(printing),
        KespNFe1(engine.KespNFe1),
        ws(KespNFe1.WebServices()) {}
  StagedNotesSend(const StagedNotesSend&) = delete;
  StagedNotesSend& operator=(const StagedNotesSend&) = delete;

  void Run() {
    try {
      AppendToJournal(run, "Transmissão Iniciada...");
      const std::vector<std::int32_t> order = NotesInOrder();
      run.mNumNotas = static_cast<int>(order.size());
      for (std::size_t i = 0; i < order.size(); ++i) {
        tables.TbNotas.Locate(kNoteSequenceField, {order[i]});
        std::optional<NoteResult> result = SendNote();
        if (!result) {
          // With one note, or the last one, the run ends at its failure.
          if (run.mNumNotas < 2 || i + 1 == order.size()) {
            SettleWaitingReport();
            run.Application().Terminate();
            return;
          }
        } else {
          Report(*result);
        }
        KespNFe1.NotasFiscais().Clear();
      }
      SettleWaitingReport();
      AppendToJournal(run, order.empty() ? NoNoteInSendFile(run.Arquivo) : last.status + " - " + last.reason);
      AppendToJournal(run, "Transmissão Finalizada");
      EndOperation(run);
    } catch (const AnswerNotWritten& e) {
      StopWithoutAnswer(e.what());
    } catch (const std::bad_alloc&) {
      // No answer can be trusted then: the run ends telling why (exit 2).
      throw;
    } catch (const std::exception& e) {
      ReportOuterFailure(e.what());
    }
  }

 private:
  // The notes in the text order of NumeroNota, taken once: nothing a note does
  // to the tables can make the loop skip or repeat one.
  std::vector<std::int32_t> NotesInOrder() {
    std::vector<std::int32_t> order;
    if (tables.TbNotas.Active()) {
      tables.TbNotas.SetIndexFieldNames("NumeroNota");
      for (tables.TbNotas.First(); !tables.TbNotas.Eof(); tables.TbNotas.Next())
        order.push_back(tables.TbNotas.FieldByName(kNoteSequenceField).AsInteger());
    }
    if (tables.TbParcelas.Active()) tables.TbParcelas.SetIndexFieldNames("NumeroNota");
    return order;
  }

  // The guarded block; the note's results, or nothing after a failure reported
  // with its lines. A first copy kept that the input now differs from is told
  // with them.
  std::optional<NoteResult> SendNote() {
    keptCopyChanged.clear();
    firstCopyFiled = false;
    std::optional<NoteResult> result = SendHeldNote();
    if (result && result->changed.empty()) result->changed = keptCopyChanged;
    return result;
  }

  std::optional<NoteResult> SendHeldNote() {
    choices = NoteChoices::OfNote(tables.TbNotas);
    numeroNota = tables.TbNotas.FieldByName("NumeroNota").AsString();
    modelo = tables.TbNotas.FieldByName("Modelo").AsString();
    emissao = tables.TbNotas.FieldByName("Emissao").AsString();
    run.mCNPJEmit = tables.TbNotas.FieldByName("EmitCNPJ").AsString();
    run.mUF = tables.TbNotas.FieldByName("EmitUF").AsString();
    const std::string fault = tables.TbNotas.FieldByName(kNoteFaultField).AsString();
    exchanged = false;
    key.clear();
    heldNumber.clear();
    signedHere.clear();
    signedDigest.clear();
    try {
      if (!fault.empty()) throw NoteNotSent(std::string(kNotSentPrefix) + numeroNota + ": " + fault);
      ConfiguraKESP(run, engine, screen, choices.mTpEmiss);
      synchronous = IsModelCode(modelo, moNFe) ? engine.mSincronoNFe : engine.mSincronoNFCe;
      TConfiguracoesNFe& c = KespNFe1.Configuracoes();
      if (IsModelCode(modelo, moNFCe)) {
        c.Geral().SetModeloDF(moNFCe);
        c.Geral().SetIdCSC(choices.mIdToken);
        c.Geral().SetCSC(choices.mCSC);
      } else {
        c.Geral().SetModeloDF(moNFe);
      }
      GerarNfe(run, tables, engine, numeroNota, choices);
      NotaFiscal& nota = KespNFe1.NotasFiscais().Items(0);
      heldNumber = std::to_string(nota.NFe().Ide.nNF);
      xmlFolder = WorkingXmlFolder();

      nota.GerarChave();
      // The note's key names every file of it.
      key = KeyOfId(nota.NFe().infNFe.ID);
      // An earlier run's copy may be the one the authority holds.
      KeepEarlierWorkingCopy(xmlFolder, key);
      // An offline note signed before may be in the consumer's hands: its first
      // copy stands, never signed again.
      if (nota.NFe().Ide.tpEmis != teOffLine || !KeepFirstSignedCopy()) {
        nota.Assinar();
        nota.GravarXML();
      }
      const NotaFiscal& held = KespNFe1.NotasFiscais().Items(0);
      signedHere = XmlFileBytes(held.XMLOriginal());
      signedDigest = held.NFe().signature.DigestValue;
      // No note leaves without its signed copy where a later run looks for it.
      ReplaceWorkingCopy(signedHere, xmlFolder, key);
      // The note before it is reported before it goes out.
      SettleAfterSignedCopy();

      if (choices.mFormaEmissao == "1") {
        ws.StatusServico().Executar();
        exchanged = true;
        KespNFe1.Enviar(std::stoll(numeroNota), false, synchronous, false);
      } else if (choices.mFormaEmissao != "2") {
        throw NoteNotSent(std::string(kInvalidEmissionForm) + choices.mFormaEmissao);
      }
      return Results();
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const AnswerNotWritten&) {
      // The note before it could not be reported: nothing more is sent.
      throw;
    } catch (const NoteNotSent& e) {
      ReportFailure(e.what(), false);
    } catch (const EOtherSignatureProtocol& e) {
      return AfterOtherSignature(e);
    } catch (const EBatchInProcessing& e) {
      // Received and not yet processed: the authority may authorise it at any moment.
      return AfterLostAnswer(e.what(), true);
    } catch (const EAnswerLost& e) {
      // Once the note went out, the authority may hold it whatever became of its answer.
      if (exchanged) return AfterLostAnswer(e.what());
      ReportFailure(SingleLine(e.what()), synchronous);
    } catch (const std::exception& e) {
      if (!Duplicate()) {
        if (std::optional<NoteResult> held = HeldAfterRefusal(e.what())) return held;
        ReportFailure(exchanged ? AnswerText(e.what()) : SingleLine(e.what()), synchronous);
        return std::nullopt;
      }
      std::string why;
      if (std::optional<NoteResult> earlier = EarlierResult(why)) return earlier;
      // The authority holds the note, perhaps authorised: no refusal.
      run.Application().RaiseExitStatus(kExitSituationUnknown);
      ReportFailure(UnsettledDuplicateText(e.what(), why), synchronous);
    }
    return std::nullopt;
  }

  // When the note's key has a signed copy of the program's own, the held note
  // becomes the first one, its signature kept; a value the input gives that
  // differs from it is told with the note's lines. False when there is none.
  bool KeepFirstSignedCopy() {
    bool filed = false;
    const std::string first = FirstSignedCopy(xmlFolder, key, RunNoteSignerTrust(KespNFe1.SSL()), filed);
    if (first.empty()) return false;
    TNotasFiscais& notes = KespNFe1.NotasFiscais();
    const std::string made = notes.Items(0).GerarXML();
    const std::string field =
        FirstChangedField(first, made, FilledInFieldsOfNote(run, tables, engine, choices, made));
    if (!field.empty())
      keptCopyChanged = "A nota " + key + " enviada agora difere da emitida em contingência (campo " + field +
                        ") e não foi emitida de novo: vale a nota emitida em contingência.";
    notes.Clear();
    notes.LoadFromString(AddXmlDeclarationIfMissing(first, kUtf8XmlDeclaration), false);
    notes.Items(0).KeepLoadedSignature();
    firstCopyFiled = filed;
    return true;
  }

  // The results of the held note; an answer whose protocol does not hold raises.
  NoteResult Results() {
    const NotaFiscal& nota = KespNFe1.NotasFiscais().Items(0);
    if (choices.mFormaEmissao == "2")
      return {key, std::to_string(kUseAuthorised), nota.NFe().procNFe.nProt, std::string(kOfflineReason),
              XmlFileBytes(nota.XMLOriginal()), true};
    const bool sync = AnswerSynchronous();
    const int cStat = sync ? ws.Enviar().cStat() : ws.Retorno().cStat();
    NoteResult result{nota.NFe().procNFe.chNFe, std::to_string(cStat),
                      sync ? ws.Enviar().Protocolo() : ws.Retorno().Protocolo(),
                      sync ? ws.Enviar().xMotivo() : ws.Retorno().xMotivo(), "", false};
    if (std::string fault = ProtocolFault(key, result.key, result.status, result.protocol); !fault.empty())
      throw EUnreadableAnswer(fault);
    // The authorised document as the component made it, whatever it could save.
    if (result.Authorised()) {
      result.document = XmlFileBytes(nota.XMLOriginal());
      result.origin = DocumentOrigin::OwnWriting;
    }
    return result;
  }

  // The authority answered "duplicate" for the note's own key: an earlier send
  // of it reached the authority.
  bool Duplicate() const {
    if (!exchanged || key.empty()) return false;
    return ws.Enviar().cStat() == kDuplicateNote || (!AnswerSynchronous() && ws.Retorno().cStat() == kDuplicateNote);
  }

  // After a duplicate: the authority's result of the earlier send when that
  // send was authorised; otherwise nothing, with the reason in `why`.
  std::optional<NoteResult> EarlierResult(std::string& why) {
    int queried = 0;
    std::optional<NoteResult> held = HeldResult(why, queried);
    if (!held) run.GravaLog("Nota " + key + " já recebida pela SEFAZ e não recuperada: " + why);
    return held;
  }

  // The result the authority holds for the note, by its protocol query; nothing
  // when it holds none that can be reported, with the reason in `why` and the
  // status queried in `queried` (0 when none came).
  std::optional<NoteResult> HeldResult(std::string& why, int& queried) {
    try {
      if (std::optional<EarlierSend> held = RecoverEarlierSend(engine, xmlFolder, key, why, queried)) {
        alreadyArchived = held->archived;
        NoteResult result{key, held->status, held->protocol, held->reason, std::move(held->document), false};
        // The protocol answers for its own signed copy: one of another signature may hold another note.
        if (result.Authorised() && !signedHere.empty() && held->digest != signedDigest) {
          const std::string field =
              FirstChangedField(held->archived ? held->filed : result.document, signedHere,
                                FilledInFieldsOfNote(run, tables, engine, choices, signedHere));
          if (!field.empty())
            result.changed = "A nota " + key + " enviada agora difere da autorizada pelo protocolo " +
                             AnswerText(result.protocol) + " (campo " + field +
                             ") e não foi enviada: vale a nota autorizada.";
        }
        return result;
      }
    } catch (const EUnreadableAnswer& e) {
      why = e.Reason();
    } catch (const std::exception& e) {
      why = e.what();
    }
    why = text::Trim(SingleLine(why));
    while (why.ends_with('.')) why.pop_back();
    return std::nullopt;
  }

  // The note signed again was refused, but an earlier run signed the key and
  // may have sent it: the authority may hold that send authorised, and checks
  // the copy sent now (its time, say) before it finds the key taken. What it
  // holds is asked; nothing unless it holds the note authorised.
  std::optional<NoteResult> HeldAfterRefusal(const std::string& refusal) {
    if (!exchanged || key.empty() || !SignedBefore(xmlFolder, key)) return std::nullopt;
    std::string why;
    int queried = 0;
    std::optional<NoteResult> held = HeldResult(why, queried);
    run.GravaLog("Nota " + key + " recusada agora (" + SingleLine(AnswerText(refusal)) + ") e enviada antes" +
                 (held ? "; situação consultada: " + held->status + " - " + AnswerText(held->reason) : "; " + why));
    // A denial held stands as the refusal tells it (205, say).
    if (!held || !held->Authorised()) return std::nullopt;
    return held;
  }

  // The note went out and its answer was lost or could not be read, or its
  // batch was still in processing when the receipt polls ran out
  // (`inProcessing`): the authority is asked what it holds, an asynchronous
  // batch whose answer was lost by its receipt again, then the note by its
  // protocol query. A note it does not hold was not sent, unless it holds the
  // batch; with no answer at all its situation is unknown.
  std::optional<NoteResult> AfterLostAnswer(const std::string& error, bool inProcessing = false) {
    const std::string lost = AnswerText(error);
    const std::string told = "Nota " + key +
                             (inProcessing ? ": lote ainda em processamento após as consultas do recibo ("
                                           : ": resposta do envio perdida (") +
                             lost + ")";
    // The authority gave a receipt: it holds the batch.
    const bool received = !ws.Enviar().Recibo().empty();
    if (!inProcessing && !AnswerSynchronous() && received) {
      try {
        if (ws.Retorno().Executar()) {
          NoteResult result = Results();
          run.GravaLog(told + "; recibo consultado de novo: " + result.status + " - " + AnswerText(result.reason));
          return result;
        }
      } catch (const std::exception&) {
        // The note's own query tells.
      }
    }
    std::string why;
    int queried = 0;
    if (std::optional<NoteResult> held = HeldResult(why, queried)) {
      run.GravaLog(told + "; situação consultada: " + held->status + " - " + AnswerText(held->reason));
      return held;
    }
    if (queried == kNoteNotHeld && !inProcessing && !received) {
      // Status 0 is then true: nothing of the note reached the authority.
      run.GravaLog(told + "; a SEFAZ não a recebeu: " + why);
      ReportFailure(lost, synchronous, 0);
      return std::nullopt;
    }
    run.Application().RaiseExitStatus(kExitSituationUnknown);
    run.GravaLog(told + " e a consulta da nota falhou: " + why +
                 (received ? "; lote recebido (recibo " + AnswerText(ws.Enviar().Recibo()) + ")" : "") +
                 "; a SEFAZ pode ter recebido a nota.");
    // The batch's own status stands for an answer that came; none, 0, for one lost.
    ReportFailure(WithoutClosingPeriods(lost) + std::string(kMayHoldNote), synchronous,
                  inProcessing ? ws.Retorno().cStat() : 0);
    return std::nullopt;
  }

  // The authority answered for the note's key with the protocol of another
  // signature: the note's query tells which signed copy it authorised, filed
  // when the program holds it; otherwise the protocol is reported unfiled.
  std::optional<NoteResult> AfterOtherSignature(const EOtherSignatureProtocol& e) {
    const std::string told = "Nota " + key + ": protocolo " + AnswerText(e.Protocol()) +
                             " de outra assinatura (digVal '" + AnswerText(e.DigVal()) + "')";
    std::string why;
    int queried = 0;
    if (std::optional<NoteResult> held = HeldResult(why, queried)) {
      run.GravaLog(told + "; situação consultada: " + held->status + " - " + AnswerText(held->reason));
      return held;
    }
    run.GravaLog(told + "; " + why);
    const std::string status = std::to_string(e.Status());
    if (std::string fault = ProtocolFault(key, key, status, e.Protocol()); !fault.empty())
      return AfterLostAnswer(UnreadableAnswerText(fault));
    NoteResult result{key, status, e.Protocol(), e.Reason(), "", false};
    result.notFiled = "Nota " + key + " autorizada com outra assinatura (protocolo " + AnswerText(e.Protocol()) +
                      "): " + why + "; nota não arquivada. Consulte a situação da nota antes de reenviar.";
    return result;
  }

  // The text without the periods it ends with, for a sentence that follows.
  static std::string WithoutClosingPeriods(std::string text) {
    while (text.ends_with('.')) text.pop_back();
    return text;
  }

  // A duplicate whose earlier send could not be recovered: the authority's
  // reason without its "Rejeição: " and why the note's protocol is unknown.
  static std::string UnsettledDuplicateText(const std::string& refusal, const std::string& why) {
    std::string reason = AnswerText(refusal);
    for (const std::string_view prefix : kRefusalPrefixes)
      if (reason.starts_with(prefix)) reason.erase(0, prefix.size());
    return reason + std::string(kQueryFailed) + why + std::string(kUnreadableAnswerAdvice);
  }

  // The box, the two lines, the journal's error and end lines and the log.
  // `status` replaces the authority's in the failure line.
  void ReportFailure(const std::string& error, bool withExchange, std::optional<int> status = std::nullopt) {
    // The note before it is reported first.
    SettleWaitingReport();
    ShowErrorBoxIfEnabled(std::string(kFailedBox) + "\r\r" + error);
    const TNFe* note = KespNFe1.NotasFiscais().Count() > 0 ? &KespNFe1.NotasFiscais().Items(0).NFe() : nullptr;
    std::string failureKey = note ? KeyOfId(note->infNFe.ID) : key;
    if (failureKey.empty()) failureKey = key;
    std::string failureLine = error;
    if (withExchange) {
      // (The recovery of a duplicate may have cleared the held note.)
      const std::string nNF = note ? std::to_string(note->Ide.nNF) : heldNumber.empty() ? numeroNota : heldNumber;
      const int cStat = status ? *status : exchanged ? ws.Enviar().cStat() : 0;
      failureLine = nNF + "->" + std::to_string(cStat) + "-" + error;
    }
    WriteLines(std::string(kFailureKeyPrefix) + failureKey + "]", failureLine);
    AppendToJournal(run, error);
    AppendToJournal(run, "Transmissão Finalizada");
    run.GravaLog(run.ReturnFilePath(), run.ReturnFilePath());
    last = NoteResult{failureKey, SingleLine(failureLine), "", "", "", false};
  }

  // What is left of a note's report once its filing is done: the filing's
  // outcome, then its lines, the print, the clean-up and the e-mail.
  struct FiledReport {
    NoteResult result{};
    std::string notFiledReason;  // why an authorised note is not filed, for its reason line
    std::string filingError;     // what is told of a note not filed
    std::string filedPlain;      // the plain form of the document filed now, for the print
    std::string key, xmlFolder;
    bool filedHere = false;  // filed by this run: printed from memory
    bool printed = false;    // the print is done
    bool mailed = false;     // the note is mailed after its clean-up
    std::optional<StoredDocument> archived{};  // the document printed and mailed, once read
  };

  // An authorised note filed and not yet synced, whose report waits for the
  // sync: the next note's signed copy syncs the file system anyway, so a note
  // that writes no PDF (none printed as PDF, mailed or archived) costs one
  // sync, not two.
  struct WaitingReport {
    FiledReport report;
    bool synced = false;  // a sync of the filing's file system came since
  };

  // Filing or the refusal's box, the four lines; after an authorisation the
  // print, the clean-up and the e-mail, whose failures go to the log and the box.
  void Report(NoteResult result) {
    SettleWaitingReport();
    if (result.key.empty()) result.key = key;
    FiledReport report;
    report.key = key;
    report.xmlFolder = xmlFolder;
    // Taken now: a report that waits is finished while the next note's choices stand.
    report.mailed = choices.mEnviaEmail && MailEnabled();
    bool filedNow = false;  // the note's own filing, left to sync
    if (result.Authorised()) {
      // The batch's copies of request and answer go before the filing's sync,
      // which then need not write out what is removed a moment later: nothing
      // depends on them once the note is authorised.
      if (exchanged) RunAfterAnswer(run, [&] { DeleteWorkingFiles(xmlFolder, BatchCopies()); });
      // Nothing here may cost the note its lines. What the authority registered
      // is filed first; the working copy takes the authorised document only when
      // it cannot be, and stays there.
      try {
        if (!result.notFiled.empty()) throw EKespException(result.notFiled);
        if (std::optional<std::string> protocol = ProtocolOfDatedCopy(xmlFolder, DatedCopy())) result.protocol = *protocol;
        if (result.contingency) {
          // (The first copy kept is filed already.)
          if (!firstCopyFiled)
            PlaceOnShelf(ArchiveShelf::NFe, MonthFolderOfKey(key), ProcNFeFileName(key), result.document);
        } else if (!alreadyArchived) {
          report.filedPlain = FileAuthorisedNote(run, result.document, key, result.origin, Sync::kByCaller);
          filedNow = true;
        }
      } catch (const std::exception& e) {
        report.notFiledReason = !result.notFiled.empty() ? result.notFiled : std::string(e.what());
      }
    } else {
      ShowErrorBoxIfEnabled(std::string(kRefusedBox) + "\r\r" + result.status + " - " + result.reason);
      // A denial the note's query gave comes with its document, filed as the query files it.
      if (!result.document.empty()) {
        try {
          PlaceOnShelf(ArchiveShelf::Den, MonthFolderOfKey(key), ProcDenFileName(key), result.document);
        } catch (const std::exception& e) {
          report.filingError = "Nota " + result.key + " denegada, mas não arquivada: " + std::string(e.what());
        }
      }
    }
    // What this run filed is printed from memory; an earlier run's filing is read.
    report.filedHere = result.contingency ? !firstCopyFiled : !alreadyArchived;
    alreadyArchived = false;
    report.result = std::move(result);
    if (filedNow && !DanfePrintWritesFile(run, choices)) {
      // No file the print writes (on paper or the screen, or none): it is done
      // now, while the note's tables and settings stand, and the rest waits
      // for the filing's sync.
      PrintNote(report);
      waiting = WaitingReport{std::move(report)};
      return;
    }
    if (filedNow) SyncFiling(report);
    FinishReport(report);
  }

  // The filing on the disk, or the note reported as not filed.
  void SyncFiling(FiledReport& report) {
    try {
      SyncFiledNote(report.key);
    } catch (const std::exception& e) {
      report.notFiledReason = e.what();
    }
  }

  // This operation's copy of the report's note beside the component's.
  static std::filesystem::path WorkingCopyOf(const FiledReport& report) {
    return std::filesystem::path(report.xmlFolder) / (report.key + "-nfe.xml");
  }

  // After the filing: a note not filed keeps its authorised document as the
  // working copy and is told first, with its protocol (even when its lines
  // cannot be written); then the note's lines, its reason line telling what
  // the caller must know, the print, the clean-up and the e-mail.
  void FinishReport(FiledReport& report) {
    NoteResult& result = report.result;
    if (!report.notFiledReason.empty()) {
      bool copied = true;
      // (No document: the archive holds it already.)
      if (!result.document.empty()) {
        try {
          ReplaceWorkingCopy(result.document, report.xmlFolder, report.key);
        } catch (const std::exception& e) {
          copied = false;
          TellUnsavedCopy(e.what());
        }
      }
      if (result.notFiled.empty())
        report.notFiledReason += copied ? "; a cópia " + WorkingCopyOf(report).string() + " foi mantida."
                                        : "; nem a cópia " + WorkingCopyOf(report).string() + " pôde ser gravada.";
      report.filingError = !result.notFiled.empty()
                               ? result.notFiled
                               : "Nota " + result.key + " autorizada, mas não arquivada: " + report.notFiledReason;
    }
    result.reason = AnswerText(result.reason);
    if (!report.filingError.empty()) {
      run.Application().RaiseExitStatus(kExitNoteNotFiled);
      if (!result.protocol.empty()) report.filingError += " Protocolo " + AnswerText(result.protocol) + ".";
      ReportAfterAnswer(run, report.filingError);
    }
    const std::string reasonLine = report.notFiledReason.empty()
                                       ? result.reason
                                       : NotFiledReasonLine(result.reason, report.notFiledReason);
    WriteLines(result.key, result.status, result.protocol, reasonLine);
    last = result;
    if (!result.changed.empty()) {
      run.Application().RaiseExitStatus(kExitChangedNoteNotSent);
      run.GravaLog(result.changed);
      std::cerr << result.changed << '\n' << std::flush;
    }
    if (!result.Authorised() || !report.filingError.empty()) return;

    if (!report.printed) PrintNote(report);
    RunAfterAnswer(run, [&] {
      DeleteWorkingFiles(report.xmlFolder, {report.key + "-nfe.xml"});
      DropEarlierWorkingCopies(report.xmlFolder, report.key);
    });
    if (report.mailed) {
      RunAfterAnswer(run, [&] {
        run.Arquivo = result.key + "-ProcNFE.Xml";
        const StoredDocument& archived = ArchivedOf(report);
        if (!archived.Read()) throw EKespException(archived.WhyNotRead());
        printing.EmailDocument(archived.path.string(), WorkingPdf(run, result.key), 1, *archived.bytes);
      });
    }
  }

  // The document filed now, else the one an earlier run filed, read as stored.
  static const StoredDocument& ArchivedOf(FiledReport& report) {
    if (!report.archived)
      report.archived = report.filedHere ? StoredDocument{FiledNote(report.result.key), report.result.document, ""}
                                         : ReadFiledNote(report.result.key);
    return *report.archived;
  }

  // The print decides by its mode whether anything is printed; it also makes
  // the PDF the e-mail attaches.
  void PrintNote(FiledReport& report) {
    report.printed = true;
    RunAfterAnswer(run, [&] {
      const StoredDocument& archived = ArchivedOf(report);
      if (!archived.Read())
        throw EKespException("Arquivo XML da NFe não encontrado, impossível imprimir: " +
                             (archived.refusal.empty() ? archived.path.string() : archived.refusal));
      const StagedRowsKept kept{&tables.TbParcelas, &tables.TbPagamentos};
      printing.PrintDanfe(archived.path.string(), TpcnModeloDFToStr(IsModelCode(modelo, moNFCe) ? moNFCe : moNFe),
                          choices, *archived.bytes, report.filedPlain);
    });
  }

  // The report that waits for its filing's sync is finished: synced now unless
  // a sync of its file system came since.
  void SettleWaitingReport() {
    if (!waiting) return;
    WaitingReport settled = std::move(*waiting);
    waiting.reset();
    if (!settled.synced) SyncFiling(settled.report);
    FinishReport(settled.report);
  }

  // The signed copy of the note about to be sent was synced with its file
  // system: a filing waiting on the same file system is on the disk too, and
  // its report is finished.
  void SettleAfterSignedCopy() {
    if (!waiting) return;
    try {
      const std::optional<FileIdentity> working = IdentityAt(xmlFolder);
      const std::optional<FileIdentity> shelf = IdentityAt(FiledNote(waiting->report.key).parent_path());
      if (working && shelf && working->device == shelf->device) waiting->synced = true;
    } catch (const std::exception&) {
      // Not known to be synced: the settling syncs it.
    }
    SettleWaitingReport();
  }

  // The note's lines appended to the return file; a failed write stops the run.
  template <typename... Values>
  void WriteLines(const Values&... values) {
    try {
      AppendToReturnFile(run, ReturnLines({std::string_view(values)...}));
    } catch (const std::exception& e) {
      throw AnswerNotWritten(e.what());
    }
  }

  // The return file refused a note's lines: nothing more is sent.
  void StopWithoutAnswer(const std::string& error) {
    // A filing left to sync is synced all the same; its lines cannot be written.
    if (waiting) {
      try {
        SyncFiledNote(waiting->report.key);
      } catch (const std::exception&) {
      }
      waiting.reset();
    }
    std::cerr << error << '\n' << std::flush;
    ShowUnexpectedError(error);
    AppendToJournal(run, error);
    AppendToJournal(run, "Transmissão Finalizada");
    run.GravaLog(error);
    run.Application().Terminate();
  }

  // Outside the guarded block: the box whatever the settings say, then the
  // status and reason of the exchange, or with none status 0 and the error.
  void ReportOuterFailure(const std::string& error) {
    try {
      SettleWaitingReport();
    } catch (const std::exception&) {
      // Its lines could not be written: the failure's are tried all the same.
    }
    // The notes after this one are not sent.
    run.Application().RaiseExitStatus(kExitUnexpectedError);
    ShowUnexpectedError(error);
    std::string status = "0", reason = error;
    if (exchanged) {
      const bool sync = AnswerSynchronous();
      status = std::to_string(sync ? ws.Enviar().cStat() : ws.Retorno().cStat());
      reason = AnswerText(sync ? ws.Enviar().xMotivo() : ws.Retorno().xMotivo());
    }
    try {
      AppendToReturnFile(run, ReturnLines({status, reason}));
    } catch (const std::exception&) {
      // The writer set the exit status; the box has told the user.
    }
    EndOperation(run);
  }

  // Whether the batch's answer is the synchronous one: the switch's before the
  // send; after it, the component's, which sends an NFC-e synchronously
  // whatever its switch says.
  bool AnswerSynchronous() const { return exchanged ? ws.Enviar().Sincrono() : synchronous; }

  // The component's copies of the note's batch request and answer.
  std::vector<std::string> BatchCopies() const {
    const std::string batch = std::to_string(std::stoll(numeroNota));
    return {batch + "-env-lot.xml", batch + "-pro-lot.xml"};
  }

  // The component's copy in a folder of the year and month ("dd/mm/yyyy").
  // Below the working folder.
  std::filesystem::path DatedCopy() const {
    if (emissao.size() < 10) return {};
    return std::filesystem::path(emissao.substr(6, 4) + emissao.substr(3, 2)) / "NFe" / (key + "-nfe.xml");
  }

  RunContext& run;
  StagingTables& tables;
  NfeEngine& engine;
  const SettingsScreenFields& screen;
  PrintingSession& printing;
  TKespNFe& KespNFe1;
  TWebServices& ws;
  std::string numeroNota, modelo, emissao, xmlFolder, key;
  NoteChoices choices;  // the note's, read from its row once
  std::string heldNumber;        // nNF of the note assembled
  bool synchronous = false;      // the note's switch of synchronous sending
  bool exchanged = false;        // the note reached the authority
  bool alreadyArchived = false;  // an earlier run filed the note
  std::string signedHere;        // the note as this run signed it, as a file holds it
  std::string signedDigest;      // its signature's digest
  std::string keptCopyChanged;   // the warning for a first copy kept that the input now differs from
  bool firstCopyFiled = false;   // the first copy kept is the archive's
  NoteResult last;               // the last note's, for the journal
  std::optional<WaitingReport> waiting;  // the note filed before, waiting for its sync
};

}  // namespace

std::string NoNoteInSendFile(const std::string& file) {
  return "O arquivo de envio não contém nenhuma nota: " + file;
}

void SendStagedNotes(RunContext& run, StagingTables& tables, NfeEngine& engine, const SettingsScreenFields& screen,
                     PrintingSession& printing) {
  StagedNotesSend(run, tables, engine, screen, printing).Run();
}

}  // namespace velnor
