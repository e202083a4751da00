// Totals, transport, billing and payment groups.

#include "tests/nfe/writer/group_case.h"

namespace velnor {
namespace {

using test::Money;
using test::GroupCase;

// Common start of the alerts about too many entries; each expectation appends its own limit, such
// as "5." for trailers or "120." for instalments.
const std::string kOccurrences = "Número de ocorrências maior que o máximo permitido - Máximo ";

// Money counts hundredths here: 10000 is written as 100.00 and 500 as 5.00. One row uses this
// setup as it is, another calls it and then clears the date and the regime.
void ServiceTotals(TNFe& nfe) {
  TISSQNtot& iss = nfe.Total.ISSQNtot;
  iss.vServ = Money(10000);
  iss.vISS = Money(500);
  iss.dCompet = EncodeDate(2026, 3, 10);
  iss.cRegTrib = RTISSMEI;
}

void Carrier(TNFe& nfe) {
  TTransporta& t = nfe.Transp.Transporta;
  t.CNPJCPF = "11444777000161";
  t.xNome = "TRANSPORTES RAPIDOS";
  // The blanks are deliberate input: the exempt carrier row expects a bare ISENTO in the XML.
  t.IE = " ISENTO ";
  t.xEnder = "RUA DO PORTO, 5";
  t.xMun = "SANTOS";
  t.UF = "SP";
}

// Fills the vehicle and `count` trailers. Only the first trailer has the bad UF "ZZ", so the rows
// expect exactly one UF alert, whether two or six trailers are added. The index is the last
// character of the plate, so up to ten trailers get distinct plates of seven characters.
void Trailers(TNFe& nfe, int count) {
  nfe.Transp.modFrete = mfContaEmitente;
  nfe.Transp.veicTransp.placa = "ABC1D23";
  nfe.Transp.veicTransp.UF = "SP";
  for (int i = 0; i < count; ++i) {
    TreboqueCollectionItem& r = *nfe.Transp.Reboque.New();
    r.placa = "XYZ000" + std::to_string(i);
    r.UF = i == 0 ? "ZZ" : "PR";
  }
}

// Needs a note that already has a payment, since it changes entry 0 before adding the card. Entry
// 0 keeps its tPag, expected as 01. The amounts are 60.00 and 50.00 with 10.00 of change.
void TwoPayments(TNFe& nfe) {
  nfe.pag.GetItem(0)->vPag = Money(6000);
  TpagCollectionItem& card = *nfe.pag.New();
  card.tPag = fpCartaoDebito;
  card.vPag = Money(5000);
  card.tpIntegra = tiPagIntegrado;
  nfe.pag.vTroco = Money(1000);
}

// Each row names a case, gives version and model, changes the note, and states the element to look
// at with its expected text and alerts. The notes arrive with a product of 21.00 and one payment,
// so a setup sets only what differs. An empty expected text means that the element must not be
// written. Alerts are listed in the order they are raised.
const GroupCase kCases[] = {
    {"3.10 totals", 3.10, 55, [](TNFe&) {}, "ICMSTot",
     "<ICMSTot><vBC>21.00</vBC><vICMS>3.78</vICMS><vICMSDeson>0.00</vICMSDeson><vBCST>0.00</vBCST>"
     "<vST>0.00</vST><vProd>21.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc>"
     "<vII>0.00</vII><vIPI>0.00</vIPI><vPIS>0.35</vPIS><vCOFINS>1.60</vCOFINS><vOutro>0.00</vOutro>"
     "<vNF>21.00</vNF></ICMSTot>",
     {}, true},
    {"4.00 totals", 4.0, 55, [](TNFe&) {}, "ICMSTot",
     "<ICMSTot><vBC>21.00</vBC><vICMS>3.78</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
     "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet>"
     "<vProd>21.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII>"
     "<vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>0.35</vPIS><vCOFINS>1.60</vCOFINS>"
     "<vOutro>0.00</vOutro><vNF>21.00</vNF></ICMSTot>",
     {}, true},
    {"optional totals when positive, quantities with two decimals", 4.0, 55,
     [](TNFe& nfe) {
       // The order of these assignments has no effect on the XML: the UFDest values are expected
       // before vFCP and the Mono values before vProd. The quantities use Money as well, so 150
       // becomes 1.50.
       TICMSTot& t = nfe.Total.ICMSTot;
       t.vFCPUFDest = Money(100);
       t.vICMSUFDest = Money(200);
       t.vICMSUFRemet = Money(300);
       t.qBCMono = Money(150);
       t.vICMSMono = Money(400);
       t.qBCMonoRet = Money(250);
       t.vICMSMonoRet = Money(500);
       t.vTotTrib = Money(3000);
     },
     "ICMSTot",
     "<ICMSTot><vBC>21.00</vBC><vICMS>3.78</vICMS><vICMSDeson>0.00</vICMSDeson>"
     "<vFCPUFDest>1.00</vFCPUFDest><vICMSUFDest>2.00</vICMSUFDest><vICMSUFRemet>3.00</vICMSUFRemet>"
     "<vFCP>0.00</vFCP><vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST>"
     "<vFCPSTRet>0.00</vFCPSTRet><qBCMono>1.50</qBCMono><vICMSMono>4.00</vICMSMono>"
     "<qBCMonoRet>2.50</qBCMonoRet><vICMSMonoRet>5.00</vICMSMonoRet><vProd>21.00</vProd>"
     "<vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
     "<vIPIDevol>0.00</vIPIDevol><vPIS>0.35</vPIS><vCOFINS>1.60</vCOFINS><vOutro>0.00</vOutro>"
     "<vNF>21.00</vNF><vTotTrib>30.00</vTotTrib></ICMSTot>",
     {}, true},
    {"no ISSQNtot without service values, whatever dCompet", 4.0, 55,
     [](TNFe& nfe) { nfe.Total.ISSQNtot.dCompet = EncodeDate(2026, 3, 10); }, "ISSQNtot", "", {},
     true},
    {"ISSQNtot with its regime", 4.0, 55, ServiceTotals, "ISSQNtot",
     "<ISSQNtot><vServ>100.00</vServ><vISS>5.00</vISS><dCompet>2026-03-10</dCompet>"
     "<cRegTrib>5</cRegTrib></ISSQNtot>",
     {}, true},
    {"ISSQNtot without regime and date", 3.10, 55,
     [](TNFe& nfe) {
       ServiceTotals(nfe);
       // The two cleared fields behave differently: a zero date still gives an empty dCompet and
       // an alert, while RTISSNenhum drops cRegTrib without one.
       nfe.Total.ISSQNtot.dCompet = 0;
       nfe.Total.ISSQNtot.cRegTrib = RTISSNenhum;
     },
     "ISSQNtot", "<ISSQNtot><vServ>100.00</vServ><vISS>5.00</vISS><dCompet/></ISSQNtot>",
     {"TAG:<total><ISSQNtot> ID:W22a/dCompet(Data da Prestação do Serviço) - Nenhum valor "
      "informado."},
     false},
    {"retTrib holds only its positive values", 4.0, 55,
     [](TNFe& nfe) { nfe.Total.retTrib.vIRRF = Money(1500); }, "retTrib",
     "<retTrib><vIRRF>15.00</vIRRF></retTrib>", {}, true},
    {"transport with no data", 4.0, 55, [](TNFe&) {}, "transp",
     "<transp><modFrete>9</modFrete></transp>", {}, true},
    {"exempt carrier", 4.0, 55, Carrier, "transporta",
     "<transporta><CNPJ>11444777000161</CNPJ><xNome>TRANSPORTES RAPIDOS</xNome><IE>ISENTO</IE>"
     "<xEnder>RUA DO PORTO, 5</xEnder><xMun>SANTOS</xMun><UF>SP</UF></transporta>",
     {}, true},
    {"carrier registration reduced to digits, bad UF", 4.0, 55,
     [](TNFe& nfe) {
       // Starts from the valid carrier so that only IE and UF differ. The dots of the registration
       // are dropped, but the unknown UF is written as given and only reported in the alert.
       Carrier(nfe);
       nfe.Transp.Transporta.IE = "123.456.789";
       nfe.Transp.Transporta.UF = "XX";
     },
     "transporta",
     "<transporta><CNPJ>11444777000161</CNPJ><xNome>TRANSPORTES RAPIDOS</xNome><IE>123456789</IE>"
     "<xEnder>RUA DO PORTO, 5</xEnder><xMun>SANTOS</xMun><UF>XX</UF></transporta>",
     {"TAG:<transp><transporta> ID:X10/UF(Sigla da UF) - Conteúdo inválido."}, false},
    {"ICMS retained on the transport", 4.0, 55,
     [](TNFe& nfe) {
       // The numbers agree with each other: 12 percent of 50.00 is 6.00. FromInteger takes whole
       // units, so the rate is 12.00 and not 0.12. The dot in the CFOP must vanish from the XML.
       TretTransp& r = nfe.Transp.retTransp;
       r.vServ = Money(5000);
       r.vBCRet = Money(5000);
       r.pICMSRet = Currency::FromInteger(12);
       r.vICMSRet = Money(600);
       r.CFOP = "5.352";
       r.cMunFG = 3550308;
     },
     "retTransp",
     "<retTransp><vServ>50.00</vServ><vBCRet>50.00</vBCRet><pICMSRet>12.00</pICMSRet>"
     "<vICMSRet>6.00</vICMSRet><CFOP>5352</CFOP><cMunFG>3550308</cMunFG></retTransp>",
     {}, true},
    {"vehicle and two trailers", 4.0, 55, [](TNFe& nfe) { Trailers(nfe, 2); }, "transp",
     "<transp><modFrete>0</modFrete><veicTransp><placa>ABC1D23</placa><UF>SP</UF></veicTransp>"
     "<reboque><placa>XYZ0000</placa><UF>ZZ</UF></reboque>"
     "<reboque><placa>XYZ0001</placa><UF>PR</UF></reboque></transp>",
     {"TAG:<transp><reboque> ID:X24/UF(Sigla da UF) - Conteúdo inválido."}, false},
    {"six trailers: the alert before the entries", 4.0, 55, [](TNFe& nfe) { Trailers(nfe, 6); },
     "vagao", "",
     {"TAG:<transp> ID:X22/reboque(Reboque) - " + kOccurrences + "5.",
      "TAG:<transp><reboque> ID:X24/UF(Sigla da UF) - Conteúdo inválido."},
     false},
    {"volumes with their seals", 4.0, 55,
     [](TNFe& nfe) {
       // Weights are expected with three decimals, so Money(1050), which is 10.50, becomes 10.500.
       // Each seal gets a lacres element of its own, and the second volume shows that unset fields
       // are left out.
       TVolCollectionItem& vol = *nfe.Transp.Vol.New();
       vol.qVol = 2;
       vol.esp = "CAIXA";
       vol.pesoL = Money(1050);
       vol.pesoB = Currency::FromInteger(11);
       vol.Lacres.New()->nLacre = "L1";
       vol.Lacres.New()->nLacre = "L2";
       nfe.Transp.Vol.New()->qVol = 1;
     },
     "transp",
     "<transp><modFrete>9</modFrete><vol><qVol>2</qVol><esp>CAIXA</esp><pesoL>10.500</pesoL>"
     "<pesoB>11.000</pesoB><lacres><nLacre>L1</nLacre></lacres><lacres><nLacre>L2</nLacre></lacres>"
     "</vol><vol><qVol>1</qVol></vol></transp>",
     {}, true},
    {"a count of volumes of 15 digits, as the schema allows, is written whole", 4.0, 55,
     [](TNFe& nfe) { nfe.Transp.Vol.New()->qVol = 999999999999999; }, "transp",
     "<transp><modFrete>9</modFrete><vol><qVol>999999999999999</qVol></vol></transp>", {}, true},
    {"invoice fields required from 4.00", 4.0, 55,
     [](TNFe& nfe) {
       // vDesc is left unset on purpose: in 4.00, with the default options, it is still written as
       // 0.00 between vOrig and vLiq.
       nfe.Cobr.Fat.nFat = "001";
       nfe.Cobr.Fat.vOrig = Money(10000);
       nfe.Cobr.Fat.vLiq = Money(10000);
       TDupCollectionItem& dup = *nfe.Cobr.Dup.New();
       dup.nDup = "001";
       dup.dVenc = EncodeDate(2026, 4, 10);
       dup.vDup = Money(10000);
     },
     "cobr",
     "<cobr><fat><nFat>001</nFat><vOrig>100.00</vOrig><vDesc>0.00</vDesc><vLiq>100.00</vLiq></fat>"
     "<dup><nDup>001</nDup><dVenc>2026-04-10</dVenc><vDup>100.00</vDup></dup></cobr>",
     {}, true},
    {"invoice fields optional below 4.00", 3.10, 55,
     [](TNFe& nfe) {
       // The counterpart in 3.10: the unset nFat, vDesc and vLiq are left out, and an instalment
       // without number and due date raises no alert.
       nfe.Cobr.Fat.vOrig = Money(10000);
       nfe.Cobr.Dup.New()->vDup = Money(10000);
     },
     "cobr", "<cobr><fat><vOrig>100.00</vOrig></fat><dup><vDup>100.00</vDup></dup></cobr>", {}, true},
    {"121 instalments: the alert after the entries", 4.0, 55,
     [](TNFe& nfe) {
       // One more than the limit of 120. The first instalment has no number, so its alert comes
       // while the entries are written and must precede the alert about the count. For trailers
       // the order is the reverse: count first, entries after.
       for (int i = 0; i < 121; ++i) {
         TDupCollectionItem& dup = *nfe.Cobr.Dup.New();
         dup.nDup = i == 0 ? "" : std::to_string(i);
         dup.dVenc = EncodeDate(2026, 4, 10);
         dup.vDup = Money(100);
       }
     },
     "fat", "",
     {"TAG:<cobr><dup> ID:Y08/nDup(Número da duplicata) - Nenhum valor informado.",
      "TAG:<cobr> ID:Y07/dup(Numero do item) - " + kOccurrences + "120."},
     false},
    {"4.00 payments in detPag with the change", 4.0, 65, TwoPayments, "pag",
     "<pag><detPag><tPag>01</tPag><vPag>60.00</vPag></detPag><detPag><tPag>04</tPag>"
     "<vPag>50.00</vPag><card><tpIntegra>1</tpIntegra></card></detPag><vTroco>10.00</vTroco></pag>",
     {}, true},
    {"payment 99 keeps xPag in 4.00", 4.0, 65,
     [](TNFe& nfe) {
       // The value stays the 21.00 of the prepared payment. ipVista is expected as 0 and comes
       // before tPag, although it is set last.
       nfe.pag.GetItem(0)->tPag = fpOutro;
       nfe.pag.GetItem(0)->xPag = "Outro";
       nfe.pag.GetItem(0)->indPag = ipVista;
     },
     "pag",
     "<pag><detPag><indPag>0</indPag><tPag>99</tPag><xPag>Outro</xPag><vPag>21.00</vPag></detPag>"
     "</pag>",
     {}, true},
    {"no xPag in 3.10", 3.10, 65,
     [](TNFe& nfe) {
       // The same xPag as in the 4.00 row, but here it must disappear, and tPag and vPag stand
       // directly in pag without a detPag around them.
       nfe.pag.GetItem(0)->tPag = fpOutro;
       nfe.pag.GetItem(0)->xPag = "Outro";
     },
     "pag", "<pag><tPag>99</tPag><vPag>21.00</vPag></pag>", {}, true},
    {"no card without integration type", 4.0, 65,
     [](TNFe& nfe) {
       // tpIntegra keeps its initial value, and the CNPJ and card brand alone must not bring a
       // card element into the XML.
       nfe.pag.GetItem(0)->CNPJ = "11222333000181";
       nfe.pag.GetItem(0)->tBand = bcVisa;
     },
     "pag", "<pag><detPag><tPag>01</tPag><vPag>21.00</vPag></detPag></pag>", {}, true},
    {"card with every field", 4.0, 65,
     [](TNFe& nfe) {
       // Only the card element is compared, so tPag and the value play no part in the expected
       // text.
       TpagCollectionItem& p = *nfe.pag.GetItem(0);
       p.tPag = fpCartaoCredito;
       p.tpIntegra = tiPagNaoIntegrado;
       p.CNPJ = "11222333000181";
       p.tBand = bcMasterCard;
       p.cAut = "AUT123";
     },
     "card",
     "<card><tpIntegra>2</tpIntegra><CNPJ>11222333000181</CNPJ><tBand>02</tBand><cAut>AUT123</cAut>"
     "</card>",
     {}, true},
    {"4.00 pag without entries", 4.0, 55,
     [](TNFe& nfe) {
       // Removes the prepared payment, leaving the change as the only content; pag must still be
       // written around it.
       nfe.pag.Clear();
       nfe.pag.vTroco = Money(500);
     },
     "pag", "<pag><vTroco>5.00</vTroco></pag>", {}, false},
};

// Makes every row of kCases a test of its own, so one failing row does not hide the others. A new
// row needs no other change.
class TotalsTransportPayment : public testing::TestWithParam<GroupCase> {};

TEST_P(TotalsTransportPayment, WritesTheGroup) { test::CheckGroupCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, TotalsTransportPayment, testing::ValuesIn(kCases));

// Complements the table row with six trailers, which checks only the alerts: going over the limit
// of five must not cut the list short.
TEST(TransportGroups, SixTrailersAreAllWritten) {
  TNFe nfe;
  test::FillMinimalNote(nfe, {.modelo = 55, .versao = 4.0});
  Trailers(nfe, 6);
  TNFeW writer(nfe);
  writer.GerarXml();
  const std::string transp = test::ElementText(writer.Gerador.ArquivoFormatoXML, "transp");
  int count = 0;
  // Moving one character past each match stops find from returning the same one again. Closing
  // tags are not counted because of their slash.
  for (std::size_t at = 0; (at = transp.find("<reboque>", at)) != std::string::npos; ++at) ++count;
  EXPECT_EQ(count, 6);
}

// In 4.00 the missing vDesc and vLiq would otherwise be filled in. With the option off, only the
// two fields that were set remain.
TEST(BillingGroups, InvoiceFieldsOptionalWhenTheOptionIsOff) {
  TNFe nfe;
  test::FillMinimalNote(nfe, {.modelo = 55, .versao = 4.0});
  nfe.Cobr.Fat.nFat = "001";
  nfe.Cobr.Fat.vOrig = Money(10000);
  TNFeW writer(nfe);
  // The option has to be set before GerarXml, which writes the XML in that call.
  writer.Opcoes.CamposFatObrigatorios = false;
  writer.GerarXml();
  EXPECT_EQ(test::ElementText(writer.Gerador.ArquivoFormatoXML, "fat"),
            "<fat><nFat>001</nFat><vOrig>100.00</vOrig></fat>");
}

// Searches the whole XML because ElementText would return only the first pag. Including the end of
// transp and of infNFe in the text proves that nothing else stands around the two payments, not
// even the change of 10.00 that TwoPayments sets.
TEST(PaymentGroups, UpTo310EveryPaymentIsASiblingPag) {
  TNFe nfe;
  test::FillMinimalNote(nfe, {.modelo = 65, .versao = 3.10});
  TwoPayments(nfe);
  TNFeW writer(nfe);
  writer.GerarXml();
  const std::string& xml = writer.Gerador.ArquivoFormatoXML;
  EXPECT_NE(xml.find("</transp><pag><tPag>01</tPag><vPag>60.00</vPag></pag><pag><tPag>04</tPag>"
                     "<vPag>50.00</vPag><card><tpIntegra>1</tpIntegra></card></pag></infNFe>"),
            std::string::npos)
      << xml;
}

TEST(PaymentGroups, MoreThanAHundredPaymentsAlertAfterTheGroup) {
  TNFe nfe;
  test::FillMinimalNote(nfe, {.modelo = 65, .versao = 4.0});
  // Together with the payment the note already has, this makes 101, one over the limit of 100.
  for (int i = 0; i < 100; ++i) nfe.pag.New()->vPag = Money(1);
  TNFeW writer(nfe);
  writer.GerarXml();
  // Comparing the whole list also shows that none of the 101 payments raises an alert of its own.
  EXPECT_EQ(writer.Gerador.ListaDeAlertas,
            std::vector<std::string>{"TAG: ID:YA01/pag() - " + kOccurrences + "100."});
}

}  // namespace
}  // namespace velnor
