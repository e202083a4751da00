/*
 * Ties each service to the names it goes by in requests, answers and the address table, all in one
 * constant table. One lookup goes by the enum value, the other by the name inside a SOAP action or
 * namespace. Both hand out references or pointers into that table, which stay valid because it is
 * never changed or copied.
 */
#include "tools/fake_authority/service_table.h"

#include <strings.h>

namespace fake_authority {

const std::vector<ServiceEntry>& Services() {
  // Built on the first call and kept until the program ends. The string_views in it point to
  // literals, so they stay valid as well.
  static const std::vector<ServiceEntry> services = {
      {Service::Status, "status", "consStatServ", {"NFeStatusServico4", "NfeStatusServico2", "NfeStatusServico"},
       "nfeStatusServicoNF2Result", {"NfeStatusServico_4.00", "NfeStatusServico_3.10"}},
      {Service::Authorisation, "autorizacao", "enviNFe", {"NFeAutorizacao4", "NfeAutorizacao"},
       "nfeAutorizacaoLoteResult", {"NFeAutorizacao_4.00", "NFeAutorizacao_3.10"}},
      {Service::Receipt, "retautorizacao", "consReciNFe", {"NFeRetAutorizacao4", "NfeRetAutorizacao"},
       "nfeRetAutorizacaoLoteResult", {"NFeRetAutorizacao_4.00", "NFeRetAutorizacao_3.10"}},
      {Service::Protocol, "consultaprotocolo", "consSitNFe", {"NFeConsultaProtocolo4", "NfeConsulta2", "NfeConsulta"},
       "NfeConsultaNF2Result", {"NfeConsultaProtocolo_4.00", "NfeConsultaProtocolo_3.10"}},
      {Service::Event, "evento", "envEvento", {"NFeRecepcaoEvento4", "RecepcaoEvento"}, "nfeRecepcaoEventoResult",
       {"RecepcaoEvento_4.00", "RecepcaoEvento_3.10", "RecepcaoEvento_1.00", "EventoEPEC_4.00", "EventoEPEC_1.00"}},
      {Service::Voiding, "inutilizacao", "inutNFe", {"NFeInutilizacao4", "NfeInutilizacao2", "NfeInutilizacao"},
       "nfeInutilizacaoNF2Result", {"NfeInutilizacao_4.00", "NfeInutilizacao_3.10"}},
      {Service::Distribution, "distribuicao", "distDFeInt", {"NFeDistribuicaoDFe"}, "nfeDistDFeInteresseResult",
       {"NFeDistribuicaoDFe_1.00", "NFeDistribuicaoDFe_1.01", "NFeDistribuicaoDFe_4.00"}},
      {Service::Registry, "cadastro", "ConsCad", {"CadConsultaCadastro4", "CadConsultaCadastro2"},
       "consultaCadastro2Result", {"NfeConsultaCadastro_4.00", "NfeConsultaCadastro_2.00"}},
      {Service::Csc, "csc", "admCscNFCe", {"CscNFCe"}, "cscNFCeResult", {"AdministrarCSCNFCe_1.00"}},
  };
  return services;
}

const ServiceEntry& EntryOf(Service service) {
  for (const auto& entry : Services())
    if (entry.service == service) return entry;
  // Every value of Service has a row above, so this return only gives the function a result for a
  // value outside the enum.
  return Services().front();
}

const ServiceEntry* ServiceNamedIn(std::string_view text) {
  auto at = text.find("/wsdl/");
  if (at == std::string_view::npos) return nullptr;
  // Skips the six characters of "/wsdl/". The name then runs to the next slash or, without one, to
  // the end, so "/wsdl/NFeAutorizacao4/x" gives "NFeAutorizacao4".
  std::string_view name = text.substr(at + 6);
  name = name.substr(0, name.find('/'));
  // Lengths are compared first because strncasecmp alone would take "NfeConsulta" for the start of
  // "NfeConsulta2". Case is ignored, so "NFe" and "Nfe" spellings both match.
  for (const auto& entry : Services())
    for (auto wsdl : entry.wsdlNames)
      if (wsdl.size() == name.size() && strncasecmp(wsdl.data(), name.data(), name.size()) == 0) return &entry;
  return nullptr;
}

}  // namespace fake_authority
