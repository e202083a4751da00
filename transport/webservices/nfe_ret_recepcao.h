#pragma once

// The receipt query of a batch (consReciNFe): polled while the batch is in
// processing, then each protocol given to its note (TNFeRetRecepcao); or one
// query that leaves the notes alone (TNFeRecibo).

#include <memory>
#include <string>

#include "fiscal/codes/document_codes.h"
#include "nfe/messages/batch_receipt.h"
#include "nfe/model/nfe_codes.h"
#include "transport/webservices/answer_header.h"
#include "transport/webservices/nfe_web_service.h"

namespace velnor {

class TNotasFiscais;

// What both receipt queries share: the batch's version and address, the
// request and the reading of the answer.
class TNFeConsultaRecibo : public TNFeWebService, public AnswerHeader {
 public:
  TNFeConsultaRecibo(TKespNFe& AOwner, TNotasFiscais& ANotasFiscais, TNFeOperacao AOperacao);
  ~TNFeConsultaRecibo() override;

  void Clear() override;

  std::string Recibo() const;
  void SetRecibo(const std::string& value) { FRecibo = value; }
  TpcnTipoAmbiente TpAmb() const { return FHeader.tpAmb; }
  const std::string& xMotivo() const { return FHeader.xMotivo; }
  int cMsg() const { return FcMsg; }
  const std::string& xMsg() const { return FxMsg; }
  TpcnVersaoDF VersaoDF() const { return FVersaoDF; }
  TRetConsReciDFe& NFeRetorno() const { return *FNFeRetorno; }
  // Whether the last answer said the batch is still in processing (105).
  bool EmProcessamento() const;

 protected:
  void InitializeService() override;
  void DefinirServicoEAction() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  // Reads the answer; true for 105 (batch in processing).
  bool LerResposta();
  // The summary of the answer; with cMsg and xMsg when asked.
  std::string TextoDoLog(bool comMensagem) const;

  TNotasFiscais& FNotasFiscais;
  std::string FRecibo;
  int FcMsg = 0;
  std::string FxMsg;
  TpcnVersaoDF FVersaoDF = ve400;
  std::unique_ptr<TRetConsReciDFe> FNFeRetorno;
};

class TNFeRetRecepcao : public TNFeConsultaRecibo {
 public:
  TNFeRetRecepcao(TKespNFe& AOwner, TNotasFiscais& ANotasFiscais);

  // Wipes the protocol data the previous answer gave its notes first.
  void Clear() override;
  // Waits, queries while the batch is in processing and attempts remain, then
  // gives the protocols to their notes. True when a note was confirmed.
  bool Executar() override;

  const std::string& Protocolo() const { return FProtocolo; }
  const std::string& ChaveNFe() const { return FChaveNFe; }

 protected:
  bool TratarResposta() override;
  void FinalizeService() override;
  std::string GetLogText() override;
  std::string GetFilePrefix() override;

 private:
  bool TratarProtocolos();

  std::string FProtocolo;
  std::string FChaveNFe;
};

class TNFeRecibo : public TNFeConsultaRecibo {
 public:
  TNFeRecibo(TKespNFe& AOwner, TNotasFiscais& ANotasFiscais);

 protected:
  // True when the batch was processed (104).
  bool TratarResposta() override;
  std::string GetLogText() override;
};

}  // namespace velnor
