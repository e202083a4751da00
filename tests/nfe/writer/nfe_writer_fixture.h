/*
 * Builds a complete note in memory for the writer tests, a sale of two pens for 21.00 in total. A
 * NoteShape picks the model, layout, environment, recipient and signature, and FillMinimalNote
 * turns it into field values. Amounts go through Money, and the item, totals and payment agree
 * with one another, so a test that changes one may need to change the others. The item and payment
 * are appended, so start from a fresh note.
 */
#pragma once

// A small, valid note for the writer tests: one issuer in São Paulo, one item
// with ICMS 00, PIS and COFINS 01, paid in cash, fixed key and dates.

#include <cstdint>
#include <string>

#include "nfe/model/nfe.h"
#include "platform/numbers/currency.h"
#include "platform/time/datetime.h"

namespace velnor::test {

// Callers fill this by position or with designated initialisers, and both depend on the order of
// the fields: adding one in the middle would break or silently shift existing calls.
struct NoteShape {
  std::int32_t modelo = 55;
  double versao = 4.00;
  TpcnTipoAmbiente tpAmb = taHomologacao;
  bool dest = true;
  // Placeholder Base64 values: the layout requires a Signature element.
  bool assinatura = true;
};

// Currency counts ten-thousandths, so 2100 becomes 210000 raw, or 21.00. Percentages use it as
// well: 165 is 1.65%.
inline Currency Money(std::int64_t hundredths) { return Currency::FromRaw(hundredths * 100); }

inline void FillMinimalNote(TNFe& nfe, const NoteShape& shape = {}) {
  nfe.infNFe.SetVersao(shape.versao);
  TIde& ide = nfe.Ide;
  ide.cUF = 35;
  ide.cNF = 12345678;
  ide.natOp = "VENDA DE MERCADORIA";
  ide.indPag = ipVista;
  ide.modelo = shape.modelo;
  ide.serie = 1;
  ide.nNF = 1001;
  ide.dEmi = EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0);
  ide.tpNF = tnSaida;
  ide.idDest = doInterna;
  ide.cMunFG = 3550308;
  ide.tpImp = shape.modelo == 65 ? tiNFCe : tiRetrato;
  ide.tpEmis = teNormal;
  ide.tpAmb = shape.tpAmb;
  ide.finNFe = fnNormal;
  ide.indFinal = shape.modelo == 65 ? cfConsumidorFinal : cfNao;
  ide.indPres = pcPresencial;
  ide.indIntermed = iiSemOperacao;
  ide.procEmi = peAplicativoContribuinte;
  ide.verProc = "Velnor 1.0";

  TEmit& emit = nfe.Emit;
  // Stored with punctuation, like the phone, the state registration and the recipient's CPF, so
  // the writer is given formatted numbers and not bare digits.
  emit.CNPJCPF = "11.222.333/0001-81";
  emit.xNome = "EMPRESA EMITENTE LTDA";
  emit.xFant = "EMITENTE";
  emit.EnderEmit.xLgr = "RUA DAS FLORES";
  emit.EnderEmit.nro = "100";
  emit.EnderEmit.xBairro = "CENTRO";
  emit.EnderEmit.cMun = 3550308;
  emit.EnderEmit.xMun = "SAO PAULO";
  emit.EnderEmit.UF = "SP";
  emit.EnderEmit.CEP = 1001000;
  emit.EnderEmit.cPais = 1058;
  emit.EnderEmit.xPais = "BRASIL";
  emit.EnderEmit.fone = "(11) 3333-4444";
  emit.IE = "110.042.490.114";
  emit.CRT = crtRegimeNormal;

  if (shape.dest) {
    TDest& dest = nfe.Dest;
    dest.CNPJCPF = "529.982.247-25";
    dest.xNome = "CLIENTE DA SILVA";
    dest.indIEDest = inNaoContribuinte;
    // A model 65 recipient has only a document, a name and the taxpayer indicator; the address is
    // for model 55.
    if (shape.modelo == 55) {
      dest.EnderDest.xLgr = "AVENIDA BRASIL";
      dest.EnderDest.nro = "2000";
      dest.EnderDest.xBairro = "JARDIM AMERICA";
      dest.EnderDest.cMun = 3304557;
      dest.EnderDest.xMun = "RIO DE JANEIRO";
      dest.EnderDest.UF = "RJ";
      dest.EnderDest.CEP = 20000000;
      dest.EnderDest.cPais = 1058;
      dest.EnderDest.xPais = "BRASIL";
    }
  } else {
    nfe.Dest.EnderDest.cPais = 1058;
  }

  TDetCollectionItem& det = *nfe.Det.New();
  TProd& prod = det.Prod;
  prod.nItem = 1;
  prod.cProd = "001";
  prod.xProd = "CANETA ESFEROGRAFICA AZUL";
  prod.NCM = "96081000";
  prod.CFOP = "5102";
  prod.uCom = "UN";
  prod.qCom = Currency::FromInteger(2);
  // 2 units at 10.50 give the 21.00 that serves as base for all three taxes.
  prod.vUnCom = 10.5;
  prod.vProd = Money(2100);
  prod.uTrib = "UN";
  prod.qTrib = Currency::FromInteger(2);
  prod.vUnTrib = 10.5;
  prod.IndTot = itSomaTotalNFe;
  TImposto& imposto = det.Imposto;
  imposto.ICMS.orig = oeNacional;
  imposto.ICMS.CST = cst00;
  imposto.ICMS.modBC = dbiValorOperacao;
  imposto.ICMS.vBC = Money(2100);
  // 18% of 21.00 is 3.78. In the same way PIS at 1.65% gives 0.3465, kept as 0.35, and COFINS at
  // 7.60% gives 1.596, kept as 1.60.
  imposto.ICMS.pICMS = Money(1800);
  imposto.ICMS.vICMS = Money(378);
  imposto.PIS.CST = pis01;
  imposto.PIS.vBC = Money(2100);
  imposto.PIS.pPIS = Money(165);
  imposto.PIS.vPIS = Money(35);
  imposto.COFINS.CST = cof01;
  imposto.COFINS.vBC = Money(2100);
  imposto.COFINS.pCOFINS = Money(760);
  imposto.COFINS.vCOFINS = Money(160);

  // Repeats the amounts of the single item.
  TICMSTot& tot = nfe.Total.ICMSTot;
  tot.vBC = Money(2100);
  tot.vICMS = Money(378);
  tot.vProd = Money(2100);
  tot.vPIS = Money(35);
  tot.vCOFINS = Money(160);
  tot.vNF = Money(2100);
  nfe.Transp.modFrete = mfSemFrete;

  TpagCollectionItem& pag = *nfe.pag.New();
  pag.tPag = fpDinheiro;
  pag.vPag = Money(2100);

  // Fixed text, not computed from the note, so changing other fields needs no update here.
  if (shape.assinatura) {
    nfe.signature.DigestValue = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";
    nfe.signature.SignatureValue = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
    nfe.signature.X509Certificate = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
  }
}

}  // namespace velnor::test
