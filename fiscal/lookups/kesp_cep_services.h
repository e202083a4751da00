#pragma once

// The postal-code services, one class per service, and the table that names
// them. Every value put into a request's path or query is percent-encoded on
// its own.

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/lookups/kesp_cep.h"
#include "fiscal/lookups/kesp_ibge.h"
#include "platform/xml/outside_xml.h"

namespace velnor {

// What the services share in building requests and reading answers.
// A value for a request's path or query (TKespHTTP::AjustaParam).
std::string Encoded(std::string_view value);
std::string WithoutCrLf(std::string_view text);

// An XML answer taken through the parser (no DTD, no network): its texts are
// the elements' own, their entities decoded once, never markup made of a text.
class CEPAnswerXml {
 public:
  // Raises EKespCEPException "Retorno ilegível: " + the parser's reason when
  // the answer does not parse.
  explicit CEPAnswerXml(std::string_view answer);
  // The root element.
  const xmlNode* Root() const;
  // The elements named `recordTag` (any prefix, any letter case); the root
  // alone when there is none.
  std::vector<const xmlNode*> Records(std::string_view recordTag) const;

 private:
  xml::ParsedXml doc_;
};
// The text of the first element below `element` named `tag` (any prefix, any
// letter case); empty when absent.
std::string TagContent(const xmlNode* element, std::string_view tag);

// Which element (or JSON member) of an answer fills which field of an address.
struct CEPAnswerField {
  std::string_view name;
  std::string TKespCEPEndereco::*field;
};
using CEPAnswerFields = std::initializer_list<CEPAnswerField>;
// The fields from the texts of the elements below `element`.
void FillFromXml(TKespCEPEndereco& endereco, const xmlNode* element, CEPAnswerFields fields);
// An address for each record of the answer (CEPAnswerXml::Records) whose "cep"
// has content: CEP from it and `fields` from that record.
void AddXmlRecords(TKespCEP& owner, std::string_view answer, std::string_view recordTag, CEPAnswerFields fields);
// A SOAP 1.1 request: `envelope` POSTed from a cleared client as UTF-8 XML.
void PostSoap(TKespCEP& owner, const std::string& url, const std::string& envelope, std::string_view soapAction = "");
// Runs `search`; any failure but a postal-code one becomes EKespCEPException
// with the same message.
void WithCEPExceptions(const std::function<void()>& search);

class TKespWSBuscarCEP : public TKespCEPWSClass {
 public:
  explicit TKespWSBuscarCEP(TKespCEP& owner);
  void BuscarPorCEP(std::string_view cep) override;
  void BuscarPorLogradouro(std::string_view municipio, std::string_view tipoLogradouro, std::string_view logradouro,
                           std::string_view uf, std::string_view bairro) override;

 private:
  void ProcessarResposta();
};

class TKespWSCEPLivre : public TKespCEPWSClass {
 public:
  explicit TKespWSCEPLivre(TKespCEP& owner);
  void BuscarPorCEP(std::string_view cep) override;
  void BuscarPorLogradouro(std::string_view municipio, std::string_view tipoLogradouro, std::string_view logradouro,
                           std::string_view uf, std::string_view bairro) override;

 private:
  void ProcessarResposta();
};

class TKespWSRepublicaVirtual : public TKespCEPWSClass {
 public:
  explicit TKespWSRepublicaVirtual(TKespCEP& owner);
  void BuscarPorCEP(std::string_view cep) override;

 private:
  std::string FCepBusca;
};

class TKespWSBases4you : public TKespCEPWSClass {
 public:
  explicit TKespWSBases4you(TKespCEP& owner);
  // Sends the request; the answer is not read and no address comes of it.
  void BuscarPorCEP(std::string_view cep) override;
};

class TKespWSRNSolucoes : public TKespCEPWSClass {
 public:
  explicit TKespWSRNSolucoes(TKespCEP& owner);
  void BuscarPorCEP(std::string_view cep) override;
  void BuscarPorLogradouro(std::string_view municipio, std::string_view tipoLogradouro, std::string_view logradouro,
                           std::string_view uf, std::string_view bairro) override;

 private:
  void ProcessarResposta();
};

class TKespWSKingHost : public TKespCEPWSClass {
 public:
  explicit TKespWSKingHost(TKespCEP& owner);
  void BuscarPorCEP(std::string_view cep) override;

 private:
  std::string FCepBusca;
};

class TKespWSByJG : public TKespCEPWSClass {
 public:
  explicit TKespWSByJG(TKespCEP& owner);
  void BuscarPorCEP(std::string_view cep) override;
  void BuscarPorLogradouro(std::string_view municipio, std::string_view tipoLogradouro, std::string_view logradouro,
                           std::string_view uf, std::string_view bairro) override;

 private:
  void ProcessarResposta();
  std::string FCepBusca;
  int FTipoBusca = 0;  // 1 by postal code, 2 by street
};

class TKespWSCorreiosSIGEP : public TKespCEPWSClass {
 public:
  TKespWSCorreiosSIGEP(TKespCEP& owner, TKespCEPWebService service);
  void BuscarPorCEP(std::string_view cep) override;
  // The city-code lookup that adds the municipality's code.
  TKespIBGE& KespIBGE() { return fKespIBGE; }

 private:
  void ProcessarResposta();
  std::string FindIBGECode(const std::string& municipio, const std::string& uf);
  TKespIBGE fKespIBGE;
  std::string fLastIBGESearch;
};

class TKespWSDevMedia : public TKespCEPWSClass {
 public:
  explicit TKespWSDevMedia(TKespCEP& owner);
  void BuscarPorCEP(std::string_view cep) override;

 private:
  std::string FCepBusca;
};

class TKespWSViaCEP : public TKespCEPWSClass {
 public:
  explicit TKespWSViaCEP(TKespCEP& owner);
  void BuscarPorCEP(std::string_view cep) override;
  void BuscarPorLogradouro(std::string_view municipio, std::string_view tipoLogradouro, std::string_view logradouro,
                           std::string_view uf, std::string_view bairro) override;

 private:
  void ProcessarResposta();
  std::string FCepBusca;
};

class TKespWSCEPAberto : public TKespCEPWSClass {
 public:
  explicit TKespWSCEPAberto(TKespCEP& owner);
  void BuscarPorCEP(std::string_view cep) override;
  void BuscarPorLogradouro(std::string_view municipio, std::string_view tipoLogradouro, std::string_view logradouro,
                           std::string_view uf, std::string_view bairro) override;

 private:
  void Get(const std::string& url);
  void ProcessarResposta();
};

class TKespWSWSCEP : public TKespCEPWSClass {
 public:
  explicit TKespWSWSCEP(TKespCEP& owner);
  void BuscarPorCEP(std::string_view cep) override;

 private:
  void ProcessarResposta();
};

class TKespWSOpenCEP : public TKespCEPWSClass {
 public:
  explicit TKespWSOpenCEP(TKespCEP& owner);
  void BuscarPorCEP(std::string_view cep) override;

 private:
  std::string FCepBusca;
};

class TKespWSBrasilAPI : public TKespCEPWSClass {
 public:
  explicit TKespWSBrasilAPI(TKespCEP& owner);
  void BuscarPorCEP(std::string_view cep) override;

 private:
  std::string FCepBusca;
};

}  // namespace velnor
