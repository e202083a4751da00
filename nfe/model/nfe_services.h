#pragma once

// The NF-e web services: each layout (TLayOut) with the service name the
// address table knows it by and the schema of its request (TSchemaNFe), the
// schema base names, and the activity the fiscal-document component reports
// (TStatusKespNFe). Enumerations keep their declared order.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/codes/code_table.h"

namespace velnor {

enum TSchemaNFe : std::uint8_t {
  schErro,
  schNfe,
  schcancNFe,
  schInutNFe,
  schEnvCCe,
  schEnvEventoCancNFe,
  schEnvConfRecebto,
  schEnvEPEC,
  schconsReciNFe,
  schconsSitNFe,
  schconsStatServ,
  schconsCad,
  schenvEvento,
  schconsNFeDest,
  schdownloadNFe,
  schretEnviNFe,
  schadmCscNFCe,
  schdistDFeInt,
  scheventoEPEC,
  schCancSubst,
  schPedProrrog1,
  schPedProrrog2,
  schCanPedProrrog1,
  schCanPedProrrog2,
  schManifDestConfirmacao,
  schManifDestCiencia,
  schManifDestDesconhecimento,
  schManifDestOperNaoRealizada,
  schCompEntrega,
  schCancCompEntrega,
  schAtorInteressadoNFe,
};

// The identifier of each value; its base name is what follows "sch".
inline constexpr auto kTSchemaNFeIdentifiers = std::to_array<CodeEntry<TSchemaNFe>>({
    {schErro, "schErro"},
    {schNfe, "schNfe"},
    {schcancNFe, "schcancNFe"},
    {schInutNFe, "schInutNFe"},
    {schEnvCCe, "schEnvCCe"},
    {schEnvEventoCancNFe, "schEnvEventoCancNFe"},
    {schEnvConfRecebto, "schEnvConfRecebto"},
    {schEnvEPEC, "schEnvEPEC"},
    {schconsReciNFe, "schconsReciNFe"},
    {schconsSitNFe, "schconsSitNFe"},
    {schconsStatServ, "schconsStatServ"},
    {schconsCad, "schconsCad"},
    {schenvEvento, "schenvEvento"},
    {schconsNFeDest, "schconsNFeDest"},
    {schdownloadNFe, "schdownloadNFe"},
    {schretEnviNFe, "schretEnviNFe"},
    {schadmCscNFCe, "schadmCscNFCe"},
    {schdistDFeInt, "schdistDFeInt"},
    {scheventoEPEC, "scheventoEPEC"},
    {schCancSubst, "schCancSubst"},
    {schPedProrrog1, "schPedProrrog1"},
    {schPedProrrog2, "schPedProrrog2"},
    {schCanPedProrrog1, "schCanPedProrrog1"},
    {schCanPedProrrog2, "schCanPedProrrog2"},
    {schManifDestConfirmacao, "schManifDestConfirmacao"},
    {schManifDestCiencia, "schManifDestCiencia"},
    {schManifDestDesconhecimento, "schManifDestDesconhecimento"},
    {schManifDestOperNaoRealizada, "schManifDestOperNaoRealizada"},
    {schCompEntrega, "schCompEntrega"},
    {schCancCompEntrega, "schCancCompEntrega"},
    {schAtorInteressadoNFe, "schAtorInteressadoNFe"},
});
static_assert(RowsFollowDeclarationOrder(kTSchemaNFeIdentifiers));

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

enum TLayOut : std::uint8_t {
  LayNfeRecepcao,
  LayNfeRetRecepcao,
  LayNfeCancelamento,
  LayNfeInutilizacao,
  LayNfeConsulta,
  LayNfeStatusServico,
  LayNfeCadastro,
  LayNFeCCe,
  LayNFeEvento,
  LayNFeEventoAN,
  LayNFeConsNFeDest,
  LayNFeDownloadNFe,
  LayNfeAutorizacao,
  LayNfeRetAutorizacao,
  LayAdministrarCSCNFCe,
  LayDistDFeInt,
  LayNFCeEPEC,
};

struct LayOutRow {
  bool operator==(const LayOutRow&) const = default;
  TLayOut value;
  std::string_view code;  // service name
  TSchemaNFe schema;
};
inline constexpr auto kTLayOutRows = std::to_array<LayOutRow>({
    {LayNfeRecepcao, "NfeRecepcao", schNfe},
    {LayNfeRetRecepcao, "NfeRetRecepcao", schconsReciNFe},
    {LayNfeCancelamento, "NfeCancelamento", schcancNFe},
    {LayNfeInutilizacao, "NfeInutilizacao", schInutNFe},
    {LayNfeConsulta, "NfeConsultaProtocolo", schconsSitNFe},
    {LayNfeStatusServico, "NfeStatusServico", schconsStatServ},
    {LayNfeCadastro, "NfeConsultaCadastro", schconsCad},
    {LayNFeCCe, "RecepcaoEvento", schenvEvento},
    {LayNFeEvento, "RecepcaoEvento", schenvEvento},
    {LayNFeEventoAN, "RecepcaoEvento", schenvEvento},
    {LayNFeConsNFeDest, "NfeConsultaDest", schconsNFeDest},
    {LayNFeDownloadNFe, "NfeDownloadNF", schdownloadNFe},
    {LayNfeAutorizacao, "NfeAutorizacao", schNfe},
    {LayNfeRetAutorizacao, "NfeRetAutorizacao", schretEnviNFe},
    {LayAdministrarCSCNFCe, "AdministrarCSCNFCe", schadmCscNFCe},
    {LayDistDFeInt, "NFeDistribuicaoDFe", schdistDFeInt},
    {LayNFCeEPEC, "EventoEPEC", scheventoEPEC},
});
static_assert(RowsFollowDeclarationOrder(kTLayOutRows));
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

// The conversions of every table above.
#define VELNOR_CODE_TABLE VELNOR_CODE_CONVERSIONS
#include "nfe/model/nfe_services.def"
#undef VELNOR_CODE_TABLE

}  // namespace velnor
