/*
 * Writes the nested groups of a command into a TGerador shared by the helpers, so the order of
 * calls is the order of the output. OpenIntegrador comes first and CloseIntegrador last; between
 * them GerarMetodo opens the groups that take the parameters, and FinalizarMetodo closes them. A
 * group name starting with "/" closes that group.
 */
#include "transport/integrator/command_groups.h"

#include <string>

#include "platform/text/xml_entities.h"

namespace velnor {
namespace {

constexpr std::int16_t kMaximumLength = 99;

void WriteNameAndValue(TGerador& gerador, std::string_view nome, const FieldValue& valor, TpcnTipoCampo tipo,
                       std::string_view descricaoNome, std::string_view descricaoValor) {
  gerador.wCampo(tcStr, "", "Nome", 1, kMaximumLength, 1, nome, descricaoNome);
  // Escaping would turn the "<" of the marker into "&lt;" and destroy the section. One marker
  // anywhere switches escaping off for the whole value, so text around it must already be valid
  // XML.
  const bool cdata = valor.kind() == FieldValue::Kind::Text && valor.AsText().find("<![CDATA[") != std::string::npos;
  gerador.wCampo(tipo, "", "Valor", 1, kMaximumLength, 1, valor, descricaoValor, !cdata);
}

std::string NamedGroup(std::string_view group, std::string_view name) {
  // The name lands inside an attribute and is escaped for it: "Metodo" with "A&B" gives Metodo
  // Nome="A&amp;B".
  return std::string(group) + " Nome=\"" + EscapeXmlText(name) + "\"";
}

}  // namespace

void OpenIntegrador(TGerador& Gerador, std::string_view Identificador) {
  Gerador.wGrupo("Integrador");
  Gerador.wGrupo("Identificador");
  Gerador.wCampo(tcStr, "", "Valor", 1, kMaximumLength, 1, Identificador, "Valor do Identificador");
  Gerador.wGrupo("/Identificador");
}

void CloseIntegrador(TGerador& Gerador) { Gerador.wGrupo("/Integrador"); }

void TParametro::GerarParametro(std::string_view Nome, const FieldValue& Valor, TpcnTipoCampo Tipo) {
  FGerador.wGrupo("Parametro");
  WriteNameAndValue(FGerador, Nome, Valor, Tipo, "Nome do Parâmetro", "Valor do Parâmetro");
  FGerador.wGrupo("/Parametro");
}

void TMetodo::GerarMetodo(std::string_view Componente, std::string_view Metodo) {
  FGerador.wGrupo(NamedGroup("Componente", Componente));
  FGerador.wGrupo(NamedGroup("Metodo", Metodo));
  if (AdicionarParametros) FGerador.wGrupo("Parametros");
}

void TMetodo::FinalizarMetodo() {
  // AdicionarParametros must have the same value here as in GerarMetodo, or "Parametros" is closed
  // without being opened, or left open.
  if (AdicionarParametros) FGerador.wGrupo("/Parametros");
  FGerador.wGrupo("/Metodo");
  FGerador.wGrupo("/Componente");
}

void TConstrutor::GerarConstrutor(std::string_view Nome, std::string_view Valor) {
  FGerador.wGrupo("Construtor");
  FGerador.wGrupo("Parametros");
  FGerador.wGrupo("Parametro");
  WriteNameAndValue(FGerador, Nome, Valor, tcStr, "Nome do Construtor", "Valor do Construtor");
  FGerador.wGrupo("/Parametro");
  FGerador.wGrupo("/Parametros");
  FGerador.wGrupo("/Construtor");
}

}  // namespace velnor
