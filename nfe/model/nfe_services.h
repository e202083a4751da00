#pragma once

// The NF-e web services: each layout (TLayOut) with the service name the
// address table knows it by and the schema of its request (TSchemaNFe), the
// schema base names, and the activity the fiscal-document component reports
// (TStatusKespNFe). The layouts and schemas are the rows of nfe_services.def.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/codes/code_table.h"
#include "fiscal/codes/event_types.h"

namespace velnor {

#define VELNOR_CODE_ROWS "nfe/model/nfe_services.def"
#include "fiscal/codes/code_enums.inc"

// The events' detail groups: each schema with its event, whose code after "e"
// is the group's schema base name.
struct EventSchemaRow {
  TSchemaNFe value;
  TpcnTpEvento event;
};
inline constexpr auto kEventSchemas = std::to_array<EventSchemaRow>({
    {schEnvCCe, teCCe},
    {schcancNFe, teCancelamento},
    {schCancSubst, teCancSubst},
    {schEnvEPEC, teEPECNFe},
    {schPedProrrog1, tePedProrrog1},
    {schPedProrrog2, tePedProrrog2},
    {schCanPedProrrog1, teCanPedProrrog1},
    {schCanPedProrrog2, teCanPedProrrog2},
    {schManifDestConfirmacao, teManifDestConfirmacao},
    {schManifDestCiencia, teManifDestCiencia},
    {schManifDestDesconhecimento, teManifDestDesconhecimento},
    {schManifDestOperNaoRealizada, teManifDestOperNaoRealizada},
    {schCompEntrega, teComprEntregaNFe},
    {schCancCompEntrega, teCancComprEntregaNFe},
    {schAtorInteressadoNFe, teAtorInteressadoNFe},
});

// The value's identifier without "sch": schconsReciNFe gives "consReciNFe";
// the empty text for a value outside the enumeration.
std::string TSchemaNFeToStr(TSchemaNFe value);
// The event's schema base name ("e110110"); the empty text for any other value.
inline std::string TSchemaNFeToEventSchemaName(TSchemaNFe value) {
  for (const EventSchemaRow& row : kEventSchemas) {
    if (row.value == value) return "e" + TpcnTpEventoToStr(row.event);
  }
  return {};
}

struct LayOutRow {
  bool operator==(const LayOutRow&) const = default;
  TLayOut value;
  std::string_view code;  // service name
  TSchemaNFe schema;
};

#include "fiscal/codes/code_tables.inc"

// TLayOutToStr gives the service name in the address table; StrToTLayOut of
// "RecepcaoEvento", which names three layouts, gives the last, LayNFeEventoAN.
// schErro for a value outside the enumeration.
TSchemaNFe MapLayOutToSchema(TLayOut value);

// The schema an event's request is checked with, its row's `request`; schErro
// for a name no schema has.
TSchemaNFe RequestSchemaOfEvent(const TpEventoRow& row);

// The activity the fiscal-document component reports. No code.
enum TStatusKespNFe : std::uint8_t {
  stIdle,
  stNFeStatusServico,
  stNFeRecepcao,
  stNFeRetRecepcao,
  stNFeConsulta,
  stNFeCancelamento,
  stNFeInutilizacao,
  stNFeRecibo,
  stNFeCadastro,
  stNFeEmail,
  stNFeCCe,
  stNFeEvento,
  stConsNFeDest,
  stDownloadNFe,
  stAdmCSCNFCe,
  stDistDFeInt,
  stEnvioWebService,
};

}  // namespace velnor
