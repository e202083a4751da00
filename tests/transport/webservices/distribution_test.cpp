// DF-e distribution against the fake authority: the four kinds of documents in
// gzip and zlib, their names and files, the empty answer and 64-bit NSUs.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "nfe/model/nfe_event_codes.h"
#include "platform/text/base64.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"
#include "tests/transport/webservices/operations_fixture.h"
#include "transport/webservices/xml_pieces.h"

namespace velnor::test {
namespace {

// Fetches documents from the fake by their sequence number (NSU) and checks the request, the
// decoded answer and the stored files, then tests the naming function on its own. PrepareDocuments
// has to run before Fetch where documents are expected: it sets the download folder and the fake's
// options, then sends a note and a correction event for the fake to hand out. Distribution() gives
// the parsed result of the latest fetch, while Stored() looks at the download folder, so a
// document that was named but not written shows up as a difference between the two.
class DistributionTest : public OperationsTest {
 protected:
  // The program registers the NF-e event codes when it starts.
  static void SetUpTestSuite() { RegisterNFeEventConverter(); }

  // A note of the test company to itself with a correction letter: four
  // documents for it, gzip and zlib in turn.
  std::string PrepareDocuments() {
    StartAuthority();
    nfe().Configuracoes().Arquivos().DownloadDFe().SetPathDownload((fDir / "download").string());
    fAuthority->Control("summaries on");
    fAuthority->Control("compression alternate");
    const std::string chave = SendNote(1, true);
    TInfEvento& evento = AddEvent(teCCe, chave);
    evento.detEvento.xCorrecao = "Endereço de entrega corrigido para a rua B";
    evento.detEvento.SetxCondUso("");
    EXPECT_TRUE(nfe().EnviarEvento(1));
    // Sending the event has already stored a file with the same suffix as a distributed one.
    // Removing it makes sure that such a file found later came from the distribution.
    for (const auto& arquivo : FilesEndingWith(fDir.folder(), "-procEventoNFe.xml")) std::filesystem::remove(arquivo);
    return chave;
  }
  TDistribuicaoDFe& Distribution() { return WS().DistribuicaoDFe(); }
  bool Fetch(const std::string& ultNSU) { return nfe().DistribuicaoDFePorUltNSU(35, TestPki().cnpj, ultNSU); }
  std::vector<std::string> Stored() {
    std::vector<std::string> names;
    // Names come out grouped by suffix and not in the order of the answer, which is why the
    // comparison below sorts both sides.
    for (const char* suffix : {"-nfe.xml", "-resNFe.xml", "-resEventoNFe.xml", "-procEventoNFe.xml"})
      for (const auto& file : FilesEndingWith(fDir / "download", suffix)) names.push_back(file.filename().string());
    return names;
  }
};

TEST_F(DistributionTest, FourKindsInGzipAndZlibAreNamedAndStored) {
  const std::string chave = PrepareDocuments();
  // Without this setting the two event documents are named but not written, as the next test
  // shows.
  nfe().Configuracoes().Arquivos().SetSalvarEvento(true);
  ASSERT_TRUE(Fetch("0"));

  const std::vector<std::string> bodies = RequestsOf("distribuicao");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(RequestSchemaErrors(bodies[0], "distDFeInt", "distDFeInt_v1.01.xsd"), std::vector<std::string>{});
  EXPECT_NE(bodies[0].find("<nfeDistDFeInteresse xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe\">"
                           "<nfeDadosMsg><distDFeInt "),
            std::string::npos);
  // The NSU is padded with zeros to 15 digits, so "0" becomes fifteen zeros.
  EXPECT_NE(bodies[0].find("<distNSU><ultNSU>000000000000000</ultNSU></distNSU>"), std::string::npos);
  EXPECT_EQ(bodies[0].find("nfeCabecMsg"), std::string::npos);

  // Both compressions arrived.
  std::set<int> magic;
  for (int n = 1; n <= 4; ++n) {
    const std::string docZip = NthElement(Distribution().RetornoWS(), "docZip", n);
    // Takes the text between the first '>' and the last '<' of the element, decodes it and keeps
    // the first byte: 0x1f opens a gzip stream and 0x78 a zlib one.
    magic.insert(static_cast<unsigned char>(DecodeBase64(docZip.substr(docZip.find('>') + 1, docZip.rfind('<') - docZip.find('>') - 1))[0]));
  }
  EXPECT_EQ(magic, (std::set<int>{0x1f, 0x78}));

  const TRetDistDFeInt& resposta = Distribution().retDistDFeInt();
  EXPECT_EQ(resposta.cStat, 138);
  ASSERT_EQ(resposta.docZip.Count(), 4);
  for (const TdocZipCollectionItem* item : resposta.docZip) EXPECT_FALSE(item->XML.empty()) << item->NSU;
  // An event is named by its type, the 44-digit key and a two-digit sequence: 110110, the key, 01.
  const std::string evento = "110110" + chave + "01";
  const std::vector<std::string> nomes = {chave + "-nfe.xml", chave + "-resNFe.xml", evento + "-resEventoNFe.xml",
                                          evento + "-procEventoNFe.xml"};
  EXPECT_EQ(Distribution().listaArqs(), nomes);
  std::vector<std::string> esperados = nomes;
  std::sort(esperados.begin(), esperados.end());
  std::vector<std::string> gravados = Stored();
  std::sort(gravados.begin(), gravados.end());
  EXPECT_EQ(gravados, esperados);
}

TEST_F(DistributionTest, EventsAreStoredOnlyWhenAsked) {
  PrepareDocuments();
  ASSERT_TRUE(Fetch("0"));
  // The list names the documents received, not the files written, so it still holds four when two
  // are stored.
  EXPECT_EQ(Distribution().listaArqs().size(), 4u);
  std::vector<std::string> gravados = Stored();
  ASSERT_EQ(gravados.size(), 2u);
  for (const std::string& nome : gravados) EXPECT_EQ(nome.find("Evento"), std::string::npos) << nome;
}

TEST_F(DistributionTest, NothingAfterTheLastNsuIsAnAnswerToo) {
  PrepareDocuments();
  ASSERT_TRUE(Fetch("0"));
  const std::string ultimo = Distribution().retDistDFeInt().ultNSU;
  ASSERT_TRUE(Fetch(ultimo));
  // An empty answer has its own status, 137, and the fetch still returns true. The lists from the
  // first fetch must be gone.
  EXPECT_EQ(Distribution().retDistDFeInt().cStat, 137);
  EXPECT_EQ(Distribution().retDistDFeInt().docZip.Count(), 0);
  EXPECT_TRUE(Distribution().listaArqs().empty());
}

TEST_F(DistributionTest, NsuBeyondThirtyTwoBitsGoesWhole) {
  StartAuthority();
  fAuthority->Control("nsu 2147483650");
  // 2147483648 is 2 to the power of 31, one more than a signed 32-bit integer can hold.
  ASSERT_TRUE(Fetch("2147483648"));
  const std::vector<std::string> bodies = RequestsOf("distribuicao");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_NE(bodies[0].find("<ultNSU>000002147483648</ultNSU>"), std::string::npos);
  EXPECT_EQ(Distribution().retDistDFeInt().cStat, 137);
  EXPECT_EQ(Distribution().retDistDFeInt().ultNSU, "000002147483650");
}

TEST(DistributionNames, IdentifiersOfAnotherShapeGiveNoName) {
  const std::string chave = "35190311222333000181550010000001231123456703";
  TdocZipCollectionItem item;
  item.schema = schresNFe;
  item.resDFe.chDFe = chave;
  EXPECT_EQ(NomeDoDocumento(item), chave + "-resNFe.xml");
  // Replacing the first three digits keeps the length at 44, so a check of the length alone would
  // let this path through.
  item.resDFe.chDFe = "../" + chave.substr(3);
  EXPECT_EQ(NomeDoDocumento(item), "");
  // 44 digits that are not a key (check digit) name nothing either.
  item.resDFe.chDFe = std::string(44, '3');
  EXPECT_EQ(NomeDoDocumento(item), "");
  // The valid key ends in check digit 3; a 4 in its place must be refused though the other 43
  // digits are right.
  item.resDFe.chDFe = chave.substr(0, 43) + "4";
  EXPECT_EQ(NomeDoDocumento(item), "");
  // The schema decides which part of the item is read: resDFe for note summaries, procEvento for
  // full events and resEvento for event summaries.
  item.schema = schprocEventoNFe;
  item.procEvento.Id = "ID110111" + chave + "01";
  EXPECT_EQ(NomeDoDocumento(item), "110111" + chave + "01-procEventoNFe.xml");
  // Without the two-digit sequence the identifier is too short, so it gives no name.
  item.procEvento.Id = "ID110111" + chave;
  EXPECT_EQ(NomeDoDocumento(item), "");
  item.procEvento.Id = "ID110111" + std::string(44, '3') + "01";
  EXPECT_EQ(NomeDoDocumento(item), "");
  item.schema = schresEvento;
  item.resEvento.tpEvento = teManifDestCiencia;
  item.resEvento.chDFe = chave;
  // The summary has no ready identifier; the name is put together from type, key and sequence,
  // with 1 written as 01.
  item.resEvento.nSeqEvento = 1;
  EXPECT_EQ(NomeDoDocumento(item), "210210" + chave + "01-resEventoNFe.xml");
  item.schema = schresCTe;
  EXPECT_EQ(NomeDoDocumento(item), "");
}

}  // namespace
}  // namespace velnor::test
