/*
 * Pins the exact texts built for the additional information of the DANFE: notes to the tax
 * authority and the taxpayer, contingency, protocol, payments, referenced documents and
 * duplicates. Each test gets a fresh fixture and fills the note step by step, so later
 * expectations depend on the fields set before them. Punctuation and trailing spaces are part of
 * what is checked.
 */
#include "nfe/danfe_texts/additional_information.h"

#include <gtest/gtest.h>

#include "platform/time/datetime.h"
#include "tests/nfe/danfe_texts/one_item_note.h"

namespace velnor {
namespace {

constexpr const char* CRLF = "\r\n";

class DanfeAdditionalInformation : public test::OneItemNote {
 protected:
  danfe::NFeTextOptions nfeOptions;
  const std::string sep = CRLF;
};

TEST_F(DanfeAdditionalInformation, AdditionalInformationOfTheDocument) {
  nfe.InfAdic.infAdFisco = "FISCO";
  EXPECT_EQ(danfe::FiscalInformation(nfe), "FISCO");
  nfe.InfAdic.infCpl = "COMPL";
  // The complementary text is not included; its presence only adds the "; " that separates it from
  // what comes before. A text already ending in ";" is left as it is, as the next case shows.
  EXPECT_EQ(danfe::FiscalInformation(nfe), "FISCO; ");
  nfe.InfAdic.infAdFisco = "FISCO;";
  EXPECT_EQ(danfe::FiscalInformation(nfe), "FISCO;");

  EXPECT_EQ(danfe::TaxpayerObservations(nfe, options), "");
  for (auto [campo, texto] : {std::pair{"A", "x"}, std::pair{"B", "y"}}) {
    auto* obs = nfe.InfAdic.obsCont.New();
    obs->xCampo = campo;
    obs->xTexto = texto;
    auto* fisco = nfe.InfAdic.obsFisco.New();
    fisco->xCampo = campo;
    fisco->xTexto = texto;
  }
  EXPECT_EQ(danfe::TaxpayerObservations(nfe, options), "A: x;B: y; ");
  // The option silences the taxpayer's observations only; the fiscal ones, filled with the same
  // pairs, still come out.
  options.ImprimeInfContr = false;
  EXPECT_EQ(danfe::TaxpayerObservations(nfe, options), "");
  EXPECT_EQ(danfe::FiscalObservations(nfe), "A: x;B: y; ");

  EXPECT_EQ(danfe::ReferencedProcesses(nfe), "");
  auto* p1 = nfe.InfAdic.procRef.New();
  p1->nProc = "123";
  p1->indProc = ipSEFAZ;
  auto* p2 = nfe.InfAdic.procRef.New();
  p2->nProc = "456";
  p2->indProc = ipJusticaFederal;
  EXPECT_EQ(danfe::ReferencedProcesses(nfe),
            "PROCESSO OU ATO CONCESSÓRIO Nº: 123 - ORIGEM: SEFAZ;"
            "PROCESSO OU ATO CONCESSÓRIO Nº: 456 - ORIGEM: JUSTIÇA FEDERAL; ");
}

TEST_F(DanfeAdditionalInformation, ContingencyAndProtocol) {
  EXPECT_EQ(danfe::Contingency(nfe), "");
  nfe.Ide.tpEmis = teSVCAN;
  EXPECT_EQ(danfe::Contingency(nfe), "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS;");
  // No start time or reason is set in this test, so both labels appear with blanks after them.
  nfe.Ide.tpEmis = teDPEC;
  EXPECT_EQ(danfe::Contingency(nfe),
            "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL;"
            "DATA/HORA INÍCIO:  ;MOTIVO CONTINGÊNCIA:  ;");
  nfe.procNFe.cStat = 100;
  nfe.procNFe.nProt = "135260000000001";
  nfe.procNFe.dhRecbto = EncodeDate(2026, 3, 10) + EncodeTime(14, 5, 6);
  // The protocol is complete, yet normal emission gives no text; the same data is printed once the
  // type is teFSDA.
  nfe.Ide.tpEmis = teNormal;
  EXPECT_EQ(danfe::Protocol(nfe), "");
  nfe.Ide.tpEmis = teFSDA;
  EXPECT_EQ(danfe::Protocol(nfe), "PROTOCOLO DE AUTORIZAÇÃO DE USO: 135260000000001 10/03/2026 14:05:06;");
}

TEST_F(DanfeAdditionalInformation, PaymentsAndReferencedDocumentsAreGathered) {
  for (double value : {10.0, 5.0}) {
    auto* p = nfe.pag.New();
    p->tPag = fpDinheiro;
    p->vPag = Currency::FromDouble(value);
  }
  // With the options as constructed, payments are left out of this text; eipAdicionais brings them
  // in.
  EXPECT_EQ(danfe::Payments(nfe, sep, nfeOptions), "");
  nfeOptions.ExibeCampoDePagamento = eipAdicionais;
  EXPECT_EQ(danfe::Payments(nfe, sep, nfeOptions),
            std::string("Pagamento(s): (Dinheiro R$10,00, Dinheiro R$5,00)") + CRLF);

  // The two keys differ in digits 21 and 22, 65 against 55, and that decides between the "NFCe"
  // and "NFe" labels. The repeated key is listed again, and a run of the same kind carries its
  // label once.
  const std::string nfce = "35200714200166000166650010000000071000000071";
  const std::string nfe55 = "35200714200166000166550010000000071000000079";
  nfe.Ide.NFref.New()->refNFe = nfce;
  nfe.Ide.NFref.New()->refNFe = nfe55;
  nfe.Ide.NFref.New()->refNFe = nfe55;
  auto* paper = nfe.Ide.NFref.New();
  paper->RefNF.CNPJ = "11222333000181";
  paper->RefNF.serie = 1;
  paper->RefNF.nNF = 77;
  paper->RefNF.modelo = 1;
  EXPECT_EQ(danfe::ReferencedDocuments(nfe, sep, nfeOptions),
            "NFCe Ref.:(3520 0714 2001 6600 0166 6500 1000 0000 0710 0000 0071), "
            "NFe Ref.:(3520 0714 2001 6600 0166 5500 1000 0000 0710 0000 0079), "
            "(3520 0714 2001 6600 0166 5500 1000 0000 0710 0000 0079), "
            "NF Ref.:(série: 1 número: 77 emit: 11.222.333/0001-81 modelo: 1)" +
                std::string(CRLF));
  nfeOptions.ExibeDadosDocReferenciados = false;
  EXPECT_EQ(danfe::ReferencedDocuments(nfe, sep, nfeOptions), "");
}

TEST_F(DanfeAdditionalInformation, DuplicatesPastTheGrid) {
  EXPECT_EQ(danfe::DuplicatesFrom(nfe, 0), "");
  for (int i = 1; i <= 3; ++i) {
    TDupCollectionItem* dup = nfe.Cobr.Dup.New();
    dup->nDup = "00" + std::to_string(i);
    dup->dVenc = 43374 + i;  // 02/10/2018 on
    dup->vDup = Currency::FromDouble(1000.5 * i);
  }
  // The second argument is how many duplicates to skip: 1 starts at "002", whose value is 1000.5 *
  // 2 = 2.001,00. Skipping all three gives an empty text.
  EXPECT_EQ(danfe::DuplicatesFrom(nfe, 1), "002, 03/10/2018, 2.001,00; 003, 04/10/2018, 3.001,50.");
  EXPECT_EQ(danfe::DuplicatesFrom(nfe, 2), "003, 04/10/2018, 3.001,50.");
  EXPECT_EQ(danfe::DuplicatesFrom(nfe, 3), "");
}

}  // namespace
}  // namespace velnor
