// The item taxes and closing groups: absent rows, choice alternatives, the
// class a parent binds to a tag, lists in step with Add and Insert, identity,
// and casts across layouts.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "tests/binding/fixtures.h"

namespace velnor {
namespace {

using test::NfeProc;
using test::Open200;
using test::Open310;
using test::Xml;

// Drives the tax, total, transport, billing and payment groups through the classes of both layouts
// and checks the values read and the exact XML left. Note310 and Note200 parse the children of
// infNFe under one layout or the other, Fragment cuts the element of interest out of the result,
// and CastError and ListError turn an expected exception into its text. A table of edit cases runs
// through one parameterized test; the tests after it cover casts, object identity and lists.
// Getters of single children create what is missing, while list getters return an empty list, so
// the order of calls shapes the expected XML.
std::string CastError(const std::function<void()>& call) { return test::ErrorText<xml::EIntfCastError>(call); }
std::string ListError(const std::function<void()>& call) { return test::ErrorText<EListError>(call); }

// The text between the first "<tag" and its "</tag>" (or "/>") in the document.
std::string Fragment(const xml::IXMLNode& node, const std::string& tag) {
  // Xml prints the whole document whichever node it is given, so the node may be a list or a
  // descendant of the tag sought, as when a list of dup is passed to get cobr.
  std::string text = Xml(node);
  size_t start = text.find("<" + tag + ">");
  // The form with attributes is tried second. The closing ">" or the space keeps a longer name
  // from matching: a search for IPI does not stop at IPITrib.
  if (start == std::string::npos) start = text.find("<" + tag + " ");
  if (start == std::string::npos) return "";
  size_t end = text.find("</" + tag + ">", start);
  // The 3 counts the characters "</" and ">" around the name: for cobr the closing tag is 4 + 3 =
  // 7 long. Subtracting start turns the end position into a length.
  return end == std::string::npos ? text.substr(start) : text.substr(start, end + tag.size() + 3 - start);
}

// The root object is a temporary that is gone on return, yet callers go on to print the whole
// document from the result, so the returned node must be enough to keep the document usable.
procNFe_v310::IXMLInfNFe Note310(const std::string& infNFe) {
  return Open310(NfeProc(infNFe))->Get_NFe()->Get_InfNFe();
}
// The children are taken as they come, so a test can open the same text under both layouts and
// compare what each one binds.
procNFe_v200::IXMLInfNFe Note200(const std::string& infNFe) {
  return Open200(NfeProc(infNFe))->Get_NFe()->Get_InfNFe();
}

// Each case reads and writes a small note and checks the values and the elements left.
struct EditCase {
  // Also the source of the test's name, so two cases must still differ once their punctuation and
  // spaces have become underscores.
  const char* name;
  const char* input;     // the children of "infNFe"
  // Gets the input as an argument because the lambdas capture nothing; some cases parse it twice,
  // once for each layout.
  std::function<void(const std::string& input)> run;
};

// Each case parses its own documents, so its edits can't reach another case. In the expected text,
// elements that a getter had to create stand at the end of their parent, in the order of the
// calls.
const EditCase kEdits[] = {
    {"vTotTrib read and written after the tax groups",
     "<det nItem=\"1\"><imposto><ICMS><ICMS00><CST>00</CST></ICMS00></ICMS></imposto></det>",
     [](const std::string& input) {
       auto imposto = Note310(input)->Get_Det()->Get_Item(0)->Get_Imposto();
       // This read creates the empty vTotTrib; the write after it fills that same element, so one
       // is left and not two.
       EXPECT_EQ(imposto->GetVTotTrib(), "");
       imposto->SetVTotTrib("1.50");
       EXPECT_EQ(imposto->GetVTotTrib(), "1.50");
       EXPECT_EQ(Fragment(imposto, "imposto"),
                 "<imposto><ICMS><ICMS00><CST>00</CST></ICMS00></ICMS><vTotTrib>1.50</vTotTrib></imposto>");
     }},
    {"an absent ICMS alternative is created beside the present one",
     "<det nItem=\"1\"><imposto><ICMS><ICMS00><CST>00</CST></ICMS00></ICMS></imposto></det>",
     [](const std::string& input) {
       auto icms = Note200(input)->Get_Det()->Get_Item(0)->Get_Imposto()->GetICMS();
       EXPECT_EQ(icms->GetICMS00()->GetCST(), "00");
       icms->GetICMSSN900()->SetVBC("10");
       // The second GetICMSSN900 call finds the element made by the first, so vBC and pRedBC end
       // up in one ICMSSN900. Having ICMS00 present does not stop the other alternative from being
       // created.
       icms->GetICMSSN900()->SetPRedBC("5");
       EXPECT_EQ(Fragment(icms, "ICMS"),
                 "<ICMS><ICMS00><CST>00</CST></ICMS00><ICMSSN900><vBC>10</vBC><pRedBC>5</pRedBC></ICMSSN900></ICMS>");
     }},
    {"3.10 ICMS40 written the 2.00 way keeps its vICMS",
     "<det nItem=\"1\"><imposto><ICMS><ICMS40><orig>0</orig><CST>40</CST><vICMS>1.00</vICMS>"
     "<motDesICMS>9</motDesICMS></ICMS40></ICMS></imposto></det>",
     [](const std::string& input) {
       // This reads a separate document, so it leaves no trace in the 3.10 fragment checked below.
       EXPECT_EQ(Note200(input)->Get_Det()->Get_Item(0)->Get_Imposto()->GetICMS()->GetICMS40()->GetVICMS(), "1.00");
       auto icms40 = Note310(input)->Get_Det()->Get_Item(0)->Get_Imposto()->GetICMS()->GetICMS40();
       // The 3.10 class looks for vICMSDeson and does not fall back to vICMS: the read returns
       // empty and appends a new element, while the old value stays where it was.
       EXPECT_EQ(icms40->GetVICMSDeson(), "");
       EXPECT_EQ(icms40->GetMotDesICMS(), "9");
       EXPECT_EQ(Fragment(icms40, "ICMS40"),
                 "<ICMS40><orig>0</orig><CST>40</CST><vICMS>1.00</vICMS><motDesICMS>9</motDesICMS>"
                 "<vICMSDeson></vICMSDeson></ICMS40>");
     }},
    {"a PIS alternative is bound only below PIS",
     "<det nItem=\"1\"><imposto><PIS><PISNT><CST>07</CST></PISNT><PISST><vBC>1</vBC></PISST></PIS></imposto></det>",
     [](const std::string& input) {
       auto imposto = Note310(input)->Get_Det()->Get_Item(0)->Get_Imposto();
       auto pis = imposto->GetPIS();
       EXPECT_EQ(pis->GetPISNT()->GetCST(), "07");
       // Child 1 of PIS is the PISST after PISNT. Below PIS that tag has no class of its own, so
       // the node can't be cast to TXMLPISST.
       EXPECT_EQ(CastError([&] { xml::Cast<procNFe_v310::TXMLPISST>(pis->ChildNode(1)); }),
                 "Interface not supported");
       // The getter looks among the direct children of imposto. It passes over the PISST inside
       // PIS with its vBC of 1 and creates a second one beside PIS.
       EXPECT_EQ(imposto->GetPISST()->GetVBC(), "");
       // Created after the outer PISST but placed before it in the text, since a new element goes
       // to the end of its own parent, here PIS.
       pis->GetPISAliq()->SetPPIS("1.65");
       EXPECT_EQ(Fragment(imposto, "imposto"),
                 "<imposto><PIS><PISNT><CST>07</CST></PISNT><PISST><vBC>1</vBC></PISST>"
                 "<PISAliq><pPIS>1.65</pPIS></PISAliq></PIS><PISST><vBC></vBC></PISST></imposto>");
     }},
    {"a tag differing in case is another element; shared tags stay in their group",
     "<total><ICMSTot><vBC>1</vBC></ICMSTot><ISSQNTot><vBC>2</vBC></ISSQNTot></total>",
     [](const std::string& input) {
       auto total = Note310(input)->Get_Total();
       // ISSQNtot and the ISSQNTot in the input differ in one letter's case, so the read creates a
       // new element and the 2 in the input is neither read nor overwritten.
       EXPECT_EQ(total->GetISSQNtot()->GetVBC(), "");
       total->GetISSQNtot()->SetVBC("3");
       EXPECT_EQ(total->GetICMSTot()->GetVBC(), "1");
       EXPECT_EQ(total->GetRetTrib()->GetVRetPrev(), "");
       EXPECT_EQ(Fragment(total, "total"),
                 "<total><ICMSTot><vBC>1</vBC></ICMSTot><ISSQNTot><vBC>2</vBC></ISSQNTot>"
                 "<ISSQNtot><vBC>3</vBC></ISSQNtot><retTrib><vRetPrev></vRetPrev></retTrib></total>");
     }},
    {"xCampo is an attribute, xTexto a child; the first obsCont is bound",
     "<infAdic><obsCont xCampo=\"a\"><xTexto>b</xTexto></obsCont><obsCont xCampo=\"c\"/></infAdic>",
     [](const std::string& input) {
       auto infAdic = Note200(input)->Get_InfAdic();
       auto obs = infAdic->GetObsCont();
       EXPECT_EQ(obs->GetXCampo(), "a");
       EXPECT_EQ(obs->GetXTexto(), "b");
       // Setting an empty string keeps the attribute with an empty value; it does not remove it.
       obs->SetXCampo("");
       obs->SetXTexto("d");
       // One read creates two things: the missing obsFisco and its empty xCampo attribute.
       EXPECT_EQ(infAdic->GetObsFisco()->GetXCampo(), "");
       EXPECT_EQ(Fragment(infAdic, "infAdic"),
                 "<infAdic><obsCont xCampo=\"\"><xTexto>d</xTexto></obsCont><obsCont xCampo=\"c\"/>"
                 "<obsFisco xCampo=\"\"/></infAdic>");
     }},
    {"2.00 reads vTodDed, not the 3.10 vTotDed",
     "<cana><safra>2017</safra><vTotDed>1.00</vTotDed><vLiqFor>9.00</vLiqFor></cana>",
     [](const std::string& input) {
       EXPECT_EQ(Note310(input)->Get_Cana()->GetVTotDed(), "1.00");
       auto cana = Note200(input)->Get_Cana();
       EXPECT_EQ(cana->GetVTodDed(), "");
       // Fills the vTodDed that the read above created, so it lands after vLiqFor, and vTotDed
       // keeps its 1.00.
       cana->SetVTodDed("2.00");
       EXPECT_EQ(cana->GetVLiqFor(), "9.00");
       EXPECT_EQ(Fragment(cana, "cana"),
                 "<cana><safra>2017</safra><vTotDed>1.00</vTotDed><vLiqFor>9.00</vLiqFor>"
                 "<vTodDed>2.00</vTodDed></cana>");
     }},
    {"3.10 exporta binds none of the 2.00 tags",
     "<exporta><UFEmbarq>SP</UFEmbarq><xLocEmbarq>Santos</xLocEmbarq></exporta>",
     [](const std::string& input) {
       EXPECT_EQ(Note200(input)->Get_Exporta()->GetXLocEmbarq(), "Santos");
       auto exporta = Note310(input)->Get_Exporta();
       // Neither input tag serves as a substitute for UFSaidaPais: the getter returns empty and
       // appends the element after them.
       EXPECT_EQ(exporta->GetUFSaidaPais(), "");
       EXPECT_EQ(Fragment(exporta, "exporta"),
                 "<exporta><UFEmbarq>SP</UFEmbarq><xLocEmbarq>Santos</xLocEmbarq><UFSaidaPais></UFSaidaPais>"
                 "</exporta>");
     }},
    {"the carrier's and the vehicle's UF are their own",
     "<transp><transporta><UF>SP</UF></transporta><veicTransp><placa>AAA1111</placa><UF>RJ</UF></veicTransp>"
     "<balsa>B1</balsa></transp>",
     [](const std::string& input) {
       auto transp = Note310(input)->Get_Transp();
       // Replaces the text of the vehicle's existing UF in place, so it keeps its position after
       // placa.
       transp->GetVeicTransp()->SetUF("MG");
       EXPECT_EQ(transp->GetTransporta()->GetUF(), "SP");
       // balsa is no match for vagao, so this read leaves an empty vagao behind it.
       EXPECT_EQ(transp->GetVagao(), "");
       EXPECT_EQ(Fragment(transp, "transp"),
                 "<transp><transporta><UF>SP</UF></transporta><veicTransp><placa>AAA1111</placa><UF>MG</UF>"
                 "</veicTransp><balsa>B1</balsa><vagao></vagao></transp>");
     }},
};

// Holds no state; it gives the suite its name and its parameter type.
class ClosingEdits : public testing::TestWithParam<EditCase> {};

TEST_P(ClosingEdits, LeaveTheExpectedElements) { GetParam().run(GetParam().input); }

INSTANTIATE_TEST_SUITE_P(Cases, ClosingEdits, testing::ValuesIn(kEdits), [](const auto& info) {
  std::string name;
  // GoogleTest accepts letters, digits and underscores in these names, so "3.10 ICMS40" becomes
  // "3_10_ICMS40". The cast matters because isalnum is undefined for negative char values.
  for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

TEST(ClosingGroups, IpiIsBoundByItsParent) {
  const std::string note =
      NfeProc("<det nItem=\"1\"><imposto><IPI><cEnq>999</cEnq><IPITrib><CST>50</CST></IPITrib></IPI></imposto>"
              "<impostoDevol><pDevol>100</pDevol><IPI><vIPIDevol>5.00</vIPIDevol></IPI></impostoDevol></det>");
  auto det = Open310(note)->Get_NFe()->Get_InfNFe()->Get_Det()->Get_Item(0);
  // The variable types are spelled out on purpose in this check: the code compiles only if the two
  // getters, which both look for the tag IPI, return these two different interfaces.
  procNFe_v310::IXMLTIpi ipi = det->Get_Imposto()->GetIPI();
  procNFe_v310::IXMLIPI returned = det->Get_ImpostoDevol()->GetIPI();
  EXPECT_EQ(ipi->GetCEnq(), "999");
  EXPECT_EQ(ipi->GetIPITrib()->GetCST(), "50");
  EXPECT_EQ(returned->GetVIPIDevol(), "5.00");
  EXPECT_EQ(det->Get_ImpostoDevol()->GetPDevol(), "100");
  // Going through IXMLNode drops the static type, so the cast has to ask the object itself. Each
  // of the two IPI objects refuses the other's class.
  EXPECT_EQ(CastError([&] { xml::Cast<procNFe_v310::TXMLIPI>(xml::IXMLNode(ipi)); }), "Interface not supported");
  EXPECT_EQ(CastError([&] { xml::Cast<procNFe_v310::TXMLTIpi>(xml::IXMLNode(returned)); }),
            "Interface not supported");
  // 2.00 has no returned tax: "IPI" under "imposto" is its TXMLIPI.
  procNFe_v200::IXMLIPI ipi200 =
      Open200(note)->Get_NFe()->Get_InfNFe()->Get_Det()->Get_Item(0)->Get_Imposto()->GetIPI();
  EXPECT_EQ(ipi200->GetCEnq(), "999");
  // IPITrib is present, yet asking for the other alternative still creates IPINT with an empty CST
  // beside it.
  EXPECT_EQ(ipi200->GetIPINT()->GetCST(), "");
  // Fragment takes the first IPI in the document, the one under imposto, and not the one under
  // impostoDevol.
  EXPECT_EQ(Fragment(ipi200, "IPI"),
            "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST></IPITrib><IPINT><CST></CST></IPINT></IPI>");
}

TEST(ClosingGroups, ObjectsOfOneLayoutDoNotAnswerToTheOther) {
  const std::string note = NfeProc("<det nItem=\"1\"><imposto><ICMS><ICMS40/></ICMS></imposto></det>"
                                   "<total><retTrib/></total><cana><forDia dia=\"1\"/><deduc/></cana>");
  auto note310 = Open310(note)->Get_NFe()->Get_InfNFe();
  auto note200 = Open200(note)->Get_NFe()->Get_InfNFe();
  auto icms40 = note310->Get_Det()->Get_Item(0)->Get_Imposto()->GetICMS()->GetICMS40();
  // The lambdas are only stored here and run in the loop below, where CastError catches what they
  // throw. They cover both directions between the layouts, and single elements as well as list
  // items and a list.
  const std::function<void()> casts[] = {
      [&] { xml::Cast<procNFe_v200::TXMLICMS40>(xml::IXMLNode(icms40)); },
      [&] { xml::Cast<procNFe_v200::TXMLRetTrib>(xml::IXMLNode(note310->Get_Total()->GetRetTrib())); },
      [&] { xml::Cast<procNFe_v310::TXMLRetTrib>(xml::IXMLNode(note200->Get_Total()->GetRetTrib())); },
      [&] { xml::Cast<procNFe_v200::TXMLForDia>(xml::IXMLNode(note310->Get_Cana()->GetForDia()->GetItem(0))); },
      [&] { xml::Cast<procNFe_v310::TXMLDeduc>(xml::IXMLNode(note200->Get_Cana()->GetDeduc())); },
      [&] { xml::Cast<procNFe_v310::TXMLForDiaList>(xml::IXMLNode(note200->Get_Cana()->GetForDia())); },
  };
  for (const auto& cast : casts) EXPECT_EQ(CastError(cast), "Interface not supported");
  // The counter-check: a cast to the class of the object's own layout succeeds and gives back the
  // same object, so the refusals above come from the layout and not from the way of casting.
  EXPECT_EQ(xml::Cast<procNFe_v310::TXMLICMS40>(xml::IXMLNode(icms40)), icms40);
}

TEST(ClosingGroups, GettersReturnTheSameObjectEveryCall) {
  // The elements are given empty, so the first call has to create the child or list and the second
  // has to return that very object.
  auto note = Note310("<det nItem=\"1\"/><transp/><cana/>");
  auto imposto = note->Get_Det()->Get_Item(0)->Get_Imposto();
  EXPECT_EQ(imposto, note->Get_Det()->Get_Item(0)->Get_Imposto());
  EXPECT_EQ(imposto->GetICMS()->GetICMS51(), imposto->GetICMS()->GetICMS51());
  EXPECT_EQ(imposto->GetCOFINS()->GetCOFINSQtde(), imposto->GetCOFINS()->GetCOFINSQtde());
  auto transp = note->Get_Transp();
  // With no reboque in the note, this compares the list object itself and not an item of it.
  EXPECT_EQ(transp->GetReboque(), transp->GetReboque());
  EXPECT_EQ(transp->GetVol(), note->Get_Transp()->GetVol());
  EXPECT_EQ(note->Get_Cana()->GetForDia(), note->Get_Cana()->GetForDia());
  EXPECT_EQ(note->Get_Cana()->GetDeduc(), note->Get_Cana()->GetDeduc());
}

TEST(ClosingLists, TrailersAreTheReboqueChildrenOnly) {
  auto transp = Note310("<transp><modFrete>0</modFrete><veicTransp><placa>V</placa></veicTransp>"
                        "<reboque><placa>R1</placa></reboque><reboque><placa>R2</placa></reboque>"
                        "<vol><qVol>1</qVol></vol></transp>")
                    ->Get_Transp();
  auto trailers = transp->GetReboque();
  ASSERT_EQ(trailers->Count(), 2);
  // Index 0 is still R1 at this point, so R1 becomes R0; the insertion below then moves it to
  // index 1.
  trailers->GetItem(0)->SetPlaca("R0");
  EXPECT_EQ(transp->GetVeicTransp()->GetPlaca(), "V");
  EXPECT_EQ(trailers->GetItem(1)->GetPlaca(), "R2");
  // Add places the new trailer at the end of transp, after vol, and not next to the other
  // trailers.
  trailers->Add()->SetPlaca("R3");
  // Insert(0) puts the trailer before all children of transp, ahead of modFrete, and not just
  // before the first reboque.
  trailers->Insert(0)->SetPlaca("R-1");
  ASSERT_EQ(trailers->Count(), 4);
  EXPECT_EQ(trailers->GetItem(0)->GetPlaca(), "R-1");
  EXPECT_EQ(trailers->GetItem(3)->GetPlaca(), "R3");
  EXPECT_EQ(Fragment(transp, "transp"),
            "<transp><reboque><placa>R-1</placa></reboque><modFrete>0</modFrete><veicTransp><placa>V</placa>"
            "</veicTransp><reboque><placa>R0</placa></reboque><reboque><placa>R2</placa></reboque>"
            "<vol><qVol>1</qVol></vol><reboque><placa>R3</placa></reboque></transp>");
  EXPECT_EQ(transp->GetVol()->Count(), 1);
  EXPECT_EQ(ListError([&] { trailers->GetItem(4); }), "List index out of bounds (4)");
  // Eight is beyond both the four trailers and the seven children transp has by now. The call
  // fails without leaving an element, as the count below confirms.
  EXPECT_EQ(ListError([&] { trailers->Insert(8); }), "List index out of bounds (8)");
  EXPECT_EQ(trailers->Count(), 4);
}

TEST(ClosingLists, EachVolumeHasItsOwnSeals) {
  auto volumes = Note200("<transp><vol><lacres><nLacre>A</nLacre></lacres></vol><vol><qVol>2</qVol></vol></transp>")
                     ->Get_Transp()
                     ->GetVol();
  ASSERT_EQ(volumes->Count(), 2);
  auto second = volumes->GetItem(1)->GetLacres();
  // Asking the second volume for its seals gives an empty list of its own, not the seals of the
  // first volume.
  EXPECT_EQ(second->Count(), 0);
  EXPECT_EQ(ListError([&] { second->GetItem(0); }), "List index out of bounds (0)");
  // The new lacres goes inside the second vol, after its qVol, and the first volume's list still
  // counts one.
  second->Add()->SetNLacre("B");
  EXPECT_EQ(volumes->GetItem(0)->GetLacres()->Count(), 1);
  EXPECT_EQ(volumes->GetItem(0)->GetLacres()->GetItem(0)->GetNLacre(), "A");
  EXPECT_EQ(Fragment(volumes, "transp"),
            "<transp><vol><lacres><nLacre>A</nLacre></lacres></vol><vol><qVol>2</qVol>"
            "<lacres><nLacre>B</nLacre></lacres></vol></transp>");
}

TEST(ClosingLists, InstalmentsAndProcessesAreListsIn200AndSingleChildrenIn310) {
  const std::string note = "<cobr><fat><nFat>1</nFat></fat><dup><nDup>1</nDup></dup><dup><nDup>2</nDup></dup></cobr>"
                           "<infAdic><infCpl>x</infCpl><procRef><nProc>P1</nProc></procRef>"
                           "<procRef><nProc>P2</nProc></procRef></infAdic>";
  auto note310 = Note310(note);
  // In 3.10 GetDup returns one element, the first dup, so vDup is added there and the second dup
  // is left alone.
  note310->Get_Cobr()->GetDup()->SetVDup("9");
  EXPECT_EQ(note310->Get_Cobr()->GetDup()->GetNDup(), "1");
  EXPECT_NE(Xml(note310).find("<dup><nDup>1</nDup><vDup>9</vDup></dup><dup><nDup>2</nDup></dup></cobr>"),
            std::string::npos);
  EXPECT_EQ(note310->Get_InfAdic()->GetProcRef()->GetNProc(), "P1");

  // Parsed afresh from the same text, so the vDup written through the 3.10 objects is not in this
  // document.
  auto note200 = Note200(note);
  auto dups = note200->Get_Cobr()->GetDup();
  ASSERT_EQ(dups->Count(), 2);
  dups->Insert(0)->SetNDup("0");
  // Added through a newly fetched list but seen by dups as well: two from the input, one inserted
  // and one added make the 4 checked next.
  note200->Get_Cobr()->GetDup()->Add()->SetNDup("3");
  EXPECT_EQ(dups->Count(), 4);
  EXPECT_EQ(dups->GetItem(0)->GetNDup(), "0");
  EXPECT_EQ(Fragment(dups, "cobr"),
            "<cobr><dup><nDup>0</nDup></dup><fat><nFat>1</nFat></fat><dup><nDup>1</nDup></dup>"
            "<dup><nDup>2</nDup></dup><dup><nDup>3</nDup></dup></cobr>");
  auto processes = note200->Get_InfAdic()->GetProcRef();
  ASSERT_EQ(processes->Count(), 2);
  EXPECT_EQ(processes->GetItem(1)->GetNProc(), "P2");
  // Index 0 again means the front of the parent, so P0 comes before infCpl.
  processes->Insert(0)->SetNProc("P0");
  EXPECT_EQ(processes->GetItem(0)->GetNProc(), "P0");
  EXPECT_EQ(Fragment(processes, "infAdic"),
            "<infAdic><procRef><nProc>P0</nProc></procRef><infCpl>x</infCpl><procRef><nProc>P1</nProc></procRef>"
            "<procRef><nProc>P2</nProc></procRef></infAdic>");
}

TEST(ClosingLists, AbsentInstalmentsIn310AndIn200) {
  auto cobr310 = Note310("<cobr><fat/></cobr>")->Get_Cobr();
  // The single child and its nDup are created by this read, which the fragment below shows.
  EXPECT_EQ(cobr310->GetDup()->GetNDup(), "");
  EXPECT_EQ(Fragment(cobr310, "cobr"), "<cobr><fat/><dup><nDup></nDup></dup></cobr>");
  auto cobr200 = Note200("<cobr><fat/></cobr>")->Get_Cobr();
  auto dups = cobr200->GetDup();
  EXPECT_EQ(dups->Count(), 0);
  EXPECT_EQ(ListError([&] { dups->GetItem(0); }), "List index out of bounds (0)");
  // The 2.00 list was fetched, counted and asked for a missing item, and cobr is still as it was
  // parsed.
  EXPECT_EQ(Fragment(cobr200, "cobr"), "<cobr><fat/></cobr>");
}

TEST(ClosingLists, DailySuppliesAndDeductions) {
  auto cana = Note310("<cana><safra>2017</safra><forDia dia=\"1\"><qtde>10</qtde></forDia><deduc><xDed>A</xDed></deduc>"
                      "<forDia dia=\"2\"><qtde>20</qtde></forDia><deduc><xDed>B</xDed></deduc>"
                      "<vLiqFor>30</vLiqFor></cana>")
                  ->Get_Cana();
  auto days = cana->GetForDia();
  // The two forDia elements are separated by a deduc; the list gathers them by tag, so they need
  // not be adjacent.
  ASSERT_EQ(days->Count(), 2);
  EXPECT_EQ(days->GetItem(1)->GetDia(), "2");
  EXPECT_EQ(days->GetItem(1)->GetQtde(), "20");
  // deduc is a single child in 3.10, so the getter gives the first one and B is not reachable
  // through it.
  EXPECT_EQ(cana->GetDeduc()->GetXDed(), "A");
  auto added = days->Add();
  // dia is written as an attribute of the new forDia, and qtde on the next call as a child
  // element.
  added->SetDia("3");
  added->SetQtde("5");
  EXPECT_EQ(days->Count(), 3);
  EXPECT_EQ(days->GetItem(2)->GetDia(), "3");
  EXPECT_EQ(cana->GetQTotMes(), "");
  EXPECT_NE(Xml(cana).find("<vLiqFor>30</vLiqFor><forDia dia=\"3\"><qtde>5</qtde></forDia><qTotMes></qTotMes></cana>"),
            std::string::npos);
}

TEST(ClosingGroups, PaymentCardOf310) {
  auto pag = Note310("<emit><CNPJ>1</CNPJ></emit><pag><tPag>03</tPag><vPag>10.00</vPag>"
                     "<card><CNPJ>2</CNPJ><tBand>01</tBand></card></pag>")
                 ->Get_Pag();
  EXPECT_EQ(pag->GetTPag(), "03");
  // Both emit and card have a CNPJ; the card's getter reads its own, 2, and not the issuer's 1.
  EXPECT_EQ(pag->GetCard()->GetCNPJ(), "2");
  EXPECT_EQ(pag->GetCard()->GetCAut(), "");
  // tBand exists, so its text changes in place and it stays before the cAut that the read above
  // appended.
  pag->GetCard()->SetTBand("02");
  EXPECT_EQ(Fragment(pag, "pag"),
            "<pag><tPag>03</tPag><vPag>10.00</vPag><card><CNPJ>2</CNPJ><tBand>02</tBand><cAut></cAut></card></pag>");
}

}  // namespace
}  // namespace velnor
