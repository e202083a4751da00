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

namespace velnor {

#define VELNOR_CODE_ROWS "nfe/model/nfe_services.def"
#include "fiscal/codes/code_enums.inc"

// Schema base names of the events' detail groups.
inline constexpr auto kEventSchemaNames = std::to_array<CodeEntry<TSchemaNFe>>({
    {schEnvCCe, "e110110"},
    {schcancNFe, "e110111"},
    {schCancSubst, "e110112"},
    {schEnvEPEC, "e110140"},
    {schPedProrrog1, "e111500"},
    {schPedProrrog2, "e111501"},
    {schCanPedProrrog1, "e111502"},
    {schCanPedProrrog2, "e111503"},
    {schManifDestConfirmacao, "e210200"},
    {schManifDestCiencia, "e210210"},
    {schManifDestDesconhecimento, "e210220"},
    {schManifDestOperNaoRealizada, "e210240"},
    {schCompEntrega, "e110130"},
    {schCancCompEntrega, "e110131"},
    {schAtorInteressadoNFe, "e110150"},
});

// The value's identifier without "sch": schconsReciNFe gives "consReciNFe";
// the empty text for a value outside the enumeration.
std::string TSchemaNFeToStr(TSchemaNFe value);
// The event's schema base name ("e110110"); the empty text for any other value.
inline std::string TSchemaNFeToEventSchemaName(TSchemaNFe value) {
  return EnumValueToStr(value, kEventSchemaNames);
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
