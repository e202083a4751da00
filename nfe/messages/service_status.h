#pragma once

// The service status request (consStatServ) and the reader of its answer
// (retConsStatServ).

#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/codes/document_codes.h"
#include "fiscal/xml/gerador.h"
#include "nfe/messages/message_io.h"
#include "platform/time/datetime.h"

namespace velnor {

class TConsStatServ {
 public:
  // AtagGrupoMsg is put after the element names; AGerarcUF writes cUF.
  TConsStatServ(std::string_view AVersao, std::string_view ANameSpace,
                std::string_view AtagGrupoMsg, bool AGerarcUF);

  // The request into Gerador.ArquivoFormatoXML; true when no alert was raised.
  bool GerarXML();
  // "yyyymmddhhnnss-ped-sta.xml" of the current time.
  std::string ObterNomeArquivo() const;

  TGerador Gerador;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::int32_t cUF = 0;

 private:
  std::string FVersao;
  std::string FNameSpace;
  std::string FtagGrupoMsg;
  bool FGerarcUF;
};

class TRetConsStatServ : public TAnswerStatus {
 public:
  explicit TRetConsStatServ(std::string_view AtagGrupoMsg = "");

  // Reads `answer`, each field a child of the root ("retConsStatServ" +
  // AtagGrupoMsg) of the NF-e namespace. False, with every field kept, when the
  // root is not that; false too when a field fails to read (the ones before it
  // stay); EUnreadableAnswer for a text field holding elements, or for a second
  // cStat.
  bool LerXml(const xml::IndexedXml& answer);
  // The same of Arquivo.
  bool LerXml();

  // The text LerXml() reads, read once there: a stored text's.
  std::string Arquivo;
  TDateTime dhRecbto = 0;
  // Average answer time in seconds.
  std::int32_t tMed = 0;
  // When the service is expected back.
  TDateTime dhRetorno = 0;
  std::string xObs;

 private:
  std::string FtagGrupoMsg;
};

}  // namespace velnor
