// The A4 DANFCe of the shared NFC-e sample and of an authorised copy, and the
// page's amounts.

#include "printing/danfce/kesp_nfe_danfce_fortes_a4.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "nfe/model/nfe.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/printing/danfce_sample.h"
#include "tests/printing/qr_reader.h"
#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

using test::Has;

// A run of blanks and line breaks is one blank here, so an expected part can span several printed
// cells or lines as long as the PDF yields them in that order.
std::string FlatText(const std::string& pdf) { return test::FlatPdfText(pdf); }

Currency Reais(double v) { return Currency::FromDouble(v); }

// Each test gets its own folder, document and printer. The constructor loads the sample and points
// the printer at the folder; a test then changes the fields it is about and calls Page(), which
// prints them as they stand at that moment.
class DanfceA4 : public ::testing::Test {
 protected:
  DanfceA4() {
    test::LoadSampleNFCe(nfe);
    danfce.SetPathPDF(dir.folder());
    danfce.SetMostraPreview(false);
  }
  std::string Page() {
    danfce.ImprimirDANFEPDF(&nfe);
    return danfce.ArquivoPDF();
  }

  // Members are destroyed in reverse order, so the printer goes before the document and the folder
  // it was given; keep the folder first.
  test::TempDir dir;
  TNFe nfe;
  TKespNFeDANFCeFortesA4 danfce;
};

TEST_F(DanfceA4, PageOfTheContingencySample) {
  const std::string pdf = Page();
  // The name is the folder, the 44-digit access key and a suffix. The plain concatenation relies
  // on folder() ending in a separator.
  EXPECT_EQ(pdf, dir.folder() + test::kSampleNFCeKey + "-nfe.pdf");
  const std::string text = FlatText(pdf);
  // Parts that join a heading to its value, such as the payment line, also check the order in
  // which the cells come out of the PDF.
  for (const char* part :
       {"PMZ CENTRO NORTE S/A CNPJ: 33.657.677/0001-56 Inscrição Municipal: 8216 Inscrição Estadual: 130796832",
        "AV. DA FEB (LOT.PONTE NOVA), 1150 - PONTE NOVA - VARZEA GRANDE - BA - 29115-005 - TEL: (29)3688-2500",
        "DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica",
        "10015300336 (153 - C2075) -CILINDRO MESTRE DUPLO UN - 1,00 UN R$ 96,22 0,00 0,00 R$ 96,22",
        "Quantidade Total de Itens: 2 Subtotal : R$ 150,00 VALOR TOTAL : R$ 150,00",
        "Forma de Pagamento Valor Pago Cartão de Débito R$ 150,00",
        "Informação dos Tributos Totais (Lei Federal 12.741/2012 ) R$ 35,75",
        "ÁREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE 11899318 422-JERK DIONNY",
        "EMITIDA EM CONTINGÊNCIA - AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL",
        "Número 165.439 Série 001 Emissão 01/10/2018 07:28:14",
        "Consulte pela Chave de Acesso em http://hinternet.sefaz.ba.gov.br/nfce/consulta", "CHAVE DE ACESSO",
        test::kSampleNFCeKeyText, "CONSUMIDOR CONSUMIDOR NÃO IDENTIFICADO"})
    EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
  EXPECT_FALSE(Has(text, "RECEBEMOS DE")) << "no stub without a consumer's name";
  // The code is read back from the finished page, so this fails when the image cannot be decoded
  // as well as when it holds another text.
  const test::QRCodeRead qr = test::ReadQRCode(pdf);
  EXPECT_EQ(qr.text, nfe.infNFeSupl.qrCode) << "the stored QR text";
  EXPECT_EQ(qr.ecLevel, "L");
  const test::PageSize size = test::PdfPageSize(pdf);
  EXPECT_EQ(size.widthMm, 210);
  EXPECT_EQ(size.heightMm, 297);
}

TEST_F(DanfceA4, AuthorisedCopyForANamedConsumer) {
  // This fills in the protocol fields only. The sample would still be a contingency document in
  // the test environment, so the emission type and environment are changed separately below.
  test::AuthoriseSample(nfe);
  nfe.Ide.tpEmis = teNormal;
  nfe.Ide.tpAmb = taProducao;
  // Eleven bare digits are printed with the CPF mask, as 123.456.789-09.
  nfe.Dest.CNPJCPF = "12345678909";
  nfe.Dest.xNome = "Maria da Silva";
  // With no complementary text the message area disappears, which the last check relies on.
  nfe.InfAdic.infCpl.clear();
  // The flag changes both the page, which gains its cancelled mark, and the file name, which gains
  // "-cancelado".
  danfce.Cancelada = true;
  // Of the 150,00 total, 10,00 federal and 5,00 municipal are taken off, which leaves the 135,00
  // expected on the last tax line.
  danfce.SetImprimeTributos(trbSeparadamente);
  danfce.vTribFed = Reais(10);
  danfce.vTribMun = Reais(5);
  const std::string pdf = Page();
  EXPECT_EQ(pdf, dir.folder() + test::kSampleNFCeKey + "-cancelado-nfe.pdf");
  const std::string text = FlatText(pdf);
  for (const char* part :
       {"RECEBEMOS DE PMZ CENTRO NORTE S/A OS PRODUTOS", "EMISSÃO: 01/10/2018 - DEST. / REM.: Maria da Silva - VALOR TOTAL: R$ 150,00",
        "Nº 165.439 Série 001", "CNPJ/CPF/ID Estrangeiro -123.456.789-09 Maria da Silva", "NF-e CANCELADA",
        "Protocolo de Autorização: 129180000000001 01/10/2018 12:00:00", "Você pagou aproximadamente :",
        "Tributos Federais : R$ 10,00", "Tributos Municipais : R$ 5,00", "pelos serviços : R$ 135,00"})
    EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
  EXPECT_FALSE(Has(text, "HOMOLOGAÇÃO"));
  EXPECT_FALSE(Has(text, "INTERESSE DO CONTRIBUINTE"));
}

TEST_F(DanfceA4, SummarisedPageIsTheFullPageAndObservationsPrintAlone) {
  nfe.InfAdic.infCpl.clear();
  // New() appends and Items(0) takes the first entry, so name and text meet in one observation
  // only because the list starts empty.
  nfe.InfAdic.obsCont.New()->xCampo = "Pedido";
  nfe.InfAdic.obsCont.Items(0)->xTexto = "778";
  std::stringstream stream;
  danfce.ImprimirDANFEResumidoPDF(stream, &nfe);
  const std::string file = dir.folder() + "resumido.pdf";
  // The temporary stream is closed at the end of this statement, so the bytes are on disk before
  // the text is read.
  std::ofstream(file, std::ios::binary) << stream.str();
  const std::string text = FlatText(file);
  EXPECT_TRUE(Has(text, "10029200332")) << text;
  EXPECT_TRUE(Has(text, "ÁREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE Pedido: 778")) << text;
  // Printing to a stream leaves no file path behind.
  EXPECT_EQ(danfce.ArquivoPDF(), "");
}

TEST(DanfceA4Document, MissingDocumentMessageHoldsASoftHyphen) {
  TKespNFeDANFCeFortesA4 danfce;
  EXPECT_EQ(test::ExceptionMessage([&] { danfce.ImprimirDANFEPDF(); }), "Componente KespNFe não atribuí\u00ADdo");
}

}  // namespace
}  // namespace velnor
