// The ViaCep service: "<base>/<cep>/xml" and "<base>/<uf>/<municipio>/<logradouro>/xml",
// answered in XML, several addresses inside <enderecos>.

#include "fiscal/lookups/kesp_cep_services.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"

namespace velnor {
namespace {

// Without accents and in lower case, as the service's street search wants it.
std::string SearchForm(std::string_view value) { return Encoded(text::LowerCase(RemoveAccents(value))); }

}  // namespace

// The owner is switched to parsed text when the service is chosen, before a search runs.
TKespWSViaCEP::TKespWSViaCEP(TKespCEP& owner) : TKespCEPWSClass(owner, wsViaCep) { owner.SetParseText(true); }

// The search text is kept as the caller wrote it, while the URL gets digits only: "01001-000" goes
// out as 01001000. Text without a digit throws before a request is made.
void TKespWSViaCEP::BuscarPorCEP(std::string_view cep) {
  FCepBusca = std::string(cep);
  const std::string digits = KeepDigitsOnly(cep);
  if (digits.empty()) throw EKespCEPException(kCEPRequired);
  fOwner.HTTPGet(URL() + digits + "/xml");
  ProcessarResposta();
}

// The second and the last argument are ignored. The three others are required, because each fills
// one segment of the path, and they are checked before the request.
void TKespWSViaCEP::BuscarPorLogradouro(std::string_view municipio, std::string_view, std::string_view logradouro,
                                        std::string_view uf, std::string_view) {
  if (municipio.empty()) throw EKespCEPException(kMunicipioRequired);
  if (logradouro.empty()) throw EKespCEPException(kLogradouroRequired);
  if (uf.empty()) throw EKespCEPException(kUFRequired);
  // The slashes are added after each value has been encoded, so they stay separators. "São Paulo"
  // enters the encoding as "sao paulo".
  fOwner.HTTPGet(URL() + SearchForm(uf) + "/" + SearchForm(municipio) + "/" + SearchForm(logradouro) + "/xml");
  ProcessarResposta();
}

void TKespWSViaCEP::ProcessarResposta() {
  ReadAnswer([this] {
    AddXmlRecords(fOwner, fOwner.RespHTTPUndecodedText(), "endereco",
                  {{"logradouro", &TKespCEPEndereco::Logradouro},
                   {"complemento", &TKespCEPEndereco::Complemento},
                   {"bairro", &TKespCEPEndereco::Bairro},
                   {"localidade", &TKespCEPEndereco::Municipio},
                   {"uf", &TKespCEPEndereco::UF},
                   {"ibge", &TKespCEPEndereco::IBGE_Municipio}});
  });
}

}  // namespace velnor
