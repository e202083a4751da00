#pragma once

// The voiding of a range of unused numbers of one model and series (inutNFe),
// signed; when the state voids them (or had voided them already) the request
// and its answer are kept together as the ProcInutNFe document and saved.

#include <functional>
#include <string>

#include "fiscal/codes/document_codes.h"
#include "nfe/messages/number_voiding.h"
#include "platform/time/datetime.h"
#include "transport/webservices/answer_header.h"
#include "transport/webservices/nfe_web_service.h"

namespace velnor {

class TNFeInutilizacao : public TNFeWebService, public AnswerHeader {
 public:
  explicit TNFeInutilizacao(TKespNFe& AOwner);

  void Clear() override;

  const std::string& ID() const { return FID; }
  const std::string& Protocolo() const { return FProtocolo; }
  int Modelo() const { return FModelo; }
  void SetModelo(int value) { FModelo = value; }
  int Serie() const { return FSerie; }
  void SetSerie(int value) { FSerie = value; }
  const std::string& CNPJ() const { return FCNPJ; }
  void SetCNPJ(const std::string& value) { FCNPJ = value; }
  int Ano() const { return FAno; }
  void SetAno(int value) { FAno = value; }
  int NumeroInicial() const { return FNumeroInicial; }
  void SetNumeroInicial(int value) { FNumeroInicial = value; }
  int NumeroFinal() const { return FNumeroFinal; }
  void SetNumeroFinal(int value) { FNumeroFinal = value; }
  const std::string& Justificativa() const { return FJustificativa; }
  // Trimmed; empty or shorter than 15 characters is refused.
  void SetJustificativa(const std::string& value);

  TpcnTipoAmbiente TpAmb() const { return FHeader.tpAmb; }
  // 102: voided.
  const std::string& xMotivo() const { return FHeader.xMotivo; }
  TDateTime dhRecbto() const { return FdhRecbto; }
  const std::string& NomeArquivo() const { return FNomeArquivo; }
  const std::string& XML_ProcInutNFe() const { return FXML_ProcInutNFe; }

  // The voiding folder, by CNPJ when the files are separated so.
  std::string PathInutilizacao();

  // Called once the range is voided (102), its answer read, before any file of
  // it is written: what the authority registered is kept first. It must not
  // raise.
  void SetOnVoided(std::function<void()> value) { FOnVoided = std::move(value); }

 protected:
  void DefinirServicoEAction() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string GetLogText() override;
  std::string GetFilePrefix() override;

 private:
  std::string FID;
  // The range the request names.
  VoidedRangeAsked FPedido;
  std::string FProtocolo;
  int FModelo = 0;
  int FSerie = 0;
  std::string FCNPJ;
  int FAno = 0;
  int FNumeroInicial = 0;
  int FNumeroFinal = 0;
  std::string FJustificativa;
  TDateTime FdhRecbto = 0;
  std::string FNomeArquivo;
  std::string FXML_ProcInutNFe;
  std::function<void()> FOnVoided;
};

}  // namespace velnor
