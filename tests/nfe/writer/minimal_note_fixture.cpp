/*
 * Fills a note with a sale of one item worth 100.00, so that a test has a complete starting point
 * to alter. FillMinimalNote sets the header, issuer, item, taxes, totals and payment in turn, and
 * uses FillAddress for both parties. The model decides the print format, the final-consumer flag
 * and whether there is a recipient; the layout version decides the barcode text. The item and the
 * payment are appended, so the note passed in should be fresh.
 */
#include "tests/nfe/writer/minimal_note_fixture.h"

#include "platform/datetime.h"
#include "tests/support/test_paths.h"

namespace velnor::test {
namespace {

// Raw currency units are ten-thousandths, so cents are multiplied by 100: 1800 becomes 180000,
// which is 18.00.
Currency Money(std::int64_t cents) { return Currency::FromRaw(cents * 100); }

void FillAddress(TAddressFields& address) {
  address.xLgr = "RUA DAS FLORES";
  address.nro = "100";
  address.xBairro = "CENTRO";
  address.cMun = 3550308;
  address.xMun = "SAO PAULO";
  address.UF = "SP";
  // The postal code is held as a number, so the leading zero of 01001000 is lost.
  address.CEP = 1001000;
  address.cPais = 1058;
  address.xPais = "BRASIL";
}

}  // namespace

void FillMinimalNote(TNFe& nfe, double versao, int modelo) {
  nfe.infNFe.SetVersao(versao);
  TIde& ide = nfe.Ide;
  ide.cUF = 35;
  ide.cNF = 12345678;
  ide.natOp = "VENDA DE MERCADORIA";
  ide.modelo = modelo;
  ide.serie = 1;
  ide.nNF = 42;
  // Half a day added to the date gives noon.
  ide.dEmi = EncodeDate(2026, 3, 10) + 0.5;
  ide.tpNF = tnSaida;
  ide.idDest = doInterna;
  ide.cMunFG = 3550308;
  ide.tpImp = modelo == 65 ? tiNFCe : tiRetrato;
  ide.tpEmis = teNormal;
  ide.tpAmb = taHomologacao;
  ide.finNFe = fnNormal;
  ide.indFinal = modelo == 65 ? cfConsumidorFinal : cfNao;
  ide.indPres = pcPresencial;
  ide.procEmi = peAplicativoContribuinte;
  ide.verProc = "1.0";

  nfe.Emit.CNPJCPF = "11222333000181";
  nfe.Emit.xNome = "EMPRESA DE TESTE LTDA";
  FillAddress(nfe.Emit.EnderEmit);
  nfe.Emit.IE = "110042490114";
  nfe.Emit.CRT = crtRegimeNormal;

  if (modelo == 55) {
    nfe.Dest.CNPJCPF = "11444777000161";
    nfe.Dest.xNome = "CLIENTE DE TESTE";
    FillAddress(nfe.Dest.EnderDest);
    nfe.Dest.indIEDest = inNaoContribuinte;
  }

  // Appends, so a second call on the same note would give it two items.
  TDetCollectionItem& det = *nfe.Det.New();
  TProd& prod = det.Prod;
  prod.nItem = 1;
  prod.cProd = "001";
  // Below 4.00 an item without barcode has empty codes.
  if (versao >= 4) {
    prod.cEAN = "SEM GTIN";
    prod.cEANTrib = "SEM GTIN";
  }
  prod.xProd = "CAMISETA DE ALGODAO";
  prod.NCM = "61091000";
  prod.CFOP = "5102";
  prod.uCom = "UN";
  prod.qCom = Currency::FromInteger(1);
  prod.vUnCom = 100;
  prod.vProd = Money(10000);
  prod.uTrib = "UN";
  prod.qTrib = Currency::FromInteger(1);
  prod.vUnTrib = 100;
  prod.IndTot = itSomaTotalNFe;

  // 18% of 100.00 is 18.00; the totals below repeat these amounts, so change both together.
  TICMS& icms = det.Imposto.ICMS;
  icms.CST = cst00;
  icms.modBC = dbiValorOperacao;
  icms.vBC = Money(10000);
  icms.pICMS = Currency::FromInteger(18);
  icms.vICMS = Money(1800);
  det.Imposto.IPI.CST = ipi53;
  det.Imposto.IPI.cEnq = "999";
  det.Imposto.PIS.CST = pis07;
  det.Imposto.COFINS.CST = cof07;

  TICMSTot& total = nfe.Total.ICMSTot;
  total.vBC = Money(10000);
  total.vICMS = Money(1800);
  total.vProd = Money(10000);
  total.vNF = Money(10000);

  nfe.Transp.modFrete = mfSemFrete;

  TpagCollectionItem& pag = *nfe.pag.New();
  pag.tPag = fpDinheiro;
  // Equals the note's total, leaving no change to give.
  pag.vPag = Money(10000);

  nfe.signature.DigestValue = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";
  nfe.signature.SignatureValue = "AAAA";
  nfe.signature.X509Certificate = "AAAA";
}

}  // namespace velnor::test
