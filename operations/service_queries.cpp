// The small queries that answer with one line: the authority's service status
// (code 9), the program's version (11) and the certificate's expiry (12).

#include <cerrno>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "operations/return_file.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text/utf8.h"
#include "shell/frm_principal.h"
#include "transport/webservices/nfe_web_services.h"

namespace velnor {
namespace {

constexpr std::string_view kNFCe = "NFC-E";

// The return file of a small query: any earlier one deleted, then the answer
// and one line end.
void AnswerAndEnd(TFrmPrincipal& form, const std::string& answer) {
  DeleteReturnFile(form);
  AppendToReturnFile(form, answer + "\r\n");
  EndOperation(form);
}

// The input file's lines (Windows-1252 bytes), read to its end.
std::vector<std::string> ReadInputLines(const std::string& path) {
  const std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) throw EFileError(FileErrorMessage("abrir", path, ENOENT));
  std::vector<std::string> lines;
  std::string_view rest = *bytes;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return lines;
}

}  // namespace

void TFrmPrincipal::QueryServiceStatus() {
  Configura();
  ConfiguraKESP();
  GravaLog("Consulta Status do Serviço NF-e/NFC-e");
  std::string answer;
  try {
    const std::string argument = Arquivo;
    const std::string uf = text::UpperCase(text::LeftChars(argument, 2));
    const bool nfce = text::UpperCase(text::MidChars(argument, 3, 5)) == kNFCe;
    KespNFe1.Configuracoes().Geral().SetModeloDF(nfce ? moNFCe : moNFe);
    KespNFe1.Configuracoes().WebServices().SetUF(uf);
    TNFeStatusServico& status = KespNFe1.WebServices().StatusServico();
    status.Executar();
    answer = std::to_string(status.cStat()) + " - " + status.xMotivo();
  } catch (const std::exception& e) {
    answer = std::string("999 - ") + e.what();
  }
  AnswerAndEnd(*this, answer);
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
  ConfiguraKESP();
  std::string answer;
  try {
    GravaLog(std::string(title) + Arquivo, Arquivo);
    ReadInputLines(Arquivo);
    answer = answerOf();
  } catch (const std::exception& e) {
    answer = std::string("Erro: ") + e.what();
  }
  AnswerAndEnd(*this, answer);
}

}  // namespace velnor
