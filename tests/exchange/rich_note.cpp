/*
 * Builds sample notes in memory for the exchange tests, each starting from FillMinimalNote and
 * then overwriting or extending it. The rich note replaces the items with six that cover different
 * product and tax groups, then fills the groups outside the items. Two smaller builders cover the
 * simplified tax regime and a 3.10 note with medicine lots. Amounts, totals and instalments are
 * fixed numbers that were matched by hand, so changing one usually means changing others.
 */
#include "tests/exchange/rich_note.h"

#include "tests/nfe/writer/nfe_writer_fixture.h"

namespace velnor::test {
namespace {

// Takes hundredths, while Currency::FromRaw takes ten-thousandths: Amount(1852) is 18.52 and
// FromRaw(15000) is 1.5. Percentages use it too, so Amount(1800) is 18%.
Currency Amount(std::int64_t hundredths) { return Money(hundredths); }

// Appends an item with a complete set of product, ICMS, PIS and COFINS values and returns it, so
// callers state only what differs. Whatever they leave alone keeps these defaults, even after they
// change a CST.
TDetCollectionItem& AddItem(TNFe& nfe, const char* code, const char* name) {
  TDetCollectionItem& det = *nfe.Det.New();
  TProd& prod = det.Prod;
  // Read after New(), so the count includes this item and gives its position starting at 1.
  prod.nItem = nfe.Det.Count();
  prod.cProd = code;
  prod.cEAN = "SEM GTIN";
  prod.cEANTrib = "SEM GTIN";
  prod.xProd = name;
  prod.NCM = "96081000";
  prod.CFOP = "5102";
  prod.uCom = "UN";
  prod.qCom = Currency::FromRaw(15000);  // 1.5
  // Seven decimals need a double, since Currency stops at four. With the quantity, 1.5 x
  // 12.3456789 is 18.5185, rounded to the 18.52 in vProd.
  prod.vUnCom = 12.3456789;
  prod.vProd = Amount(1852);
  prod.uTrib = "KG";
  // 3.0001, which uses the last decimal place that Currency has.
  prod.qTrib = Currency::FromRaw(30001);
  prod.vUnTrib = 6.17;
  prod.IndTot = itSomaTotalNFe;
  TImposto& imposto = det.Imposto;
  imposto.ICMS.orig = oeNacional;
  imposto.ICMS.CST = cst00;
  imposto.ICMS.modBC = dbiValorOperacao;
  imposto.ICMS.vBC = Amount(1852);
  imposto.ICMS.pICMS = Amount(1800);
  // 18% of 18.52 is 3.3336, kept as 3.33. PIS and COFINS follow the same way: 1.65% gives 0.31 and
  // 7.6% gives 1.41.
  imposto.ICMS.vICMS = Amount(333);
  imposto.PIS.CST = pis01;
  imposto.PIS.vBC = Amount(1852);
  imposto.PIS.pPIS = Amount(165);
  imposto.PIS.vPIS = Amount(31);
  imposto.COFINS.CST = cof01;
  imposto.COFINS.vBC = Amount(1852);
  imposto.COFINS.pCOFINS = Amount(760);
  imposto.COFINS.vCOFINS = Amount(141);
  return det;
}

// The list must already hold one item, because item 0 is fetched before anything is appended. That
// item gets the import, export and IPI details, and five more follow: vehicle, medicine, weapon,
// fuel and service.
void FillItems(TNFe& nfe) {
  // Import with declarations, export details, returned tax, IPI, II, PIS 50, PIS-ST.
  TDetCollectionItem& first = *nfe.Det.GetItem(0);
  TProd& prod = first.Prod;
  prod.cEAN = "7891234567895";
  prod.cEANTrib = "7891234567895";
  prod.cBarra = "ABC123";
  prod.cBarraTrib = "ABC124";
  prod.CEST = "1234567";
  prod.indEscala = ieRelevante;
  prod.cBenef = "SP123456";
  prod.EXTIPI = "01";
  prod.vFrete = Amount(100);
  prod.vSeg = Amount(50);
  prod.vDesc = Amount(25);
  prod.vOutro = Amount(10);
  prod.xPed = "PEDIDO-1";
  prod.nItemPed = "1";
  prod.nFCI = "12345678-1234-1234-1234-123456789012";
  // Both entries are filled because the INI writer stops this list at the first blank one.
  prod.NVE.New()->NVE = "AA0001";
  prod.NVE.New()->NVE = "AB0002";
  TRastroCollectionItem& rastro = *prod.rastro.New();
  rastro.nLote = "LOTE1";
  rastro.qLote = Currency::FromRaw(12345);
  rastro.dFab = EncodeDate(2024, 1, 10);
  rastro.dVal = EncodeDate(2026, 1, 10);
  rastro.cAgreg = "AGREG";
  TDICollectionItem& di = *prod.DI.New();
  di.nDi = "DI12345";
  di.dDi = EncodeDate(2024, 2, 1);
  di.xLocDesemb = "SANTOS";
  di.UFDesemb = "SP";
  di.dDesemb = EncodeDate(2024, 2, 3);
  di.tpViaTransp = tvMaritima;
  di.vAFRMM = Amount(4550);
  di.tpIntermedio = tiContaOrdem;
  di.CNPJ = "11222333000181";
  di.UFTerceiro = "RJ";
  di.cExportador = "EXP01";
  // The two additions differ on purpose in the optional field: the first has a discount of 1.00
  // and an nDraw, the second 2.00 and an empty nDraw.
  for (int a = 1; a <= 2; ++a) {
    TAdiCollectionItem& adi = *di.adi.New();
    adi.nAdicao = a;
    adi.nSeqAdi = a;
    adi.cFabricante = "FAB" + std::to_string(a);
    adi.vDescDI = Amount(100 * a);
    adi.nDraw = a == 1 ? "20241234567" : "";
  }
  // The second declaration leaves out vAFRMM, CNPJ and UFTerceiro, and its additions start again
  // at 1, so numbering has to be kept per declaration.
  TDICollectionItem& di2 = *prod.DI.New();
  di2.nDi = "DI999";
  di2.dDi = EncodeDate(2024, 2, 2);
  di2.xLocDesemb = "VITORIA";
  di2.UFDesemb = "ES";
  di2.dDesemb = EncodeDate(2024, 2, 4);
  di2.tpViaTransp = tvAerea;
  di2.tpIntermedio = tiContaPropria;
  di2.cExportador = "EXP02";
  TAdiCollectionItem& adi = *di2.adi.New();
  adi.nAdicao = 1;
  adi.nSeqAdi = 1;
  adi.cFabricante = "FAB9";
  TdetExportCollectionItem& exp = *prod.detExport.New();
  exp.nDraw = "20240000001";
  exp.nRE = "123456789012";
  exp.chNFe = "35240311222333000181550010000010011123456782";
  exp.qExport = Currency::FromRaw(10000);
  // No nDraw here, but the filled nRE keeps the entry from counting as blank.
  TdetExportCollectionItem& indirect = *prod.detExport.New();
  indirect.nRE = "987654321098";
  indirect.chNFe = "35240311222333000181550010000010011123456782";
  indirect.qExport = Currency::FromRaw(5000);
  first.pDevol = Amount(5000);
  first.vIPIDevol = Amount(12);
  first.infAdProd = "Informação adicional do item";
  first.obsCont.xCampo = "CampoCont";
  first.obsCont.xTexto = "Texto do contribuinte";
  first.obsFisco.xCampo = "CampoFisco";
  first.obsFisco.xTexto = "Texto do fisco";
  first.Imposto.vTotTrib = Amount(456);
  TIPI& ipi = first.Imposto.IPI;
  ipi.CST = ipi50;
  ipi.cEnq = "999";
  ipi.CNPJProd = "11222333000181";
  ipi.cSelo = "SELO1";
  ipi.qSelo = 3;
  ipi.vBC = Amount(1852);
  ipi.pIPI = Amount(500);
  // 5% of 18.52 is 0.926, rounded to 0.93.
  ipi.vIPI = Amount(93);
  TII& ii = first.Imposto.II;
  ii.vBc = Amount(1000);
  ii.vDespAdu = Amount(20);
  ii.vII = Amount(60);
  ii.vIOF = Amount(5);
  // Only the code changes; base, rate and amount stay as AddItem set them.
  first.Imposto.PIS.CST = pis50;
  TPISST& pisst = first.Imposto.PISST;
  // Charged by quantity: 2 x 0.1234 is 0.2468, rounded to 0.25. The COFINSST of the service item
  // uses base and rate instead, so both forms occur in the note.
  pisst.qBCProd = Currency::FromRaw(20000);
  pisst.vAliqProd = Currency::FromRaw(1234);
  pisst.vPIS = Amount(25);
  pisst.indSomaPISST = ispPISSTCompoe;
  TICMSUFDest& ufDest = first.Imposto.ICMSUFDest;
  ufDest.vBCUFDest = Amount(1852);
  ufDest.vBCFCPUFDest = Amount(1852);
  ufDest.pFCPUFDest = Amount(200);
  ufDest.pICMSUFDest = Amount(1800);
  ufDest.pICMSInter = Amount(1200);
  ufDest.pICMSInterPart = Amount(10000);
  ufDest.vFCPUFDest = Amount(37);
  // The gap between 18% and 12% is 6%, and 6% of 18.52 is 1.11. The share of 100% assigns all of
  // it to this field.
  ufDest.vICMSUFDest = Amount(111);

  TDetCollectionItem& vehicle = AddItem(nfe, "002", "AUTOMOVEL");
  TveicProd& veic = vehicle.Prod.veicProd;
  veic.tpOP = toVendaConcessionaria;
  veic.chassi = "9BWZZZ377VT004251";
  veic.cCor = "01";
  veic.xCor = "PRETO";
  veic.pot = "100";
  veic.Cilin = "1600";
  // The weights are text, so their decimal point is part of the string and does not follow the
  // format settings.
  veic.pesoL = "1000.0000";
  veic.pesoB = "1100.0000";
  veic.nSerie = "SERIE1";
  veic.tpComb = "02";
  veic.nMotor = "MOTOR1";
  veic.CMT = "1500.0000";
  veic.dist = "2500";
  veic.anoMod = 2024;
  veic.anoFab = 2023;
  veic.tpPint = "S";
  veic.tpVeic = 6;
  veic.espVeic = 1;
  veic.VIN = "N";
  veic.condVeic = cvAcabado;
  veic.cMod = "123456";
  veic.cCorDENATRAN = "02";
  veic.lota = 5;
  veic.tpRest = 0;
  vehicle.Imposto.ICMS.CST = cst10;
  vehicle.Imposto.ICMS.modBCST = dbisMargemValorAgregado;
  vehicle.Imposto.ICMS.pMVAST = Amount(4000);
  vehicle.Imposto.ICMS.vBCST = Amount(2600);
  vehicle.Imposto.ICMS.pICMSST = Amount(1800);
  // 18% of the 26.00 base is 4.68; less the item's own ICMS of 3.33 this leaves 1.35.
  vehicle.Imposto.ICMS.vICMSST = Amount(135);

  TDetCollectionItem& medicine = AddItem(nfe, "003", "MEDICAMENTO");
  TmedCollectionItem& med = *medicine.Prod.med.New();
  // ISENTO stands in place of a registration code, which is why the reason for the exemption is
  // filled as well.
  med.cProdANVISA = "ISENTO";
  med.xMotivoIsencao = "Isenção por resolução";
  med.vPMC = Amount(9999);
  medicine.Imposto.ICMS.CST = cst20;
  medicine.Imposto.ICMS.pRedBC = Amount(1000);
  medicine.Imposto.ICMS.vICMSDeson = Amount(12);
  medicine.Imposto.ICMS.motDesICMS = mdiOutros;

  TDetCollectionItem& weapon = AddItem(nfe, "004", "ARMA");
  TarmaCollectionItem& arma = *weapon.Prod.arma.New();
  arma.tpArma = taUsoRestrito;
  arma.nSerie = "ARM1";
  arma.nCano = "CANO1";
  arma.descr = "Pistola";
  weapon.Imposto.ICMS.CST = cst60;
  weapon.Imposto.ICMS.vBCSTRet = Amount(100);
  weapon.Imposto.ICMS.pST = Amount(1800);
  weapon.Imposto.ICMS.vICMSSubstituto = Amount(15);
  // 18% of the retained base of 1.00.
  weapon.Imposto.ICMS.vICMSSTRet = Amount(18);

  TDetCollectionItem& fuel = AddItem(nfe, "005", "GASOLINA");
  fuel.Prod.NCM = "27101259";
  fuel.Prod.uCom = "L";
  TComb& comb = fuel.Prod.comb;
  comb.cProdANP = 320102001;
  comb.descANP = "GASOLINA C COMUM";
  comb.pGLP = Currency::FromRaw(100000);
  comb.pGNn = Currency::FromRaw(0);
  comb.pGNi = Currency::FromRaw(0);
  comb.vPart = Amount(550);
  comb.CODIF = "123";
  comb.qTemp = Currency::FromRaw(12345);
  comb.UFcons = "SP";
  comb.CIDE.qBCProd = Currency::FromRaw(15000);
  comb.CIDE.vAliqProd = Currency::FromRaw(1000);
  // 1.5 x 0.1 gives 0.15.
  comb.CIDE.vCIDE = Amount(15);
  comb.encerrante.nBico = 1;
  comb.encerrante.nBomba = 2;
  comb.encerrante.nTanque = 3;
  // The readings go from 1000.00 to 1001.50, and the difference of 1.5 equals the qCom that
  // AddItem sets.
  comb.encerrante.vEncIni = Amount(100000);
  comb.encerrante.vEncFin = Amount(100150);
  comb.pBio = Amount(1500);
  TorigCombCollectionItem& orig = *comb.origComb.New();
  orig.indImport = iiImportado;
  orig.cUFOrig = 35;
  // A single origin at 100%, so the shares are complete with one entry.
  orig.pOrig = Amount(10000);
  fuel.Imposto.ICMS.CST = cst90;
  fuel.Imposto.ICMS.vBCFCP = Amount(1852);
  fuel.Imposto.ICMS.pFCP = Amount(200);
  fuel.Imposto.ICMS.vFCP = Amount(37);

  TDetCollectionItem& service = AddItem(nfe, "006", "SERVICO DE MONTAGEM");
  service.Prod.NCM = "00";
  TISSQN& iss = service.Imposto.ISSQN;
  iss.vBC = Amount(1852);
  iss.vAliq = Amount(500);
  // 5% of 18.52, rounded to 0.93. The same base and tax come back in ISSQNtot, which FillRichNote
  // sets.
  iss.vISSQN = Amount(93);
  iss.cMunFG = 3550308;
  iss.cListServ = "14.01";
  iss.vDeducao = Amount(10);
  iss.indISS = iiExigivel;
  iss.cServico = "1401";
  iss.cMun = 3550308;
  iss.cPais = 1058;
  iss.nProcesso = "PROC1";
  iss.indIncentivo = iiNao;
  TCOFINSST& cofinsst = service.Imposto.COFINSST;
  cofinsst.vBC = Amount(1852);
  cofinsst.pCOFINS = Amount(300);
  cofinsst.vCOFINS = Amount(56);
  // The opposite choice to indSomaPISST on the first item, so both values of such a flag appear.
  cofinsst.indSomaCOFINSST = iscCOFINSSTNaoCompoe;
}

}  // namespace

// The order at the top matters: the minimal note comes first because later lines overwrite it, and
// one item must exist before FillItems runs.
void FillRichNote(TNFe& nfe) {
  FillMinimalNote(nfe);
  // Without this the minimal note's own item would stay at index 0, FillItems would extend that
  // one, and the numbering of the new items would start after it.
  nfe.Det.Clear();
  AddItem(nfe, "001", "CANETA ESFEROGRÁFICA AZUL");
  FillItems(nfe);

  TIde& ide = nfe.Ide;
  ide.dSaiEnt = EncodeDate(2024, 3, 16);  // midnight: written without time
  ide.idDest = doInterestadual;
  ide.indIntermed = iiOperacaoComIntermediador;
  ide.indPres = pcInternet;
  ide.finNFe = fnNormal;
  // Six references follow, each filling a different alternative, and none is left blank because
  // the writer skips blank ones. The pointer is reused and refers to the newest entry.
  TNFrefCollectionItem* ref = ide.NFref.New();
  ref->refNFe = "35240311222333000181550010000010011123456782";
  ref = ide.NFref.New();
  ref->refNFeSig = "35240311222333000181550010000010021123456787";
  ref = ide.NFref.New();
  ref->RefNF.cUF = 35;
  ref->RefNF.AAMM = "2401";
  ref->RefNF.CNPJ = "11222333000181";
  ref->RefNF.modelo = 1;
  ref->RefNF.serie = 2;
  ref->RefNF.nNF = 333;
  ref = ide.NFref.New();
  ref->RefNFP.cUF = 35;
  ref->RefNFP.AAMM = "2402";
  ref->RefNFP.CNPJCPF = "52998224725";
  ref->RefNFP.IE = "ISENTO";
  // Text here, so the leading zero survives, whereas RefNF.modelo above is a number.
  ref->RefNFP.modelo = "04";
  ref->RefNFP.serie = 0;
  ref->RefNFP.nNF = 77;
  ref = ide.NFref.New();
  ref->refCTe = "35240311222333000181570010000010011123456780";
  ref = ide.NFref.New();
  ref->RefECF.modelo = ECFModRef2D;
  ref->RefECF.nECF = "001";
  ref->RefECF.nCOO = "000123";

  nfe.Emit.xFant = "EMITENTE & CIA";
  nfe.Emit.EnderEmit.xCpl = "SALA 1";
  nfe.Emit.IEST = "";
  nfe.Emit.IM = "12345";
  nfe.Emit.CNAE = "4751201";

  TAvulsa& avulsa = nfe.Avulsa;
  avulsa.CNPJ = "11222333000181";
  avulsa.xOrgao = "SEFAZ";
  avulsa.matr = "M123";
  avulsa.xAgente = "AGENTE FISCAL";
  avulsa.fone = "1133335555";
  avulsa.UF = "SP";
  avulsa.nDAR = "DAR1";
  avulsa.dEmi = EncodeDate(2024, 3, 14);
  avulsa.vDAR = Amount(1234);
  avulsa.repEmi = "REP1";
  avulsa.dPag = EncodeDate(2024, 3, 15);

  nfe.Dest.IE = "";
  nfe.Dest.Email = "cliente@example.com";
  nfe.Dest.EnderDest.xCpl = "APTO 2";
  nfe.Dest.EnderDest.fone = "2133334444";

  // A braced list needs a single element type, so both addresses are cast to TPlaceFields*. The
  // two places then receive identical values.
  for (TPlaceFields* place : {static_cast<TPlaceFields*>(&nfe.Retirada),
                              static_cast<TPlaceFields*>(&nfe.Entrega)}) {
    place->CNPJCPF = "11222333000181";
    place->xNome = "LOCAL DE TROCA";
    place->xLgr = "RUA B";
    place->nro = "5";
    place->xCpl = "FUNDOS";
    place->xBairro = "CENTRO";
    place->cMun = 3550308;
    place->xMun = "SAO PAULO";
    place->UF = "SP";
    // Stored as a number, so a postal code that begins with zero has only seven digits here.
    place->CEP = 1002000;
    place->cPais = 1058;
    place->xPais = "BRASIL";
    place->fone = "1122223333";
    place->Email = "local@example.com";
    place->IE = "110042490114";
  }
  // One number of 14 digits and one of 11, so the shared field is used with both lengths.
  nfe.autXML.New()->CNPJCPF = "11222333000181";
  nfe.autXML.New()->CNPJCPF = "52998224725";

  // Nothing is summed by code, so these must be edited along with the items. vBC is 5 x 18.52 =
  // 92.60, as the service is left out, while vProd is 6 x 18.52 = 111.12. Likewise vICMS is 5 x
  // 3.33 = 16.65, vPIS 5 x 0.31 and vCOFINS 5 x 1.41.
  TICMSTot& tot = nfe.Total.ICMSTot;
  tot.vBC = Amount(9260);
  tot.vICMS = Amount(1665);
  tot.vICMSDeson = Amount(12);
  tot.vFCPUFDest = Amount(37);
  tot.vICMSUFDest = Amount(111);
  tot.vFCP = Amount(37);
  tot.vBCST = Amount(2600);
  tot.vST = Amount(135);
  tot.vProd = Amount(11112);
  tot.vFrete = Amount(100);
  tot.vSeg = Amount(50);
  tot.vDesc = Amount(25);
  tot.vII = Amount(60);
  tot.vIPI = Amount(93);
  tot.vIPIDevol = Amount(12);
  tot.vPIS = Amount(155);
  tot.vCOFINS = Amount(705);
  tot.vOutro = Amount(10);
  tot.vNF = Amount(11400);
  tot.vTotTrib = Amount(456);
  // Mirrors the single service item: 18.52 of service, 0.93 of tax and 0.10 deducted.
  TISSQNtot& iss = nfe.Total.ISSQNtot;
  iss.vServ = Amount(1852);
  iss.vBC = Amount(1852);
  iss.vISS = Amount(93);
  iss.dCompet = EncodeDate(2024, 3, 15);
  iss.vDeducao = Amount(10);
  iss.cRegTrib = RTISSMicroempresaMunicipal;
  nfe.Total.retTrib.vRetPIS = Amount(10);
  nfe.Total.retTrib.vBCIRRF = Amount(1000);
  nfe.Total.retTrib.vIRRF = Amount(15);

  TTransp& transp = nfe.Transp;
  transp.modFrete = mfContaDestinatario;
  transp.Transporta.CNPJCPF = "11222333000181";
  transp.Transporta.xNome = "TRANSPORTADORA";
  transp.Transporta.IE = "110042490114";
  transp.Transporta.xEnder = "RODOVIA 1";
  transp.Transporta.xMun = "CAMPINAS";
  transp.Transporta.UF = "SP";
  transp.retTransp.vServ = Amount(1000);
  transp.retTransp.vBCRet = Amount(1000);
  transp.retTransp.pICMSRet = Amount(1200);
  // 12% of 10.00 is 1.20.
  transp.retTransp.vICMSRet = Amount(120);
  transp.retTransp.CFOP = "5353";
  transp.retTransp.cMunFG = 3509502;
  transp.veicTransp.placa = "ABC1D23";
  transp.veicTransp.UF = "SP";
  transp.veicTransp.RNTC = "12345678";
  TreboqueCollectionItem& reboque = *transp.Reboque.New();
  reboque.placa = "XYZ9A87";
  reboque.UF = "PR";
  reboque.RNTC = "87654321";
  // The volumes differ in their number of seals: the first gets L11, the second L21 and L22.
  // Weights scale with v, so pesoL is 1.2345 and then 2.4690.
  for (int v = 1; v <= 2; ++v) {
    TVolCollectionItem& vol = *transp.Vol.New();
    vol.qVol = v;
    vol.esp = "CAIXA";
    vol.marca = "MARCA";
    vol.nVol = std::to_string(v);
    vol.pesoL = Currency::FromRaw(12345 * v);
    vol.pesoB = Currency::FromRaw(23456 * v);
    for (int l = 1; l <= v; ++l) vol.Lacres.New()->nLacre = "L" + std::to_string(v) + std::to_string(l);
  }

  nfe.Cobr.Fat.nFat = "FAT1";
  nfe.Cobr.Fat.vOrig = Amount(11400);
  nfe.Cobr.Fat.vLiq = Amount(11400);
  // Gives 001 due on 15 April and 002 due on 15 May, at 57.00 each, which together make the 114.00
  // in vLiq. The fixed 00 prefix yields three digits only while d stays below 10.
  for (int d = 1; d <= 2; ++d) {
    TDupCollectionItem& dup = *nfe.Cobr.Dup.New();
    dup.nDup = "00" + std::to_string(d);
    dup.dVenc = EncodeDate(2024, 3 + d, 15);
    dup.vDup = Amount(5700);
  }
  // Drops payments taken over from the minimal note, so cash is the first entry.
  nfe.pag.Clear();
  TpagCollectionItem& cash = *nfe.pag.New();
  cash.indPag = ipVista;
  cash.tPag = fpDinheiro;
  cash.vPag = Amount(6000);
  TpagCollectionItem& card = *nfe.pag.New();
  card.indPag = ipPrazo;
  card.tPag = fpCartaoCredito;
  card.vPag = Amount(6000);
  // The integration, CNPJ, brand and authorisation fields are set for the card alone; the cash
  // entry keeps their defaults.
  card.tpIntegra = tiPagIntegrado;
  card.CNPJ = "11222333000181";
  card.tBand = bcVisa;
  card.cAut = "AUT123";
  // 60.00 + 60.00 paid less 6.00 change equals the note's 114.00.
  nfe.pag.vTroco = Amount(600);

  nfe.infIntermed.CNPJ = "11222333000181";
  nfe.infIntermed.idCadIntTran = "LOJA1";
  // This text and the next contain a semicolon and an equals sign, characters with a meaning in
  // INI syntax, which must come through as plain text.
  nfe.InfAdic.infAdFisco = "Fisco; ponto e vírgula";
  nfe.InfAdic.infCpl = "Complementar = com igual";
  TobsContCollectionItem& obsCont = *nfe.InfAdic.obsCont.New();
  obsCont.xCampo = "Pedido";
  obsCont.xTexto = "123";
  TobsFiscoCollectionItem& obsFisco = *nfe.InfAdic.obsFisco.New();
  obsFisco.xCampo = "Regime";
  obsFisco.xTexto = "Especial";
  TprocRefCollectionItem& proc = *nfe.InfAdic.procRef.New();
  proc.nProc = "PROC-1";
  proc.indProc = ipSEFAZ;
  proc.tpAto = taTermoAcordo;
  nfe.exporta.UFSaidaPais = "SP";
  nfe.exporta.xLocExporta = "PORTO DE SANTOS";
  nfe.exporta.xLocDespacho = "RECINTO";
  nfe.compra.xNEmp = "EMPENHO1";
  nfe.compra.xPed = "PED1";
  nfe.compra.xCont = "CONT1";
  nfe.cana.safra = "2023/2024";
  nfe.cana.ref = "03/2024";
  nfe.cana.qTotMes = 1234.5678901;
  nfe.cana.qTotAnt = 100;
  // Month plus earlier total: 1234.5678901 + 100. The seven decimals go beyond what Currency could
  // hold.
  nfe.cana.qTotGer = 1334.5678901;
  nfe.cana.vFor = Amount(50000);
  nfe.cana.vTotDed = Amount(1000);
  // 500.00 less the 10.00 deducted; the one deduc entry below carries that same 10.00.
  nfe.cana.vLiqFor = Amount(49000);
  for (int d = 1; d <= 2; ++d) {
    TForDiaCollectionItem& dia = *nfe.cana.fordia.New();
    dia.dia = d;
    // 123.4567 on day 1 and 246.9134 on day 2.
    dia.qtde = Currency::FromRaw(1234567 * d);
  }
  TDeducCollectionItem& deduc = *nfe.cana.deduc.New();
  deduc.xDed = "TAXA";
  deduc.vDed = Amount(1000);
  nfe.infRespTec.CNPJ = "11222333000181";
  nfe.infRespTec.xContato = "Responsável Técnico";
  nfe.infRespTec.email = "tecnico@example.com";
  nfe.infRespTec.fone = "11999998888";
}

// Sets CRT together with a CSOSN on both items. The first item is the minimal note's own, the
// second comes from AddItem and so also keeps the cst00 assigned there.
void FillSimplifiedNote(TNFe& nfe) {
  FillMinimalNote(nfe);
  nfe.Emit.CRT = crtSimplesNacional;
  TDetCollectionItem& first = *nfe.Det.GetItem(0);
  first.Imposto.ICMS.CSOSN = csosn101;
  first.Imposto.ICMS.pCredSN = Amount(125);
  first.Imposto.ICMS.vCredICMSSN = Amount(26);
  TDetCollectionItem& second = AddItem(nfe, "002", "CADERNO");
  second.Imposto.ICMS.CSOSN = csosn900;
  second.Imposto.ICMS.vBC = Amount(1852);
  second.Imposto.ICMS.pICMS = Amount(700);
  // 7% of 18.52 is 1.2964, rounded to 1.30; the PIS below is 0.65%, rounded to 0.12.
  second.Imposto.ICMS.vICMS = Amount(130);
  second.Imposto.PIS.CST = pis99;
  second.Imposto.PIS.vBC = Amount(1852);
  second.Imposto.PIS.pPIS = Amount(65);
  second.Imposto.PIS.vPIS = Amount(12);
  // The base and amounts from AddItem remain in the object, though the INI section for this code
  // carries the CST alone.
  second.Imposto.COFINS.CST = cof07;
}

void FillNote310WithMedicines(TNFe& nfe) {
  NoteShape shape;
  // Must be set before the call, because FillMinimalNote receives the version through the shape.
  shape.versao = 3.10;
  FillMinimalNote(nfe, shape);
  TmedCollectionItem& med = *nfe.Det.GetItem(0)->Prod.med.New();
  // Lot, quantity and dates sit in the med entry itself here, whereas the rich note keeps them in
  // rastro.
  med.nLote = "L1";
  med.qLote = Currency::FromRaw(10000);
  med.dFab = EncodeDate(2024, 1, 1);
  med.dVal = EncodeDate(2025, 1, 1);
  med.vPMC = Amount(1999);
}

}  // namespace velnor::test
