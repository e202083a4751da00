#pragma once

// Codes of the note's identification group, of the parties, of referenced
// documents and process references, of event details, of the CSC
// administration and of two fields of distribution responses. Enumerations keep
// their declared order: stored ordinals rely on it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/codes/code_table.h"

namespace velnor {

// tpAmb
enum TpcnTipoAmbiente : std::uint8_t { taProducao, taHomologacao };
inline constexpr auto kTpcnTipoAmbienteCodes = std::to_array<CodeEntry<TpcnTipoAmbiente>>({
    {taProducao, "1"},
    {taHomologacao, "2"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnTipoAmbienteCodes));

// tpEmis
enum TpcnTipoEmissao : std::uint8_t {
  teNormal,
  teContingencia,
  teSCAN,
  teDPEC,
  teFSDA,
  teSVCAN,
  teSVCRS,
  teSVCSP,
  teOffLine,
};
inline constexpr auto kTpcnTipoEmissaoCodes = std::to_array<CodeEntry<TpcnTipoEmissao>>({
    {teNormal, "1"},
    {teContingencia, "2"},
    {teSCAN, "3"},
    {teDPEC, "4"},
    {teFSDA, "5"},
    {teSVCAN, "6"},
    {teSVCRS, "7"},
    {teSVCSP, "8"},
    {teOffLine, "9"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnTipoEmissaoCodes));

// tpImp
enum TpcnTipoImpressao : std::uint8_t {
  tiSemGeracao,
  tiRetrato,
  tiPaisagem,
  tiSimplificado,
  tiNFCe,
  tiMsgEletronica,
};
inline constexpr auto kTpcnTipoImpressaoCodes = std::to_array<CodeEntry<TpcnTipoImpressao>>({
    {tiSemGeracao, "0"},
    {tiRetrato, "1"},
    {tiPaisagem, "2"},
    {tiSimplificado, "3"},
    {tiNFCe, "4"},
    {tiMsgEletronica, "5"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnTipoImpressaoCodes));

// procEmi
enum TpcnProcessoEmissao : std::uint8_t {
  peAplicativoContribuinte,
  peAvulsaFisco,
  peAvulsaContribuinte,
  peContribuinteAplicativoFisco,
};
inline constexpr auto kTpcnProcessoEmissaoCodes = std::to_array<CodeEntry<TpcnProcessoEmissao>>({
    {peAplicativoContribuinte, "0"},
    {peAvulsaFisco, "1"},
    {peAvulsaContribuinte, "2"},
    {peContribuinteAplicativoFisco, "3"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnProcessoEmissaoCodes));

// tpNF
enum TpcnTipoNFe : std::uint8_t { tnEntrada, tnSaida };
inline constexpr auto kTpcnTipoNFeCodes = std::to_array<CodeEntry<TpcnTipoNFe>>({
    {tnEntrada, "0"},
    {tnSaida, "1"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnTipoNFeCodes));

// idDest
enum TpcnDestinoOperacao : std::uint8_t { doInterna, doInterestadual, doExterior };
inline constexpr auto kTpcnDestinoOperacaoCodes = std::to_array<CodeEntry<TpcnDestinoOperacao>>({
    {doInterna, "1"},
    {doInterestadual, "2"},
    {doExterior, "3"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnDestinoOperacaoCodes));

// indFinal
enum TpcnConsumidorFinal : std::uint8_t { cfNao, cfConsumidorFinal };
inline constexpr auto kTpcnConsumidorFinalCodes = std::to_array<CodeEntry<TpcnConsumidorFinal>>({
    {cfNao, "0"},
    {cfConsumidorFinal, "1"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnConsumidorFinalCodes));

// indPres
enum TpcnPresencaComprador : std::uint8_t {
  pcNao,
  pcPresencial,
  pcInternet,
  pcTeleatendimento,
  pcEntregaDomicilio,
  pcPresencialForaEstabelecimento,
  pcOutros,
};
inline constexpr auto kTpcnPresencaCompradorCodes =
    std::to_array<CodeEntry<TpcnPresencaComprador>>({
        {pcNao, "0"},
        {pcPresencial, "1"},
        {pcInternet, "2"},
        {pcTeleatendimento, "3"},
        {pcEntregaDomicilio, "4"},
        {pcPresencialForaEstabelecimento, "5"},
        {pcOutros, "9"},
    });
static_assert(RowsFollowDeclarationOrder(kTpcnPresencaCompradorCodes));

// indPag, in the identification group and in the payment detail
enum TpcnIndicadorPagamento : std::uint8_t { ipVista, ipPrazo, ipOutras, ipNenhum };
inline constexpr auto kTpcnIndicadorPagamentoCodes =
    std::to_array<CodeEntry<TpcnIndicadorPagamento>>({
        {ipVista, "0"},
        {ipPrazo, "1"},
        {ipOutras, "2"},
        {ipNenhum, ""},
    });
static_assert(RowsFollowDeclarationOrder(kTpcnIndicadorPagamentoCodes));

// indIEDest
enum TpcnindIEDest : std::uint8_t { inContribuinte, inIsento, inNaoContribuinte };
inline constexpr auto kTpcnindIEDestCodes = std::to_array<CodeEntry<TpcnindIEDest>>({
    {inContribuinte, "1"},
    {inIsento, "2"},
    {inNaoContribuinte, "9"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnindIEDestCodes));

// CRT. The normal regime has two codes: the empty one is read, "3" is written.
enum TpcnCRT : std::uint8_t { crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal };
inline constexpr auto kTpcnCRTCodes = std::to_array<CodeEntry<TpcnCRT>>({
    {crtRegimeNormal, ""},
    {crtSimplesNacional, "1"},
    {crtSimplesExcessoReceita, "2"},
    {crtRegimeNormal, "3"},
});
static_assert(RowsHoldOrdinals(kTpcnCRTCodes, {2, 0, 1, 2}));

// mod of a referenced fiscal-printer coupon
enum TpcnECFModRef : std::uint8_t { ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D };
inline constexpr auto kTpcnECFModRefCodes = std::to_array<CodeEntry<TpcnECFModRef>>({
    {ECFModRefVazio, ""},
    {ECFModRef2B, "2B"},
    {ECFModRef2C, "2C"},
    {ECFModRef2D, "2D"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnECFModRefCodes));

// indProc of a process reference, with the text the DANFE prints for it
enum TpcnIndicadorProcesso : std::uint8_t {
  ipSEFAZ,
  ipJusticaFederal,
  ipJusticaEstadual,
  ipSecexRFB,
  ipOutros,
};
using IndicadorProcessoRow = LabelledCodeEntry<TpcnIndicadorProcesso>;
inline constexpr auto kTpcnIndicadorProcessoRows = std::to_array<IndicadorProcessoRow>({
    {ipSEFAZ, "0", "SEFAZ"},
    {ipJusticaFederal, "1", "JUSTIÇA FEDERAL"},
    {ipJusticaEstadual, "2", "JUSTIÇA ESTADUAL"},
    {ipSecexRFB, "3", "SECEX / RFB"},
    {ipOutros, "9", "OUTROS"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnIndicadorProcessoRows));
inline std::string TpcnIndicadorProcessoToDescription(TpcnIndicadorProcesso value) {
  return EnumValueToStr(value, kTpcnIndicadorProcessoRows, &IndicadorProcessoRow::label);
}

// tpAutor of an event's details
enum TpcnTipoAutor : std::uint8_t {
  taEmpresaEmitente,
  taEmpresaDestinataria,
  taEmpresa,
  taFisco,
  taRFB,
  taOutros,
};
inline constexpr auto kTpcnTipoAutorCodes = std::to_array<CodeEntry<TpcnTipoAutor>>({
    {taEmpresaEmitente, "1"},
    {taEmpresaDestinataria, "2"},
    {taEmpresa, "3"},
    {taFisco, "5"},
    {taRFB, "6"},
    {taOutros, "9"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnTipoAutorCodes));

// indOp of the CSC administration request
enum TpcnIndOperacao : std::uint8_t { ioConsultaCSC, ioNovoCSC, ioRevogaCSC };
inline constexpr auto kTpcnIndOperacaoCodes = std::to_array<CodeEntry<TpcnIndOperacao>>({
    {ioConsultaCSC, "1"},
    {ioNovoCSC, "2"},
    {ioRevogaCSC, "3"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnIndOperacaoCodes));

// cSitNFe of a distribution response; read only
enum TSituacaoDFe : std::uint8_t { snAutorizado, snDenegado, snCancelado, snEncerrado };
inline constexpr auto kTSituacaoDFeCodes = std::to_array<CodeEntry<TSituacaoDFe>>({
    {snAutorizado, "1"},
    {snDenegado, "2"},
    {snCancelado, "3"},
    {snEncerrado, "4"},
});
static_assert(RowsFollowDeclarationOrder(kTSituacaoDFeCodes));

// modal of a distribution response; read only
enum TpcteModal : std::uint8_t {
  mdRodoviario,
  mdAereo,
  mdAquaviario,
  mdFerroviario,
  mdDutoviario,
  mdMultimodal,
};
inline constexpr auto kTpcteModalCodes = std::to_array<CodeEntry<TpcteModal>>({
    {mdRodoviario, "01"},
    {mdAereo, "02"},
    {mdAquaviario, "03"},
    {mdFerroviario, "04"},
    {mdDutoviario, "05"},
    {mdMultimodal, "06"},
});
static_assert(RowsFollowDeclarationOrder(kTpcteModalCodes));

// The conversions of every table above.
#define VELNOR_CODE_TABLE VELNOR_CODE_CONVERSIONS
#include "fiscal/codes/document_codes.def"
#undef VELNOR_CODE_TABLE

}  // namespace velnor
