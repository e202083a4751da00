/*
 * Reads the validator's answers into their response objects. SetXML stores the raw text and hands
 * a copy to the reader, whose LerXml clears the fields, takes a bare answer whole where the type
 * allows it, and otherwise parses the text and calls the ReadFields of that type. The flow is
 * shared; only TakeBareAnswer and ReadFields vary by response.
 */
#include "transport/integrator/validator_responses.h"

#include <optional>

#include "nfe/messages/message_io.h"
#include "platform/text/string_basics.h"

namespace velnor {
namespace {

// A text that names neither a "retorno" nor the integrator is a bare answer.
bool IsBareAnswer(std::string_view text) {
  // Upper-casing makes the search ignore ASCII case. "12345" is bare, and so is an empty text;
  // "<retorno>5</retorno>" is not.
  const std::string upper = text::AsciiUpperCase(text);
  return upper.find("RETORNO") == std::string::npos && upper.find("INTEGRADOR") == std::string::npos;
}

}  // namespace

template <class Response>
bool TValidatorResponseR<Response>::LerXml() {
  // The response's Clear keeps its XML, which SetXML has stored just before.
  FResposta.Clear();
  // Has to come before the parse, which would reject a bare text such as "12345".
  if (TakeBareAnswer()) return true;
  std::optional<std::string> plain = AnswerPlainForm(Leitor.Arquivo);
  if (!plain) return false;
  // ReadFields passes Leitor.Arquivo on to ReadPlainForm, so it must hold the plain form by then.
  Leitor.Arquivo = std::move(*plain);
  return ReadWithoutRaising([this] {
    Leitor.Grupo = Leitor.Arquivo;
    ReadFields();
    return true;
  });
}

// The default for payment and validator status answers: they are never bare, so they go to the
// parser.
template <class Response>
bool TValidatorResponseR<Response>::TakeBareAnswer() {
  return false;
}

template <>
bool TRespostaStatusPagamentoR::TakeBareAnswer() {
  if (!IsBareAnswer(Leitor.Arquivo)) return false;
  FResposta.Retorno = Leitor.Arquivo;
  return true;
}

template <>
bool TRetornoRespostaFiscalR::TakeBareAnswer() {
  if (!IsBareAnswer(Leitor.Arquivo)) return false;
  FResposta.IdRespostaFiscal = Leitor.Arquivo;
  return true;
}

template <>
void TRespostaPagamentoR::ReadFields() {
  FResposta.IDPagamento = ReadInt(Leitor, "IDPagamento");
  FResposta.Mensagem = ReadText(Leitor, "Mensagem");
  FResposta.StatusPagamento = ReadText(Leitor, "StatusPagamento");
  FResposta.Retorno = ReadText(Leitor, "retorno");
  // The integrator's header is read from the whole answer, not from a single field.
  FResposta.IntegradorResposta.ReadPlainForm(Leitor.Arquivo);
}

template <>
void TRespostaVerificarStatusValidadorR::ReadFields() {
  TRespostaVerificarStatusValidador& r = FResposta;
  r.CodigoAutorizacao = ReadText(Leitor, "CodigoAutorizacao");
  r.Bin = ReadText(Leitor, "Bin");
  r.DonoCartao = ReadText(Leitor, "DonoCartao");
  r.DataExpiracao = ReadText(Leitor, "DataExpiracao");
  r.InstituicaoFinanceira = ReadText(Leitor, "InstituicaoFinanceira");
  r.Parcelas = ReadInt(Leitor, "Parcelas");
  r.UltimosQuatroDigitos = ReadInt(Leitor, "UltimosQuatroDigitos");
  r.CodigoPagamento = ReadText(Leitor, "CodigoPagamento");
  r.ValorPagamento = Leitor.rCampo(tcDe2, "ValorPagamento").AsDouble();
  r.IDFila = ReadInt(Leitor, "idFila");
  r.Tipo = ReadText(Leitor, "Tipo");
  r.Retorno = ReadText(Leitor, "retorno");
  r.IntegradorResposta.ReadPlainForm(Leitor.Arquivo);
}

template <>
void TRespostaStatusPagamentoR::ReadFields() {
  FResposta.Retorno = ReadText(Leitor, "retorno");
  FResposta.IntegradorResposta.ReadPlainForm(Leitor.Arquivo);
}

template <>
void TRetornoRespostaFiscalR::ReadFields() {
  // The same field receives a bare answer, so callers find the result here in either case.
  FResposta.IdRespostaFiscal = ReadText(Leitor, "retorno");
  FResposta.IntegradorResposta.ReadPlainForm(Leitor.Arquivo);
}

// LerXml is defined in this file but called from SetXML in the header, so other sources link to
// these instantiations. A new response type needs a line here, with its ReadFields specialized
// above.
template class TValidatorResponseR<TRespostaPagamento>;
template class TValidatorResponseR<TRespostaStatusPagamento>;
template class TValidatorResponseR<TRespostaVerificarStatusValidador>;
template class TValidatorResponseR<TRetornoRespostaFiscal>;

}  // namespace velnor
