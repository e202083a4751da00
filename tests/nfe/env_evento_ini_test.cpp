/*
 * Feeds INI texts to LerFromIni and checks the events it builds: which sections are read, which
 * defaults fill the gaps and which fields each event type takes. Sections numbered from EVENTO001
 * become items of the Evento collection, while sections such as DEST and autXML01 supply details
 * to the types that use them. A new read replaces the events of the one before, so several tests
 * call it repeatedly on one object. The last test covers the other kind of argument, a file path,
 * and the errors for unusable input.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "nfe/messages/env_evento.h"
#include "platform/time/datetime.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

using ::testing::HasSubstr;

// The same digits stand in the INI text of the first test, so the two must change together.
constexpr const char* kKey = "35200611222333000181550010000001231123456781";

// The reference points into the collection, so it must not be used after another read. The index
// is not checked here.
const TInfEvento& EventAt(const TEventoNFe& events, int index) {
  return events.Evento.GetItem(index)->InfEvento;
}

TEST(TEventoNFeLerFromIni, CorrectionLetterWithDefaults) {
  TEventoNFe events;
  events.Evento.New();  // replaced by the INI's events
  ASSERT_TRUE(events.LerFromIni(
      "[CCE]\nidLote=7\n"
      "[EVENTO001]\nchNFe=35200611222333000181550010000001231123456781\ncOrgao=35\n"
      "CNPJ=11.222.333/0001-81\ndhEvento=10/06/2020 15:30:45\ntpEvento=110110\n"
      "xCorrecao=Endereco do destinatario\n"));
  EXPECT_EQ(events.idLote, 7);
  ASSERT_EQ(events.Evento.Count(), 1);
  const TInfEvento& e = EventAt(events, 0);
  EXPECT_EQ(e.chNFe, kKey);
  EXPECT_EQ(e.cOrgao(), 35);
  // The punctuation is kept here, unlike in the autXML entries, which are reduced to digits.
  EXPECT_EQ(e.CNPJ, "11.222.333/0001-81");
  // Dates are read day first: 10/06/2020 is 10 June.
  EXPECT_EQ(e.dhEvento, EncodeDate(2020, 6, 10) + EncodeTime(15, 30, 45));
  EXPECT_EQ(e.tpEvento, teCCe);
  // The INI text gives no sequence, version, conditions of use or application version, so these
  // are the defaults.
  EXPECT_EQ(e.nSeqEvento, 1);
  EXPECT_EQ(e.versaoEvento, "1.00");
  EXPECT_EQ(e.detEvento.xCorrecao, "Endereco do destinatario");
  EXPECT_EQ(e.detEvento.xCondUso(), kCCeConditionsOfUse);
  EXPECT_EQ(e.detEvento.verAplic, "1.0");
}

// Reading ends at the first number whose section is missing, has no chNFe or has FIM as its chNFe.
// Later sections are then not looked at, even when they are complete. The number needs its three
// digits: EVENTO3 does not continue the row after EVENTO002.
TEST(TEventoNFeLerFromIni, SectionsStopAtTheFirstWithoutKey) {
  struct Case {
    const char* name;
    const char* ini;
    int count;
  };
  const Case cases[] = {
      {"first without key", "[EVENTO001]\ncOrgao=35\n[EVENTO002]\nchNFe=1\n", 0},
      {"first with FIM", "[EVENTO001]\nchNFe=FIM\n[EVENTO002]\nchNFe=1\n", 0},
      {"gap after the first", "[EVENTO001]\nchNFe=1\n[EVENTO003]\nchNFe=3\n", 1},
      {"two in a row", "[EVENTO001]\nchNFe=1\n[EVENTO002]\nchNFe=2\n[EVENTO3]\nchNFe=3\n", 2},
  };
  for (const Case& c : cases) {
    TEventoNFe events;
    EXPECT_TRUE(events.LerFromIni(c.ini)) << c.name;
    EXPECT_EQ(events.Evento.Count(), c.count) << c.name;
  }
}

TEST(TEventoNFeLerFromIni, BatchNumberOfTheEventSectionWins) {
  TEventoNFe events;
  events.LerFromIni("[CCE]\nidLote=7\n[EVENTO]\nidLote=9\n[EVENTO001]\nchNFe=1\n");
  EXPECT_EQ(events.idLote, 9);
  events.LerFromIni("[EVENTO001]\nchNFe=1\n");
  // With no idLote in the text the number goes back to 0, so the 9 of the previous read does not
  // linger.
  EXPECT_EQ(events.idLote, 0);
}

TEST(TEventoNFeLerFromIni, CorrectionLetterFlagOverridesTheType) {
  TEventoNFe events;
  events.LerFromIni(
      "[EVENTO001]\nchNFe=1\ntpEvento=110111\nnProt=135200000012345\nxJust=Justificativa longa\n"
      "[EVENTO002]\nchNFe=2\ntpEvento=210200\nnSeqEvento=3\n",
      true);
  ASSERT_EQ(events.Evento.Count(), 2);
  // The flag replaces both 110111 and 210200 by the correction letter, but the other fields, such
  // as the protocol and the sequence, are still read.
  EXPECT_EQ(EventAt(events, 0).tpEvento, teCCe);
  EXPECT_EQ(EventAt(events, 0).detEvento.nProt, "135200000012345");
  EXPECT_EQ(EventAt(events, 1).tpEvento, teCCe);
  EXPECT_EQ(EventAt(events, 1).nSeqEvento, 3);

  events.LerFromIni("[EVENTO001]\nchNFe=1\ntpEvento=110111\n[EVENTO002]\nchNFe=2\n");
  EXPECT_EQ(EventAt(events, 0).tpEvento, teCancelamento);
  // Without the flag, a section that lacks tpEvento still gives an event, with the unmapped type.
  EXPECT_EQ(EventAt(events, 1).tpEvento, teNaoMapeado);
}

TEST(TEventoNFeLerFromIni, EpecTakesTheRecipientSection) {
  TEventoNFe events;
  events.LerFromIni(
      "[EVENTO001]\nchNFe=1\ntpEvento=110140\ncOrgaoAutor=35\ndhEmi=10/06/2020 08:00:00\n"
      "tpNF=0\nIE=110042490114\nxCorrecao=ignorado\n"
      "[EVENTO002]\nchNFe=2\ntpEvento=110140\ntpAutor=2\nverAplic=App 2\n"
      "[DEST]\nDestUF=RJ\nDestCNPJCPF=123.456.789-09\nDestIE=ISENTO\nvNF=123,45\nvICMS=22.2\n");
  ASSERT_EQ(events.Evento.Count(), 2);
  const TDetEvento& first = EventAt(events, 0).detEvento;
  EXPECT_EQ(first.cOrgaoAutor, 35);
  // Neither tpAutor nor verAplic stands in the first section, so the issuer and 1.0 are filled in.
  // The second section gives both and keeps its own values.
  EXPECT_EQ(first.tpAutor, taEmpresaEmitente);
  EXPECT_EQ(first.verAplic, "1.0");
  EXPECT_EQ(first.dhEmi, EncodeDate(2020, 6, 10) + EncodeTime(8, 0, 0));
  EXPECT_EQ(first.tpNF, tnEntrada);
  EXPECT_EQ(first.IE, "110042490114");
  // A correction text is not a detail of this type, so it is dropped although the section has one.
  EXPECT_TRUE(first.xCorrecao.empty());
  EXPECT_EQ(first.dest.UF, "RJ");
  EXPECT_EQ(first.dest.CNPJCPF, "123.456.789-09");
  EXPECT_EQ(first.dest.IE, "ISENTO");
  // Both a comma and a point are taken as the decimal sign. The raw value counts ten-thousandths:
  // 123,45 gives 1234500 and 22.2 gives 222000.
  EXPECT_EQ(first.vNF, Currency::FromRaw(1234500));
  EXPECT_EQ(first.vICMS, Currency::FromRaw(222000));
  EXPECT_EQ(first.vST, Currency());

  const TDetEvento& second = EventAt(events, 1).detEvento;
  EXPECT_EQ(second.tpAutor, taEmpresaDestinataria);
  EXPECT_EQ(second.verAplic, "App 2");
  // A missing tpNF means outgoing, while the 0 of the first event means incoming.
  EXPECT_EQ(second.tpNF, tnSaida);
  // One DEST section serves both events, wherever it stands in the text.
  EXPECT_EQ(second.dest.UF, "RJ");
}

TEST(TEventoNFeLerFromIni, InterestedPartyAndDeliveryProof) {
  TEventoNFe events;
  events.LerFromIni(
      "[EVENTO001]\nchNFe=1\ntpEvento=110150\ncOrgaoAutor=35\ntpAutorizacao=1\n"
      "[autXML01]\nCNPJCPF=11.222.333/0001-81\n[autXML02]\nCNPJCPF=123.456.789-09\n"
      "[autXML03]\nCNPJCPF=\n[autXML04]\nCNPJCPF=33000167000101\n"
      "[EVENTO002]\nchNFe=2\ntpEvento=110130\ndhEntrega=09/06/2020 17:00:00\nnDoc=123456\n"
      "xNome=Recebedor\nlatGPS=-23.5505\nlongGPS=-46,633308\nhashComprovante=abc\n"
      "[EVENTO003]\nchNFe=3\ntpEvento=110131\nnProtEvento=135200000054321\n");
  ASSERT_EQ(events.Evento.Count(), 3);
  const TDetEvento& party = EventAt(events, 0).detEvento;
  EXPECT_EQ(party.tpAutorizacao, taPermite);
  EXPECT_EQ(party.tpAutor, taEmpresaEmitente);
  // The entry with an empty CNPJCPF ends the list, so autXML04 is not read and two remain.
  ASSERT_EQ(party.autXML.Count(), 2);
  EXPECT_EQ(party.autXML.GetItem(0)->CNPJCPF, "11222333000181");
  EXPECT_EQ(party.autXML.GetItem(1)->CNPJCPF, "12345678909");

  const TDetEvento& proof = EventAt(events, 1).detEvento;
  EXPECT_EQ(proof.dhEntrega, EncodeDate(2020, 6, 9) + EncodeTime(17, 0, 0));
  EXPECT_EQ(proof.nDoc, "123456");
  EXPECT_EQ(proof.xNome, "Recebedor");
  EXPECT_DOUBLE_EQ(proof.latGPS, -23.5505);
  EXPECT_DOUBLE_EQ(proof.longGPS, -46.633308);
  EXPECT_EQ(proof.hashComprovante, "abc");
  // The autXML sections belong to the first event's type, so the proof of delivery gets none of
  // them.
  EXPECT_EQ(proof.autXML.Count(), 0);

  EXPECT_EQ(EventAt(events, 2).detEvento.nProtEvento, "135200000054321");
}

TEST(TEventoNFeLerFromIni, IniFromAFileAndBadInput) {
  test::TempDir dir;
  // The file uses CRLF line ends, whereas the texts passed directly use a bare LF.
  test::WriteBytes(dir / "eventos.ini", "[EVENTO001]\r\nchNFe=1\r\n");
  TEventoNFe events;
  EXPECT_TRUE(events.LerFromIni((dir / "eventos.ini").string()));
  EXPECT_EQ(events.Evento.Count(), 1);

  try {
    events.LerFromIni("<evento/>");
    // Reached only when the call returns normally. Without it, a read that raised nothing would
    // pass the test.
    ADD_FAILURE() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "String INI informada não é válida.");
  }
  try {
    events.LerFromIni((dir / "falta.ini").string());
    ADD_FAILURE() << "no exception";
  } catch (const std::exception& e) {
    // Only the end of the message is compared, because the directory in front of the file name
    // changes from run to run.
    EXPECT_THAT(e.what(), HasSubstr("falta.ini não encontrado."));
  }
  // The event read from the file earlier is gone after the failed reads.
  EXPECT_EQ(events.Evento.Count(), 0);
}

}  // namespace
}  // namespace velnor
