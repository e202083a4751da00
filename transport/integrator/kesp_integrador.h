#pragma once

// The client of a local fiscal-equipment integrator: commands written as XML
// files into its input folder, answers of the command's session picked from
// its output folder. The fiscal-document component links to it without owning
// it; the link clears itself when the integrator goes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/base/free_notification.h"
#include "fiscal/base/kesp_component.h"
#include "fiscal/xml/gerador.h"
#include "transport/integrator/comando_integrador.h"
#include "transport/integrator/validator_requests.h"
#include "transport/integrator/validator_responses.h"

namespace velnor {

// May replace the session number drawn for a command.
using TIntegradorGetNumeroSessao = std::function<void(std::int32_t& NumeroSessao)>;
// Receives each log text first; setting Tratado keeps it out of ArqLOG.
using TIntegradorGravarLog = std::function<void(const std::string& Texto, bool& Tratado)>;

class TKespIntegrador : public TKespComponent, public TKespLinkable {
 public:
  TKespIntegrador();

  // Session number 0; method and component names and parameters emptied.
  virtual void Clear();
  // "H" in front of the name for the homologation environment.
  void SetNomeMetodo(std::string_view Nome, bool Homologacao = false);
  // Lines "name=value".
  std::vector<std::string>& Parametros() { return FParametros; }
  // Replaces the parameter's line, or adds one.
  void SetParametro(std::string_view name, std::string_view value);
  // Builds the command of NomeComponente, NomeMetodo and Parametros (with
  // "numeroSessao" first when asked), waits for its answer and splits the
  // answer at "|" into Respostas. Raises EIntegradorException without a
  // method name or an answer.
  virtual std::string Enviar(bool AdicionarNumeroSessao = true);
  // 0 to 999998, or the handler's number when above 0.
  std::int32_t GerarNumeroSessao();
  std::string ConsultarNumeroSessaoIntegrador(std::int32_t Numero);

  // The payment validator's commands; the request gets the session number.
  std::unique_ptr<TRespostaPagamento> EnviarPagamento(TEnviarPagamento& Pagamento);
  std::unique_ptr<TRespostaStatusPagamento> EnviarStatusPagamento(TStatusPagamento& Status);
  std::unique_ptr<TRespostaVerificarStatusValidador> VerificarStatusValidador(TVerificarStatusValidador& Verificar);
  std::unique_ptr<TRetornoRespostaFiscal> RespostaFiscal(TRespostaFiscal& Resposta);

  // To OnGravarLog, else one line "dd/mm/yy hh:nn:ss:zzz - text" in ArqLOG.
  void DoLog(const std::string& Texto);

  const std::string& ArqLOG() const { return FArqLOG; }
  void SetArqLOG(const std::string& value) { FArqLOG = value; }
  void SetOnGravarLog(TIntegradorGravarLog handler) { FOnGravarLog = std::move(handler); }
  void SetOnGetNumeroSessao(TIntegradorGetNumeroSessao handler) { FOnGetNumeroSessao = std::move(handler); }
  const std::string& PastaInput() const { return FComandoIntegrador.PastaInput(); }
  void SetPastaInput(const std::string& value) { FComandoIntegrador.SetPastaInput(value); }
  const std::string& PastaOutput() const { return FComandoIntegrador.PastaOutput(); }
  void SetPastaOutput(const std::string& value) { FComandoIntegrador.SetPastaOutput(value); }
  const std::string& PastaBackup() const { return FComandoIntegrador.PastaBackup(); }
  void SetPastaBackup(const std::string& value) { FComandoIntegrador.SetPastaBackup(value); }
  std::int32_t Timeout() const { return FComandoIntegrador.Timeout(); }
  void SetTimeout(std::int32_t value) { FComandoIntegrador.SetTimeout(value); }

  bool ErroTimeout() const { return FComandoIntegrador.ErroTimeout(); }
  TComandoIntegrador& ComandoIntegrador() { return FComandoIntegrador; }
  const std::vector<std::string>& Respostas() const { return FRespostas; }
  const std::string& ErroResposta() const { return FComandoIntegrador.Erro(); }
  const std::string& NomeComponente() const { return FNomeComponente; }
  void SetNomeComponente(std::string_view value) { FNomeComponente = std::string(value); }
  const std::string& NomeMetodo() const { return FNomeMetodo; }
  std::int32_t NumeroSessao() const { return FNumeroSessao; }
  const std::string& UltimaResposta() const { return FComandoIntegrador.Resposta(); }

 protected:
  std::vector<std::string> FParametros;
  std::vector<std::string> FRespostas;

 private:
  std::string BuildCommandXml();
  // Draws the session into the request, sends its XML under the command name
  // and reads the whole answer into a new response.
  template <class Response, class Request>
  std::unique_ptr<Response> SendValidatorCommand(const std::string& Comando, Request& Requisicao);
  [[noreturn]] void Raise(const std::string& message);

  TGerador FGerador;
  TComandoIntegrador FComandoIntegrador{*this};
  std::string FNomeMetodo;
  std::string FNomeComponente;
  std::int32_t FNumeroSessao = 0;
  TIntegradorGetNumeroSessao FOnGetNumeroSessao;
  std::string FArqLOG;
  TIntegradorGravarLog FOnGravarLog;
};

}  // namespace velnor
