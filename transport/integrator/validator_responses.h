#pragma once

// The payment validator's answers. Setting XML (or AsXMLString) stores the
// text and reads the fields from it.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "fiscal/xml/leitor.h"
#include "transport/integrator/integrador_resposta.h"

namespace velnor {

// The readers: each clears its response and reads Leitor.Arquivo, an answer's
// text, through the parser: Leitor then holds its plain form (AnswerPlainForm).
// False when the text does not parse or a field fails to read (the ones before
// it stay). A bare answer of the status and fiscal answers is taken whole,
// unparsed.
template <class Response>
class TValidatorResponseR {
 public:
  explicit TValidatorResponseR(Response& AResposta) : FResposta(AResposta) {}
  bool LerXml();

  TLeitor Leitor;

 private:
  // Takes Leitor.Arquivo whole when the answer is bare and has a field for it.
  bool TakeBareAnswer();
  void ReadFields();
  Response& FResposta;
};

// What every answer has: its text and the integrator's header.
template <class Response>
class TValidatorResponse {
 public:
  const std::string& XML() const { return FXML; }
  void SetXML(std::string_view value) {
    FXML = std::string(value);
    TValidatorResponseR<Response> reader(static_cast<Response&>(*this));
    reader.Leitor.Arquivo = FXML;
    reader.LerXml();
  }
  const std::string& AsXMLString() const { return FXML; }
  void SetAsXMLString(std::string_view value) { SetXML(value); }
  // Every field but XML.
  void Clear() {
    std::string xml = std::move(FXML);
    static_cast<Response&>(*this) = Response();
    FXML = std::move(xml);
  }

  TIntegradorResposta IntegradorResposta;

 private:
  std::string FXML;
};

class TRespostaPagamento : public TValidatorResponse<TRespostaPagamento> {
 public:
  std::int32_t IDPagamento = 0;
  std::string Mensagem;
  std::string StatusPagamento;
  std::string Retorno;
};

class TRespostaStatusPagamento : public TValidatorResponse<TRespostaStatusPagamento> {
 public:
  std::string Retorno;
};

class TRespostaVerificarStatusValidador : public TValidatorResponse<TRespostaVerificarStatusValidador> {
 public:
  std::string CodigoAutorizacao;
  std::string Bin;
  std::string DonoCartao;
  std::string DataExpiracao;
  std::string InstituicaoFinanceira;
  std::int32_t Parcelas = 0;
  std::int32_t UltimosQuatroDigitos = 0;
  std::string CodigoPagamento;
  double ValorPagamento = 0;
  std::int32_t IDFila = 0;
  std::string Tipo;
  std::string Retorno;
};

class TRetornoRespostaFiscal : public TValidatorResponse<TRetornoRespostaFiscal> {
 public:
  std::string IdRespostaFiscal;
};

using TRespostaPagamentoR = TValidatorResponseR<TRespostaPagamento>;
using TRespostaStatusPagamentoR = TValidatorResponseR<TRespostaStatusPagamento>;
using TRespostaVerificarStatusValidadorR = TValidatorResponseR<TRespostaVerificarStatusValidador>;
using TRetornoRespostaFiscalR = TValidatorResponseR<TRetornoRespostaFiscal>;

}  // namespace velnor
