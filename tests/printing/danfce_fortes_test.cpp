// The roll DANFCe of the shared NFC-e sample and of an authorised copy: PDF
// text, paper size, QR code, file names and the entry points' choices.

#include "printing/danfce/kesp_nfe_danfce_fortes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "nfe/model/nfe.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/printing/danfce_sample.h"
#include "tests/printing/qr_reader.h"
#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor {
namespace {

using test::ExceptionMessage;

using test::Has;

std::string FlatText(const std::string& pdf) { return test::FlatPdfText(pdf); }

// The search resumes one character after each hit, so overlapping occurrences count too: "aa" is
// found twice in "aaa".
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) ++n;
  return n;
}

// Holds a fresh folder, sample and roll printer for each test. Tests set fields on the document or
// the printer first and then call Sale() or Cancellation(), since the PDF is made during that
// call.
class DanfceRoll : public ::testing::Test {
 protected:
  DanfceRoll() {
    test::LoadSampleNFCe(nfe);
    danfce.SetPathPDF(dir.folder());
    danfce.SetMostraPreview(false);
    // With continuous form on, the page ends where the receipt ends; PaperWidthFollowsTheRoll
    // shows the fixed length used without it.
    danfce.SetFormularioContinuo(true);
  }

  // Returns the path and not the content. A second call with the same document writes to the same
  // name, so a test reads one receipt before printing the next.
  std::string Sale() {
    danfce.ImprimirDANFEPDF(&nfe);
    return danfce.ArquivoPDF();
  }
  std::string Cancellation() {
    danfce.ImprimirEVENTOPDF(&nfe);
    return danfce.ArquivoPDF();
  }

  test::TempDir dir;
  TNFe nfe;
  TKespNFeDANFCeFortes danfce;
};

TEST_F(DanfceRoll, SaleReceiptOfTheContingencySample) {
  const std::string pdf = Sale();
  EXPECT_EQ(pdf, dir.folder() + test::kSampleNFCeKey + "-nfe.pdf");
  const std::string text = FlatText(pdf);
  // The grey banner and the fiscal message.
  EXPECT_EQ(Count(text, "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO SEM VALOR FISCAL"), 2) << text;
  // The contingency notice stands in the same two places, and "Pendente de Autorização" follows it
  // because the sample has no protocol yet.
  EXPECT_EQ(Count(text, "EMITIDA EM CONTINGÊNCIA Pendente de Autorização"), 2) << text;
  for (const char* part :
       {"CNPJ: 33.657.677/0001-56 PMZ CENTRO NORTE S/A", "DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA",
        "CONSUMIDOR NÃO IDENTIFICADO", test::kSampleNFCeKeyText,
        "NFC-e nº 000165439 Série 001 01/10/2018 07:28:14 Via Empresa", "Consulte pela Chave de Acesso em",
        "http://hinternet.sefaz.ba.gov.br/nfce/consulta", "001 10015300336 (153 - C2075) -CILINDRO MESTRE",
        "QTD. TOTAL DE ITENS 002", "VALOR TOTAL R$ 150,00", "FORMA DE PAGAMENTO Valor Pago",
        "Cartão de Débito 150,00", "11899318 422-JERK DIONNY CLIENTE RECUSOU INFORMAR CPF/CNPJ NO CUPOM",
        "Tributos Totais Incidentes(Lei Federal 12.741/12): R$ 35,75"})
    EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
  // These three lines depend on values this test does not set; the tests for the authorised copy
  // and for discounts and change cover them.
  EXPECT_FALSE(Has(text, "Protocolo de Autorização"));
  EXPECT_FALSE(Has(text, "VALOR A PAGAR"));
  EXPECT_FALSE(Has(text, "Troco"));
  const test::QRCodeRead qr = test::ReadQRCode(pdf);
  EXPECT_EQ(qr.text, nfe.infNFeSupl.qrCode);
  EXPECT_EQ(qr.ecLevel, "L");
  // A second reading, which lists barcodes with their type in front, must find the same text under
  // the QR-Code type.
  EXPECT_NE(test::DecodeBarcodes(pdf).find("QR-Code:" + nfe.infNFeSupl.qrCode), std::string::npos);
  // One page as long as the receipt.
  const test::PageSize size = test::PdfPageSize(pdf);
  EXPECT_EQ(size.pages, 1);
  EXPECT_EQ(size.widthMm, 80);
  // The designed page is 400 mm long, so a height under 300 shows that the paper was cut to the
  // content.
  EXPECT_LT(size.heightMm, 300);
}

TEST_F(DanfceRoll, PaperWidthFollowsTheRoll) {
  // 280 pixels at 96 per inch are 280 / 96 * 25.4 = 74.08 mm, rounded to 74.
  danfce.LarguraBobina = 280;
  const std::string pdf = Sale();
  EXPECT_EQ(test::PdfPageSize(pdf).widthMm, 74);
  // The code must still be readable on the narrower paper.
  EXPECT_EQ(test::ReadQRCode(pdf).text, nfe.infNFeSupl.qrCode);
  danfce.SetFormularioContinuo(false);
  EXPECT_EQ(test::PdfPageSize(Sale()).heightMm, 400) << "the designed page without continuous form";
}

TEST_F(DanfceRoll, AuthorisedCopyHasProtocolAndNoCopyMarker) {
  // The emission type stays contingency. It is the protocol that removes the contingency notices,
  // while the test environment's notices remain, as the counts at the end show.
  test::AuthoriseSample(nfe);
  danfce.ViaConsumidor = true;
  const std::string text = FlatText(Sale());
  EXPECT_TRUE(Has(text, "NFC-e nº 000165439 Série 001 01/10/2018 07:28:14 Protocolo de Autorização: 129180000000001 "
                        "Data de Autorização 01/10/2018 12:00:00"))
      << text;
  // The consumer copy was asked for above, yet an authorised receipt prints no marker. The blanks
  // around the word keep longer words from matching.
  EXPECT_FALSE(Has(text, " Via "));
  EXPECT_FALSE(Has(text, "Pendente de Autorização"));
  EXPECT_EQ(Count(text, "EMITIDA EM CONTINGÊNCIA"), 0);
  EXPECT_EQ(Count(text, "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO"), 2);
}

TEST_F(DanfceRoll, QRCodeAtTheSide) {
  danfce.ImprimeQRCodeLateral = true;
  test::AuthoriseSample(nfe);
  const std::string pdf = Sale();
  // Setting this variable to a path keeps the PDF for viewing, since the test's own folder is
  // temporary. Without overwrite_existing, a second run would throw on the file left by the first.
  if (const char* keep = std::getenv("VELNOR_KEEP_SIDE_PDF"))
    std::filesystem::copy_file(pdf, keep, std::filesystem::copy_options::overwrite_existing);
  const std::string text = FlatText(pdf);
  for (const char* part : {"CONSUMIDOR NÃO IDENTIFICADO", "NFC-e nº 000165439", "Série 001",
                           "Protocolo de Autorização: 129180000000001", "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO"})
    EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
  EXPECT_EQ(test::ReadQRCode(pdf).text, nfe.infNFeSupl.qrCode);
}

TEST_F(DanfceRoll, ConsumerCopyMarkerAndNeverSentNote) {
  danfce.ViaConsumidor = true;
  EXPECT_TRUE(Has(FlatText(Sale()), "07:28:14 Via Consumidor"));
  // Normal emission without a protocol counts as not sent: the note takes the place of the access
  // key, which the contingency receipt does print.
  nfe.Ide.tpEmis = teNormal;
  const std::string text = FlatText(Sale());
  EXPECT_TRUE(Has(text, "NFC-E NÃO ENVIADA PARA SEFAZ")) << text;
  EXPECT_FALSE(Has(text, test::kSampleNFCeKeyText));
}

TEST_F(DanfceRoll, SummarisedReceiptsHaveNoItemLines) {
  // Both ways of leaving out the items must give the same result: no item code and no column
  // heading, but the item count and total still there.
  auto check = [this](const std::string& pdf, const char* how) {
    const std::string text = FlatText(pdf);
    EXPECT_FALSE(Has(text, "10015300336")) << how;
    EXPECT_FALSE(Has(text, "Descrição")) << how;
    EXPECT_TRUE(Has(text, "QTD. TOTAL DE ITENS 002")) << how;
    EXPECT_TRUE(Has(text, "VALOR TOTAL R$ 150,00")) << how;
  };
  // ImprimeItens is still on here, so the entry point has to drop the items by itself; the flag is
  // tried alone afterwards.
  danfce.ImprimirDANFEResumidoPDF(&nfe);
  check(danfce.ArquivoPDF(), "resumido");
  danfce.ImprimeItens = false;
  check(Sale(), "ImprimeItens desligado");
}

// The default form prints the whole description and the item's taxes. The two-line form keeps 25
// characters, up to "CILINDRO M", and the one-line form keeps 10, "(153 - C20", which is the least
// FitItemDescription leaves.
TEST_F(DanfceRoll, ItemLineForms) {
  const struct {
    bool one, two;
    const char* expected;
  } cases[] = {
      {false, false, "001 10015300336 (153 - C2075) -CILINDRO MESTRE DUPLO UN Valor Aprox. dos Tributos : R$ 17.32 1 UN X 96,22 96,22"},
      {false, true, "001 10015300336 (153 - C2075) -CILINDRO M 1 UN X 96,22 96,22"},
      {true, false, "001 10015300336 (153 - C20 1 UN X 96,22 96,22"},
  };
  for (const auto& c : cases) {
    // The printer is shared by the cases, so both switches are set each time; otherwise the
    // two-line choice would carry over into the last case.
    danfce.SetImprimeEmDuasLinhas(c.two);
    danfce.SetImprimeEmUmaLinha(c.one);
    const std::string text = FlatText(Sale());
    EXPECT_TRUE(Has(text, c.expected)) << c.expected << "\n" << text;
  }
}

TEST_F(DanfceRoll, DiscountFreightSurchargeAndChange) {
  TProd& first = nfe.Det.Items(0)->Prod;
  // Raw units are ten-thousandths, so 15000 is 1,50. The first item's net value is 96,22 - 1,50 =
  // 94,72.
  first.vDesc = Currency::FromRaw(15000);
  TProd& second = nfe.Det.Items(1)->Prod;
  // The second item is 53,78, so its net value is 53,78 - 1,00 + 2,00 + 3,00 = 57,78. The
  // insurance amount is what prints as the surcharge.
  second.vDesc = Currency::FromInteger(1);
  second.vFrete = Currency::FromInteger(2);
  second.vSeg = Currency::FromInteger(3);
  // The document's totals are set by hand to agree with the items: 1,50 + 1,00 = 2,50 of discount.
  // The amount to pay is still expected as 150,00 and not as a recalculated 152,50.
  nfe.Total.ICMSTot.vDesc = Currency::FromRaw(25000);
  nfe.Total.ICMSTot.vFrete = Currency::FromInteger(2);
  nfe.Total.ICMSTot.vSeg = Currency::FromInteger(3);
  danfce.vTroco = Currency::FromInteger(2);
  const std::string text = FlatText(Sale());
  for (const char* part : {"Desconto -1,50 Valor Líquido 94,72", "Desconto -1,00 Frete +2,00 Acréscimo +3,00 Valor Líquido 57,78",
                           "Descontos R$ -2,50", "Frete R$ +2,00", "Acréscimos R$ +3,00", "VALOR A PAGAR R$ 150,00",
                           "Troco R$ 2,00"})
    EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
  EXPECT_EQ(Count(text, "Valor Líquido"), 2) << "the second item's discount and freight lines have none";
}

TEST_F(DanfceRoll, CancellationReceipts) {
  // Printed before the document is authorised: even in contingency the cancellation receipt shows
  // the not-sent note where the key would be, unlike the sale receipt.
  std::string pdf = Cancellation();
  if (const char* keep = std::getenv("VELNOR_KEEP_PDF")) std::filesystem::copy_file(pdf, keep, std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(pdf, dir.folder() + test::kSampleNFCeKey + "-cancelado-nfe.pdf");
  std::string text = FlatText(pdf);
  for (const char* part :
       {"PMZ CENTRO NORTE S/A CNPJ:33657677000156 IE:130796832 IM:8216", "DANFE NFC-e - Documento Auxiliar",
        "DOCUMENTO CANCELADO", "AREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE", "CONSUMIDOR NÃO IDENTIFICADO",
        "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL", "Número 000165439 - Série 001",
        "Emissão 01/10/2018 07:28:14 - Via Estabelecimento", "CHAVE DE ACESSO NFC-E NÃO ENVIADA PARA SEFAZ"})
    EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
  EXPECT_FALSE(Has(text, "NFC-e CANCELADA"));
  EXPECT_FALSE(Has(text, "10015300336"));
  EXPECT_EQ(test::ReadQRCode(pdf).text, nfe.infNFeSupl.qrCode);

  // From here the same document is changed and printed again under the same name, so the checks of
  // the first receipt have to come before this.
  test::AuthoriseSample(nfe);
  nfe.InfAdic.infCpl.clear();
  // Fourteen digits are printed with the CNPJ mask and label, in place of the unidentified
  // consumer text.
  nfe.Dest.CNPJCPF = "11222333000181";
  nfe.Dest.xNome = "Cliente Ltda";
  danfce.ViaConsumidor = true;
  text = FlatText(Cancellation());
  for (const char* part : {test::kSampleNFCeKeyText, "Protocolo de Autorização: 129180000000001 01/10/2018 12:00:00",
                           "CONSUMIDOR CNPJ: 11.222.333/0001-81 Cliente Ltda", "Via Consumidor"})
    EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
  EXPECT_FALSE(Has(text, "INTERESSE DO CONTRIBUINTE"));
}

TEST_F(DanfceRoll, StreamsAndNames) {
  std::stringstream stream;
  danfce.ImprimirDANFEPDF(stream, &nfe);
  // A PDF begins with this signature, so the stream received the document itself.
  EXPECT_EQ(stream.str().substr(0, 5), "%PDF-");
  EXPECT_EQ(danfce.ArquivoPDF(), "");
  std::stringstream cancel;
  danfce.ImprimirEVENTOPDF(cancel, &nfe);
  EXPECT_EQ(cancel.str().substr(0, 5), "%PDF-");

  // The given name is kept whole as the PDF's title, while the file name has its extension
  // replaced by .pdf.
  danfce.SetNomeDocumento("recibo.txt");
  EXPECT_EQ(Sale(), dir.folder() + "recibo.pdf");
  EXPECT_EQ(test::PdfInfoField(dir.folder() + "recibo.pdf", "Title"), "recibo.txt");
}

TEST_F(DanfceRoll, BlankQRCodeWithoutComponentPrintsNoImage) {
  // Blanks count as no stored QR text. With no component assigned, the receipt is still printed,
  // only without the image, and the reader returns an empty text.
  nfe.infNFeSupl.qrCode = "   ";
  const std::string pdf = Sale();
  EXPECT_TRUE(Has(FlatText(pdf), "CONSUMIDOR NÃO IDENTIFICADO"));
  EXPECT_EQ(test::ReadQRCode(pdf).text, "");
}

TEST_F(DanfceRoll, PreviewWithoutADisplay) {
  danfce.SetMostraPreview(true);
  danfce.ImprimirDANFECancelado(&nfe);
  // The printer keeps a pointer to the caller's document, not a copy, so the document must outlive
  // its use by the printer.
  EXPECT_EQ(danfce.FpNFe, &nfe);
}

TEST(DanfceDocument, ChoiceOfTheDocument) {
  TKespNFeDANFCeFortes danfce;
  danfce.SetMostraPreview(false);
  EXPECT_EQ(ExceptionMessage([&] { danfce.ImprimirDANFEPDF(); }), "Componente KespNFe não atribuído");
  EXPECT_EQ(ExceptionMessage([&] { danfce.ImprimirEVENTO(); }), "Componente KespNFe não atribuído");
  test::TempDir dir;
  TKespNFe kesp;
  danfce.SetKespNFe(&kesp);
  danfce.SetPathPDF(dir.folder());
  // A component without any document must fail too; the placeholder text stands for a call that
  // threw nothing, so any message is accepted.
  EXPECT_NE(ExceptionMessage([&] { danfce.ImprimirDANFEPDF(); }), "(no exception)");
  test::LoadSampleNFCe(kesp.NotasFiscais().Add().NFe());
  danfce.ImprimirDANFEPDF();
  EXPECT_EQ(danfce.ArquivoPDF(), dir.folder() + test::kSampleNFCeKey + "-nfe.pdf");
  // With no document passed, the component's first one is printed, and the printer points at that
  // very object inside the component.
  EXPECT_EQ(danfce.FpNFe, &kesp.NotasFiscais().Items(0).NFe());
}

}  // namespace
}  // namespace velnor
