// Code 2: the situation of a sent note asked of the authority by its key, the
// answer filed in the archive and reported in four lines.

#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "fiscal/files/environment_names.h"
#include "nfe/dfe/answer_lost.h"
#include "nfe/dfe/unreadable_answer.h"
#include "nfe/model/answer_codes.h"
#include "operations/archive.h"
#include "operations/authorised_note_filing.h"
#include "operations/configura_kesp.h"
#include "operations/earlier_send.h"
#include "operations/early_preparation.h"
#include "operations/operation_input.h"
#include "operations/print_settings.h"
#include "operations/protocol_check.h"
#include "operations/query_document_situation.h"
#include "operations/registered_event.h"
#include "platform/base/background_work.h"
#include "platform/base/errors.h"
#include "platform/files/files.h"
#include "shell/application.h"
#include "shell/nfe_engine.h"
#include "shell/note_choices.h"
#include "shell/printing_session.h"
#include "shell/return_file.h"
#include "shell/run_context.h"
#include "shell/settings_file.h"
#include "shell/txt/input_records.h"
#include "shell/txt/txt_reader.h"
#include "transport/component/kesp_dfe.h"
#include "transport/security/signed_note_proof.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/notas_fiscais.h"
#include "transport/webservices/web_services.h"

namespace velnor {

namespace {

// A queried note filed as denied in the archive: on record as denied, or
// denied for the issuer's or the recipient's tax standing.
constexpr AnswerCodes kFiledAsDenied{kDeniedOnRecord, kDeniedIssuerIrregular, kDeniedRecipientIrregular};

constexpr std::string_view kFirstRecordMessage =
    "O primeiro registro informado deve ser a Consulta de Recibos. Verifique.";
constexpr std::string_view kCommunicationError = "Ocorreu um erro na Comunicação. ";

std::string WorkingCopyName(std::string_view key) { return std::string(key) + "-nfe.xml"; }

// The working copy from the archive when nothing stands at its name in the XML
// folder: a model-65 note from "NFCe" first, then from "NFe"; only a copy
// proven the one its own protocol authorised. Both are read and written as
// stored documents are.
void RestoreWorkingCopy(const RunContext& run, std::string_view key, const std::string& xmlFolder,
                        const NoteSignerTrust& trust) {
  try {
    const EnteredFolder working = EnterWorkingFolder(xmlFolder);
    const std::string own = NameToRead(working, WorkingCopyName(key), run.Environment());
    if (!own.empty() && working.HoldsAnything(own)) return;
    std::vector<std::string> shelves{"NFe"};
    if (ModelOfKey(key) != moNFe) shelves.insert(shelves.begin(), "NFCe");
    for (const std::string& shelf : shelves) {
      const StoredDocument archived =
          ReadStoredDocument(ArchiveFolder(), std::filesystem::path(MonthFolderOfKey(key)) / shelf / ProcNFeFileName(key));
      if (!archived.Read()) continue;
      if (const std::string fault = FiledNoteFault(*archived.bytes, trust); !fault.empty()) {
        run.GravaLog("Cópia arquivada " + archived.path.string() + " não restaurada: " + fault);
        continue;
      }
      PlaceFileContent(working, NameToFile(working, WorkingCopyName(key), run.Environment()), *archived.bytes);
      return;
    }
  } catch (const std::exception&) {
    // Nothing restored: the query goes on without the copy.
  }
}

// An authorised note the query could not file: the sentence told on stderr
// and in the log, and the reason its reason line gives.
struct NoteNotFiled {
  std::string told, reason;
};

// Files the authorised note the query answered for: the document the query made
// of the working copy when its signature is the one the protocol authorises,
// else one made of the signed copy that is; a working copy of another
// signature gets back what it held (`workingBefore`). When nothing is filed,
// what is told and the reason its reason line gives.
NoteNotFiled FileQueriedNote(const RunContext& run, NfeEngine& engine, const std::string& xmlFolder,
                             const std::string& key, const std::optional<std::string>& workingBefore) {
  TKespNFe& KespNFe1 = engine.KespNFe1;
  if (KespNFe1.NotasFiscais().Count() > 0) {
    // The document the query made of the working copy, as a file holds it.
    const std::string queried = XmlFileBytes(KespNFe1.NotasFiscais().Items(0).XMLOriginal());
    if (ProtocolledNoteFault(queried, key).empty()) {
      // A copy read from the folder is filed only when proven the one authorised.
      const std::string fault = SignedNoteFault(queried, KespNFe1.WebServices().Consulta().protNFe().digVal,
                                                RunNoteSignerTrust(KespNFe1.SSL()));
      if (fault.empty()) {
        FileAuthorisedNote(run, queried, key, DocumentOrigin::Outside);
        return {};
      }
      run.GravaLog("Cópia de trabalho " + xmlFolder + WorkingCopyName(key) + " não arquivada: " + fault);
    }
    if (workingBefore) ReplaceWorkingCopy(*workingBefore, xmlFolder, key);
  }
  const TProcNFe& protocol = KespNFe1.WebServices().Consulta().protNFe();
  const std::string nProt = protocol.nProt;
  bool anyCopy = false;
  const std::string signedNote =
      SignedCopyOfDigest(xmlFolder, key, protocol.digVal, RunNoteSignerTrust(KespNFe1.SSL()), anyCopy);
  if (signedNote.empty() && !anyCopy) {
    const std::string why = "sem documento para arquivar em " + FiledNote(key).string() + ".";
    return {"Nota " + key + " autorizada, mas " + why, why};
  }
  std::string why = NoSignedCopyText(AnswerText(nProt));
  if (!signedNote.empty()) {
    const std::string document = DocumentWithProtocol(engine, signedNote, key, nProt, why);
    if (!document.empty()) {
      FileAuthorisedNote(run, document, key, DocumentOrigin::Outside);
      return {};
    }
  }
  return {why + ": nota não arquivada", why};
}

}  // namespace

void QueryDocumentSituation(RunContext& run, TxtReader& txt, NfeEngine& engine, const SettingsScreenFields& screen,
                            NoteChoices& choices, PrintingSession& printing) {
  const BackgroundWorkScope early;
  TKespNFe& KespNFe1 = engine.KespNFe1;
  std::string line;
  try {
    line = FirstInputLine(run.ReadInput("Consulta de Recibo " + run.Arquivo));
  } catch (const std::exception& e) {
    run.GravaLog(std::string("Erro na abertura do arquivo para Consulta de Recibo: ") + e.what());
    if (ShowsErrorBoxes()) ShowUnexpectedError(e.what());
    // With no key read, the refusal is the answer's one line.
    RefuseInput(run, ReturnLines({e.what()}));
    return;
  }
  if (!CheckFirstRecord(run, txt, line, "13", kFirstRecordMessage, ReturnLines({kFirstRecordMessage}))) return;

  const std::string key = ReadField(line, kQueryRecord["AccessKey"]);
  run.mUF = ReadField(line, kQueryRecord["Uf"]);
  run.mCNPJEmit = ReadField(line, kQueryRecord["IssuerCnpj"]);
  choices.mTpEmiss = ReadField(line, kQueryRecord["EmissionType"]);
  choices.mImprimir = ReadField(line, kQueryRecord["PrintFlag"]) == "S";
  choices.mTpImpressao = ReadField(line, kQueryRecord["PrintMode"]);
  choices.mModeloDanfeNFCe = ReadField(line, kQueryRecord["DanfceModel"]);
  choices.mEnviaEmail = ReadField(line, kQueryRecord["EmailFlag"]) == "S";
  choices.mIdToken = ReadField(line, kQueryRecord["CscId"]);
  choices.mCSC = ReadField(line, kQueryRecord["Csc"]);
  run.mPedEmail = ReadField(line, kQueryRecord["AskEmailFlag"]);
  PrepareCertificateInBackground(screen);
  // An authorised note is printed, and its pages made for the e-mail.
  if (choices.mImprimir || (MailEnabled() && choices.mEnviaEmail)) PreparePrintingInBackground(true);

  AppendToJournal(run, "Transmissão Iniciada...");
  const std::string xmlFolder = WorkingXmlFolder();
  if (IsWholeAccessKey(key)) RestoreWorkingCopy(run, key, xmlFolder, RunNoteSignerTrust(KespNFe1.SSL()));

  try {
    ConfiguraKESP(run, engine, screen, choices.mTpEmiss);
    KespNFe1.Configuracoes().Geral().SetModeloDF(ModelOfKey(key));
    KespNFe1.NotasFiscais().Clear();
    const std::string working = xmlFolder + WorkingCopyName(key);
    // The query rewrites the loaded copy with the protocol, whatever its signature.
    std::optional<std::string> workingBefore;
    if (IsWholeAccessKey(key)) {
      const StoredDocument copy = ReadWorkingDocument(xmlFolder, WorkingCopyName(key));
      if (!copy.refusal.empty()) run.GravaLog(copy.refusal);
      if (copy.Read()) {
        workingBefore = copy.bytes;
        KespNFe1.NotasFiscais().LoadFromFileBytes(copy.path.string(), *copy.bytes, false);
      }
    }
    TNFeConsulta& consulta = KespNFe1.WebServices().Consulta();
    consulta.SetNFeChave(key);
    KespNFe1.Configuracoes().Geral().SetValidarDigest(false);
    consulta.Executar();
    const int cStat = consulta.cStat();
    const std::string xMotivo = AnswerText(consulta.XMotivo());
    const std::string nProt = AnswerText(consulta.protNFe().nProt);
    if (kAuthorisedUse.Holds(cStat) || kFiledAsDenied.Holds(cStat) || cStat == kUseDenied) {
      const std::string fault =
          ProtocolFault(key, consulta.protNFe().chNFe, std::to_string(cStat), consulta.protNFe().nProt);
      if (!fault.empty()) throw EUnreadableAnswer(fault + std::string(kUnreadableAnswerAdvice));
    }

    const std::string month = MonthFolderOfKey(key);
    std::string filingError;
    std::string reasonLine = xMotivo;
    if (kAuthorisedUse.Holds(cStat)) {
      // Nothing here may cost the note its four lines; its reason line tells
      // the caller when it is not on file.
      NoteNotFiled notFiled;
      try {
        notFiled = FileQueriedNote(run, engine, xmlFolder, key, workingBefore);
      } catch (const std::exception& e) {
        notFiled.reason = std::string(e.what()) + "; a cópia " + working + " foi mantida.";
        notFiled.told = "Nota " + key + " autorizada, mas não arquivada: " + notFiled.reason;
      }
      filingError = notFiled.told;
      if (!notFiled.told.empty()) reasonLine = NotFiledReasonLine(xMotivo, notFiled.reason);
    } else if (kFiledAsDenied.Holds(cStat)) {
      // A denial, too, is filed only with the note it was given for.
      const StoredDocument copy = ReadWorkingDocument(xmlFolder, WorkingCopyName(key));
      const std::string fault =
          copy.Read() ? SignedNoteFault(*copy.bytes, consulta.protNFe().digVal, RunNoteSignerTrust(KespNFe1.SSL())) : "";
      if (fault.empty()) {
        if (const std::string why = FileDocument(copy, ArchiveShelf::Den, month, ProcDenFileName(key)); !why.empty())
          filingError = "Nota " + key + " denegada, mas não arquivada: " + why;
      } else
        filingError = "Nota " + key + " denegada, mas não arquivada: a cópia " + copy.path.string() +
                      " não confere com o protocolo " + nProt + " (" + fault + ").";
    } else {
      ShowErrorBoxIfEnabled("Erro na chamada do WS (consulta recibo)...\r\r" + std::to_string(cStat) +
                            " - " + xMotivo);
    }

    // A cancellation or letter the authority holds and the archive lacks (a
    // run that ended before filing it) is filed before the answer.
    if (IsWholeAccessKey(key)) FileQueriedEvents(run, key, consulta.ProcEventos());

    try {
      RewriteReturnFile(run, ReturnLines({key, std::to_string(cStat), nProt, reasonLine}));
    } catch (const std::exception& e) {
      throw AnswerNotWritten(e.what());
    }
    AppendToJournal(run, xMotivo);

    if (!filingError.empty()) {
      run.Application().RaiseExitStatus(kExitNoteNotFiled);
      ReportAfterAnswer(run, filingError);
    } else if (kAuthorisedUse.Holds(cStat)) {
      const StoredDocument stored = ReadFiledNote(key);
      const auto requireStored = [&stored] {
        if (stored.Read()) return;
        if (!stored.refusal.empty()) throw EFileError(stored.refusal);
        throw EFileError(FileErrorMessage("abrir", stored.path, ENOENT));
      };
      RunAfterAnswer(run, [&] {
        requireStored();
        if (choices.mImprimir) printing.PrintDanfe(stored.path.string(), key.substr(20, 2), choices, *stored.bytes);
      });
      RunAfterAnswer(run, [&] { DeleteWorkingFiles(xmlFolder, {key + "-ped-sit.xml", key + "-sit.xml", WorkingCopyName(key)}); });
      if (MailEnabled() && choices.mEnviaEmail) {
        RunAfterAnswer(run, [&] {
          requireStored();
          run.Arquivo = key + "-ProcNFE.Xml";
          printing.EmailDocument(stored.path.string(), WorkingPdf(run, key), 2, *stored.bytes);
        });
      }
    }
  } catch (const AnswerNotWritten& e) {
    std::cerr << e.what() << '\n' << std::flush;
    ShowUnexpectedError(e.what());
    AppendToJournal(run, e.what());
  } catch (const std::exception& e) {
    // An answer lost or unreadable leaves the note's situation unknown.
    if (dynamic_cast<const EAnswerLost*>(&e) != nullptr) run.Application().RaiseExitStatus(kExitSituationUnknown);
    std::string told = AnswerText(e.what());
    if (dynamic_cast<const EUnreadableAnswer*>(&e) != nullptr && !told.ends_with(kUnreadableAnswerAdvice))
      told += kUnreadableAnswerAdvice;
    try {
      AppendToReturnFile(run, ReturnLines({key, told}));
    } catch (const std::exception& written) {
      std::cerr << written.what() << '\n' << std::flush;
    }
    ShowErrorBoxIfEnabled(std::string(kCommunicationError) + "\n" + e.what());
  }
  AppendToJournal(run, "Transmissão Finalizada");
  EndOperation(run);
}

}  // namespace velnor
