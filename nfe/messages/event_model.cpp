#include "nfe/messages/event_model.h"

#include <array>
#include <charconv>

namespace velnor {
namespace {

struct EventText {
  TpcnTpEvento type;
  std::string_view description;
  // Empty: the description is shown as it is.
  std::string_view display;
};

constexpr auto kEventTexts = std::to_array<EventText>({
    {teCCe, "Carta de Correcao", "CARTA DE CORREÇÃO ELETRÔNICA"},
    {teCancelamento, "Cancelamento", "CANCELAMENTO DE NF-e"},
    {teManifDestConfirmacao, "Confirmacao da Operacao", "CONFIRMAÇÃO DA OPERAÇÃO"},
    {teManifDestCiencia, "Ciencia da Operacao", "CIÊNCIA DA OPERAÇÃO"},
    {teManifDestDesconhecimento, "Desconhecimento da Operacao", "DESCONHECIMENTO DA OPERAÇÃO"},
    {teManifDestOperNaoRealizada, "Operacao nao Realizada", "OPERAÇÃO NÃO REALIZADA"},
    {teEncerramento, "Encerramento", "ENCERRAMENTO"},
    {teEPEC, "EPEC", "EPEC"},
    {teInclusaoCondutor, "Inclusao Condutor", "INCLUSAO CONDUTOR"},
    {teMultiModal, "Registro Multimodal", "REGISTRO MULTIMODAL"},
    {teRegistroPassagem, "Registro de Passagem", "REGISTRO DE PASSAGEM"},
    {teRegistroPassagemBRId, "Registro de Passagem BRId", "REGISTRO DE PASSAGEM BRId"},
    {teEPECNFe, "EPEC", "EPEC"},
    {teRegistroCTe, "CT-e Autorizado para NF-e", ""},
    {teRegistroPassagemNFeCancelado, "Registro de Passagem para NF-e Cancelado", ""},
    {teRegistroPassagemNFeRFID, "Registro de Passagem para NF-e RFID", ""},
    {teCTeCancelado, "CT-e Cancelado", ""},
    {teMDFeCancelado, "MDF-e Cancelado", ""},
    {teMDFeCancelado2, "MDF-e Cancelado", ""},
    {teVistoriaSuframa, "Vistoria SUFRAMA", ""},
    {tePedProrrog1, "Pedido de Prorrogacao", ""},
    {tePedProrrog2, "Pedido de Prorrogacao", ""},
    {teCanPedProrrog1, "Cancelamento de Pedido de Prorrogacao", ""},
    {teCanPedProrrog2, "Cancelamento de Pedido de Prorrogacao", ""},
    {teEventoFiscoPP1, "Evento Fisco", ""},
    {teEventoFiscoPP2, "Evento Fisco", ""},
    {teEventoFiscoCPP1, "Evento Fisco", ""},
    {teEventoFiscoCPP2, "Evento Fisco", ""},
    {teRegistroPassagemNFe, "Registro de Passagem NF-e", "REGISTRO DE PASSAGEM NF-e"},
    {teConfInternalizacao, "Confirmacao de Internalizacao da Mercadoria na SUFRAMA", ""},
    {teCTeAutorizado, "CT-e Autorizado", ""},
    {teMDFeAutorizado, "MDF-e Autorizado", ""},
    {teMDFeAutorizado2, "MDF-e Autorizado", ""},
    {teCancSubst, "Cancelamento por substituicao", ""},
    {teComprEntrega, "Comprovante de Entrega do CT-e", ""},
    {teComprEntregaNFe, "Comprovante de Entrega da NF-e", ""},
    {teCancComprEntregaNFe, "Cancelamento Comprovante de Entrega da NF-e", ""},
    {teAtorInteressadoNFe, "Ator interessado na NF-e", ""},
});

const EventText* FindEventText(TpcnTpEvento type) {
  for (const EventText& row : kEventTexts)
    if (row.type == type) return &row;
  return nullptr;
}

}  // namespace

void TDetEvento::SetxCondUso(std::string_view value) {
  FCondUso = value.empty() ? kCCeConditionsOfUse : value;
}

std::int32_t TInfEvento::cOrgao() const {
  if (FcOrgao != 0) return FcOrgao;
  if (chNFe.size() < 2) return 0;
  std::int32_t code = 0;
  const char* first = chNFe.data();
  const auto [end, error] = std::from_chars(first, first + 2, code);
  return error == std::errc() && end == first + 2 ? code : 0;
}

std::string TInfEvento::DescEvento() const {
  const EventText* row = FindEventText(tpEvento);
  return row != nullptr ? std::string(row->description) : std::string();
}

std::string TInfEvento::TipoEvento() const { return TpcnTpEventoToStr(tpEvento); }

std::string DescricaoTipoEvento(TpcnTpEvento TipoEvento) {
  const EventText* row = FindEventText(TipoEvento);
  if (row == nullptr) return "Não Definido";
  return std::string(row->display.empty() ? row->description : row->display);
}

}  // namespace velnor
