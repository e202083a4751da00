// The DANFE of a stored note: modes, the PDFs for the e-mail and the archive,
// templates and the homologation captions.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/program_folder.h"
#include "platform/base/warnings.h"
#include "platform/report/layout_json.h"
#include "printing/main_form/main_form_printer.h"
#include "printing/main_form/main_form_reports.h"
#include "shell/application.h"
#include "shell/frm_principal.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/shell/recording_dialogs.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/nota_fiscal.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor {
namespace {

// The access key of the sample note, 44 digits long. The PDFs are named after it, and parts of it
// come back in the checks: 1809, its year and month, is the folder 201809 in FiledPdf, and
// 000000026 is the note number looked for in the printed text.
constexpr const char* kKey = "43180906929383000163550010000000261000010301";

// Each test works in a temporary program folder of its own: it sets the form's fields, calls
// PrintDanfe with the stored sample and then looks for the PDF in two places, the XML folder
// (WorkingPdf) and the archive by month (FiledPdf).
class PrintDanfeTest : public ::testing::Test {
 protected:
  PrintDanfeTest() {
    // Created before the form is pointed at it. The form's path carries its trailing slash, as the
    // return file's folder and name are given apart.
    std::filesystem::create_directories(program_ / "xmlsalvo");
    form_.mDiretorioXml = (program_ / "xmlsalvo").string() + "/";
    form_.TipoTransmissao = 3;
    form_.DirRecibo = program_.folder();
    form_.ArqRecibo = "recibo.txt";
  }

  void Settings(const std::string& text) { test::WriteBytes(program_ / "VELNOR.INI", text); }
  std::string Stored() const { return (test::SamplesDir() / "nfe_layout4_com_prot.xml").string(); }
  std::filesystem::path WorkingPdf() const { return program_ / "xmlsalvo" / (std::string(kKey) + ".pdf"); }
  std::filesystem::path FiledPdf() const {
    return program_ / "xml_notas" / "201809" / "PDF" / (std::string(kKey) + ".pdf");
  }

  // The order of these members matters: the program folder and the configuration variable are
  // taken from program_, and printer_ is built from parts of form_. Destruction runs backwards, so
  // the temporary folder goes last.
  test::TempDir program_;
  const ScopedProgramFolder folder_{program_.path().string()};
  const test::ScopedEnv config_{"XDG_CONFIG_HOME", program_.folder() + "config"};
  test::ScopedRecordingDialogs dialogs_;
  TFrmPrincipal form_{{}};
  MainFormPrinter printer_{{form_.Run, form_.Engine, form_.Tables}};
};

// "5" selects no printing, yet with UtilizaEmail and SalvarPDF on, both PDFs are still due. The
// loop runs this once for each value of "Modelo 2", since that setting picks between two paths.
TEST_F(PrintDanfeTest, AnUnknownModePrintsNothingButMakesTheMailAndArchivePdfsOnBothPaths) {
  for (const std::string modelo2 : {"N", "S"}) {
    Settings("[Email]\r\nUtilizaEmail=S\r\n[Diretórios]\r\nSalvarPDF=S\r\n[Danfe]\r\nModelo 2=" + modelo2 + "\r\n");
    form_.mTpImpressao = "5";
    printer_.PrintDanfe(Stored(), "55", form_.Choices);
    EXPECT_TRUE(std::filesystem::exists(WorkingPdf())) << modelo2;
    EXPECT_TRUE(std::filesystem::exists(FiledPdf())) << modelo2;
    // The component's own "-nfe.pdf" is gone once copied.
    EXPECT_EQ(test::FileNames(program_ / "xmlsalvo"), std::vector<std::string>{std::string(kKey) + ".pdf"});
    // Without these removals the second pass would find the first pass's PDFs and succeed without
    // making any.
    std::filesystem::remove(WorkingPdf());
    std::filesystem::remove(FiledPdf());
  }
}

// mImprimir starts false, so finding it true afterwards shows that mode "4" set it.
TEST_F(PrintDanfeTest, PrintOperationForcesPrintingAndTheEditableLayoutShowsHomologation) {
  form_.mImprimir = false;
  form_.mTpImpressao = "4";
  printer_.PrintDanfe(Stored(), "55", form_.Choices);
  EXPECT_TRUE(form_.mImprimir);
  const std::string text = test::PdfText(WorkingPdf());
  for (const char* caption : {"NFE EMITIDA EM", "AMBIENTE DE", "HOMOLOGAÇÃO", "DANFE", "000000026"})
    EXPECT_NE(text.find(caption), std::string::npos) << caption;
  // This test writes no settings, so SalvarPDF is not on and no copy reaches the archive.
  EXPECT_FALSE(std::filesystem::exists(FiledPdf()));
}

TEST_F(PrintDanfeTest, TemplatesReplaceTheBuiltInLayoutOnlyWhenReadable) {
  form_.mTpImpressao = "4";
  struct Case {
    const char* name;
    std::string content;  // empty: no file
    const char* expected;
    bool warns;
  };
  // The built-in layout with its first control turned into a label. The text mixes fixed words
  // with a field, and the control is made 300 by 20 to give the words room.
  report::ReportLayout own = EditableReport::BuiltIn("ppReport1");
  own.Bands().front().Controls().front().kind = report::ControlKind::Label;
  own.Bands().front().Controls().front().text = "MEU MODELO {NumeroNota}";
  own.Bands().front().Controls().front().width = 300;
  own.Bands().front().Controls().front().height = 20;
  // The example of the layout format's documentation.
  const std::string doc = test::ReadBytes(test::SourceDir() / "docs" / "layouts.md");
  // The 8 skips the fence itself, "```json" and its line end, so the example starts at the first
  // character of the JSON and runs to the next fence.
  const std::size_t example = doc.find("```json\n") + 8;
  const Case cases[] = {
      {"missing", "", "RECEBEMOS DE", false},
      {"ours", report::WriteLayoutJson(own), "MEU MODELO", false},
      {"foreign", "TPF0\x0bTppReport", "RECEBEMOS DE", true},
      {"documented", doc.substr(example, doc.find("```", example) - example), "NF-e 000000026 de UMA RAZAO SOCIAL", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The printer is shared by the cases, so the built-in layout is put back first; otherwise a
    // template loaded by one case could still be in use in the next.
    printer_.Reports().Editable.ppReport1.SetLayout(EditableReport::BuiltIn("ppReport1"));
    form_.mLayoutDanfe = (program_ / (std::string(c.name) + ".rtm")).string();
    if (!c.content.empty()) test::WriteBytes(form_.mLayoutDanfe, c.content);
    std::string warnings;
    {
      // The sink lives only in this block, so it collects the warnings of this one print.
      ScopedWarningSink sink([&](std::string_view w) { warnings += w; });
      printer_.PrintDanfe(Stored(), "55", form_.Choices);
    }
    EXPECT_NE(test::PdfText(WorkingPdf()).find(c.expected), std::string::npos);
    // A missing template falls back silently; one that is there but cannot be read falls back too,
    // but with a warning.
    EXPECT_EQ(!warnings.empty(), c.warns) << warnings;
  }
}

TEST_F(PrintDanfeTest, MissingDocumentWarnsAndRewritesTheReturnFile) {
  Settings("[Diretórios]\r\nRecibo=" + program_.folder() + "\r\n");
  test::WriteBytes(program_ / "recibo.txt", "antes\r\n");
  printer_.PrintDanfe((program_ / "nada.xml").string(), "55", form_.Choices);
  ASSERT_EQ(dialogs_.get()->messages.size(), 1u);
  EXPECT_EQ(dialogs_.get()->messages[0].text, "Arquivo XML da NFe não encontrado, impossível imprimir.");
  // The old content is replaced, not appended to. The file is in Windows-1252, one byte for each
  // accented letter: E3 is "ã" and ED is "í".
  EXPECT_EQ(test::ReadBytes(program_ / "recibo.txt"),
            "Retorno: Arquivo XML da NFe n\xE3o encontrado, imposs\xEDvel imprimir.");
}

TEST_F(PrintDanfeTest, TheDocumentTheCallerHoldsIsPrintedWithoutReadingTheFile) {
  form_.mTpImpressao = "4";
  // The file's name is the note's; its content is not read.
  const std::string named = (program_ / "nota.xml").string();
  test::WriteBytes(named, "ilegível");
  std::string held = test::ReadBytes(Stored());
  // 16 is the length of "UMA RAZAO SOCIAL". Only the first occurrence changes, which is enough to
  // tell the held document from the stored one.
  held.replace(held.find("UMA RAZAO SOCIAL"), 16, "OUTRA RAZAO SOCIAL");
  printer_.PrintDanfe(named, "55", form_.Choices, held);
  EXPECT_TRUE(dialogs_.get()->messages.empty());
  // The PDF is still found under the key, although the file passed is called nota.xml: its name
  // comes from the document.
  EXPECT_NE(test::PdfText(WorkingPdf()).find("OUTRA RAZAO"), std::string::npos);
  EXPECT_EQ(form_.KespNFe1.NotasFiscais().Items(0).NomeArq(), named);
}

TEST(DisplayFormat, MasksOfTheLayouts) {
  struct Case {
    const char* value;
    const char* mask;
    const char* expected;
  };
  // Masks are written with "," for thousands and "." for decimals, but the result uses the
  // Brazilian signs: 1234.5 gives 1.234,50. An empty mask returns the value as it is, and an empty
  // value stays empty instead of becoming 0,00. In the ";0" masks the digits fill the places in
  // order, the other signs being put between them.
  const Case cases[] = {
      {"1234.5", "###,##0.00", "1.234,50"},   {"0", "###,##0.00", "0,00"},
      {"10.000", "", "10.000"},               {"06929383000163", "##.###.###/####-##;0", "06.929.383/0001-63"},
      {"12345678909", "999\\.999\\.999\\-99;0", "123.456.789-09"},
      {"12", "###0.00", "12,00"},             {"", "###,##0.00", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplyDisplayFormat(c.value, c.mask), c.expected) << c.value << c.mask;
  // A field with no value, here Falta, becomes empty text, which leaves the two spaces around it.
  // After a colon comes a mask, so V turns from 3.5 into 3,50.
  EXPECT_EQ(ResolveFields("N.º {NumeroNota} {Falta} {V:###0.00}", {{"NumeroNota", "000000026"}, {"V", "3.5"}}),
            "N.º 000000026  3,50");
}

}  // namespace
}  // namespace velnor
