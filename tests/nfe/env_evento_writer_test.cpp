/*
 * Checks the XML that GerarXML writes for event batches, and the file names derived from them.
 * Requests come from the shared fixture, are changed where a case needs it, and are written to
 * Gerador.ArquivoFormatoXML. The text is then validated against the NF-e schemas or searched for
 * fragments. GerarXML also fills in the event's id and collects problems in ListaDeAlertas. Its
 * result depends on that list, which the alert test uses to tell alerts from hard errors.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "fiscal/time/time_zones.h"
#include "nfe/messages/env_evento.h"
#include "tests/nfe/event_fixtures.h"
#include "tests/support/test_paths.h"
#include "tests/support/xml_schema.h"

namespace velnor {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

std::filesystem::path Schema(const std::string& name) {
  return test::SchemasDir() / "PL_009_V4" / name;
}

// Gives the text inside the first element with this name, or an empty string if either tag is
// missing. The start tag must have no attributes. The 2 stands for the angle brackets: for
// dhEvento the content begins 10 characters after the tag does.
std::string Between(const std::string& xml, const std::string& tag) {
  const std::size_t start = xml.find("<" + tag + ">");
  const std::size_t end = xml.find("</" + tag + ">", start);
  if (start == std::string::npos || end == std::string::npos) return {};
  return xml.substr(start + tag.size() + 2, end - start - tag.size() - 2);
}

// The detEvento element alone, as a document of the NF-e namespace.
std::string DetailDocument(const std::string& xml) {
  // The trailing blank means that the element must have an attribute. Only the first event's
  // details are found.
  const std::size_t start = xml.find("<detEvento ");
  const std::size_t end = xml.find("</detEvento>");
  if (start == std::string::npos || end == std::string::npos) return {};
  // The 12 is the length of the end tag, which belongs to the result.
  std::string detail = xml.substr(start, end + 12 - start);
  // Position 11 is just after the element's name and its blank. The namespace is declared on an
  // outer element, so the part cut out would lose it and fail the schema.
  detail.insert(11, "xmlns=\"http://www.portalfiscal.inf.br/nfe\" ");
  return detail;
}

struct SchemaCase {
  TpcnTpEvento type;
  int model;
  // A request schema, or the general one when the type's schema covers its
  // details only.
  const char* request;
  // Schema for the detEvento element on its own, which the general request schema does not cover.
  const char* details;
};

TEST(TEventoNFeGerarXML, RequestsValidateAgainstTheirSchemas) {
  // The model matters for some types only: a cancellation uses the same schemas for 55 and 65,
  // whereas EPEC has its own details schema for each.
  const SchemaCase cases[] = {
      {teCCe, 55, "envCCe_v1.00.xsd", "e110110_v1.00.xsd"},
      {teCancelamento, 55, "envEventoCancNFe_v1.00.xsd", "e110111_v1.00.xsd"},
      {teCancelamento, 65, "envEventoCancNFe_v1.00.xsd", "e110111_v1.00.xsd"},
      {teManifDestConfirmacao, 55, "envConfRecebto_v1.00.xsd", "e210200_v1.00.xsd"},
      {teManifDestCiencia, 55, "envConfRecebto_v1.00.xsd", "e210210_v1.00.xsd"},
      {teManifDestDesconhecimento, 55, "envConfRecebto_v1.00.xsd", "e210220_v1.00.xsd"},
      {teManifDestOperNaoRealizada, 55, "envConfRecebto_v1.00.xsd", "e210240_v1.00.xsd"},
      {teEPECNFe, 55, "envEPEC_v1.00.xsd", "e110140NFe_v1.00.xsd"},
      {teEPECNFe, 65, "envEvento_v1.00.xsd", "e110140NFCe_v1.00.xsd"},
      {teCancSubst, 65, "envEventoCancSubst_v1.00.xsd", "e110112_v1.00.xsd"},
      {teComprEntregaNFe, 55, "envEventoEntregaNFe_v1.00.xsd", "e110130_v1.00.xsd"},
      {teCancComprEntregaNFe, 55, "envEventoCancEntregaNFe_v1.00.xsd", "e110131_v1.00.xsd"},
      {teAtorInteressadoNFe, 55, "envEventoAtorInteressado_v1.00.xsd", "e110150_v1.00.xsd"},
      {tePedProrrog1, 55, "envEvento_v1.00.xsd", "envPProrrogNFe_v1.0.xsd"},
      {teCanPedProrrog1, 55, "envEvento_v1.00.xsd", "envCancelPProrrogNFe_v1.0.xsd"},
  };
  for (const SchemaCase& c : cases) {
    TEventoNFe request;
    TInfEventoCollectionItem& item = test::AddEvent(request, c.type, c.model);
    // The schema takes one downloader per event.
    if (c.type == teAtorInteressadoNFe) item.InfEvento.detEvento.autXML.Delete(1);
    // On failure the collected alerts are printed, as they explain a false result.
    EXPECT_TRUE(request.GerarXML()) << c.request << ": "
                                    << testing::PrintToString(request.Gerador.ListaDeAlertas);
    const std::string& xml = request.Gerador.ArquivoFormatoXML;
    EXPECT_THAT(test::SchemaErrors(xml, Schema(c.request)), IsEmpty())
        << c.request << " model " << c.model << "\n" << xml;
    // The second validation covers the rules for the details, which the request schema may leave
    // out. An empty DetailDocument, when no detEvento was written, would fail here too.
    EXPECT_THAT(test::SchemaErrors(DetailDocument(xml), Schema(c.details)), IsEmpty())
        << c.details << " model " << c.model << "\n" << xml;
  }
}

// The carrier's conditions of use carry an accent the schema's list needs: it
// validates when the writer keeps accents.
TEST(TEventoNFeGerarXML, InterestedPartyThatAllowsSubcontractorsValidatesWithAccentsKept) {
  TEventoNFe request;
  // Has to be set before GerarXML, which applies the option while it writes the text.
  request.Gerador.Opcoes.RetirarAcentos = false;
  TDetEvento& det = test::AddEvent(request, teAtorInteressadoNFe).InfEvento.detEvento;
  det.tpAutorizacao = taPermite;
  // Removes the second of the fixture's two downloaders, since the schema accepts one.
  det.autXML.Delete(1);
  EXPECT_TRUE(request.GerarXML());
  const std::string& xml = request.Gerador.ArquivoFormatoXML;
  EXPECT_THAT(xml, HasSubstr("<tpAutorizacao>1</tpAutorizacao><xCondUso>O emitente ou destinatário"));
  EXPECT_THAT(test::SchemaErrors(xml, Schema("envEventoAtorInteressado_v1.00.xsd")), IsEmpty());
}

// The fields from type to cOrgao are the input, and the rest is what the XML must show. An empty
// author or a cOrgao of 0 asks the writer to take the value from the key. The last field tells
// whether the key must cause an alert.
struct IdentifierCase {
  const char* name;
  TpcnTpEvento type;
  std::string key;
  std::string author;
  int nSeq;
  int cOrgao;
  std::string id;
  std::string authorElement;
  std::string orgaoElement;
  std::string offset;
  bool keyAlert;
};

TEST(TEventoNFeGerarXML, IdentifierAuthorAndEventTime) {

  const std::string key = test::EventKey();
  // A key that begins with state code 13, for the cases where the state decides the issuing body
  // or the offset.
  const std::string amKey = test::EventKey(55, 1, test::kIssuerCnpj, 13);
  const std::string cpfKey = test::EventKey(55, 920, test::kValidCpf);
  // The second position counts the point already inserted, so the blank falls after the ninth
  // digit. The Id is built from the digits alone, while chNFe keeps the text as given and causes
  // the alert.
  std::string punctuated = key;
  punctuated.insert(4, ".");
  punctuated.insert(10, " ");
  // Three zeros and the 11 digits make the 14 of a CNPJ. With a series 920 key, a cancellation
  // writes this author as a CPF of 11 digits, but a manifestation keeps all 14 as a CNPJ.
  const std::string cpfIn14 = std::string("000") + test::kValidCpf;

  const IdentifierCase cases[] = {
      {"sequence 1", teCCe, key, test::kIssuerCnpj, 1, 0, "ID110110" + key + "01",
       "<CNPJ>11222333000181</CNPJ>", "<cOrgao>35</cOrgao>", "-03:00", false},
      {"sequence 12", teCCe, key, test::kIssuerCnpj, 12, 0, "ID110110" + key + "12",
       "<CNPJ>11222333000181</CNPJ>", "<cOrgao>35</cOrgao>", "-03:00", false},
      {"punctuated key", teCancelamento, punctuated, "11.222.333/0001-81", 1, 0,
       "ID110111" + key + "01", "<CNPJ>11222333000181</CNPJ>", "<cOrgao>35</cOrgao>", "-03:00",
       true},
      {"author from the key", teCancelamento, key, "", 1, 0, "ID110111" + key + "01",
       "<CNPJ>11222333000181</CNPJ>", "<cOrgao>35</cOrgao>", "-03:00", false},
      {"CPF issuer from the key", teCancelamento, cpfKey, "", 1, 0, "ID110111" + cpfKey + "01",
       "<CPF>12345678909</CPF>", "<cOrgao>35</cOrgao>", "-03:00", false},
      {"series 920 cancellation", teCancelamento, cpfKey, cpfIn14, 1, 0,
       "ID110111" + cpfKey + "01", "<CPF>12345678909</CPF>", "<cOrgao>35</cOrgao>", "-03:00",
       false},
      {"series 920 manifestation", teManifDestCiencia, cpfKey, cpfIn14, 1, 91,
       "ID210210" + cpfKey + "01", "<CNPJ>00012345678909</CNPJ>", "<cOrgao>91</cOrgao>",
       "-03:00", false},
      {"body from an AM key", teCCe, amKey, test::kIssuerCnpj, 1, 0, "ID110110" + amKey + "01",
       "<CNPJ>11222333000181</CNPJ>", "<cOrgao>13</cOrgao>", "-04:00", false},
      {"national body counts as DF", teManifDestConfirmacao, amKey, test::kOtherCnpj, 1, 91,
       "ID210200" + amKey + "01", "<CNPJ>33000167000101</CNPJ>", "<cOrgao>91</cOrgao>",
       "-03:00", false},
  };
  for (const IdentifierCase& c : cases) {
    TEventoNFe request;
    // Lets the offset follow the issuing body instead of the system. Code 13 gives -04:00, but
    // body 91 gives -03:00 even with a key from state 13.
    request.TimeZone.SetModoDeteccao(tzPCN);
    TInfEvento& e = test::AddEvent(request, c.type).InfEvento;
    // These values replace the fixture's and must be in place before GerarXML, which derives the
    // id from them.
    e.chNFe = c.key;
    e.CNPJ = c.author;
    e.nSeqEvento = c.nSeq;
    e.SetcOrgao(c.cOrgao);
    request.GerarXML();
    const std::string& xml = request.Gerador.ArquivoFormatoXML;
    EXPECT_EQ(e.id, c.id) << c.name;
    // ID, 6 digits of type, 44 of key and 2 of sequence make 54.
    EXPECT_EQ(e.id.size(), 54u) << c.name;
    EXPECT_THAT(xml, HasSubstr("<infEvento Id=\"" + c.id + "\">")) << c.name;
    // The elements are matched as one run, which also fixes their order: body, environment,
    // author, key.
    EXPECT_THAT(xml, HasSubstr(c.orgaoElement + "<tpAmb>2</tpAmb>" + c.authorElement +
                               "<chNFe>" + c.key + "</chNFe>"))
        << c.name;
    // The clock time is the same in each case. Only the offset changes, so the event time is
    // labelled with the zone and not converted to it.
    EXPECT_EQ(Between(xml, "dhEvento"), "2020-06-10T15:30:45" + c.offset) << c.name;
    // Turns the match into a bool, so that one comparison covers both the cases that need the
    // alert and those that must not have it.
    const bool keyAlert =
        testing::Value(request.Gerador.ListaDeAlertas, Contains(HasSubstr("/chNFe(")));
    EXPECT_EQ(keyAlert, c.keyAlert) << c.name;
  }
}

TEST(TEventoNFeGerarXML, ShortIdentifierAndBadKeysAreAlertsNotErrors) {
  TEventoNFe request;
  // Put in beforehand to show that GerarXML adds to the list and does not clear it. A caller who
  // reuses the object must empty the list to get a fresh result.
  request.Gerador.ListaDeAlertas.push_back("earlier alert");
  TInfEventoCollectionItem& item = test::AddEvent(request, teCancSubst);
  item.InfEvento.chNFe = "123";
  item.InfEvento.detEvento.chNFeRef = "456";
  EXPECT_FALSE(request.GerarXML());
  const auto& alerts = request.Gerador.ListaDeAlertas;
  EXPECT_EQ(alerts.front(), "earlier alert");
  EXPECT_THAT(alerts, Contains(HasSubstr("ID de Evento inválido")));
  EXPECT_THAT(alerts, Contains(HasSubstr("Chave de NFe inválida")));
  EXPECT_THAT(alerts, Contains(HasSubstr("Chave de NFe Refenciada inválida")));
  // The bad key is written as it is and the document is still finished, down to the end tag of the
  // batch.
  EXPECT_THAT(request.Gerador.ArquivoFormatoXML, HasSubstr("<chNFe>123</chNFe>"));
  EXPECT_THAT(request.Gerador.ArquivoFormatoXML, HasSubstr("</envEvento>"));

  // An earlier alert alone makes the result false as well.
  TEventoNFe clean;
  test::AddEvent(clean, teCCe);
  clean.Gerador.ListaDeAlertas.push_back("earlier alert");
  EXPECT_FALSE(clean.GerarXML());
  // The event itself adds no alert, so the one already there is the sole reason for the false
  // result.
  EXPECT_EQ(clean.Gerador.ListaDeAlertas.size(), 1u);
}

TEST(TEventoNFeGerarXML, DetailsByType) {
  {
    TEventoNFe request;
    // An empty signature URI leaves the Signature element out, so the end tag of evento directly
    // follows that of infEvento. This type has no details beyond its description.
    test::AddEvent(request, teManifDestConfirmacao).signature.URI.clear();
    request.GerarXML();
    EXPECT_THAT(request.Gerador.ArquivoFormatoXML,
                HasSubstr("<detEvento versao=\"1.00\"><descEvento>Confirmacao da Operacao"
                          "</descEvento></detEvento></infEvento></evento>"));
  }
  {
    TEventoNFe request;
    test::AddEvent(request, teCancelamento);
    request.GerarXML();
    EXPECT_THAT(request.Gerador.ArquivoFormatoXML,
                HasSubstr("<descEvento>Cancelamento</descEvento><nProt>135200000012345</nProt>"
                          "<xJust>Pedido cancelado pelo cliente</xJust></detEvento>"));
    // The fixture's URI is untouched here, so the signature follows infEvento.
    EXPECT_THAT(request.Gerador.ArquivoFormatoXML,
                HasSubstr("</infEvento><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"));
  }
  {
    TEventoNFe request;
    TDetEvento& d = test::AddEvent(request, teEPECNFe, 65).InfEvento.detEvento;
    // An empty state drops the whole dest element, not just its UF. For model 65 the amounts stand
    // outside dest, right after IE, so they are still written.
    d.dest.UF.clear();
    request.GerarXML();
    EXPECT_THAT(request.Gerador.ArquivoFormatoXML, Not(HasSubstr("<dest>")));
    EXPECT_THAT(request.Gerador.ArquivoFormatoXML,
                HasSubstr("<IE>110042490114</IE><vNF>123.45</vNF><vICMS>22.22</vICMS>"
                          "</detEvento>"));
  }
  {
    TEventoNFe request;
    test::AddEvent(request, teAtorInteressadoNFe);
    request.GerarXML();
    // The number of digits picks the element: 14 give CNPJ and 11 give CPF. With the authorisation
    // at 0 no conditions of use follow, so detEvento ends right after it.
    EXPECT_THAT(request.Gerador.ArquivoFormatoXML,
                HasSubstr("<autXML><CNPJ>33000167000101</CNPJ></autXML><autXML><CPF>12345678909"
                          "</CPF></autXML><tpAutorizacao>0</tpAutorizacao></detEvento>"));
  }
}

TEST(TEventoNFeGerarXML, SeveralEventsInOneBatch) {
  TEventoNFe request;
  test::AddEvent(request, teCCe);
  test::AddEvent(request, teCancelamento);
  EXPECT_TRUE(request.GerarXML());
  const std::string& xml = request.Gerador.ArquivoFormatoXML;
  EXPECT_TRUE(xml.starts_with("<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
                              "versao=\"1.00\"><idLote>2020061015</idLote><evento "));
  EXPECT_NE(xml.find("110110"), std::string::npos);
  // The code of the first event added comes first in the text, so the order of the collection is
  // kept.
  EXPECT_LT(xml.find("110110"), xml.find("110111"));
  // The batch mixes two types, so the general schema is used and not that of one type.
  EXPECT_THAT(test::SchemaErrors(xml, Schema("envEvento_v1.00.xsd")), IsEmpty());
}

// The type picks both the ending and what goes in front of it. Correction letters, cancellations
// and manifestations use the batch number, while EPEC and the extension requests use the key of
// the event. The key is taken as it stands, so a short word is enough here.
TEST(TEventoNFe, ObterNomeArquivo) {
  TEventoNFe request;
  request.idLote = 42;
  request.Evento.New()->InfEvento.chNFe = "KEY";
  EXPECT_EQ(request.ObterNomeArquivo(teCCe), "42-cce.xml");
  EXPECT_EQ(request.ObterNomeArquivo(teCancSubst), "42-can-eve.xml");
  EXPECT_EQ(request.ObterNomeArquivo(teManifDestOperNaoRealizada), "42-man-des.xml");
  EXPECT_EQ(request.ObterNomeArquivo(teEPECNFe), "KEY-ped-epec.xml");
  EXPECT_EQ(request.ObterNomeArquivo(tePedProrrog2), "KEY-ped-prorr.xml");
  EXPECT_EQ(request.ObterNomeArquivo(teCanPedProrrog1), "KEY-can-prorr.xml");
  try {
    // A type without a file name raises EventoException instead of giving an empty name.
    request.ObterNomeArquivo(teAtorInteressadoNFe);
    ADD_FAILURE() << "no exception";
  } catch (const EventoException& e) {
    EXPECT_STREQ(e.what(), "Obter nome do arquivo de Evento não Implementado!");
  }
}

}  // namespace
}  // namespace velnor
