/*
 * Words the approximate taxes for the different receipts, from three separate values or from the
 * note's single total. Each function tests its amounts against zero to decide which words appear,
 * and formats them with Money or a currency pattern. The functions share no state and do not call
 * one another.
 */
#include "nfe/danfe_texts/tax_texts.h"

#include "fiscal/codes/number_utils.h"
#include "nfe/danfe_texts/formats.h"
#include "nfe/model/nfe_totals.h"
#include "platform/text/string_basics.h"

namespace velnor::danfe {

std::string ApproximateTaxesSentence(Currency federal, Currency state, Currency municipal) {
  // The sum is tested here and each value again in the loop below, which leaves out those not
  // above 0 together with their words.
  if (federal + state + municipal <= Currency()) return "";
  // The joining words depend on how many values follow. With state and municipal both above 0 they
  // run "Federal, ", "Estadual e ", "municipal"; with just one of them, "e" already comes after
  // "Federal".
  const bool ambos = state > Currency() && municipal > Currency();
  const struct {
    Currency valor;
    const char* palavras;
  } partes[] = {{federal, ambos ? " Federal, " : " Federal e "},
                {state, ambos ? " Estadual e " : " Estadual"},
                {municipal, " municipal"}};
  std::string out = "Tributos aproxidamente R$:";
  for (const auto& parte : partes)
    if (parte.valor > Currency()) out += " " + Money(parte.valor) + parte.palavras;
  return out;
}

std::string ApproximateTaxesCaption(Currency federal, Currency state, Currency municipal, const std::string& design) {
  const Currency zero;
  // The cases need exact signs: without a federal value, or with a negative one among the three,
  // none matches and the design's own caption stays.
  if (federal > zero && state > zero && municipal > zero) return "pelos produtos/serviços :";
  if (federal > zero && municipal > zero && state == zero) return "pelos serviços :";
  if (federal > zero && state > zero && municipal == zero) return "pelos produtos :";
  return design;
}

std::string TotalTaxesInformation(Currency vTotTrib, const std::string& source, const std::string& key) {
  std::string texto;
  if (vTotTrib > Currency())
    texto = "Informação dos Tributos Totais (Lei Federal 12.741/2012 ) " +
            FormatFloatCommaDecimal(vTotTrib.ToDouble(), "R$ ,0.00");
  // The key is printed only along with a source. The source is trimmed for the test but printed as
  // given.
  if (!text::Trim(source).empty()) texto += "Fonte : " + source + "  " + key + " ";
  return texto;
}

std::string RollTaxesLine(bool separately, Currency federal, Currency state, Currency municipal, Currency vTotTrib) {
  const Currency soma = federal + state + municipal;
  // Asking for separate values is not enough: when their sum is not above 0, the line falls
  // through to the note's total below.
  if (separately && soma > Currency())
    return "Tributos Incidentes Lei Federal 12.741/12 - Total R$ " + Money(soma) + " Federal R$ " + Money(federal) +
           " Estadual R$ " + Money(state) + " Municipal R$ " + Money(municipal);
  if (vTotTrib > Currency()) return "Tributos Totais Incidentes(Lei Federal 12.741/12): R$ " + Money(vTotTrib);
  return "";
}

std::string SimplifiedTaxesLine(const TICMSTot& t) {
  // The test avoids dividing by a vNF of 0. Taxes of 30 on a vNF of 200 give 30 / 200 * 100 = 15.
  const double percentual = t.vNF.ToDouble() > 0 ? t.vTotTrib.ToDouble() / t.vNF.ToDouble() * 100 : 0;
  return "Valor aprox. dos tributos: " + Money(t.vTotTrib) + "(" + Money(percentual) + "%)(Fonte: IBPT)";
}

}  // namespace velnor::danfe
