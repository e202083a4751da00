// The reader's conventions, quirks and faults, one row per case.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "nfe/reader/nfe_r.h"
#include "platform/base/errors.h"
#include "tests/nfe/reader/reader_test_support.h"

namespace velnor {
namespace {

using test::At;
using test::Money;

// "NFe" followed by the 44 digits of the access key. The reader keeps the value whole, prefix
// included, so infNFe.ID is compared with this constant and not with the digits alone.
constexpr const char* kId = "NFe35190311222333000181550010000000011000000019";

// A note of the layout `versao` whose infNFe holds `body`.
std::string Note(const std::string& body, const std::string& versao = "4.00") {
  // The body goes in as it is, without escaping, so rows write entities and CDATA themselves. Both
  // attributes are double-quoted; rows about apostrophes or a missing attribute spell out their
  // own infNFe. Text added after the returned string lies outside NFe, which is where the
  // infNFeSupl rows put their group.
  return "<NFe><infNFe Id=\"" + std::string(kId) + "\" versao=\"" + versao + "\">" + body +
         "</infNFe></NFe>";
}

// Items are cut up to the totals, so they need the total group after them.
std::string WithItems(const std::string& items) { return items + "<total></total>"; }

// The number is written in double quotes, matching the quotes Note uses for versao. An item in
// apostrophes under such a header is a failure case further down.
std::string Item(int n, const std::string& content) {
  return "<det nItem=\"" + std::to_string(n) + "\">" + content + "</det>";
}

// Holds the tax groups of one item, so it belongs inside the content given to Item, beside prod
// and not within it.
std::string Taxes(const std::string& content) { return "<imposto>" + content + "</imposto>"; }

// One row: RunCases applies prepare to a fresh model, reads xml into it, then hands the model to
// check. Since prepare defaults to doing nothing, a row may end after check; it is given where a
// value already in the model must be seen to survive or to be replaced.
struct ReadCase {
  const char* name;
  std::string xml;
  std::function<void(const TNFe&)> check;
  // Values the model holds before the reading.
  std::function<void(TNFe&)> prepare = [](TNFe&) {};
};

// Dereferences what GetItem returns without testing it, so i must be below Det.Count(). Rows whose
// item count is in question assert Count() first.
const TDetCollectionItem& Det(const TNFe& nfe, int i) { return *nfe.Det.GetItem(i); }

// Rows for what precedes the items: the attributes of infNFe, ide with its references, the parties
// and autXML. The layout matters here: the same ide fields are read differently under 2.00 and
// 4.00.
std::vector<ReadCase> HeaderCases() {
  return {
      {"single quotes throughout select the apostrophe for the items",
       "<NFe><infNFe Id='" + std::string(kId) + "' versao='4.00'>" +
           WithItems("<det nItem='1'><prod><cProd>Q</cProd></prod></det>") + "</infNFe></NFe>",
       [](const TNFe& nfe) {
         // A failed ASSERT returns from this lambda only, so the lines below never touch a missing
         // item while RunCases still goes on to the next row.
         ASSERT_EQ(nfe.Det.Count(), 1);
         EXPECT_EQ(Det(nfe, 0).Prod.nItem, 1);
         EXPECT_EQ(Det(nfe, 0).Prod.cProd, "Q");
       }},
      {"a version with a comma", Note("", "4,00"),
       [](const TNFe& nfe) { EXPECT_DOUBLE_EQ(nfe.infNFe.Versao(), 4.0); }},
      {"the version of infNFe, not of nfeProc before it",
       "<nfeProc versao=\"3.10\">" + Note("", "4.00") + "</nfeProc>",
       [](const TNFe& nfe) {
         // The text holds versao="3.10" first and versao="4.00" second, so a search for the first
         // versao in the whole document would give 3.1 here.
         EXPECT_DOUBLE_EQ(nfe.infNFe.Versao(), 4.0);
         EXPECT_EQ(nfe.infNFe.ID, kId);
       }},
      {"cNF of zeros is kept as -2", Note("<ide><cNF>00000000</cNF></ide>"),
       [](const TNFe& nfe) { EXPECT_EQ(nfe.Ide.cNF, -2); }},
      {"an absent cNF is kept as -2", Note("<ide><cUF>35</cUF></ide>"),
       [](const TNFe& nfe) {
         // cUF is checked as well to show that ide was read, so the -2 does not come from a
         // skipped group.
         EXPECT_EQ(nfe.Ide.cNF, -2);
         EXPECT_EQ(nfe.Ide.cUF, 35);
       }},
      {"no indPag in 4.00 gives the empty code's value", Note("<ide><nNF>7</nNF></ide>"),
       [](const TNFe& nfe) { EXPECT_EQ(nfe.Ide.indPag, ipNenhum); }},
      {"2.00 dates come from dEmi, dSaiEnt and hSaiEnt",
       Note("<ide><dhEmi>2023-05-10T14:30:00-03:00</dhEmi><dEmi>2010-01-02</dEmi>"
            "<dSaiEnt>2010-01-03</dSaiEnt><hSaiEnt>08:09:10</hSaiEnt></ide>",
            "2.00"),
       [](const TNFe& nfe) {
         // dhEmi stands first in the group with a date of 2023, so the 2010 date shows that the
         // layout, not the presence of a tag, picks the source.
         EXPECT_DOUBLE_EQ(nfe.Ide.dEmi, At(2010, 1, 2));
         // The day stays without a time: 08:09:10 goes to hSaiEnt alone and is not added to
         // dSaiEnt.
         EXPECT_DOUBLE_EQ(nfe.Ide.dSaiEnt, At(2010, 1, 3));
         EXPECT_DOUBLE_EQ(nfe.Ide.hSaiEnt, EncodeTime(8, 9, 10));
       }},
      {"the offset of dhEmi is ignored",
       Note("<ide><dhEmi>2023-05-10T14:30:00-03:00</dhEmi></ide>"),
       [](const TNFe& nfe) { EXPECT_DOUBLE_EQ(nfe.Ide.dEmi, At(2023, 5, 10, 14, 30)); }},
      {"no dest: a recipient that pays no ICMS", Note(""),
       [](const TNFe& nfe) { EXPECT_EQ(nfe.Dest.indIEDest, inNaoContribuinte); }},
      {"dest without enderDest keeps the address as it was",
       Note("<dest><CPF>12345678909</CPF><indIEDest>9</indIEDest></dest>"),
       [](const TNFe& nfe) {
         // CPF and CNPJ share one field; the length of the text, 11 or 14 digits, is what tells
         // them apart.
         EXPECT_EQ(nfe.Dest.CNPJCPF, "12345678909");
         EXPECT_EQ(nfe.Dest.EnderDest.cPais, 0);
         EXPECT_EQ(nfe.Dest.EnderDest.xPais, "");
       },
       [](TNFe& nfe) {
         // Emptied before the reading so that a country filled in by the reader would show.
         // Without this the check could not tell an untouched address from one given a default.
         nfe.Dest.EnderDest.cPais = 0;
         nfe.Dest.EnderDest.xPais.clear();
       }},
      {"enderEmit without country is in Brazil",
       Note("<emit><CNPJ>11222333000181</CNPJ><enderEmit><xMun>X</xMun></enderEmit></emit>"),
       [](const TNFe& nfe) {
         // The group holds only xMun and prepare emptied both country fields, so 1058 and BRASIL
         // can only have been set during the reading.
         EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
         EXPECT_EQ(nfe.Emit.EnderEmit.xPais, "BRASIL");
         EXPECT_EQ(nfe.Emit.CNPJCPF, "11222333000181");
       },
       [](TNFe& nfe) {
         // Cleared so that values the model may start with cannot make the check pass.
         nfe.Emit.EnderEmit.cPais = 0;
         nfe.Emit.EnderEmit.xPais.clear();
       }},
      {"retirada gets no default country",
       Note("<retirada><CNPJ>11222333000181</CNPJ><xMun>Y</xMun><email>a@b.c</email></retirada>"),
       [](const TNFe& nfe) {
         // Unlike enderEmit, a missing cPais stays 0 here. The city and e-mail below prove that
         // the group itself was found.
         EXPECT_EQ(nfe.Retirada.cPais, 0);
         EXPECT_EQ(nfe.Retirada.xMun, "Y");
         EXPECT_EQ(nfe.Retirada.Email, "a@b.c");
       }},
      {"NFref with refNFe only",
       Note("<ide><NFref><refNFe>35190311222333000181550010000000011000000019</refNFe></NFref>"
            "</ide>"),
       [](const TNFe& nfe) {
         // The list must hold exactly one entry before GetItem(0) is dereferenced.
         ASSERT_EQ(nfe.Ide.NFref.Count(), 1);
         const TNFrefCollectionItem& ref = *nfe.Ide.NFref.GetItem(0);
         EXPECT_EQ(ref.refNFe, "35190311222333000181550010000000011000000019");
         // The three kinds of reference not present keep their own empty value: 0, an empty text
         // and ECFModRefVazio. Code that looks at an entry can tell its kind from these.
         EXPECT_EQ(ref.RefNF.modelo, 0);
         EXPECT_EQ(ref.RefNFP.modelo, "");
         EXPECT_EQ(ref.RefECF.modelo, ECFModRefVazio);
       }},
      {"NFref of a paper note, then of a fiscal printer",
       Note("<ide><mod>55</mod><NFref><refNF><cUF>35</cUF><AAMM>1903</AAMM>"
            "<CNPJ>11222333000181</CNPJ><mod>01</mod><serie>2</serie><nNF>3</nNF></refNF></NFref>"
            "<NFref><refECF><mod>2D</mod><nECF>4</nECF><nCOO>5</nCOO></refECF></NFref></ide>"),
       [](const TNFe& nfe) {
         // Two more mod tags, 01 and 2D, sit inside the NFref groups of the same ide; the note's
         // own model must not be taken from them.
         EXPECT_EQ(nfe.Ide.modelo, 55);
         ASSERT_EQ(nfe.Ide.NFref.Count(), 2);
         const TNFrefCollectionItem& paper = *nfe.Ide.NFref.GetItem(0);
         // The code 01 is held as a number here, so its leading zero is gone.
         EXPECT_EQ(paper.RefNF.modelo, 1);
         EXPECT_EQ(paper.RefNF.AAMM, "1903");
         EXPECT_EQ(paper.RefNF.nNF, 3);
         // Each entry is filled from its own NFref: the paper note shows nothing of the printer
         // after it, and the printer below nothing of the paper note before it.
         EXPECT_EQ(paper.RefECF.modelo, ECFModRefVazio);
         const TNFrefCollectionItem& printer = *nfe.Ide.NFref.GetItem(1);
         EXPECT_EQ(printer.RefECF.modelo, ECFModRef2D);
         EXPECT_EQ(printer.RefECF.nCOO, "5");
         EXPECT_EQ(printer.RefNF.modelo, 0);
       }},
      {"a producer note's model 04 is kept as 4",
       Note("<ide><NFref><refNFP><cUF>35</cUF><CPF>12345678909</CPF><IE>ISENTO</IE>"
            "<mod>04</mod><serie>0</serie><nNF>9</nNF></refNFP></NFref></ide>"),
       [](const TNFe& nfe) {
         ASSERT_EQ(nfe.Ide.NFref.Count(), 1);
         const TRefNFP& producer = nfe.Ide.NFref.GetItem(0)->RefNFP;
         // The field is text, yet 04 arrives as 4 without its zero. A comparison with "04"
         // elsewhere would fail.
         EXPECT_EQ(producer.modelo, "4");
         EXPECT_EQ(producer.CNPJCPF, "12345678909");
         EXPECT_EQ(producer.IE, "ISENTO");
       }},
      {"two autXML in document order",
       Note("<autXML><CPF>12345678909</CPF></autXML><autXML><CNPJ>11222333000181</CNPJ></autXML>"),
       [](const TNFe& nfe) {
         // The first entry has a CPF and the second a CNPJ, so the checks below catch both a
         // swapped order and a value taken from the neighbouring group.
         ASSERT_EQ(nfe.autXML.Count(), 2);
         EXPECT_EQ(nfe.autXML.GetItem(0)->CNPJCPF, "12345678909");
         EXPECT_EQ(nfe.autXML.GetItem(1)->CNPJCPF, "11222333000181");
       }},
  };
}

// Rows for det and what lies in it apart from the taxes. Only the row about the missing total
// group leaves WithItems out; without that group any other row here would find an empty list.
std::vector<ReadCase> ItemCases() {
  // Puts an item in the list before the reading. A count of 0 afterwards then proves that the list
  // was emptied, which an initially empty list could not show.
  const auto withOneItem = [](TNFe& nfe) { nfe.Det.New()->Prod.cProd = "OLD"; };
  return {
      {"no items clears the list", Note(WithItems("")),
       [](const TNFe& nfe) { EXPECT_EQ(nfe.Det.Count(), 0); }, withOneItem},
      {"items without the total group are not read",
       Note(Item(1, "<prod><cProd>A</cProd></prod>")),
       [](const TNFe& nfe) { EXPECT_EQ(nfe.Det.Count(), 0); }, withOneItem},
      {"three items across CR LF lines",
       Note(WithItems(Item(1, "\r\n<prod>\r\n<cProd>A</cProd>\r\n</prod>\r\n") + "\r\n" +
                      Item(2, "<prod><cProd>B</cProd></prod>") + "\r\n" +
                      Item(3, "<prod><cProd>C</cProd></prod>"))),
       [](const TNFe& nfe) {
         // The line breaks lie both between the items and inside the first one, and neither may
         // end the cutting early.
         ASSERT_EQ(nfe.Det.Count(), 3);
         for (int i = 0; i < 3; ++i) {
           // Items were numbered from 1 and lettered from A, so i = 2 expects number 3 and product
           // C.
           EXPECT_EQ(Det(nfe, i).Prod.nItem, i + 1);
           EXPECT_EQ(Det(nfe, i).Prod.cProd, std::string(1, static_cast<char>('A' + i)));
         }
       }},
      {"an item number with leading zeros",
       Note(WithItems("<det nItem=\"007\"><prod><cProd>Z</cProd></prod></det>")),
       [](const TNFe& nfe) {
         // The attribute text is 007 while the number is 7. Looking the item up again as nItem="7"
         // would miss it, so the product code is checked along with the number.
         ASSERT_EQ(nfe.Det.Count(), 1);
         EXPECT_EQ(Det(nfe, 0).Prod.nItem, 7);
         EXPECT_EQ(Det(nfe, 0).Prod.cProd, "Z");
       }},
      {"an item without prod or imposto reads nothing of the item before",
       Note(WithItems(Item(1, "<prod><cProd>A</cProd><NVE>AA0001</NVE><indTot>1</indTot></prod>" +
                                  Taxes("<ICMS><ICMS00><CST>00</CST></ICMS00></ICMS>")) +
                      Item(2, "<infAdProd>sem grupos</infAdProd>"))),
       [](const TNFe& nfe) {
         // The first item fills a product code, an NVE, indTot and a CST precisely so that
         // leftovers would be visible in the second.
         ASSERT_EQ(nfe.Det.Count(), 2);
         EXPECT_EQ(Det(nfe, 0).Prod.NVE.Count(), 1);
         const TDetCollectionItem& bare = Det(nfe, 1);
         EXPECT_EQ(bare.Prod.nItem, 2);
         EXPECT_EQ(bare.Prod.cProd, "");
         EXPECT_EQ(bare.Prod.NVE.Count(), 0);
         // The item before has indTot 1; with no prod of its own this one must come out as not
         // counted in the total.
         EXPECT_EQ(bare.Prod.IndTot, itNaoSomaTotalNFe);
         // Compared with a newly made TICMS rather than a named code, so the row keeps holding if
         // the default changes. The CST 00 of the item before must not show here.
         EXPECT_EQ(bare.Imposto.ICMS.CST, TICMS().CST);
         EXPECT_EQ(bare.infAdProd, "sem grupos");
       }},
      {"indTot 1 counts in the total",
       Note(WithItems(Item(1, "<prod><indTot>1</indTot></prod>"))),
       [](const TNFe& nfe) { EXPECT_EQ(Det(nfe, 0).Prod.IndTot, itSomaTotalNFe); }},
      {"4.00 product fields",
       Note(WithItems(Item(1, "<prod><indEscala>N</indEscala><CNPJFab>11222333000181</CNPJFab>"
                              "<cBenef>SP123456</cBenef><CFOP>5102</CFOP>"
                              "<vUnCom>1.2345678901</vUnCom></prod>"))),
       [](const TNFe& nfe) {
         // The fields below exist for 4.00 only; the next row gives the first three to a 3.10
         // note.
         const TProd& prod = Det(nfe, 0).Prod;
         EXPECT_EQ(prod.indEscala, ieNaoRelevante);
         EXPECT_EQ(prod.CNPJFab, "11222333000181");
         EXPECT_EQ(prod.cBenef, "SP123456");
         EXPECT_EQ(prod.CFOP, "5102");
         // Ten decimals must survive, so the price is compared as a double and not through Money,
         // which would round it to a few places.
         EXPECT_DOUBLE_EQ(prod.vUnCom, 1.2345678901);
       }},
      {"3.10 leaves indEscala, CNPJFab and cBenef unread",
       Note(WithItems(Item(1, "<prod><indEscala>N</indEscala><CNPJFab>11222333000181</CNPJFab>"
                              "<cBenef>SP123456</cBenef></prod>")),
            "3.10"),
       [](const TNFe& nfe) {
         // The tags are present in the text, so the empty values come from the layout and not from
         // missing content.
         const TProd& prod = Det(nfe, 0).Prod;
         EXPECT_EQ(prod.indEscala, ieNenhum);
         EXPECT_EQ(prod.CNPJFab, "");
         EXPECT_EQ(prod.cBenef, "");
       }},
      {"import declarations with their additions",
       Note(WithItems(Item(
           1, "<prod><DI><nDI>D1</nDI><dDI>2019-01-02</dDI><tpViaTransp>1</tpViaTransp>"
              "<adi><nAdicao>1</nAdicao><nSeqAdic>1</nSeqAdic></adi>"
              "<adi><nAdicao>1</nAdicao><nSeqAdic>2</nSeqAdic></adi></DI>"
              "<DI><nDI>D2</nDI><adi><nAdicao>5</nAdicao><vDescDI>1.50</vDescDI></adi></DI>"
              "</prod>"))),
       [](const TNFe& nfe) {
         // Three adi groups stand in this prod, two in the first DI and one in the second. The
         // counts below hold only if additions are looked for inside their own DI.
         const TDICollection& di = Det(nfe, 0).Prod.DI;
         ASSERT_EQ(di.Count(), 2);
         EXPECT_EQ(di.GetItem(0)->nDi, "D1");
         EXPECT_DOUBLE_EQ(di.GetItem(0)->dDi, At(2019, 1, 2));
         EXPECT_EQ(di.GetItem(0)->tpViaTransp, tvMaritima);
         ASSERT_EQ(di.GetItem(0)->adi.Count(), 2);
         // Both additions have nAdicao 1; nSeqAdic is what shows that the second was read and not
         // the first twice.
         EXPECT_EQ(di.GetItem(0)->adi.GetItem(1)->nSeqAdi, 2);
         ASSERT_EQ(di.GetItem(1)->adi.Count(), 1);
         EXPECT_EQ(di.GetItem(1)->adi.GetItem(0)->nAdicao, 5);
         EXPECT_EQ(Money(di.GetItem(1)->adi.GetItem(0)->vDescDI), "1.50");
       }},
      {"detExport without exportInd",
       Note(WithItems(Item(1, "<prod><detExport><nDraw>20190001</nDraw></detExport></prod>"))),
       [](const TNFe& nfe) {
         // The entry is created even though its inner group is missing; the inner fields then read
         // as empty texts and zero.
         ASSERT_EQ(Det(nfe, 0).Prod.detExport.Count(), 1);
         const TdetExportCollectionItem& exported = *Det(nfe, 0).Prod.detExport.GetItem(0);
         EXPECT_EQ(exported.nDraw, "20190001");
         EXPECT_EQ(exported.nRE, "");
         EXPECT_EQ(exported.chNFe, "");
         EXPECT_EQ(Money(exported.qExport), "0.00");
       }},
      {"fuel with its mix, consumer state and origins",
       Note(WithItems(Item(1, "<prod><comb><cProdANP>210203001</cProdANP><pMixGN>0.5000</pMixGN>"
                              "<UFCons>SP</UFCons><CIDE><vCIDE>2.00</vCIDE></CIDE>"
                              "<origComb><indImport>1</indImport><cUFOrig>35</cUFOrig></origComb>"
                              "<origComb><indImport>0</indImport><pOrig>40.0000</pOrig></origComb>"
                              "</comb></prod>"))),
       [](const TNFe& nfe) {
         const TComb& comb = Det(nfe, 0).Prod.comb;
         EXPECT_EQ(comb.cProdANP, 210203001);
         // Money is asked for four decimals here, since its usual two would hide a loss in the
         // last places.
         EXPECT_EQ(Money(comb.pMixGN, 4), "0.5000");
         // The one UFCons of the text stands directly in comb, without an ICMSCons group, and must
         // reach both places that hold a consumer state.
         EXPECT_EQ(comb.UFcons, "SP");
         EXPECT_EQ(comb.ICMSCons.UFcons, "SP");
         EXPECT_EQ(Money(comb.CIDE.vCIDE), "2.00");
         ASSERT_EQ(comb.origComb.Count(), 2);
         EXPECT_EQ(comb.origComb.GetItem(0)->cUFOrig, 35);
         // The text has 40.0000; Money with its default of two decimals shows 40.00.
         EXPECT_EQ(Money(comb.origComb.GetItem(1)->pOrig), "40.00");
       }},
      {"obsItem with obsFisco only",
       Note(WithItems(Item(1, "<obsItem><obsFisco xCampo=\"Lei\"><xTexto>art. 5</xTexto>"
                              "</obsFisco></obsItem>"))),
       [](const TNFe& nfe) {
         // obsCont must stay empty: xCampo is an attribute name that both kinds of observation
         // use, and the only one here belongs to obsFisco.
         EXPECT_EQ(Det(nfe, 0).obsCont.xCampo, "");
         EXPECT_EQ(Det(nfe, 0).obsFisco.xCampo, "Lei");
         EXPECT_EQ(Det(nfe, 0).obsFisco.xTexto, "art. 5");
       }},
  };
}

// Rows for the groups inside imposto, and impostoDevol beside it. For ICMS the name of the group
// counts as much as the CST in it, so the same code appears under different groups with different
// results.
std::vector<ReadCase> TaxCases() {
  // Builds a 4.00 note with one item whose ICMS holds just the given group, so every value a row
  // sees comes from that group or from a default.
  const auto icms = [](const std::string& group) {
    return Note(WithItems(Item(1, Taxes("<ICMS>" + group + "</ICMS>"))));
  };
  // The return type is written out because a deduced one would copy the whole TICMS. The checks
  // capture this helper by value: they run in RunCases, after this function and its locals are
  // gone.
  const auto icmsOf = [](const TNFe& nfe) -> const TICMS& { return Det(nfe, 0).Imposto.ICMS; };
  // tpNF is a parameter because it decides the CST when the IPI group has none. cEnq is written in
  // each of these notes, so the IPI group is never empty.
  const auto ipi = [](const std::string& tpNF, const std::string& group) {
    return Note("<ide><tpNF>" + tpNF + "</tpNF></ide>" +
                WithItems(Item(1, Taxes("<IPI><cEnq>999</cEnq>" + group + "</IPI>"))));
  };
  return {
      {"ICMS00", icms("<ICMS00><orig>0</orig><CST>00</CST><vBC>100.00</vBC><pICMS>18.00</pICMS>"
                      "<vICMS>18.00</vICMS></ICMS00>"),
       [=](const TNFe& nfe) {
         // The regular CST and the CSOSN exclude each other: the one not in the text must hold its
         // empty value, here and, the other way round, in the next row.
         EXPECT_EQ(icmsOf(nfe).CST, cst00);
         EXPECT_EQ(icmsOf(nfe).CSOSN, csosnVazio);
         EXPECT_EQ(Money(icmsOf(nfe).vBC), "100.00");
         EXPECT_EQ(Money(icmsOf(nfe).pICMS), "18.00");
         EXPECT_EQ(Money(icmsOf(nfe).vICMS), "18.00");
       }},
      {"ICMSSN102", icms("<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>"),
       [=](const TNFe& nfe) {
         EXPECT_EQ(icmsOf(nfe).CSOSN, csosn102);
         EXPECT_EQ(icmsOf(nfe).CST, cstVazio);
       }},
      {"ICMSPart 10", icms("<ICMSPart><CST>10</CST><UFST>SP</UFST></ICMSPart>"),
       [=](const TNFe& nfe) {
         // CST 10 inside ICMSPart maps to a value of its own. The two digits alone do not identify
         // the case; the group does.
         EXPECT_EQ(icmsOf(nfe).CST, cstPart10);
         EXPECT_EQ(icmsOf(nfe).UFST, "SP");
       }},
      {"ICMSPart 90", icms("<ICMSPart><CST>90</CST></ICMSPart>"),
       [=](const TNFe& nfe) { EXPECT_EQ(icmsOf(nfe).CST, cstPart90); }},
      {"ICMSST 41", icms("<ICMSST><CST>41</CST><vBCSTDest>5.00</vBCSTDest></ICMSST>"),
       [=](const TNFe& nfe) {
         // In ICMSST the code 41 becomes the repass value cstRep41, again because of the group it
         // stands in.
         EXPECT_EQ(icmsOf(nfe).CST, cstRep41);
         EXPECT_EQ(Money(icmsOf(nfe).vBCSTDest), "5.00");
       }},
      {"ICMSST 60", icms("<ICMSST><CST>60</CST></ICMSST>"),
       [=](const TNFe& nfe) { EXPECT_EQ(icmsOf(nfe).CST, cstRep60); }},
      {"ICMS60 is no repass", icms("<ICMS60><CST>60</CST><pST>18.0000</pST></ICMS60>"),
       [=](const TNFe& nfe) {
         // The same digits 60 as in the row before, but in ICMS60: here they must give cst60 and
         // not cstRep60.
         EXPECT_EQ(icmsOf(nfe).CST, cst60);
         EXPECT_EQ(Money(icmsOf(nfe).pST, 4), "18.0000");
       }},
      {"IPI with cEnq only on an outgoing note", ipi("1", ""),
       [](const TNFe& nfe) {
         // No CST stands in the text. An outgoing note, tpNF 1, gets 03; the next row has the same
         // group with tpNF 0 and gets 53.
         EXPECT_EQ(Det(nfe, 0).Imposto.IPI.CST, ipi03);
         EXPECT_EQ(Det(nfe, 0).Imposto.IPI.cEnq, "999");
       }},
      {"IPI with cEnq only on an incoming note", ipi("0", ""),
       [](const TNFe& nfe) { EXPECT_EQ(Det(nfe, 0).Imposto.IPI.CST, ipi53); }},
      {"IPINT 52", ipi("1", "<IPINT><CST>52</CST></IPINT>"),
       [](const TNFe& nfe) { EXPECT_EQ(Det(nfe, 0).Imposto.IPI.CST, ipi52); }},
      {"IPITrib 50", ipi("1", "<IPITrib><CST>50</CST><vBC>10.00</vBC><pIPI>5.00</pIPI>"
                              "<vIPI>0.50</vIPI></IPITrib>"),
       [](const TNFe& nfe) {
         // The CST sits one level deeper, in IPITrib, and takes precedence over the value that
         // tpNF alone would give, which is 03 for this note.
         EXPECT_EQ(Det(nfe, 0).Imposto.IPI.CST, ipi50);
         EXPECT_EQ(Money(Det(nfe, 0).Imposto.IPI.vIPI), "0.50");
       }},
      {"an item without IPI keeps the IPI as created",
       Note("<ide><tpNF>1</tpNF></ide>" + WithItems(Item(1, Taxes("<PIS><CST>01</CST></PIS>")))),
       [](const TNFe& nfe) { EXPECT_EQ(Det(nfe, 0).Imposto.IPI.CST, TIPI().CST); }},
      {"impostoDevol",
       Note(WithItems(Item(1, Taxes("") + "<impostoDevol><pDevol>100.00</pDevol>"
                                          "<IPI><vIPIDevol>12.34</vIPIDevol></IPI></impostoDevol>"))),
       [](const TNFe& nfe) {
         // pDevol stands directly in impostoDevol and vIPIDevol in an IPI group inside it; both
         // end up as fields of the item, not of its Imposto.
         EXPECT_EQ(Money(Det(nfe, 0).pDevol), "100.00");
         EXPECT_EQ(Money(Det(nfe, 0).vIPIDevol), "12.34");
       }},
      {"an unknown PIS CST gives the fallback",
       Note(WithItems(Item(1, Taxes("<PIS><PISOutr><CST>77</CST><vPIS>1.00</vPIS></PISOutr></PIS>")))),
       [](const TNFe& nfe) {
         // A code outside the known set does not raise an error: the CST falls back to pis01 and
         // the amounts of the group are still read. Such a note cannot be told from one that
         // really has CST 01.
         EXPECT_EQ(Det(nfe, 0).Imposto.PIS.CST, pis01);
         EXPECT_EQ(Money(Det(nfe, 0).Imposto.PIS.vPIS), "1.00");
       }},
  };
}

// Rows for what follows the items and for what lies outside infNFe. Several give the same groups
// under different layouts, and many start from a model with values in it, because the reader
// clears some lists and leaves others alone.
std::vector<ReadCase> ClosingCases() {
  return {
      {"4.00 change and two detPag",
       Note("<pag><detPag><tPag>01</tPag><vPag>10.00</vPag></detPag><detPag><tPag>03</tPag>"
            "<vPag>5.00</vPag><card><tpIntegra>1</tpIntegra><tBand>01</tBand>"
            "<cAut>A1</cAut></card></detPag><vTroco>5.00</vTroco></pag>"),
       [](const TNFe& nfe) {
         // The change stands after the detPag groups and belongs to pag as a whole, not to one
         // payment.
         EXPECT_EQ(Money(nfe.pag.vTroco), "5.00");
         ASSERT_EQ(nfe.pag.Count(), 2);
         // The first payment has no card. Its brand is the marker for absent, and its
         // authorisation is empty rather than the A1 of the payment after it.
         EXPECT_EQ(nfe.pag.GetItem(0)->tBand, kAbsentValue<TpcnBandeiraCartao>);
         EXPECT_EQ(nfe.pag.GetItem(0)->cAut, "");
         EXPECT_EQ(nfe.pag.GetItem(1)->tPag, fpCartaoCredito);
         EXPECT_EQ(nfe.pag.GetItem(1)->tBand, bcVisa);
         EXPECT_EQ(nfe.pag.GetItem(1)->cAut, "A1");
       }},
      {"3.10 payments without change",
       Note("<pag><tPag>01</tPag><vPag>1.00</vPag></pag><pag><tPag>02</tPag></pag>", "3.10"),
       [](const TNFe& nfe) {
         // In 3.10 each pag element is one payment, where 4.00 has one pag with several detPag.
         ASSERT_EQ(nfe.pag.Count(), 2);
         EXPECT_EQ(nfe.pag.GetItem(1)->tPag, fpCheque);
         // The 7.00 was put there by prepare: this layout has no change, so the field is neither
         // read nor reset to zero.
         EXPECT_EQ(Money(nfe.pag.vTroco), "7.00");
       },
       [](TNFe& nfe) { nfe.pag.vTroco = Currency::FromInteger(7); }},
      {"2.00 keeps the payments", Note("<pag><tPag>01</tPag></pag>", "2.00"),
       [](const TNFe& nfe) {
         // The text does hold a pag, but the list still has just the entry made by prepare: under
         // 2.00 it is neither emptied nor added to.
         ASSERT_EQ(nfe.pag.Count(), 1);
         EXPECT_EQ(nfe.pag.GetItem(0)->xPag, "kept");
       },
       [](TNFe& nfe) { nfe.pag.New()->xPag = "kept"; }},
      {"3.10 ISSQNtot",
       Note("<total><ISSQNtot><vServ>1.00</vServ><dCompet>2019-02-03</dCompet>"
            "<cRegTrib>5</cRegTrib></ISSQNtot></total>",
            "3.10"),
       [](const TNFe& nfe) {
         // The next row reads this very group as 2.00, so the two together show which fields
         // depend on the layout.
         EXPECT_EQ(Money(nfe.Total.ISSQNtot.vServ), "1.00");
         EXPECT_DOUBLE_EQ(nfe.Total.ISSQNtot.dCompet, At(2019, 2, 3));
         EXPECT_EQ(nfe.Total.ISSQNtot.cRegTrib, RTISSMEI);
       }},
      {"2.00 ISSQNtot",
       Note("<total><ISSQNtot><vServ>1.00</vServ><dCompet>2019-02-03</dCompet>"
            "<cRegTrib>5</cRegTrib></ISSQNtot></total>",
            "2.00"),
       [](const TNFe& nfe) {
         EXPECT_EQ(Money(nfe.Total.ISSQNtot.vServ), "1.00");
         // Under 2.00 the date stays 0 although dCompet is in the text, while vServ above is read
         // in both layouts.
         EXPECT_DOUBLE_EQ(nfe.Total.ISSQNtot.dCompet, 0);
         // A fresh TISSQNtot supplies the expected default, so no particular code is tied to it
         // here.
         EXPECT_EQ(nfe.Total.ISSQNtot.cRegTrib, TISSQNtot().cRegTrib);
       }},
      {"no transp leaves trailers and volumes", Note(""),
       [](const TNFe& nfe) {
         // With transp absent the lists are not even emptied, unlike the items, which are cleared
         // when none are found.
         EXPECT_EQ(nfe.Transp.Vol.Count(), 1);
         EXPECT_EQ(nfe.Transp.Reboque.Count(), 1);
       },
       [](TNFe& nfe) {
         nfe.Transp.Vol.New();
         nfe.Transp.Reboque.New();
       }},
      {"two volumes, the first with three seals",
       Note("<transp><modFrete>0</modFrete><retTransp><CFOP>5353</CFOP><cMunFG>3550308</cMunFG>"
            "</retTransp><vol><qVol>1</qVol><lacres><nLacre>L1</nLacre></lacres>"
            "<lacres><nLacre>L2</nLacre></lacres><lacres><nLacre>L3</nLacre></lacres></vol>"
            "<vol><qVol>2</qVol><pesoB>1.500</pesoB></vol></transp>"),
       [](const TNFe& nfe) {
         EXPECT_EQ(nfe.Transp.retTransp.cMunFG, 3550308);
         // One volume was in the list before the reading. A count of 2 and not 3 shows that the
         // old one was dropped.
         ASSERT_EQ(nfe.Transp.Vol.Count(), 2);
         ASSERT_EQ(nfe.Transp.Vol.GetItem(0)->Lacres.Count(), 3);
         EXPECT_EQ(nfe.Transp.Vol.GetItem(0)->Lacres.GetItem(2)->nLacre, "L3");
         // The three seals belong to the first volume only; a search over the whole of transp
         // would give them to the second too.
         EXPECT_EQ(nfe.Transp.Vol.GetItem(1)->Lacres.Count(), 0);
         EXPECT_EQ(Money(nfe.Transp.Vol.GetItem(1)->pesoB, 3), "1.500");
       },
       [](TNFe& nfe) { nfe.Transp.Vol.New(); }},
      {"a count of volumes of 15 digits, as the schema allows, reads whole",
       Note("<transp><modFrete>0</modFrete><vol><qVol>999999999999999</qVol></vol>"
            "<vol><qVol>2147483648</qVol></vol></transp>"),
       [](const TNFe& nfe) {
         ASSERT_EQ(nfe.Transp.Vol.Count(), 2);
         // Fifteen digits need a 64-bit integer. The second volume's 2147483648 is one more than a
         // signed 32-bit integer can hold, so it catches a narrower conversion that the larger
         // number might not make plain.
         EXPECT_EQ(nfe.Transp.Vol.GetItem(0)->qVol, 999999999999999);
         EXPECT_EQ(nfe.Transp.Vol.GetItem(1)->qVol, 2147483648);
       }},
      {"sugar cane with its days and deductions",
       Note("<cana><safra>2019</safra><qTotMes>1.1234567891</qTotMes><forDia dia=\"3\">"
            "<qtde>10.0</qtde></forDia><forDia dia=\"4\"><qtde>11.0</qtde></forDia>"
            "<deduc><xDed>frete</xDed><vDed>1.00</vDed></deduc></cana>"),
       [](const TNFe& nfe) {
         // Ten decimals are expected back, hence the comparison as a double.
         EXPECT_DOUBLE_EQ(nfe.cana.qTotMes, 1.1234567891);
         ASSERT_EQ(nfe.cana.fordia.Count(), 2);
         // The day is an attribute of forDia and not a tag inside it; the second entry must carry
         // its own 4 and not the 3 of the first.
         EXPECT_EQ(nfe.cana.fordia.GetItem(1)->dia, 4);
         ASSERT_EQ(nfe.cana.deduc.Count(), 1);
         EXPECT_EQ(nfe.cana.deduc.GetItem(0)->xDed, "frete");
       }},
      {"observations and export of both layouts",
       Note("<infAdic><obsCont xCampo=\"A\"><xTexto>1</xTexto></obsCont><obsCont xCampo=\"B\">"
            "<xTexto>2</xTexto></obsCont><procRef><nProc>P</nProc><indProc>0</indProc></procRef>"
            "</infAdic><exporta><UFEmbarq>SP</UFEmbarq><UFSaidaPais>RJ</UFSaidaPais></exporta>"),
       [](const TNFe& nfe) {
         ASSERT_EQ(nfe.InfAdic.obsCont.Count(), 2);
         // xCampo comes from the attribute of the second obsCont, which shows that each
         // observation is read from its own opening tag.
         EXPECT_EQ(nfe.InfAdic.obsCont.GetItem(1)->xCampo, "B");
         ASSERT_EQ(nfe.InfAdic.procRef.Count(), 1);
         EXPECT_EQ(nfe.InfAdic.procRef.GetItem(0)->nProc, "P");
         EXPECT_EQ(nfe.exporta.UFembarq, "SP");
         EXPECT_EQ(nfe.exporta.UFSaidaPais, "RJ");
       }},
      {"a QR code in CDATA arrives bare",
       Note("") + "<infNFeSupl><qrCode><![CDATA[http://x.y/q?p=1|2&a=b]]></qrCode>"
                  "<urlChave>http://x.y</urlChave></infNFeSupl>",
       [](const TNFe& nfe) {
         // The ampersand and the bar must come through unchanged and the CDATA wrapper must be
         // gone. In the next row the same kind of address is escaped instead and has to be
         // decoded.
         EXPECT_EQ(nfe.infNFeSupl.qrCode, "http://x.y/q?p=1|2&a=b");
         EXPECT_EQ(nfe.infNFeSupl.urlChave, "http://x.y");
       }},
      {"an escaped QR code arrives decoded",
       Note("") + "<infNFeSupl><qrCode>http://x.y/q?p=1&amp;a=b</qrCode></infNFeSupl>",
       [](const TNFe& nfe) { EXPECT_EQ(nfe.infNFeSupl.qrCode, "http://x.y/q?p=1&a=b"); }},
      {"a bare NFe leaves the protocol and has no signature", Note(""),
       [](const TNFe& nfe) {
         // Set by prepare. Without a protocol in the text the model keeps the one it had, so a
         // reused TNFe still shows the earlier number.
         EXPECT_EQ(nfe.procNFe.nProt, "kept");
         EXPECT_EQ(nfe.signature.DigestValue, "");
         EXPECT_EQ(nfe.signature.URI, "");
       },
       [](TNFe& nfe) { nfe.procNFe.nProt = "kept"; }},
      {"responsible technician and intermediary",
       Note("<infIntermed><CNPJ>11222333000181</CNPJ><idCadIntTran>loja</idCadIntTran>"
            "</infIntermed><infRespTec><CNPJ>99888777000100</CNPJ><idCSRT>01</idCSRT>"
            "</infRespTec>"),
       [](const TNFe& nfe) {
         EXPECT_EQ(nfe.infIntermed.idCadIntTran, "loja");
         // Two groups have a CNPJ tag and the intermediary's comes first, so this value proves
         // that the search stays within infRespTec.
         EXPECT_EQ(nfe.infRespTec.CNPJ, "99888777000100");
         EXPECT_EQ(nfe.infRespTec.idCSRT, 1);
       }},
  };
}

// Each row gets its own model and reader, so nothing passes from one row to the next. An ASSERT
// that fails in this function ends the remaining rows of the group, whereas one inside check ends
// that check only.
void RunCases(const std::vector<ReadCase>& cases) {
  for (const ReadCase& c : cases) {
    // Adds the row's name to each failure reported in this pass of the loop, including those from
    // the lambdas, whose own lines do not say which row ran.
    SCOPED_TRACE(c.name);
    TNFe nfe;
    // Must come before LerXml: the rows that use it test what the reading does to values already
    // there.
    c.prepare(nfe);
    TNFeR reader(nfe);
    reader.Leitor.Arquivo = c.xml;
    // A reading that reports false leaves nothing worth checking, so the row's check is not run.
    ASSERT_TRUE(reader.LerXml());
    c.check(nfe);
  }
}

// One test for each group of rows, so the test name already tells which part of the note went
// wrong.
TEST(NFeReaderCases, HeaderGroups) { RunCases(HeaderCases()); }
TEST(NFeReaderCases, Items) { RunCases(ItemCases()); }
TEST(NFeReaderCases, ItemTaxes) { RunCases(TaxCases()); }
TEST(NFeReaderCases, ClosingGroups) { RunCases(ClosingCases()); }

// The message also selects the kind of exception expected: a filled one stands for the general
// error with that text, an empty one for EConvertError.
struct FailureCase {
  const char* name;
  std::string xml;
  // The exact message, or empty for a conversion error of any wording.
  std::string message;
};

// These rows go through TNFe::SetXMLString and not through a TNFeR of their own, so they also show
// that the errors reach the caller of the model.
TEST(NFeReaderCases, FailuresRaiseTheirErrors) {
  const std::vector<FailureCase> cases = {
      {"an Id without digits", "<NFe><infNFe Id=\"NFe\" versao=\"4.00\"></infNFe></NFe>",
       "Não encontrei o atributo: Id"},
      {"no Id at all", "<NFe><infNFe versao=\"4.00\"></infNFe></NFe>",
       "Não encontrei o atributo: Id"},
      {"no versao", "<NFe><infNFe Id=\"" + std::string(kId) + "\"></infNFe></NFe>",
       "Não encontrei o atributo: versao"},
      {"a versao that is no number", Note("", "x"), "Não encontrei o atributo: versao"},
      {"an item quoted with apostrophes under a double-quoted versao",
       Note(WithItems("<det nItem='1'></det>")), ""},
      {"an item number that is no number", Note(WithItems("<det nItem=\"a\"></det>")), ""},
      {"a day that does not exist", Note("<ide><dhEmi>2019-02-30T10:00:00</dhEmi></ide>"), ""},
      {"a retTransp without its city", Note("<transp><retTransp><CFOP>5353</CFOP></retTransp></transp>"),
       ""},
      {"a forDia without its day", Note("<cana><forDia><qtde>1</qtde></forDia></cana>"), ""},
      {"an amount beyond the money range",
       Note("<total><ICMSTot><vNF>99999999999999999999.00</vNF></ICMSTot></total>"), ""},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    TNFe nfe;
    // Only the type is checked for these rows; the wording of a conversion error is left open.
    if (c.message.empty()) {
      EXPECT_THROW(nfe.SetXMLString(c.xml), EConvertError);
    } else {
      // EXPECT_THROW cannot compare the message, hence the try block. An exception of a type not
      // caught below would leave the test and fail it.
      try {
        nfe.SetXMLString(c.xml);
        // Reached only when SetXMLString returns normally.
        ADD_FAILURE() << "no exception";
      } catch (const EConvertError&) {
        // This handler stands ahead of the one for std::runtime_error, which would otherwise take
        // a conversion error if that type derives from it, and the wrong kind would go unnoticed.
        ADD_FAILURE() << "a conversion error instead of the general one";
      } catch (const std::runtime_error& e) {
        // what() returns a C string; it is wrapped so that texts are compared and not pointers.
        EXPECT_EQ(std::string(e.what()), c.message);
      }
    }
  }
}

// The reading is not undone on an error: the model ends up partly filled, and a caller that
// catches the exception must not take it for a complete note.
TEST(NFeReaderCases, AnErrorKeepsWhatWasReadBeforeIt) {
  TNFe nfe;
  TNFeR reader(nfe);
  reader.Leitor.Arquivo =
      Note("<ide><nNF>12</nNF></ide>" +
           WithItems(Item(1, "<prod><cProd>A</cProd></prod>") + "<det nItem=\"x\"></det>"));
  // ide and the first item are sound; the error comes from the x in the number of the second item.
  EXPECT_THROW(reader.LerXml(), EConvertError);
  EXPECT_EQ(nfe.infNFe.ID, kId);
  EXPECT_EQ(nfe.Ide.nNF, 12);
  // The failing item left no entry, so the list holds only items whose number could be read.
  ASSERT_EQ(nfe.Det.Count(), 1);
  EXPECT_EQ(Det(nfe, 0).Prod.cProd, "A");
  // While items are read, Arquivo holds the current item with "Item " before it, not the note.
  // After an error it stays that way, so it must be assigned again before another LerXml.
  EXPECT_EQ(reader.Leitor.Arquivo, "Item <det nItem=\"x\"></det>");
}

// The attribute is stored first and tested for digits afterwards, so the rejected Id remains in
// the model. The text stops after the opening tag, which is enough because the error comes before
// any content is needed.
TEST(NFeReaderCases, TheIdIsKeptWhenItHasNoDigits) {
  TNFe nfe;
  EXPECT_THROW(nfe.SetXMLString("<infNFe Id=\"NFe\" versao=\"4.00\">"), std::runtime_error);
  EXPECT_EQ(nfe.infNFe.ID, "NFe");
}

// No encoding is declared in either text, so the bytes themselves have to tell which one it is.
// The model holds UTF-8 in both cases.
TEST(NFeReaderCases, TextIsUtf8OrWindows1252) {
  const std::string utf8 = Note("<emit><xNome>Conceição</xNome></emit>");
  // E7 and E3 are c-cedilla and a-tilde in Windows-1252. In UTF-8 an E7 must be followed by a
  // continuation byte, which E3 is not, so this text cannot pass as UTF-8. The letter o after the
  // escape is no hex digit and so does not extend it.
  std::string ansi = Note("<emit><xNome>Concei\xE7\xE3o</xNome></emit>");
  for (const std::string& xml : {utf8, ansi}) {
    TNFe nfe;
    nfe.SetXMLString(xml);
    EXPECT_EQ(nfe.Emit.xNome, "Conceição");
  }
}

// One reader and one model serve for two readings. Arquivo is assigned before each of them, since
// LerXml works on that text.
TEST(NFeReaderCases, ReadingAgainReplacesTheLists) {
  TNFe nfe;
  TNFeR reader(nfe);
  reader.Leitor.Arquivo = Note(WithItems(Item(1, "") + Item(2, "")));
  reader.LerXml();
  reader.Leitor.Arquivo = Note(WithItems(Item(5, "<prod><cProd>N</cProd></prod>")));
  reader.LerXml();
  // The first reading left two items, so appending would give 3 and overwriting by position would
  // leave 2.
  ASSERT_EQ(nfe.Det.Count(), 1);
  // The number comes from the nItem attribute: the only item of the list is number 5, not 1.
  EXPECT_EQ(Det(nfe, 0).Prod.nItem, 5);
  EXPECT_EQ(Det(nfe, 0).Prod.cProd, "N");
}

}  // namespace
}  // namespace velnor
