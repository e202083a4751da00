#include "fiscal/lookups/kesp_cep_services.h"

#include <array>

#include "fiscal/xml/text_lines.h"
#include "fiscal/xml/xml_tag_content.h"
#include "platform/text/string_basics.h"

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

const CEPServiceInfo& CEPService(TKespCEPWebService service) { return kServices.at(service); }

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

std::string WithoutCrLf(std::string_view text) { return text::ReplaceAll(text, "\r\n", ""); }

std::string TagContent(std::string_view xml, std::string_view tag) {
  return ExtractXmlTagContent(xml, tag, false, true);
}

std::vector<std::string> XmlRecordLines(std::string_view xml, std::string_view listTag, std::string_view recordTag) {
  std::string text = WithoutCrLf(xml);
  text = text::ReplaceAll(text, "<" + std::string(listTag) + ">", "");
  text = text::ReplaceAll(text, "</" + std::string(listTag) + ">", "");
  const std::string recordEnd = "</" + std::string(recordTag) + ">";
  return SplitLines(text::ReplaceAll(text, recordEnd, recordEnd + "\r\n"));
}

void FillFromXml(TKespCEPEndereco& endereco, std::string_view xml, CEPAnswerFields fields) {
  for (const CEPAnswerField& f : fields) endereco.*f.field = TagContent(xml, f.name);
}

void AddXmlRecords(TKespCEP& owner, std::string_view xml, std::string_view listTag, std::string_view recordTag,
                   CEPAnswerFields fields) {
  for (const std::string& line : XmlRecordLines(xml, listTag, recordTag)) {
    std::string cep = TagContent(line, "cep");
    if (cep.empty()) continue;
    TKespCEPEndereco& endereco = owner.Enderecos().New();
    endereco.CEP = std::move(cep);
    FillFromXml(endereco, line, fields);
  }
}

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
    throw;
  } catch (const std::exception& e) {
    throw EKespCEPException(e.what());
  }
}

}  // namespace velnor
