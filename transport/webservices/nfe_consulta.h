#pragma once

// The situation query of one note by its access key (consSitNFe): protocol,
// cancellation and registered events. A loaded note of that key gets the
// answer's protocol and its nfeProc rebuilt and saved; the answer's events can
// be saved as files of their own.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/codes/document_codes.h"
#include "nfe/messages/note_query.h"
#include "nfe/model/proc_nfe.h"
#include "platform/time/datetime.h"
#include "transport/webservices/answer_header.h"
#include "transport/webservices/nfe_web_service.h"

namespace velnor {

class NotaFiscal;

class TNFeConsulta : public TNFeWebService, public AnswerHeader {
 public:
  TNFeConsulta(TKespNFe& AOwner, TNotasFiscais& ANotasFiscais);
  ~TNFeConsulta() override;

  void Clear() override;

  const std::string& NFeChave() const { return FNFeChave; }
  // Keeps the digits; raises 'Chave "<value>" inválida.' for a bad key.
  void SetNFeChave(const std::string& value);
  bool ExtrairEventos() const { return FExtrairEventos; }
  void SetExtrairEventos(bool value) { FExtrairEventos = value; }

  // Cancellation, cancellation event or authorisation, in that precedence.
  const std::string& Protocolo() const { return FProtocolo; }
  TDateTime DhRecbto() const { return FDhRecbto; }
  const std::string& XMotivo() const { return FHeader.xMotivo; }
  TpcnTipoAmbiente TpAmb() const { return FHeader.tpAmb; }
  // nfeProc and the events as one NFeDFe document; empty without events.
  const std::string& RetNFeDFe() const { return FRetNFeDFe; }
  const TProcNFe& protNFe() const { return *FprotNFe; }
  const TRetCancNFe& retCancNFe() const { return *FretCancNFe; }
  const TRetEventoNFeCollection& procEventoNFe() const { return *FprocEventoNFe; }
  // The last answer's events (its root's procEventoNFe elements), each as
  // ProcEventoDeclarado gives it.
  std::vector<std::string> ProcEventos() const;

 protected:
  void DefinirServicoEAction() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string GetLogText() override;
  std::string GenerateUfSoap() override;
  std::string GetFilePrefix() override;

 private:
  // Copies the answer's status, cancellation, protocol and events.
  void CopiarResposta(TRetConsSitNFe& resposta);
  // The protocol, nfeProc and files of the loaded note of the key.
  void AtualizarNota(NotaFiscal& nota, const TRetConsSitNFe& resposta, const std::string& eventos);
  // Each of ProcEventos as a file of its own.
  void SalvarEventos();

  TNotasFiscais& FNotasFiscais;
  std::string FNFeChave;
  bool FExtrairEventos = false;
  std::string FProtocolo;
  TDateTime FDhRecbto = 0;
  std::string FRetNFeDFe;
  std::unique_ptr<TProcNFe> FprotNFe;
  std::unique_ptr<TRetCancNFe> FretCancNFe;
  std::unique_ptr<TRetEventoNFeCollection> FprocEventoNFe;
};

// A procEventoNFe element of a query answer, its start tag written anew with
// its own version and the namespace declaration, so that it stands as a
// document of its own; empty for a text that is not one element procEventoNFe.
std::string ProcEventoDeclarado(std::string_view elemento);
// The 52 digits of the first event Id ("ID" + type, key and sequence) of the
// text; empty when that Id is of another shape or its key is not valid.
std::string DigitosDoIdEvento(std::string_view texto);

}  // namespace velnor
