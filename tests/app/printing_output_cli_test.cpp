// What codes 3 and 8 print, read back from the PDFs and the printer queue:
// texts, page counts, the key's Code 128 and the NFC-e QR code.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "platform/text/windows1252.h"
#include "tests/app/program_runner.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/printing/private_cups.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

// The digits at offsets 2 to 5 of a key are the year and month, from which FileNote builds the
// archive folder: 1809 here leads to 201809, and 1810 in the key below to 201810.
constexpr const char* kNfeKey = "43180906929383000163550010000000261000010301";
constexpr const char* kNfceKey = "29181033657677000156650010001654399001654399";

// Renders the first page at 300 dpi and returns the bare text of the bar codes found on it, so a
// code on a later page is not seen. With -singlefile, pdftoppm adds no page number to the name,
// which is why the image is found and removed as the prefix plus ".png".
std::string Symbols(const std::filesystem::path& pdf) {
  const std::string png = pdf.string() + "-page";
  test::RunCommand("pdftoppm -r 300 -png -singlefile -f 1 -l 1 " + test::Quoted(pdf) + " '" + png + "'");
  const std::string symbols = test::RunCommand("zbarimg --raw -q '" + png + ".png' 2>/dev/null");
  std::filesystem::remove(png + ".png");
  return symbols;
}

// Advances one character after each hit, so overlapping matches count too: "aa" is found twice in
// "aaa".
int Count(const std::string& text, const std::string& word) {
  int n = 0;
  for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

class PrintingOutputCliTest : public ::testing::Test, public test::ProgramRunner {
 protected:
  // Files a note under its month folder; `items` > 1 repeats the first item
  // with codes ITEM-01, ITEM-02, ...
  void FileNote(const char* sample, const std::string& key, int items = 0) {
    std::string xml = test::ReadBytes(test::SamplesDir() / sample);
    if (items > 0) {
      const auto start = xml.find("<det ");
      // The 6 is the length of the closing det tag, so the slice ends right after it and the
      // copies can be joined without a gap.
      const auto end = xml.find("</det>", start) + 6;
      const std::string det = xml.substr(start, end - start);
      std::string all;
      for (int i = 1; i <= items; ++i) {
        char code[16];
        // Two digits keep one code from being the start of another: an unpadded ITEM-1 would also
        // be found in ITEM-10 to ITEM-19 and be counted 11 times instead of once.
        std::snprintf(code, sizeof code, "ITEM-%02d", i);
        all += std::regex_replace(det, std::regex("<cProd>[^<]*</cProd>"), std::string("<cProd>") + code + "</cProd>");
      }
      xml = xml.substr(0, start) + all + xml.substr(end);
    }
    const auto folder = program_ / "xml_notas" / ("20" + key.substr(2, 4)) / "NFe";
    // The XML folder is left for the program to make.
    std::filesystem::create_directories(folder);
    test::WriteBytes(folder / (key + "-ProcNFE.xml"), xml);
  }
  std::filesystem::path Pdf(const std::string& key) { return program_ / "xmlsalvo" / (key + ".pdf"); }
};

// Sixty items force the table over page breaks. The page total is read from the printed text and
// then held against the PDF's own page count, so the test fixes no number of pages.
TEST_F(PrintingOutputCliTest, SixtyItemsPrintOnceEachOverTheCountedPages) {
  FileNote("nfe_layout4_com_prot.xml", kNfeKey, 60);
  // The digit after the key is the mode: 4 makes the PDF in xmlsalvo, 3 sends the note to the
  // printer.
  test::WriteBytes(work_ / "in.txt", std::string("14") + kNfeKey + "4NN2\r\n");
  const test::RunResult r = RunVelnor("in.txt 3", "QT_QPA_PLATFORM=offscreen");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = test::PdfText(Pdf(kNfeKey));
  for (int i = 1; i <= 60; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "ITEM-%02d", i);
    // Exactly one hit shows both that no item is lost at a page break and that none is repeated on
    // the next page.
    EXPECT_EQ(Count(text, code), 1) << code;
  }
  std::smatch pages;
  ASSERT_TRUE(std::regex_search(text, pages, std::regex("Página\\s+1\\s+de\\s+(\\d+)")));
  const int printed = std::stoi(pages[1]);
  EXPECT_GT(printed, 1);
  // The search is for pdfinfo's line as it is laid out, so the run of spaces after "Pages:" must
  // stay as it is.
  EXPECT_NE(test::PdfInfoText(Pdf(kNfeKey)).find("Pages:           " + std::to_string(printed)), std::string::npos);
  EXPECT_EQ(Count(text, "RECEBEMOS DE"), 1);  // the receipt stub on the first page only
  // Unlike the receipt stub, this block is expected on each page, so its count equals the page
  // total.
  EXPECT_EQ(Count(text, "CÁLCULO DO ISSQN"), printed);
  EXPECT_NE(Symbols(Pdf(kNfeKey)).find(kNfeKey), std::string::npos);
}

TEST_F(PrintingOutputCliTest, TheMissingXmlFolderIsMadeAndAFolderThatCannotBeEndsWithStatusOne) {
  FileNote("nfe_layout4_com_prot.xml", kNfeKey);
  test::WriteBytes(work_ / "in.txt", std::string("14") + kNfeKey + "4NN2\r\n");
  for (const std::string modelo2 : {"0", "1"}) {
    test::WriteBytes(program_ / "VELNOR.INI", "[Danfe]\r\nModelo 2=" + modelo2 + "\r\n");
    // Removed before each pass, or the second one would find the folder made by the first and
    // prove nothing about making it.
    std::filesystem::remove_all(program_ / "xmlsalvo");
    const test::RunResult r = RunVelnor("in.txt 3", "QT_QPA_PLATFORM=offscreen");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(test::PdfText(Pdf(kNfeKey)).find("DANFE"), std::string::npos) << modelo2;
    EXPECT_FALSE(std::filesystem::exists(work_ / "recibo.txt")) << modelo2;
  }
  // A file where the folder should be: the print fails, and says so.
  std::filesystem::remove_all(program_ / "xmlsalvo");
  // Only the kind of entry matters here: a regular file at this name keeps a folder from being
  // made, whatever its text.
  test::WriteBytes(program_ / "xmlsalvo", "não é uma pasta");
  test::WriteBytes(program_ / "VELNOR.INI", "[Danfe]\r\nModelo 2=0\r\n");
  const test::RunResult r = RunVelnor("in.txt 3", "QT_QPA_PLATFORM=offscreen");
  EXPECT_EQ(r.status, 1) << r.err;
  // rfind from position 0 can match only at the very start, so this checks the beginning of the
  // answer and leaves the reason after it open.
  EXPECT_EQ(test::ReadBytes(work_ / "recibo.txt").rfind("Retorno: Erro ao gerar PDF. ", 0), 0u)
      << test::ReadBytes(work_ / "recibo.txt");
}

TEST_F(PrintingOutputCliTest, NfceLayoutsCarryTheQrCodeOnBothPaths) {
  FileNote("nfce_com_qrcode.xml", kNfceKey);
  const std::string sample = test::ReadBytes(test::SamplesDir() / "nfce_com_qrcode.xml");
  std::smatch qr;
  // The expected text comes from the sample itself. The optional group skips a CDATA opener and
  // the capture stops at the first "<" or "]", so a plain value and a wrapped one give the same
  // text. The match points into sample, which therefore has to outlive qr.
  ASSERT_TRUE(std::regex_search(sample, qr, std::regex("<qrCode>(?:<!\\[CDATA\\[)?([^<\\]]*)")));
  for (const std::string modelo2 : {"0", "1"}) {
    for (const char layout : {'1', '2'}) {
      test::WriteBytes(program_ / "VELNOR.INI", "[Danfe]\r\nModelo 2=" + modelo2 + "\r\n");
      // The character after "4NN" picks the layout, 1 or 2; together with the two settings of
      // Modelo 2 that makes four prints.
      test::WriteBytes(work_ / "in.txt", std::string("14") + kNfceKey + "4NN" + layout + "000001\r\n");
      const test::RunResult r = RunVelnor("in.txt 3", "QT_QPA_PLATFORM=offscreen");
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_NE(Symbols(Pdf(kNfceKey)).find(qr[1].str()), std::string::npos) << modelo2 << layout;
      // Only the DANFE components name themselves as the PDF's creator.
      EXPECT_EQ(test::PdfInfoText(Pdf(kNfceKey)).find("Creator:") != std::string::npos, modelo2 == "1") << layout;
      // The next pass writes to the same name, so a PDF left here could be read in place of one
      // that was not made.
      std::filesystem::remove(Pdf(kNfceKey));
    }
  }
}

TEST_F(PrintingOutputCliTest, ModeThreeGoesToTheConfiguredPrinterOnBothPaths) {
  test::PrivateCups cups;
  ASSERT_TRUE(cups.ready());
  FileNote("nfe_layout4_com_prot.xml", kNfeKey);
  for (const std::string modelo2 : {"0", "1"}) {
    // Takes away the previous pass's job, so the text read below can come only from this run.
    std::filesystem::remove(cups.JobFile());
    test::WriteBytes(program_ / "VELNOR.INI", std::string("[Danfe]\r\nImpPadraoA4=") +
                                                  test::PrivateCups::kQueue + "\r\nModelo 2=" + modelo2 + "\r\n");
    test::WriteBytes(work_ / "in.txt", std::string("14") + kNfeKey + "3NN2\r\n");
    const test::RunResult r =
        RunVelnor("in.txt 3", std::string("QT_QPA_PLATFORM=offscreen CUPS_SERVER=") + std::getenv("CUPS_SERVER"));
    ASSERT_EQ(r.status, 0) << r.err;
    // Printing goes on in the spooler after the program has ended, so a status of 0 does not yet
    // mean that the job's file is there.
    ASSERT_TRUE(cups.WaitForJob()) << modelo2;
    const std::string printed = test::PdfText(cups.JobFile());
    // The DANFE components print the key in groups of four digits.
    std::string digits = printed;
    // With the spaces gone, one search fits the grouped and the ungrouped key. It works on a copy,
    // as the postal code is looked for in the text as printed.
    std::erase(digits, ' ');
    EXPECT_NE(digits.find(kNfeKey), std::string::npos) << modelo2;
    // The DANFE components print the postal code with its hyphen, the editable layout without.
    EXPECT_EQ(printed.find("04207-040") != std::string::npos, modelo2 == "1") << printed;
    // Mode 3 leaves no PDF of the note in the XML folder.
    EXPECT_FALSE(std::filesystem::exists(Pdf(kNfeKey)));
  }
}

// Builds a stored correction letter with its answer, sequence 1. The Id is "ID", the event type
// 110110, the key and the sequence as two digits. The key also stands in two chNFe elements, one
// in the event and one in the answer, and tpAmb is written to both parts.
std::string LetterEvent(const std::string& tpAmb) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                     "<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">"
                     "<evento versao=\"1.00\"><infEvento Id=\"ID110110") +
         kNfeKey + "01\"><cOrgao>43</cOrgao><tpAmb>" + tpAmb +
         "</tpAmb><CNPJ>06929383000163</CNPJ><chNFe>" + kNfeKey +
         "</chNFe><dhEvento>2018-09-26T10:00:00-03:00</dhEvento><tpEvento>110110</tpEvento>"
         "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"
         "<descEvento>Carta de Correcao</descEvento><xCorrecao>Peso bruto correto: 12 kg</xCorrecao>"
         "</detEvento></infEvento></evento><retEvento versao=\"1.00\"><infEvento><tpAmb>" + tpAmb +
         "</tpAmb><cStat>135</cStat><chNFe>" + kNfeKey +
         "</chNFe><CPFDest>12345678909</CPFDest><nProt>143180007000001</nProt></infEvento></retEvento>"
         "</procEventoNFe>";
}

// One good reprint, then two refusals: a first record of another type and a key of the wrong
// length. The good one runs first and its PDF is removed, so the empty folder checked after the
// first refusal is that run's doing.
TEST_F(PrintingOutputCliTest, CorrectionLetterReprintAndItsFailures) {
  const auto folder = program_ / "xml_notas" / "201809" / "CCe";
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(program_ / "xmlsalvo");
  // The sequence has no leading zero in the stored name, while record 42 gives it as two digits:
  // "01" leads to "-1-".
  test::WriteBytes(folder / (std::string(kNfeKey) + "-1-Proc-CCe.xml"), LetterEvent("2"));
  test::WriteBytes(work_ / "in.txt", std::string("42") + kNfeKey + "01N4\r\n");
  // A reprint that succeeds answers nothing: an earlier answer is gone.
  test::WriteBytes(work_ / "recibo.txt", "Retorno: resposta de outra execução");
  test::RunResult r = RunVelnor("in.txt 8", "QT_QPA_PLATFORM=offscreen");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto pdf = program_ / "xmlsalvo" / (std::string(kNfeKey) + "-1-CCe.pdf");
  const std::string text = test::PdfText(pdf);
  EXPECT_NE(text.find("Peso bruto correto: 12 kg"), std::string::npos) << text;
  // The recipient's CPF is stored as 11 bare digits, 12345678909, and printed with its
  // punctuation.
  EXPECT_NE(text.find("123.456.789-09"), std::string::npos);
  EXPECT_NE(test::PdfRawText(pdf).find("Homologação - Testes"), std::string::npos);  // turned
  EXPECT_NE(Symbols(pdf).find(kNfeKey), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(work_ / "recibo.txt"));

  std::filesystem::remove(pdf);
  test::WriteBytes(work_ / "in.txt", std::string("40") + kNfeKey + "01N4\r\n");
  r = RunVelnor("in.txt 8", "QT_QPA_PLATFORM=offscreen");
  EXPECT_EQ(r.status, 1);
  // The refusal is told on stderr as well as in the answer file. This message has no accented
  // letter, so the same literal fits both whatever their encoding.
  EXPECT_NE(r.err.find("O primeiro registro informado deve ser o Registro 42. Verifique."), std::string::npos);
  EXPECT_EQ(test::FileNames(program_ / "xmlsalvo"), std::vector<std::string>{});
  EXPECT_EQ(test::ReadBytes(work_ / "recibo.txt"),
            "Retorno: O primeiro registro informado deve ser o Registro 42. Verifique.");

  // Here the key is only "1234", followed by the same sequence and options as before.
  test::WriteBytes(work_ / "in.txt", "42123401N4\r\n");
  r = RunVelnor("in.txt 8", "QT_QPA_PLATFORM=offscreen");
  // The answer file is in Windows-1252, where the byte E1 is the accented a.
  EXPECT_NE(test::ReadBytes(work_ / "recibo.txt").find("inv\xE1lida."), std::string::npos);
}

// The reprint printed to a file is "<key>-<sequence>-CCe.pdf", from the
// built-in form as from the editable layout, and the only PDF written.
TEST_F(PrintingOutputCliTest, AReprintedLetterIsNamedAlikeOnBothPaths) {
  const auto folder = program_ / "xml_notas" / "201809" / "CCe";
  std::filesystem::create_directories(folder);
  test::WriteBytes(folder / (std::string(kNfeKey) + "-1-Proc-CCe.xml"), LetterEvent("2"));
  test::WriteBytes(work_ / "in.txt", std::string("42") + kNfeKey + "01N4\r\n");
  for (const std::string modelo2 : {"0", "1"}) {
    SCOPED_TRACE("Modelo 2=" + modelo2);
    test::WriteBytes(program_ / "VELNOR.INI", "[Danfe]\r\nModelo 2=" + modelo2 + "\r\n");
    // The folder is emptied for each pass, so the listing below shows what this run wrote and
    // nothing else.
    std::filesystem::remove_all(program_ / "xmlsalvo");
    std::filesystem::create_directories(program_ / "xmlsalvo");
    const test::RunResult r = RunVelnor("in.txt 8", "QT_QPA_PLATFORM=offscreen");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string pdf = std::string(kNfeKey) + "-1-CCe.pdf";
    // Comparing the whole listing checks the name and, at once, that no second PDF was written
    // beside it.
    EXPECT_EQ(test::FileNames(program_ / "xmlsalvo"), std::vector<std::string>{pdf});
    EXPECT_NE(test::PdfText(program_ / "xmlsalvo" / pdf).find("Peso bruto correto: 12 kg"), std::string::npos);
  }
}

// The names of a reprint are made of record 42's key and sequence: a stored
// letter that names another note, another sequence or a path is refused, and
// nothing is written.
TEST_F(PrintingOutputCliTest, AStoredLetterOfAnotherKeyOrSequenceIsRefused) {
  const auto folder = program_ / "xml_notas" / "201809" / "CCe";
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(program_ / "xmlsalvo");
  // Where "xmlsalvo/../fora/" leads.
  std::filesystem::create_directories(program_ / "fora");
  const std::string letter = LetterEvent("2");
  const std::string ownKey = "<chNFe>" + std::string(kNfeKey) + "</chNFe>";
  // Replaces each occurrence in a copy of the letter, so a changed key reaches both the event and
  // the answer, while the Id keeps the original. The search restarts from the beginning every
  // time: the new text must not contain the old one, or the loop would not end.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string forged = letter;
    for (std::size_t at; (at = forged.find(from)) != std::string::npos;) forged.replace(at, from.size(), to);
    return forged;
  };
  struct Case {
    const char* name;
    std::string stored;
  };
  // The first case would lead out of xmlsalvo if the stored key were used in the file name:
  // "../fora/pwn8" would end up in fora. The other two differ from the request only in note number
  // or in sequence.
  const Case cases[] = {
      {"caminho na chave", replaced(ownKey, "<chNFe>../fora/pwn8</chNFe>")},
      {"outra chave", replaced(ownKey, "<chNFe>43180906929383000163550010000000271000010308</chNFe>")},
      {"outra sequência", replaced("<nSeqEvento>1</nSeqEvento>", "<nSeqEvento>2</nSeqEvento>")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stored file keeps the name that the request looks for, so the letter is found and the
    // mismatch lies in its content alone.
    test::WriteBytes(folder / (std::string(kNfeKey) + "-1-Proc-CCe.xml"), c.stored);
    test::WriteBytes(work_ / "in.txt", std::string("42") + kNfeKey + "01N4\r\n");
    const test::RunResult r = RunVelnor("in.txt 8", "QT_QPA_PLATFORM=offscreen");
    // A reprint that fails ends with 1.
    EXPECT_EQ(r.status, 1) << r.err;
    // All three cases get the same answer, which does not tell whether the key or the sequence
    // differed.
    EXPECT_EQ(test::ReadBytes(work_ / "recibo.txt"),
              text::Utf8ToAnsi("Retorno: Carta de Correção armazenada não corresponde à chave informada"));
    EXPECT_EQ(test::FileNames(program_ / "xmlsalvo"), std::vector<std::string>{});
    // The folder fora exists beforehand, so an empty listing means that nothing was written there,
    // not that a missing folder stopped the write.
    EXPECT_EQ(test::FileNames(program_ / "fora"), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace velnor
