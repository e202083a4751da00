/*
 * Checks the conversions between fiscal enum values and their code texts, names, groups and
 * printed descriptions. A sweep walks the rows of the .def files through a shared include, and
 * hand-written cases pin exact results, so an error in a table cannot confirm itself. Reading
 * functions take an ok flag and still return a value when they refuse a code, so the flag must be
 * checked along with the result. Writing functions give blank text for the out-of-range values
 * tried here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <optional>
#include <type_traits>

#include "fiscal/codes/document_codes.h"
#include "fiscal/codes/event_types.h"
#include "fiscal/codes/payment_transport_codes.h"
#include "fiscal/codes/schema_dfe.h"
#include "fiscal/codes/tax_codes.h"
#include "platform/text/utf8.h"
#include "tests/support/code_table_checks.h"

namespace velnor {
namespace {

// The columns besides the codes, each through its own conversion.
void CheckCodeColumns(const CstIcmsRow& row) {
  EXPECT_EQ(TpcnCSTIcmsToGroupId(row.value), row.groupId);
  EXPECT_EQ(IcmsGroupOfCst(row.value, 4.0), row.group);
  // An empty groupBefore400 means the older layout uses the same group, so the column is filled
  // just where the two differ.
  EXPECT_EQ(IcmsGroupOfCst(row.value, 3.10), row.groupBefore400.empty() ? row.group : row.groupBefore400);
  EXPECT_EQ(IsMonophasicIcmsCst(row.value), row.singleStage);
}
void CheckCodeColumns(const CsosnIcmsRow& row) {
  EXPECT_EQ(TpcnCSOSNIcmsToGroupCode(row.value), row.groupCode);
  EXPECT_EQ(TpcnCSOSNIcmsToGroupId(row.value), row.groupId);
}
void CheckCodeColumns(const TpEventoRow& row) {
  EXPECT_EQ(TpcnTpEventoToStr(row.value), row.code);
  EXPECT_EQ(TpcnTpEventoToName(row.value), row.label);
  // Comparing addresses requires a reference into the table itself, not a copy, and requires that
  // a row's index equals its enum value.
  EXPECT_EQ(&RowOfEvento(row.value), &kTpcnTpEventoRows[row.value]);
  // A type shown or printed has a description; one archived has a shelf and a name of its key.
  if (!row.display.empty() || !row.title.empty()) {
    EXPECT_FALSE(row.description.empty());
  }
  // Both columns are filled or both are empty.
  EXPECT_EQ(row.shelf.empty(), row.archivedAs.empty());
  if (!row.archivedAs.empty()) {
    EXPECT_TRUE(row.archivedAs.starts_with("<key>"));
  }
}

// Every conversion of every code table of the fiscal codes, both ways, from
// the rows of their .def files.
TEST(FiscalCodeTables, EveryRowConvertsBothWays) {
  // Shared by the includes below, which add their rows to it; the final check therefore has to
  // come after the last one.
  test::CodeRowsTally tally;
// Names the table for the include that follows. The macro is defined again with another path for
// the next table, which is valid only if the include undefines it first. A new .def file needs its
// own pair here.
#define VELNOR_CODE_ROWS "fiscal/codes/document_codes.def"
#include "tests/support/code_row_checks.inc"
#define VELNOR_CODE_ROWS "fiscal/codes/event_types.def"
#include "tests/support/code_row_checks.inc"
#define VELNOR_CODE_ROWS "fiscal/codes/payment_transport_codes.def"
#include "tests/support/code_row_checks.inc"
#define VELNOR_CODE_ROWS "fiscal/codes/schema_dfe.def"
#include "tests/support/code_row_checks.inc"
#define VELNOR_CODE_ROWS "fiscal/codes/tax_codes.def"
#include "tests/support/code_row_checks.inc"
  tally.ExpectRowsOfEveryTable();
}

// Each direction of the ICMS situation keeps its own column.
TEST(FiscalCodeTables, CstIcmsReadsAndWritesItsOwnColumns) {
  ASSERT_EQ(kTpcnCSTIcmsRows.size(), 25u);
  std::set<int> ordinals;
  for (const CstIcmsRow& row : kTpcnCSTIcmsRows) {
    SCOPED_TRACE(std::string(row.read));
    ordinals.insert(row.value);
    // Starting at false catches a reader that leaves the flag untouched.
    bool ok = false;
    EXPECT_EQ(StrToTpcnCSTIcms(ok, row.read), row.value);
    EXPECT_TRUE(ok);
    // Codes are read without regard to letter case.
    EXPECT_EQ(StrToTpcnCSTIcms(ok, text::UpperCase(row.read)), row.value);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TpcnCSTIcmsToStr(row.value), row.written);
    EXPECT_EQ(TpcnCSTIcmsToGroupId(row.value), row.groupId);
  }
  // 25 distinct values with 24 as the highest leave no duplicate and, with none negative, no gap
  // from 0 to 24.
  EXPECT_EQ(ordinals.size(), 25u);
  EXPECT_EQ(*ordinals.rbegin(), 24);

  // Several values write the same two digits, so writing and reading back loses the distinction:
  // cstPart10 writes "10", which reads as cst10.
  struct Case {
    TpcnCSTIcms value;
    const char* written;
    TpcnCSTIcms readBack;
  } const marked[] = {
      {cstICMSOutraUF, "90", cst90},
      {cstPart10, "10", cst10},
      {cstPart90, "90", cst90},
      {cstRep41, "41", cst41},
      {cstRep60, "60", cst60},
  };
  for (const Case& c : marked) {
    EXPECT_EQ(TpcnCSTIcmsToStr(c.value), c.written);
    bool ok = false;
    EXPECT_EQ(StrToTpcnCSTIcms(ok, c.written), c.readBack);
    EXPECT_TRUE(ok);
  }
}

TEST(FiscalCodeTables, EventTypes) {
  // Adding an event type changes this count, the named count below and the first out-of-range
  // number, 74.
  ASSERT_EQ(kTpcnTpEventoRows.size(), 74u);
  int named = 0;
  for (const TpEventoRow& row : kTpcnTpEventoRows) {
    SCOPED_TRACE(std::string(row.label));
    EXPECT_EQ(TpcnTpEventoToStr(row.value), row.code);
    EXPECT_EQ(TpcnTpEventoToName(row.value), row.label);
    if (!row.label.empty()) ++named;
    // teNaoMapeado is left out because its code, -99999, has a minus sign and would fail the digit
    // check.
    if (row.value != teNaoMapeado) {
      EXPECT_EQ(row.code.size(), 6u);
      EXPECT_TRUE(std::all_of(row.code.begin(), row.code.end(),
                                [](char c) { return c >= '0' && c <= '9'; }));
    }
  }
  // The other 9 of the 74 rows have no name, teComprEntrega among them.
  EXPECT_EQ(named, 65);
  // The last event has ordinal 73, so 74 is one past the table and must give blank text instead of
  // reading beyond it.
  EXPECT_EQ(TpcnTpEventoToStr(static_cast<TpcnTpEvento>(74)), "");
  EXPECT_EQ(TpcnTpEventoToName(static_cast<TpcnTpEvento>(74)), "");
}

// Cases the code tables must answer, independent of how the tables are written.
TEST(FiscalCodeTables, KnownCases) {
  bool ok = true;
  EXPECT_EQ(TpcnCRTToStr(crtRegimeNormal), "3");
  // Blank and "4" both return crtRegimeNormal, but blank is accepted and "4" is refused, so the
  // flag alone tells them apart.
  EXPECT_EQ(StrToTpcnCRT(ok, ""), crtRegimeNormal);
  EXPECT_TRUE(ok);
  EXPECT_EQ(StrToTpcnCRT(ok, "3"), crtRegimeNormal);
  EXPECT_TRUE(ok);
  EXPECT_EQ(StrToTpcnCRT(ok, "4"), crtRegimeNormal);
  EXPECT_FALSE(ok);
  EXPECT_EQ(static_cast<int>(crtRegimeNormal), 2);

  EXPECT_EQ(StrToTpcnCSTIcms(ok, "sn"), cstICMSSN);
  EXPECT_TRUE(ok);
  // Blanks are not trimmed: the leading space makes the code unknown, and the reader falls back to
  // cstVazio.
  EXPECT_EQ(StrToTpcnCSTIcms(ok, " 00"), cstVazio);
  EXPECT_FALSE(ok);
  // Read as "91" but written as "90", because the two directions use separate columns.
  EXPECT_EQ(StrToTpcnCSTIcms(ok, "91"), cstICMSOutraUF);
  EXPECT_TRUE(ok);
  EXPECT_EQ(TpcnCSTIcmsToStr(cstICMSOutraUF), "90");
  EXPECT_EQ(StrToTpcnCSTIcms(ok, "10PART"), cstPart10);
  EXPECT_TRUE(ok);
  EXPECT_EQ(StrToTpcnCSTIcms(ok, "99"), cstVazio);
  EXPECT_FALSE(ok);
  EXPECT_EQ(static_cast<int>(cstVazio), 17);
  EXPECT_EQ(static_cast<int>(cst61), 24);

  // Whether blank counts as a code depends on the table: it is refused here and accepted for the
  // payment indicator below.
  EXPECT_EQ(StrToTpcnTipoAmbiente(ok, ""), taProducao);
  EXPECT_FALSE(ok);
  EXPECT_EQ(StrToTpcnIndicadorPagamento(ok, ""), ipNenhum);
  EXPECT_TRUE(ok);
  EXPECT_EQ(TpcnIndicadorPagamentoToStr(ipNenhum), "");
  EXPECT_EQ(StrToTpcnECFModRef(ok, "2b"), ECFModRef2B);
  EXPECT_TRUE(ok);
  EXPECT_EQ(StrToTpcnTipoAutor(ok, "4"), taEmpresaEmitente);
  EXPECT_FALSE(ok);
  EXPECT_EQ(StrToTpcteModal(ok, "1"), mdRodoviario);
  EXPECT_FALSE(ok);
  EXPECT_EQ(StrToTpcnTipoEmissao(ok, "0"), teNormal);
  EXPECT_FALSE(ok);
  EXPECT_EQ(TpcnIndicadorProcessoToDescription(ipJusticaFederal), "JUSTIÇA FEDERAL");
  EXPECT_EQ(TpcnIndicadorProcessoToDescription(ipSecexRFB), "SECEX / RFB");

  // Blank is accepted and read as 255, and writing the absent value gives blank again, so an
  // omitted field survives the round trip.
  EXPECT_EQ(StrToTpcnDeterminacaoBaseIcmsST(ok, ""), 255);
  EXPECT_TRUE(ok);
  EXPECT_EQ(TpcnDeterminacaoBaseIcmsSTToStr(kAbsentValue<TpcnDeterminacaoBaseIcmsST>), "");
  EXPECT_EQ(StrToTpcnMotivoDesoneracaoICMS(ok, ""), 255);
  EXPECT_TRUE(ok);
  // The accepted codes have a gap: "13" is refused while "16" is valid, so a plain range check
  // would not do.
  EXPECT_EQ(StrToTpcnMotivoDesoneracaoICMS(ok, "13"), mdiTaxi);
  EXPECT_FALSE(ok);
  EXPECT_EQ(StrToTpcnMotivoDesoneracaoICMS(ok, "16"), mdiOlimpiadaRio2016);
  EXPECT_TRUE(ok);
  EXPECT_EQ(StrToTpcnRegTribISSQN(ok, "7"), RTISSNenhum);
  EXPECT_FALSE(ok);
  EXPECT_EQ(TpcnRegTribISSQNToStr(RTISSNenhum), "0");
  // Ordinal 6 is written as "0", just as ipi01 below has ordinal 4 and code "01". Casting an enum
  // to its number does not give its code.
  EXPECT_EQ(static_cast<int>(RTISSNenhum), 6);
  EXPECT_EQ(StrToTpcnIndicadorTotal(ok, "2"), itNaoSomaTotalNFe);
  EXPECT_FALSE(ok);
  EXPECT_EQ(static_cast<int>(itSomaTotalNFe), 0);
  EXPECT_EQ(StrToTpcnISSQNcSitTrib(ok, "n"), ISSQNcSitTribNORMAL);
  EXPECT_TRUE(ok);
  EXPECT_EQ(StrToTpcnCstPis(ok, "57"), pis01);
  EXPECT_FALSE(ok);
  EXPECT_EQ(TpcnCstPisToStr(pis49), "49");
  EXPECT_EQ(TpcnCstCofinsToStr(cof01), "01");
  EXPECT_EQ(TpcnCstIpiToStr(ipi01), "01");
  EXPECT_EQ(static_cast<int>(ipi01), 4);

  EXPECT_EQ(StrToTpcnFormaPagamento(ok, "06"), fpDinheiro);
  EXPECT_FALSE(ok);
  EXPECT_EQ(TpcnFormaPagamentoToStr(fpPagamentoInstantaneo), "17");
  EXPECT_EQ(StrToTpcnBandeiraCartao(ok, ""), 255);
  EXPECT_TRUE(ok);
  EXPECT_EQ(TpcnBandeiraCartaoToStr(kAbsentValue<TpcnBandeiraCartao>), "");
  EXPECT_EQ(TpcnBandeiraCartaoToStr(bcOutros), "99");
  EXPECT_EQ(StrToTpcnTipoViaTransp(ok, "14"), tvMaritima);
  EXPECT_FALSE(ok);
  EXPECT_EQ(TpcnTipoViaTranspToStr(tvPorReboque), "13");
  EXPECT_EQ(StrToTtpIntegra(ok, ""), tiNaoInformado);
  EXPECT_TRUE(ok);

  EXPECT_EQ(TpcnTpEventoToStr(teNaoMapeado), "-99999");
  // Two events share the code 110112, so the code alone cannot identify the event.
  EXPECT_EQ(TpcnTpEventoToStr(teCancSubst), "110112");
  EXPECT_EQ(TpcnTpEventoToStr(teEncerramento), "110112");
  EXPECT_EQ(TpcnTpEventoToStr(teCancInsucessoEntregaCTe), "110191");
  EXPECT_EQ(TpcnTpEventoToName(teCancSubst), "CancelamentoPorSubstituicao");
  EXPECT_EQ(TpcnTpEventoToName(teautorizadoRedespIntermed), "AutorizadoRedespIntermed");
  EXPECT_EQ(TpcnTpEventoToName(teComprEntrega), "");
  EXPECT_EQ(static_cast<int>(teCancInsucessoEntregaCTe), 73);
}

TEST(FiscalCodeTables, CsosnGroups) {
  // Codes 102, 103, 300 and 400 share group 102, and 202 and 203 share group 202. The last two
  // cases are numbers without a named value and give blanks.
  struct Case {
    TpcnCSOSNIcms value;
    const char* groupCode;
    const char* groupId;
  } const cases[] = {
      {csosnVazio, "", ""},       {csosn101, "101", "10c"}, {csosn102, "102", "10d"},
      {csosn103, "102", "10d"},   {csosn201, "201", "10e"}, {csosn202, "202", "10f"},
      {csosn203, "202", "10f"},   {csosn300, "102", "10d"}, {csosn400, "102", "10d"},
      {csosn500, "500", "10g"},   {csosn900, "900", "10h"},
      {static_cast<TpcnCSOSNIcms>(11), "", ""},
      {static_cast<TpcnCSOSNIcms>(255), "", ""},
  };
  for (const Case& c : cases) {
    // The enum is printed as a number so that a failure shows which case it was.
    EXPECT_EQ(TpcnCSOSNIcmsToGroupCode(c.value), c.groupCode) << static_cast<int>(c.value);
    EXPECT_EQ(TpcnCSOSNIcmsToGroupId(c.value), c.groupId) << static_cast<int>(c.value);
  }
}

TEST(FiscalCodeTables, PrintedPaymentTexts) {
  // The free text replaces the label only for fpOutro and only when it is filled; for a cheque it
  // is ignored.
  EXPECT_EQ(TpcnFormaPagamentoAndXPagToDescription(fpOutro, "Permuta"), "Permuta");
  EXPECT_EQ(TpcnFormaPagamentoAndXPagToDescription(fpOutro, ""), "Outro");
  EXPECT_EQ(TpcnFormaPagamentoAndXPagToDescription(fpCheque, "Permuta"), "Cheque");
  EXPECT_EQ(TpcnFormaPagamentoToDescription(fpCartaoCredito), "Cartão de Crédito");
  EXPECT_EQ(TpcnFormaPagamentoToDescription(fpPagamentoInstantaneo),
            "Pagamento Instantâneo (PIX)");
  EXPECT_EQ(TpcnFormaPagamentoToDescription(static_cast<TpcnFormaPagamento>(18)), "");
  // The label column doubles as the printed text, so a changed label changes what is printed.
  for (const FormaPagamentoRow& row : kTpcnFormaPagamentoRows) {
    EXPECT_EQ(TpcnFormaPagamentoToDescription(row.value), row.label);
  }

  EXPECT_EQ(TpcnBandeiraCartaoToDescription(bcDinersClub), "Diners Club");
  EXPECT_EQ(TpcnBandeiraCartaoToDescription(bcOutros), "Outros");
  EXPECT_EQ(TpcnBandeiraCartaoToDescription(kAbsentValue<TpcnBandeiraCartao>), "");
  EXPECT_EQ(TpcnBandeiraCartaoToDescription(static_cast<TpcnBandeiraCartao>(28)), "");
  for (const BandeiraCartaoRow& row : kTpcnBandeiraCartaoRows) {
    EXPECT_EQ(TpcnBandeiraCartaoToDescription(row.value), row.label);
  }
}

}  // namespace
}  // namespace velnor
