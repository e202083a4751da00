#pragma once

// Codes of the payment group (payment form, card brand, payment integration)
// with the texts printed for forms and brands, and of the import declaration's
// transport and intermediation. Enumerations keep their declared order.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/codes/code_table.h"

namespace velnor {

// tpIntegra
enum TtpIntegra : std::uint8_t { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };
inline constexpr auto kTtpIntegraCodes = std::to_array<CodeEntry<TtpIntegra>>({
    {tiNaoInformado, ""},
    {tiPagIntegrado, "1"},
    {tiPagNaoIntegrado, "2"},
});
static_assert(RowsFollowDeclarationOrder(kTtpIntegraCodes));

// tpViaTransp
enum TpcnTipoViaTransp : std::uint8_t {
  tvMaritima,
  tvFluvial,
  tvLacustre,
  tvAerea,
  tvPostal,
  tvFerroviaria,
  tvRodoviaria,
  tvConduto,
  tvMeiosProprios,
  tvEntradaSaidaFicta,
  tvCourier,
  tvEmMaos,
  tvPorReboque,
};
inline constexpr auto kTpcnTipoViaTranspCodes = std::to_array<CodeEntry<TpcnTipoViaTransp>>({
    {tvMaritima, "1"},
    {tvFluvial, "2"},
    {tvLacustre, "3"},
    {tvAerea, "4"},
    {tvPostal, "5"},
    {tvFerroviaria, "6"},
    {tvRodoviaria, "7"},
    {tvConduto, "8"},
    {tvMeiosProprios, "9"},
    {tvEntradaSaidaFicta, "10"},
    {tvCourier, "11"},
    {tvEmMaos, "12"},
    {tvPorReboque, "13"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnTipoViaTranspCodes));

// tpIntermedio
enum TpcnTipoIntermedio : std::uint8_t { tiContaPropria, tiContaOrdem, tiEncomenda };
inline constexpr auto kTpcnTipoIntermedioCodes = std::to_array<CodeEntry<TpcnTipoIntermedio>>({
    {tiContaPropria, "1"},
    {tiContaOrdem, "2"},
    {tiEncomenda, "3"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnTipoIntermedioCodes));

// tPag, with the text printed for the payment
enum TpcnFormaPagamento : std::uint8_t {
  fpDinheiro,
  fpCheque,
  fpCartaoCredito,
  fpCartaoDebito,
  fpCreditoLoja,
  fpValeAlimentacao,
  fpValeRefeicao,
  fpValePresente,
  fpValeCombustivel,
  fpDuplicataMercantil,
  fpBoletoBancario,
  fpDepositoBancario,
  fpPagamentoInstantaneo,
  fpTransfBancario,
  fpProgramaFidelidade,
  fpSemPagamento,
  fpRegimeEspecial,
  fpOutro,
};
using FormaPagamentoRow = LabelledCodeEntry<TpcnFormaPagamento>;
inline constexpr auto kTpcnFormaPagamentoRows = std::to_array<FormaPagamentoRow>({
    {fpDinheiro, "01", "Dinheiro"},
    {fpCheque, "02", "Cheque"},
    {fpCartaoCredito, "03", "Cartão de Crédito"},
    {fpCartaoDebito, "04", "Cartão de Débito"},
    {fpCreditoLoja, "05", "Crédito Loja"},
    {fpValeAlimentacao, "10", "Vale Alimentação"},
    {fpValeRefeicao, "11", "Vale Refeição"},
    {fpValePresente, "12", "Vale Presente"},
    {fpValeCombustivel, "13", "Vale Combustível"},
    {fpDuplicataMercantil, "14", "Duplicata Mercantil"},
    {fpBoletoBancario, "15", "Boleto Bancário"},
    {fpDepositoBancario, "16", "Deposito Bancário"},
    {fpPagamentoInstantaneo, "17", "Pagamento Instantâneo (PIX)"},
    {fpTransfBancario, "18", "Transferência Bancária"},
    {fpProgramaFidelidade, "19", "Programa Fidelidade"},
    {fpSemPagamento, "90", "Sem Pagamento"},
    {fpRegimeEspecial, "98", "Regime Especial NFF"},
    {fpOutro, "99", "Outro"},
});
static_assert(RowsFollowDeclarationOrder(kTpcnFormaPagamentoRows));
// The free text xPag of an "other" payment that has one, else the form's text.
inline std::string TpcnFormaPagamentoAndXPagToDescription(TpcnFormaPagamento value,
                                                          std::string_view xPag) {
  if (value == fpOutro && !xPag.empty()) return std::string(xPag);
  return EnumValueToStr(value, kTpcnFormaPagamentoRows, &FormaPagamentoRow::label);
}
inline std::string TpcnFormaPagamentoToDescription(TpcnFormaPagamento value) {
  return TpcnFormaPagamentoAndXPagToDescription(value, "");
}

// tBand, with the brand name printed; an absent element is the ordinal 255
enum TpcnBandeiraCartao : std::uint8_t {
  bcVisa,
  bcMasterCard,
  bcAmericanExpress,
  bcSorocred,
  bcDinersClub,
  bcElo,
  bcHipercard,
  bcAura,
  bcCabal,
  bcAlelo,
  bcBanesCard,
  bcCalCard,
  bcCredz,
  bcDiscover,
  bcGoodCard,
  bcGreenCard,
  bcHiper,
  bcJcB,
  bcMais,
  bcMaxVan,
  bcPolicard,
  bcRedeCompras,
  bcSodexo,
  bcValeCard,
  bcVerocheque,
  bcVR,
  bcTicket,
  bcOutros,
};
using BandeiraCartaoRow = LabelledCodeEntry<TpcnBandeiraCartao>;
inline constexpr auto kTpcnBandeiraCartaoRows = std::to_array<BandeiraCartaoRow>({
    {bcVisa, "01", "Visa"},
    {bcMasterCard, "02", "MasterCard"},
    {bcAmericanExpress, "03", "AmericanExpress"},
    {bcSorocred, "04", "Sorocred"},
    {bcDinersClub, "05", "Diners Club"},
    {bcElo, "06", "Elo"},
    {bcHipercard, "07", "Hipercard"},
    {bcAura, "08", "Aura"},
    {bcCabal, "09", "Cabal"},
    {bcAlelo, "10", "Alelo"},
    {bcBanesCard, "11", "BanesCard"},
    {bcCalCard, "12", "CalCard"},
    {bcCredz, "13", "Credz"},
    {bcDiscover, "14", "Discover"},
    {bcGoodCard, "15", "GoodCard"},
    {bcGreenCard, "16", "GreenCard"},
    {bcHiper, "17", "Hiper"},
    {bcJcB, "18", "JcB"},
    {bcMais, "19", "Mais"},
    {bcMaxVan, "20", "MaxVan"},
    {bcPolicard, "21", "Policard"},
    {bcRedeCompras, "22", "RedeCompras"},
    {bcSodexo, "23", "Sodexo"},
    {bcValeCard, "24", "ValeCard"},
    {bcVerocheque, "25", "Verocheque"},
    {bcVR, "26", "VR"},
    {bcTicket, "27", "Ticket"},
    {bcOutros, "99", "Outros"},
    {kAbsentValue<TpcnBandeiraCartao>, "", ""},
});
static_assert(RowsFollowDeclarationOrder(kTpcnBandeiraCartaoRows));
inline std::string TpcnBandeiraCartaoToDescription(TpcnBandeiraCartao value) {
  return EnumValueToStr(value, kTpcnBandeiraCartaoRows, &BandeiraCartaoRow::label);
}

// The conversions of every table above.
#define VELNOR_CODE_TABLE VELNOR_CODE_CONVERSIONS
#include "fiscal/codes/payment_transport_codes.def"
#undef VELNOR_CODE_TABLE

}  // namespace velnor
