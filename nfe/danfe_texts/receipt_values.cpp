/*
 * Builds the receipt's texts straight from the note's model, one family of functions for the A4
 * page and one for the roll. Amounts are added as Currency and turned into text last, by the danfe
 * helpers or a format pattern. ItemRolo puts the item's texts together and hands the layout's own
 * line to LinhaItemRolo. Nothing is kept between calls.
 */
#include "nfe/danfe_texts/receipt_values.h"

#include "fiscal/codes/number_utils.h"
#include "nfe/danfe_texts/formats.h"
#include "nfe/model/nfe.h"
#include "platform/numbers/number_format.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"

namespace velnor::danfce {

std::string AcrescimosItemA4(const TProd& prod) { return danfe::Money(prod.vFrete + prod.vSeg + prod.vOutro); }

std::string QuantidadeItensA4(const TNFe& nfe) { return FormatFloat(",0", nfe.Det.Count()); }

std::string AcrescimosTotalA4(const TICMSTot& t) { return danfe::SignedReais(t.vSeg + t.vOutro); }

// The insurance is not part of this sum. With vProd 100, vDesc 10, vOutro 5, vFrete 5 and taxes of
// 8, 4 and 0 the result is 100 - 12 = 88.
std::string ValorSemTributosA4(const TICMSTot& t, Currency federal, Currency state, Currency municipal) {
  return danfe::Reais((t.vProd - t.vDesc + t.vOutro + t.vFrete) - (federal + state + municipal));
}

std::string LinhaItemRolo(const TProd& prod, const std::string& codigo, const std::string& adicional) {
  std::string linha = IntToZeroPaddedStr(prod.nItem, 3) + " " + codigo + " " + text::Trim(prod.xProd);
  // Trimmed only for the test: the text is appended as given, with no blank put before it, so any
  // separator must come with it.
  if (!text::Trim(adicional).empty()) linha += adicional;
  return linha;
}

TextosItemRolo ItemRolo(const TProd& prod, FormaItemRolo forma, const std::string& codigo,
                        const std::string& quantidade, const std::string& unitario, const std::string& adicional) {
  const std::string numero = IntToZeroPaddedStr(prod.nItem, 3);
  const std::string unidade = text::Trim(prod.uCom);
  const std::string marcado = numero + " " + codigo + " " + kMarcadorDescricao;
  // The quantity and the values already stand in the line here, so the other two texts stay empty.
  // The marker stays in the text for the printing to replace with the description.
  if (forma == FormaItemRolo::kUmaLinha)
    return {marcado + " " + quantidade + " " + unidade + " X " + unitario + " " + danfe::Money(prod.vProd), "", ""};
  return {forma == FormaItemRolo::kDuasLinhas ? marcado : LinhaItemRolo(prod, codigo, adicional),
          "| " + quantidade + "|" + unidade + " X " + unitario + "|", danfe::Money(prod.vProd)};
}

// The sign is part of the pattern, so the discount is handed in as a positive amount.
std::string DescontoItemRolo(double desconto) { return FormatFloatCommaDecimal(desconto, "-,0.00"); }

std::string FreteItemRolo(const TProd& prod) { return FormatFloatCommaDecimal(prod.vFrete.ToDouble(), "+,0.00"); }

std::string OutrosItemRolo(const TProd& prod) {
  return FormatFloatCommaDecimal((prod.vSeg + prod.vOutro).ToDouble(), "+,0.00");
}

std::string QuantidadeItensRolo(const TNFe& nfe) { return IntToZeroPaddedStr(nfe.Det.Count(), 3); }

// Products and services are totalled in separate groups of the note, so a note with both needs the
// two added.
std::string TotalRolo(const TNFe& nfe) { return danfe::Money(nfe.Total.ICMSTot.vProd + nfe.Total.ISSQNtot.vServ); }

// The sign is put in front whatever the amount, so a discount of 0 carries it too.
std::string DescontoTotalRolo(double desconto) { return "-" + danfe::Money(desconto); }

std::string FreteTotalRolo(const TICMSTot& t) { return "+" + danfe::Money(t.vFrete); }

std::string AcrescimosTotalRolo(const TICMSTot& t) { return "+" + danfe::Money(t.vSeg + t.vOutro); }

}  // namespace velnor::danfce
