#pragma once

// Codes of an item's taxes (ICMS, Simples Nacional, IPI, PIS, COFINS, ISSQN)
// and of the indicators that decide whether a value enters the note's total.
// Enumerations keep their declared order: stored ordinals rely on it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/codes/code_table.h"

namespace velnor {

// orig
enum TpcnOrigemMercadoria : std::uint8_t {
  oeNacional,
  oeEstrangeiraImportacaoDireta,
  oeEstrangeiraAdquiridaBrasil,
  oeNacionalConteudoImportacaoSuperior40,
  oeNacionalProcessosBasicos,
  oeNacionalConteudoImportacaoInferiorIgual40,
  oeEstrangeiraImportacaoDiretaSemSimilar,
  oeEstrangeiraAdquiridaBrasilSemSimilar,
  oeNacionalConteudoImportacaoSuperior70,
  oeReservadoParaUsoFuturo,
  oeVazio,
};
inline constexpr auto kTpcnOrigemMercadoriaCodes =
    std::to_array<CodeEntry<TpcnOrigemMercadoria>>({
        {oeNacional, "0"},
        {oeEstrangeiraImportacaoDireta, "1"},
        {oeEstrangeiraAdquiridaBrasil, "2"},
        {oeNacionalConteudoImportacaoSuperior40, "3"},
        {oeNacionalProcessosBasicos, "4"},
        {oeNacionalConteudoImportacaoInferiorIgual40, "5"},
        {oeEstrangeiraImportacaoDiretaSemSimilar, "6"},
        {oeEstrangeiraAdquiridaBrasilSemSimilar, "7"},
        {oeNacionalConteudoImportacaoSuperior70, "8"},
        {oeReservadoParaUsoFuturo, "9"},
        {oeVazio, ""},
    });
static_assert(RowsFollowDeclarationOrder(kTpcnOrigemMercadoriaCodes));

// CST of the ICMS groups. The marked situations (partition, repass, other
// state) are written as a plain two-digit code but read only from their marked
// code, so the two directions use different columns.
enum TpcnCSTIcms : std::uint8_t {
  cst00,
  cst10,
  cst20,
  cst30,
  cst40,
  cst41,
  cst45,
  cst50,
  cst51,
  cst60,
  cst70,
  cst80,
  cst81,
  cst90,
  cstPart10,
  cstPart90,
  cstRep41,
  cstVazio,
  cstICMSOutraUF,
  cstICMSSN,
  cstRep60,
  cst02,
  cst15,
  cst53,
  cst61,
};
struct CstIcmsRow {
  TpcnCSTIcms value;
  std::string_view written;
  std::string_view read;
  std::string_view groupId;  // suffix of the writer's group identifier
};
inline constexpr auto kTpcnCSTIcmsRows = std::to_array<CstIcmsRow>({
    {cstVazio, "", "", ""},
    {cst00, "00", "00", "02"},
    {cst10, "10", "10", "03"},
    {cst20, "20", "20", "04"},
    {cst30, "30", "30", "05"},
    {cst40, "40", "40", "06"},
    {cst41, "41", "41", "06"},
    {cst45, "45", "45", ""},
    {cst50, "50", "50", "06"},
    {cst51, "51", "51", "07"},
    {cst60, "60", "60", "08"},
    {cst70, "70", "70", "09"},
    {cst80, "80", "80", "10"},
    {cst81, "81", "81", "11"},
    {cst90, "90", "90", "12"},
    {cstICMSOutraUF, "90", "91", ""},
    {cstICMSSN, "SN", "SN", ""},
    {cstPart10, "10", "10part", "10a"},
    {cstPart90, "90", "90part", "10a"},
    {cstRep41, "41", "41rep", "10b"},
    {cstRep60, "60", "60rep", "10b"},
    {cst02, "02", "02", "13"},
    {cst15, "15", "15", "14"},
    {cst53, "53", "53", "15"},
    {cst61, "61", "61", "16"},
});
static_assert(RowsHoldOrdinals(kTpcnCSTIcmsRows,
                               {17, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 18, 19, 14, 15, 16, 20, 21, 22, 23, 24}));
inline std::string TpcnCSTIcmsToGroupId(TpcnCSTIcms value) {
  return EnumValueToStr(value, kTpcnCSTIcmsRows, &CstIcmsRow::groupId);
}

// CSOSN. Situations sharing one layout group share its group code and suffix.
enum TpcnCSOSNIcms : std::uint8_t {
  csosnVazio,
  csosn101,
  csosn102,
  csosn103,
  csosn201,
  csosn202,
  csosn203,
  csosn300,
  csosn400,
  csosn500,
  csosn900,
};
struct CsosnIcmsRow {
  TpcnCSOSNIcms value;
  std::string_view code;
  std::string_view groupCode;  // the CSOSN of the ICMSSN group written
  std::string_view groupId;    // suffix of the writer's group identifier
};
inline constexpr auto kTpcnCSOSNIcmsRows = std::to_array<CsosnIcmsRow>({
    {csosnVazio, "", "", ""},
    {csosn101, "101", "101", "10c"},
    {csosn102, "102", "102", "10d"},
    {csosn103, "103", "102", "10d"},
    {csosn201, "201", "201", "10e"},
    {csosn202, "202", "202", "10f"},
    {csosn203, "203", "202", "10f"},
    {csosn300, "300", "102", "10d"},
    {csosn400, "400", "102", "10d"},
    {csosn500, "500", "500", "10g"},
    {csosn900, "900", "900", "10h"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnCSOSNIcmsRows));
inline std::string TpcnCSOSNIcmsToGroupCode(TpcnCSOSNIcms value) {
  return EnumValueToStr(value, kTpcnCSOSNIcmsRows, &CsosnIcmsRow::groupCode);
}
inline std::string TpcnCSOSNIcmsToGroupId(TpcnCSOSNIcms value) {
  return EnumValueToStr(value, kTpcnCSOSNIcmsRows, &CsosnIcmsRow::groupId);
}

// modBC
enum TpcnDeterminacaoBaseIcms : std::uint8_t {
  dbiMargemValorAgregado,
  dbiPauta,
  dbiPrecoTabelado,
  dbiValorOperacao,
  dbiNenhum,
};
inline constexpr auto kTpcnDeterminacaoBaseIcmsCodes =
    std::to_array<CodeEntry<TpcnDeterminacaoBaseIcms>>({
        {dbiMargemValorAgregado, "0"},
        {dbiPauta, "1"},
        {dbiPrecoTabelado, "2"},
        {dbiValorOperacao, "3"},
        {dbiNenhum, ""},
    });
static_assert(RowsFollowDeclarationOrder(kTpcnDeterminacaoBaseIcmsCodes));

// modBCST; an absent element is the ordinal 255
enum TpcnDeterminacaoBaseIcmsST : std::uint8_t {
  dbisPrecoTabelado,
  dbisListaNegativa,
  dbisListaPositiva,
  dbisListaNeutra,
  dbisMargemValorAgregado,
  dbisPauta,
  dbisValordaOperacao,
};
inline constexpr auto kTpcnDeterminacaoBaseIcmsSTCodes =
    std::to_array<CodeEntry<TpcnDeterminacaoBaseIcmsST>>({
        {dbisPrecoTabelado, "0"},
        {dbisListaNegativa, "1"},
        {dbisListaPositiva, "2"},
        {dbisListaNeutra, "3"},
        {dbisMargemValorAgregado, "4"},
        {dbisPauta, "5"},
        {dbisValordaOperacao, "6"},
        {kAbsentValue<TpcnDeterminacaoBaseIcmsST>, ""},
    });
static_assert(RowsFollowDeclarationOrder(kTpcnDeterminacaoBaseIcmsSTCodes));

// motDesICMS and motDesICMSST; an absent element is the ordinal 255
enum TpcnMotivoDesoneracaoICMS : std::uint8_t {
  mdiTaxi,
  mdiDeficienteFisico,
  mdiProdutorAgropecuario,
  mdiFrotistaLocadora,
  mdiDiplomaticoConsular,
  mdiAmazoniaLivreComercio,
  mdiSuframa,
  mdiVendaOrgaosPublicos,
  mdiOutros,
  mdiDeficienteCondutor,
  mdiDeficienteNaoCondutor,
  mdiOrgaoFomento,
  mdiOlimpiadaRio2016,
  mdiSolicitadoFisco,
};
inline constexpr auto kTpcnMotivoDesoneracaoICMSCodes =
    std::to_array<CodeEntry<TpcnMotivoDesoneracaoICMS>>({
        {mdiTaxi, "1"},
        {mdiDeficienteFisico, "2"},
        {mdiProdutorAgropecuario, "3"},
        {mdiFrotistaLocadora, "4"},
        {mdiDiplomaticoConsular, "5"},
        {mdiAmazoniaLivreComercio, "6"},
        {mdiSuframa, "7"},
        {mdiVendaOrgaosPublicos, "8"},
        {mdiOutros, "9"},
        {mdiDeficienteCondutor, "10"},
        {mdiDeficienteNaoCondutor, "11"},
        {mdiOrgaoFomento, "12"},
        {mdiOlimpiadaRio2016, "16"},
        {mdiSolicitadoFisco, "90"},
        {kAbsentValue<TpcnMotivoDesoneracaoICMS>, ""},
    });
static_assert(RowsFollowDeclarationOrder(kTpcnMotivoDesoneracaoICMSCodes));

// CST of the IPI group
enum TpcnCstIpi : std::uint8_t {
  ipi00,
  ipi49,
  ipi50,
  ipi99,
  ipi01,
  ipi02,
  ipi03,
  ipi04,
  ipi05,
  ipi51,
  ipi52,
  ipi53,
  ipi54,
  ipi55,
};
inline constexpr auto kTpcnCstIpiCodes = std::to_array<CodeEntry<TpcnCstIpi>>({
    {ipi00, "00"},
    {ipi49, "49"},
    {ipi50, "50"},
    {ipi99, "99"},
    {ipi01, "01"},
    {ipi02, "02"},
    {ipi03, "03"},
    {ipi04, "04"},
    {ipi05, "05"},
    {ipi51, "51"},
    {ipi52, "52"},
    {ipi53, "53"},
    {ipi54, "54"},
    {ipi55, "55"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnCstIpiCodes));

// CST of the PIS groups and of the COFINS groups: the same codes, in code order.
inline constexpr std::array<std::string_view, 33> kPisCofinsCstCodes = {
    "01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50",
    "51", "52", "53", "54", "55", "56", "60", "61", "62", "63", "64",
    "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99",
};

enum TpcnCstPis : std::uint8_t {
  pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09, pis49, pis50,
  pis51, pis52, pis53, pis54, pis55, pis56, pis60, pis61, pis62, pis63, pis64,
  pis65, pis66, pis67, pis70, pis71, pis72, pis73, pis74, pis75, pis98, pis99,
};
inline constexpr auto kTpcnCstPisCodes =
    CodeTableInDeclarationOrder<TpcnCstPis>(kPisCofinsCstCodes);
static_assert(RowsFollowDeclarationOrder(kTpcnCstPisCodes) && kTpcnCstPisCodes.back().value == pis99);

enum TpcnCstCofins : std::uint8_t {
  cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09, cof49, cof50,
  cof51, cof52, cof53, cof54, cof55, cof56, cof60, cof61, cof62, cof63, cof64,
  cof65, cof66, cof67, cof70, cof71, cof72, cof73, cof74, cof75, cof98, cof99,
};
inline constexpr auto kTpcnCstCofinsCodes =
    CodeTableInDeclarationOrder<TpcnCstCofins>(kPisCofinsCstCodes);
static_assert(RowsFollowDeclarationOrder(kTpcnCstCofinsCodes) && kTpcnCstCofinsCodes.back().value == cof99);

// cSitTrib of the ISSQN group
enum TpcnISSQNcSitTrib : std::uint8_t {
  ISSQNcSitTribVazio,
  ISSQNcSitTribNORMAL,
  ISSQNcSitTribRETIDA,
  ISSQNcSitTribSUBSTITUTA,
  ISSQNcSitTribISENTA,
};
inline constexpr auto kTpcnISSQNcSitTribCodes = std::to_array<CodeEntry<TpcnISSQNcSitTrib>>({
    {ISSQNcSitTribVazio, ""},
    {ISSQNcSitTribNORMAL, "N"},
    {ISSQNcSitTribRETIDA, "R"},
    {ISSQNcSitTribSUBSTITUTA, "S"},
    {ISSQNcSitTribISENTA, "I"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnISSQNcSitTribCodes));

// indISS
enum TpcnindISS : std::uint8_t {
  iiExigivel,
  iiNaoIncidencia,
  iiIsencao,
  iiExportacao,
  iiImunidade,
  iiExigSuspDecisaoJudicial,
  iiExigSuspProcessoAdm,
};
inline constexpr auto kTpcnindISSCodes = std::to_array<CodeEntry<TpcnindISS>>({
    {iiExigivel, "1"},
    {iiNaoIncidencia, "2"},
    {iiIsencao, "3"},
    {iiExportacao, "4"},
    {iiImunidade, "5"},
    {iiExigSuspDecisaoJudicial, "6"},
    {iiExigSuspProcessoAdm, "7"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnindISSCodes));

// indIncentivo
enum TpcnindIncentivo : std::uint8_t { iiSim, iiNao };
inline constexpr auto kTpcnindIncentivoCodes = std::to_array<CodeEntry<TpcnindIncentivo>>({
    {iiSim, "1"},
    {iiNao, "2"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnindIncentivoCodes));

// cRegTrib. "No regime" is declared last but heads the table.
enum TpcnRegTribISSQN : std::uint8_t {
  RTISSMicroempresaMunicipal,
  RTISSEstimativa,
  RTISSSociedadeProfissionais,
  RTISSCooperativa,
  RTISSMEI,
  RTISSMEEPP,
  RTISSNenhum,
};
inline constexpr auto kTpcnRegTribISSQNCodes = std::to_array<CodeEntry<TpcnRegTribISSQN>>({
    {RTISSNenhum, "0"},
    {RTISSMicroempresaMunicipal, "1"},
    {RTISSEstimativa, "2"},
    {RTISSSociedadeProfissionais, "3"},
    {RTISSCooperativa, "4"},
    {RTISSMEI, "5"},
    {RTISSMEEPP, "6"},
});
static_assert(RowsHoldOrdinals(kTpcnRegTribISSQNCodes, {6, 0, 1, 2, 3, 4, 5}));

// indTot. Declared "sums" first, but the table starts with "does not sum".
enum TpcnIndicadorTotal : std::uint8_t { itSomaTotalNFe, itNaoSomaTotalNFe };
inline constexpr auto kTpcnIndicadorTotalCodes = std::to_array<CodeEntry<TpcnIndicadorTotal>>({
    {itNaoSomaTotalNFe, "0"},
    {itSomaTotalNFe, "1"},
});
static_assert(RowsHoldOrdinals(kTpcnIndicadorTotalCodes, {1, 0}));

// indSomaPISST
enum TIndSomaPISST : std::uint8_t { ispNenhum, ispPISSTNaoCompoe, ispPISSTCompoe };
inline constexpr auto kTIndSomaPISSTCodes = std::to_array<CodeEntry<TIndSomaPISST>>({
    {ispNenhum, ""},
    {ispPISSTNaoCompoe, "0"},
    {ispPISSTCompoe, "1"},
});
static_assert(RowsFollowDeclarationOrder(kTIndSomaPISSTCodes));

// indSomaCOFINSST
enum TIndSomaCOFINSST : std::uint8_t { iscNenhum, iscCOFINSSTNaoCompoe, iscCOFINSSTCompoe };
inline constexpr auto kTIndSomaCOFINSSTCodes = std::to_array<CodeEntry<TIndSomaCOFINSST>>({
    {iscNenhum, ""},
    {iscCOFINSSTNaoCompoe, "0"},
    {iscCOFINSSTCompoe, "1"},
});
static_assert(RowsFollowDeclarationOrder(kTIndSomaCOFINSSTCodes));

// The conversions of every table above.
#define VELNOR_CODE_TABLE VELNOR_CODE_CONVERSIONS
#include "fiscal/codes/tax_codes.def"
#undef VELNOR_CODE_TABLE

}  // namespace velnor
