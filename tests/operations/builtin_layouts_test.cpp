// The four built-in layouts printed to PDF and read back: their cells and
// captions, the note's values, bar and QR codes, and no text drawn over another.

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/program_folder.h"
#include "printing/main_form/main_form_printer.h"
#include "shell/application.h"
#include "shell/form_utilities.h"
#include "shell/frm_principal.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/shell/recording_dialogs.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

// Access keys of the two sample notes. The tests use them three ways: as the name of the printed
// PDF, as the content of the bar code, and, for the NF-e, to find the month folder, since digits 3
// to 6 (1809) give 201809.
constexpr const char* kNfeKey = "43180906929383000163550010000000261000010301";
constexpr const char* kNfceKey = "29181033657677000156650010001654399001654399";

// Treats `pattern` as a regular expression and replaces every match. Without a match the text
// comes back unchanged and no error is raised, so a sample that lost the expected tag shows up
// only in the later checks.
std::string Replace(std::string text, const std::string& pattern, const std::string& with) {
  return std::regex_replace(text, std::regex(pattern), with);
}

// Drops spaces, line ends and form feeds so that a text can be found however the layout wraps it.
// Strip both the page text and the piece sought, or a piece with a space in it cannot match. Only
// ASCII bytes go, so accented UTF-8 letters stay whole.
std::string WithoutBlanks(std::string text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\f'; });
  return text;
}

bool Has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Gives each test its own temporary program folder, with a form and a printer that work inside it.
// The tests change the XML or the form's settings, call the printer and read the resulting PDF
// back.
class BuiltInLayoutsTest : public ::testing::Test {
 protected:
  BuiltInLayoutsTest() {
    // `Print` looks for the PDF in this same folder, so the two must change together.
    form_.mDiretorioXml = program_.folder() + "xmlsalvo/";
    form_.TipoTransmissao = 3;
    form_.mTpImpressao = "4";
    form_.DirRecibo = program_.folder();
    form_.ArqRecibo = "recibo.txt";
  }

  // Prints the note to PDF with the editable layout of its model.
  std::filesystem::path Print(const std::string& xml, const char* modelo, const char* key) {
    // The note goes to one fixed file name, so each call overwrites the note of the call before.
    test::WriteBytes(program_ / "nota.xml", xml);
    printer_.PrintDanfe((program_ / "nota.xml").string(), modelo, form_.Choices);
    // The path is worked out from `key`, not reported by the printer: pass the note's own key, or
    // the path names a file that was not printed.
    return program_ / "xmlsalvo" / (std::string(key) + ".pdf");
  }
  static std::string Sample(const char* name) { return test::ReadBytes(test::SamplesDir() / name); }
  // Replaces each tpAmb of the document, so that no part of it still says homologation.
  static std::string Production(std::string xml) { return Replace(xml, "<tpAmb>2</tpAmb>", "<tpAmb>1</tpAmb>"); }

  // The order of these members matters. The folder exists before the program folder and the
  // configuration variable point to it, both are set before the form is built, and destruction
  // runs the other way round.
  test::TempDir program_;
  const ScopedProgramFolder folder_{program_.path().string()};
  const test::ScopedEnv config_{"XDG_CONFIG_HOME", program_.folder() + "config"};
  test::ScopedRecordingDialogs dialogs_;
  TFrmPrincipal form_{{}};
  // Built from parts of `form_`, so it must stay declared after it.
  MainFormPrinter printer_{{form_.Run, form_.Engine, form_.Tables}};
};

TEST_F(BuiltInLayoutsTest, NfeFirstPageHoldsEveryCellWithTheCarrierAndALongAddress) {
  // As long as a street may be (60 characters).
  const std::string street = "Avenida Doutor Engenheiro Comendador Visconde de Albuquerque";
  std::string xml = Production(Sample("nfe_layout4_com_prot.xml"));
  xml = Replace(xml, "<xLgr>Av. Teste</xLgr>", "<xLgr>" + street + "</xLgr>");
  // The sample's freight mode 9 means no carriage and would leave the carrier's cells empty. Mode
  // 1 with a carrier fills them. The carrier's CNPJ is expected as plain digits below, while the
  // issuer's is expected in its mask.
  xml = Replace(xml, "<modFrete>9</modFrete>",
                "<modFrete>1</modFrete><transporta><CNPJ>11222333000181</CNPJ>"
                "<xNome>TRANSPORTES RAPIDOS LTDA</xNome><IE>987654321</IE><xEnder>RUA DAS CARGAS 100</xEnder>"
                "<xMun>NOVO HAMBURGO</xMun><UF>RS</UF></transporta>");
  const auto pdf = Print(xml, "55", kNfeKey);
  const std::string text = test::PdfText(pdf);
  for (const char* piece :
       {"RECEBEMOS DE", "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", "VALOR DO ICMS SUBSTITUIÇÃO",
        "BASE DE CÁLCULO DO ICMS SUBSTITUIÇÃO", "0 - ENTRADA", "1 - SAÍDA", "FRETE POR CONTA", "0 - EMITENTE",
        "1 - DESTINATÁRIO", "TRANSPORTES RAPIDOS LTDA", "RUA DAS CARGAS 100", "NOVO HAMBURGO", "987654321",
        "11222333000181", "CÓDIGO ANTT", "INSC. ESTADUAL DO SUBST. TRIBUTÁRIO", "CÁLCULO DO ISSQN",
        "INFORMAÇÕES COMPLEMENTARES", "DADOS DO PRODUTO / SERVIÇOS", "ALIQ.", "06.929.383/0001-63"})
    EXPECT_TRUE(Has(text, piece)) << piece;
  // The list above is satisfied by one correct occurrence. These two checks catch a misspelt
  // caption elsewhere on the page.
  EXPECT_FALSE(Has(text, "ASSSINATURA"));
  EXPECT_FALSE(Has(text, "SUIBSTITUIÇÃO"));
  EXPECT_FALSE(Has(text, "HOMOLOGAÇÃO"));
  // The long street wraps or shrinks inside its cell, each word whole.
  const auto words = test::PdfWords(pdf);
  // Words are compared whole, so a word split over two lines would not match. The comma belongs to
  // the last one because the address goes on right after the street.
  for (const std::string word : {"Avenida", "Comendador", "Visconde", "Albuquerque,"})
    EXPECT_TRUE(std::any_of(words.begin(), words.end(), [&](const test::PdfWord& w) { return w.text == word; }))
        << word;
  EXPECT_EQ(test::OverlappingWords(words), "");
  // Decodes the bars themselves, which the page text cannot vouch for.
  EXPECT_TRUE(Has(test::DecodeBarcodes(pdf), std::string("CODE-128:") + kNfeKey));
}

// Uses the sample as it is, without `Production`, so the homologation title is printed.
TEST_F(BuiltInLayoutsTest, NfeHomologationTitleSitsInsideItsBoxBesideTheDanfeTitle) {
  const auto pdf = Print(Sample("nfe_layout4_com_prot.xml"), "55", kNfeKey);
  const std::string text = test::PdfText(pdf);
  for (const char* piece : {"NFE EMITIDA EM", "AMBIENTE DE", "HOMOLOGAÇÃO", "DANFE"}) EXPECT_TRUE(Has(text, piece));
  const auto words = test::PdfWords(pdf);
  EXPECT_EQ(test::OverlappingWords(words), "");
  // The header block's frame is 20.6 mm below the top margin of 3 mm.
  const double frameTop = (3 + 20.6) * 72 / 25.4;
  const auto nfe = std::find_if(words.begin(), words.end(), [](const test::PdfWord& w) { return w.text == "NFE"; });
  // Stops the test here if the word is missing, since the next check reads through the iterator.
  ASSERT_NE(nfe, words.end());
  // Heights are in points and grow down the page: 23.6 mm * 72 / 25.4 is about 66.9, and the top
  // of the title's first word may not lie above that.
  EXPECT_GE(nfe->yMin, frameTop);
}

TEST_F(BuiltInLayoutsTest, NfeOfSixtyItemsContinuesUnderTheLaterPagesHeader) {
  std::string xml = Sample("nfe_layout4_com_prot.xml");
  // The blank after the tag name keeps this from matching detPag, the payment group. The 6 added
  // below is the length of the closing tag, so `det` holds the whole item.
  const auto start = xml.find("<det ");
  const auto end = xml.find("</det>", start) + 6;
  const std::string det = xml.substr(start, end - start);
  std::string all;
  for (int i = 1; i <= 60; ++i) {
    char code[16];
    // Two digits keep one code from being the start of another: ITEM-1 would also be found inside
    // ITEM-10, and the search below would prove nothing.
    std::snprintf(code, sizeof code, "ITEM-%02d", i);
    // Only the product code differs. The rest of the item, its attributes included, is repeated as
    // in the sample.
    all += Replace(det, "<cProd>[^<]*</cProd>", std::string("<cProd>") + code + "</cProd>");
  }
  const auto pdf = Print(xml.substr(0, start) + all + xml.substr(end), "55", kNfeKey);
  const int pages = test::PdfPageCount(pdf);
  // With a single page the checks on the later pages would never run.
  ASSERT_GT(pages, 1);
  const std::string text = test::PdfText(pdf);
  for (int i = 1; i <= 60; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "ITEM-%02d", i);
    EXPECT_TRUE(Has(text, code)) << code;
  }
  EXPECT_EQ(test::OverlappingWords(test::PdfWords(pdf)), "");
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE(page);
    const std::string own = test::PdfPageText(pdf, page);
    // The receipt stub belongs to page 1 alone, and the column caption with this spelling to the
    // later pages alone. The ISSQN block is on each page.
    EXPECT_EQ(Has(own, "RECEBEMOS DE"), page == 1);
    EXPECT_EQ(Has(own, "CÓD. PROD."), page > 1);
    EXPECT_TRUE(Has(own, "CÁLCULO DO ISSQN"));
    EXPECT_TRUE(std::regex_search(own, std::regex("Página\\s+" + std::to_string(page) + "\\s+de\\s+" +
                                                  std::to_string(pages))));
    EXPECT_TRUE(Has(test::DecodeBarcodes(pdf, page), std::string("CODE-128:") + kNfeKey));
  }
}

// An NFC-e with a consumer, four payments, an issuer postal code beginning
// with 0 and items with additional text.
std::string NfceOfAConsumer() {
  // The leading zero must survive to the print; a postal code handled as a number would come out
  // as 1001001.
  std::string xml = Replace(test::ReadBytes(test::SamplesDir() / "nfce_com_qrcode.xml"), "<CEP>29115005</CEP>",
                            "<CEP>01001001</CEP>");
  // An issuer of a state whose consultation page the DANFCe prints.
  xml = Replace(xml, "<UF>BA</UF>", "<UF>SP</UF>");
  // Added after the issuer's state was changed above. That replacement touches each matching UF,
  // so a consumer inserted earlier would have moved to SP too.
  xml = Replace(xml, "</emit>",
                "</emit><dest><CPF>12345678909</CPF><xNome>MARIA DAS GRACAS CONSUMIDORA</xNome><enderDest>"
                "<xLgr>RUA DO CONSUMIDOR FINAL</xLgr><nro>77</nro><xBairro>CENTRO</xBairro><cMun>2908402</cMun>"
                "<xMun>VARZEA GRANDE</xMun><UF>BA</UF><cPais>1058</cPais><xPais>BRASIL</xPais></enderDest>"
                "<indIEDest>9</indIEDest></dest>");
  // Swaps the sample's whole payment group for four payments, one for each of the codes 01 to 04,
  // which the test expects by name as cash, cheque, credit card and debit card.
  const auto start = xml.find("<pag>");
  const auto end = xml.find("</pag>") + 6;
  return xml.substr(0, start) +
         "<pag><detPag><tPag>01</tPag><vPag>100.00</vPag></detPag><detPag><tPag>02</tPag><vPag>0.99</vPag>"
         "</detPag><detPag><tPag>03</tPag><vPag>45.01</vPag></detPag><detPag><tPag>04</tPag><vPag>4.00</vPag>"
         "</detPag></pag>" +
         xml.substr(end);
}

TEST_F(BuiltInLayoutsTest, NfcePageAndRollShowEveryPaymentTheConsumerAndTheTextsOfTheEnvironment) {
  // The expected QR text is read from the sample, whether or not it stands in a CDATA section: the
  // capture ends at the first "<" or "]".
  const std::string qr = [] {
    std::smatch m;
    const std::string sample = test::ReadBytes(test::SamplesDir() / "nfce_com_qrcode.xml");
    std::regex_search(sample, m, std::regex("<qrCode>(?:<!\\[CDATA\\[)?([^<\\]]*)"));
    // Copied out here because the match only points into `sample`, which ends with the lambda.
    return m[1].str();
  }();
  for (const char* layout : {"1", "2"}) {
    for (const char* environment : {"1", "2"}) {
      SCOPED_TRACE(std::string("layout ") + layout + ", environment " + environment);
      form_.mModeloDanfeNFCe = layout;
      // The environment comes from the form in this test. The note's own tpAmb is the same in all
      // four passes.
      form_.mVersao = environment;
      const auto pdf = Print(NfceOfAConsumer(), "65", kNfceKey);
      const std::string text = test::PdfText(pdf);
      for (const char* piece :
           {"Dinheiro", "100,00", "Cheque", "0,99", "Cartão de Crédito", "45,01", "Cartão de Débito", "4,00",
            "Informação dos Tributos Totais", "Consumidor", "CPF:", "12345678909", "MARIA DAS GRACAS CONSUMIDORA",
            "Endereço:", "RUA DO CONSUMIDOR FINAL 77", "Valor Aprox. dos Tributos : R$ 17.32", "01001001",
            "Via - Consumidor", "Protocolo de Autorização:"})
        // Whole, however the roll wraps it.
        EXPECT_TRUE(Has(WithoutBlanks(text), WithoutBlanks(piece))) << piece << "\n" << text;
      // The item table's captions are checked for layout 1 only.
      if (std::string(layout) == "1") {
        for (const char* piece : {"NCM", "CST", "CFOP", "VL ICMS", "QTDE", "VL UNIT."}) EXPECT_TRUE(Has(text, piece));
      }
      const bool homologation = std::string(environment) != "1";
      // Exactly one of the two messages is printed: the homologation warning, or the fiscal
      // message area in production.
      EXPECT_EQ(Has(WithoutBlanks(text), WithoutBlanks("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL")),
                homologation);
      EXPECT_EQ(Has(WithoutBlanks(text), WithoutBlanks("ÁREA DE MENSAGEM FISCAL")), !homologation);
      // The consultation address whole, however it is wrapped.
      const std::string address = DizWebService("SP", homologation ? "2" : "1");
      // An empty address would be found in any text, and the next check would pass without showing
      // anything.
      ASSERT_FALSE(address.empty());
      EXPECT_TRUE(Has(WithoutBlanks(text), WithoutBlanks(address))) << address;
      // Blanks are stripped from both sides, so this proves the 44 digits and their order, not the
      // grouping by four.
      EXPECT_TRUE(Has(WithoutBlanks(text), WithoutBlanks("2918 1033 6576 7700 0156 6500 1000 1654 3990 0165 4399")));
      EXPECT_EQ(test::OverlappingWords(test::PdfWords(pdf)), "");
      EXPECT_TRUE(Has(test::DecodeBarcodes(pdf), "QR-Code:" + qr));
      // The four passes print to the same file name. Removing it keeps a pass that printed nothing
      // from reading the PDF of the pass before.
      std::filesystem::remove(pdf);
    }
  }
}

TEST_F(BuiltInLayoutsTest, CorrectionLetterShowsTheRecipientInItsMask) {
  // Builds the event with its answer. `recipient` goes into the answer (retEvento), the place
  // where the recipient's document is looked for first.
  const auto letter = [](const std::string& recipient) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">"
                       "<evento versao=\"1.00\"><infEvento Id=\"ID110110") +
           kNfeKey + "01\"><cOrgao>43</cOrgao><tpAmb>2</tpAmb><CNPJ>06929383000163</CNPJ><chNFe>" + kNfeKey +
           "</chNFe><dhEvento>2018-09-26T10:00:00-03:00</dhEvento><tpEvento>110110</tpEvento>"
           "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"
           "<descEvento>Carta de Correcao</descEvento><xCorrecao>Peso bruto correto: 12 kg</xCorrecao>"
           "</detEvento></infEvento></evento><retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb>"
           "<cStat>135</cStat><chNFe>" + kNfeKey + "</chNFe>" + recipient +
           "<nProt>143180007000001</nProt></infEvento></retEvento></procEventoNFe>";
  };
  // Without a recipient in the answer, the filed note's.
  const auto filed = program_ / "xml_notas" / "201809" / "NFe";
  // The archive folder of the note's month, below the program folder that the fixture has set.
  std::filesystem::create_directories(filed);
  test::WriteBytes(filed / (std::string(kNfeKey) + "-ProcNFE.xml"), test::ReadBytes(test::SamplesDir() / "nfe_layout4_com_prot.xml"));
  struct Case {
    const char* recipient;
    const char* shown;
  };
  // A CNPJ and a CPF each take their own mask. The last case has no recipient in the answer, and
  // its number differs from the other two, so it can only come from the filed note.
  const Case cases[] = {{"<CNPJDest>06929383000163</CNPJDest>", "06.929.383/0001-63"},
                        {"<CPFDest>12345678909</CPFDest>", "123.456.789-09"},
                        {"", "58.716.523/0001-19"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    test::WriteBytes(program_ / "cce.xml", letter(c.recipient));
    // Takes the XML text itself, unlike `PrintDanfe`, which takes a path.
    printer_.PrintCorrectionLetter(test::ReadBytes(program_ / "cce.xml"), form_.Choices);
    const auto pdf = program_ / "xmlsalvo" / (std::string(kNfeKey) + "-1-CCe.pdf");
    const std::string text = test::PdfText(pdf);
    // The caption stays the same when the recipient is shown by CPF.
    EXPECT_TRUE(Has(text, "CNPJ Destinatário")) << text;
    EXPECT_TRUE(Has(text, c.shown)) << text;
    EXPECT_TRUE(Has(text, "Peso bruto correto: 12 kg"));
    // The homologation mark is printed turned: whole in drawing order, not on one line.
    EXPECT_TRUE(Has(test::PdfRawText(pdf), "CC-e Emitida em Ambiente de Homologação - Testes"));
    EXPECT_FALSE(Has(text, "Ambiente de Homologação"));
    EXPECT_TRUE(Has(test::DecodeBarcodes(pdf), std::string("CODE-128:") + kNfeKey));
    std::filesystem::remove(pdf);
  }
}

}  // namespace
}  // namespace velnor
