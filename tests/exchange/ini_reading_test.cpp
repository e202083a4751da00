// Reading the exchange INI: names, aliases, defaults, list ends and the groups'
// conditions.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "exchange/nfe_ini.h"
#include "platform/base/errors.h"
#include "tests/support/exception_message.h"

namespace velnor {
namespace {

// Reads the INI with layout 4.00, emission type 9 and the test environment as the values to use
// when the text gives none. When into is given, the reading goes there and the returned note stays
// blank, so callers must then look at their own note. Exceptions pass through to the caller.
std::unique_ptr<TNFe> Read(const std::string& ini, TNFe* into = nullptr) {
  auto nfe = std::make_unique<TNFe>();
  exchange::ReadNFeIni(into != nullptr ? *into : *nfe, ini, "4.00", 9, taHomologacao);
  return nfe;
}

// The loose text has a key before the first section, blank lines, a comment, spaces inside the
// brackets and around keys and values, other letter cases and mixed line ends. It must still give
// the same issuer and item as the plain one.
TEST(ExchangeIniReading, LayoutOfTheTextDoesNotMatter) {
  const auto plain = Read("[Emitente]\nxNome=ACME\nUF=SP\n[Produto001]\ncProd=A\nqCom=2\n");
  const auto loose = Read(
      "ignored=before\n\n; a comment\n[ emitente ]\n  XNOME =  ACME  \n\nuf=SP\n"
      "[PRODUTO001]\r\nCPROD = A\r\nQcom=2\r\n");
  EXPECT_EQ(loose->Emit.xNome, plain->Emit.xNome);
  EXPECT_EQ(loose->Ide.cUF, 35);
  ASSERT_EQ(loose->Det.Count(), 1);
  EXPECT_EQ(loose->Det[0]->Prod.cProd, "A");
  EXPECT_EQ(loose->Det[0]->Prod.qCom, Currency::FromInteger(2));
}

TEST(ExchangeIniReading, DefaultsOfTheIdentificationAndIssuer) {
  const auto nfe = Read("[Emitente]\nUF=SP\ncMun=3550308\n");
  EXPECT_EQ(nfe->Ide.modelo, 65);
  EXPECT_EQ(nfe->Ide.serie, 1);
  EXPECT_EQ(nfe->Ide.tpAmb, taHomologacao);
  // The converter reports success through a bool reference. The temporary bool lives until the end
  // of the full expression, which is long enough here.
  EXPECT_EQ(nfe->Ide.tpEmis, StrToTpcnTipoEmissao(*std::make_unique<bool>(), "9"));
  EXPECT_EQ(nfe->Ide.verProc, "KespNFe");
  EXPECT_EQ(nfe->Ide.finNFe, fnNormal);
  EXPECT_DOUBLE_EQ(nfe->infNFe.Versao(), 4.0);
  EXPECT_EQ(nfe->Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(nfe->Emit.EnderEmit.xPais, "BRASIL");
  EXPECT_EQ(nfe->Emit.CRT, crtRegimeNormal);
  EXPECT_EQ(nfe->Ide.cUF, 35);
  EXPECT_EQ(nfe->Ide.cMunFG, 3550308);
  EXPECT_EQ(nfe->Dest.indIEDest, StrToTpcnindIEDest(*std::make_unique<bool>(), "1"));

  // The order of the aliases decides, not the order in the text: mod wins over Modelo even when it
  // comes second. A mod that is not a number is passed over, so "mod=x" falls back to Modelo.
  EXPECT_EQ(Read("[Identificacao]\nModelo=55\nmod=65\n")->Ide.modelo, 65);
  EXPECT_EQ(Read("[ide]\nModelo=55\n")->Ide.modelo, 55);
  EXPECT_EQ(Read("[Identificacao]\nmod=x\nModelo=55\n")->Ide.modelo, 55);
  // An explicit cUF wins over the code derived from UF, and hexadecimal is accepted: 0x1F is 31,
  // where SP alone would give 35.
  EXPECT_EQ(Read("[Emitente]\ncUF=0x1F\nUF=SP\n")->Ide.cUF, 31);
}

// The sources are tried in turn: cMunFG of the identification, cMunFG of the issuer, then the
// issuer's own municipality under either name. Zero and text that is no number both count as
// missing, which is how the second and fourth cases move on.
TEST(ExchangeIniReading, MunicipalityOfTheTaxableEvent) {
  struct Case {
    const char* ini;
    int cMunFG;
  };
  const Case cases[] = {
      {"[Identificacao]\ncMunFG=111\n[Emitente]\ncMunFG=222\ncMun=333\n", 111},
      {"[Identificacao]\ncMunFG=0\n[Emitente]\ncMunFG=222\ncMun=333\n", 222},
      {"[Emitente]\nCidadeCod=333\n", 333},
      {"[Emitente]\ncMunFG=abc\ncMun=444\n", 444},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    EXPECT_EQ(Read(c.ini)->Ide.cMunFG, c.cMunFG);
  }
}

// The first reading finds no value under any name for the number, so nro and xCpl keep what the
// note already held. In the second, Numero holds one and the fields are read; nro is present under
// its first name, so its empty text is taken.
TEST(ExchangeIniReading, StreetNumberKeptWhenNoKeyHoldsOne) {
  TNFe nfe;
  nfe.Emit.EnderEmit.nro = "99";
  nfe.Emit.EnderEmit.xCpl = "SALA";
  Read("[Emitente]\nnro=\n", &nfe);
  EXPECT_EQ(nfe.Emit.EnderEmit.nro, "99");
  EXPECT_EQ(nfe.Emit.EnderEmit.xCpl, "SALA");
  Read("[Emitente]\nnro=\nNumero=10\nxCpl=B\n", &nfe);
  EXPECT_EQ(nfe.Emit.EnderEmit.nro, "");
  EXPECT_EQ(nfe.Emit.EnderEmit.xCpl, "B");
}

// Covers the choice by Tipo and, where Tipo is absent, by the keys in the section. The numbering
// must be unbroken: 008 is missing, so 009 is not read and seven entries remain.
TEST(ExchangeIniReading, ReferenceKinds) {
  const auto nfe = Read(
      "[NFref001]\nTipo=sat\nrefNFe=K1\nrefNFeSig=K2\n"
      "[NFRef002]\nTipo=outro\nrefNFe=K3\n"
      "[NFref003]\nIE=ISENTO\nCNPJ=123\nmod=04\n"
      "[NFref004]\nrefCTe=C1\n"
      "[NFref005]\nTipo=ECF\nModECF=2C\nnECF=1\nnCOO=2\n"
      "[NFref006]\nTipo=ECF\nmodelo=2D\nnCOO=3\n"
      "[NFref007]\nTipo=NF\nCNPJ=9\nModelo=1\n"
      "[NFref009]\nrefNFe=after a gap\n");
  ASSERT_EQ(nfe->Ide.NFref.Count(), 7);
  EXPECT_EQ(nfe->Ide.NFref[0]->refNFe, "K1");
  EXPECT_EQ(nfe->Ide.NFref[0]->refNFeSig, "K2");
  // An unknown Tipo still adds an entry, which keeps later positions in step, but its refNFe is
  // not read.
  EXPECT_EQ(nfe->Ide.NFref[1]->refNFe, "");
  EXPECT_EQ(nfe->Ide.NFref[2]->RefNFP.CNPJCPF, "123");
  EXPECT_EQ(nfe->Ide.NFref[2]->RefNFP.modelo, "04");
  EXPECT_EQ(nfe->Ide.NFref[3]->refCTe, "C1");
  EXPECT_EQ(nfe->Ide.NFref[4]->RefECF.modelo, ECFModRef2C);
  EXPECT_EQ(nfe->Ide.NFref[5]->RefECF.modelo, ECFModRef2D);
  EXPECT_EQ(nfe->Ide.NFref[6]->RefNF.modelo, 1);
}

// Sections may be numbered with three digits or two, even mixed in one list. Only digits of the
// document are kept, so "---" becomes empty and ends the list; 04 is never reached.
TEST(ExchangeIniReading, DownloadersInThreeThenTwoDigits) {
  const auto nfe = Read(
      "[autXML001]\nCNPJ=11.222.333/0001-81\n[autXML02]\nCPF=529.982.247-25\n"
      "[autXML003]\nCNPJCPF=---\n[autXML04]\nCNPJ=1\n");
  ASSERT_EQ(nfe->autXML.Count(), 2);
  EXPECT_EQ(nfe->autXML[0]->CNPJCPF, "11222333000181");
  EXPECT_EQ(nfe->autXML[1]->CNPJCPF, "52998224725");
}

TEST(ExchangeIniReading, ItemsAndTheirTaxableValues) {
  const auto nfe = Read(
      "[Produto001]\nCodigo=A\nuCom=CX\nqCom=2\nvUnCom=1,5\n"
      "[det002]\ncProd=\nuCom=UN\nqCom=3\nvUnCom=2\nuTrib=\nqTrib=\nvUnTrib=x\n"
      "[Produto003]\ncProd=C\nqCom=0,00015\n[det003]\ncProd=ignored\n"
      "[Produto005]\ncProd=after a gap\n");
  ASSERT_EQ(nfe->Det.Count(), 3);
  const TProd& first = nfe->Det[0]->Prod;
  EXPECT_EQ(first.cProd, "A");
  EXPECT_EQ(first.nItem, 1);
  // The item names no taxable unit, quantity or price, so all three are copied from the commercial
  // ones.
  EXPECT_EQ(first.uTrib, "CX");
  EXPECT_EQ(first.qTrib, Currency::FromInteger(2));
  EXPECT_DOUBLE_EQ(first.vUnTrib, 1.5);
  const TProd& second = nfe->Det[1]->Prod;
  EXPECT_EQ(second.cProd, "");
  // A key that is present but empty is kept as empty for text. The quantity and price behave
  // differently: an empty qTrib and an unreadable vUnTrib fall back to 3 and 2.
  EXPECT_EQ(second.uTrib, "");
  EXPECT_EQ(second.qTrib, Currency::FromInteger(3));
  EXPECT_DOUBLE_EQ(second.vUnTrib, 2);
  EXPECT_EQ(nfe->Det[2]->Prod.cProd, "C");
  // 0,00015 is 1.5 raw units, and Currency holds four decimals, so it is rounded to 2.
  EXPECT_EQ(nfe->Det[2]->Prod.qCom.Raw(), 2);
  EXPECT_EQ(nfe->Det[0]->obsCont.xTexto, "");
}

TEST(ExchangeIniReading, ItemDetailGroupsAndTheirConditions) {
  const auto nfe = Read(
      "[Produto001]\ncProd=A\n"
      "[NVE001001]\nNVE=AA0001\n[NVE001002]\nNVE=\n[NVE001003]\nNVE=AB0002\n"
      "[med001001]\nnLote=L1\nqLote=1\n[Medicamento001002]\ncProdANVISA=123\n"
      "[Combustivel001]\ndescANP=X\n[CIDE001]\nvCIDE=1\n"
      "[detExport001001]\nnRE=1\n[detExport001002]\nchNFe=2\n"
      "[impostoDevol001]\npDevol=\nvIPIDevol=5\n");
  const TDetCollectionItem& det = *nfe->Det[0];
  // The empty NVE in the second section ends the list, so the third is not read.
  EXPECT_EQ(det.Prod.NVE.Count(), 1);
  ASSERT_EQ(det.Prod.med.Count(), 2);
  EXPECT_EQ(det.Prod.med[0]->nLote, "L1");
  EXPECT_EQ(det.Prod.med[1]->cProdANVISA, "123");
  // A fuel section with only a description is skipped, and the CIDE section that belongs to it is
  // skipped as well.
  EXPECT_EQ(det.Prod.comb.descANP, "");
  EXPECT_EQ(det.Prod.comb.CIDE.vCIDE, Currency());
  EXPECT_EQ(det.Prod.detExport.Count(), 2);
  // The empty pDevol closes the whole group, so the 5 in vIPIDevol is left unread.
  EXPECT_EQ(det.vIPIDevol, Currency());
}

// Each tax group has a key that opens it, and without it the other keys of the section are
// ignored. The values expected as zero or empty below were mostly given in the text, which shows
// that the group stayed closed.
TEST(ExchangeIniReading, TaxGroupsReadUnderTheirConditions) {
  const auto nfe = Read(
      "[Produto001]\ncProd=A\n[ICMS001]\nCSOSN=102\nvBC=5\n"
      "[IPI001]\nCST=7\ncEnq=999\nvIPI=3\n"
      "[PIS001]\nCST=03\nqBCProd=2\nvAliqProd=0,5\nvPIS=1\n"
      "[PISST001]\nQuantidade=4\n[COFINSST001]\nValorBase=\nQuantidade=\nvBC=9\n"
      "[ISSQN001]\nvBC=0,00\ncMunFG=1\n"
      "[Produto002]\ncProd=B\n[ICMS002]\nCST=\nvBC=5\n[IPI002]\nCST=50\ncEnq=999\nvIPI=3\n");
  const TImposto& first = nfe->Det[0]->Imposto;
  EXPECT_EQ(first.ICMS.CSOSN, csosn102);
  EXPECT_EQ(first.ICMS.CST, cst00);
  EXPECT_EQ(first.ICMS.vBC, Currency::FromInteger(5));
  // "7" is not a known IPI code, so the group is not read: cEnq and vIPI stay blank although
  // given. The second item has CST=50 and gets both.
  EXPECT_EQ(first.IPI.CST, ipi00);
  EXPECT_EQ(first.IPI.cEnq, "");
  EXPECT_EQ(first.IPI.vIPI, Currency());
  EXPECT_EQ(first.PIS.CST, pis03);
  EXPECT_EQ(first.PIS.vBC, Currency());
  EXPECT_EQ(first.PIS.qBCProd, Currency::FromInteger(2));
  EXPECT_EQ(first.PISST.qBCProd, Currency::FromInteger(4));
  // ValorBase and Quantidade are present but empty, so the 9 in vBC is not used.
  EXPECT_EQ(first.COFINSST.vBC, Currency());
  // A base of 0,00 keeps the ISSQN group closed, and cMunFG with it.
  EXPECT_EQ(first.ISSQN.cMunFG, 0);
  const TImposto& second = nfe->Det[1]->Imposto;
  EXPECT_EQ(second.ICMS.vBC, Currency());
  EXPECT_EQ(second.IPI.CST, ipi50);
  EXPECT_EQ(second.IPI.vIPI, Currency::FromInteger(3));
}

// The change belongs to the note, not to a payment. A later amount replaces an earlier one, so 2
// then 3 gives raw 30000 and not 50000, while a later zero leaves the 2 standing. In the last case
// tPag=FIM ends the list before its 9 is read.
TEST(ExchangeIniReading, PaymentsAndTheirChange) {
  struct Case {
    const char* ini;
    std::int64_t troco;
  };
  const Case cases[] = {
      {"[pag001]\ntPag=01\nvTroco=2\n[pag002]\ntpag=03\nvTroco=3\n", 30000},
      {"[pag001]\ntPag=01\nvTroco=2\n[pag002]\ntPag=03\nvTroco=0\n", 20000},
      {"[pag001]\ntPag=01\n[pag002]\ntPag=FIM\nvTroco=9\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    EXPECT_EQ(Read(c.ini)->pag.vTroco.Raw(), c.troco);
  }
}

TEST(ExchangeIniReading, ClosingGroupsUnderTheirConditions) {
  const auto nfe = Read(
      "[Volume001]\nMarca=M\n[lacres001001]\nnLacre=A\n[Lacre001002]\nnLacre=B\n"
      "[vol002]\nqVol=\nesp=\n[Volume003]\nesp=after the end\n"
      "[Duplicata001]\nnDup=1\n[Duplicata002]\nnDup=2\n[Duplicata004]\nnDup=4\n"
      "[exporta]\nUFembarq=\nUFSaidaPais=SP\n[compra]\nxCont=C\n"
      "[procNFe]\nnProt=123\n");
  // The second volume has neither quantity nor kind, which ends the list before the third.
  ASSERT_EQ(nfe->Transp.Vol.Count(), 1);
  EXPECT_EQ(nfe->Transp.Vol[0]->marca, "M");
  EXPECT_EQ(nfe->Transp.Vol[0]->Lacres.Count(), 2);
  // Section 003 is missing, so the list stops after two and 004 is not read.
  EXPECT_EQ(nfe->Cobr.Dup.Count(), 2);
  EXPECT_EQ(nfe->exporta.UFSaidaPais, "SP");
  EXPECT_EQ(nfe->compra.xCont, "C");
  EXPECT_EQ(nfe->procNFe.nProt, "");

  TNFe kept;
  kept.infRespTec.xContato = "antes";
  Read("[Emitente]\nxNome=A\n", &kept);
  EXPECT_EQ(kept.infRespTec.xContato, "antes");
  // A missing section leaves the group as it was, but a section that is present and empty clears
  // it.
  Read("[infRespTec]\n[Outra]\nchave=1\n", &kept);
  EXPECT_EQ(kept.infRespTec.xContato, "");
}

// Reading appends and does not clear the lists first, so a note should be fresh unless doubling is
// wanted. The NVE goes to the item just added, not to the item with that number, so the second
// item has one of its own.
TEST(ExchangeIniReading, ReadingTwiceDoublesTheLists) {
  const std::string ini = "[Produto001]\ncProd=A\n[NVE001001]\nNVE=X\n[pag001]\ntPag=01\n";
  TNFe nfe;
  Read(ini, &nfe);
  Read(ini, &nfe);
  EXPECT_EQ(nfe.Det.Count(), 2);
  EXPECT_EQ(nfe.pag.Count(), 2);
  EXPECT_EQ(nfe.Det[1]->Prod.NVE.Count(), 1);
}

// Text that is neither an INI nor an existing file gives one of two messages, depending on whether
// it looks like INI text or a path. Bad values inside a valid INI raise EConvertError instead.
TEST(ExchangeIniReading, BadInputRaisesAndKeepsWhatWasRead) {
  EXPECT_EQ(test::ExceptionMessage([] { Read("<xml>garbage</xml>"); }),
            "String INI informada não é válida.");
  EXPECT_EQ(test::ExceptionMessage([] { Read("/no/such/file.ini"); }),
            "Arquivo: /no/such/file.ini não encontrado.");
  EXPECT_THROW(Read(""), std::exception);
  EXPECT_THROW(Read(std::string(300, 'a')), std::exception);

  struct Case {
    const char* ini;
  };
  const Case failing[] = {
      {"[Emitente]\nxNome=A\n[Identificacao]\ndhEmi=ontem\n"},
      {"[Emitente]\nxNome=A\n[Produto001]\ncProd=A\n[DI001001]\nnDi=1\n[LADI001001001]\nnAdicao=A\n"},
      {"[Emitente]\nxNome=A\n[Produto001]\ncProd=A\n[ISSQN001]\nvBC=10\n"},
      {"[Emitente]\nxNome=A\n[forDia001]\ndia=um\n"},
  };
  for (const Case& c : failing) {
    SCOPED_TRACE(c.ini);
    TNFe nfe;
    EXPECT_THROW(Read(c.ini, &nfe), EConvertError);
  }
  // There is no rollback: the issuer was read before the bad due date, and its name stays. A
  // caller that catches the error holds a half-filled note.
  TNFe partial;
  EXPECT_THROW(Read("[Emitente]\nxNome=A\n[Duplicata001]\nnDup=1\ndVenc=x\n", &partial), EConvertError);
  EXPECT_EQ(partial.Emit.xNome, "A");
}

// The many unrelated sections make any lookup that scans the whole text costly, and the NVE list
// alone needs about a thousand lookups. No time is measured here; slow lookups would show as a
// long run.
TEST(ExchangeIniReading, ManySectionsReadInBoundedTime) {
  std::string ini;
  for (int i = 1; i <= 200000; ++i) ini += "[S" + std::to_string(i) + "]\nk=v\n";
  // Pads the number to three digits: 100000 + 7 is "100007", and from position 3 on that is "007".
  // 999 is the highest number this width can hold.
  for (int i = 1; i <= 999; ++i) ini += "[NVE001" + std::to_string(100000 + i).substr(3) + "]\nNVE=X\n";
  ini += "[Produto001]\ncProd=A\n";
  const auto nfe = Read(ini);
  ASSERT_EQ(nfe->Det.Count(), 1);
  EXPECT_EQ(nfe->Det[0]->Prod.NVE.Count(), 999);
}

}  // namespace
}  // namespace velnor
