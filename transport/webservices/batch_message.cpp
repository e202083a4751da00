/*
 * Builds the enviNFe text by plain concatenation, packs it for sending and words the error for one
 * that is too large. Nothing is escaped or validated here, so callers must pass pieces that are
 * already well-formed XML.
 */
#include "transport/webservices/batch_message.h"

#include "nfe/model/proc_nfe.h"
#include "platform/compression/compression.h"
#include "platform/text/base64.h"
#include "platform/xml/xml_declaration.h"

namespace velnor {

std::string ElementoIndSinc(bool sincrono) {
  return sincrono ? "<indSinc>1</indSinc>" : "<indSinc>0</indSinc>";
}

std::string MontarEnviNFe(std::string_view versao, std::string_view lote, std::string_view indSinc,
                          std::string_view notas) {
  std::string mensagem;
  // The 160 extra bytes leave room for the tags and short fields, sparing reallocations while the
  // long notes are appended.
  mensagem.reserve(notas.size() + 160);
  mensagem += "<enviNFe xmlns=\"";
  mensagem += kNFeNamespace;
  mensagem += "\" versao=\"";
  mensagem += versao;
  mensagem += "\"><idLote>";
  mensagem += lote;
  mensagem += "</idLote>";
  mensagem += indSinc;
  mensagem += notas;
  mensagem += "</enviNFe>";
  return mensagem;
}

std::string CompactarLote(std::string_view mensagem) {
  std::string texto(kUtf8XmlDeclaration);
  texto += mensagem;
  return EncodeBase64(CompressToGZip(texto));
}

std::string ErroTamanhoDadosMsg(std::size_t tamanho) {
  if (tamanho <= kTamanhoMaximoDadosMsg) return {};
  // Integer division drops the remainder: 614400 bytes are told as 600, and 512001 as 500.
  return "Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: " + std::to_string(tamanho / 1024) +
         " Kbytes";
}

}  // namespace velnor
