// The NF-e component prints through the DANFE report base linked to it: the
// link both ways, the print slots reached from the component, its documents
// and the collection, the layout new documents take, and the PDF mailed with
// a note.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "printing/reports/kesp_dfe_danfe_report.h"
#include "tests/support/exception_message.h"
#include "tests/transport/nfe_component_fixture.h"
#include "transport/component/mail_link.h"

namespace velnor {
namespace {

using test::ExceptionMessage;
using test::TestNFeComponent;

// Checks the two-way pointer between an NF-e component and its DANFE report: setting either side
// updates the other, and the side destroyed first clears the survivor's pointer. The later tests
// build on that link. Printing without a report gives one message, printing through the bare base
// report another that names the slot, a new note takes its layout from the linked report, and a
// mailed note gets its PDF from it.
TEST(KespNFeDanfe, LinkHoldsBothWaysAndGoesWithEitherSide) {
  TestNFeComponent kesp;
  // Held by pointer so that the test can destroy this report while the component still lives.
  auto primeiro = std::make_unique<TKespDFeDANFeReport>();
  TKespDFeDANFeReport segundo;

  kesp.SetDANFE(primeiro.get());
  EXPECT_EQ(primeiro->KespNFe(), &kesp);
  // Linking from the report's side has to displace the earlier report too, since the component
  // holds just one.
  segundo.SetKespNFe(&kesp);
  EXPECT_EQ(kesp.DANFE(), &segundo);
  EXPECT_EQ(primeiro->KespNFe(), nullptr) << "the old report is unlinked";

  // Taking the first report back unlinks the second, so once the first is destroyed neither side
  // points anywhere.
  kesp.SetDANFE(primeiro.get());
  primeiro.reset();
  EXPECT_EQ(kesp.DANFE(), nullptr);
  EXPECT_EQ(segundo.KespNFe(), nullptr);

  {
    // The reverse lifetime: the component dies at the end of the block and the report outlives it,
    // so its pointer must be cleared by then.
    TestNFeComponent outro;
    segundo.SetKespNFe(&outro);
    EXPECT_EQ(outro.DANFE(), &segundo);
  }
  EXPECT_EQ(segundo.KespNFe(), nullptr);
}

TEST(KespNFeDanfe, EventAndVoidingPrints) {
  TestNFeComponent kesp;
  EXPECT_EQ(ExceptionMessage([&] { kesp.ImprimirEvento(); }), "Componente DANFE não associado.");
  EXPECT_EQ(ExceptionMessage([&] { kesp.ImprimirInutilizacaoPDF(); }), "Componente DANFE não associado.");
  TKespDFeDANFeReport danfe;
  kesp.SetDANFE(&danfe);
  // With a report linked, the call gets as far as the base's slot, whose refusal carries the
  // slot's own spelling, ImprimirEVENTO.
  EXPECT_EQ(ExceptionMessage([&] { kesp.ImprimirEvento(); }), "ImprimirEVENTO não implementado em: TKespDFeDANFeReport");
  EXPECT_EQ(ExceptionMessage([&] { kesp.ImprimirEventoPDF(); }),
            "ImprimirEVENTOPDF não implementado em: TKespDFeDANFeReport");
}

TEST(BulkOperations, PrintingNeedsALinkedDanfe) {
  TestNFeComponent kesp;
  // The note gives the collection something to print, so the refusal comes from the missing report
  // and not from an empty list.
  kesp.AddNote();
  EXPECT_EQ(test::ExceptionMessage([&] { kesp.NotasFiscais().Imprimir(); }), "Componente DANFE não associado.");
  EXPECT_EQ(test::ExceptionMessage([&] { kesp.NotasFiscais().ImprimirPDF(); }),
            "Componente DANFE não associado.");
  TKespDFeDANFeReport danfe;
  kesp.SetDANFE(&danfe);
  EXPECT_EQ(test::ExceptionMessage([&] { kesp.NotasFiscais().Imprimir(); }),
            "ImprimirDANFE não implementado em: TKespDFeDANFeReport");
}

TEST(NotaFiscalDefaults, NewNoteTakesTheComponentsSettings) {
  TestNFeComponent kesp(65, 3.10);
  // Everything is set before Add, because the note takes these values when it is created. Its
  // tpImp comes from the linked report, tpAmb and tpEmis from the configuration.
  kesp.Configuracoes().WebServices().SetAmbiente(taProducao);
  kesp.Configuracoes().Geral().SetFormaEmissao(teOffLine);
  TKespDFeDANFeReport danfe;
  danfe.SetTipoDANFE(tiNFCe);
  kesp.SetDANFE(&danfe);

  const TNFe& nfe = kesp.NotasFiscais().Add().NFe();
  EXPECT_EQ(nfe.Ide.modelo, 65);
  EXPECT_DOUBLE_EQ(nfe.infNFe.Versao(), 3.1);
  EXPECT_EQ(nfe.Ide.tpNF, tnSaida);
  EXPECT_EQ(nfe.Ide.indPag, ipVista);
  EXPECT_EQ(nfe.Ide.verProc, "KespNFe");
  EXPECT_EQ(nfe.Ide.tpAmb, taProducao);
  EXPECT_EQ(nfe.Ide.tpEmis, teOffLine);
  EXPECT_EQ(nfe.Ide.tpImp, tiNFCe);
  EXPECT_EQ(nfe.Emit.EnderEmit.nro, "SEM NUMERO");
  EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(nfe.Dest.EnderDest.xPais, "BRASIL");
}

// Keeps what is attached and counts the sends.
class AttachmentsMail : public MailSender {
 public:
  void Clear() override {}
  void SetSubject(std::string_view) override {}
  void SetBody(std::string_view) override {}
  void SetAltBody(std::string_view) override {}
  void AddAddress(std::string_view, std::string_view) override {}
  void AddCC(std::string_view, std::string_view) override {}
  void AddBCC(std::string_view) override {}
  void AddReplyTo(std::string_view, std::string_view) override {}
  // The component clears through here before each mail. Without that, the second send below would
  // still count the first one's attachments.
  void ClearAttachments() override { anexos.clear(); }
  // Keeps name and content together as "name=content", so the test can compare the very XML that
  // was attached.
  void AddAttachment(std::istream& stream, std::string_view nome, TMailAttachmentDisposition) override {
    std::ostringstream conteudo;
    conteudo << stream.rdbuf();
    anexos.push_back(std::string(nome) + "=" + conteudo.str());
  }
  // Records the path without opening it, so the tests can name files that do not exist.
  void AddAttachment(std::string_view arquivo, std::string_view, TMailAttachmentDisposition) override {
    anexos.push_back(std::string(arquivo));
  }
  void Send() override { ++envios; }

  std::vector<std::string> anexos;
  int envios = 0;
};

// Writes no PDF, but names one.
class PdfDanfe : public TKespDFeDANFeReport {
 public:
  // Setting ArquivoPDF is the part the mail relies on: it attaches the path found there after the
  // print.
  void ImprimirDANFEPDF(TNFe* NFe) override {
    SetArquivoPDF("/pdf/" + std::to_string(NFe->Ide.nNF) + ".pdf");
  }
};

TEST(NotaFiscalEmail, SendsTheXmlAndTheDanfePdfWhileShowingTheEmailStatus) {
  TestNFeComponent kesp;
  AttachmentsMail mail;
  PdfDanfe danfe;
  kesp.SetMAIL(&mail);
  kesp.SetDANFE(&danfe);
  std::vector<TStatusKespNFe> estados;
  // Notes the status at each change, which also proves that no further status appears in between.
  kesp.SetOnStatusChange([&](TKespComponent&) { estados.push_back(kesp.Status()); });
  NotaFiscal& nota = kesp.AddNote(77);
  const std::string xml = nota.GerarXML();

  const std::vector<std::string> anexos = {"/extra.txt"};
  nota.EnviarEmail("cliente@example.com", "Nota", {"Segue a nota."}, true, nullptr, &anexos);
  EXPECT_EQ(mail.envios, 1);
  // The order is fixed: the note's XML, then the caller's extra files, then the DANFE.
  EXPECT_EQ(mail.anexos,
            (std::vector<std::string>{nota.NumID() + "-nfe.xml=" + xml, "/extra.txt", "/pdf/77.pdf"}));
  EXPECT_EQ(estados, (std::vector<TStatusKespNFe>{stNFeEmail, stIdle}));

  // Without the PDF and the extra files, the XML alone remains.
  nota.EnviarEmail("cliente@example.com", "Nota", {}, false);
  EXPECT_EQ(mail.anexos.size(), 1u) << "no PDF asked";
}

}  // namespace
}  // namespace velnor
