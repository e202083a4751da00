// Every word of a print legible and whole, read back from the PDFs of code 3
// and of danfepdf: long additional information continued at 5 pt or more,
// texts as long as the schema allows whole and apart, the key grouped and its
// bar code read at 200 dpi, a DANFCe for a note filed without its QR code,
// item grids whose captions no rule crosses, parties longer than their
// boxes, an invoice row and turned titles apart, and a long product code in
// its column.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/program_runner.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/printing/long_texts.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

constexpr const char* kNfeKey = "43180906929383000163550010000000261000010301";
constexpr const char* kNfceKey = "29181033657677000156650010001654399001654399";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Blanks and line ends as single blanks.
std::string Squeezed(const std::string& text) {
  return std::regex_replace(text, std::regex("\\s+"), " ");
}

// A grey page rendered by pdftoppm, one byte per pixel.
struct GreyPage {
  int width = 0, height = 0;
  std::string pixels;
  bool Dark(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && static_cast<unsigned char>(pixels[y * width + x]) < 128;
  }
};

GreyPage Render(const std::filesystem::path& pdf, int page, int dpi) {
  const std::string base = pdf.string() + "-grey";
  test::RunCommand("pdftoppm -gray -r " + std::to_string(dpi) + " -singlefile -f " + std::to_string(page) +
                   " -l " + std::to_string(page) + " " + test::Quoted(pdf) + " '" + base + "'");
  GreyPage g;
  std::ifstream in(base + ".pgm", std::ios::binary);
  std::string magic;
  int max = 0;
  in >> magic >> g.width >> g.height >> max;
  EXPECT_GT(g.width, 0) << "pdftoppm não desenhou a página " << page << " de " << pdf;
  in.get();
  g.pixels.assign(static_cast<std::size_t>(g.width) * g.height, '\0');
  in.read(g.pixels.data(), static_cast<std::streamsize>(g.pixels.size()));
  std::filesystem::remove(base + ".pgm");
  return g;
}

// Whether a dark column runs through the word's whole height and beyond it:
// a rule, not a stroke of a letter.
bool CrossedByARule(const std::filesystem::path& pdf, const test::PdfWord& word) {
  constexpr int kDpi = 150;
  const GreyPage g = Render(pdf, word.page, kDpi);
  auto px = [](double pt) { return static_cast<int>(pt * kDpi / 72.0); };
  for (int x = px(word.xMin) + 1; x < px(word.xMax) - 1; ++x) {
    bool through = true;
    for (int y = px(word.yMin) - 1; y <= px(word.yMax) + 1 && through; ++y) through = g.Dark(x, y);
    if (through) return true;
  }
  return false;
}

class LegiblePrintsCliTest : public ::testing::Test, public test::ProgramRunner {
 protected:
  // Files a note under its month folder.
  void FileNote(const std::string& xml, const std::string& key) {
    const auto folder = program_ / "xml_notas" / ("20" + key.substr(2, 4)) / "NFe";
    std::filesystem::create_directories(folder);
    test::WriteBytes(folder / (key + "-ProcNFE.xml"), xml);
    ambiente_ = xml.find("<tpAmb>1</tpAmb>") != std::string::npos ? "1" : "2";
  }
  std::string ambiente_ = "2";
  std::filesystem::path Pdf(const std::string& key) { return program_ / "xmlsalvo" / (key + ".pdf"); }

  // The note printed by code 3 in mode 4, with the editable layout ("0") or
  // the DANFE components ("1"); `extra` follows the print mode in record 14.
  std::filesystem::path PrintWithCode3(const std::string& key, const std::string& modelo2,
                                       const std::string& extra = "NN2") {
    // A run prints only its own environment's note: it runs in the filed note's.
    test::WriteBytes(program_ / "VELNOR.INI",
                     "[WebServices]\r\nAmbiente=" + ambiente_ + "\r\n[Danfe]\r\nModelo 2=" + modelo2 + "\r\n");
    test::WriteBytes(work_ / "in.txt", "14" + key + "4" + extra + "\r\n");
    // Each print makes the missing PDF folder.
    std::filesystem::remove_all(Pdf(key).parent_path());
    const test::RunResult r = RunVelnor("in.txt 3", "QT_QPA_PLATFORM=offscreen");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(work_ / "recibo.txt")) << test::ReadBytes(work_ / "recibo.txt");
    return Pdf(key);
  }

  // The note printed by danfepdf with a layout of the DANFE components.
  std::filesystem::path PrintWithDanfepdf(const std::string& xml, const std::string& layout) {
    const auto note = work_ / "nota.xml";
    const auto pdf = work_ / (layout + ".pdf");
    test::WriteBytes(note, xml);
    const std::string command = "QT_QPA_PLATFORM=offscreen '" + std::string(DANFEPDF_EXECUTABLE) + "' " +
                                test::Quoted(note) + " " + test::Quoted(pdf) + " " + layout + " 2>&1";
    const std::string out = test::RunCommand(command);
    EXPECT_TRUE(std::filesystem::exists(pdf)) << out;
    return pdf;
  }

  // Every word of the PDF at 5 pt or more, and no two drawn over each other.
  static void ExpectLegibleAndApart(const std::filesystem::path& pdf, const std::string& what) {
    const auto words = test::PdfWords(pdf);
    ASSERT_FALSE(words.empty()) << what;
    EXPECT_EQ(test::ThinWords(words), "") << what;
    EXPECT_EQ(test::OverlappingWords(words), "") << what;
  }

  // A note of the production environment: the homologation notice of the
  // DANFE components lies over the additional data on purpose.
  std::string sample_ = std::regex_replace(test::ReadBytes(test::SamplesDir() / "nfe_layout4_com_prot.xml"),
                                           std::regex("<tpAmb>2</tpAmb>"), "<tpAmb>1</tpAmb>");
};

TEST_F(LegiblePrintsCliTest, FiveThousandCharactersOfAdditionalInformationPrintWholeOverThePages) {
  std::string info;
  int tokens = 0;
  while (info.size() + 9 <= 5000) {
    char token[16];
    std::snprintf(token, sizeof token, "INFO%04d ", ++tokens);
    info += token;
  }
  info.pop_back();
  const std::string xml = Replaced(sample_, "</pag>", "</pag><infAdic><infCpl>" + info + "</infCpl></infAdic>");
  FileNote(xml, kNfeKey);
  // Code 3 with the editable layout and with the portrait form; danfepdf with the landscape form.
  for (const std::string print : {"0", "1", "paisagem"}) {
    SCOPED_TRACE(print);
    const auto pdf = print == "paisagem" ? PrintWithDanfepdf(xml, print) : PrintWithCode3(kNfeKey, print);
    EXPECT_GT(test::PdfPageCount(pdf), 1);
    // Every word, once, in order.
    const std::string text = test::PdfRawText(pdf);
    std::size_t at = 0;
    for (int i = 1; i <= tokens; ++i) {
      char token[16];
      std::snprintf(token, sizeof token, "INFO%04d", i);
      const std::size_t found = text.find(token, at);
      ASSERT_NE(found, std::string::npos) << token << " missing or out of order";
      EXPECT_EQ(text.find(token, found + 1), std::string::npos) << token << " printed twice";
      at = found;
    }
    ExpectLegibleAndApart(pdf, print);
  }
}

TEST_F(LegiblePrintsCliTest, TransportTextsAsLongAsTheSchemaAllowsPrintWholeAndApart) {
  const std::string especie = "CAIXA DE PAPELAO ONDULADO DUPLA FACE REFORCADA P/ EXPORTACAO";
  const std::string marca = "MARCAPROPRIA INDUSTRIA E COMERCIO DE EMBALAGENS DO SUL LTDA.";
  const std::string numeracao = "LOTE 2018/09 CAIXAS NUMERADAS DE 000001 ATE 001200 SERIE AB-";
  const std::string nome = "TRANSPORTADORA RODOVIARIA DE CARGAS FRACIONADAS DO SUL LTDA ";
  const std::string municipio = "SAO JOSE DOS CAMPOS DO SUL DA SERRA GAUCHA DO LITORAL NORTE";
  for (const std::string* t : {&especie, &marca, &numeracao, &nome}) ASSERT_EQ(t->size(), 60u);
  const std::string transport =
      "<transp><modFrete>0</modFrete><transporta><CNPJ>06929383000163</CNPJ><xNome>" + nome +
      "</xNome><IE>1234567890</IE><xEnder>" + nome + "</xEnder><xMun>" + municipio +
      "</xMun><UF>RS</UF></transporta><vol><qVol>999999999999999</qVol><esp>" + especie + "</esp><marca>" +
      marca + "</marca><nVol>" + numeracao +
      "</nVol><pesoL>999999999999.999</pesoL><pesoB>999999999999.999</pesoB></vol></transp>";
  const std::string xml =
      std::regex_replace(sample_, std::regex("<transp>[\\s\\S]*?</transp>"), transport);
  FileNote(xml, kNfeKey);
  std::vector<std::pair<std::string, std::filesystem::path>> prints = {
      {"editável", PrintWithCode3(kNfeKey, "0")}};
  std::filesystem::copy_file(Pdf(kNfeKey), work_ / "editavel.pdf");
  prints[0].second = work_ / "editavel.pdf";
  for (const char* layout : {"retrato", "paisagem"}) prints.emplace_back(layout, PrintWithDanfepdf(xml, layout));
  for (const auto& [what, pdf] : prints) {
    SCOPED_TRACE(what);
    const std::string text = Squeezed(test::PdfRawText(pdf));
    for (const std::string* t : {&especie, &marca, &numeracao})
      EXPECT_NE(text.find(Squeezed(*t)), std::string::npos) << *t << "\n" << text;
    EXPECT_NE(text.find("999999999999999"), std::string::npos) << "the count of volumes, whole\n" << text;
    ExpectLegibleAndApart(pdf, what);
  }
}

TEST_F(LegiblePrintsCliTest, EditableDanfeGroupsTheKeyAndItsBarCodeReadsAt200Dpi) {
  FileNote(sample_, kNfeKey);
  const auto pdf = PrintWithCode3(kNfeKey, "0");
  std::string grouped;
  for (int i = 0; i < 44; i += 4) grouped += std::string(kNfeKey).substr(i, 4) + (i < 40 ? " " : "");
  EXPECT_NE(test::PdfText(pdf).find(grouped), std::string::npos) << test::PdfText(pdf);
  EXPECT_NE(test::DecodeBarcodes(pdf, 1, 200).find(std::string("CODE-128:") + kNfeKey), std::string::npos);
  ExpectLegibleAndApart(pdf, "editável");
}

TEST_F(LegiblePrintsCliTest, NfceFiledWithoutItsQrCodeGetsItsDanfceOnEveryLayout) {
  std::string xml = test::ReadBytes(test::SamplesDir() / "nfce_com_qrcode.xml");
  xml = std::regex_replace(xml, std::regex("<infNFeSupl>[\\s\\S]*?</infNFeSupl>\\s*"), "");
  ASSERT_EQ(xml.find("infNFeSupl"), std::string::npos);
  FileNote(xml, kNfceKey);
  const std::string csc = "000001" + std::string("CSC0123456789ABCDEF0123456789ABCDEF").substr(0, 36);
  for (const std::string modelo2 : {"0", "1"}) {
    for (const std::string layout : {"1", "2"}) {
      SCOPED_TRACE("Modelo 2=" + modelo2 + ", layout " + layout);
      // The record's CSC makes the QR code, as for a note being sent.
      auto pdf = PrintWithCode3(kNfceKey, modelo2, "NN" + layout + csc);
      std::string symbols = test::DecodeBarcodes(pdf);
      EXPECT_NE(symbols.find(std::string("QR-Code:")), std::string::npos) << symbols;
      EXPECT_NE(symbols.find(kNfceKey), std::string::npos) << symbols;
      EXPECT_EQ(test::PdfText(pdf).find("QR Code indisponível"), std::string::npos);
      ExpectLegibleAndApart(pdf, "DANFCe");
      // Without a CSC the DANFCe says where its code would be.
      pdf = PrintWithCode3(kNfceKey, modelo2, "NN" + layout);
      EXPECT_EQ(test::DecodeBarcodes(pdf).find("QR-Code:"), std::string::npos);
      EXPECT_NE(test::PdfText(pdf).find("QR Code indisponível"), std::string::npos) << test::PdfText(pdf);
    }
  }
}

TEST_F(LegiblePrintsCliTest, RatesCaptionIsCrossedByNoRuleOnAnyPage) {
  const auto start = sample_.find("<det ");
  const auto end = sample_.find("</det>", start) + 6;
  std::string items;
  for (int i = 1; i <= 60; ++i)
    items += Replaced(sample_.substr(start, end - start), "nItem=\"1\"", "nItem=\"" + std::to_string(i) + "\"");
  const std::string xml = sample_.substr(0, start) + items + sample_.substr(end);
  for (const char* layout : {"retrato", "paisagem"}) {
    SCOPED_TRACE(layout);
    const auto pdf = PrintWithDanfepdf(xml, layout);
    const int pages = test::PdfPageCount(pdf);
    ASSERT_GT(pages, 1);
    int seen = 0;
    for (const test::PdfWord& w : test::PdfWords(pdf)) {
      if (w.text != "ALÍQUOTAS") continue;
      ++seen;
      EXPECT_FALSE(CrossedByARule(pdf, w)) << "page " << w.page;
    }
    EXPECT_EQ(seen, pages);
    ExpectLegibleAndApart(pdf, layout);
  }
}

// A recipient of the note's XML with these texts.
std::string WithRecipient(const std::string& xml, const std::string& name, const std::string& street,
                          const std::string& number, const std::string& complement, const std::string& district,
                          const std::string& city) {
  const std::string dest = "<dest><CNPJ>58716523000119</CNPJ><xNome>" + name + "</xNome><enderDest><xLgr>" +
                           street + "</xLgr><nro>" + number + "</nro><xCpl>" + complement + "</xCpl><xBairro>" +
                           district + "</xBairro><cMun>3550308</cMun><xMun>" + city +
                           "</xMun><UF>SP</UF><CEP>04207040</CEP><cPais>1058</cPais><xPais>BRASIL</xPais>"
                           "<fone>5190909090</fone></enderDest><indIEDest>1</indIEDest><IE>112006603110</IE></dest>";
  return std::regex_replace(xml, std::regex("<dest>[\\s\\S]*?</dest>"), dest);
}

// The note's issuer with every text as long as the schema allows, words
// numbered after "E": name, trade name, street, number, complement, district
// and city, in that order in `texts`.
std::string WithLongIssuer(const std::string& xml, std::vector<std::string>& texts) {
  const auto start = xml.find("<emit>");
  const auto end = xml.find("</emit>", start);
  std::string emit = xml.substr(start, end - start);
  const struct {
    const char *tag, *word, *after;
  } fields[] = {{"xNome", "NOMEE", ""},  {"xFant", "FANTE", "xNome"},     {"xLgr", "RUAE", ""},
                {"nro", "NE", ""},       {"xCpl", "CPLE", "nro"},         {"xBairro", "BAIRROE", ""},
                {"xMun", "CIDADEE", ""}};
  for (const auto& f : fields) {
    const std::string text = test::NumberedWords(f.word, 60);
    texts.push_back(text);
    const std::string element = "<" + std::string(f.tag) + ">" + text + "</" + f.tag + ">";
    const std::regex present("<" + std::string(f.tag) + ">[^<]*</" + f.tag + ">");
    if (std::regex_search(emit, present))
      emit = std::regex_replace(emit, present, element, std::regex_constants::format_first_only);
    else
      emit = Replaced(emit, "</" + std::string(f.after) + ">", "</" + std::string(f.after) + ">" + element);
  }
  return xml.substr(0, start) + emit + xml.substr(end);
}

// Of the party texts, those the editable layouts print: the issuer's name,
// street, number and city (of WithLongIssuer's), the recipient's name, street,
// number, district and city (of the tests' recipients).
std::vector<std::string> OnTheEditableDanfe(const std::vector<std::string>& issuer,
                                            const std::vector<std::string>& recipient) {
  std::vector<std::string> texts;
  for (const std::size_t i : {0, 2, 3, 6})
    if (i < issuer.size()) texts.push_back(issuer[i]);
  for (const std::size_t i : {0, 1, 2, 4, 5})
    if (i < recipient.size()) texts.push_back(recipient[i]);
  return texts;
}

// A recipient whose complement runs far past the schema's 60 characters, and
// one whose every text is 60 characters long beside such an issuer, on the
// editable layout and the portrait (code 3), the landscape and the
// simplified forms: every word of the texts the form prints on its page, at
// 5 pt or more, none over another by more than 0.2 pt; what the parties'
// boxes cannot hold is in the additional data.
TEST_F(LegiblePrintsCliTest, LongRecipientsPrintWholeAndApartOnEveryDanfe) {
  const std::string complement = test::OverloadedComplement();
  const std::vector<std::string> longest = {
      test::NumberedWords("NOME", 60),   test::NumberedWords("RUA", 60),    test::NumberedWords("N", 60),
      test::NumberedWords("CPL", 60),    test::NumberedWords("BAIRRO", 60), test::NumberedWords("CIDADE", 60)};
  std::vector<std::string> issuer;
  const std::string longIssuer = WithLongIssuer(sample_, issuer);
  const std::vector<std::string> wideNames = {test::NumberedWords("WMWMWMWE", 60),
                                              test::NumberedWords("WMWMWMWD", 60)};
  std::vector<std::string> longParties = longest;
  // The trade name prints on none of these forms.
  for (std::size_t i = 0; i < issuer.size(); ++i)
    if (i != 1) longParties.push_back(issuer[i]);
  const struct {
    const char* what;
    std::string xml;
    std::vector<std::string> texts, editable;
  } notes[] = {
      {"complemento de 733 caracteres",
       WithRecipient(sample_, "EMPRESA DESTINATARIA DE TESTE LTDA", "RUA DAS FLORES DO CAMPO", "1234", complement,
                     "JARDIM DAS ACACIAS", "SAO PAULO"),
       {complement},
       {}},
      {"textos de 60 caracteres",
       WithRecipient(longIssuer, longest[0], longest[1], longest[2], longest[3], longest[4], longest[5]),
       longParties, OnTheEditableDanfe(issuer, longest)},
      // Names of the widest letters: the landscape's turned receipt stub
      // holds both.
      {"nomes de letras largas",
       WithRecipient(Replaced(sample_, "<xNome>UMA RAZAO SOCIAL DE TESTE QUALQUER</xNome>",
                              "<xNome>" + wideNames[0] + "</xNome>"),
                     wideNames[1], "RUA DAS FLORES DO CAMPO", "1234", "", "JARDIM DAS ACACIAS", "SAO PAULO"),
       wideNames, wideNames},
  };
  for (const auto& note : notes) {
    FileNote(note.xml, kNfeKey);
    std::filesystem::copy_file(PrintWithCode3(kNfeKey, "0"), work_ / "editavel.pdf",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(PrintWithCode3(kNfeKey, "1"), work_ / "retrato.pdf",
                               std::filesystem::copy_options::overwrite_existing);
    const std::vector<std::pair<std::string, std::filesystem::path>> prints = {
        {"editável", work_ / "editavel.pdf"},
        {"retrato", work_ / "retrato.pdf"},
        {"paisagem", PrintWithDanfepdf(note.xml, "paisagem")},
        {"simplificado", PrintWithDanfepdf(note.xml, "simplificado")}};
    for (const auto& [layout, pdf] : prints) {
      SCOPED_TRACE(std::string(note.what) + ", " + layout);
      const auto words = test::PdfWords(pdf);
      EXPECT_EQ(test::MissingWords(words, layout == "editável" ? note.editable : note.texts), "");
      EXPECT_EQ(test::ThinWords(words), "");
      EXPECT_EQ(test::OverlappingWords(words, 0.2), "");
      EXPECT_EQ(test::WordsOffThePage(pdf), "");
    }
    // The portrait's recipient box cannot hold the complement: it is in the
    // additional data, whole.
    const std::string text = Squeezed(test::PdfText(work_ / "retrato.pdf"));
    if (note.texts != wideNames) {
      EXPECT_NE(text.find("Complemento do destinatário: " + Squeezed(note.texts[note.texts.size() == 1 ? 0 : 3])),
                std::string::npos)
          << text;
    }
    // The editable layout's issuer boxes cut the name and the address: the
    // rest is in its additional data.
    if (note.texts == longParties) {
      const std::string editable = Squeezed(test::PdfText(work_ / "editavel.pdf"));
      for (const char* caption : {"Nome do emitente: ", "Endereço do emitente: "})
        EXPECT_NE(editable.find(caption), std::string::npos) << editable;
    }
  }
}

// An NFC-e whose issuer's and recipient's texts are as long as the schema
// allows, on the editable layouts and the DANFCe components, A4 and roll:
// every word of the texts all four print on its page, at 5 pt or more, none
// over another nor off the page.
TEST_F(LegiblePrintsCliTest, LongPartiesOfAnNfcePrintWholeAndApartOnEveryDanfce) {
  std::vector<std::string> issuer;
  const std::string withIssuer = WithLongIssuer(test::ReadBytes(test::SamplesDir() / "nfce_com_qrcode.xml"), issuer);
  const std::vector<std::string> recipient = {
      test::NumberedWords("NOME", 60),   test::NumberedWords("RUA", 60),    test::NumberedWords("N", 60),
      test::NumberedWords("CPL", 60),    test::NumberedWords("BAIRRO", 60), test::NumberedWords("CIDADE", 60)};
  const std::string xml =
      WithRecipient(Replaced(withIssuer, "</emit>", "</emit><dest></dest>"), recipient[0], recipient[1],
                    recipient[2], recipient[3], recipient[4], recipient[5]);
  FileNote(xml, kNfceKey);
  const std::vector<std::string> texts = {issuer[0],    issuer[2],    issuer[3],   issuer[5],
                                          issuer[6],    recipient[0], recipient[1], recipient[2]};
  for (const std::string modelo2 : {"0", "1"}) {
    for (const std::string layout : {"1", "2"}) {
      SCOPED_TRACE("Modelo 2=" + modelo2 + ", layout " + layout);
      const auto pdf = PrintWithCode3(kNfceKey, modelo2, "NN" + layout);
      const auto words = test::PdfWords(pdf);
      // The editable layouts print the issuer's postal code after its city.
      std::vector<std::string> shown = texts;
      if (modelo2 == "0") shown.push_back("29115005");
      EXPECT_EQ(test::MissingWords(words, shown), "");
      EXPECT_EQ(test::ThinWords(words), "");
      EXPECT_EQ(test::OverlappingWords(words, 0.2), "");
      EXPECT_EQ(test::WordsOffThePage(pdf), "");
    }
  }
}

// A pick-up ("retirada") or delivery ("entrega") place whose texts are as long
// as the schema allows, words numbered after `who`; gives its texts too.
std::string Place(const std::string& group, const std::string& who, std::vector<std::string>& texts) {
  const std::vector<std::string> fields = {"xNome", "xLgr", "nro", "xCpl", "xBairro", "xMun"};
  std::string xml = "<" + group + "><CNPJ>06929383000163</CNPJ>";
  for (const std::string& field : fields) {
    const std::string text = test::NumberedWords(field.substr(1, 3) + who, 60);
    texts.push_back(text);
    xml += "<" + field + ">" + text + "</" + field + ">";
    if (field == "xBairro") xml += "<cMun>4313409</cMun>";
  }
  return xml + "<UF>RS</UF><CEP>93800000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais><fone>5133334444</fone>"
               "<IE>1234567890</IE></" + group + ">";
}

// The note with both places after its recipient, and this invoice and these
// duplicates.
std::string WithPlacesAndInstallments(const std::string& xml, const std::string& places, const std::string& nFat,
                                      const std::vector<std::string>& nDups) {
  std::string cobr = "<cobr><fat><nFat>" + nFat + "</nFat><vOrig>1.00</vOrig><vDesc>0.00</vDesc><vLiq>1.00</vLiq></fat>";
  for (const std::string& nDup : nDups)
    cobr += "<dup><nDup>" + nDup + "</nDup><dVenc>2018-12-31</dVenc><vDup>1.00</vDup></dup>";
  std::string note = std::regex_replace(xml, std::regex("<cobr>[\\s\\S]*?</cobr>"), cobr + "</cobr>");
  return Replaced(note, "</dest>", "</dest>" + places);
}

// Notes whose first page's blocks outgrow it: both places at the schema's
// lengths and 1 to 60 duplicates; twelve duplicates and an invoice whose
// numbers are 60 characters long; the recipient's texts 60 characters long
// too, or its complement far longer. On the editable layout and the portrait
// (code 3), landscape and simplified forms every print ends well, with every
// word of the recipient, the places and the invoice and the duplicates' numbers
// on some page (of those the form has boxes for), no word over another, none
// off its page, and the key's bar code on the first page.
TEST_F(LegiblePrintsCliTest, FirstPagesBlocksThatDoNotFitItGoOnToTheNextAndNoNumberIsCut) {
  std::vector<std::string> placeTexts;
  const std::string places = Place("retirada", "R", placeTexts) + Place("entrega", "E", placeTexts);
  const std::vector<std::string> recipient = {
      test::NumberedWords("NOME", 60),   test::NumberedWords("RUA", 60),    test::NumberedWords("N", 60),
      test::NumberedWords("CPL", 60),    test::NumberedWords("BAIRRO", 60), test::NumberedWords("CIDADE", 60)};
  const std::string withRecipient = WithRecipient(sample_, recipient[0], recipient[1], recipient[2], recipient[3],
                                                  recipient[4], recipient[5]);
  struct Note {
    std::string what, nFat;
    std::vector<std::string> nDups;
    const std::string* recipientXml;
    std::vector<std::string> recipientTexts;
  };
  std::vector<Note> notes;
  for (const int count : {1, 9, 14, 60}) {
    Note note{std::to_string(count) + " duplicatas", "FAT173", {}, &withRecipient, recipient};
    for (int i = 1; i <= count; ++i) note.nDups.push_back("D" + std::to_string(100 + i));
    notes.push_back(std::move(note));
  }
  {
    Note note{"números de 60 caracteres", test::NumberedWords("FAT", 60), {}, &withRecipient, recipient};
    for (char c = 'A'; c < 'A' + 12; ++c) note.nDups.push_back(test::NumberedWords(std::string("DP") + c, 60));
    notes.push_back(std::move(note));
  }
  // The recipient's complement far past the schema's length, with 9 duplicates.
  const std::string complement = test::OverloadedComplement();
  const std::string overloaded = WithRecipient(sample_, "EMPRESA DESTINATARIA DE TESTE LTDA", "RUA DAS FLORES DO CAMPO",
                                               "1234", complement, "JARDIM DAS ACACIAS", "SAO PAULO");
  notes.push_back({"complemento de 733 caracteres", "FAT173", {}, &overloaded, {complement}});
  for (int i = 1; i <= 9; ++i) notes.back().nDups.push_back("D" + std::to_string(100 + i));
  for (const Note& note : notes) {
    const std::string xml = WithPlacesAndInstallments(*note.recipientXml, places, note.nFat, note.nDups);
    FileNote(xml, kNfeKey);
    std::filesystem::copy_file(PrintWithCode3(kNfeKey, "0"), work_ / "editavel.pdf",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(PrintWithCode3(kNfeKey, "1"), work_ / "retrato.pdf",
                               std::filesystem::copy_options::overwrite_existing);
    std::vector<std::string> texts = note.recipientTexts;
    texts.push_back(note.nFat);
    texts.insert(texts.end(), note.nDups.begin(), note.nDups.end());
    // The editable layout prints neither the complement, nor the places, nor
    // the duplicates' numbers.
    const std::vector<std::string> editable =
        note.recipientTexts.size() == recipient.size() ? OnTheEditableDanfe({}, note.recipientTexts)
                                                       : std::vector<std::string>{};
    for (const auto& [layout, pdf] : std::vector<std::pair<std::string, std::filesystem::path>>{
             {"editável", work_ / "editavel.pdf"},
             {"retrato", work_ / "retrato.pdf"},
             {"paisagem", PrintWithDanfepdf(xml, "paisagem")},
             {"simplificado", PrintWithDanfepdf(xml, "simplificado")}}) {
      SCOPED_TRACE(note.what + ", " + layout);
      ASSERT_GT(test::PdfPageCount(pdf), 0);
      const auto words = test::PdfWords(pdf);
      EXPECT_EQ(test::MissingWords(words, layout == "editável" ? editable : texts), "");
      // The simplified form and the editable layout have no boxes for the places.
      if (layout != "simplificado" && layout != "editável") {
        EXPECT_EQ(test::MissingWords(words, placeTexts), "");
      }
      EXPECT_EQ(test::OverlappingWords(words, 0.2), "");
      EXPECT_EQ(test::WordsOffThePage(pdf), "");
      EXPECT_NE(test::DecodeBarcodes(pdf, 1, 200).find(std::string("CODE-128:") + kNfeKey), std::string::npos);
    }
  }
}

// A layout-3.10 note paid in instalments: on the simplified form the payment
// text stands apart from the invoice's number; on the landscape the turned
// titles of the invoice and the duplicates stand apart, with two rows of
// duplicates and with three.
TEST_F(LegiblePrintsCliTest, InvoiceRowAndTurnedTitlesOfALayout310NoteStandApart) {
  std::string xml = test::ReadBytes(test::SamplesDir() / "2017protocoled.xml");
  ASSERT_NE(xml.find("<indPag>1</indPag>"), std::string::npos);
  xml = Replaced(xml, "<nFat>000030</nFat>", "<nFat>992346</nFat>");
  auto box = [](const std::vector<test::PdfWord>& words, const std::string& text) {
    for (const test::PdfWord& w : words)
      if (w.text == text) return w;
    ADD_FAILURE() << text << " not printed";
    return test::PdfWord{};
  };
  auto apart = [](const test::PdfWord& a, const test::PdfWord& b) {
    return std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin) <= 0.2 ||
           std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin) <= 0.2;
  };
  {
    const auto words = test::PdfWords(PrintWithDanfepdf(xml, "simplificado"));
    const test::PdfWord number = box(words, "992346");
    for (const char* word : {"PAGAMENTO", "PRAZO"})
      for (const test::PdfWord& w : words)
        if (w.text == word) {
          EXPECT_TRUE(apart(w, number)) << word;
        }
    EXPECT_EQ(test::OverlappingWords(words, 0.2), "");
  }
  const std::string dup = "<dup><nDup>001</nDup><dVenc>2016-10-20</dVenc><vDup>10.00</vDup></dup>";
  for (const int count : {6, 11}) {
    std::string dups;
    for (int i = 0; i < count; ++i) dups += dup;
    const std::string note = std::regex_replace(xml, std::regex("<dup>[\\s\\S]*?</dup>"), dups);
    const auto words = test::PdfWords(PrintWithDanfepdf(note, "paisagem"));
    const test::PdfWord fatura = box(words, "FATURA");
    const test::PdfWord duplicatas = box(words, count < 11 ? "DUPL" : "DUPLICATA");
    EXPECT_TRUE(apart(fatura, duplicatas)) << count;
    EXPECT_EQ(test::OverlappingWords(words, 0.2), "") << count;
  }
}

// The vehicle's product code of fourteen characters stands whole in its
// column on every form: one word, crossed by no rule, apart from the
// description.
TEST_F(LegiblePrintsCliTest, LongProductCodeStandsWholeInItsColumn) {
  std::string xml = Replaced(sample_, "<cProd>11007</cProd>", "<cProd>HC1420FR029367</cProd>");
  xml = Replaced(xml, "<xProd>UM PRODUTO TESTE QUALQUER</xProd>", "<xProd>Honda CG 160 FAN ESDI</xProd>");
  FileNote(xml, kNfeKey);
  std::filesystem::copy_file(PrintWithCode3(kNfeKey, "1"), work_ / "retrato.pdf");
  for (const auto& [layout, pdf] : std::vector<std::pair<std::string, std::filesystem::path>>{
           {"retrato", work_ / "retrato.pdf"},
           {"paisagem", PrintWithDanfepdf(xml, "paisagem")},
           {"simplificado", PrintWithDanfepdf(xml, "simplificado")}}) {
    SCOPED_TRACE(layout);
    const auto words = test::PdfWords(pdf);
    int whole = 0;
    for (const test::PdfWord& w : words) {
      if (w.text.find("HC1420") == std::string::npos) continue;
      EXPECT_EQ(w.text, "HC1420FR029367");
      ++whole;
      EXPECT_FALSE(CrossedByARule(pdf, w));
      for (const test::PdfWord& description : words)
        if (description.text == "Honda") {
          EXPECT_GT(description.xMin - w.xMax, 0.5);
        }
    }
    EXPECT_EQ(whole, 1);
  }
}

}  // namespace
}  // namespace velnor
