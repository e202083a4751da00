// A note's protocol is read whole or not at all, by the note query's reader
// (which also reads the synchronous batch answer) and by the receipt's: a
// required field absent, a field twice or out of the NF-e namespace, a code
// with blanks around it or not of its pattern, a date-time that is none, an
// element where text is due. The query's reader then raises EUnreadableAnswer;
// the receipt's marks that protocol unreadable, keeping its key when it could
// be read. An answer of one note with two protocols that say otherwise is
// unreadable whatever their order; two equal ones read as one.

#include <gtest/gtest.h>

#include <string>

#include "nfe/dfe/unreadable_answer.h"
#include "nfe/messages/batch_receipt.h"
#include "nfe/messages/note_query.h"
#include "tests/nfe/message_fixtures.h"

namespace velnor {
namespace {

const std::string kKey(test::kMessageKey);
const std::string kNs(test::kNFeXmlns);

// The fields of a whole protocol, each one replaceable.
struct Fields {
  std::string tpAmb = "<tpAmb>2</tpAmb>";
  std::string verAplic = "<verAplic>SP_NFE_PL009_V4</verAplic>";
  std::string chNFe = "<chNFe>" + kKey + "</chNFe>";
  std::string dhRecbto = "<dhRecbto>2019-03-20T09:30:00-03:00</dhRecbto>";
  std::string nProt = "<nProt>135190000000001</nProt>";
  std::string cStat = "<cStat>100</cStat>";
  std::string xMotivo = "<xMotivo>Autorizado o uso da NF-e</xMotivo>";
};

std::string Protocol(const Fields& f) {
  return "<protNFe versao=\"4.00\"><infProt Id=\"ID135190000000001\">" + f.tpAmb + f.verAplic + f.chNFe +
         f.dhRecbto + f.nProt + f.cStat + f.xMotivo + "</infProt></protNFe>";
}

std::string QueryAnswer(const std::string& protocols) {
  return "<retConsSitNFe " + kNs +
         " versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>100</cStat><xMotivo>Autorizado</xMotivo>"
         "<cUF>35</cUF><chNFe>" + kKey + "</chNFe>" + protocols + "</retConsSitNFe>";
}

std::string ReceiptAnswer(const std::string& protocols) {
  return "<retConsReciNFe " + kNs +
         " versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP</verAplic><nRec>351000012345678</nRec><cStat>104</cStat>"
         "<xMotivo>Lote processado</xMotivo><cUF>35</cUF>" + protocols + "</retConsReciNFe>";
}

// Why the query's reader refuses the answer; empty when it reads it.
std::string QueryRefusal(const std::string& protocols, TRetConsSitNFe& reader) {
  reader.Arquivo = QueryAnswer(protocols);
  try {
    EXPECT_TRUE(reader.LerXml());
  } catch (const EUnreadableAnswer& e) {
    return e.Reason();
  }
  return "";
}

TEST(WholeProtocol, AProtocolThatCannotBeReadWholeIsNone) {
  struct Case {
    const char* name;
    Fields fields;
    std::string reason;  // a part of the reason
    bool keyRead;        // the key read before the fault
  };
  const auto with = [](std::string Fields::*field, const std::string& value) {
    Fields f;
    f.*field = value;
    return f;
  };
  const std::string evil = "xmlns=\"urn:evil\"";
  const Case cases[] = {
      {"sem tpAmb", with(&Fields::tpAmb, ""), "sem o campo tpAmb", true},
      {"sem verAplic", with(&Fields::verAplic, ""), "sem o campo verAplic", true},
      {"sem chave", with(&Fields::chNFe, ""), "sem o campo chNFe", false},
      {"sem dhRecbto", with(&Fields::dhRecbto, ""), "sem o campo dhRecbto", true},
      {"sem cStat", with(&Fields::cStat, ""), "sem o campo cStat", true},
      {"sem xMotivo", with(&Fields::xMotivo, ""), "sem o campo xMotivo", true},
      {"cStat com brancos", with(&Fields::cStat, "<cStat> 100 </cStat>"), "(cStat) inválido ' 100 '", true},
      {"cStat com letras", with(&Fields::cStat, "<cStat>1OO</cStat>"), "(cStat) inválido '1OO'", true},
      {"cStat de dois dígitos", with(&Fields::cStat, "<cStat>10</cStat>"), "(cStat) inválido '10'", true},
      {"cStat de quatro dígitos", with(&Fields::cStat, "<cStat>1000</cStat>"), "(cStat) inválido '1000'", true},
      {"cStat zero", with(&Fields::cStat, "<cStat>000</cStat>"), "(cStat) inválido '000'", true},
      {"cStat vazio", with(&Fields::cStat, "<cStat></cStat>"), "(cStat) inválido ''", true},
      {"cStat sem namespace", with(&Fields::cStat, "<cStat xmlns=\"\">100</cStat>"),
       "campo cStat fora do namespace da NF-e", true},
      {"cStat de outro namespace", with(&Fields::cStat, "<cStat " + evil + ">100</cStat>"),
       "campo cStat fora do namespace da NF-e", true},
      {"cStat de outro namespace ao lado", with(&Fields::cStat, "<e:cStat xmlns:e=\"urn:evil\">539</e:cStat><cStat>100</cStat>"),
       "campo cStat mais de uma vez", true},
      {"dois cStat", with(&Fields::cStat, "<cStat>100</cStat><cStat>539</cStat>"), "campo cStat mais de uma vez", true},
      {"cStat com elemento", with(&Fields::cStat, "<cStat><b>100</b></cStat>"),
       "o elemento cStat traz elementos onde se espera texto", true},
      {"dhRecbto que não é data", with(&Fields::dhRecbto, "<dhRecbto>ontem</dhRecbto>"),
       "data e hora (dhRecbto) inválida 'ontem'", true},
      {"dhRecbto com brancos", with(&Fields::dhRecbto, "<dhRecbto> 2019-03-20T09:30:00-03:00</dhRecbto>"),
       "data e hora (dhRecbto) inválida", true},
      {"tpAmb desconhecido", with(&Fields::tpAmb, "<tpAmb>3</tpAmb>"), "ambiente (tpAmb) inválido '3'", true},
      {"chave curta", with(&Fields::chNFe, "<chNFe>" + kKey.substr(1) + "</chNFe>"), "chave de acesso inválida", false},
      {"duas chaves", with(&Fields::chNFe, "<chNFe>" + kKey + "</chNFe><chNFe>" + kKey + "</chNFe>"),
       "campo chNFe mais de uma vez", false},
      {"nProt curto", with(&Fields::nProt, "<nProt>13519000000001</nProt>"), "(nProt) inválido", true},
      {"xMotivo vazio", with(&Fields::xMotivo, "<xMotivo> </xMotivo>"), "motivo (xMotivo) vazio", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string protocol = Protocol(c.fields);
    TRetConsSitNFe query;
    const std::string refusal = QueryRefusal(protocol, query);
    EXPECT_NE(refusal.find(c.reason), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find("protocolo da nota " + kKey + ": ") == 0, c.keyRead) << refusal;
    EXPECT_EQ(query.protNFe.cStat, 0);
    EXPECT_EQ(query.XMLprotNFe, "");

    TRetConsReciDFe receipt("NFe");
    receipt.Arquivo = ReceiptAnswer(protocol);
    ASSERT_TRUE(receipt.LerXML());
    ASSERT_EQ(receipt.ProtDFe.Count(), 1);
    const TProtDFeCollectionItem& item = *receipt.ProtDFe.GetItem(0);
    EXPECT_EQ(item.Unreadable, refusal);
    EXPECT_EQ(item.chDFe, c.keyRead ? kKey : "");
    EXPECT_EQ(item.cStat, 0);
    EXPECT_EQ(item.XMLprotDFe, protocol);
  }
  // No infProt at all.
  TRetConsSitNFe query;
  EXPECT_EQ(QueryRefusal("<protNFe versao=\"4.00\"/>", query), "protocolo (protNFe) sem infProt");
}

TEST(WholeProtocol, AWholeProtocolReadsAsItStands) {
  Fields prefixed;
  prefixed.cStat = "<n:cStat xmlns:n=\"http://www.portalfiscal.inf.br/nfe\">100</n:cStat>";
  Fields unknownBeside;
  unknownBeside.xMotivo += "<obs><cStat>539</cStat></obs>";
  Fields noNumber;
  noNumber.nProt = "<nProt></nProt>";
  for (const Fields& fields : {Fields{}, prefixed, unknownBeside, noNumber}) {
    TRetConsSitNFe query;
    EXPECT_EQ(QueryRefusal(Protocol(fields), query), "");
    EXPECT_EQ(query.protNFe.cStat, 100);
    EXPECT_EQ(query.protNFe.chNFe, kKey);
    EXPECT_EQ(query.protNFe.tpAmb, taHomologacao);
    EXPECT_EQ(query.protNFe.nProt, fields.nProt == noNumber.nProt ? "" : "135190000000001");
    EXPECT_EQ(query.XMLprotNFe, Protocol(fields));
  }
}

TEST(WholeProtocol, TwoProtocolsOfOneNoteCountOnlyWhenTheySayTheSame) {
  Fields refused;
  refused.cStat = "<cStat>539</cStat>";
  refused.xMotivo = "<xMotivo>Rejeição: Duplicidade</xMotivo>";
  Fields otherNumber;
  otherNumber.nProt = "<nProt>135190000000002</nProt>";
  Fields otherNote;
  otherNote.chNFe = "<chNFe>" + kKey.substr(0, 43) + (kKey.back() == '9' ? "8" : "9") + "</chNFe>";
  Fields otherReason;
  otherReason.xMotivo = "<xMotivo>Autorizado</xMotivo>";
  const std::string authorised = Protocol(Fields{});
  for (const bool authorisedFirst : {true, false}) {
    for (const Fields& other : {refused, otherNumber, otherNote}) {
      const std::string protocols =
          authorisedFirst ? authorised + Protocol(other) : Protocol(other) + authorised;
      TRetConsSitNFe query;
      EXPECT_NE(QueryRefusal(protocols, query), "") << protocols;
      EXPECT_EQ(query.protNFe.cStat, 0);
    }
    // Equal ones, even with another reason, read as one.
    TRetConsSitNFe query;
    const std::string same = authorisedFirst ? authorised + Protocol(otherReason) : authorised + authorised;
    EXPECT_EQ(QueryRefusal(same, query), "");
    EXPECT_EQ(query.protNFe.cStat, 100);
    EXPECT_EQ(query.XMLprotNFe, authorised);
  }
  // The refusal's reason names both statuses.
  TRetConsSitNFe query;
  EXPECT_EQ(QueryRefusal(Protocol(refused) + authorised, query),
            "dois protocolos diferentes da nota " + kKey + " (539 e 100)");
}

}  // namespace
}  // namespace velnor
