/*
 * Maps each service value to its table row and its object, and holds the helpers that the service
 * classes share. For an XML answer, AddXmlRecords parses the text into a CEPAnswerXml, picks the
 * record elements and adds an address for each one with a postal code. The element pointers handed
 * around belong to the parsed document, so they may be used only while that CEPAnswerXml lives.
 */
#include "fiscal/lookups/kesp_cep_services.h"

#include <array>

#include "platform/text/string_basics.h"
#include "platform/xml/dom_names.h"
#include "platform/xml/xml_declaration.h"
#include "platform/xml/xml_errors.h"

namespace velnor {
namespace {

// By TKespCEPWebService.
constexpr std::array<CEPServiceInfo, kCEPWebServiceCount> kServices = {{
    {"TKespCEPWSClass", "", ""},
    {"TKespWSBuscarCEP", "http://www.buscarcep.com.br", "/"},
    {"TKespWSCEPLivre", "http://ceplivre.com.br", "/consultar/"},
    {"TKespWSRepublicaVirtual", "http://cep.republicavirtual.com.br", "/"},
    {"TKespWSBases4you", "http://www.bases4you.com", "/wscep.php"},
    {"TKespWSRNSolucoes", "http://www.rnsolucoes.com.br", "/wsRN.php?type=xml"},
    {"TKespWSKingHost", "http://webservice.kinghost.net", "/"},
    {"TKespWSByJG", "http://www.byjg.com.br", "/site/webservice.php/ws/cep"},
    {"TKespWSCorreiosSIGEP", "https://apps.correios.com.br", "/SigepMasterJPA/AtendeClienteService/AtendeCliente?wsdl"},
    {"TKespWSDevMedia", "http://www.devmedia.com.br", "/api/cep/service/"},
    {"TKespWSViaCEP", "http://viacep.com.br", "/ws/"},
    {"TKespWSCorreiosSIGEP", "https://apps.correios.com.br", "/SigepMasterJPA/AtendeClienteService/AtendeCliente?wsdl"},
    {"TKespWSCEPAberto", "https://www.cepaberto.com", "/api/v3/"},
    {"TKespWSWSCEP", "http://ws.wscep.com", "/cep?key=%s&val=%s"},
    {"TKespWSOpenCEP", "https://opencep.com", "/v1/"},
    {"TKespWSBrasilAPI", "https://brasilapi.com.br", "/api/cep/v2/"},
}};

}  // namespace

// The enum value is the row index, so rows must stay in enum order; a row missing at the end would
// read as empty texts. A value outside the table raises std::out_of_range. The table is static, so
// the reference stays valid.
const CEPServiceInfo& CEPService(TKespCEPWebService service) { return kServices.at(service); }

// Without a default label, compilers can warn about an enumerator that has no case. A number cast
// from outside the enum reaches the last return and gets the base class, whose searches raise.
std::unique_ptr<TKespCEPWSClass> CreateCEPService(TKespCEP& owner, TKespCEPWebService service) {
  switch (service) {
    case wsNenhum: return std::make_unique<TKespCEPWSClass>(owner);
    case wsBuscarCep: return std::make_unique<TKespWSBuscarCEP>(owner);
    case wsCepLivre: return std::make_unique<TKespWSCEPLivre>(owner);
    case wsRepublicaVirtual: return std::make_unique<TKespWSRepublicaVirtual>(owner);
    case wsBases4you: return std::make_unique<TKespWSBases4you>(owner);
    case wsRNSolucoes: return std::make_unique<TKespWSRNSolucoes>(owner);
    case wsKingHost: return std::make_unique<TKespWSKingHost>(owner);
    case wsByJG: return std::make_unique<TKespWSByJG>(owner);
    // One class serves both values, so it is told which one it was created for.
    case wsCorreios:
    case wsCorreiosSIGEP: return std::make_unique<TKespWSCorreiosSIGEP>(owner, service);
    case wsDevMedia: return std::make_unique<TKespWSDevMedia>(owner);
    case wsViaCep: return std::make_unique<TKespWSViaCEP>(owner);
    case wsCepAberto: return std::make_unique<TKespWSCEPAberto>(owner);
    case wsWSCep: return std::make_unique<TKespWSWSCEP>(owner);
    case wsOpenCep: return std::make_unique<TKespWSOpenCEP>(owner);
    case wsBrasilAPI: return std::make_unique<TKespWSBrasilAPI>(owner);
  }
  return std::make_unique<TKespCEPWSClass>(owner);
}

std::string Encoded(std::string_view value) { return TKespHTTP::AjustaParam(value); }

// Removes only the pair: "a\r\nb\nc" becomes "ab\nc", the lone line feed staying.
std::string WithoutCrLf(std::string_view text) { return text::ReplaceAll(text, "\r\n", ""); }

CEPAnswerXml::CEPAnswerXml(std::string_view answer) {
  // The text is UTF-8 already, whatever its declaration says.
  try {
    // A declaration naming ISO-8859-1 would make the parser read the two UTF-8 bytes of "é" as two
    // letters, so it is removed before parsing.
    doc_ = xml::ParseOutsideXml(RemoveXmlDeclaration(answer, true));
  } catch (const xml::EDOMParseError& e) {
    throw EKespCEPException("Retorno ilegível: " + e.Reason());
  }
}

const xmlNode* CEPAnswerXml::Root() const { return xmlDocGetRootElement(doc_.get()); }

namespace {

// The type test comes first because text and comment nodes are siblings of the elements. libxml2
// keeps a declared prefix apart from the name, so "ns:CEP" matches "cep".
bool Named(const xmlNode* node, std::string_view name) {
  return node->type == XML_ELEMENT_NODE && text::SameTextAscii(xml::dom::View(node->name), name);
}

// The elements below `node` named `name`, in document order; the first only
// with `first`.
void Find(const xmlNode* node, std::string_view name, bool first, std::vector<const xmlNode*>& found) {
  // Walks depth first. With `first`, `found` must come in empty, since any entry in it ends the
  // search at every level.
  for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (Named(child, name)) {
      found.push_back(child);
      if (first) return;
    }
    // A match is searched as well, so without `first` a record nested in another is returned too,
    // after the outer one.
    Find(child, name, first, found);
    if (first && !found.empty()) return;
  }
}

}  // namespace

std::vector<const xmlNode*> CEPAnswerXml::Records(std::string_view recordTag) const {
  std::vector<const xmlNode*> records;
  const xmlNode* root = Root();
  if (root == nullptr) return records;
  // Find looks only below its node, so the root needs its own test.
  if (Named(root, recordTag)) records.push_back(root);
  Find(root, recordTag, false, records);
  // An answer without the record tag is treated as one record. The result is therefore empty only
  // when the document has no root.
  if (records.empty()) records.push_back(root);
  return records;
}

std::string TagContent(const xmlNode* element, std::string_view tag) {
  std::vector<const xmlNode*> found;
  if (element != nullptr) Find(element, tag, true, found);
  if (found.empty()) return {};
  // libxml2 allocates this text, joined from the element and all its descendants; it is copied
  // before xmlFree releases it.
  xmlChar* content = xmlNodeGetContent(found.front());
  std::string text = content ? std::string(xml::dom::View(content)) : std::string();
  xmlFree(content);
  return text;
}

void FillFromXml(TKespCEPEndereco& endereco, const xmlNode* element, CEPAnswerFields fields) {
  for (const CEPAnswerField& f : fields) endereco.*f.field = TagContent(element, f.name);
}

void AddXmlRecords(TKespCEP& owner, std::string_view answer, std::string_view recordTag, CEPAnswerFields fields) {
  const CEPAnswerXml xml(answer);
  for (const xmlNode* record : xml.Records(recordTag)) {
    std::string cep = TagContent(record, "cep");
    // Also drops an answer that carries only a message: its root is returned as the record but has
    // no "cep".
    if (cep.empty()) continue;
    TKespCEPEndereco& endereco = owner.Enderecos().New();
    endereco.CEP = std::move(cep);
    FillFromXml(endereco, record, fields);
  }
}

// The envelope goes out exactly as given, so values must be XML-escaped when it is built. An empty
// soapAction sends no such header.
void PostSoap(TKespCEP& owner, const std::string& url, const std::string& envelope, std::string_view soapAction) {
  HttpClient& client = owner.HTTPSend();
  client.Clear();
  if (!soapAction.empty()) client.Headers().Add("SoapAction: " + std::string(soapAction));
  client.Document() = envelope;
  client.MimeType = "text/xml; charset=utf-8";
  owner.HTTPPost(url);
}

void WithCEPExceptions(const std::function<void()>& search) {
  try {
    search();
  } catch (const EKespCEPException&) {
    // This handler must precede the general one, and the bare throw keeps the exception's own
    // type. Something thrown that is not a std::exception passes through unchanged.
    throw;
  } catch (const std::exception& e) {
    throw EKespCEPException(e.what());
  }
}

}  // namespace velnor
