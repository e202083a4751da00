// Events and voidings through the DANFE component: each event with the loaded
// document of its key, files named by identifier.

#include <gtest/gtest.h>

#include <sstream>

#include "fiscal/files/environment_names.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/printing/test_danfe_form.h"
#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor {
namespace {

// Prints events and voidings through TKespNFeDANFeRL into a temporary folder and checks the file
// names, the text read back and the bytes. The fixture puts test form classes into the shared
// layout table, links the danfe to a component, and loads notes 7 and 8 with events for keys 8, 99
// and 7. Each test then picks a print call: to a file, to a stream, or with a given note. The
// layout table outlives a test, so the destructor puts the saved copy back.
class DanfeEvents : public ::testing::Test {
 protected:
  DanfeEvents() {
    DANFeRLLayouts().Evento = test::TestEventFormClass();
    DANFeRLLayouts().Inutilizacao = test::TestEventFormClass();
    danfe.SetKespNFe(&kesp);
    danfe.SetPathPDF(dir.folder());
    test::FillTestNote(kesp.NotasFiscais().Add().NFe(), 7, 1);
    test::FillTestNote(kesp.NotasFiscais().Add().NFe(), 8, 1);
    // The events come in the order 8, 99, 7 while the notes are 7, 8, so pairing them by position
    // instead of by key would print the wrong recipient.
    AddEvent("ID1101113526031122233300018155001000000008100000001001", 8);
    AddEvent("ID1101113526031122233300018155001000000009900000001001", 99);
    AddEvent("ID1101113526031122233300018155001000000007100000001001", 7);
  }
  ~DanfeEvents() override { DANFeRLLayouts() = layouts; }

  void AddEvent(const std::string& id, int number) {
    TInfEventoCollectionItem* e = kesp.EventoNFe().Evento.New();
    e->InfEvento.id = id;
    // A throwaway note supplies the key: the same number must give the same key as the loaded
    // note, whatever the third argument. The ID is "NFe" plus the key, hence substr(3).
    TNFe key;
    test::FillTestNote(key, number, 0);
    e->InfEvento.chNFe = key.infNFe.ID.substr(3);
  }
  std::string Text(const std::string& file) { return test::PdfText(file); }

  // Initialised before the constructor body runs, so it holds the table as it was before the test
  // forms went in.
  TDANFeRLLayouts layouts = DANFeRLLayouts();
  test::TempDir dir;
  TKespNFe kesp;
  TKespNFeDANFeRL danfe;
};

TEST_F(DanfeEvents, OnePdfPerEventWithTheDocumentOfItsKey) {
  danfe.ImprimirEVENTOPDF();
  const std::string a =
      dir.folder() + "1101113526031122233300018155001000000008100000001001-procEventoNFe.pdf";
  const std::string b =
      dir.folder() + "1101113526031122233300018155001000000009900000001001-procEventoNFe.pdf";
  const std::string c =
      dir.folder() + "1101113526031122233300018155001000000007100000001001-procEventoNFe.pdf";
  // One path per event, in event order, joined by CR LF. Each name is the event's id without its
  // "ID" prefix.
  EXPECT_EQ(danfe.ArquivoPDF(), a + "\r\n" + b + "\r\n" + c);
  EXPECT_NE(Text(a).find("Destinatário Número 8"), std::string::npos);
  // No loaded note has key 99, so the form prints without a document instead of borrowing a
  // neighbour's.
  EXPECT_NE(Text(b).find("SEM DOCUMENTO"), std::string::npos);
  EXPECT_NE(Text(c).find("Destinatário Número 7"), std::string::npos);
}

TEST_F(DanfeEvents, GivenDocumentGoesWithEveryEvent) {
  TNFe& seven = kesp.NotasFiscais().Items(0).NFe();
  danfe.SetNomeDocumento("evento");
  danfe.ImprimirEVENTOPDF(&seven);
  EXPECT_NE(Text(dir.folder() + "evento.pdf").find("Destinatário Número 7"), std::string::npos);
  // The identifier looked for is that of the third event, the one for key 7.
  EXPECT_NE(Text(dir.folder() + "evento.pdf").find("EVENTO ID110111352603112223330001815500100000000710"),
            std::string::npos);
}

TEST_F(DanfeEvents, StreamOfTheGivenDocumentsEventOrOfEveryEvent) {
  std::stringstream one;
  danfe.ImprimirEVENTOPDF(one, &kesp.NotasFiscais().Items(0).NFe());
  // The text reader takes a path, so the stream's bytes go to a file first.
  test::WriteBytes(dir / "um.pdf", one.str());
  EXPECT_NE(Text((dir / "um.pdf").string()).find("EVENTO ID1101113526031122233300018155001000000007"),
            std::string::npos);
  std::stringstream all;
  danfe.ImprimirEVENTOPDF(all);
  const std::string bytes = all.str();
  int documents = 0;
  // The PDFs follow one another in the stream, so headers are counted. The ++pos steps off the
  // header just found, otherwise the search would find it again forever.
  for (std::size_t pos = 0; (pos = bytes.find("%PDF-", pos)) != std::string::npos; ++pos) ++documents;
  EXPECT_EQ(documents, 3);
}

TEST_F(DanfeEvents, VoidingNamedByItsIdentifier) {
  kesp.InutNFe().ID = "ID35261122233300018155001000000010000000020";
  danfe.ImprimirINUTILIZACAOPDF();
  const std::string file = dir.folder() + "35261122233300018155001000000010000000020-procInutNFe.pdf";
  EXPECT_EQ(danfe.ArquivoPDF(), file);
  EXPECT_NE(Text(file).find("INUTILIZAÇÃO ID3526"), std::string::npos);
  // An empty slot makes the print throw, naming the form that is missing. The fixture's destructor
  // refills the slot.
  DANFeRLLayouts().Inutilizacao = nullptr;
  EXPECT_EQ(test::ExceptionMessage([&] { danfe.ImprimirINUTILIZACAO(); }),
            "Layout de DANFE não disponível: TfrmNFeDAInutRLRetrato");
}

// The other environment's PDF at the name is kept: a homologation voiding's
// PDF goes aside, a production event's takes the name, homologation's
// stepping aside.
TEST_F(DanfeEvents, EachEnvironmentsPdfAtItsOwnName) {
  kesp.InutNFe().ID = "ID35261122233300018155001000000010000000020";
  kesp.InutNFe().tpAmb = taHomologacao;
  const std::string voiding = "35261122233300018155001000000010000000020-procInutNFe.pdf";
  // These few bytes are enough to pass for a production PDF: the environment is told by the
  // /Ambiente mark, 1 for production and 2 for homologation.
  test::WriteBytes(dir / voiding, "%PDF-1.4 /Ambiente (1)");
  danfe.ImprimirINUTILIZACAOPDF();
  EXPECT_EQ(danfe.ArquivoPDF(), dir.folder() + HomologationName(voiding));
  EXPECT_EQ(test::ReadBytes(dir / voiding), "%PDF-1.4 /Ambiente (1)");
  EXPECT_NE(test::ReadBytes(dir / HomologationName(voiding)).find("/Ambiente (2)"), std::string::npos);

  danfe.SetNomeDocumento("evento");
  // Now the roles are swapped: a homologation file holds the name that a production event needs,
  // and must be moved aside with its bytes unchanged.
  test::WriteBytes(dir / "evento.pdf", "%PDF-1.4 /Ambiente (2)");
  for (TInfEventoCollectionItem* event : kesp.EventoNFe().Evento) event->InfEvento.tpAmb = taProducao;
  danfe.ImprimirEVENTOPDF(&kesp.NotasFiscais().Items(0).NFe());
  // ArquivoPDF lists a path for each event, so only the part before the first CR is compared.
  EXPECT_EQ(danfe.ArquivoPDF().substr(0, danfe.ArquivoPDF().find('\r')), dir.folder() + "evento.pdf");
  EXPECT_NE(test::ReadBytes(dir / "evento.pdf").find("/Ambiente (1)"), std::string::npos);
  EXPECT_EQ(test::ReadBytes(dir / "evento-homologacao.pdf"), "%PDF-1.4 /Ambiente (2)");
}

}  // namespace
}  // namespace velnor
