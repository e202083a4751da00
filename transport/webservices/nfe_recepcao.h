#pragma once

// The batch authorisation (enviNFe): the signed notes of the component sent as
// one batch, answered with a receipt to query later or, synchronously, with
// the note's protocol, which turns it into the authorised nfeProc.

#include <memory>
#include <string>

#include "fiscal/codes/document_codes.h"
#include "nfe/messages/batch_receipt.h"
#include "nfe/messages/note_query.h"
#include "nfe/model/nfe_codes.h"
#include "platform/time/datetime.h"
#include "transport/webservices/answer_header.h"
#include "transport/webservices/nfe_web_service.h"

namespace velnor {

class TNotasFiscais;
class NotaFiscal;
class TProtocolFields;

class TNFeRecepcao : public TNFeWebService, public AnswerHeader {
 public:
  TNFeRecepcao(TKespNFe& AOwner, TNotasFiscais& ANotasFiscais);
  ~TNFeRecepcao() override;

  void Clear() override;

  std::string Lote() const;
  void SetLote(const std::string& value) { FLote = value; }
  // Forced on for NFC-e.
  bool Sincrono() const { return FSincrono; }
  void SetSincrono(bool value) { FSincrono = value; }
  bool Zipado() const { return FZipado; }
  void SetZipado(bool value) { FZipado = value; }

  std::string Recibo() const;
  TpcnTipoAmbiente TpAmb() const { return FHeader.tpAmb; }
  // The protocol's status after a synchronous answer, else the batch's.
  const std::string& xMotivo() const { return FHeader.xMotivo; }
  TDateTime dhRecbto() const { return FdhRecbto; }
  int TMed() const { return FTMed; }
  const std::string& Protocolo() const { return FProtocolo; }
  TpcnVersaoDF VersaoDF() const { return FVersaoDF; }
  TRetConsSitNFe& NFeRetornoSincrono() const { return *FNFeRetornoSincrono; }
  TretEnvNFe& NFeRetorno() const { return *FNFeRetorno; }

  // The outcome of a receipt query of this batch, taken as the send's own:
  // status, reason and protocol number.
  void AssumirProtocolo(int cStat, const std::string& xMotivo, const std::string& protocolo);

 protected:
  void InitializeService() override;
  void DefinirServicoEAction() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string GetLogText() override;
  std::string GetFilePrefix() override;

 private:
  // The synchronous reading applies.
  bool LeituraSincrona() const;
  // Each reads the answer kept (FAnswer), read once by TratarResposta.
  bool TratarRespostaAssincrona();
  bool TratarRespostaSincrona();
  // The note of a processed batch's protocol; EUnreadableAnswer when the
  // answer has none, or one of no note of the batch.
  NotaFiscal& NotaDoProtocolo(const TRetConsSitNFe& resposta);
  // EUnreadableAnswer when the batch's answer names another environment or
  // state than the batch was sent in.
  void RequireBatchAsked(const TAnswerStatus& resposta) const;

  std::string FLote;
  std::string FRecibo;
  TNotasFiscais& FNotasFiscais;
  TDateTime FdhRecbto = 0;
  int FTMed = 0;
  std::string FProtocolo;
  bool FSincrono = false;
  bool FZipado = false;
  TpcnVersaoDF FVersaoDF = ve400;
  std::unique_ptr<TRetConsSitNFe> FNFeRetornoSincrono;
  std::unique_ptr<TretEnvNFe> FNFeRetorno;
};

// Gives a note its protocol: the digest check, the protocol fields, and for a
// processed note the nfeProc, saved as the configuration asks. The protocol
// XML is the protNFe element; `versao` that of the nfeProc. Raises
// EOtherSignatureProtocol ("DigestValue do documento <key> não confere.")
// before the note is changed.
void AnexarProtocolo(TKespNFe& componente, NotaFiscal& nota, const TProtocolFields& protocolo,
                     const std::string& xmlProtocolo, const std::string& versao,
                     const TGeradorOpcoes& opcoes);

}  // namespace velnor
