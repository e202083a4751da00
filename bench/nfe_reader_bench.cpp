/*
 * Times how long a large note takes to be read from XML text. The text is built once in memory,
 * from a fixed head, numbered items and a fixed tail, and every iteration parses that same string
 * into a new note. The item count is checked after each read, and the bytes handled are reported
 * so that the result also shows as throughput.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "nfe/model/nfe.h"

namespace {

// Used both to build the note and to check the read. The totals in the tail of Note are literals
// worked out for 990 items, and the benchmark's name carries the number too, so they change
// together.
constexpr int kItems = 990;

// One item of a typical sale: product, ICMS, IPI, PIS and COFINS.
std::string Item(int n) {
  const std::string i = std::to_string(n);
  // The amounts agree with each other: 2 x 10.25 is 20.50, less the 0.50 discount leaves a base of
  // 20.00, and 18% of that is 3.60. The item number goes into the code, name and additional text,
  // so these differ from item to item.
  return "<det nItem=\"" + i + "\"><prod><cProd>PRD" + i +
         "</cProd><cEAN>7891234567895</cEAN><xProd>PRODUTO DE DEMONSTRACAO NUMERO " + i +
         "</xProd><NCM>84713012</NCM><CEST>2104400</CEST><CFOP>5102</CFOP><uCom>UN</uCom>"
         "<qCom>2.0000</qCom><vUnCom>10.2500000000</vUnCom><vProd>20.50</vProd>"
         "<cEANTrib>7891234567895</cEANTrib><uTrib>UN</uTrib><qTrib>2.0000</qTrib>"
         "<vUnTrib>10.2500000000</vUnTrib><vDesc>0.50</vDesc><indTot>1</indTot></prod>"
         "<imposto><vTotTrib>3.10</vTotTrib><ICMS><ICMS00><orig>0</orig><CST>00</CST>"
         "<modBC>3</modBC><vBC>20.00</vBC><pICMS>18.00</pICMS><vICMS>3.60</vICMS></ICMS00></ICMS>"
         "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>20.00</vBC><pIPI>5.00</pIPI>"
         "<vIPI>1.00</vIPI></IPITrib></IPI><PIS><PISAliq><CST>01</CST><vBC>20.00</vBC>"
         "<pPIS>1.65</pPIS><vPIS>0.33</vPIS></PISAliq></PIS><COFINS><COFINSAliq><CST>01</CST>"
         "<vBC>20.00</vBC><pCOFINS>7.60</pCOFINS><vCOFINS>1.52</vCOFINS></COFINSAliq></COFINS>"
         "</imposto><infAdProd>Lote " + i + "</infAdProd></det>\n";
}

// A layout-4.00 note of kItems items, with protocol.
std::string Note() {
  // This head leaves infNFe, NFe and nfeProc open for the items; the tail closes them. The access
  // key in the Id comes back in the signature's Reference and in chNFe, so a change to it has to
  // be made in all three.
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\"><NFe>"
      "<infNFe Id=\"NFe35190311222333000181550010000000011000000019\" versao=\"4.00\"><ide>"
      "<cUF>35</cUF><cNF>00000001</cNF><natOp>VENDA</natOp><mod>55</mod><serie>1</serie>"
      "<nNF>1</nNF><dhEmi>2019-03-01T10:20:30-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest>"
      "<cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>9</cDV><tpAmb>2</tpAmb>"
      "<finNFe>1</finNFe><indFinal>0</indFinal><indPres>1</indPres><procEmi>0</procEmi>"
      "<verProc>1.0</verProc></ide><emit><CNPJ>11222333000181</CNPJ><xNome>EMITENTE LTDA</xNome>"
      "<enderEmit><xLgr>RUA A</xLgr><nro>1</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun>"
      "<xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01001000</CEP></enderEmit><IE>111111111111</IE>"
      "<CRT>3</CRT></emit><dest><CNPJ>58716523000119</CNPJ><xNome>DESTINATARIO</xNome>"
      "<enderDest><xLgr>RUA B</xLgr><nro>2</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun>"
      "<xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01002000</CEP></enderDest><indIEDest>1</indIEDest>"
      "<IE>112006603110</IE></dest>\n";
  for (int n = 1; n <= kItems; ++n) xml += Item(n);
  // The sums follow from the items: 990 x 20.00 = 19800.00 of base, 990 x 3.60 = 3564.00 of ICMS
  // and 990 x 20.50 = 20295.00 of products.
  xml +=
      "<total><ICMSTot><vBC>19800.00</vBC><vICMS>3564.00</vICMS><vProd>20295.00</vProd>"
      "<vNF>20295.00</vNF></ICMSTot></total><transp><modFrete>9</modFrete></transp><pag><detPag>"
      "<tPag>01</tPag><vPag>20295.00</vPag></detPag></pag></infNFe><Signature><SignedInfo>"
      "<Reference URI=\"#NFe35190311222333000181550010000000011000000019\"><DigestValue>"
      "AAAA</DigestValue></Reference></SignedInfo><SignatureValue>BBBB</SignatureValue><KeyInfo>"
      "<X509Data><X509Certificate>CCCC</X509Certificate></X509Data></KeyInfo></Signature></NFe>"
      "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><chNFe>"
      "35190311222333000181550010000000011000000019</chNFe><dhRecbto>2019-03-01T10:21:00-03:00"
      "</dhRecbto><nProt>135190000000001</nProt><cStat>100</cStat></infProt></protNFe></nfeProc>";
  return xml;
}

void BM_ReadNoteOf990Items(benchmark::State& state) {
  // Built before the loop, so that joining the strings is not timed.
  const std::string xml = Note();
  for (auto _ : state) {
    // A new note each time, so items cannot pile up from one read to the next; its construction
    // and destruction are part of the figure.
    velnor::TNFe nfe;
    nfe.SetXMLString(xml);
    // A read that loses items would look fast, so it marks the run as failed.
    if (nfe.Det.Count() != kItems) state.SkipWithError("items lost");
    benchmark::DoNotOptimize(nfe.Det);
  }
  // Total bytes over all iterations; the library divides them by the elapsed time to give bytes
  // per second.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_ReadNoteOf990Items)->Unit(benchmark::kMillisecond);

}  // namespace
