// A SOAP answer's result is the only element of its Body, in the service's
// namespace: every shape the services' descriptions give reads, anything else
// is refused with its reason, and nothing in the Header is read.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/xml/outside_xml.h"
#include "platform/xml/xml_errors.h"

namespace velnor::xml {
namespace {

// The common start of the service namespaces. Service appends the service's name to it, and the
// result must be in exactly that namespace.
constexpr std::string_view kWsdl = "http://www.portalfiscal.inf.br/nfe/wsdl/";
// The two SOAP versions differ in their envelope namespace. The tests use the same prefix for
// both, so only the namespace can tell them apart.
const std::string kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";
const std::string kSoap12 = "http://www.w3.org/2003/05/soap-envelope";
// The document declares its own default namespace, so nothing has to be carried into it from the
// envelope, and the text read can be compared with it byte for byte.
const std::string kDocument = "<ret xmlns=\"http://www.portalfiscal.inf.br/nfe\"><cStat>107</cStat></ret>";

std::string Service(std::string_view name) { return std::string(kWsdl) + std::string(name); }

// An envelope of `soap` with `header` (no Header when empty) and `body`.
std::string Envelope(const std::string& soap, const std::string& header, const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"" + soap +
         "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">" +
         (header.empty() ? "" : "<soap:Header>" + header + "</soap:Header>") + "<soap:Body>" + body +
         "</soap:Body></soap:Envelope>";
}

// With an empty `uri` no xmlns is written, and the element takes the default namespace around it.
// Straight under the Body that is none, as Envelope declares prefixes only; inside a wrapper it is
// the wrapper's namespace.
std::string Element(const std::string& name, const std::string& uri, const std::string& content) {
  return "<" + name + (uri.empty() ? "" : " xmlns=\"" + uri + "\"") + ">" + content + "</" + name + ">";
}

// The header of the layouts before 4.00.
std::string CabecMsg(const std::string& uri) {
  return Element("nfeCabecMsg", uri, "<cUF>35</cUF><versaoDados>3.10</versaoDados>");
}

// What SoapResultXml gives, or "refused: " and the reason.
std::string Read(const std::string& answer, const SoapResultWanted& wanted) {
  // Only a parse error becomes text here. Another kind of exception leaves Read and fails the
  // test, so it cannot be mistaken for a refusal.
  try {
    return SoapResultXml(answer, wanted).Text();
  } catch (const EDOMParseError& e) {
    return "refused: " + e.Reason();
  }
}

// Each service's result element as its description names it, read with the
// names its web service accepts (letter case as the web service writes it).
TEST(SoapEnvelope, EveryShapeOfTheServicesDescriptionsReads) {
  using Names = std::initializer_list<std::string_view>;
  // Copying an initializer_list does not copy its elements. The rows below refer to the arrays of
  // these lists, so the lists must stay named variables that outlive the loop.
  const Names status{"nfeStatusServicoNF2Result", "NfeStatusServicoNFResult", "nfeResultMsg"};
  const Names authorisation{
      "nfeAutorizacaoLoteResult", "nfeAutorizacaoResult",  "nfeAutorizacaoLoteZipResult", "nfeResultMsg",
      "nfeResultMsgZip",          "nfeRecepcaoLote2Result"};
  const Names receipt{"nfeRetAutorizacaoResult", "nfeRetAutorizacaoLoteResult", "nfeResultMsg",
                      "nfeRetRecepcao2Result"};
  // The lists and the rows differ in letter case on purpose: NfeConsultaNF2Result here has to
  // match nfeConsultaNF2Result in its row, so names are compared without regard to case.
  const Names query{"NfeConsultaNF2Result", "NfeConsultaNFResult", "nfeResultMsg"};
  const Names voiding{"nfeInutilizacaoNF2Result", "nfeInutilizacaoNFResult", "nfeResultMsg"};
  const Names event{"nfeRecepcaoEventoResult", "nfeRecepcaoEventoNFResult", "nfeResultMsg"};
  const Names registry{"consultaCadastro2Result", "nfeResultMsg", "consultaCadastro4Result"};
  const Names distribution{"nfeDistDFeInteresseResult", "nfeResultMsg"};
  struct Case {
    const char* service;  // the description's name, the last part of its namespace
    const char* result;   // its result element
    Names names;
    bool withHeader;      // the layouts before 4.00 answer with nfeCabecMsg
    const char* wrapper;  // the distribution wraps its result
  };
  // Each row pairs a service with one result element its answer may carry. The last row is the
  // only one with a wrapper. Two rows may share a service, as the authorisation answers under a
  // plain or a Zip name, and both must be accepted from the same list.
  const Case cases[] = {
      {"NFeStatusServico4", "nfeResultMsg", status, false, ""},
      {"NFeAutorizacao4", "nfeResultMsg", authorisation, false, ""},
      {"NFeAutorizacao4", "nfeResultMsgZip", authorisation, false, ""},
      {"NFeRetAutorizacao4", "nfeResultMsg", receipt, false, ""},
      {"NFeConsultaProtocolo4", "nfeResultMsg", query, false, ""},
      {"NFeInutilizacao4", "nfeResultMsg", voiding, false, ""},
      {"NFeRecepcaoEvento4", "nfeResultMsg", event, false, ""},
      {"CadConsultaCadastro4", "nfeResultMsg", registry, false, ""},
      {"NfeStatusServico2", "nfeStatusServicoNF2Result", status, true, ""},
      {"NfeStatusServico", "nfeStatusServicoNFResult", status, true, ""},
      {"NfeAutorizacao", "nfeAutorizacaoLoteResult", authorisation, true, ""},
      {"NfeAutorizacao", "nfeAutorizacaoLoteZipResult", authorisation, true, ""},
      {"NfeRetAutorizacao", "nfeRetAutorizacaoLoteResult", receipt, true, ""},
      {"NfeConsulta2", "nfeConsultaNF2Result", query, true, ""},
      {"NfeInutilizacao2", "nfeInutilizacaoNF2Result", voiding, true, ""},
      {"RecepcaoEvento", "nfeRecepcaoEventoResult", event, true, ""},
      {"CadConsultaCadastro2", "consultaCadastro2Result", registry, true, ""},
      {"NFeDistribuicaoDFe", "nfeDistDFeInteresseResult", distribution, false, "nfeDistDFeInteresseResponse"},
  };
  for (const Case& c : cases) {
    // Each shape is read inside both envelopes, since the service's namespace and result name do
    // not depend on the SOAP version.
    for (const std::string& soap : {kSoap11, kSoap12}) {
      SCOPED_TRACE(std::string(c.service) + " " + c.result + (soap == kSoap11 ? " SOAP 1.1" : " SOAP 1.2"));
      const std::string uri = Service(c.service);
      const std::string wrapper = c.wrapper;
      // Without a wrapper the result itself declares the service's namespace. With one, the
      // wrapper declares it and the result inherits it, so the last row becomes
      // nfeDistDFeInteresseResponse with the xmlns, holding nfeDistDFeInteresseResult without one.
      // Both must be recognised as the service's result.
      const std::string body =
          wrapper.empty() ? Element(c.result, uri, kDocument) : Element(wrapper, uri, Element(c.result, "", kDocument));
      const std::string answer = Envelope(soap, c.withHeader ? CabecMsg(uri) : "", body);
      // What comes back is the document alone, without the result element or a wrapper around it.
      EXPECT_EQ(Read(answer, {uri, c.names}), kDocument);
      // In another service's namespace it is no answer of this one.
      EXPECT_TRUE(Read(answer, {Service("Outro"), c.names}).starts_with("refused: "));
    }
  }
}

TEST(SoapEnvelope, AnythingElseIsRefusedWithItsReason) {
  const std::string uri = Service("NFeStatusServico4");
  const std::string result = Element("nfeResultMsg", uri, kDocument);
  // The first name is accepted so that the cases wrapped in nfeStatusServicoNF2Response get past
  // the wrapper and are refused for what it holds.
  const SoapResultWanted wanted{uri, {"nfeStatusServicoNF2Result", "nfeResultMsg"}};
  struct Case {
    const char* name;
    std::string answer;
    std::string expected;
  };
  // The start of the reasons that name the element found in the result's place. The name is given
  // without its prefix, so soap:Fault appears as Fault.
  const std::string notTheResult = "refused: o corpo (Body) do envelope SOAP traz ";
  // Each answer departs from a good one in one respect. An unknown wrapper is refused by its own
  // name (embrulho), while a wrapper fitting an accepted result is entered, so the name reported
  // is that of its content (outroResult). Two elements are refused even when they are equal
  // copies, since neither may be chosen. In the case without a Body, a complete result stands in
  // the Header to show that it does not fill the gap.
  const Case cases[] = {
      {"the result alone", result, "refused: o retorno não é um envelope SOAP: sua raiz é nfeResultMsg"},
      {"an envelope of another namespace",
       "<soap:Envelope xmlns:soap=\"urn:outro\"><soap:Body>" + result + "</soap:Body></soap:Envelope>",
       "refused: o retorno não é um envelope SOAP: sua raiz é Envelope"},
      {"a foreign wrapper", Envelope(kSoap12, "", Element("embrulho", uri, result)),
       notTheResult + "embrulho no lugar do resultado do serviço"},
      {"the result in no namespace", Envelope(kSoap12, "", Element("nfeResultMsg", "", kDocument)),
       notTheResult + "nfeResultMsg no lugar do resultado do serviço"},
      {"a fault", Envelope(kSoap12, "", "<soap:Fault><soap:Reason>x</soap:Reason></soap:Fault>"),
       notTheResult + "Fault no lugar do resultado do serviço"},
      {"two results", Envelope(kSoap12, "", result + result),
       "refused: o corpo (Body) do envelope SOAP traz mais de um elemento"},
      {"another element beside the result", Envelope(kSoap12, "", result + "<outro/>"),
       "refused: o corpo (Body) do envelope SOAP traz mais de um elemento"},
      {"a wrapper holding two",
       Envelope(kSoap12, "",
                Element("nfeStatusServicoNF2Response", uri,
                        Element("nfeStatusServicoNF2Result", "", kDocument) + "<outro/>")),
       "refused: o corpo (Body) do envelope SOAP traz mais de um elemento"},
      {"a wrapper of another result",
       Envelope(kSoap12, "", Element("nfeStatusServicoNF2Response", uri, Element("outroResult", "", kDocument))),
       notTheResult + "outroResult no lugar do resultado do serviço"},
      {"an empty body", Envelope(kSoap12, "", ""),
       "refused: o corpo (Body) do envelope SOAP não traz o resultado do serviço"},
      {"no body",
       "<soap:Envelope xmlns:soap=\"" + kSoap12 + "\"><soap:Header>" + result + "</soap:Header></soap:Envelope>",
       "refused: o envelope SOAP não traz corpo (Body)"},
      {"two bodies",
       "<soap:Envelope xmlns:soap=\"" + kSoap12 + "\"><soap:Body>" + result + "</soap:Body><soap:Body>" + result +
           "</soap:Body></soap:Envelope>",
       "refused: o envelope SOAP traz Body fora do lugar de Header e Body"},
      {"the header after the body",
       "<soap:Envelope xmlns:soap=\"" + kSoap12 + "\"><soap:Body>" + result +
           "</soap:Body><soap:Header/></soap:Envelope>",
       "refused: o envelope SOAP traz Header fora do lugar de Header e Body"},
      {"a body of the other SOAP",
       "<soap:Envelope xmlns:soap=\"" + kSoap12 + "\"><b:Body xmlns:b=\"" + kSoap11 + "\">" + result +
           "</b:Body></soap:Envelope>",
       "refused: o envelope SOAP traz Body fora do lugar de Header e Body"},
      {"text in the body", Envelope(kSoap12, "", "100" + result),
       "refused: o envelope SOAP traz texto fora do resultado do serviço"},
      {"text in the envelope",
       "<soap:Envelope xmlns:soap=\"" + kSoap12 + "\">100<soap:Body>" + result + "</soap:Body></soap:Envelope>",
       "refused: o envelope SOAP traz texto fora do resultado do serviço"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole reason is compared, so a case refused on other grounds than the intended one fails
    // too.
    EXPECT_EQ(Read(c.answer, wanted), c.expected);
  }
}

// A copy of a result in the Header, or a result of another service there,
// is never read: the Body's result is the answer.
TEST(SoapEnvelope, NothingInTheHeaderIsRead) {
  const std::string uri = Service("NFeAutorizacao4");
  // The two documents differ only in cStat, so the text returned tells which place it was read
  // from.
  const std::string authorised = "<ret xmlns=\"http://www.portalfiscal.inf.br/nfe\"><cStat>100</cStat></ret>";
  const std::string denied = "<ret xmlns=\"http://www.portalfiscal.inf.br/nfe\"><cStat>539</cStat></ret>";
  const SoapResultWanted wanted{uri, {"nfeResultMsg"}};
  // The copy in the Header has the accepted name and the right namespace. Only its place rules it
  // out, so a search for the name through the whole envelope would find it first.
  const std::string header = CabecMsg(uri) + Element("nfeResultMsg", uri, authorised);
  EXPECT_EQ(Read(Envelope(kSoap12, header, Element("nfeResultMsg", uri, denied)), wanted), denied);
  // With nothing in the Body the answer is refused; there is no falling back on the Header's copy.
  EXPECT_EQ(Read(Envelope(kSoap12, header, ""), wanted),
            "refused: o corpo (Body) do envelope SOAP não traz o resultado do serviço");
}

}  // namespace
}  // namespace velnor::xml
