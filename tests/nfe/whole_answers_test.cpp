// Every answer read whole at every level: each reader's status is one cStat of
// three digits as written, in the NF-e namespace (its letter case as written);
// a registration carries its protocol number and time, a voiding on record its
// time and, voided now, its number; a batch that holds a protocol or a
// registration says it processed the batch; a protNFe holds one infProt; an
// authorisation or denial carries its number, the note's digest and the
// environment asked. The shared samples' protocols still read.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "nfe/dfe/unreadable_answer.h"
#include "nfe/messages/batch_receipt.h"
#include "nfe/messages/csc_administration.h"
#include "nfe/messages/distribution_answer.h"
#include "nfe/messages/note_query.h"
#include "nfe/messages/number_voiding.h"
#include "nfe/messages/protocol_reading.h"
#include "nfe/messages/registry_query.h"
#include "nfe/messages/ret_env_evento.h"
#include "nfe/messages/service_status.h"
#include "tests/nfe/message_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

const std::string kKey(test::kMessageKey);
const std::string kNs(test::kNFeXmlns);
// Namespace names are compared letter for letter, so an element under this spelling is not one of
// the NF-e's.
constexpr const char* kUpperCaseNFe = "HTTP://WWW.PORTALFISCAL.INF.BR/NFE";

// The root declares the NF-e namespace as the default, so the elements of body inherit it unless
// they carry an xmlns of their own. The foreign namespace cases rely on this.
std::string Root(const std::string& name, const std::string& body) {
  return "<" + name + " versao=\"4.00\" " + kNs + ">" + body + "</" + name + ">";
}

// The status read by a reader from an answer whose cStat markup is `status`;
// EUnreadableAnswer as the reader raises it.
struct StatusReader {
  // Shown in failure traces, and also compared as text in the status test, which treats "registro
  // do evento" apart. Renaming that entry means changing the comparison too.
  const char* name;
  std::string code;  // the answer's status as the authority writes it
  std::function<int(const std::string& status)> read;
};

// The method comes as a member pointer because the readers name it differently (LerXml, LerXML,
// LerResposta, LerRetorno). Reader needs only the fields Arquivo and cStat, with no common base.
// An EUnreadableAnswer passes through, so callers that expect one wrap the call in Refusal.
template <typename Reader>
int Read(Reader& reader, const std::string& xml, bool (Reader::*method)()) {
  reader.Arquivo = xml;
  EXPECT_TRUE((reader.*method)()) << xml;
  return reader.cStat;
}

// cStat is whole markup here, not a bare code, so a case can repeat it, empty it or move it to
// another namespace. The fields go last inside infEvento, after an nSeqEvento of 1 that is already
// written. The namespace is inherited from the root around it.
std::string Registration(const std::string& cStat, const std::string& fields) {
  return "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SP</verAplic><cOrgao>35</cOrgao>" + cStat +
         "<xMotivo>Evento</xMotivo><chNFe>" + kKey + "</chNFe><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>" +
         fields + "</infEvento></retEvento>";
}

const std::string kRegistered =
    "<dhRegEvento>2019-03-20T10:00:00-03:00</dhRegEvento><nProt>135190000000002</nProt>";

// The status given here is the batch's own; the entries carry theirs inside infEvento. The two can
// therefore disagree, which the batch tests use.
std::string EventBatch(const std::string& cStat, const std::string& entries) {
  return Root("retEnvEvento", "<idLote>1</idLote><tpAmb>2</tpAmb><verAplic>SP</verAplic><cOrgao>35</cOrgao>" + cStat +
                                  "<xMotivo>Lote</xMotivo>" + entries);
}

// The fields follow cUF inside infInut, so a case chooses whether the time and the number are
// present.
std::string Voiding(const std::string& cStat, const std::string& fields) {
  return Root("retInutNFe", "<infInut><tpAmb>2</tpAmb><verAplic>SP</verAplic>" + cStat +
                                "<xMotivo>Inutilização</xMotivo><cUF>35</cUF>" + fields + "</infInut>");
}

// Puts the status markup into a small answer for each reader. The codes are ones whose answer
// stands without further fields: 225 for a batch, since 103 needs nRec; 573 for an event, since
// 135 needs its number and time; 241 for a voiding, since 102 needs both as well. With such a code
// a refusal can be put down to the status.
std::vector<StatusReader> Readers() {
  // The lambdas copy this string, because they run after the function has returned.
  const std::string head = "<tpAmb>2</tpAmb><verAplic>SP</verAplic>";
  return {
      {"situação do serviço", "107",
       [=](const std::string& s) {
         TRetConsStatServ r;
         return Read(r, Root("retConsStatServ", head + s + "<xMotivo>ok</xMotivo><cUF>35</cUF>"),
                     &TRetConsStatServ::LerXml);
       }},
      {"lote", "225",
       [=](const std::string& s) {
         TretEnvNFe r;
         return Read(r, Root("retEnviNFe", head + s + "<xMotivo>Rejeição</xMotivo><cUF>35</cUF>"), &TretEnvNFe::LerXml);
       }},
      {"recibo", "105",
       [=](const std::string& s) {
         TRetConsReciDFe r("NFe");
         return Read(r, Root("retConsReciNFe", head + "<nRec>351000012345678</nRec>" + s + "<xMotivo>x</xMotivo>"),
                     &TRetConsReciDFe::LerXML);
       }},
      {"consulta da nota", "217",
       [=](const std::string& s) {
         // LerXml of this reader can also be given a root name, as the synchronous batch case
         // does, so it is called directly instead of through Read.
         TRetConsSitNFe r;
         r.Arquivo = Root("retConsSitNFe", head + s + "<xMotivo>x</xMotivo><cUF>35</cUF><chNFe>" + kKey + "</chNFe>");
         EXPECT_TRUE(r.LerXml());
         return r.cStat;
       }},
      {"lote de eventos", "128",
       [=](const std::string& s) {
         TRetEventoNFe r;
         return Read(r, EventBatch(s, ""), &TRetEventoNFe::LerResposta);
       }},
      {"registro do evento", "573",
       [=](const std::string& s) {
         // The batch status is fixed at a sound 128 and the markup under test goes into the
         // registration. The value returned by Read is the batch's, so it is dropped and the
         // status of the first registration is returned instead.
         TRetEventoNFe r;
         Read(r, EventBatch("<cStat>128</cStat>", Registration(s, "")), &TRetEventoNFe::LerResposta);
         return r.retEvento.Items(0)->RetInfEvento.cStat;
       }},
      {"inutilização", "241",
       [=](const std::string& s) {
         TRetInutNFe r;
         return Read(r, Voiding(s, ""), &TRetInutNFe::LerRetorno);
       }},
      {"cadastro", "259",
       [=](const std::string& s) {
         TRetConsCad r;
         return Read(r, Root("retConsCad", "<infCons><verAplic>SP</verAplic>" + s + "<xMotivo>x</xMotivo></infCons>"),
                     &TRetConsCad::LerXML);
       }},
      {"distribuição", "137",
       [=](const std::string& s) {
         TRetDistDFeInt r("NFe");
         return Read(r, Root("retDistDFeInt", head + s + "<xMotivo>x</xMotivo>"), &TRetDistDFeInt::LerXml);
       }},
      {"CSC", "150",
       [=](const std::string& s) {
         TRetAdmCSCNFCe r;
         return Read(r, Root("retAdmCscNFCe", "<tpAmb>2</tpAmb><indOp>1</indOp>" + s + "<xMotivo>x</xMotivo>"),
                     &TRetAdmCSCNFCe::LerXml);
       }},
  };
}

// The reason a reading gives; empty when it reads.
std::string Refusal(const std::function<void()>& reading) {
  // Only EUnreadableAnswer is turned into text; another exception goes on to the test framework
  // and fails the test. Expectations inside the reading still count, so a reader that returns
  // false without throwing is noticed too.
  try {
    reading();
  } catch (const EUnreadableAnswer& e) {
    return e.Reason();
  }
  return "";
}

// A case's expectation: read (an empty `expected`), or refused for a reason
// holding `expected`.
void ExpectRefusal(const std::string& reason, const std::string& expected) {
  // The empty case needs its own comparison: a search for an empty string succeeds in any text, so
  // the other branch would accept every refusal as a reading.
  if (expected.empty())
    EXPECT_EQ(reason, "");
  else
    EXPECT_NE(reason.find(expected), std::string::npos) << reason;
}

TEST(WholeAnswers, EachReaderTakesOneStatusOfThreeDigitsAsWritten) {
  for (const StatusReader& reader : Readers()) {
    SCOPED_TRACE(reader.name);
    const std::string code = reader.code;
    std::string lettered = code;
    // Puts a capital letter O in place of the middle digit: 107 becomes 1O7, which must not be
    // read as a number.
    lettered[1] = 'O';
    // With 107 as the code, blanks around it are not trimmed away and 0107 is refused although its
    // value is equal. Two statuses are refused even when they agree. In the last case the 999
    // belongs to another namespace, so it is neither read nor counted as a second status.
    const struct {
      std::string markup;
      std::string reason;  // a part of the reason; empty: read as `code`
    } cases[] = {
        {"<cStat>" + code + "</cStat>", ""},
        {"<cStat> " + code + " </cStat>", "(cStat) inválido ' " + code + " '"},
        {"<cStat>0" + code + "</cStat>", "(cStat) inválido '0" + code + "'"},
        {"<cStat>" + lettered + "</cStat>", "(cStat) inválido '" + lettered + "'"},
        {"<cStat></cStat>", "(cStat) inválido ''"},
        {"<cStat>" + code + "</cStat><cStat>" + code + "</cStat>", "mais de um código de situação (cStat)"},
        {"<cStat>108</cStat><cStat>" + code + "</cStat>", "mais de um código de situação (cStat)"},
        {"<cStat xmlns=\"urn:outro\">999</cStat><cStat>" + code + "</cStat>", ""},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.markup);
      // Starts at -1 so that a reading that never finished cannot pass for a status, nor for the 0
      // of an answer that tells none.
      int read = -1;
      const std::string reason = Refusal([&] { read = reader.read(c.markup); });
      if (c.reason.empty()) {
        EXPECT_EQ(reason, "");
        EXPECT_EQ(read, std::stoi(code));
      } else {
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
      }
    }
    // A status of a namespace written in other letters is none of the NF-e's:
    // the answer tells none (which its service refuses), and a registration
    // without its status is unreadable.
    int read = -1;
    const std::string reason =
        Refusal([&] { read = reader.read("<cStat xmlns=\"" + std::string(kUpperCaseNFe) + "\">" + code + "</cStat>"); });
    if (std::string(reader.name) == "registro do evento") {
      EXPECT_NE(reason.find("sem código de situação (cStat)"), std::string::npos) << reason;
      continue;
    }
    EXPECT_EQ(reason, "");
    // The reader accepts the answer and leaves 0 as the sign that no status was told, so a caller
    // has to check for 0 itself.
    EXPECT_EQ(read, 0);
  }
}

TEST(WholeAnswers, ARegistrationCarriesItsProtocolNumberAndTime) {
  // 135, 136 and 155 are read with both fields, while 573 is read with neither. A field given
  // twice is refused even if one of its values is good: kRegistered already holds an nProt, so one
  // more makes two, and Registration has written nSeqEvento 1 before the added 2.
  const struct {
    const char* name;
    std::string cStat;
    std::string fields;
    std::string reason;  // a part of it; empty: read
  } cases[] = {
      {"135 inteiro", "135", kRegistered, ""},
      {"136 inteiro", "136", kRegistered, ""},
      {"155 inteiro", "155", kRegistered, ""},
      {"135 sem nProt", "135", "<dhRegEvento>2019-03-20T10:00:00-03:00</dhRegEvento>", "sem o campo nProt"},
      {"135 nProt vazio", "135", "<dhRegEvento>2019-03-20T10:00:00-03:00</dhRegEvento><nProt></nProt>",
       "número de protocolo (nProt) inválido ''"},
      {"135 nProt abc", "135", "<dhRegEvento>2019-03-20T10:00:00-03:00</dhRegEvento><nProt>abc</nProt>",
       "número de protocolo (nProt) inválido 'abc'"},
      {"135 sem dhRegEvento", "135", "<nProt>135190000000002</nProt>", "sem o campo dhRegEvento"},
      {"135 dhRegEvento ontem", "135", "<dhRegEvento>ontem</dhRegEvento><nProt>135190000000002</nProt>",
       "data e hora (dhRegEvento) inválida 'ontem'"},
      {"135 dois nProt", "135", kRegistered + "<nProt>135190000000003</nProt>", "campo nProt mais de uma vez"},
      {"135 de duas sequências", "135", "<nSeqEvento>2</nSeqEvento>" + kRegistered, "campo nSeqEvento mais de uma vez"},
      {"573 sem protocolo", "573", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TRetEventoNFe reader;
    reader.Arquivo = EventBatch("<cStat>128</cStat>", Registration("<cStat>" + c.cStat + "</cStat>", c.fields));
    // The batch itself is sound at 128, so a refusal comes from the registration inside it.
    const std::string reason = Refusal([&] { EXPECT_TRUE(reader.LerResposta()); });
    if (c.reason.empty()) {
      EXPECT_EQ(reason, "");
      // Registrations that read end here; the checks below are for the faulty ones.
      continue;
    }
    // The reason names the status and the note before the fault, so one bad entry of a batch can
    // be found: "registro 135 do evento da nota", the key, then ": sem o campo nProt".
    EXPECT_NE(reason.find("registro " + c.cStat + " do evento da nota " + kKey + ": " + c.reason), std::string::npos)
        << reason;
    // The same registration in a note query's answer; stored, it reads as it stands.
    const std::string event = "<procEventoNFe versao=\"1.00\">" +
                              Registration("<cStat>" + c.cStat + "</cStat>", c.fields) + "</procEventoNFe>";
    // The query's own fields are in order, so the refusal must come from the event nested in it.
    // This keeps both ways of receiving a registration equally strict.
    TRetConsSitNFe query;
    query.Arquivo = Root("retConsSitNFe", "<tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>217</cStat>"
                                                 "<xMotivo>x</xMotivo><cUF>35</cUF><chNFe>" + kKey + "</chNFe>" + event);
    EXPECT_NE(Refusal([&] { query.LerXml(); }).find(c.reason), std::string::npos);
    // LerXml reads a stored document and LerResposta an answer. The same faulty registration
    // passes here, so the demand for number and time must stay out of LerXml, or stored events
    // like these would no longer open.
    TRetEventoNFe stored;
    stored.Arquivo = Root("procEventoNFe", Registration("<cStat>" + c.cStat + "</cStat>", c.fields));
    EXPECT_EQ(Refusal([&] { stored.LerXml(); }), "");
  }
}

// Readings of one kind of answer, each a case of a table; a reading that is
// not refused reads.
std::function<void()> EventBatchReading(std::string status, std::string registrations) {
  // The strings are copied into the lambda, as the reading runs later, when Refusal calls it from
  // the loop over the table.
  return [=] {
    TRetEventoNFe r;
    r.Arquivo = EventBatch(status, registrations);
    EXPECT_TRUE(r.LerResposta());
  };
}

// The body is everything under the root, status included. This reader is for the answer that
// brings a receipt, so a processed batch (104) is refused here.
std::function<void()> AsyncBatchReading(std::string body) {
  return [=] {
    TretEnvNFe r;
    r.Arquivo = Root("retEnviNFe", body);
    EXPECT_TRUE(r.LerXml());
  };
}

std::function<void()> ReceiptReading(std::string body) {
  return [=] {
    TRetConsReciDFe r("NFe");
    r.Arquivo = Root("retConsReciNFe", body);
    EXPECT_TRUE(r.LerXML());
  };
}

TEST(WholeAnswers, OnlyABatchProcessedHoldsProtocolsOrRegistrations) {
  const std::string registration = Registration("<cStat>135</cStat>", kRegistered);
  // A refused event registers nothing, so it may stand in a batch that was not processed.
  const std::string refusal = Registration("<cStat>573</cStat>", "");
  // The mere presence of a protNFe decides: the empty ones here are enough for a refusal, unless
  // they belong to another namespace. In the 215 batch the refused event comes first and the
  // registration second, and the reason names 135, so the check has to go past the first entry.
  const struct {
    const char* name;
    std::function<void()> reading;
    std::string reason;  // a part of it; empty: read
  } cases[] = {
      {"eventos 128 com registro", EventBatchReading("<cStat>128</cStat>", registration), ""},
      {"eventos 215 com recusa", EventBatchReading("<cStat>215</cStat>", refusal), ""},
      {"eventos 215 com registro",
       EventBatchReading("<cStat>215</cStat>", refusal + registration),
       "lote de eventos com situação 215 traz o registro de um evento (135)"},
      {"lote síncrono 105 com protocolo",
       [&] {
         // The synchronous answer shares its root with the asynchronous one but is read by the
         // note query's reader, which is given that root name.
         TRetConsSitNFe r;
         r.Arquivo = Root("retEnviNFe", "<tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>105</cStat>"
                                               "<xMotivo>x</xMotivo><cUF>35</cUF><protNFe versao=\"4.00\"/>");
         r.LerXml({"retEnviNFe"});
       },
       "lote com situação 105 traz o protocolo de uma nota (protNFe)"},
      {"lote assíncrono 103 com protocolo",
       AsyncBatchReading("<tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>103</cStat>"
                         "<xMotivo>x</xMotivo><cUF>35</cUF><infRec><nRec>351000012345678</nRec>"
                         "</infRec><protNFe versao=\"4.00\"/>"),
       "lote com situação 103 traz o protocolo de uma nota (protNFe)"},
      {"lote assíncrono 104",
       AsyncBatchReading("<tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>104</cStat>"
                         "<xMotivo>x</xMotivo><cUF>35</cUF><protNFe versao=\"4.00\"/>"),
       "lote processado (104) na resposta que devia trazer o recibo"},
      {"lote 103 sem recibo",
       AsyncBatchReading("<tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>103</cStat>"
                         "<xMotivo>x</xMotivo><cUF>35</cUF>"),
       "sem o campo nRec"},
      {"recibo 225 com protocolo",
       ReceiptReading("<tpAmb>2</tpAmb><verAplic>SP</verAplic><nRec>351000012345678"
                      "</nRec><cStat>225</cStat><xMotivo>x</xMotivo><protNFe/>"),
       "lote com situação 225 traz o protocolo de uma nota (protNFe)"},
      {"recibo 225 com protocolo de outro namespace",
       ReceiptReading("<tpAmb>2</tpAmb><verAplic>SP</verAplic><nRec>351000012345678"
                      "</nRec><cStat>225</cStat><xMotivo>x</xMotivo>"
                      "<protNFe xmlns=\"urn:outro\"/>"),
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string reason = Refusal(c.reading);
    ExpectRefusal(reason, c.reason);
  }
}

TEST(WholeAnswers, AVoidingOnRecordCarriesItsTimeAndVoidedNowItsNumber) {
  const std::string received = "<dhRecbto>2019-03-20T10:00:00-03:00</dhRecbto>";
  const std::string number = "<nProt>135190000000004</nProt>";
  // The demands fall in steps: 102 needs time and number, 563 the time alone, 241 neither. A field
  // that is present must also be well formed, so "abc" is no number, and a date that ends at its T
  // without a time is refused.
  const struct {
    const char* name;
    std::string cStat;
    std::string fields;
    std::string reason;  // a part of it; empty: read
  } cases[] = {
      {"102 inteira", "102", received + number, ""},
      {"563 sem número", "563", received, ""},
      {"241 sem data nem número", "241", "", ""},
      {"102 sem data nem número", "102", "", "inutilização 102: sem o campo dhRecbto"},
      {"102 sem número", "102", received, "inutilização 102: sem o campo nProt"},
      {"102 número abc", "102", received + "<nProt>abc</nProt>", "número de protocolo (nProt) inválido 'abc'"},
      {"102 data que não é", "102", "<dhRecbto>1899-12-30T</dhRecbto>" + number, "data e hora (dhRecbto) inválida"},
      {"563 sem data", "563", number, "inutilização 563: sem o campo dhRecbto"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TRetInutNFe reader;
    reader.Arquivo = Voiding("<cStat>" + c.cStat + "</cStat>", c.fields);
    const std::string reason = Refusal([&] { EXPECT_TRUE(reader.LerRetorno()); });
    ExpectRefusal(reason, c.reason);
  }
}

// Takes the inner markup as it comes, so a case can hold two infProt elements or one in another
// namespace.
std::string Protocol(const std::string& info) { return "<protNFe versao=\"4.00\">" + info + "</protNFe>"; }

// A tpAmb of 2 matches the homologation environment used by ProtocolFault, and 1 is production.
// The text must begin with the bare infProt tag: a case below cuts its 9 characters off with
// substr(9) to put a tag with another namespace in its place.
std::string Info(const std::string& cStat, const std::string& tpAmb, const std::string& extra) {
  return "<infProt><tpAmb>" + tpAmb + "</tpAmb><verAplic>SP</verAplic><chNFe>" + kKey +
         "</chNFe><dhRecbto>2019-03-20T09:30:00-03:00</dhRecbto>" + extra + "<cStat>" + cStat +
         "</cStat><xMotivo>Motivo</xMotivo></infProt>";
}

// The protocol's fault for the homologation environment: EUnreadableAnswer's
// reason or the decision's.
std::string ProtocolFault(const std::string& protocol) {
  // Works in two steps: ReadWholeProtocol fills the fields or throws, and only a protocol that was
  // read goes on to ProcessedProtocolFault, which also weighs the environment. An empty result
  // means that both steps accepted it.
  const std::string answer = Root("nfeProc", protocol);
  const xml::IndexedXml read = ReadXmlText(answer);
  const AnswerPlaces places(read);
  TProtocolFields fields;
  // The search for the protNFe runs inside the lambda as well, so an unreadable answer found at
  // that point is also returned as a reason.
  const std::string reason =
      Refusal([&] { ReadWholeProtocol(places, places.Child(places.Root("nfeProc"), "protNFe"), fields); });
  return reason.empty() ? ProcessedProtocolFault(fields, taHomologacao) : reason;
}

TEST(WholeAnswers, AnAuthorisationOrDenialCarriesItsNumberDigestAndEnvironment) {
  const std::string number = "<nProt>135190000000001</nProt>";
  const std::string digest = "<digVal>bTlaclFUS014djdBMUJsbmYvbm1OR1ZYK044PQ==</digVal>";
  // 100 and 302 are taken with number and digest, while 539 needs neither. An infProt in the other
  // namespace counts as absent, but a single nProt there is reported as outside the NF-e namespace
  // instead of being passed over. With two infProt elements neither is picked, even though both
  // are complete.
  const struct {
    const char* name;
    std::string protocol;
    std::string fault;  // a part of it; empty: taken
  } cases[] = {
      {"100 inteiro", Protocol(Info("100", "2", number + digest)), ""},
      {"302 inteiro", Protocol(Info("302", "2", number + digest)), ""},
      {"539 sem número nem digest", Protocol(Info("539", "2", "")), ""},
      {"100 sem digVal", Protocol(Info("100", "2", number)), "protocolo 100 da nota " + kKey + " sem o digest"},
      {"100 de produção", Protocol(Info("100", "1", number + digest)), "de outro ambiente (tpAmb 1)"},
      {"dois infProt, 100 e 302",
       Protocol(Info("100", "2", number + digest) + Info("302", "2", number + digest)),
       "protocolo (protNFe) com mais de um infProt"},
      {"infProt em namespace de outras letras",
       Protocol("<infProt xmlns=\"" + std::string(kUpperCaseNFe) + "\">" +
                Info("100", "2", number + digest).substr(9)),
       "protocolo (protNFe) sem infProt"},
      {"campos em namespace de outras letras",
       Protocol(Info("100", "2", "<nProt xmlns=\"" + std::string(kUpperCaseNFe) + "\">135190000000001</nProt>" + digest)),
       "campo nProt fora do namespace da NF-e"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string fault = ProtocolFault(c.protocol);
    ExpectRefusal(fault, c.fault);
  }
}

// The shared samples' protocols, of layouts 3.10 and 4.00, read whole and are
// taken in their own environment.
TEST(WholeAnswers, TheSharedSamplesProtocolsStillRead) {
  for (const char* sample : {"2017protocoled.xml", "nfe_layout4_com_prot.xml", "nfe_writer/nfe55_v400_protocolo.xml"}) {
    SCOPED_TRACE(sample);
    std::string text = test::ReadBytes(test::SamplesDir() / sample);
    // Drops whatever stands before the root. The sample must contain an nfeProc: otherwise find
    // gives npos and substr throws out_of_range.
    text = text.substr(text.find("<nfeProc"));
    const xml::IndexedXml read = ReadXmlText(text);
    const AnswerPlaces places(read);
    const AnswerPlaces::Element protocol = places.Child(places.Root("nfeProc"), "protNFe");
    // Ends the whole test at the first sample without a protocol, since there would be nothing to
    // read.
    ASSERT_NE(protocol, AnswerPlaces::kNone);
    TProtocolFields fields;
    EXPECT_EQ(Refusal([&] { ReadWholeProtocol(places, protocol, fields); }), "");
    EXPECT_EQ(fields.cStat, 100);
    // The sample's own environment is asked for, so the check does not depend on which one it was
    // issued in. The next line asks for the opposite one and must get a fault, which shows that
    // the environment is really compared.
    EXPECT_EQ(ProcessedProtocolFault(fields, fields.tpAmb), "");
    EXPECT_NE(ProcessedProtocolFault(fields, fields.tpAmb == taProducao ? taHomologacao : taProducao), "");
  }
}

}  // namespace
}  // namespace velnor
