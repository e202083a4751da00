/*
 * Tests the in-memory NF-e document: its defaults, the behaviour of its lists and the deep copy
 * made by Assign. Add and New create an entry that the list owns and return a pointer to it, which
 * is good only while the entry stays in the list. Counted and Outer measure how many entries are
 * alive, and Fill builds a document that reaches deep into nested groups for the copy test to
 * change, free and read back. A field added to the model is covered by that test once Fill sets it
 * and the final checks read it.
 */
#include "nfe/model/nfe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/base/errors.h"

namespace velnor {
namespace {

Currency Money(std::int64_t units) { return Currency::FromInteger(units); }

TEST(NFeModel, NewDocumentStartsEmptyWithTheLayoutDefaults) {
  TNFe nfe;
  // A new document reads as version 2, the same answer the getter gives for a stored number that
  // is not above zero.
  EXPECT_DOUBLE_EQ(nfe.infNFe.Versao(), 2.0);
  EXPECT_EQ(nfe.infNFe.VersaoStr(), "versao=\"2.00\"");
  EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(nfe.Emit.EnderEmit.xPais, "BRASIL");
  EXPECT_EQ(nfe.Dest.EnderDest.cPais, 1058);
  EXPECT_EQ(nfe.Dest.EnderDest.xPais, "BRASIL");
  EXPECT_EQ(nfe.Emit.CRT, crtRegimeNormal);
  EXPECT_EQ(nfe.Transp.modFrete, mfContaEmitente);
  EXPECT_EQ(nfe.pag.vTroco, Currency());
  EXPECT_EQ(nfe.procNFe.nProt, "");
  EXPECT_EQ(nfe.Ide.tpAmb, taProducao);
  EXPECT_EQ(nfe.Ide.cNF, 0);
  EXPECT_EQ(nfe.Ide.dEmi, 0);
  // Unlike the two addresses above, the pickup place has no default country, so code that needs
  // one must set it.
  EXPECT_EQ(nfe.Retirada.cPais, 0);
  for (int count : {nfe.autXML.Count(), nfe.Det.Count(), nfe.pag.Count(), nfe.Ide.NFref.Count(),
                    nfe.Transp.Vol.Count(), nfe.Transp.Reboque.Count(), nfe.Cobr.Dup.Count(),
                    nfe.InfAdic.obsCont.Count(), nfe.InfAdic.obsFisco.Count(),
                    nfe.InfAdic.procRef.Count(), nfe.cana.fordia.Count(), nfe.cana.deduc.Count()})
    EXPECT_EQ(count, 0);
}

TEST(NFeModel, NewItemAndPaymentStartWithTheirOwnDefaults) {
  TNFe nfe;
  // The list keeps ownership, and the reference stays good because nothing is removed from Det in
  // this test.
  const TDetCollectionItem& det = *nfe.Det.Add();
  EXPECT_EQ(det.Prod.indEscala, ieNenhum);
  for (int count : {det.Prod.NVE.Count(), det.Prod.DI.Count(), det.Prod.detExport.Count(),
                    det.Prod.rastro.Count(), det.Prod.med.Count(), det.Prod.arma.Count(),
                    det.Prod.comb.origComb.Count()})
    EXPECT_EQ(count, 0);
  EXPECT_EQ(det.Prod.comb.cProdANP, 0);
  EXPECT_EQ(det.Prod.comb.encerrante.vEncFin, Currency());

  const TICMS& icms = det.Imposto.ICMS;
  EXPECT_EQ(icms.orig, oeNacional);
  EXPECT_EQ(icms.CST, cst00);
  // CSOSN has an empty value to start from, whereas CST starts at the real code cst00. An item
  // whose CST was never set therefore looks the same as one set to cst00.
  EXPECT_EQ(icms.CSOSN, csosnVazio);
  EXPECT_EQ(icms.modBC, dbiMargemValorAgregado);
  EXPECT_EQ(icms.modBCST, dbisPrecoTabelado);
  EXPECT_EQ(icms.motDesICMS, mdiTaxi);
  EXPECT_EQ(icms.motDesICMSST, mdiTaxi);
  EXPECT_EQ(icms.motRedAdRem, motTranspColetivo);
  EXPECT_EQ(icms.vBC, Currency());
  EXPECT_EQ(det.Imposto.IPI.CST, ipi00);
  EXPECT_EQ(det.Imposto.PIS.CST, pis01);
  EXPECT_EQ(det.Imposto.COFINS.CST, cof01);

  const TpagCollectionItem& payment = *nfe.pag.New();
  EXPECT_EQ(payment.indPag, ipNenhum);
  // 255 is the starting value and has no code text, so a brand that was never chosen writes as an
  // empty string.
  EXPECT_EQ(static_cast<int>(payment.tBand), 255);
  EXPECT_EQ(TpcnBandeiraCartaoToStr(payment.tBand), "");
  EXPECT_EQ(nfe.InfAdic.procRef.New()->tpAto, taNenhum);
}

TEST(NFeModel, VersionReadsTwoWhenNotAboveZero) {
  struct Case {
    double stored;
    double read;
    const char* text;
  };
  // Zero and negative numbers read as 2, and the text has two decimals and a point: 3.1 becomes
  // versao="3.10".
  for (const Case& c : {Case{0, 2.0, "versao=\"2.00\""}, Case{-1, 2.0, "versao=\"2.00\""},
                        Case{4, 4.0, "versao=\"4.00\""}, Case{3.1, 3.1, "versao=\"3.10\""},
                        Case{2, 2.0, "versao=\"2.00\""}}) {
    TInfNFe inf;
    inf.SetVersao(c.stored);
    EXPECT_DOUBLE_EQ(inf.Versao(), c.read) << c.stored;
    EXPECT_EQ(inf.VersaoStr(), c.text) << c.stored;
  }
}

TEST(NFeModel, ListsHandOutTheEntryTheyMadeAndRejectBadIndexes) {
  TNFe nfe;
  // New and Add both append an entry and return its address. This pointer is compared again after
  // the second entry was added, so growing the list must not move existing entries.
  TNFrefCollectionItem* first = nfe.Ide.NFref.New();
  TNFrefCollectionItem* second = nfe.Ide.NFref.Add();
  EXPECT_EQ(nfe.Ide.NFref.Count(), 2);
  EXPECT_EQ(nfe.Ide.NFref.Items(0), first);
  EXPECT_EQ(nfe.Ide.NFref.GetItem(1), second);
  EXPECT_EQ(nfe.Ide.NFref.Items(nfe.Ide.NFref.Count() - 1), second);
  // Count() is the first index past the end. It throws just as a negative index does, and in an
  // empty list even index 0 throws.
  EXPECT_THROW(nfe.Ide.NFref.Items(2), EListError);
  EXPECT_THROW(nfe.Ide.NFref.Items(-1), EListError);
  EXPECT_THROW(nfe.Det.Items(0), EListError);
}

// Counts the live instances of an entry so that a test sees what a list frees.
struct Counted {
  // Shared by all instances, so a test has to reset it before it starts counting.
  static inline int live = 0;
  Counted() { ++live; }
  // Copies must be counted as well, since their destructors subtract one each; without this the
  // total would fall below zero. Assignment creates and destroys no object and leaves the count
  // alone.
  Counted(const Counted&) { ++live; }
  Counted& operator=(const Counted&) = default;
  ~Counted() { --live; }
  void Assign(const Counted& source) { *this = source; }
};

// An entry that owns a list of its own, as an import declaration owns its additions. The default
// assignment copies inner through the assignment of TModelList.
struct Outer {
  TModelList<Counted> inner;
  void Assign(const Outer& source) { *this = source; }
};

TEST(NFeModel, ClearingAListFreesItsEntriesAndTheirOwnLists) {
  Counted::live = 0;
  {
    TModelList<Outer> list;
    // Three outer entries with two counted ones each make 6, and the copy doubles that to 12.
    // Delete(0) takes one outer entry with its pair, leaving 10; Clear frees the other 4, so the 6
    // left belong to the copy. Clearing one inner list there leaves 4.
    for (int i = 0; i < 3; ++i) {
      Outer* outer = list.New();
      outer->inner.New();
      outer->inner.New();
    }
    EXPECT_EQ(Counted::live, 6);
    TModelList<Outer> copy;
    copy.Assign(list);
    EXPECT_EQ(Counted::live, 12);
    list.Delete(0);
    EXPECT_EQ(Counted::live, 10);
    list.Clear();
    EXPECT_EQ(Counted::live, 6);
    copy.Items(1)->inner.Clear();
    EXPECT_EQ(Counted::live, 4);
  }
  // Both lists have gone out of scope here, so their destructors must have freed the remaining
  // entries.
  EXPECT_EQ(Counted::live, 0);
}

TEST(NFeModel, ClearingImportDeclarationsTakesTheirAdditions) {
  TProd prod;
  TDICollectionItem* di = prod.DI.Add();
  di->nDi = "DI-1";
  di->adi.Add()->nAdicao = 1;
  di->adi.Add()->nAdicao = 2;
  // Copied before the source is cleared, so the checks at the end show that the additions in the
  // copy do not depend on the source.
  TDICollection kept;
  kept.Assign(prod.DI);
  prod.DI.Clear();
  EXPECT_EQ(prod.DI.Count(), 0);
  ASSERT_EQ(kept.Count(), 1);
  EXPECT_EQ(kept.Items(0)->adi.Count(), 2);
  EXPECT_EQ(kept.Items(0)->adi.Items(1)->nAdicao, 2);
}

TEST(NFeModel, PaymentListCopiesItsChangeAndClearKeepsIt) {
  TpagCollection pag;
  // The change is a field of the list object and not of an entry, so Assign has to copy it in
  // addition to the entries.
  pag.vTroco = Money(5);
  pag.Add()->vPag = Money(50);
  TpagCollection copy;
  copy.Assign(pag);
  EXPECT_EQ(copy.vTroco, Money(5));
  ASSERT_EQ(copy.Count(), 1);
  // Different addresses prove that the entry was duplicated; equal amounts alone would also fit a
  // shared one.
  EXPECT_NE(copy.Items(0), pag.Items(0));
  EXPECT_EQ(copy.Items(0)->vPag, Money(50));
  // Clear removes the entries and nothing else. Code that reuses a payment list has to reset
  // vTroco itself.
  copy.Clear();
  EXPECT_EQ(copy.vTroco, Money(5));
  EXPECT_EQ(pag.Count(), 1);
}

// A document with a value in every kind of group and list.
void Fill(TNFe& nfe) {
  nfe.infNFe.ID = "NFe35190311222333000181550010000001231123456703";
  nfe.infNFe.SetVersao(4);
  nfe.Ide.natOp = "VENDA";
  nfe.Ide.nNF = 123;
  nfe.Ide.dEmi = 43500.5;
  nfe.Ide.tpEmis = teOffLine;
  // The two references are filled in different ways, one by key and one by its RefECF group, so
  // the copy test can tell by index whether the order was kept.
  nfe.Ide.NFref.Add()->refNFe = "35190311222333000181550010000001001123456700";
  nfe.Ide.NFref.Add()->RefECF.nCOO = "000123";
  nfe.Emit.CNPJCPF = "11222333000181";
  nfe.Emit.EnderEmit.xLgr = "RUA A";
  nfe.Emit.CRT = crtSimplesNacional;
  nfe.Avulsa.vDAR = Money(10);
  nfe.Dest.xNome = "CLIENTE";
  nfe.Dest.EnderDest.UF = "SP";
  nfe.Retirada.xMun = "CAMPINAS";
  nfe.Entrega.Email = "a@b.c";
  nfe.autXML.Add()->CNPJCPF = "12345678909";

  TDetCollectionItem* det = nfe.Det.Add();
  det->Prod.cProd = "P1";
  det->Prod.CFOP = "5.102";
  det->Prod.qCom = Currency::FromRaw(15000);
  det->Prod.vUnCom = 1.23456789;
  det->Prod.NVE.Add()->NVE = "AA0001";
  TDICollectionItem* di = det->Prod.DI.Add();
  di->nDi = "DI-1";
  // Three lists deep: item, import declaration, addition. The copy test overwrites this text in
  // one copy and expects the source to keep FAB.
  di->adi.Add()->cFabricante = "FAB";
  det->Prod.rastro.Add()->nLote = "L1";
  det->Prod.med.Add()->vPMC = Money(9);
  det->Prod.arma.Add()->tpArma = taUsoRestrito;
  det->Prod.detExport.Add()->nRE = "RE1";
  det->Prod.veicProd.chassi = "9BW";
  det->Prod.comb.origComb.Add()->cUFOrig = 35;
  det->Prod.comb.CIDE.vCIDE = Money(1);
  det->Imposto.ICMS.CST = cst60;
  det->Imposto.ICMS.vICMSSTRet = Money(7);
  det->Imposto.COFINS.vBCProd = Money(3);
  det->obsCont.xTexto = "OBS";

  nfe.Total.ICMSTot.vNF = Money(100);
  nfe.Total.retTrib.vIRRF = Money(2);
  nfe.Transp.modFrete = mfSemFrete;
  nfe.Transp.Reboque.Add()->placa = "ABC1234";
  TVolCollectionItem* vol = nfe.Transp.Vol.Add();
  vol->qVol = 2;
  // A list inside a list entry again; the copy test clears it in one copy and expects one seal to
  // remain in the source.
  vol->Lacres.Add()->nLacre = "LACRE-1";
  nfe.Cobr.Fat.nFat = "F1";
  nfe.Cobr.Dup.Add()->nDup = "001";
  nfe.pag.vTroco = Money(4);
  nfe.pag.Add()->tBand = bcElo;
  nfe.infIntermed.idCadIntTran = "LOJA";
  nfe.InfAdic.infCpl = "COMPLEMENTO";
  nfe.InfAdic.obsCont.Add()->xCampo = "C";
  nfe.InfAdic.obsFisco.Add()->xCampo = "F";
  nfe.InfAdic.procRef.Add()->nProc = "PROC";
  nfe.exporta.UFSaidaPais = "SP";
  nfe.compra.xPed = "PED";
  nfe.cana.safra = "2019/2020";
  nfe.cana.fordia.Add()->dia = 3;
  nfe.cana.deduc.Add()->vDed = Money(1);
  nfe.infNFeSupl.qrCode = "QR";
  nfe.signature.DigestValue = "DIGEST";
  nfe.procNFe.nProt = "135190000000001";
  nfe.procNFe.cStat = 100;
  // Puts text into the protocol's writer, so that an empty writer in the copy shows that Assign
  // leaves it out.
  nfe.procNFe.Gerador.wTexto("not copied");
  nfe.infRespTec.idCSRT = 1;
}

TEST(NFeModel, AssignMakesAnIndependentCopy) {
  // Held on the heap so that it can be destroyed halfway through the test while the copies live
  // on.
  auto source = std::make_unique<TNFe>();
  Fill(*source);
  TNFe copy;
  copy.Det.Add()->Prod.cProd = "OLD";  // replaced, not kept
  copy.Assign(*source);
  // This second copy takes all the edits, which keeps the first one as it was assigned for the
  // final checks.
  TNFe changed;
  changed.Assign(*source);

  // Every entry is a new object; the protocol's writer is not copied.
  EXPECT_EQ(copy.Det.Count(), 1);
  // Addresses are compared at the top level and again at the deepest one, because a copy that
  // shared only its inner lists would pass the first check.
  EXPECT_NE(copy.Det.Items(0), source->Det.Items(0));
  EXPECT_NE(copy.Ide.NFref.Items(1), source->Ide.NFref.Items(1));
  EXPECT_NE(copy.Det.Items(0)->Prod.DI.Items(0)->adi.Items(0),
            source->Det.Items(0)->Prod.DI.Items(0)->adi.Items(0));
  EXPECT_EQ(copy.procNFe.Gerador.ArquivoFormatoXML, "");

  // Changing a copy leaves the source as it was.
  changed.Det.Items(0)->Prod.DI.Items(0)->adi.Items(0)->cFabricante = "OTHER";
  // The edits differ in kind: a text in a deep entry, a cleared inner list, a field of a list
  // object, a text in a plain group and a deleted entry. Sharing at any of these places would show
  // up in the source checks that follow.
  changed.Transp.Vol.Items(0)->Lacres.Clear();
  changed.pag.vTroco = Money(0);
  changed.Emit.EnderEmit.xLgr = "RUA B";
  changed.Ide.NFref.Delete(0);
  EXPECT_EQ(source->Det.Items(0)->Prod.DI.Items(0)->adi.Items(0)->cFabricante, "FAB");
  EXPECT_EQ(source->Transp.Vol.Items(0)->Lacres.Count(), 1);
  EXPECT_EQ(source->pag.vTroco, Money(4));
  EXPECT_EQ(source->Emit.EnderEmit.xLgr, "RUA A");
  EXPECT_EQ(source->Ide.NFref.Count(), 2);

  // Freeing the source leaves the copy whole.
  source.reset();
  // Reading through a const reference also uses the const access to groups and lists.
  const TNFe& again = copy;
  // The source is gone by now, so a pointer still shared with it would dangle in the checks below.
  const auto& item = *again.Det.Items(0);
  EXPECT_DOUBLE_EQ(again.infNFe.Versao(), 4.0);
  // Still two, since the deletion above was made in the other copy.
  EXPECT_EQ(again.Ide.NFref.Count(), 2);
  EXPECT_EQ(again.Ide.NFref.Items(1)->RefECF.nCOO, "000123");
  EXPECT_EQ(again.Emit.CRT, crtSimplesNacional);
  EXPECT_EQ(again.Avulsa.vDAR, Money(10));
  EXPECT_EQ(again.Entrega.Email, "a@b.c");
  EXPECT_EQ(again.autXML.Items(0)->CNPJCPF, "12345678909");
  EXPECT_EQ(item.Prod.CFOP, "5.102");
  // Compared with the same raw value that Fill stored, so no rounding comes into it.
  EXPECT_EQ(item.Prod.qCom, Currency::FromRaw(15000));
  EXPECT_DOUBLE_EQ(item.Prod.vUnCom, 1.23456789);
  EXPECT_EQ(item.Prod.NVE.Items(0)->NVE, "AA0001");
  EXPECT_EQ(item.Prod.DI.Items(0)->adi.Items(0)->cFabricante, "FAB");
  EXPECT_EQ(item.Prod.rastro.Items(0)->nLote, "L1");
  EXPECT_EQ(item.Prod.med.Items(0)->vPMC, Money(9));
  EXPECT_EQ(item.Prod.arma.Items(0)->tpArma, taUsoRestrito);
  EXPECT_EQ(item.Prod.detExport.Items(0)->nRE, "RE1");
  EXPECT_EQ(item.Prod.veicProd.chassi, "9BW");
  EXPECT_EQ(item.Prod.comb.origComb.Items(0)->cUFOrig, 35);
  EXPECT_EQ(item.Prod.comb.CIDE.vCIDE, Money(1));
  EXPECT_EQ(item.Imposto.ICMS.CST, cst60);
  EXPECT_EQ(item.Imposto.ICMS.vICMSSTRet, Money(7));
  EXPECT_EQ(item.Imposto.COFINS.vBCProd, Money(3));
  EXPECT_EQ(item.obsCont.xTexto, "OBS");
  EXPECT_EQ(again.Total.ICMSTot.vNF, Money(100));
  EXPECT_EQ(again.Total.retTrib.vIRRF, Money(2));
  EXPECT_EQ(again.Transp.modFrete, mfSemFrete);
  EXPECT_EQ(again.Transp.Reboque.Items(0)->placa, "ABC1234");
  // Also shows that clearing the seals in the other copy did not reach this one.
  EXPECT_EQ(again.Transp.Vol.Items(0)->Lacres.Items(0)->nLacre, "LACRE-1");
  EXPECT_EQ(again.Cobr.Dup.Items(0)->nDup, "001");
  EXPECT_EQ(again.pag.vTroco, Money(4));
  EXPECT_EQ(again.pag.Items(0)->tBand, bcElo);
  EXPECT_EQ(again.infIntermed.idCadIntTran, "LOJA");
  EXPECT_EQ(again.InfAdic.obsFisco.Items(0)->xCampo, "F");
  EXPECT_EQ(again.InfAdic.procRef.Items(0)->nProc, "PROC");
  EXPECT_EQ(again.exporta.UFSaidaPais, "SP");
  EXPECT_EQ(again.compra.xPed, "PED");
  EXPECT_EQ(again.cana.fordia.Items(0)->dia, 3);
  EXPECT_EQ(again.cana.deduc.Items(0)->vDed, Money(1));
  EXPECT_EQ(again.infNFeSupl.qrCode, "QR");
  EXPECT_EQ(again.signature.DigestValue, "DIGEST");
  EXPECT_EQ(again.procNFe.nProt, "135190000000001");
  EXPECT_EQ(again.procNFe.cStat, 100);
  EXPECT_EQ(again.infRespTec.idCSRT, 1);
}

TEST(NFeModel, FuelDescriptionByCode) {
  struct Case {
    const char* code;
    const char* text;
  };
  // A known code is brought to two digits first, so 2 and 02 both give 02 - GASOLINA. A code
  // without a description, such as 19, 0, X or the empty text, comes back exactly as it was given,
  // without padding.
  for (const Case& c : {Case{"02", "02 - GASOLINA"}, Case{"2", "02 - GASOLINA"},
                        Case{"1", "01 - ALCOOL"}, Case{"18", "18 - GASOLINA/ELETRICO"},
                        Case{"19", "19"}, Case{"0", "0"}, Case{"X", "X"}, Case{"", ""}}) {
    TveicProd veic;
    veic.tpComb = c.code;
    EXPECT_EQ(veic.CombDescricao(), c.text) << c.code;
  }
}

}  // namespace
}  // namespace velnor
