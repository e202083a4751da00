/*
 * Sends commands to the integrator in two ways. Enviar takes the component, method and
 * "name=value" lines collected beforehand in the object, frames them as XML under a newly drawn
 * session and splits the text answer into parts. The validator methods leave that collected state
 * alone: the request object writes its own XML, and the answer is read into a new response object.
 * Both ways share GerarNumeroSessao, FComandoIntegrador and DoLog.
 */
#include "transport/integrator/kesp_integrador.h"

#include <mutex>
#include <random>

#include "nfe/model/writer_restart.h"
#include "platform/files/files.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/text/windows1252.h"
#include "platform/time/clock.h"
#include "transport/integrator/command_groups.h"
#include "transport/integrator/integrador_exceptions.h"

namespace velnor {
namespace {

// Inclusive upper bound, so a drawn number has at most six digits.
constexpr std::int32_t kLargestRandomSession = 999998;

// One generator, seeded once, serves every instance in the process. The lock is needed because a
// draw changes the generator's state, which std::mt19937 does not synchronize itself.
std::int32_t RandomSession() {
  static std::mutex guard;
  static std::mt19937 generator{std::random_device{}()};
  std::lock_guard lock(guard);
  return std::uniform_int_distribution<std::int32_t>(0, kLargestRandomSession)(generator);
}

}  // namespace

TKespIntegrador::TKespIntegrador() = default;

// Forgets only the command being prepared; the last Respostas, the folders, the handlers and the
// log path stay.
void TKespIntegrador::Clear() {
  FNumeroSessao = 0;
  FNomeMetodo.clear();
  FNomeComponente.clear();
  FParametros.clear();
}

void TKespIntegrador::SetNomeMetodo(std::string_view Nome, bool Homologacao) {
  FNomeMetodo = (Homologacao ? "H" : "") + std::string(Nome);
}

void TKespIntegrador::SetParametro(std::string_view name, std::string_view value) {
  std::string line = std::string(name) + "=" + std::string(value);
  for (std::string& existing : FParametros) {
    // A line without "=" counts as all name, since substr takes npos as "to the end". The first
    // match is replaced where it stands, so the order of the parameters holds.
    const std::size_t equals = existing.find('=');
    if (text::SameText(std::string_view(existing).substr(0, equals), name)) {
      existing = std::move(line);
      return;
    }
  }
  FParametros.push_back(std::move(line));
}

// The handler sees the drawn number and may overwrite it; a result of 0 or less falls back to the
// draw. With 4821 drawn, a handler's 77 gives 77 and its -1 gives 4821.
std::int32_t TKespIntegrador::GerarNumeroSessao() {
  const std::int32_t drawn = RandomSession();
  std::int32_t numero = drawn;
  if (FOnGetNumeroSessao) FOnGetNumeroSessao(numero);
  return numero > 0 ? numero : drawn;
}

std::string TKespIntegrador::BuildCommandXml() {
  RestartWriter(FGerador);
  OpenIntegrador(FGerador, std::to_string(FNumeroSessao));
  TMetodo metodo(FGerador);
  metodo.GerarMetodo(FNomeComponente, FNomeMetodo);
  TParametro parametro(FGerador);
  for (const std::string& line : FParametros) {
    // Only the first "=" separates, so "chave=a=b" gives the value "a=b"; a line without "=" gives
    // an empty value.
    const std::size_t equals = line.find('=');
    const std::string_view name = std::string_view(line).substr(0, equals);
    const std::string_view value = equals == std::string::npos ? "" : std::string_view(line).substr(equals + 1);
    parametro.GerarParametro(name, value);
  }
  metodo.FinalizarMetodo();
  CloseIntegrador(FGerador);
  return FGerador.ArquivoFormatoXML;
}

void TKespIntegrador::Raise(const std::string& message) {
  DoLog("EIntegradorException: " + message);
  throw EIntegradorException(message);
}

std::string TKespIntegrador::Enviar(bool AdicionarNumeroSessao) {
  // Emptied before anything can raise, so a failed send leaves no parts of an earlier answer.
  FRespostas.clear();
  FComandoIntegrador.Clear();
  // Set before BuildCommandXml, which writes this number into the frame; EnviaComando then gets
  // the same one.
  FNumeroSessao = GerarNumeroSessao();
  const std::string sessao = std::to_string(FNumeroSessao);
  if (AdicionarNumeroSessao) {
    // A command carries one session: the one of an earlier send goes.
    std::erase_if(FParametros, [](const std::string& line) { return line.starts_with("numeroSessao="); });
    FParametros.insert(FParametros.begin(), "numeroSessao=" + sessao);
  }

  const std::string comando = BuildCommandXml();
  // Raised before EnviaComando, so nothing is sent without a method name.
  if (FNomeMetodo.empty()) Raise("NomeMetodo não definido");
  const std::string nome = FNomeMetodo + "-" + FormatDateTime("yyyymmddhhnnss", Now());
  DoLog("Sessão: " + sessao + ", Dados: " + comando);
  std::string resposta = FComandoIntegrador.EnviaComando(FNumeroSessao, nome, comando);
  DoLog("Sessão: " + sessao + ", Resposta: " + resposta);

  if (resposta.empty())
    Raise(FComandoIntegrador.Erro().empty() ? "Sem resposta do Integrador" : FComandoIntegrador.Erro());
  // Drops a leading backslash and quote before the split, so they do not end up in the first part:
  // \"123|ok becomes 123|ok.
  if (resposta.starts_with("\\\"")) resposta.erase(0, 2);
  SplitToList(resposta, '|', FRespostas, '\0');
  return resposta;
}

std::string TKespIntegrador::ConsultarNumeroSessaoIntegrador(std::int32_t Numero) {
  const std::string numero = std::to_string(Numero);
  DoLog("ConsultarNumeroSessaoIntegrador( " + numero + " )");
  Clear();
  FNomeComponente = "ConsultaNumeroSessao";
  FNomeMetodo = "numeroSessao";
  SetParametro("numeroSessao", numero);
  // Here "numeroSessao" is the session asked about. Passing true would erase that line and put
  // this command's own new session in its place.
  return Enviar(false);
}

template <class Response, class Request>
std::unique_ptr<Response> TKespIntegrador::SendValidatorCommand(const std::string& Comando, Request& Requisicao) {
  auto resposta = std::make_unique<Response>();
  // Drawn before AsXMLString because the XML carries the number; the caller's request keeps it
  // afterwards. FNumeroSessao and Respostas are not touched, and an empty answer does not raise
  // here as it does in Enviar.
  Requisicao.Identificador = GerarNumeroSessao();
  const std::string xml = Requisicao.AsXMLString();
  DoLog(Comando + "( " + xml + " )");
  FComandoIntegrador.EnviaComando(Requisicao.Identificador, Comando, xml);
  resposta->SetXML(FComandoIntegrador.Resposta());
  return resposta;
}

std::unique_ptr<TRespostaPagamento> TKespIntegrador::EnviarPagamento(TEnviarPagamento& Pagamento) {
  return SendValidatorCommand<TRespostaPagamento>("EnviarPagamento", Pagamento);
}

std::unique_ptr<TRespostaStatusPagamento> TKespIntegrador::EnviarStatusPagamento(TStatusPagamento& Status) {
  return SendValidatorCommand<TRespostaStatusPagamento>("EnviarStatusPagamento", Status);
}

std::unique_ptr<TRespostaVerificarStatusValidador> TKespIntegrador::VerificarStatusValidador(
    TVerificarStatusValidador& Verificar) {
  return SendValidatorCommand<TRespostaVerificarStatusValidador>("VerificarStatusValidador", Verificar);
}

std::unique_ptr<TRetornoRespostaFiscal> TKespIntegrador::RespostaFiscal(TRespostaFiscal& Resposta) {
  return SendValidatorCommand<TRetornoRespostaFiscal>("RespostaFiscal", Resposta);
}

void TKespIntegrador::DoLog(const std::string& Texto) {
  bool tratado = false;
  if (FOnGravarLog) FOnGravarLog(Texto, tratado);
  // A text the handler marks as handled goes no further, and an empty path means no log file.
  if (tratado || FArqLOG.empty()) return;
  try {
    AppendToFile(FArqLOG, text::Utf8ToAnsi(FormatDateTime("dd/mm/yy hh:nn:ss:zzz", Now()) + " - " + Texto + "\r\n"));
  } catch (const std::exception&) {
    // The log never stops a command.
  }
}

// A command logs through its component.
void TComandoIntegrador::Log(const std::string& text) { FOwner.DoLog(text); }

}  // namespace velnor
