// The event report as PDF: what each type of event prints, with and without
// its note, read back with poppler and zbar.

#include <gtest/gtest.h>

#include <sstream>

#include "nfe/messages/env_evento.h"
#include "nfe/model/nfe.h"
#include "platform/time/date_time_text.h"
#include "printing/danfe/frl_danfe_evento_rl.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/printing/test_danfe_form.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

// A 44-digit access key. The report takes fields from it by position: 2603 prints as "03/26", then
// come the issuer's CNPJ, model 55, series 001 and number 000000007, printed as "000.000.007".
constexpr const char* kKey = "35260311222333000181550010000000071000000010";

class EventReport : public ::testing::Test {
 protected:
  // Sets up a note and a registered event that agree with each other; each test then chooses the
  // event type and whether the note is passed along.
  EventReport() {
    danfe.SetSistema("");
    test::FillTestNote(nfe, 7, 1);
    // Found only in the note and not in the event, so its presence in the PDF tells whether the
    // note was used.
    nfe.Emit.xNome = "EMITENTE DE TESTE LTDA";
    nfe.Emit.EnderEmit.xLgr = "Rua das Flores";
    nfe.Emit.EnderEmit.nro = "100";
    nfe.Emit.EnderEmit.xCpl = "Sala 2";
    // Held as a number, the postal code loses its leading zero; the report has to restore it as
    // "01310-100".
    nfe.Emit.EnderEmit.CEP = 1310100;
    nfe.Emit.EnderEmit.fone = "1133334444";
    TInfEvento& info = evento.InfEvento;
    info.chNFe = kKey;
    // The test environment makes the report print "HOMOLOGAÇÃO - SEM VALOR FISCAL".
    info.tpAmb = taHomologacao;
    info.dhEvento = ParseIsoDateTime("2026-03-10T14:30:00");
    info.nSeqEvento = 1;
    info.versaoEvento = "1.00";
    evento.RetInfEvento.cStat = 135;
    evento.RetInfEvento.xMotivo = "Evento registrado e vinculado a NF-e";
    evento.RetInfEvento.nProt = "135260000012345";
    // Differs from the time of the event itself, so finding 14:31:05 shows that the registration
    // time was printed.
    evento.RetInfEvento.dhRegEvento = ParseIsoDateTime("2026-03-10T14:31:05");
  }

  // The text of the event's PDF.
  std::string Pdf(TNFe* document, const std::string& name = "evento.pdf") {
    // Kept in a member so that a test can go on to read the bar code or the document information
    // of the same PDF. Calls with the default name overwrite the previous file.
    file = dir / name;
    TfrlDANFeEventoRL::SalvarPDF(danfe, evento, document, file.string());
    return test::PdfText(file);
  }

  test::TempDir dir;
  std::filesystem::path file;
  TKespNFeDANFeRL danfe;
  TNFe nfe;
  TInfEventoCollectionItem evento;
};

bool Has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// One row for each event type: the title it must print, something its block must contain and a
// caption it must not show.
struct EventCase {
  TpcnTpEvento tipo;
  const char* titulo;
  const char* bloco;  // a caption only the type's own block shows
  const char* ausente;  // a caption the type hides
};

TEST_F(EventReport, EachTypeWithAndWithoutItsNote) {
  // The details of all types are filled at once. A caption missing from a report is then due to
  // the event's type and not to absent data.
  evento.InfEvento.detEvento.xJust = "Erro na digitação do pedido";
  evento.InfEvento.detEvento.chNFeRef = "35260311222333000181550010000000081000000020";
  evento.InfEvento.detEvento.xCorrecao = "Onde se lê peso 10;Leia-se peso 12";
  evento.InfEvento.detEvento.dest.CNPJCPF = "99888777000100";
  evento.InfEvento.detEvento.vNF = Currency::FromInteger(1234567);
  // "(nada)" appears in no report and fills the last column where there is no hidden caption to
  // check. The last row is a type without a title of its own, which prints the generic "NOME DO
  // EVENTO".
  const EventCase cases[] = {
      {teCCe, "CARTA DE CORREÇÃO ELETRÔNICA", "CONDIÇÕES DE USO", "JUSTIFICATIVA"},
      {teCancelamento, "CANCELAMENTO DE NF-E", "Erro na digitação do pedido", "CONDIÇÕES DE USO"},
      {teCancSubst, "CANCELAMENTO DE NF-E POR SUBSTITUIÇÃO", "35260311222333000181550010000000081000000020",
       "(nada)"},
      {teManifDestConfirmacao, "CONFIRMAÇÃO DA OPERAÇÃO", "JUSTIFICATIVA", "CORREÇÃO"},
      {teManifDestCiencia, "CIÊNCIA DA EMISSÃO/OPERAÇÃO", "JUSTIFICATIVA", "CONDIÇÕES DE USO"},
      {teManifDestDesconhecimento, "DESCONHECIMENTO DA OPERAÇÃO", "JUSTIFICATIVA", "CONDIÇÕES DE USO"},
      {teManifDestOperNaoRealizada, "OPERAÇÃO NÃO REALIZADA", "Erro na digitação do pedido", "CORREÇÃO"},
      {teEPECNFe, "EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC", "1.234.567,00", "CORREÇÃO"},
      {tePedProrrog1, "NOME DO EVENTO", "JUSTIFICATIVA", "(nada)"},
  };
  for (const EventCase& c : cases) {
    evento.InfEvento.tpEvento = c.tipo;
    // The cast gives both elements of the list the same type; a bare nullptr beside a TNFe pointer
    // would not compile.
    for (TNFe* document : {&nfe, static_cast<TNFe*>(nullptr)}) {
      SCOPED_TRACE(std::string(c.titulo) + (document ? " com a nota" : " sem a nota"));
      const std::string text = Pdf(document);
      EXPECT_TRUE(Has(text, c.titulo)) << text;
      EXPECT_TRUE(Has(text, c.bloco)) << text;
      EXPECT_FALSE(Has(text, c.ausente)) << text;
      // These pieces come from the key, the event and its registration, so they must appear even
      // when no note is given.
      for (const char* piece : {"MODELO", "SÉRIE", "NÚMERO", "MÊS / ANO DA EMISSÃO", "000.000.007", "03/26",
                                "3526 0311 2223 3300 0181 5500 1000 0000 0710 0000 0010",
                                "135 - Evento registrado e vinculado a NF-e", "135260000012345",
                                "10/03/2026 14:31:05", "HOMOLOGAÇÃO - SEM VALOR FISCAL"})
        EXPECT_TRUE(Has(text, piece)) << piece << "\n" << text;
      // Comparing with the condition checks both directions: the issuer and recipient data are
      // there with a note and gone without one.
      EXPECT_EQ(Has(text, "EMITENTE DE TESTE LTDA"), document != nullptr);
      EXPECT_EQ(Has(text, "DESTINATÁRIO / REMETENTE"), document != nullptr);
    }
  }
}

TEST_F(EventReport, KeyFieldsAndBarCode) {
  evento.InfEvento.tpEvento = teCancelamento;
  const std::string text = Pdf(&nfe);
  EXPECT_TRUE(Has(text, "55")) << text;
  EXPECT_TRUE(Has(text, "001")) << text;
  EXPECT_TRUE(Has(text, "Rua das Flores, 100 Sala 2")) << text;
  EXPECT_TRUE(Has(text, "01310-100")) << text;
  // The decoder gives one line for each code found, so the equality also proves that the page
  // holds a single bar code with exactly the digits of the key.
  EXPECT_EQ(test::DecodeBarcodes(file), std::string("CODE-128:") + kKey + "\n");
}

TEST_F(EventReport, CorrectionLetterLinesBreakAtSemicolonsAndNumberedItems) {
  evento.InfEvento.tpEvento = teCCe;
  evento.InfEvento.detEvento.SetxCondUso("");
  evento.InfEvento.detEvento.xCorrecao = "Onde se lê peso 10;Leia-se peso 12";
  const std::string text = Pdf(nullptr);
  std::istringstream lines(text);
  std::vector<std::string> starts;
  // The extracted text keeps the page layout, so lines come indented. Leading spaces are cut and
  // blank lines dropped, leaving each line at its first printed character.
  for (std::string line; std::getline(lines, line);) {
    const auto first = line.find_first_not_of(' ');
    if (first != std::string::npos) starts.push_back(line.substr(first));
  }
  // A match anywhere in the text would not show a line break; the piece has to open a line. This
  // also keeps "I - " from matching inside "II - ".
  auto startsWith = [&](const std::string& prefix) {
    for (const std::string& line : starts)
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(startsWith("Onde se lê peso 10")) << text;
  EXPECT_TRUE(startsWith("Leia-se peso 12")) << text;
  EXPECT_TRUE(startsWith("I - as variaveis")) << text;
  EXPECT_TRUE(startsWith("II - a correcao")) << text;
  EXPECT_TRUE(startsWith("III - a data")) << text;
}

TEST_F(EventReport, ShortKeyGivesWhatIsThere) {
  evento.InfEvento.tpEvento = teCancelamento;
  // Cut to 28 digits, the key ends three digits into the number. Month and year can still be read,
  // and the number shows only the "000" that is there.
  evento.InfEvento.chNFe = "3526031122233300018155001000";
  const std::string text = Pdf(nullptr);
  EXPECT_TRUE(Has(text, "03/26")) << text;
  EXPECT_TRUE(Has(text, "000")) << text;
  // Even an empty key must give a readable PDF with the title of the event.
  evento.InfEvento.chNFe = "";
  EXPECT_TRUE(Has(Pdf(nullptr, "vazio.pdf"), "CANCELAMENTO DE NF-E"));
}

TEST_F(EventReport, FooterAndDocumentInformation) {
  evento.InfEvento.tpEvento = teCancelamento;
  // This has to come before the two setters below, because they stay in effect for later prints.
  EXPECT_FALSE(Has(Pdf(nullptr), "DATA / HORA DA IMPRESSÃO"));
  // The text the helper returns for a field the PDF does not have: without a note no title is
  // written.
  EXPECT_EQ(test::PdfInfoField(file, "Title"), "<Title ausente>");
  danfe.SetUsuario("MARIA");
  danfe.SetSistema("Sistema de Teste");
  const std::string text = Pdf(&nfe);
  EXPECT_TRUE(Has(text, "DATA / HORA DA IMPRESSÃO: ")) << text;
  EXPECT_TRUE(Has(text, " - MARIA")) << text;
  EXPECT_TRUE(Has(text, "Sistema de Teste")) << text;
  // Title and keywords are built from the note, so they appear once it is passed in.
  EXPECT_EQ(test::PdfInfoField(file, "Title"), "Evento - Nota fiscal nº 000.000.007");
  EXPECT_EQ(test::PdfInfoField(file, "Keywords"),
            "Número:000.000.007; Data de emissão: 10/03/2026; Destinatário: Destinatário Número 7; CNPJ: "
            "11222333000181; Valor total: 1.234,00");
}

TEST_F(EventReport, ThroughTheComponentAndIntoAStream) {
  evento.InfEvento.tpEvento = teCancelamento;
  std::stringstream stream;
  // The overload that writes to a stream takes the same component, event and note as the one that
  // writes a file.
  TfrlDANFeEventoRL::SalvarPDF(danfe, evento, &nfe, stream);
  // The stream's bytes go to a file because the PDF tools used here read from a path.
  test::WriteBytes(dir / "fluxo.pdf", stream.str());
  EXPECT_TRUE(Has(test::PdfText(dir / "fluxo.pdf"), "CANCELAMENTO DE NF-E"));
  EXPECT_EQ(test::PdfInfoField(dir / "fluxo.pdf", "Title"), "Evento - Nota fiscal nº 000.000.007");
}

}  // namespace
}  // namespace velnor
