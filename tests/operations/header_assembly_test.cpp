// Identification, model branch, references, issuer and recipient of the
// assembled note, on staged notes whose rows the tests adjust.

#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "tests/operations/assembly_fixture.h"
#include "tests/support/exception_message.h"

namespace velnor {
namespace {

using HeaderAssembly = test::AssemblyTest;

// Columns the test doesn't set keep what StageNote staged, and AssembleFirst turns that row into a
// note, so an expectation here without a matching SetNote column rests on the fixture's row or
// form.
TEST_F(HeaderAssembly, IdentificationOfAStagedNote) {
  StageNote();
  SetNote({{"EmitUF", "SP"}, {"IndFinal", "1"}, {"IndPres", "6"}, {"IndIntermed", "1"}});
  const TNFe& nfe = AssembleFirst();
  const TIde& ide = nfe.Ide;
  EXPECT_EQ(ide.cNF, 12345);
  EXPECT_EQ(ide.natOp, "VENDA");
  EXPECT_EQ(ide.indPag, ipVista);
  EXPECT_EQ(ide.modelo, 55);
  EXPECT_EQ(ide.serie, 1);
  EXPECT_EQ(ide.nNF, 45);
  // A TDateTime counts days with the time of day as the fraction, so the row's date and hour come
  // together by plain addition.
  EXPECT_EQ(ide.dEmi, EncodeDate(2024, 3, 10) + EncodeTime(10, 30, 0));
  EXPECT_EQ(ide.tpNF, tnSaida);
  EXPECT_EQ(ide.tpImp, tiRetrato);
  EXPECT_EQ(ide.procEmi, peAplicativoContribuinte);
  EXPECT_EQ(ide.tpAmb, taHomologacao);
  EXPECT_EQ(ide.verProc, "Velnor 1.0.0");
  // The state's numeric code is looked up from the letters in EmitUF: "SP" gives 35.
  EXPECT_EQ(ide.cUF, 35);
  EXPECT_EQ(ide.cMunFG, 3550308);
  // Positions, not codes: 6 is the last presence, 1 the second intermediary value.
  EXPECT_EQ(ide.indFinal, cfConsumidorFinal);
  EXPECT_EQ(ide.indPres, pcOutros);
  EXPECT_EQ(ide.indIntermed, iiOperacaoSemIntermediador);
  EXPECT_EQ(CollectionModel(), moNFe);
}

// Each case puts the texts in the row and the form, assembles afresh and compares the
// enumerations. The state lookup is exact: "RJ" gives 33 and "MG" 31, while "XX" and the
// lower-case "sp" give -1 without stopping the assembly.
TEST_F(HeaderAssembly, CodesOfTheNoteAndOfTheFormFields) {
  struct Case {
    std::string tpEmiss, versao, tipoOperacao, finNFe, tpPagto, uf;
    TpcnTipoEmissao tpEmis;
    TpcnTipoAmbiente tpAmb;
    TpcnDestinoOperacao idDest;
    TpcnFinalidadeNFe fin;
    TpcnIndicadorPagamento indPag;
    int cUF;
  };
  // For the environment "1" alone gives production here; "2", blank and "x" all end in
  // homologation. Payment "0" is at sight and "1" is on term, while "2" and blank both give
  // ipOutras.
  const Case cases[] = {
      {"9", "1", "EX", "4", "1", "RJ", teOffLine, taProducao, doExterior, fnDevolucao, ipPrazo, 33},
      {"6", "2", "INTERESTADUAL", "2", "2", "XX", teSVCAN, taHomologacao, doInterestadual,
       fnComplementar, ipOutras, -1},
      {"7", "", "INTERNA", "3", "", "sp", teSVCRS, taHomologacao, doInterna, fnAjuste, ipOutras,
       -1},
      // Unlisted texts: the default or the value set before.
      {"5", "x", "OUTRA", "7", "0", "MG", teNormal, taHomologacao, doInterna, fnNormal, ipVista,
       31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tpEmiss + " " + c.tipoOperacao);
    StageNote();
    SetNote({{"_mTpEmiss", c.tpEmiss}, {"_mTipoOperacao", c.tipoOperacao}, {"FinNFe", c.finNFe},
             {"TpPagto", c.tpPagto}, {"EmitUF", c.uf}});
    // The environment comes from the form's mVersao, not from a column of the note, so SetNote
    // cannot supply it.
    form_.mVersao = c.versao;
    // Assembled notes pile up in the form's collection; emptying it keeps a case from meeting the
    // notes of the one before.
    ClearNotes();
    const TIde& ide = AssembleFirst().Ide;
    EXPECT_EQ(ide.tpEmis, c.tpEmis);
    EXPECT_EQ(ide.tpAmb, c.tpAmb);
    EXPECT_EQ(ide.idDest, c.idDest);
    EXPECT_EQ(ide.finNFe, c.fin);
    EXPECT_EQ(ide.indPag, c.indPag);
    EXPECT_EQ(ide.cUF, c.cUF);
  }
}

// Model 65 picks its own print layout and collection model, and a blank FinNFe gives the normal
// purpose.
TEST_F(HeaderAssembly, NfceBranch) {
  StageNote();
  SetNote({{"Modelo", "65"}, {"FinNFe", ""}, {"Saida", "11/03/2024"}, {"Hora_Saida", "08:15:00"}});
  const TIde& ide = AssembleFirst().Ide;
  EXPECT_EQ(ide.modelo, 65);
  EXPECT_EQ(ide.tpImp, tiNFCe);
  EXPECT_EQ(ide.finNFe, fnNormal);
  EXPECT_EQ(ide.dSaiEnt, EncodeDate(2024, 3, 11) + EncodeTime(8, 15, 0));
  // hSaiEnt holds the time alone, 08:15 being 495 of 1440 minutes or 0.34375 of a day, while
  // dSaiEnt carries day and time together.
  EXPECT_EQ(ide.hSaiEnt, EncodeTime(8, 15, 0));
  EXPECT_EQ(CollectionModel(), moNFCe);

  // The note's purpose replaces the NFC-e's normal one.
  SetNote({{"FinNFe", "4"}});
  // GerarNfe works on the row under the cursor, so the cursor is set before the call.
  form_.TbNotas.First();
  GerarNfe("");
  // The second assembly appends to the collection, so its note is at index 1 and the first stays
  // at 0.
  EXPECT_EQ(Note(1).Ide.finNFe, fnDevolucao);
}

// A blank Saida is skipped for model 55, leaving the date at zero, but for model 65 it raises an
// error naming the column.
TEST_F(HeaderAssembly, ExitDateOnlyWhenTheNfeHasOne) {
  StageNote();
  SetNote({{"Saida", ""}});
  EXPECT_EQ(AssembleFirst().Ide.dSaiEnt, 0);

  SetNote({{"Saida", "12/03/2024"}, {"Hora_Saida", "07:00:00"}});
  GerarNfe("");
  EXPECT_EQ(Note(1).Ide.dSaiEnt, EncodeDate(2024, 3, 12) + EncodeTime(7, 0, 0));

  // The NFC-e always converts it.
  SetNote({{"Saida", ""}, {"Modelo", "65"}});
  EXPECT_THAT(test::ExceptionMessage([&] { GerarNfe(""); }),
              testing::HasSubstr("Notas.Saida"));
}

// The justification decides: with a date and time but no JustConting, dhCont stays zero.
TEST_F(HeaderAssembly, ContingencyOnlyWithItsJustification) {
  StageNote();
  SetNote({{"DataConting", "10/03/2024"}, {"HoraConting", "09:00:00"}});
  EXPECT_EQ(AssembleFirst().Ide.dhCont, 0);
  // SetNote changes just the columns it names, so the date and time set above still stand and now
  // reach the note.
  SetNote({{"JustConting", "Falha de comunicação com a SEFAZ"}});
  GerarNfe("");
  EXPECT_EQ(Note(1).Ide.dhCont, EncodeDate(2024, 3, 10) + EncodeTime(9, 0, 0));
  EXPECT_EQ(Note(1).Ide.xJust, "Falha de comunicação com a SEFAZ");
}

// These columns hold zero-based positions. Presence ends at 6, so "7" is the first value out of
// range; the error must name the column and quote the value.
TEST_F(HeaderAssembly, PositionBeyondItsEnumerationNamesColumnAndValue) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"IndPres", "7"}, {"IndIntermed", "3"}, {"IndFinal", "2"}};
  for (const auto& [column, value] : cases) {
    // Staging again removes the previous case's bad value, which would otherwise raise the error
    // first.
    StageNote();
    SetNote({{column, value}});
    form_.TbNotas.First();
    const std::string message = test::ExceptionMessage([&] { GerarNfe(""); });
    EXPECT_THAT(message, testing::HasSubstr("Notas." + column));
    EXPECT_THAT(message, testing::HasSubstr("'" + value + "'"));
  }
}

// A filled indicator decides before the registration: "2" replaces even a given number with
// "ISENTO", and the unknown "5" drops it. With a blank indicator the model decides: on model 55 a
// blank text or one beginning with "ISE" is exempt and another number is kept under the default
// indicator; on model 65 the registration is dropped.
TEST_F(HeaderAssembly, RecipientRegistrationCases) {
  struct Case {
    const char* name;
    std::string indicator, cnpj, ie, modelo;
    std::string wantCnpj;
    TpcnindIEDest wantIndicator;
    std::string wantIE;
  };
  // Taken from a fresh TDest, this stands for "the assembly left the indicator alone", whatever
  // value the type starts with.
  const TpcnindIEDest kDefault = TDest().indIEDest;
  const Case cases[] = {
      {"contribuinte", "1", "11444777000161", "123456", "55", "11444777000161", inContribuinte,
       "123456"},
      {"isento declarado", "2", "11444777000161", "123456", "55", "11444777000161", inIsento,
       "ISENTO"},
      {"não contribuinte", "9", "11444777000161", "123456", "55", "11444777000161",
       inNaoContribuinte, "123456"},
      {"indicador desconhecido", "5", "11444777000161", "123456", "55", "11444777000161",
       kDefault, ""},
      {"inscrição sem indicador", "", "11444777000161", "123456", "55", "11444777000161",
       kDefault, "123456"},
      {"ISENTO na NF-e", "", "11444777000161", "ISENTO", "55", "11444777000161", inIsento,
       "ISENTO"},
      {"ISE... na NF-e", "", "11444777000161", "ISENTA", "55", "11444777000161", inIsento,
       "ISENTO"},
      {"sem inscrição na NF-e", "", "11444777000161", "", "55", "11444777000161", inIsento,
       "ISENTO"},
      {"ISENTO na NFC-e", "", "11444777000161", "ISENTO", "65", "11444777000161",
       inNaoContribuinte, ""},
      {"inscrição na NFC-e", "", "11444777000161", "123456", "65", "11444777000161",
       inNaoContribuinte, ""},
      {"consumidor sem identificação", "", "", "123456", "65", "", kDefault, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageNote();
    // The exit date is given because a model 65 note fails on a blank one before the recipient
    // could be judged.
    SetNote({{"DestIndIEDest", c.indicator}, {"DestCNPJCPF", c.cnpj}, {"DestIE", c.ie},
             {"Modelo", c.modelo}, {"Saida", "10/03/2024"}});
    ClearNotes();
    const TDest& dest = AssembleFirst().Dest;
    EXPECT_EQ(dest.CNPJCPF, c.wantCnpj);
    EXPECT_EQ(dest.indIEDest, c.wantIndicator);
    EXPECT_EQ(dest.IE, c.wantIE);
  }
}

// DestIdEstrangeiro outweighs the indicator: the row says "1", contributor, yet the note must say
// non-contributor.
TEST_F(HeaderAssembly, ForeignRecipientIsANonContributorWithExitCountry) {
  StageNote();
  SetNote({{"DestIndIEDest", "1"}, {"DestIE", "123"}, {"DestIdEstrangeiro", "AB123"},
           {"ExpUFSaidaPais", "SP"}, {"ExpLocExporta", "Porto de Santos"},
           {"ExpLocDespacho", "Santos"}, {"DestCodPais", "1600"}, {"DestNomePais", "CHINA"}});
  const TNFe& nfe = AssembleFirst();
  EXPECT_EQ(nfe.Dest.idEstrangeiro, "AB123");
  EXPECT_EQ(nfe.Dest.indIEDest, inNaoContribuinte);
  EXPECT_EQ(nfe.exporta.UFSaidaPais, "SP");
  EXPECT_EQ(nfe.exporta.xLocExporta, "Porto de Santos");
  EXPECT_EQ(nfe.exporta.xLocDespacho, "Santos");
  EXPECT_EQ(nfe.Dest.EnderDest.cPais, 1600);
  EXPECT_EQ(nfe.Dest.EnderDest.xPais, "CHINA");
}

// Blank columns have fallbacks: the issuer's registration becomes "ISENTO", the recipient's
// country 1058 BRASIL, and the postal code 0 instead of a conversion error.
TEST_F(HeaderAssembly, IssuerAndDefaultCountry) {
  StageNote();
  SetNote({{"EmitIE", ""}, {"EmitCodRegTrib", "1"}, {"DestCodPais", ""}, {"DestCEP", ""},
           {"DestCodMunicipio", ""}});
  const TNFe& nfe = AssembleFirst();
  EXPECT_EQ(nfe.Emit.IE, "ISENTO");
  EXPECT_EQ(nfe.Emit.CRT, crtSimplesNacional);
  EXPECT_EQ(nfe.Emit.CNPJCPF, "12345678000195");
  EXPECT_EQ(nfe.Emit.EnderEmit.CEP, 1001000);
  EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(nfe.Dest.EnderDest.cPais, 1058);
  EXPECT_EQ(nfe.Dest.EnderDest.xPais, "BRASIL");
  EXPECT_EQ(nfe.Dest.EnderDest.CEP, 0);
}

// The order is fixed: the rows of TbDocReferenciado first, then the one note of the Nfp columns,
// then the coupon, so two keys put these at indexes 2 and 3.
TEST_F(HeaderAssembly, ReferencesInTheirOrder) {
  StageNote();
  for (const char* key : {"35240311222333000181550010000010011123456780",
                          "35240311222333000181550010000010021123456785"})
    AddRow(form_.TbDocReferenciado, 1, {{"NFref_refNFe", key}});
  SetNote({{"NfpNumNota", "77"}, {"NfpMod", "04"}, {"NfpUF", "35"}, {"NfpAAMM", "2403"},
           {"NfpCNPJCPF", "12345678909"}, {"NfpIE", "1234"}, {"NfpSerie", "2"},
           {"CupomModDoc", "2E"}, {"CupomSeqECF", "001"}, {"CupomCOO", "000123"}});
  const TNFrefCollection& refs = AssembleFirst().Ide.NFref;
  // ASSERT rather than EXPECT, since the GetItem calls below need all four entries to exist.
  ASSERT_EQ(refs.Count(), 4);
  EXPECT_EQ(refs.GetItem(0)->refNFe, "35240311222333000181550010000010011123456780");
  EXPECT_EQ(refs.GetItem(1)->refNFe, "35240311222333000181550010000010021123456785");
  const TRefNFP& producer = refs.GetItem(2)->RefNFP;
  EXPECT_EQ(producer.modelo, "04");
  EXPECT_EQ(producer.nNF, 77);
  EXPECT_EQ(producer.cUF, 35);
  EXPECT_EQ(producer.CNPJCPF, "12345678909");
  EXPECT_EQ(producer.IE, "1234");
  // "2E" leaves the model as a fresh TRefECF has it, whereas "2C" further down sets a value of its
  // own.
  EXPECT_EQ(refs.GetItem(3)->RefECF.modelo, TRefECF().modelo);
  EXPECT_EQ(refs.GetItem(3)->RefECF.nCOO, "000123");

  // A paper note of model 01.
  SetNote({{"NfpMod", "01"}, {"CupomModDoc", "2C"}});
  GerarNfe("");
  const TNFrefCollection& again = Note(1).Ide.NFref;
  // NfpMod chooses the group: "04" fills RefNFP and keeps its text, "01" fills RefNF with the
  // number 1. The zero nNF below shows that the other group stays untouched.
  EXPECT_EQ(again.GetItem(2)->RefNF.modelo, 1);
  EXPECT_EQ(again.GetItem(2)->RefNF.CNPJ, "12345678909");
  EXPECT_EQ(again.GetItem(2)->RefNFP.nNF, 0);
  EXPECT_EQ(again.GetItem(3)->RefECF.modelo, ECFModRef2C);
}

// Without delivery columns the group is empty and no reader is listed; filling them affects the
// next assembly.
TEST_F(HeaderAssembly, DeliveryPlaceAndAuthorisedReader) {
  StageNote();
  const TNFe& plain = AssembleFirst();
  EXPECT_EQ(plain.Entrega.CNPJCPF, "");
  EXPECT_EQ(plain.autXML.Count(), 0);

  SetNote({{"EntregaCNPJCPF", "11444777000161"}, {"EntregaCEP", "01310100"},
           {"EntregaCodMunicipio", "3550308"}, {"EntregaNome", "Depósito"},
           {"autXML_CNPJ_CPF", "12345678909"}});
  GerarNfe("");
  const TNFe& nfe = Note(1);
  EXPECT_EQ(nfe.Entrega.CNPJCPF, "11444777000161");
  // Postal codes become integers, so "01310100" loses its leading zero.
  EXPECT_EQ(nfe.Entrega.CEP, 1310100);
  EXPECT_EQ(nfe.Entrega.cMun, 3550308);
  EXPECT_EQ(nfe.Entrega.xNome, "Depósito");
  ASSERT_EQ(nfe.autXML.Count(), 1);
  EXPECT_EQ(nfe.autXML.GetItem(0)->CNPJCPF, "12345678909");
  // The pick-up group must not take anything from the delivery columns.
  EXPECT_EQ(nfe.Retirada.CNPJCPF, "");
}

// The note comes from the cursor's row: "999" matches nothing staged, and note 45 is still made.
TEST_F(HeaderAssembly, TheArgumentIsNotConsulted) {
  StageNote();
  form_.TbNotas.First();
  GerarNfe("999");
  EXPECT_EQ(Note(0).Ide.nNF, 45);
}

}  // namespace
}  // namespace velnor
