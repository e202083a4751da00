#pragma once

// The DANFCe's texts of an item's quantity, unit value and additions, and of
// the totals, on the roll and on the A4 page.

#include <string>

#include "platform/numbers/currency.h"

namespace velnor {

class TNFe;
class TProd;
class TICMSTot;

namespace danfce {

// The item's freight, insurance and other expenses together.
std::string AcrescimosItemA4(const TProd& prod);
// The count of items in groups of three: "1.234".
std::string QuantidadeItensA4(const TNFe& nfe);
// The total's insurance and other expenses together, as danfe::SignedReais.
std::string AcrescimosTotalA4(const TICMSTot& totals);
// The products' value less the discount, plus other expenses and freight, less
// the approximate taxes given, as danfe::Reais.
std::string ValorSemTributosA4(const TICMSTot& totals, Currency federal, Currency state, Currency municipal);

// The roll's item line when it is neither fitted to one line nor to two: the
// item's number in 3 digits (its first 3 past 999), the code, the trimmed
// xProd, then the additional text when it is not blank.
std::string LinhaItemRolo(const TProd& prod, const std::string& codigo, const std::string& adicional);

// How the roll prints an item: all on one line, the description on a line of
// its own, or the layout's line with the additional text.
enum class FormaItemRolo { kUmaLinha, kDuasLinhas, kLinhaDoLayout };

// Where the printing fits the item's description into the item line.
inline constexpr const char* kMarcadorDescricao = "[DesProd]";

// The roll's texts of an item, from the component's code, quantity and unit
// value texts. `linha`: on one line the number, the code, the marker, the
// quantity, the unit, " X ", the unit value and the item's value; on two the
// number, the code and the marker; else LinhaItemRolo. Beside it, but on one
// line: `quantidadeValor`, "| <quantity>|<unit> X <unit value>|", and `total`,
// the item's value.
struct TextosItemRolo {
  std::string linha;
  std::string quantidadeValor;
  std::string total;
};
TextosItemRolo ItemRolo(const TProd& prod, FormaItemRolo forma, const std::string& codigo,
                        const std::string& quantidade, const std::string& unitario, const std::string& adicional);
// The roll's item discount: "-1,00".
std::string DescontoItemRolo(double desconto);
// The roll's item freight, and its insurance and other expenses together: "+1,00".
std::string FreteItemRolo(const TProd& prod);
std::string OutrosItemRolo(const TProd& prod);
// The roll's count of items in 3 digits (its first 3 past 999).
std::string QuantidadeItensRolo(const TNFe& nfe);
// The roll's total of products and services.
std::string TotalRolo(const TNFe& nfe);
// The roll's total discount after "-"; freight, and insurance and other
// expenses together, after "+".
std::string DescontoTotalRolo(double desconto);
std::string FreteTotalRolo(const TICMSTot& totals);
std::string AcrescimosTotalRolo(const TICMSTot& totals);

}  // namespace danfce
}  // namespace velnor
