// Code 6: the voiding of a range of note numbers, its document filed in the
// archive's "Inu" shelf of the month of receipt and the outcome in one
// unterminated line.

#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "nfe/dfe/answer_lost.h"
#include "nfe/messages/number_voiding.h"
#include "operations/archive.h"
#include "operations/configura_kesp.h"
#include "operations/early_preparation.h"
#include "operations/operation_input.h"
#include "operations/registered_event.h"
#include "operations/void_number_range.h"
#include "platform/base/background_work.h"
#include "platform/files/files.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/time/datetime.h"
#include "platform/xml/xml_node.h"
#include "shell/application.h"
#include "shell/nfe_engine.h"
#include "shell/note_choices.h"
#include "shell/prompt_dialogs.h"
#include "shell/return_file.h"
#include "shell/run_context.h"
#include "shell/txt/input_records.h"
#include "shell/txt/txt_reader.h"
#include "transport/component/kesp_dfe.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/web_services.h"

namespace velnor {
namespace {

constexpr std::string_view kFirstRecordMessage =
    "O primeiro registro informado deve ser a Inutilização de Numeração. Verifique.";
constexpr std::string_view kCommunicationError = "Ocorreu um erro na Comunicação. ";

// The authority's answers for a range voided now, and voided before.
constexpr int kVoided = 102;
constexpr int kAlreadyVoided = 563;
// Added to the answer 563 for a range the archive does not hold.
constexpr std::string_view kVoidedBeforeNotFiled =
    " (faixa já inutilizada anteriormente; o protocolo da inutilização não está no arquivo)";

// The voiding's identifier without its "ID": the stem of its files.
std::string VoidingStem(const TNFeInutilizacao& voiding) {
  return text::Trim(voiding.ID().substr(std::min<std::size_t>(2, voiding.ID().size())));
}

// "Inutilização <stem> registrada pela SEFAZ, protocolo <nProt>".
std::string VoidedText(const TNFeInutilizacao& voiding) {
  return "Inutilização " + VoidingStem(voiding) + " registrada pela SEFAZ, protocolo " +
         AnswerText(voiding.Protocolo());
}

// A voiding registered and not filed: its protocol and why, told on stderr
// and in the log; the text.
std::string TellVoidingNotFiled(RunContext& run, const std::string& voided, const std::string& why) {
  run.Application().RaiseExitStatus(kExitNoteNotFiled);
  const std::string text = voided + ", mas não arquivada: " + text::Trim(SingleLine(why));
  TellRegistered(run, text);
  return text;
}

// Failures before the voiding call: the box whatever "MostraErros" says and
// "Retorno: " + the error as the answer.
void AnswerUnexpectedError(RunContext& run, const std::string& error) {
  ShowUnexpectedError(error);
  RewriteReturnFile(run, "Retorno: " + error);
  EndOperation(run);
}

// "102-<reason>" when `bytes` hold the authority's voiding of `range`: its
// identifier (state, year, issuer, model, series and numbers), its issuer's
// CNPJ and its environment are the request's.
std::optional<std::string> VoidingAnswerOf(const std::string& bytes, const TinutNFe& range,
                                           TpcnTipoAmbiente environment) {
  try {
    // Read through the parser first: a filed document is checked as any other.
    if (!xml::TXMLDocument::LoadFromXML(bytes)->DocumentElement()) return std::nullopt;
    TRetInutNFe answer;
    answer.Arquivo = bytes;
    if (!answer.LerXml() || answer.Id != range.ID || answer.cStat != kVoided) return std::nullopt;
    // Its range as the answer gives it, not only as its identifier names it, as
    // the authority's answer is read.
    if (!VoidingAnswerFault(answer, RangeAsked(range, environment)).empty()) return std::nullopt;
    return std::to_string(answer.cStat) + "-" + AnswerText(answer.xMotivo);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The answer the authority gave when it voided the range, from the archive:
// "102-<reason>", with the filed document in `filed`. Nothing when the archive
// holds no voiding of the range, read as a stored document, that reads as
// one, of its issuer, in the environment the range is asked in.
std::optional<std::string> FiledVoidingAnswer(const TinutNFe& range, TpcnTipoAmbiente environment,
                                              std::filesystem::path& filed) {
  const std::string stem = range.ID.substr(std::min<std::size_t>(2, range.ID.size()));
  for (const StoredDocument& document : ReadFiledInAnyMonth(ArchiveShelf::Inu, stem + "-procInutNFe.xml")) {
    if (std::optional<std::string> answer = VoidingAnswerOf(*document.bytes, range, environment)) {
      filed = document.path;
      return answer;
    }
  }
  return std::nullopt;
}

// The range of the record as the voiding request names it.
TinutNFe RangeOf(const NfeEngine& engine, const RunContext& run, const std::string& year, const std::string& model,
                 const std::string& series, const std::string& first, const std::string& last) {
  TinutNFe range;
  range.cUF = engine.KespNFe1.Configuracoes().WebServices().UFCodigo();
  range.ano = IntegerOf(year);
  range.CNPJ = run.mCNPJEmit;
  range.modelo = IntegerOf(model);
  range.serie = IntegerOf(series);
  range.nNFIni = IntegerOf(first);
  range.nNFFin = IntegerOf(last);
  range.GerarXML();
  return range;
}

// A range the authority holds as voided before and the archive lacks (an
// earlier run may have voided it and ended before filing it), or one whose
// answer was lost: the range may be voided. Only a filed voiding of the range
// asked, as FiledVoidingAnswer reads it, counts as held. What the answer adds
// for a range voided before whose protocol is not on file.
std::string TellIfVoidedBefore(const RunContext& run, const TinutNFe& range, TpcnTipoAmbiente environment,
                               bool answerLost) {
  std::filesystem::path filed;
  if (FiledVoidingAnswer(range, environment, filed)) return "";
  const std::string stem = range.ID.substr(std::min<std::size_t>(2, range.ID.size()));
  run.Application().RaiseExitStatus(kExitSituationUnknown);
  run.GravaLog("Inutilização " + stem +
                (answerLost ? " sem resposta da SEFAZ: a faixa pode já estar inutilizada."
                            : " recusada com " + std::to_string(kAlreadyVoided) +
                                  " e ausente do arquivo: a faixa pode já estar inutilizada por uma execução "
                                  "anterior."));
  return answerLost ? "" : std::string(kVoidedBeforeNotFiled);
}


}  // namespace

void VoidNumberRange(RunContext& run, TxtReader& txt, NfeEngine& engine, const SettingsScreenFields& screen,
                     const NoteChoices& choices) {
  const BackgroundWorkScope early;
  TKespNFe& KespNFe1 = engine.KespNFe1;
  std::string line;
  try {
    line = FirstInputLine(run.ReadInput("Inutilização de Números " + run.Arquivo));
  } catch (const std::exception& e) {
    ShowUnexpectedError(e.what());
    RefuseInput(run, "Retorno: " + std::string(e.what()));
    return;
  }
  if (!CheckFirstRecord(run, txt, line, "16", kFirstRecordMessage, "Retorno: " + std::string(kFirstRecordMessage)))
    return;

  std::string year, model, series, first, last, justification;
  try {
    run.mCNPJEmit = ReadField(line, kVoidingRecord["IssuerCnpj"]);
    year = ReadField(line, kVoidingRecord["Year"]);
    run.mUF = ReadField(line, kVoidingRecord["Uf"]);
    model = ReadField(line, kVoidingRecord["Model"]);
    series = ReadField(line, kVoidingRecord["Series"]);
    first = ReadField(line, kVoidingRecord["FirstNumber"]);
    last = ReadField(line, kVoidingRecord["LastNumber"]);
    justification = ReadField(line, kVoidingRecord["Justification"]);
    PrepareCertificateInBackground(screen);
    AppendToJournal(run, "Transmissão Iniciada...");
    ConfiguraKESP(run, engine, screen, choices.mTpEmiss);
  } catch (const std::exception& e) {
    AnswerUnexpectedError(run, e.what());
    return;
  }

  bool answered = false;
  // A range voided and not yet filed: its protocol, told whatever fails.
  std::string voidedNotFiled, voidedOutcome;
  try {
    KespNFe1.Configuracoes().Geral().SetModeloDF(ModelOfCode(model));
    TNFeInutilizacao& voiding = KespNFe1.WebServices().Inutilizacao();
    std::filesystem::path filed;
    std::optional<std::string> filedAnswer;
    TinutNFe range;
    const TpcnTipoAmbiente environment = KespNFe1.Configuracoes().WebServices().Ambiente();
    // The authority voided the range: its protocol goes to the log and the
    // voiding is filed from the answer held in memory, before the component
    // writes any copy of it. Why it was not filed, empty when it was.
    std::optional<std::string> notFiledWhy;
    const auto fileVoided = [&] {
      const std::string stem = VoidingStem(voiding);
      const std::string fileName = stem + "-procInutNFe.xml";
      const std::string month = FormatDateTime("yyyymm", voiding.dhRecbto());
      try {
        run.GravaLog(VoidedText(voiding));
      } catch (const std::exception&) {
        // Told on stderr below if it is not filed.
      }
      try {
        const StoredDocument held{FiledDocument(ArchiveShelf::Inu, month, fileName),
                                  XmlFileBytes(voiding.XML_ProcInutNFe()), ""};
        notFiledWhy = FileDocument(held, ArchiveShelf::Inu, month, fileName);
      } catch (const std::exception& e) {
        notFiledWhy = e.what();
      }
    };
    voiding.SetOnVoided(fileVoided);
    const struct Unhooked {
      TNFeInutilizacao& voiding;
      ~Unhooked() { voiding.SetOnVoided(nullptr); }
    } unhooked{voiding};
    try {
      // A range voided and filed before is answered as the authority answered it then.
      range = RangeOf(engine, run, year, model, series, first, last);
      filedAnswer = FiledVoidingAnswer(range, environment, filed);
      if (!filedAnswer)
        KespNFe1.WebServices().Inutiliza(run.mCNPJEmit, justification, IntegerOf(year), IntegerOf(model),
                                         IntegerOf(series), IntegerOf(first), IntegerOf(last));
    } catch (const std::exception& e) {
      ShowErrorBoxIfEnabled(std::string("Erro na chamada do WS (inutilização)..\r\r") + e.what());
      const bool lost = dynamic_cast<const EAnswerLost*>(&e) != nullptr;
      std::string answer = e.what();
      if (lost || voiding.cStat() == kAlreadyVoided) answer += TellIfVoidedBefore(run, range, environment, lost);
      RewriteReturnFile(run, answer);
      AppendToJournal(run, answer);
      AppendToJournal(run, "Transmissão Finalizada");
      EndOperation(run);
      return;
    }
    if (filedAnswer) {
      run.GravaLog("Inutilização respondida pelo arquivo, sem nova consulta à SEFAZ: " + filed.string());
      RewriteReturnFile(run, *filedAnswer);
      answered = true;
      if (ShowsErrorBoxes()) TfrmMensagem::ShowFor(*filedAnswer);
      AppendToJournal(run, *filedAnswer);
      AppendToJournal(run, "Transmissão Finalizada");
      EndOperation(run);
      return;
    }

    // Filed as the answer came (above); then answered. One not filed is
    // answered with its protocol, exit status 1.
    const std::string outcome = std::to_string(voiding.cStat()) + "-" + AnswerText(voiding.xMotivo());
    const std::string stem = VoidingStem(voiding);
    const std::string voided = VoidedText(voiding);
    voidedNotFiled = voided;
    voidedOutcome = outcome;
    run.Arquivo = stem + "-procInutNFe.xml";
    const std::string xmlFolder = WorkingXmlFolder();
    if (!notFiledWhy) fileVoided();
    std::string answer = outcome;
    if (!notFiledWhy->empty()) answer += "\r\n" + TellVoidingNotFiled(run, voided, *notFiledWhy);
    voidedNotFiled.clear();
    try {
      RewriteReturnFile(run, answer);
    } catch (const std::exception& e) {
      TellRegistered(run, voided + "; resposta não gravada: " + text::Trim(SingleLine(e.what())));
      throw AnswerNotWritten(e.what());
    }
    answered = true;
    DeleteWorkingFiles(xmlFolder, {stem + "-inu.xml", stem + "-ped-inu.xml", stem + "-ProcInutNFe.xml"});
    if (ShowsErrorBoxes()) TfrmMensagem::ShowFor(outcome);
    AppendToJournal(run, outcome);
    AppendToJournal(run, "Transmissão Finalizada");
    EndOperation(run);
  } catch (const std::exception& e) {
    // Once the range is reported voided, a later failure must not undo that.
    const std::string failure = std::string(kCommunicationError) + "\r\n" + e.what();
    // A voiding registered and not filed: its protocol is told before anything
    // else, and answered.
    std::string answer = failure;
    if (!voidedNotFiled.empty())
      answer = voidedOutcome + "\r\n" + TellVoidingNotFiled(run, voidedNotFiled, e.what());
    if (!answered && dynamic_cast<const AnswerNotWritten*>(&e) == nullptr) {
      try {
        RewriteReturnFile(run, answer);
      } catch (const std::exception& written) {
        if (!voidedNotFiled.empty())
          TellRegistered(run, voidedNotFiled + "; resposta não gravada: " + text::Trim(SingleLine(written.what())));
        std::cerr << written.what() << '\n' << std::flush;
      }
    }
    run.GravaLog(failure);
    run.Application().Terminate();
  }
}

}  // namespace velnor
