// The fake authority's check of a note's totals against its items, each fault
// with the authorities' code and text.

#include <map>
#include <string>
#include <utility>

#include "tests/fake_authority/authority_fixture.h"
#include "tests/fake_authority/xml_signer.h"

namespace velnor::test {
namespace {

// The value is not escaped, which suits the plain amounts used here.
std::string Tag(const std::string& name, const std::string& value) {
  return "<" + name + ">" + value + "</" + name + ">";
}

// Three items: one with every ICMS, ST, IPI, II, PIS and COFINS value and the
// freight, insurance, discount and other expenses; one at a plain ICMS rate;
// one outside the products' total (indTot 0).
constexpr const char* kItems =
    "<det nItem=\"1\"><prod><cProd>1</cProd><cEAN>SEM GTIN</cEAN><xProd>PRODUTO TRIBUTADO</xProd>"
    "<NCM>64011000</NCM><CFOP>6101</CFOP><uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>100</vUnCom>"
    "<vProd>100.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>1.0000</qTrib>"
    "<vUnTrib>100.0000</vUnTrib><vFrete>10.00</vFrete><vSeg>5.00</vSeg><vDesc>2.00</vDesc><vOutro>3.00</vOutro>"
    "<indTot>1</indTot></prod><imposto><vTotTrib>30.00</vTotTrib><ICMS><ICMS10><orig>0</orig><CST>10</CST>"
    "<modBC>3</modBC><vBC>116.00</vBC><pICMS>18.0000</pICMS><vICMS>20.88</vICMS><modBCST>4</modBCST>"
    "<vBCST>150.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>6.12</vICMSST></ICMS10></ICMS>"
    "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>10.0000</pIPI><vIPI>10.00</vIPI></IPITrib>"
    "</IPI><II><vBC>100.00</vBC><vDespAdu>0.00</vDespAdu><vII>4.00</vII><vIOF>0.00</vIOF></II>"
    "<PIS><PISAliq><CST>01</CST><vBC>100.00</vBC><pPIS>1.6500</pPIS><vPIS>1.65</vPIS></PISAliq></PIS>"
    "<COFINS><COFINSAliq><CST>01</CST><vBC>100.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>7.60</vCOFINS>"
    "</COFINSAliq></COFINS></imposto></det>"
    "<det nItem=\"2\"><prod><cProd>2</cProd><cEAN>SEM GTIN</cEAN><xProd>PRODUTO COMUM</xProd>"
    "<NCM>64011000</NCM><CFOP>6101</CFOP><uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>50</vUnCom>"
    "<vProd>50.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>1.0000</qTrib>"
    "<vUnTrib>50.0000</vUnTrib><indTot>1</indTot></prod><imposto><vTotTrib>10.00</vTotTrib><ICMS><ICMS00>"
    "<orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>50.00</vBC><pICMS>18.0000</pICMS><vICMS>9.00</vICMS>"
    "</ICMS00></ICMS><PIS><PISAliq><CST>01</CST><vBC>50.00</vBC><pPIS>1.6500</pPIS><vPIS>0.83</vPIS></PISAliq>"
    "</PIS><COFINS><COFINSAliq><CST>01</CST><vBC>50.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>3.80</vCOFINS>"
    "</COFINSAliq></COFINS></imposto></det>"
    "<det nItem=\"3\"><prod><cProd>3</cProd><cEAN>SEM GTIN</cEAN><xProd>BRINDE</xProd><NCM>64011000</NCM>"
    "<CFOP>6101</CFOP><uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>25</vUnCom><vProd>25.00</vProd>"
    "<cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>1.0000</qTrib><vUnTrib>25.0000</vUnTrib>"
    "<indTot>0</indTot></prod><imposto><ICMS><ICMS40><orig>0</orig><CST>40</CST></ICMS40></ICMS>"
    "<PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS></imposto></det>";

// The right totals of kItems, in the order of ICMSTot.
constexpr std::pair<const char*, const char*> kRightTotals[] = {
    {"vBC", "166.00"},    {"vICMS", "29.88"},  {"vICMSDeson", "0.00"}, {"vFCP", "0.00"},    {"vBCST", "150.00"},
    {"vST", "6.12"},      {"vFCPST", "0.00"},  {"vFCPSTRet", "0.00"},  {"vProd", "150.00"}, {"vFrete", "10.00"},
    {"vSeg", "5.00"},     {"vDesc", "2.00"},   {"vII", "4.00"},        {"vIPI", "10.00"},   {"vIPIDevol", "0.00"},
    {"vPIS", "2.48"},     {"vCOFINS", "11.40"}, {"vOutro", "3.00"},    {"vNF", "186.12"},   {"vTotTrib", "40.00"},
};

// Walks kRightTotals and not `changed`, so the totals keep the order of ICMSTot whatever the map's
// order. A name in `changed` that is not in that table has no effect, and a misspelt one would
// leave the right totals in place.
std::string TotalsXml(const std::map<std::string, std::string>& changed) {
  std::string xml = "<total><ICMSTot>";
  for (const auto& [name, right] : kRightTotals) {
    const auto value = changed.find(name);
    // A name absent from the map keeps its right value; a name present with an empty text drops
    // the element. The two must stay distinct, since the case without vTotTrib relies on the
    // second.
    if (value == changed.end()) xml += Tag(name, right);
    else if (!value->second.empty()) xml += Tag(name, value->second);  // empty: left out
  }
  return xml + "</ICMSTot></total>";
}

// The sample note with kItems and the totals, `changed` replacing some of them
// (an empty value leaves the total out), signed.
std::string NoteWithTotals(long number, const std::map<std::string, std::string>& changed) {
  NoteFields fields;
  fields.number = number;
  std::string note = UnsignedNote(fields);
  // The space after "<det" keeps the search from stopping at a longer tag name that starts the
  // same way.
  const std::size_t items = note.find("<det ");
  // The 8 is the length of "</total>". The replaced span runs from the first item to the end of
  // the totals, so all the sample's items go at once, and what follows the totals stays the
  // sample's.
  const std::size_t end = note.find("</total>") + 8;
  // Neither items nor totals are part of the key, so the Id written by UnsignedNote still holds.
  // The change must come before signing.
  note.replace(items, end - items, kItems + TotalsXml(changed));
  return SignAsCompany(note, "infNFe");
}

TEST_F(AuthorityTest, TotalsThatDifferFromTheItemsAreRefused) {
  struct Case {
    const char* what;
    // Totals that differ from kRightTotals, by element name; an empty map sends the right ones.
    std::map<std::string, std::string> changed;
    int cStat;
    // Compared whole with xMotivo, accents and final full stop included.
    const char* reason;
  };
  // Where a changed total enters vNF, the row moves vNF by the same amount, so that only the total
  // under test is wrong: freight 0.00 takes 186.12 to 176.12, and IPI 1.00 instead of 10.00 takes
  // it to 177.12. ICMS, its base, PIS and COFINS are not part of vNF and change alone. One cent of
  // difference passes, as in 166.01 for 166.00; two cents do not, as in vST 6.14 or vNF 186.14.
  // With vICMSDeson 1.00 the sum falls to 185.12, so an unchanged vNF is refused.
  const Case cases[] = {
      {"right totals", {}, 100, "Autorizado o uso da NF-e"},
      {"one cent off each", {{"vBC", "166.01"}, {"vProd", "149.99"}, {"vNF", "186.11"}}, 100,
       "Autorizado o uso da NF-e"},
      {"no approximate taxes total", {{"vTotTrib", ""}}, 100, "Autorizado o uso da NF-e"},
      {"ICMS base", {{"vBC", "150.00"}}, 531, "Rejeição: Total da BC ICMS difere do somatório dos itens"},
      {"ICMS", {{"vICMS", "0.00"}}, 532, "Rejeição: Total do ICMS difere do somatório dos itens"},
      {"ICMS-ST base", {{"vBCST", "166.00"}}, 533, "Rejeição: Total da BC ICMS-ST difere do somatório dos itens"},
      {"ICMS-ST", {{"vST", "6.14"}, {"vNF", "186.14"}}, 534,
       "Rejeição: Total do ICMS-ST difere do somatório dos itens"},
      {"products with the item outside the total", {{"vProd", "175.00"}, {"vNF", "211.12"}}, 564,
       "Rejeição: Total do Produto / Serviço difere do somatório dos itens"},
      {"freight", {{"vFrete", "0.00"}, {"vNF", "176.12"}}, 535, "Rejeição: Total do Frete difere do somatório dos itens"},
      {"insurance", {{"vSeg", "6.00"}, {"vNF", "187.12"}}, 536,
       "Rejeição: Total do Seguro difere do somatório dos itens"},
      {"discount", {{"vDesc", "0.00"}, {"vNF", "188.12"}}, 537,
       "Rejeição: Total do Desconto difere do somatório dos itens"},
      {"II", {{"vII", "0.00"}, {"vNF", "182.12"}}, 601, "Rejeição: Total do II difere do somatório dos itens"},
      {"IPI", {{"vIPI", "1.00"}, {"vNF", "177.12"}}, 538, "Rejeição: Total do IPI difere do somatório dos itens"},
      {"PIS", {{"vPIS", "1.65"}}, 602, "Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS"},
      {"COFINS", {{"vCOFINS", "7.60"}}, 603,
       "Rejeição: Total do COFINS difere do somatório dos itens sujeitos ao ICMS"},
      {"other expenses", {{"vOutro", "0.00"}, {"vNF", "183.12"}}, 604,
       "Rejeição: Total do vOutro difere do somatório dos itens"},
      {"approximate taxes", {{"vTotTrib", "30.00"}}, 685,
       "Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens"},
      {"note total", {{"vNF", "999.99"}}, 610,
       "Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."},
      {"note total two cents off", {{"vNF", "186.14"}}, 610,
       "Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."},
      {"note total without the exempted ICMS", {{"vICMSDeson", "1.00"}}, 610,
       "Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."},
      {"note total with the returned IPI", {{"vIPIDevol", "1.00"}, {"vNF", "187.12"}}, 100,
       "Autorizado o uso da NF-e"},
  };
  // Some rows are authorised, so each needs a number of its own; a repeated number would repeat
  // the key and could be answered as a duplicate instead of by its totals.
  long number = 1;
  for (const Case& c : cases) {
    // The number rises after use, so the first row sends note 1. A row added in the middle shifts
    // the later numbers without harm, as no expectation depends on them.
    const SoapReply reply = Authorise({NoteWithTotals(number++, c.changed)}, true);
    // Wraps infProt in a reply of its own so that Element reads the note's xMotivo and not the
    // batch's. The 0 and CURLE_OK only fill the other fields.
    const SoapReply protocol{0, CURLE_OK, reply.Whole("infProt")};
    // The full answer is printed on a mismatch because the code alone does not tell which total
    // was reported.
    EXPECT_EQ(FirstProtocolStatus(reply), c.cStat) << c.what << "\n" << reply.body;
    EXPECT_EQ(protocol.Element("xMotivo"), c.reason) << c.what;
  }
}

}  // namespace
}  // namespace velnor::test
