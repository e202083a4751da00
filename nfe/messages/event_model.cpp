/*
 * Supplies the values an event leaves open: the standard conditions text, the body code taken from
 * the key, and the texts looked up by event type.
 */
#include "nfe/messages/event_model.h"

#include <charconv>

namespace velnor {

void TDetEvento::SetxCondUso(std::string_view value) {
  FCondUso = value.empty() ? kCCeConditionsOfUse : value;
}

std::int32_t TInfEvento::cOrgao() const {
  if (FcOrgao != 0) return FcOrgao;
  if (chNFe.size() < 2) return 0;
  std::int32_t code = 0;
  const char* first = chNFe.data();
  const auto [end, error] = std::from_chars(first, first + 2, code);
  // Checking the end matters because from_chars accepts a partial number: "3A" would give 3
  // without an error.
  return error == std::errc() && end == first + 2 ? code : 0;
}

std::string TInfEvento::DescEvento() const { return std::string(RowOfEvento(tpEvento).description); }

std::string TInfEvento::TipoEvento() const { return TpcnTpEventoToStr(tpEvento); }

std::string DescricaoTipoEvento(TpcnTpEvento TipoEvento) {
  const TpEventoRow& row = RowOfEvento(TipoEvento);
  if (row.description.empty()) return "Não Definido";
  return std::string(row.display.empty() ? row.description : row.display);
}

}  // namespace velnor
