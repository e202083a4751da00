// The sample documents read into the values they hold.

#include <gtest/gtest.h>

#include "nfe/reader/nfe_r.h"
#include "tests/nfe/reader/reader_test_support.h"

namespace velnor {
namespace {

using test::At;
using test::Money;
using test::ReadNote;
using test::Sample;

TEST(NFeReaderSamples, Layout4NoteWithProtocol) {
  const auto nfe = ReadNote(Sample("nfe_layout4_com_prot.xml"));

  // The key repeats fields checked below: 43 is cUF, 1809 the year and month, then the issuer's
  // CNPJ 06929383000163, model 55, series 001, number 000000026, emission type 1, cNF 00001030 and
  // check digit 1. A changed sample needs both sides changed together.
  EXPECT_EQ(nfe->infNFe.ID, "NFe43180906929383000163550010000000261000010301");
  EXPECT_DOUBLE_EQ(nfe->infNFe.Versao(), 4.0);

  const TIde& ide = nfe->Ide;
  EXPECT_EQ(ide.cUF, 43);
  EXPECT_EQ(ide.cNF, 1030);
  EXPECT_EQ(ide.natOp, "Venda de producao do estabelecimento");
  // Nothing is put in place of a payment indicator here; the layout 3.10 note further down gives
  // ipPrazo in this same field.
  EXPECT_EQ(ide.indPag, ipNenhum);
  EXPECT_EQ(ide.modelo, 55);
  EXPECT_EQ(ide.serie, 1);
  EXPECT_EQ(ide.nNF, 26);
  // At leaves the time at midnight when only a date is given, so this expects an issue time of
  // exactly 00:00, while the departure on the next line carries 15:14.
  EXPECT_DOUBLE_EQ(ide.dEmi, At(2018, 9, 25));
  EXPECT_DOUBLE_EQ(ide.dSaiEnt, At(2018, 9, 25, 15, 14));
  EXPECT_EQ(ide.tpNF, tnSaida);
  EXPECT_EQ(ide.idDest, doInterestadual);
  EXPECT_EQ(ide.cMunFG, 4307609);
  EXPECT_EQ(ide.tpEmis, teNormal);
  EXPECT_EQ(ide.cDV, 1);
  EXPECT_EQ(ide.tpAmb, taHomologacao);
  EXPECT_EQ(ide.indFinal, cfNao);
  EXPECT_EQ(ide.indPres, pcPresencial);
  EXPECT_EQ(ide.verProc, "fernando");

  EXPECT_EQ(nfe->Emit.CNPJCPF, "06929383000163");
  EXPECT_EQ(nfe->Emit.CRT, crtSimplesNacional);
  // Registrations are text and keep their leading zeros, unlike the numeric codes around them.
  EXPECT_EQ(nfe->Emit.IE, "0018000762");
  EXPECT_EQ(nfe->Emit.EnderEmit.xCpl, "0");
  EXPECT_EQ(nfe->Emit.EnderEmit.cMun, 4319901);
  EXPECT_EQ(nfe->Emit.EnderEmit.CEP, 93800000);
  EXPECT_EQ(nfe->Emit.EnderEmit.fone, "5190909090");
  EXPECT_EQ(nfe->Dest.CNPJCPF, "58716523000119");
  EXPECT_EQ(nfe->Dest.indIEDest, inContribuinte);
  EXPECT_EQ(nfe->Dest.IE, "112006603110");
  // The postal code is a number, so a leading zero is not kept: 04207040 is held as 4207040, and
  // whoever prints it has to pad it to eight digits.
  EXPECT_EQ(nfe->Dest.EnderDest.CEP, 4207040);
  EXPECT_EQ(nfe->Dest.EnderDest.UF, "SP");

  // ASSERT rather than EXPECT, because the next line dereferences item 0 and must not run when the
  // collection is empty.
  ASSERT_EQ(nfe->Det.Count(), 1);
  const TDetCollectionItem& det = *nfe->Det.GetItem(0);
  EXPECT_EQ(det.Prod.nItem, 1);
  EXPECT_EQ(det.Prod.cProd, "11007");
  EXPECT_EQ(det.Prod.cEAN, "SEM GTIN");
  EXPECT_EQ(det.Prod.CEST, "1234567");
  EXPECT_EQ(det.Prod.CFOP, "6101");
  // Quantities are compared with four decimals so that a digit lost after the second one would
  // show; amounts use Money's default of two.
  EXPECT_EQ(Money(det.Prod.qCom, 4), "10.0000");
  EXPECT_DOUBLE_EQ(det.Prod.vUnCom, 50);
  EXPECT_EQ(Money(det.Prod.vProd), "500.00");
  EXPECT_EQ(det.Prod.IndTot, itSomaTotalNFe);
  const TICMS& icms = det.Imposto.ICMS;
  // The issuer is under Simples Nacional, so the tax situation arrives in CSOSN and CST stays at
  // its empty value. The layout 3.10 note, from a normal regime issuer, has it the other way
  // round.
  EXPECT_EQ(icms.CSOSN, csosn202);
  EXPECT_EQ(icms.CST, cstVazio);
  EXPECT_EQ(icms.orig, oeNacional);
  EXPECT_EQ(icms.modBCST, dbisMargemValorAgregado);
  EXPECT_EQ(det.Imposto.PIS.CST, pis49);
  EXPECT_EQ(det.Imposto.COFINS.CST, cof49);
  // The expected value is taken from a freshly built TIPI, so the check follows the model if its
  // initial value changes.
  EXPECT_EQ(det.Imposto.IPI.CST, TIPI().CST) << "no IPI group: no default applied";

  EXPECT_EQ(Money(nfe->Total.ICMSTot.vProd), "500.00");
  EXPECT_EQ(Money(nfe->Total.ICMSTot.vNF), "500.00");
  EXPECT_EQ(nfe->Transp.modFrete, mfSemFrete);
  EXPECT_EQ(nfe->Cobr.Fat.nFat, "173");
  // Billing is read as written: the invoice's 1.00 is not reconciled with the note's total of
  // 500.00.
  EXPECT_EQ(Money(nfe->Cobr.Fat.vLiq), "1.00");
  ASSERT_EQ(nfe->Cobr.Dup.Count(), 1);
  EXPECT_EQ(nfe->Cobr.Dup.GetItem(0)->nDup, "001");
  EXPECT_DOUBLE_EQ(nfe->Cobr.Dup.GetItem(0)->dVenc, At(2018, 12, 31));
  ASSERT_EQ(nfe->pag.Count(), 1);
  EXPECT_EQ(nfe->pag.GetItem(0)->tPag, fpDinheiro);
  EXPECT_EQ(nfe->pag.GetItem(0)->indPag, ipNenhum);
  EXPECT_EQ(Money(nfe->pag.GetItem(0)->vPag), "500.00");

  // The signature's reference is the ID read above with a # before it, which ties the signature to
  // this infNFe.
  EXPECT_EQ(nfe->signature.URI, "#NFe43180906929383000163550010000000261000010301");
  EXPECT_EQ(nfe->signature.DigestValue, "Hwr3X8T6PR7EUzdSHZYeHpn14e4=");
  // The long base64 values are checked by their first characters, and the final = shows that the
  // end of the signature was kept.
  EXPECT_EQ(nfe->signature.SignatureValue.substr(0, 12), "EK204hk3Mb13");
  EXPECT_EQ(nfe->signature.SignatureValue.back(), '=');
  EXPECT_EQ(nfe->signature.X509Certificate.substr(0, 10), "MIIH2DCCBc");

  const TProcNFe& proc = nfe->procNFe;
  EXPECT_EQ(proc.tpAmb, taHomologacao);
  EXPECT_EQ(proc.verAplic, "RS201809141107");
  // The protocol holds the bare 44 digits, without the NFe prefix of infNFe.ID, and its digVal
  // repeats the signature's DigestValue. Code that matches a protocol to a note has to allow for
  // the prefix.
  EXPECT_EQ(proc.chNFe, "43180906929383000163550010000000261000010301");
  EXPECT_DOUBLE_EQ(proc.dhRecbto, At(2018, 9, 25, 16, 21, 5));
  EXPECT_EQ(proc.nProt, "143180006932433");
  EXPECT_EQ(proc.digVal, "Hwr3X8T6PR7EUzdSHZYeHpn14e4=");
  EXPECT_EQ(proc.cStat, 100);
  EXPECT_EQ(proc.xMotivo, "Autorizado o uso da NF-e");
}

TEST(NFeReaderSamples, Layout310NoteWithProtocol) {
  const auto nfe = ReadNote(Sample("2017protocoled.xml"));

  // The same key layout as in the first sample: number 000000030, emission type 1, cNF 00000030
  // and check digit 0, so cNF is 30 below.
  EXPECT_EQ(nfe->infNFe.ID, "NFe35170358716523000119550010000000301000000300");
  EXPECT_DOUBLE_EQ(nfe->infNFe.Versao(), 3.1);
  EXPECT_EQ(nfe->Ide.cNF, 30);
  EXPECT_EQ(nfe->Ide.indPag, ipPrazo);
  EXPECT_DOUBLE_EQ(nfe->Ide.dEmi, At(2017, 3, 15, 18, 10, 30));
  EXPECT_EQ(nfe->Ide.idDest, doInterna);
  EXPECT_EQ(nfe->Ide.indPres, pcOutros);
  EXPECT_EQ(nfe->Ide.verProc, "4.0.50");

  EXPECT_EQ(nfe->Emit.xFant, "FIMATEC");
  EXPECT_EQ(nfe->Emit.IM, "95095870");
  EXPECT_EQ(nfe->Emit.CNAE, "0131380");
  EXPECT_EQ(nfe->Emit.CRT, crtRegimeNormal);
  EXPECT_EQ(nfe->Emit.EnderEmit.xCpl, "ARMAZEM 42");
  EXPECT_EQ(nfe->Dest.Email, "linux.rlm@gmail.com");
  EXPECT_EQ(nfe->Dest.EnderDest.xLgr, "RUA PARAIBA");

  ASSERT_EQ(nfe->Det.Count(), 1);
  const TDetCollectionItem& det = *nfe->Det.GetItem(0);
  EXPECT_EQ(det.Prod.cProd, "2517BCB01");
  EXPECT_EQ(det.Prod.xProd, "DELFOS 80 MESCLA TINTO C/ AMAC. S.T 1,78M");
  EXPECT_EQ(Money(det.Prod.qCom, 4), "389.9500");
  // The unit price is compared as a double, the amounts as text. The sample's figures agree:
  // 389.95 times 49.92 is 19466.304, the base of 19466.30, and 12% of that is 2335.956, the tax of
  // 2335.96.
  EXPECT_DOUBLE_EQ(det.Prod.vUnCom, 49.92);
  // The value stays empty; the reader does not supply a text such as the SEM GTIN that the first
  // sample holds in cEAN.
  EXPECT_EQ(det.Prod.cEANTrib, "");
  EXPECT_EQ(det.Prod.xPed, "14972");
  EXPECT_EQ(det.Prod.nItemPed, "1");
  EXPECT_EQ(det.infAdProd, "BRANCO_FIT F01516 ped. 14972 lote: 7755214/C,7772214/B,7772214/C");
  const TICMS& icms = det.Imposto.ICMS;
  EXPECT_EQ(icms.CST, cst00);
  EXPECT_EQ(icms.CSOSN, csosnVazio);
  EXPECT_EQ(icms.orig, oeEstrangeiraImportacaoDireta);
  EXPECT_EQ(icms.modBC, dbiValorOperacao);
  EXPECT_EQ(Money(icms.vBC), "19466.30");
  EXPECT_EQ(Money(icms.pICMS), "12.00");
  EXPECT_EQ(Money(icms.vICMS), "2335.96");
  EXPECT_EQ(det.Imposto.IPI.cEnq, "122");
  // With an IPI group present the situation is the one read, in contrast to the untouched default
  // in the first sample.
  EXPECT_EQ(det.Imposto.IPI.CST, ipi55);
  EXPECT_EQ(det.Imposto.PIS.CST, pis01);
  EXPECT_EQ(Money(det.Imposto.PIS.vPIS), "321.19");
  EXPECT_EQ(det.Imposto.COFINS.CST, cof01);
  EXPECT_EQ(Money(det.Imposto.COFINS.pCOFINS), "7.60");

  EXPECT_EQ(nfe->Transp.modFrete, mfContaDestinatario);
  EXPECT_EQ(nfe->Transp.Transporta.xNome, "retira");
  ASSERT_EQ(nfe->Transp.Vol.Count(), 1);
  EXPECT_EQ(nfe->Transp.Vol.GetItem(0)->qVol, 24);
  EXPECT_EQ(nfe->Transp.Vol.GetItem(0)->esp, "VOLUMES");
  EXPECT_EQ(Money(nfe->Transp.Vol.GetItem(0)->pesoB, 3), "399.550");
  EXPECT_EQ(nfe->Cobr.Fat.nFat, "000030");
  ASSERT_EQ(nfe->Cobr.Dup.Count(), 1);
  EXPECT_EQ(nfe->Cobr.Dup.GetItem(0)->nDup, "000030-1");
  // A note can have no payment entries at all: here the payment term is known only from
  // Ide.indPag.
  EXPECT_EQ(nfe->pag.Count(), 0);
  EXPECT_EQ(nfe->InfAdic.infAdFisco, "SAIDA COM SUSPENSAO DO IPI CONFORME ART 29 DA LEI 10.637");

  EXPECT_EQ(nfe->procNFe.cStat, 100);
  EXPECT_EQ(nfe->procNFe.nProt, "135170001136476");
  EXPECT_DOUBLE_EQ(nfe->procNFe.dhRecbto, At(2017, 3, 16, 15, 50, 2));
}

TEST(NFeReaderSamples, ConsumerNoteWithQrCode) {
  const auto nfe = ReadNote(Sample("nfce_com_qrcode.xml"));

  // The ID is kept as the document has it, even though its last digit is not the one modulo 11
  // gives. The 9 before the final nine digits is the emission type, read below as teOffLine.
  EXPECT_EQ(nfe->infNFe.ID, "NFe29181033657677000156650010001654399001654399");
  EXPECT_EQ(nfe->Ide.modelo, 65);
  EXPECT_EQ(nfe->Ide.nNF, 165439);
  EXPECT_EQ(nfe->Ide.tpImp, tiNFCe);
  EXPECT_EQ(nfe->Ide.tpEmis, teOffLine);
  EXPECT_EQ(nfe->Ide.indFinal, cfConsumidorFinal);
  EXPECT_DOUBLE_EQ(nfe->Ide.dEmi, At(2018, 10, 1, 7, 28, 14));
  // The contingency starts at 14:54:34, after the issue time of 07:28:14, and both are taken as
  // they stand; the reader does not compare them.
  EXPECT_DOUBLE_EQ(nfe->Ide.dhCont, At(2018, 10, 1, 14, 54, 34));
  EXPECT_EQ(nfe->Ide.xJust, "PROBLEMAS TECNICOS");
  EXPECT_EQ(nfe->Dest.indIEDest, inNaoContribuinte);

  ASSERT_EQ(nfe->Det.Count(), 2);
  const TDetCollectionItem& first = *nfe->Det.GetItem(0);
  const TDetCollectionItem& second = *nfe->Det.GetItem(1);
  EXPECT_EQ(first.Prod.nItem, 1);
  EXPECT_EQ(second.Prod.nItem, 2);
  EXPECT_EQ(first.Prod.xProd, "(153 - C2075) -CILINDRO MESTRE DUPLO UN");
  EXPECT_EQ(second.Prod.cEAN, "");
  EXPECT_EQ(Money(first.Imposto.vTotTrib), "17.32");
  EXPECT_EQ(first.Imposto.ICMS.CST, cst60);
  // The two items have different PIS situations, which would show up values carried over from one
  // item to the next.
  EXPECT_EQ(first.Imposto.PIS.CST, pis04);
  EXPECT_EQ(second.Imposto.PIS.CST, pis01);
  EXPECT_EQ(Money(second.Imposto.PIS.vPIS), "0.89");
  EXPECT_EQ(Money(second.Imposto.COFINS.vCOFINS), "4.09");
  EXPECT_EQ(second.infAdProd, "Valor Aprox. dos Tributos : R$ 18.43");

  ASSERT_EQ(nfe->pag.Count(), 1);
  EXPECT_EQ(nfe->pag.GetItem(0)->tPag, fpCartaoDebito);
  EXPECT_EQ(Money(nfe->pag.GetItem(0)->vPag), "150.00");
  // Semicolons inside the free text are kept as characters and do not split it.
  EXPECT_EQ(nfe->InfAdic.infCpl,
            "11899318;422-JERK DIONNY;CLIENTE RECUSOU INFORMAR CPF/CNPJ NO CUPOM");
  EXPECT_EQ(nfe->infNFeSupl.qrCode.substr(0, 30), "http://hnfe.sefaz.ba.gov.br/se");
  // The QR code's parameter begins with the same 44 digits as the ID, again without the NFe
  // prefix.
  EXPECT_NE(nfe->infNFeSupl.qrCode.find("?p=29181033657677000156650010001654399001654399|2|2|01|"),
            std::string::npos);
  EXPECT_EQ(nfe->infNFeSupl.urlChave, "http://hinternet.sefaz.ba.gov.br/nfce/consulta");
  // Status 0 and an empty number are what a caller sees for a note without protocol, so neither
  // can be read as an authorization.
  EXPECT_EQ(nfe->procNFe.cStat, 0) << "a bare NFe has no protocol";
  EXPECT_EQ(nfe->procNFe.nProt, "");
}

// Here the reader is driven directly instead of through SetXMLString: the model goes to the
// constructor, the text to Leitor.Arquivo, then LerXml runs. The text has to survive the reading
// unchanged, so it is compared with the sample loaded a second time.
TEST(NFeReaderSamples, ReaderKeepsTheDocumentAfterReading) {
  TNFe nfe;
  TNFeR reader(nfe);
  reader.Leitor.Arquivo = Sample("nfce_com_qrcode.xml");
  EXPECT_TRUE(reader.LerXml());
  EXPECT_EQ(reader.Leitor.Arquivo, Sample("nfce_com_qrcode.xml"));
}

}  // namespace
}  // namespace velnor
