/*
 * Writes the query that asks the distribution service for documents. GerarXML restarts the writer,
 * writes the party's data and then exactly one query group, chosen by the first filled field: NSU,
 * then Chave, otherwise ultNSU. Element names, namespace and version come from the constructor, so
 * they must suit the service called. Problems with the data are collected as alerts, which decide
 * the result but do not stop the writing.
 */
#include "nfe/messages/distribution_request.h"

#include <charconv>

#include "fiscal/validators/fiscal_rules.h"
#include "nfe/messages/message_io.h"
#include "nfe/model/writer_restart.h"
#include "platform/text/string_basics.h"

namespace velnor {

std::string NSUText(std::string_view value) {
  const std::string_view digits = text::TrimView(value);
  std::uint64_t number = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // Signs, trailing characters, an empty text and numbers beyond 64 bits all end as zero: "12a"
  // stops at the letter and is not taken as 12.
  if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) number = 0;
  std::string out = std::to_string(number);
  // "123" gets twelve zeros in front; a number already longer than 15 digits is kept whole.
  if (out.size() < 15) out.insert(0, 15 - out.size(), '0');
  return out;
}

TDistDFeInt::TDistDFeInt(std::string_view AVersao, bool AGerarcUFAutor, std::string_view AtagchDFe,
                         std::string_view AtagconsChDFe, std::string_view AtagGrupoMsg,
                         std::string_view ANameSpace)
    : FVersao(AVersao),
      FNameSpace(ANameSpace),
      FtagGrupoMsg(AtagGrupoMsg),
      FtagconsChDFe(AtagconsChDFe),
      FtagchDFe(AtagchDFe),
      FGerarcUFAutor(AGerarcUFAutor) {}

bool TDistDFeInt::GerarXML() {
  RestartWriter(Gerador);
  if (!FtagGrupoMsg.empty()) Gerador.wGrupo(FtagGrupoMsg);
  Gerador.wGrupo(RootTag("distDFeInt", FNameSpace, FVersao));
  Gerador.wCampo(tcStr, "A03", "tpAmb", 1, 1, 1, TpcnTipoAmbienteToStr(tpAmb),
                 "Identificação do Ambiente");
  if (FGerarcUFAutor) Gerador.wCampo(tcInt, "A04", "cUFAutor", 2, 2, 0, cUFAutor, "Sigla da UF");
  Gerador.wCampoCNPJCPF("A05", "A06", CNPJCPF);

  if (!NSU.empty()) {
    Gerador.wGrupo("consNSU");
    Gerador.wCampo(tcStr, "A10", "NSU", 1, 15, 1, NSUText(NSU), "NSU específico");
    Gerador.wGrupo("/consNSU");
  } else if (!Chave.empty()) {
    Gerador.wGrupo(FtagconsChDFe);
    Gerador.wCampo(tcStr, "A12", FtagchDFe, 44, 44, 1, Chave, "Chave do DFe");
    // The key has been written by now, so an invalid one stays in the XML and shows up only as an
    // alert.
    if (!IsValidAccessKey(Chave))
      Gerador.wAlerta("A12", FtagchDFe, "Chave do DFe", "Chave do DFe inválida");
    Gerador.wGrupo("/" + FtagconsChDFe);
  } else {
    Gerador.wGrupo("distNSU");
    Gerador.wCampo(tcStr, "A08", "ultNSU", 1, 15, 1, NSUText(ultNSU),
                   "Último NSU recebido pela Empresa");
    Gerador.wGrupo("/distNSU");
  }

  Gerador.wGrupo("/distDFeInt");
  if (!FtagGrupoMsg.empty()) Gerador.wGrupo("/" + FtagGrupoMsg);
  return Gerador.ListaDeAlertas.empty();
}

std::string TDistDFeInt::ObterNomeArquivo() const {
  return TimeStampedFileName("-con-dist-dfe.xml");
}

}  // namespace velnor
