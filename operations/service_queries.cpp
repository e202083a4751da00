// The small queries that answer with one line: the authority's service status
// (code 9), the program's version (11) and the certificate's expiry (12).

#include <exception>
#include <functional>
#include <string>

#include "nfe/dfe/answer_lost.h"
#include "operations/configura_kesp.h"
#include "operations/early_preparation.h"
#include "operations/operation_input.h"
#include "operations/service_queries.h"
#include "platform/base/background_work.h"
#include "platform/text/utf8.h"
#include "shell/application.h"
#include "shell/nfe_engine.h"
#include "shell/note_choices.h"
#include "shell/return_file.h"
#include "shell/run_context.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/web_services.h"

namespace velnor {
namespace {

constexpr std::string_view kNFCe = "NFC-E";

// Codes 11 and 12: the title and the input file logged, the input read to its
// end, the engine configuration, then the answer, or "Erro: " + the error text,
// as the return file's one line.
void AnswerFromInputFile(RunContext& run, NfeEngine& engine, const SettingsScreenFields& screen,
                         const NoteChoices& choices, std::string_view title,
                         const std::function<std::string()>& answerOf) {
  if (!ReadInputLinesOrRefuse(run, title)) return;
  std::string answer;
  try {
    ConfiguraKESP(run, engine, screen, choices.mTpEmiss);
    answer = answerOf();
  } catch (const std::exception& e) {
    answer = std::string("Erro: ") + e.what();
  }
  AnswerAndEnd(run, answer);
}

}  // namespace

void QueryServiceStatus(RunContext& run, NfeEngine& engine, const SettingsScreenFields& screen,
                        const NoteChoices& choices) {
  const BackgroundWorkScope early;
  PrepareCertificateInBackground(screen);
  run.GravaLog("Consulta Status do Serviço NF-e/NFC-e");
  std::string answer;
  try {
    // A setting the configuration refuses is the answer too.
    ConfiguraKESP(run, engine, screen, choices.mTpEmiss);
    const std::string argument = run.Arquivo;
    const std::string uf = text::UpperCase(text::LeftChars(argument, 2));
    const bool nfce = text::UpperCase(text::MidChars(argument, 3, 5)) == kNFCe;
    TKespNFe& KespNFe1 = engine.KespNFe1;
    KespNFe1.Configuracoes().Geral().SetModeloDF(nfce ? moNFCe : moNFe);
    KespNFe1.Configuracoes().WebServices().SetUF(uf);
    TNFeStatusServico& status = KespNFe1.WebServices().StatusServico();
    status.Executar();
    answer = std::to_string(status.cStat()) + " - " + AnswerText(status.xMotivo());
  } catch (const EAnswerLost& e) {
    // The request went out and no answer that tells a status came (none, cut,
    // late, a server's error, too large, unreadable): not one to be taken for
    // "in operation" or not.
    run.Application().RaiseExitStatus(kExitSituationUnknown);
    answer = std::string("999 - ") + e.what();
  } catch (const std::exception& e) {
    answer = std::string("999 - ") + e.what();
  }
  AnswerAndEnd(run, answer);
}

void QueryProgramVersion(RunContext& run, NfeEngine& engine, const SettingsScreenFields& screen,
                         const NoteChoices& choices) {
  AnswerFromInputFile(run, engine, screen, choices, "Consulta Versao Velnor ", [&run] { return run.mVersaoVelnor; });
}

void QueryCertificateExpiry(RunContext& run, NfeEngine& engine, const SettingsScreenFields& screen,
                            const NoteChoices& choices) {
  // The "01" lines name a CNPJ (characters 3-16); the certificate reported is
  // the one the engine configuration chose.
  AnswerFromInputFile(run, engine, screen, choices, "Consulta Validade Certificado Digital ",
                      [&engine] { return JournalDateTime(engine.KespNFe1.SSL().GetCertDataVenc()); });
}

}  // namespace velnor
