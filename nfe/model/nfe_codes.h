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
inline std::string TpcnFinalidadeNFeToStr(TpcnFinalidadeNFe value) {
  return EnumValueToStr(value, kTpcnFinalidadeNFeCodes);
}
inline TpcnFinalidadeNFe StrToTpcnFinalidadeNFe(bool& ok, std::string_view s) {
  return StrToEnumValue(ok, s, kTpcnFinalidadeNFeCodes);
}

// mod
enum TpcnModeloDF : std::uint8_t { moNFe, moNFCe };
inline constexpr auto kTpcnModeloDFCodes = std::to_array<CodeEntry<TpcnModeloDF>>({
    {moNFe, "55"},
    {moNFCe, "65"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnModeloDFCodes));
inline std::string TpcnModeloDFToStr(TpcnModeloDF value) {
  return EnumValueToStr(value, kTpcnModeloDFCodes);
}
inline TpcnModeloDF StrToTpcnModeloDF(bool& ok, std::string_view s) {
  return StrToEnumValue(ok, s, kTpcnModeloDFCodes);
}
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
inline std::string TpcnVersaoDFToStr(TpcnVersaoDF value) {
  return EnumValueToStr(value, kTpcnVersaoDFCodes);
}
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
inline std::string TpcnVersaoQrCodeToStr(TpcnVersaoQrCode value) {
  return EnumValueToStr(value, kTpcnVersaoQrCodeCodes);
}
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
inline std::string TpcnTipoOperacaoToStr(TpcnTipoOperacao value) {
  return EnumValueToStr(value, kTpcnTipoOperacaoCodes);
}
inline TpcnTipoOperacao StrToTpcnTipoOperacao(bool& ok, std::string_view s) {
  return StrToEnumValue(ok, s, kTpcnTipoOperacaoCodes);
}

// condVeic
enum TpcnCondicaoVeiculo : std::uint8_t { cvAcabado, cvInacabado, cvSemiAcabado };
inline constexpr auto kTpcnCondicaoVeiculoCodes = std::to_array<CodeEntry<TpcnCondicaoVeiculo>>({
    {cvAcabado, "1"},
    {cvInacabado, "2"},
    {cvSemiAcabado, "3"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnCondicaoVeiculoCodes));
inline std::string TpcnCondicaoVeiculoToStr(TpcnCondicaoVeiculo value) {
  return EnumValueToStr(value, kTpcnCondicaoVeiculoCodes);
}
inline TpcnCondicaoVeiculo StrToTpcnCondicaoVeiculo(bool& ok, std::string_view s) {
  return StrToEnumValue(ok, s, kTpcnCondicaoVeiculoCodes);
}

// tpArma
enum TpcnTipoArma : std::uint8_t { taUsoPermitido, taUsoRestrito };
inline constexpr auto kTpcnTipoArmaCodes = std::to_array<CodeEntry<TpcnTipoArma>>({
    {taUsoPermitido, "0"},
    {taUsoRestrito, "1"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnTipoArmaCodes));
inline std::string TpcnTipoArmaToStr(TpcnTipoArma value) {
  return EnumValueToStr(value, kTpcnTipoArmaCodes);
}
inline TpcnTipoArma StrToTpcnTipoArma(bool& ok, std::string_view s) {
  return StrToEnumValue(ok, s, kTpcnTipoArmaCodes);
}

// indEscala
enum TpcnIndEscala : std::uint8_t { ieRelevante, ieNaoRelevante, ieNenhum };
inline constexpr auto kTpcnIndEscalaCodes = std::to_array<CodeEntry<TpcnIndEscala>>({
    {ieRelevante, "S"},
    {ieNaoRelevante, "N"},
    {ieNenhum, ""},
});
static_assert(RowsFollowDeclarationOrder(kTpcnIndEscalaCodes));
inline std::string TpcnIndEscalaToStr(TpcnIndEscala value) {
  return EnumValueToStr(value, kTpcnIndEscalaCodes);
}
inline TpcnIndEscala StrToTpcnIndEscala(bool& ok, std::string_view s) {
  return StrToEnumValue(ok, s, kTpcnIndEscalaCodes);
}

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
inline std::string TpcnModalidadeFreteToStr(TpcnModalidadeFrete value) {
  return EnumValueToStr(value, kTpcnModalidadeFreteCodes);
}
inline TpcnModalidadeFrete StrToTpcnModalidadeFrete(bool& ok, std::string_view s) {
  return StrToEnumValue(ok, s, kTpcnModalidadeFreteCodes);
}

// tpAutorizacao of the events
enum TAutorizacao : std::uint8_t { taNaoPermite, taPermite };
inline constexpr auto kTAutorizacaoCodes = std::to_array<CodeEntry<TAutorizacao>>({
    {taNaoPermite, "0"},
    {taPermite, "1"},
});
static_assert(RowsFollowDeclarationOrder(kTAutorizacaoCodes));
inline std::string TAutorizacaoToStr(TAutorizacao value) {
  return EnumValueToStr(value, kTAutorizacaoCodes);
}
inline TAutorizacao StrToTAutorizacao(bool& ok, std::string_view s) {
  return StrToEnumValue(ok, s, kTAutorizacaoCodes);
}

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
inline std::string TindIntermedToStr(TindIntermed value) {
  return EnumValueToStr(value, kTindIntermedCodes);
}
inline TindIntermed StrToTindIntermed(bool& ok, std::string_view s) {
  return StrToEnumValue(ok, s, kTindIntermedCodes);
}

// procRef tpAto
enum TtpAto : std::uint8_t { taNenhum, taTermoAcordo, taRegimeEspecial, taAutorizacaoEspecifica };
inline constexpr auto kTtpAtoCodes = std::to_array<CodeEntry<TtpAto>>({
    {taNenhum, ""},
    {taTermoAcordo, "08"},
    {taRegimeEspecial, "10"},
    {taAutorizacaoEspecifica, "12"},
});
static_assert(RowsFollowDeclarationOrder(kTtpAtoCodes));
inline std::string TtpAtoToStr(TtpAto value) { return EnumValueToStr(value, kTtpAtoCodes); }
inline TtpAto StrToTtpAto(bool& ok, std::string_view s) {
  return StrToEnumValue(ok, s, kTtpAtoCodes);
}

// origComb indImport
enum TindImport : std::uint8_t { iiNacional, iiImportado };
inline constexpr auto kTindImportCodes = std::to_array<CodeEntry<TindImport>>({
    {iiNacional, "0"},
    {iiImportado, "1"},
});
static_assert(RowsFollowDeclarationOrder(kTindImportCodes));
inline std::string TindImportToStr(TindImport value) {
  return EnumValueToStr(value, kTindImportCodes);
}
inline TindImport StrToTindImport(bool& ok, std::string_view s) {
  return StrToEnumValue(ok, s, kTindImportCodes);
}

// motRedAdRem
enum TmotRedAdRem : std::uint8_t { motTranspColetivo, motOutros };
inline constexpr auto kTmotRedAdRemCodes = std::to_array<CodeEntry<TmotRedAdRem>>({
    {motTranspColetivo, "1"},
    {motOutros, "9"},
});
static_assert(RowsFollowDeclarationOrder(kTmotRedAdRemCodes));
inline std::string TmotRedAdRemToStr(TmotRedAdRem value) {
  return EnumValueToStr(value, kTmotRedAdRemCodes);
}
inline TmotRedAdRem StrToTmotRedAdRem(bool& ok, std::string_view s) {
  return StrToEnumValue(ok, s, kTmotRedAdRemCodes);
}

// Where the DANFE shows the payment information: never, in the additional
// information, in a box of its own. No code.
enum TpcnInformacoesDePagamento : std::uint8_t { eipNunca, eipAdicionais, eipQuadro };

}  // namespace velnor
