#include "transport/integrator/validator_responses.h"

#include "nfe/messages/message_io.h"
#include "platform/text/string_basics.h"

namespace velnor {
namespace {

// A text that names neither a "retorno" nor the integrator is a bare answer.
bool IsBareAnswer(std::string_view text) {
  const std::string upper = text::AsciiUpperCase(text);
  return upper.find("RETORNO") == std::string::npos && upper.find("INTEGRADOR") == std::string::npos;
}

}  // namespace

template <class Response>
bool TValidatorResponseR<Response>::LerXml() {
  FResposta.Clear();
  return ReadWithoutRaising([this] {
    Leitor.Grupo = Leitor.Arquivo;
    ReadFields();
    return true;
  });
}

template <>
void TRespostaPagamentoR::ReadFields() {
  FResposta.IDPagamento = ReadInt(Leitor, "IDPagamento");
  FResposta.Mensagem = ReadText(Leitor, "Mensagem");
  FResposta.StatusPagamento = ReadText(Leitor, "StatusPagamento");
  FResposta.Retorno = ReadText(Leitor, "retorno");
  FResposta.IntegradorResposta.LerResposta(Leitor.Arquivo);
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
  r.IntegradorResposta.LerResposta(Leitor.Arquivo);
}

template <>
void TRespostaStatusPagamentoR::ReadFields() {
  if (IsBareAnswer(Leitor.Arquivo)) {
    FResposta.Retorno = Leitor.Arquivo;
    return;
  }
  FResposta.Retorno = ReadText(Leitor, "retorno");
  FResposta.IntegradorResposta.LerResposta(Leitor.Arquivo);
}

template <>
void TRetornoRespostaFiscalR::ReadFields() {
  if (IsBareAnswer(Leitor.Arquivo)) {
    FResposta.IdRespostaFiscal = Leitor.Arquivo;
    return;
  }
  FResposta.IdRespostaFiscal = ReadText(Leitor, "retorno");
  FResposta.IntegradorResposta.LerResposta(Leitor.Arquivo);
}

template class TValidatorResponseR<TRespostaPagamento>;
template class TValidatorResponseR<TRespostaStatusPagamento>;
template class TValidatorResponseR<TRespostaVerificarStatusValidador>;
template class TValidatorResponseR<TRetornoRespostaFiscal>;

}  // namespace velnor
