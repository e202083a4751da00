// The postal-code services that answer in XML (or SOAP).

#include "fiscal/lookups/kesp_cep_services.h"
#include "platform/numbers/number_format.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/text/xml_entities.h"

namespace velnor {
namespace {

// Both SOAP envelopes below start with this declaration.
constexpr const char* kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>";

// Text for an XML element's content.
std::string XmlText(std::string_view value) { return ConvertXmlEntities(EncodeAnsiBytes(value), false, false); }

// The address elements of the RepublicaVirtual, KingHost and DevMedia answers.
void FillStreetAddress(TKespCEPEndereco& endereco, const xmlNode* xml) {
  // Neither the postal code nor an IBGE code is in this list. Callers set CEP themselves, and
  // DevMedia adds its municipality code afterwards.
  FillFromXml(endereco, xml,
              {{"tipo_logradouro", &TKespCEPEndereco::Tipo_Logradouro},
               {"logradouro", &TKespCEPEndereco::Logradouro},
               {"complemento", &TKespCEPEndereco::Complemento},
               {"bairro", &TKespCEPEndereco::Bairro},
               {"cidade", &TKespCEPEndereco::Municipio},
               {"uf", &TKespCEPEndereco::UF}});
}

// The answer of RepublicaVirtual and KingHost: one address when "resultado" is
// above 0.
void ReadResultadoAnswer(TKespCEP& owner, const std::string& cepBusca) {
  const CEPAnswerXml answer(owner.RespHTTPUndecodedText());
  // A missing or non-numeric "resultado" counts as 0, so the function returns before a record is
  // created and raises no error of its own. " 1 " is trimmed to 1 and goes on.
  if (StrToIntDef(text::Trim(TagContent(answer.Root(), "resultado")), 0) <= 0) return;
  TKespCEPEndereco& endereco = owner.Enderecos().New();
  // The record takes the postal code that was searched for, not one from the answer.
  endereco.CEP = cepBusca;
  FillStreetAddress(endereco, answer.Root());
}

}  // namespace

// ---- RepublicaVirtual ----

TKespWSRepublicaVirtual::TKespWSRepublicaVirtual(TKespCEP& owner) : TKespCEPWSClass(owner, wsRepublicaVirtual) {}

// FCepBusca has to be set before the answer is read, because the callback copies it into the new
// record.
void TKespWSRepublicaVirtual::BuscarPorCEP(std::string_view cep) {
  FCepBusca = std::string(cep);
  fOwner.HTTPGet(URL() + "web_cep.php?cep=" + Encoded(cep) + "&formato=xml");
  ReadAnswer([this] { ReadResultadoAnswer(fOwner, FCepBusca); });
}

// ---- KingHost ----

TKespWSKingHost::TKespWSKingHost(TKespCEP& owner) : TKespCEPWSClass(owner, wsKingHost) {}

// This works as the RepublicaVirtual search does, with the owner's access key added as "auth". The
// answer has the same layout, so both share ReadResultadoAnswer.
void TKespWSKingHost::BuscarPorCEP(std::string_view cep) {
  FCepBusca = std::string(cep);
  fOwner.HTTPGet(URL() + "web_cep.php?auth=" + Encoded(fOwner.ChaveAcesso()) + "&formato=xml&cep=" + Encoded(cep));
  ReadAnswer([this] { ReadResultadoAnswer(fOwner, FCepBusca); });
}

// ---- Bases4you ----

TKespWSBases4you::TKespWSBases4you(TKespCEP& owner) : TKespCEPWSClass(owner, wsBases4you) {
  owner.SetParseText(true);
}

void TKespWSBases4you::BuscarPorCEP(std::string_view cep) {
  // The key and the postal code pass through XmlText, so that a character such as "&" or "<" in
  // them cannot break the markup. The key is also trimmed, while the postal code goes in with its
  // spacing as given.
  const std::string envelope =
      std::string(kXmlDeclaration) +
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
      " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\""
      " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
      " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
      " xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\">"
      "<SOAP-ENV:Body>"
      "<mns:ConsultaCEP xmlns:mns=\"urn:cepwsdl\""
      " SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
      "<userkey xsi:type=\"xsd:string\">" +
      XmlText(text::Trim(fOwner.ChaveAcesso())) +
      "</userkey>"
      "<cep xsi:type=\"xsd:string\">" +
      XmlText(cep) +
      "</cep>"
      "</mns:ConsultaCEP>"
      "</SOAP-ENV:Body>"
      "</SOAP-ENV:Envelope>";
  // The double quotes are part of the action string itself.
  WithCEPExceptions([&] { PostSoap(fOwner, URL(), envelope, "\"urn:cepwsdl#ConsultaCEP\""); });
}

// ---- RNSolucoes ----

TKespWSRNSolucoes::TKespWSRNSolucoes(TKespCEP& owner) : TKespCEPWSClass(owner, wsRNSolucoes) {
  owner.SetParseText(false);
}

void TKespWSRNSolucoes::BuscarPorCEP(std::string_view cep) {
  // The parameters start with "&", so the configured base address must already hold the "?" and a
  // first parameter.
  const std::string url = URL() + "&userkey=" + Encoded(fOwner.ChaveAcesso()) +
                          "&method=RetornaInfoCEP&orig=KESP&cep=" + Encoded(cep);
  WithCEPExceptions([&] {
    // All parameters travel in the URL. The client is cleared first so that nothing left from an
    // earlier request goes out with this post.
    fOwner.HTTPSend().Clear();
    fOwner.HTTPPost(url);
  });
  // Reading stays outside the wrapper around the post, since ProcessarResposta runs its own work
  // through ReadAnswer.
  ProcessarResposta();
}

// The second and the last argument are ignored. Nothing is checked here: an empty value goes out
// as an empty parameter, and the service decides what that means.
void TKespWSRNSolucoes::BuscarPorLogradouro(std::string_view municipio, std::string_view,
                                            std::string_view logradouro, std::string_view uf, std::string_view) {
  fOwner.HTTPSend().Clear();
  fOwner.HTTPPost(URL() + "&userkey=" + Encoded(fOwner.ChaveAcesso()) +
                  "&method=RetornaInfoEndereco&orig=KESP&uf=" + Encoded(uf) + "&cidade=" + Encoded(municipio) +
                  "&endereco=" + Encoded(logradouro));
  ProcessarResposta();
}

// Both searches end here, so the postal-code and the street answers are read with one field list,
// from "dado" elements. The street comes from "endereco", and no IBGE code is mapped.
void TKespWSRNSolucoes::ProcessarResposta() {
  ReadAnswer([this] {
    AddXmlRecords(fOwner, fOwner.RespHTTPUndecodedText(), "dado",
                  {{"endereco", &TKespCEPEndereco::Logradouro},
                   {"complemento", &TKespCEPEndereco::Complemento},
                   {"bairro", &TKespCEPEndereco::Bairro},
                   {"cidade", &TKespCEPEndereco::Municipio},
                   {"uf", &TKespCEPEndereco::UF}});
  });
}

// ---- Correios (SIGEP) ----

TKespWSCorreiosSIGEP::TKespWSCorreiosSIGEP(TKespCEP& owner, TKespCEPWebService service)
    : TKespCEPWSClass(owner, service) {
  owner.SetParseText(false);
}

void TKespWSCorreiosSIGEP::BuscarPorCEP(std::string_view cep) {
  const std::string envelope = std::string(kXmlDeclaration) +
                               "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\""
                               " xmlns:cli=\"http://cliente.bean.master.sigep.bsb.correios.com.br/\">"
                               "<soapenv:Header/>"
                               "<soapenv:Body>"
                               "<cli:consultaCEP><cep>" +
                               XmlText(cep) +
                               "</cep></cli:consultaCEP>"
                               "</soapenv:Body>"
                               "</soapenv:Envelope>";
  // Sending and reading share one handler, so a failure that leaves either of them reaches the
  // caller as EKespCEPException with a text about this service.
  try {
    PostSoap(fOwner, URL(), envelope);
    ProcessarResposta();
  } catch (const std::exception& e) {
    const std::string message = e.what();
    // An unknown postal code is recognised only by this text inside the error message. The match
    // is case-sensitive and without accents, so another spelling would fall through to the general
    // message below.
    if (message.find("CEP NAO ENCONTRADO") != std::string::npos) throw EKespCEPException("CEP Não foi encontrado.");
    throw EKespCEPException("Ocorreu o seguinte erro ao consumir o WebService dos correios:\r\n  - " + message);
  }
}

void TKespWSCorreiosSIGEP::ProcessarResposta() {
  ReadAnswer([this] {
    const CEPAnswerXml answer(WithoutCrLf(fOwner.RespHTTPUndecodedText()));
    const xmlNode* xml = answer.Root();
    const std::string cep = TagContent(xml, "cep");
    // An answer without a postal code adds no record. Unlike the services that repeat the searched
    // code, this one takes CEP from the answer.
    if (cep.empty()) return;
    TKespCEPEndereco& endereco = fOwner.Enderecos().New();
    endereco.CEP = cep;
    FillFromXml(endereco, xml,
                {{"end", &TKespCEPEndereco::Logradouro},
                 {"bairro", &TKespCEPEndereco::Bairro},
                 {"cidade", &TKespCEPEndereco::Municipio},
                 {"uf", &TKespCEPEndereco::UF}});
    endereco.Complemento = text::Trim(TagContent(xml, "complemento"));
    const std::string complemento2 = text::Trim(TagContent(xml, "complemento2"));
    // The two complements become one field, with a space only when both exist: "até 99" and "lado
    // ímpar" give "até 99 lado ímpar", while a lone second part gets no leading space.
    if (!complemento2.empty())
      endereco.Complemento += (endereco.Complemento.empty() ? "" : " ") + complemento2;
    // The name is tested first because BuscarPorNome throws when it is blank. The lookup may cause
    // further requests, so it runs only when the owner asks for it.
    if (fOwner.PesquisarIBGE() && !endereco.Municipio.empty())
      endereco.IBGE_Municipio = FindIBGECode(endereco.Municipio, endereco.UF);
  });
}

// The last successful search is remembered as "municipality|UF", so repeated addresses in one city
// reuse the result still held in fKespIBGE. A search that found nothing is remembered too and
// gives an empty string again. The search is exact, so the first entry is the only one.
std::string TKespWSCorreiosSIGEP::FindIBGECode(const std::string& municipio, const std::string& uf) {
  // The same municipality in another UF is another search.
  const std::string search = municipio + "|" + uf;
  if (search != fLastIBGESearch) {
    // The connection settings are copied before each new search, so changes made on the owner
    // since the last one take effect.
    fKespIBGE.SetProxyHost(fOwner.ProxyHost());
    fKespIBGE.SetProxyPort(fOwner.ProxyPort());
    fKespIBGE.SetProxyUser(fOwner.ProxyUser());
    fKespIBGE.SetProxyPass(fOwner.ProxyPass());
    fKespIBGE.SetTimeOut(fOwner.TimeOut());
    // The key is cleared before the search and set again only after it succeeds. Otherwise, after
    // finding A and failing on B, a new request for A would match the old key and read the list
    // that B's search had already emptied.
    fLastIBGESearch.clear();
    fKespIBGE.BuscarPorNome(municipio, uf, true);
    fLastIBGESearch = search;
  }
  return fKespIBGE.Cidades().Count() > 0 ? std::to_string(fKespIBGE.Cidades()[0]->CodMunicipio) : std::string();
}

// ---- DevMedia ----

TKespWSDevMedia::TKespWSDevMedia(TKespCEP& owner) : TKespCEPWSClass(owner, wsDevMedia) {}

// The access key is checked before the search text is stored or a request is sent.
void TKespWSDevMedia::BuscarPorCEP(std::string_view cep) {
  CheckAccessKey();
  FCepBusca = std::string(cep);
  fOwner.HTTPGet(URL() + "?cep=" + Encoded(cep) + "&chave=" + Encoded(fOwner.ChaveAcesso()) + "&formato=xml");
  ReadAnswer([this] {
    const CEPAnswerXml answer(fOwner.RespHTTPUndecodedText());
    const xmlNode* xml = answer.Root();
    const std::string resultado = TagContent(xml, "resultado_txt");
    // Only the exact text "sucesso" passes. Any other text becomes the exception's message, and an
    // empty or missing element gets a fixed one. The check comes before New, so a refused search
    // adds no record.
    if (resultado != "sucesso")
      throw EKespCEPException(resultado.empty() ? "Resposta do WebService sem resultado" : resultado);
    TKespCEPEndereco& endereco = fOwner.Enderecos().New();
    endereco.CEP = FCepBusca;
    FillStreetAddress(endereco, xml);
    // The municipality code is specific to this answer and so is read apart from the shared
    // address fields.
    endereco.IBGE_Municipio = TagContent(xml, "codigomunicipio");
  });
}

// ---- WSCep ----

TKespWSWSCEP::TKespWSWSCEP(TKespCEP& owner) : TKespCEPWSClass(owner, wsWSCep) { owner.SetParseText(false); }

// Both the key and the postal code are checked before the address is built.
void TKespWSWSCEP::BuscarPorCEP(std::string_view cep) {
  CheckAccessKey();
  if (cep.empty()) throw EKespCEPException(kCEPRequired);
  // The base address holds "%s" for the key and then for the postal code.
  std::string url = URL();
  std::size_t slot = 0;
  // The values fill the slots in order. With "x/%s/%s", key "K1" and postal code "01001000", the
  // first slot is at 2, the search resumes at 4 and finds the second at 5, giving "x/K1/01001000".
  for (const std::string& value : {Encoded(fOwner.ChaveAcesso()), Encoded(cep)}) {
    slot = url.find("%s", slot);
    // A base address with fewer slots ends the loop, and the values left over are not sent.
    if (slot == std::string::npos) break;
    url.replace(slot, 2, value);
    // Moving past the inserted value keeps its own text from being searched for a slot.
    slot += value.size();
  }
  fOwner.HTTPGet(url);
  ProcessarResposta();
}

void TKespWSWSCEP::ProcessarResposta() {
  ReadAnswer([this] {
    // Below the root, which may be named "cep" itself.
    const CEPAnswerXml answer(WithoutCrLf(fOwner.RespHTTPUndecodedText()));
    const xmlNode* xml = answer.Root();
    // Without a postal code in the answer no record is created, so a search that found nothing
    // leaves no blank address behind.
    if (TagContent(xml, "cep").empty()) return;
    // CEP is filled from the answer like the other fields, which is why this service does not
    // store the searched code.
    FillFromXml(fOwner.Enderecos().New(), xml,
                {{"cep", &TKespCEPEndereco::CEP},
                 {"logradouro", &TKespCEPEndereco::Logradouro},
                 {"bairro", &TKespCEPEndereco::Bairro},
                 {"cidade", &TKespCEPEndereco::Municipio},
                 {"uf", &TKespCEPEndereco::UF},
                 {"cod_ibge_municipio", &TKespCEPEndereco::IBGE_Municipio},
                 {"alt", &TKespCEPEndereco::Altitude},
                 {"lat", &TKespCEPEndereco::Latitude},
                 {"lng", &TKespCEPEndereco::Longitude}});
  });
}

}  // namespace velnor
