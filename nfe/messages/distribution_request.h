#pragma once

// The DF-e distribution request (distDFeInt): documents after the last NSU
// received, one document by its NSU, or one by its access key.

#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/codes/document_codes.h"
#include "fiscal/xml/gerador.h"

namespace velnor {

// The NSU as a request writes it: the number zero-padded to 15 digits; "0"
// padded when the text is not an unsigned 64-bit number.
std::string NSUText(std::string_view value);

class TDistDFeInt {
 public:
  // AtagchDFe and AtagconsChDFe name the key element and its group ("chNFe",
  // "consChNFe"); AtagGrupoMsg, when not empty, wraps the request; ANameSpace
  // is the namespace declaration of the start tag.
  TDistDFeInt(std::string_view AVersao, bool AGerarcUFAutor, std::string_view AtagchDFe,
              std::string_view AtagconsChDFe, std::string_view AtagGrupoMsg,
              std::string_view ANameSpace);

  // One query: by NSU when given, else by key, else by the last NSU. NSU
  // values of up to 15 digits are written zero-padded to 15; a text that is not
  // a number is written as zero. True when no alert was raised.
  bool GerarXML();
  // "yyyymmddhhnnss-con-dist-dfe.xml" of the current time.
  std::string ObterNomeArquivo() const;

  TGerador Gerador;
  TpcnTipoAmbiente tpAmb = taProducao;
  // State code of the interested party.
  std::int32_t cUFAutor = 0;
  std::string CNPJCPF;
  std::string ultNSU;
  std::string NSU;
  std::string Chave;

 private:
  std::string FVersao;
  std::string FNameSpace;
  std::string FtagGrupoMsg;
  std::string FtagconsChDFe;
  std::string FtagchDFe;
  bool FGerarcUFAutor;
};

}  // namespace velnor
