#pragma once

// The event codes (tpEvento) an NF-e event can carry, read into the general
// event type. The general reader StrToTpcnTpEventoDFe reaches this table
// through the converter registered under "NFe" at start-up.

#include <array>
#include <string_view>

#include "fiscal/codes/code_table.h"
#include "fiscal/codes/event_types.h"

namespace velnor {

inline constexpr auto kNFeEventCodes = std::to_array<CodeEntry<TpcnTpEvento>>({
    {teNaoMapeado, "-99999"},
    {teCCe, "110110"},
    {teCancelamento, "110111"},
    {teCancSubst, "110112"},
    {teEPECNFe, "110140"},
    {tePedProrrog1, "111500"},
    {tePedProrrog2, "111501"},
    {teCanPedProrrog1, "111502"},
    {teCanPedProrrog2, "111503"},
    {teManifDestConfirmacao, "210200"},
    {teManifDestCiencia, "210210"},
    {teManifDestDesconhecimento, "210220"},
    {teManifDestOperNaoRealizada, "210240"},
    {teRegistroCTe, "610600"},
    {teMDFeAutorizadoComCTe, "610614"},
    {teAverbacaoExportacao, "790700"},
    {teVistoriaSuframa, "990900"},
    {teConfInternalizacao, "990910"},
    {teComprEntrega, "110180"},
    {teRegPasAutMDFeComCte, "610554"},
    {teRegPasNfeProMDFe, "610510"},
    {teCancelamentoMDFeAutComCTe, "610615"},
    {teMDFeAutorizado, "610610"},
    {teComprEntregaNFe, "110130"},
    {teCancComprEntregaNFe, "110131"},
    {teAtorInteressadoNFe, "110150"},
    {teComprEntregaCTe, "610130"},
    {teCancComprEntregaCTe, "610131"},
    {teCTeCancelado, "610601"},
});

// teNaoMapeado with ok false for a code the table lacks.
VELNOR_STR_TO_CODE(TpcnTpEvento, kNFeEventCodes)

// Registers StrToTpcnTpEvento under "NFe" with the event-code registry. Called
// once by the program's start-up (a repeated call changes nothing).
void RegisterNFeEventConverter();

}  // namespace velnor
