/*
 * Times reading a distribution answer that carries 50 packed documents. The functions build the
 * XML of a complete note, a note summary and an event summary; DocZip packs one of them, and
 * DistributionAnswer wraps the packed documents in the service's envelope. All of this is done
 * before the timed loop, which then only parses the finished text with a new reader in every pass.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "nfe/messages/distribution_answer.h"
#include "nfe/model/nfe_event_codes.h"
#include "platform/compression/compression.h"
#include "platform/text/base64.h"

namespace {

// The 44 digits agree with the note built below: state 35, March 2019, the issuer's CNPJ, model
// 55, series 1, number 123, emission type 1, code 12345670 and check digit 3. Changing one side
// means changing the other.
constexpr const char* kKey = "35190311222333000181550010000001231123456703";
constexpr const char* kNamespace = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";

std::string Summary() {
  return std::string("<resNFe versao=\"1.01\" ") + kNamespace + "><chNFe>" + kKey +
         "</chNFe><CNPJ>11222333000181</CNPJ><xNome>Fornecedor de Teste Ltda</xNome>"
         "<IE>110042490114</IE><dhEmi>2019-03-20T09:00:00-03:00</dhEmi><tpNF>1</tpNF>"
         "<vNF>1234.56</vNF><digVal>bTlaclFUS014djdBMUJsbmYvbm1OR1ZYK044PQ==</digVal>"
         "<dhRecbto>2019-03-20T09:30:00-03:00</dhRecbto><nProt>135190000000001</nProt>"
         "<cSitNFe>1</cSitNFe></resNFe>";
}

// Refers to the same access key as the note and its summary, with event type 110111, a
// cancellation.
std::string EventSummary() {
  return std::string("<resEvento versao=\"1.01\" ") + kNamespace +
         "><cOrgao>35</cOrgao><CNPJ>11222333000181</CNPJ><chNFe>" + kKey +
         "</chNFe><dhEvento>2019-03-21T10:00:00-03:00</dhEvento><tpEvento>110111</tpEvento>"
         "<nSeqEvento>1</nSeqEvento><xEvento>Cancelamento</xEvento>"
         "<dhRecbto>2019-03-21T10:00:05-03:00</dhRecbto><nProt>135190000000002</nProt>"
         "</resEvento>";
}

// An authorised note of `items` items, indented as issuers' systems write it.
std::string CompleteNote(int items) {
  std::string note = std::string("<nfeProc ") + kNamespace +
                     " versao=\"4.00\">\n  <NFe>\n    <infNFe Id=\"NFe" + kKey +
                     "\" versao=\"4.00\">\n      <ide><cUF>35</cUF><cNF>12345670</cNF><natOp>Venda"
                     "</natOp><mod>55</mod><serie>1</serie><nNF>123</nNF><dhEmi>2019-03-20T09:00:00"
                     "-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG>"
                     "<tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>3</cDV><tpAmb>1</tpAmb><finNFe>1"
                     "</finNFe><indFinal>0</indFinal><indPres>1</indPres><procEmi>0</procEmi>"
                     "<verProc>1.0</verProc></ide>\n      <emit><CNPJ>11222333000181</CNPJ><xNome>"
                     "Fornecedor de Teste Ltda</xNome><enderEmit><xLgr>Rua A</xLgr><nro>1</nro>"
                     "<xBairro>Centro</xBairro><cMun>3550308</cMun><xMun>Sao Paulo</xMun><UF>SP"
                     "</UF><CEP>01001000</CEP></enderEmit><IE>110042490114</IE><CRT>3</CRT></emit>"
                     "\n      <dest><CNPJ>06929383000163</CNPJ><xNome>Cliente</xNome></dest>\n";
  // Counts from 1 because nItem numbers a note's items from 1.
  for (int i = 1; i <= items; ++i) {
    // The taxes follow from the item's value of 10.00: 18% gives 1.80, 1.65% gives 0.165, written
    // as 0.17, and 7.60% gives 0.76. A change of the price or of a rate needs new amounts here.
    note += "      <det nItem=\"" + std::to_string(i) + "\"><prod><cProd>P" + std::to_string(i) +
            "</cProd><cEAN>SEM GTIN</cEAN><xProd>Produto de teste numero " + std::to_string(i) +
            "</xProd><NCM>84713012</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom>"
            "<vUnCom>10.00</vUnCom><vProd>10.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN"
            "</uTrib><qTrib>1.0000</qTrib><vUnTrib>10.00</vUnTrib><indTot>1</indTot></prod>"
            "<imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>10.00</vBC>"
            "<pICMS>18.00</pICMS><vICMS>1.80</vICMS></ICMS00></ICMS><PIS><PISAliq><CST>01</CST>"
            "<vBC>10.00</vBC><pPIS>1.65</pPIS><vPIS>0.17</vPIS></PISAliq></PIS><COFINS>"
            "<COFINSAliq><CST>01</CST><vBC>10.00</vBC><pCOFINS>7.60</pCOFINS><vCOFINS>0.76"
            "</vCOFINS></COFINSAliq></COFINS></imposto></det>\n";
  }
  // An item is worth 10.00, so the note's total is the count times ten with the cents appended: 30
  // items give 300.00.
  note +=
      "      <total><ICMSTot><vBC>10.00</vBC><vICMS>1.80</vICMS><vProd>10.00</vProd>"
      "<vNF>" +
      std::to_string(items * 10) +
      ".00</vNF></ICMSTot></total>\n"
      "    </infNFe>\n  </NFe>\n  <protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb>"
      "<verAplic>SP_NFE_PL009_V4</verAplic><chNFe>" +
      std::string(kKey) +
      "</chNFe><dhRecbto>2019-03-20T09:30:00-03:00</dhRecbto><nProt>135190000000001</nProt>"
      "<digVal>bTlaclFUS014djdBMUJsbmYvbm1OR1ZYK044PQ==</digVal><cStat>100</cStat>"
      "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>\n</nfeProc>";
  return note;
}

// Compression comes first and Base64 second, because gzip output is binary and could not stand in
// XML text. The reader has to undo the two in reverse order.
std::string DocZip(int nsu, const char* schema, const std::string& document) {
  return "<docZip NSU=\"" + std::to_string(nsu) + "\" schema=\"" + schema + "\">" +
         velnor::EncodeBase64(velnor::CompressToGZip(document)) + "</docZip>";
}

// 50 documents: 25 complete notes of 30 items, 15 note summaries, 10 event summaries.
std::string DistributionAnswer() {
  // The note's text is built once, but DocZip compresses it anew for every entry that carries it.
  const std::string note = CompleteNote(30);
  std::string docs;
  for (int i = 0; i < 50; ++i) {
    // The even i, 0 to 48, give 25 complete notes. Of the odd ones, 5, 15, 25, 35 and 45 give
    // event summaries and the other 20 give note summaries, so the kinds are mixed throughout the
    // answer.
    if (i % 2 == 0)
      docs += DocZip(i, "procNFe_v4.00.xsd", note);
    else if (i % 5 != 0)
      docs += DocZip(i, "resNFe_v1.01.xsd", Summary());
    else
      docs += DocZip(i, "resEvento_v1.01.xsd", EventSummary());
  }
  // ultNSU and maxNSU are both 49, the number of the last document above, which tells a client
  // that nothing is left to fetch. They have to change along with the loop's count.
  return std::string("<retDistDFeInt versao=\"1.01\" ") + kNamespace +
         "><tpAmb>1</tpAmb><verAplic>1.4.0</verAplic><cStat>138</cStat><xMotivo>Documento "
         "localizado</xMotivo><dhResp>2024-06-07T08:09:10-03:00</dhResp><ultNSU>000000000000049"
         "</ultNSU><maxNSU>000000000000049</maxNSU><loteDistDFeInt>" +
         docs + "</loteDistDFeInt></retDistDFeInt>";
}

void BM_ReadDistributionAnswerOf50Documents(benchmark::State& state) {
  // Done once, before the first answer is read, and kept out of the timing.
  velnor::RegisterNFeEventConverter();
  const std::string answer = DistributionAnswer();
  for (auto _ : state) {
    // A new reader for every pass, so the count checked below is that of a single read.
    velnor::TRetDistDFeInt reader("NFe");
    reader.Arquivo = answer;
    // A failed read or a wrong count marks the run as an error, so that no time is reported for an
    // answer that was read only in part.
    if (!reader.LerXml() || reader.docZip.Count() != 50) state.SkipWithError("answer not read");
    benchmark::DoNotOptimize(reader.docZip.GetItem(49)->resEvento.nProt);
  }
  // Counts the answer as received, with its documents still packed, so the rate is not that of the
  // unpacked XML.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(answer.size()));
}
BENCHMARK(BM_ReadDistributionAnswerOf50Documents)->Unit(benchmark::kMillisecond);

}  // namespace
