// The captions of the parties' texts cut on an editable layout.

#include "printing/main_form/party_captions.h"

#include <utility>

namespace velnor {
namespace {

// Fields of one address line share a caption, as EmitLogradouro and EmitNumero do. No field name
// occurs twice, so the order of the rows doesn't matter.
constexpr std::pair<std::string_view, std::string_view> kPartyFields[] = {
    {"EmitRazaoSocial", "Nome do emitente"},
    {"EmitFantasia", "Nome do emitente"},
    {"EmitLogradouro", "Endereço do emitente"},
    {"EmitNumero", "Endereço do emitente"},
    {"EmitComplemento", "Endereço do emitente"},
    {"EmitBairro", "Bairro do emitente"},
    {"EmitNmMunicipio", "Município do emitente"},
    {"DestNome", "Nome do destinatário"},
    {"DestLogradouro", "Endereço do destinatário"},
    {"DestNumero", "Endereço do destinatário"},
    {"DestComplemento", "Complemento do destinatário"},
    {"DestBairro", "Bairro do destinatário"},
    {"DestNmMunicipio", "Município do destinatário"},
    {"EntregaNome", "Nome do local de entrega"},
    {"EntregaEndereco", "Endereço do local de entrega"},
    {"EntregaNumero", "Endereço do local de entrega"},
    {"EntregaBairro", "Bairro do local de entrega"},
    {"EntregaNmMunicipio", "Município do local de entrega"},
};

}  // namespace

// The text's pieces form the outer loop, so their order decides: EmitNumero followed by DestNome
// gives "Endereço do emitente". The view points at a literal and outlives the text.
std::string_view PartyCaption(const FieldText& text) {
  for (const TextPiece& piece : text.pieces)
    for (const auto& [field, caption] : kPartyFields)
      if (piece.name == field) return caption;
  // No piece is a party's field, or the text has no pieces.
  return {};
}

}  // namespace velnor
