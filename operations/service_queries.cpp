// The small queries that answer with one line: the authority's service status
// (code 9), the program's version (11) and the certificate's expiry (12).

#include <exception>
#include <functional>
#include <string>

#include "nfe/dfe/unreadable_answer.h"
#include "operations/configura_kesp.h"
#include "operations/early_preparation.h"
#include "operations/operation_input.h"
#include "platform/background_work.h"
#include "platform/text/utf8.h"
#include "shell/application.h"
#include "shell/frm_principal.h"
#include "shell/return_file.h"
#include "transport/component/kesp_nfe.h"
#include "transport/webservices/nfe_web_services.h"

namespace velnor {
namespace {

constexpr std::string_view kNFCe = "NFC-E";

}  // namespace

void TFrmPrincipal::QueryServiceStatus() {
  const BackgroundWorkScope early;
  Configura();
  PrepareCertificateInBackground(SettingsScreen);
  GravaLog("Consulta Status do Serviço NF-e/NFC-e");
  std::string answer;
  try {
    // A setting the configuration refuses is the answer too.
    ConfiguraKESP(Run, Engine, SettingsScreen, mTpEmiss);
    const std::string argument = Arquivo;
    const std::string uf = text::UpperCase(text::LeftChars(argument, 2));
    const bool nfce = text::UpperCase(text::MidChars(argument, 3, 5)) == kNFCe;
    KespNFe1.Configuracoes().Geral().SetModeloDF(nfce ? moNFCe : moNFe);
    KespNFe1.Configuracoes().WebServices().SetUF(uf);
    TNFeStatusServico& status = KespNFe1.WebServices().StatusServico();
    status.Executar();
    answer = std::to_string(status.cStat()) + " - " + AnswerText(status.xMotivo());
  } catch (const EUnreadableAnswer& e) {
    // An answer came that tells no status: not one to be taken for "in operation" or not.
    Application().RaiseExitStatus(kExitSituationUnknown);
    answer = std::string("999 - ") + e.what();
  } catch (const std::exception& e) {
    answer = std::string("999 - ") + e.what();
  }
  AnswerAndEnd(Run, answer);
}

void TFrmPrincipal::QueryProgramVersion() {
  AnswerFromInputFile("Consulta Versao Velnor ", [this] { return mVersaoVelnor; });
}

void TFrmPrincipal::QueryCertificateExpiry() {
  // The "01" lines name a CNPJ (characters 3-16); the certificate reported is
  // the one the engine configuration chose.
  AnswerFromInputFile("Consulta Validade Certificado Digital ",
                      [this] { return JournalDateTime(KespNFe1.SSL().GetCertDataVenc()); });
}

void TFrmPrincipal::AnswerFromInputFile(std::string_view title,
                                        const std::function<std::string()>& answerOf) {
  Configura();
  if (!ReadInputLinesOrRefuse(Run, title)) return;
  std::string answer;
  try {
    ConfiguraKESP(Run, Engine, SettingsScreen, mTpEmiss);
    answer = answerOf();
  } catch (const std::exception& e) {
    answer = std::string("Erro: ") + e.what();
  }
  AnswerAndEnd(Run, answer);
}

}  // namespace velnor
