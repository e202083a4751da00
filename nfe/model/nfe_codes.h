#pragma once

// Codes that only the NF-e layout uses: purpose, model, layout and QR-code
// versions, vehicle, weapon, scale and freight fields, event authorisation,
// intermediary, concession act, fuel origin and reduction reason. Enumerations
// keep their declared order: stored ordinals rely on it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/codes/code_table.h"

namespace velnor {

// finNFe
enum TpcnFinalidadeNFe : std::uint8_t { fnNormal, fnComplementar, fnAjuste, fnDevolucao };
inline constexpr auto kTpcnFinalidadeNFeCodes = std::to_array<CodeEntry<TpcnFinalidadeNFe>>({
    {fnNormal, "1"},
    {fnComplementar, "2"},
    {fnAjuste, "3"},
    {fnDevolucao, "4"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnFinalidadeNFeCodes));

// mod
enum TpcnModeloDF : std::uint8_t { moNFe, moNFCe };
inline constexpr auto kTpcnModeloDFCodes = std::to_array<CodeEntry<TpcnModeloDF>>({
    {moNFe, "55"},
    {moNFCe, "65"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnModeloDFCodes));
// "NFCe" for moNFCe, "NFe" for anything else: the prefix of service sections,
// file names and messages.
inline std::string TpcnModeloDFToPrefix(TpcnModeloDF value) {
  return value == moNFCe ? "NFCe" : "NFe";
}

// Layout version; written only.
enum TpcnVersaoDF : std::uint8_t { ve200, ve300, ve310, ve400 };
inline constexpr auto kTpcnVersaoDFCodes = std::to_array<CodeEntry<TpcnVersaoDF>>({
    {ve200, "2.00"},
    {ve300, "3.00"},
    {ve310, "3.10"},
    {ve400, "4.00"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnVersaoDFCodes));
// Below 3.0 ve200, below 3.1 ve300, below 4.0 ve310, else ve400, with ok true;
// only a NaN gives ve310 with ok false.
TpcnVersaoDF ConvertNumberToVersaoDF(bool& ok, double version);
// 2.0, 3.0, 3.1 or 4.0; 0 for a value outside the enumeration.
double ConvertVersaoDFToNumber(TpcnVersaoDF value);

// Version of the NFC-e QR code; written only.
enum TpcnVersaoQrCode : std::uint8_t { veqr000, veqr100, veqr200 };
inline constexpr auto kTpcnVersaoQrCodeCodes = std::to_array<CodeEntry<TpcnVersaoQrCode>>({
    {veqr000, "0"},
    {veqr100, "1"},
    {veqr200, "2"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnVersaoQrCodeCodes));
// 0, 1.0 or 2.0; 0 for a value outside the enumeration.
double ConvertVersaoQrCodeToNumber(TpcnVersaoQrCode value);

// veicProd tpOp
enum TpcnTipoOperacao : std::uint8_t {
  toVendaConcessionaria,
  toFaturamentoDireto,
  toVendaDireta,
  toOutros,
};
inline constexpr auto kTpcnTipoOperacaoCodes = std::to_array<CodeEntry<TpcnTipoOperacao>>({
    {toVendaConcessionaria, "1"},
    {toFaturamentoDireto, "2"},
    {toVendaDireta, "3"},
    {toOutros, "0"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnTipoOperacaoCodes));

// condVeic
enum TpcnCondicaoVeiculo : std::uint8_t { cvAcabado, cvInacabado, cvSemiAcabado };
inline constexpr auto kTpcnCondicaoVeiculoCodes = std::to_array<CodeEntry<TpcnCondicaoVeiculo>>({
    {cvAcabado, "1"},
    {cvInacabado, "2"},
    {cvSemiAcabado, "3"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnCondicaoVeiculoCodes));

// tpArma
enum TpcnTipoArma : std::uint8_t { taUsoPermitido, taUsoRestrito };
inline constexpr auto kTpcnTipoArmaCodes = std::to_array<CodeEntry<TpcnTipoArma>>({
    {taUsoPermitido, "0"},
    {taUsoRestrito, "1"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnTipoArmaCodes));

// indEscala
enum TpcnIndEscala : std::uint8_t { ieRelevante, ieNaoRelevante, ieNenhum };
inline constexpr auto kTpcnIndEscalaCodes = std::to_array<CodeEntry<TpcnIndEscala>>({
    {ieRelevante, "S"},
    {ieNaoRelevante, "N"},
    {ieNenhum, ""},
});
static_assert(RowsFollowDeclarationOrder(kTpcnIndEscalaCodes));

// modFrete
enum TpcnModalidadeFrete : std::uint8_t {
  mfContaEmitente,
  mfContaDestinatario,
  mfContaTerceiros,
  mfProprioRemetente,
  mfProprioDestinatario,
  mfSemFrete,
};
inline constexpr auto kTpcnModalidadeFreteCodes = std::to_array<CodeEntry<TpcnModalidadeFrete>>({
    {mfContaEmitente, "0"},
    {mfContaDestinatario, "1"},
    {mfContaTerceiros, "2"},
    {mfProprioRemetente, "3"},
    {mfProprioDestinatario, "4"},
    {mfSemFrete, "9"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnModalidadeFreteCodes));

// tpAutorizacao of the events
enum TAutorizacao : std::uint8_t { taNaoPermite, taPermite };
inline constexpr auto kTAutorizacaoCodes = std::to_array<CodeEntry<TAutorizacao>>({
    {taNaoPermite, "0"},
    {taPermite, "1"},
});
static_assert(RowsFollowDeclarationOrder(kTAutorizacaoCodes));

// indIntermed
enum TindIntermed : std::uint8_t {
  iiSemOperacao,
  iiOperacaoSemIntermediador,
  iiOperacaoComIntermediador,
};
inline constexpr auto kTindIntermedCodes = std::to_array<CodeEntry<TindIntermed>>({
    {iiSemOperacao, ""},
    {iiOperacaoSemIntermediador, "0"},
    {iiOperacaoComIntermediador, "1"},
});
static_assert(RowsFollowDeclarationOrder(kTindIntermedCodes));

// procRef tpAto
enum TtpAto : std::uint8_t { taNenhum, taTermoAcordo, taRegimeEspecial, taAutorizacaoEspecifica };
inline constexpr auto kTtpAtoCodes = std::to_array<CodeEntry<TtpAto>>({
    {taNenhum, ""},
    {taTermoAcordo, "08"},
    {taRegimeEspecial, "10"},
    {taAutorizacaoEspecifica, "12"},
});
static_assert(RowsFollowDeclarationOrder(kTtpAtoCodes));

// origComb indImport
enum TindImport : std::uint8_t { iiNacional, iiImportado };
inline constexpr auto kTindImportCodes = std::to_array<CodeEntry<TindImport>>({
    {iiNacional, "0"},
    {iiImportado, "1"},
});
static_assert(RowsFollowDeclarationOrder(kTindImportCodes));

// motRedAdRem
enum TmotRedAdRem : std::uint8_t { motTranspColetivo, motOutros };
inline constexpr auto kTmotRedAdRemCodes = std::to_array<CodeEntry<TmotRedAdRem>>({
    {motTranspColetivo, "1"},
    {motOutros, "9"},
});
static_assert(RowsFollowDeclarationOrder(kTmotRedAdRemCodes));

// Where the DANFE shows the payment information: never, in the additional
// information, in a box of its own. No code.
enum TpcnInformacoesDePagamento : std::uint8_t { eipNunca, eipAdicionais, eipQuadro };

// The conversions of every table above.
#define VELNOR_CODE_TABLE VELNOR_CODE_CONVERSIONS
#include "nfe/model/nfe_codes.def"
#undef VELNOR_CODE_TABLE

}  // namespace velnor
