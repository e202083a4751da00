#pragma once

// The event types an NF-e event can carry, each read from its code in the
// general table (event_types.def). The general reader StrToTpcnTpEventoDFe
// reaches this table through the converter registered under "NFe" at start-up.

#include <array>
#include <string_view>

#include "fiscal/codes/code_table.h"
#include "fiscal/codes/event_types.h"

namespace velnor {

inline constexpr auto kNFeEventCodes = CodesOf(
    kTpcnTpEventoRows,
    std::to_array({teNaoMapeado, teCCe, teCancelamento, teCancSubst, teEPECNFe, tePedProrrog1,
                   tePedProrrog2, teCanPedProrrog1, teCanPedProrrog2, teManifDestConfirmacao,
                   teManifDestCiencia, teManifDestDesconhecimento, teManifDestOperNaoRealizada, teRegistroCTe,
                   teMDFeAutorizadoComCTe, teAverbacaoExportacao, teVistoriaSuframa, teConfInternalizacao,
                   teComprEntrega, teRegPasAutMDFeComCte, teRegPasNfeProMDFe, teCancelamentoMDFeAutComCTe,
                   teMDFeAutorizado, teComprEntregaNFe, teCancComprEntregaNFe, teAtorInteressadoNFe,
                   teComprEntregaCTe, teCancComprEntregaCTe, teCTeCancelado}));

// teNaoMapeado with ok false for a code the table lacks.
VELNOR_STR_TO_CODE(TpcnTpEvento, kNFeEventCodes)

// Registers StrToTpcnTpEvento under "NFe" with the event-code registry. Called
// once by the program's start-up (a repeated call changes nothing).
void RegisterNFeEventConverter();

}  // namespace velnor
