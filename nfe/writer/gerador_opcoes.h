#pragma once

// Options of the NF-e writer, set by the document collection before each run.
// Not the element writer's options (TGerador::Opcoes).

#include <string>

#include "fiscal/codes/enums_without_codes.h"

namespace velnor::nfe_writer {

class TGeradorOpcoes {
 public:
  // Read-only: they keep the values the writer is built with.
  bool GerarTagIPIparaNaoTributado() const { return FGerarTagIPIparaNaoTributado; }
  bool ValidarInscricoes() const { return FValidarInscricoes; }
  bool ValidarListaServicos() const { return FValidarListaServicos; }

  // Also produce the TXT layout output.
  bool GerarTXTSimultaneamente = false;
  // Complete municipality codes and names of the addresses from the city table.
  bool NormatizarMunicipios = false;
  TpcnTagAssinatura GerarTagAssinatura = taSomenteSeAssinada;
  // Folder of the city-code lookup's cache file.
  std::string PathArquivoMunicipios;
  bool CamposFatObrigatorios = true;
  TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;
  TForcarGeracaoTag ForcarGerarTagRejeicao906 = fgtNunca;

  bool operator==(const TGeradorOpcoes&) const = default;

 private:
  bool FGerarTagIPIparaNaoTributado = true;
  bool FValidarInscricoes = false;
  bool FValidarListaServicos = false;
};

}  // namespace velnor::nfe_writer
