/*
 * Gives the one-byte code enumerations a common shape, a pair of functions working on the ordinal,
 * so that generic field code can convert a value without knowing its enumeration. MakeCodec builds
 * the pair from the typed conversions, and kCodec, specialised per enumeration by the macro, is
 * where a field reference finds it.
 */
#pragma once

// The code enumerations of the NF-e model seen through one interface, so that a
// table row can hold any of them: their ordinal and their text conversions.

#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/codes/document_codes.h"
#include "fiscal/codes/enums_without_codes.h"
#include "fiscal/codes/payment_transport_codes.h"
#include "fiscal/codes/tax_codes.h"
#include "nfe/model/nfe_codes.h"

namespace velnor::exchange {

// Plain function pointers without state, so a codec can be a compile-time constant and be shared
// by address.
struct CodeCodec {
  std::string (*toStr)(std::uint8_t value);
  // ok false and the table's first value for a text outside the table.
  std::uint8_t (*fromStr)(std::string_view text, bool& ok);
};

template <typename E, std::string (*ToStr)(E), E (*StrTo)(bool&, std::string_view)>
constexpr CodeCodec MakeCodec() {
  // The lambdas capture nothing, which lets them convert to plain function pointers; the
  // conversion functions come in as template arguments instead.
  return {[](std::uint8_t value) { return ToStr(static_cast<E>(value)); },
          [](std::string_view text, bool& ok) { return static_cast<std::uint8_t>(StrTo(ok, text)); }};
}

// The general case holds two null pointers. An enumeration used in a Kind::Code row therefore
// needs its own line below, or a conversion would call through null.
template <typename E>
inline constexpr CodeCodec kCodec{};

// Relies on the naming pattern: TpcnCRT needs TpcnCRTToStr and StrToTpcnCRT, with exactly the
// signatures MakeCodec expects.
#define VELNOR_EXCHANGE_CODE(E) \
  template <>                   \
  inline constexpr CodeCodec kCodec<E> = MakeCodec<E, E##ToStr, StrTo##E>();
VELNOR_EXCHANGE_CODE(TpcnIndicadorPagamento)
VELNOR_EXCHANGE_CODE(TpcnTipoNFe)
VELNOR_EXCHANGE_CODE(TpcnDestinoOperacao)
VELNOR_EXCHANGE_CODE(TpcnTipoAmbiente)
VELNOR_EXCHANGE_CODE(TpcnTipoImpressao)
VELNOR_EXCHANGE_CODE(TpcnTipoEmissao)
VELNOR_EXCHANGE_CODE(TpcnFinalidadeNFe)
VELNOR_EXCHANGE_CODE(TpcnConsumidorFinal)
VELNOR_EXCHANGE_CODE(TpcnPresencaComprador)
VELNOR_EXCHANGE_CODE(TindIntermed)
VELNOR_EXCHANGE_CODE(TpcnProcessoEmissao)
VELNOR_EXCHANGE_CODE(TpcnECFModRef)
VELNOR_EXCHANGE_CODE(TpcnCRT)
VELNOR_EXCHANGE_CODE(TpcnindIEDest)
VELNOR_EXCHANGE_CODE(TpcnIndEscala)
VELNOR_EXCHANGE_CODE(TpcnIndicadorTotal)
VELNOR_EXCHANGE_CODE(TpcnTipoViaTransp)
VELNOR_EXCHANGE_CODE(TpcnTipoIntermedio)
VELNOR_EXCHANGE_CODE(TpcnTipoOperacao)
VELNOR_EXCHANGE_CODE(TpcnCondicaoVeiculo)
VELNOR_EXCHANGE_CODE(TpcnTipoArma)
VELNOR_EXCHANGE_CODE(TindImport)
VELNOR_EXCHANGE_CODE(TpcnOrigemMercadoria)
VELNOR_EXCHANGE_CODE(TpcnCSTIcms)
VELNOR_EXCHANGE_CODE(TpcnCSOSNIcms)
VELNOR_EXCHANGE_CODE(TpcnDeterminacaoBaseIcms)
VELNOR_EXCHANGE_CODE(TpcnDeterminacaoBaseIcmsST)
VELNOR_EXCHANGE_CODE(TpcnMotivoDesoneracaoICMS)
VELNOR_EXCHANGE_CODE(TmotRedAdRem)
VELNOR_EXCHANGE_CODE(TpcnCstIpi)
VELNOR_EXCHANGE_CODE(TpcnCstPis)
VELNOR_EXCHANGE_CODE(TpcnCstCofins)
VELNOR_EXCHANGE_CODE(TIndSomaPISST)
VELNOR_EXCHANGE_CODE(TIndSomaCOFINSST)
VELNOR_EXCHANGE_CODE(TpcnISSQNcSitTrib)
VELNOR_EXCHANGE_CODE(TpcnindISS)
VELNOR_EXCHANGE_CODE(TpcnindIncentivo)
VELNOR_EXCHANGE_CODE(TpcnRegTribISSQN)
VELNOR_EXCHANGE_CODE(TpcnModalidadeFrete)
VELNOR_EXCHANGE_CODE(TpcnFormaPagamento)
VELNOR_EXCHANGE_CODE(TtpIntegra)
VELNOR_EXCHANGE_CODE(TpcnBandeiraCartao)
VELNOR_EXCHANGE_CODE(TpcnIndicadorProcesso)
VELNOR_EXCHANGE_CODE(TtpAto)
#undef VELNOR_EXCHANGE_CODE

}  // namespace velnor::exchange
