// The NF-e component's choice of services, schema files and addresses.

#include "fiscal/files/file_utils.h"
#include "platform/numbers/number_format.h"
#include "platform/text/string_basics.h"
#include "nfe/model/nfe_services.h"
#include "transport/webservices/kesp_nfe.h"

namespace velnor {

namespace {

// "4.00": two decimals and a point.
std::string FormatarVersao(double versao) { return FormatFloat("0.00", versao, TFormatSettings::Invariant()); }

// The trimmed text between the first "<tpEvento>" and its closing tag.
std::string CodigoDoEvento(const std::string& xml) {
  constexpr std::string_view abre = "<tpEvento>";
  const std::size_t inicio = xml.find(abre);
  if (inicio == std::string::npos) return {};
  const std::size_t fim = xml.find("</tpEvento>", inicio);
  if (fim == std::string::npos) return {};
  return text::Trim(std::string_view(xml).substr(inicio + abre.size(), fim - inicio - abre.size()));
}

}  // namespace

bool TKespNFe::EhAutorizacao(TpcnVersaoDF AVersao, TpcnModeloDF AModelo, int AUFCodigo) {
  if (AVersao != ve310 && AVersao != ve400) return false;
  return !(AVersao == ve310 && AModelo == moNFCe && AUFCodigo == 13);
}

// The markers are tried in order and the first one found decides. They lack the closing bracket
// because attributes may follow the name. Text with no marker is taken as a document.
TSchemaNFe TKespNFe::IdentificaSchema(const std::string& AXML) {
  if (AXML.find("<infNFe") != std::string::npos) return schNfe;
  if (AXML.find("<infCanc") != std::string::npos) return schcancNFe;
  if (AXML.find("<infInut") != std::string::npos) return schInutNFe;
  if (AXML.find("<infEvento") != std::string::npos) {
    // The schema of the last row with the event's code; a letter's for a code without one.
    const std::string evento = CodigoDoEvento(AXML);
    const TpEventoRow* tipo = &RowOfEvento(teCCe);
    for (const TpEventoRow& row : kTpcnTpEventoRows)
      if (row.code == evento) tipo = &row;
    return RequestSchemaOfEvent(*tipo);
  }
  return schNfe;
}

std::string TKespNFe::GerarNomeArqSchema(TLayOut layOut, double VersaoServico) {
  const std::string nome = GetSchemaNameForLayout(TLayOutToStr(layOut));
  // An unknown layout has no schema name, so no file is searched for.
  if (nome.empty()) return {};
  std::string arquivo;
  FindSchemaFile(nome, VersaoServico, arquivo);
  return arquivo;
}

std::string TKespNFe::GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico) const {
  // A version of 0 gives no path, instead of a name ending in _v0.00.xsd.
  if (VersaoServico == 0) return {};
  // Version 1 ends in _v1.00.xsd. For schEnvEPEC the model name goes in before that, so NF-e and
  // NFC-e use different files. The path is only put together, not looked up on disk.
  return AppendPathDelimiter(Configuracoes().Arquivos().PathSchemas()) +
         TSchemaNFeToEventSchemaName(ASchemaEventoNFe) +
         (ASchemaEventoNFe == schEnvEPEC ? GetNomeModeloDFe() : std::string()) + "_v" +
         FormatarVersao(VersaoServico) + ".xsd";
}

std::string TKespNFe::UFDoServico() const {
  switch (Configuracoes().Geral().FormaEmissao()) {
    case teSVCAN: return "SVC-AN";
    case teSVCRS: return "SVC-RS";
    default: return Configuracoes().WebServices().UF();
  }
}

void TKespNFe::LerServicoDeParams(TLayOut LayOutServico, double& Versao, std::string& URL,
                                  std::string& Servico, std::string& SoapAction) {
  // The incoming Versao is ignored; the lookup starts from the configured layout version.
  Versao = ConvertVersaoDFToNumber(Configuracoes().Geral().VersaoDF());
  // Emptied so that a lookup without a match cannot hand back the caller's earlier address.
  URL.clear();
  Servico.clear();
  SoapAction.clear();
  // Calls the base class overload that takes section names, made visible by the using declaration;
  // it is not a recursive call.
  LerServicoDeParams(GetNomeModeloDFe(), UFDoServico(), Configuracoes().WebServices().Ambiente(),
                     TLayOutToStr(LayOutServico), Versao, URL, Servico, SoapAction);
}

// Uses the configured UF and not UFDoServico(), so a contingency does not change which section the
// version is read from.
std::string TKespNFe::LerVersaoDeParams(TLayOut LayOutServico) {
  return FormatarVersao(LerVersaoDeParams(GetNomeModeloDFe(), Configuracoes().WebServices().UF(),
                                          Configuracoes().WebServices().Ambiente(),
                                          TLayOutToStr(LayOutServico),
                                          ConvertVersaoDFToNumber(Configuracoes().Geral().VersaoDF())));
}

}  // namespace velnor
