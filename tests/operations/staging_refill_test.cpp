// The staging refill the editable layouts print from, over variants of a stored note.

#include <cstdint>
#include <initializer_list>
#include <regex>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "platform/base/program_folder.h"
#include "printing/main_form/editable_printing.h"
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
#include "transport/webservices/notas_fiscais.h"

namespace velnor {
namespace {

// Runs a sample note through the staging tables that the editable layouts print from, and checks
// both the rows and the printed text. Refill writes the edited XML into a temporary program
// folder, loads it into the form's component and refills the tables, which the tests then read
// through the form. Form, printer and folder last for a whole test, so a second refill meets the
// rows and settings the first one left.
class StagingRefillTest : public ::testing::Test {
 protected:
  // Loads the sample note changed by `edit` and refills the tables from it.
  void Refill(const std::function<std::string(std::string)>& edit, bool nfe = true) {
    // The sample is read afresh for each refill, so the edit of one case never carries over into
    // the next.
    const std::string xml = edit(test::ReadBytes(test::SamplesDir() / "nfe_layout4_com_prot.xml"));
    test::WriteBytes(program_ / "nota.xml", xml);
    // The collection outlives a single refill; emptying it first leaves the file just loaded as
    // the note to stage.
    form_.KespNFe1.NotasFiscais().Clear();
    form_.KespNFe1.NotasFiscais().LoadFromFile((program_ / "nota.xml").string());
    RefillStagingTables(printer_, form_.Choices, nfe);
  }
  std::string Note(std::string_view field) { return form_.TbNotas.FieldByName(field).AsString(); }

  // Members are built in this order and destroyed in reverse: the folder must exist before the
  // program folder and the configuration path point into it, and must outlast the form.
  test::TempDir program_;
  const ScopedProgramFolder folder_{program_.path().string()};
  const test::ScopedEnv config_{"XDG_CONFIG_HOME", program_.folder() + "config"};
  test::ScopedRecordingDialogs dialogs_;
  TFrmPrincipal form_{{}};
  // Built from parts of form_, so it has to be declared after it.
  MainFormPrinter printer_{{form_.Run, form_.Engine, form_.Tables}};
};

std::string Same(std::string xml) { return xml; }

TEST_F(StagingRefillTest, AuthorisedNoteFillsTheNoteItemAndPaymentRows) {
  // Three quantity decimals, which is why the quantity of ten is expected below as "10.000". The
  // file is in place before the refill formats the rows.
  test::WriteBytes(program_ / "VELNOR.INI", "[Danfe]\r\nCasasDecQtde=3\r\n");
  Refill(Same);
  EXPECT_EQ(Note("ChaveDeAcesso"), "43180906929383000163550010000000261000010301");
  EXPECT_EQ(Note("NumProtocolo"), "143180006932433");
  // The note's number 26 is filled with zeros to nine digits, as it also stands inside the access
  // key.
  EXPECT_EQ(Note("NumeroNota"), "000000026");
  EXPECT_EQ(Note("Emissao"), "25/09/2018");
  EXPECT_EQ(Note("Saida"), "25/09/2018");
  EXPECT_EQ(Note("Hora"), "15:14:00");
  EXPECT_EQ(Note("tpNF"), "1");
  EXPECT_EQ(Note("AliqCredICMS"), "0%");
  // The refill also leaves the protocol, the environment and the item count in the printer's own
  // members, beside the table rows.
  EXPECT_EQ(printer_.mNumProtocolo, "143180006932433");
  EXPECT_EQ(printer_.mTpAmb, "1");
  EXPECT_EQ(printer_.mTotItens, 1);
  form_.TbItensNota.First();
  EXPECT_EQ(form_.TbItensNota.FieldByName("Quantidade").AsString(), "10.000");
  // The sample's item carries the group ICMSSN202, so this column holds a three-digit CSOSN here.
  EXPECT_EQ(form_.TbItensNota.FieldByName("CST").AsString(), "202");
  EXPECT_EQ(form_.TbPagamentos.RecordCount(), 1);
  // Columns read back through the assembly's rows land in their own places.
  for (const auto& [field, value] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
           {"EmitRazaoSocial", "UMA RAZAO SOCIAL DE TESTE QUALQUER"},
           {"EmitNumero", "1020"},
           {"EmitNmMunicipio", "SAPIRANGA"},
           {"DestNome", "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"},
           {"DestNumero", "2040"},
           {"DestUF", "SP"}})
    EXPECT_EQ(Note(field), value) << field;
  EXPECT_EQ(form_.TbNotas.FieldByName("TotValNota").AsCurrency().ToDouble(), 500.0);
  for (const auto& [field, value] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
           {"Codigo", "11007"}, {"CodEAN", "SEM GTIN"}, {"NCM", "64011000"}, {"CFOP", "6101"}, {"Unidade", "UN"}})
    EXPECT_EQ(form_.TbItensNota.FieldByName(field).AsString(), value) << field;
  EXPECT_EQ(form_.TbItensNota.FieldByName("ValorTotal").AsCurrency().ToDouble(), 500.0);
  // Printing the same note again replaces its rows.
  Refill(Same);
  EXPECT_EQ(form_.TbNotas.RecordCount(), 1);
  EXPECT_EQ(form_.TbItensNota.RecordCount(), 1);
  EXPECT_EQ(form_.TbPagamentos.RecordCount(), 1);
}

// `text` with everything from the first `open` to the last `close` replaced.
std::string ReplaceSpan(std::string text, const std::string& open, const std::string& close,
                        const std::string& with) {
  // `open` may be just the start of a tag, as in "<protNFe", so that attributes after the name do
  // not hinder the match.
  const std::size_t from = text.find(open);
  const std::size_t to = text.rfind(close);
  // When either end is absent the text comes back unchanged, so a case whose tags are not in the
  // sample would test the unedited note.
  if (from == std::string::npos || to == std::string::npos || to < from) return text;
  // The span includes the closing tag. In "a<b>x</b>c", from is 1 and to is 5, so 5 + 4 - 1 = 8
  // characters give way to `with`.
  return text.replace(from, to + close.size() - from, with);
}

TEST_F(StagingRefillTest, EdgeCasesOfTheStoredNote) {
  // `edit` changes the XML before the refill and `check` runs after it; the checks capture the
  // fixture by reference and so see the rows of their own case.
  struct Case {
    const char* name;
    std::function<std::string(std::string)> edit;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"no protocol",
       [](std::string x) { return ReplaceSpan(x, "<protNFe", "</protNFe>", ""); },
       [&] {
         // Without a protocol its column carries the contingency word, and the authorisation date
         // still shows a day, the same as the issue date. Only the ten characters of the date are
         // compared.
         EXPECT_EQ(Note("NumProtocolo"), "CONTINGÊNCIA");
         EXPECT_EQ(Note("DataAutorizacao").substr(0, 10), "25/09/2018");
       }},
      {"postal codes beginning with 0",
       [](std::string x) {
         x = std::regex_replace(x, std::regex("<CEP>93800000</CEP>"), "<CEP>01001001</CEP>");
         return std::regex_replace(x, std::regex("<CEP>04207040</CEP>"), "<CEP>00000123</CEP>");
       },
       [&] {
         // Postal codes must stay text of eight digits: kept as a number, 01001001 would lose its
         // leading zero and 00000123 would shrink to 123.
         EXPECT_EQ(Note("EmitCEP"), "01001001");
         EXPECT_EQ(Note("DestCEP"), "00000123");
       }},
      {"no exit date",
       [](std::string x) { return std::regex_replace(x, std::regex("<dhSaiEnt>[^<]*</dhSaiEnt>"), ""); },
       [&] {
         // Date and time both come from dhSaiEnt, so without it both columns are blank; neither
         // falls back to the issue date.
         EXPECT_EQ(Note("Saida"), "");
         EXPECT_EQ(Note("Hora"), "");
       }},
      {"23 installments",
       [](std::string x) {
         const std::string dup = "<dup><nDup>001</nDup><dVenc>2018-12-31</dVenc><vDup>1.00</vDup></dup>";
         std::string many;
         for (int i = 0; i < 23; ++i) many += dup;
         // The span runs from the first installment to the last, so the 23 copies replace whatever
         // installments the sample has.
         return ReplaceSpan(x, "<dup>", "</dup>", many);
       },
       [&] {
         form_.TbParcelas.First();
         // The table has twenty slots for installments. The twentieth is filled from dVenc
         // 2018-12-31, and the three beyond it find no column and are left out without an error.
         EXPECT_EQ(form_.TbParcelas.FieldByName("Parc20Data").AsString(), "31/12/2018");
         EXPECT_EQ(form_.TbParcelas.FieldIndex("Parc21Data"), -1);
       }},
      {"change of 5.00",
       [](std::string x) { return std::regex_replace(x, std::regex("</detPag>"), "</detPag><vTroco>5.00</vTroco>"); },
       [&] {
         // The change becomes a payment row of its own after the real payment. The assertion stops
         // the check here if that row is absent, since the lines below read it.
         ASSERT_EQ(form_.TbPagamentos.RecordCount(), 2);
         form_.TbPagamentos.First();
         form_.TbPagamentos.Next();
         EXPECT_EQ(form_.TbPagamentos.FieldByName("DescFormaPg").AsString(), "Troco");
         EXPECT_EQ(form_.TbPagamentos.FieldByName("ValorPg").AsCurrency().ToDouble(), 5.0);
       }},
      {"Simples Nacional credit",
       [](std::string x) {
         // The whole group is exchanged because the credit fields belong to ICMSSN101, not to the
         // sample's ICMSSN202.
         return ReplaceSpan(x, "<ICMSSN202>", "</ICMSSN202>",
                             "<ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>1.2500</pCredSN>"
                                   "<vCredICMSSN>5.00</vCredICMSSN></ICMSSN101>");
       },
       [&] {
         // The stored 1.2500 loses its trailing zeros, just as a rate of nothing is shown as "0%".
         EXPECT_EQ(Note("AliqCredICMS"), "1.25%");
         EXPECT_EQ(form_.TbNotas.FieldByName("TotValCredICMS").AsCurrency().ToDouble(), 5.0);
       }},
      {"item amounts past the cent",
       [](std::string x) {
         // Only the first match, the item's value, is changed; a later vProd with the same amount
         // keeps its 500.00.
         return std::regex_replace(x, std::regex("<vProd>500.00</vProd>"), "<vProd>12.3449</vProd>",
                                   std::regex_constants::format_first_only);
       },
       [&] {
         form_.TbItensNota.First();
         // Raw counts ten-thousandths, so 12.3449 would be 123449; the row must hold 12.34, that
         // is 123400. Rounding in two steps, to 12.345 and then 12.35, would miss it. The net
         // value is the same, as the discount is zero.
         for (const auto& [field, raw] : std::initializer_list<std::pair<std::string_view, std::int64_t>>{
                  {"ValorTotal", 123400}, {"ValorDesc", 0}, {"ValorLiquido", 123400}})
           EXPECT_EQ(form_.TbItensNota.FieldByName(field).AsCurrency().Raw(), raw) << field;
         EXPECT_EQ(Note("TotNumItens"), "1");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Refill(c.edit);
    c.check();
  }
}

// Each case prints a layout of one title band with a single line of text to a PDF and searches the
// extracted text for the expected line.
TEST_F(StagingRefillTest, PaymentLinesPrintOnlyWhatTheLayoutNames) {
  // Without payments the note's total is paid in cash, as the layout shows it:
  // a layout that does not name the total prints none. (The PDF's text shows
  // two blanks as one.)
  auto withoutPayments = [](std::string x) { return ReplaceSpan(x, "<pag>", "</pag>", "<pag></pag>"); };
  struct Case {
    const char* name;
    std::function<std::string(std::string)> edit;
    const char* layoutText;
    const char* expected;
  };
  // The square brackets are plain text that marks where each field begins and ends. In the last
  // case the blank after "Dinheiro" remains although no amount follows it.
  const Case cases[] = {
      {"one payment", Same, "[{DbPagamentos}] [{DbPagamentosForma}] [{DbPagamentosValor}]",
       "[Dinheiro 500,00] [Dinheiro] [500,00]"},
      {"no payment, the total named", withoutPayments, "[{DbPagamentos}] {TotValNota:###0.00}",
       "[Dinheiro 500,00] 500,00"},
      {"no payment, no total", withoutPayments, "[{DbPagamentos}]", "[Dinheiro ]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Refill(c.edit);
    report::ReportLayout layout;
    report::Band band;
    band.type = report::BandType::Title;
    band.height = 20;
    report::Control line;
    line.width = 600;
    line.height = 14;
    line.text = c.layoutText;
    band.SetControls({line});
    layout.SetBands({band});
    EditableReports& editable = printer_.Reports().Editable;
    editable.ppReport1.SetLayout(layout);
    // One report object serves all the cases, so pages kept from the previous layout must not be
    // printed for this one.
    editable.ForgetPages();
    const auto pdf = program_ / "pagamentos.pdf";
    editable.Print(form_.Tables, form_.Run, form_.Choices, true, "4", pdf.string());
    EXPECT_NE(test::PdfText(pdf).find(c.expected), std::string::npos) << test::PdfText(pdf);
  }
}

// With `nfe` false the refill also rewrites the form's identifier in place, filling it with zeros
// to six digits: "12" becomes "000012".
TEST_F(StagingRefillTest, NfceNormalisesTheCscIdentifier) {
  form_.mIdToken = "12";
  Refill(Same, false);
  EXPECT_EQ(form_.mIdToken, "000012");
  form_.mIdToken = "x1";
  // Text that is not a number stops the refill with an exception instead of being filled up to
  // "0000x1".
  EXPECT_ANY_THROW(Refill(Same, false));
}

}  // namespace
}  // namespace velnor
