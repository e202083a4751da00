#pragma once

// The event batch (envEvento): each event signed on its own, the batch and
// every event's detail validated, the answer read and a procEventoNFe built
// and saved for every registered event. The issuer's own events go to its
// state (or its contingency authoriser), the others to the national
// environment.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fiscal/codes/document_codes.h"
#include "nfe/messages/ret_env_evento.h"
#include "nfe/model/nfe_services.h"
#include "transport/webservices/nfe_web_service.h"

namespace velnor {

class TEventoNFe;

class TNFeEnvEvento : public TNFeWebService {
 public:
  TNFeEnvEvento(TKespNFe& AOwner, TEventoNFe& AEvento);
  ~TNFeEnvEvento() override;

  void Clear() override;

  std::int64_t idLote() const { return FidLote; }
  void SetidLote(std::int64_t value) { FidLote = value; }
  int cStat() const { return FcStat; }
  const std::string& xMotivo() const { return FxMotivo; }
  TpcnTipoAmbiente TpAmb() const { return FTpAmb; }
  TRetEventoNFe& EventoRetorno() const { return *FEventoRetorno; }
  // The registration the last answer gives for event i (from 0) of the batch
  // sent, its key, type and sequence the event's; nullptr when the answer holds
  // none of its own, or two that disagree, with the reason in `falta`.
  const TRetInfEvento* RegistroDoEvento(int i, std::string& falta) const;
  // Where the procEventoNFe of event i (from 0) of the batch sent is saved:
  // the folder of its type, its Id's digits + "-procEventoNFe.xml".
  std::string ArquivoDoEvento(int i);

 protected:
  void DefinirServicoEAction() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string GetLogText() override;
  std::string GetFilePrefix() override;

 private:
  // The answer of event i (from 0): its result, and its procEventoNFe when registered.
  void TratarEvento(int i, TRetInfEvento& retorno);

  std::int64_t FidLote = 0;
  TEventoNFe& FEvento;
  int FcStat = 0;
  std::string FxMotivo;
  TpcnTipoAmbiente FTpAmb = taProducao;
  std::string FCNPJ;
  std::string FIE;
  std::unique_ptr<TRetEventoNFe> FEventoRetorno;
  // The answer entry of each event sent, as RespostasDosEventos gives it.
  std::vector<int> FRespostas;
};

// The service section of an event batch by its first event's type: the
// layout and whether the national environment ("AN") answers it.
struct TSecaoEvento {
  TLayOut layout;
  bool nacional;
};
TSecaoEvento SecaoDoEvento(TpcnTpEvento tipo, int ufConfigurada, TpcnModeloDF modeloConfigurado);

// The schema of an event type's detail; schErro for a type without one.
TSchemaNFe SchemaDoEvento(TpcnTpEvento tipo);

// envEvento with each of its events signed: the batch's start tag and idLote,
// then every event element given to `assinar`, then the end tag. A declaration
// of the signed events goes in front.
std::string AssinarEventos(const std::string& envEvento,
                           const std::function<std::string(const std::string& evento)>& assinar);

// Which answer entry each event takes: the first not yet taken of its key, of
// its type and sequence too when the entry gives them (a registration always
// names them); kSemResposta for none, kRespostasDivergentes when another entry
// left for the event says otherwise (its status or protocol). Equal entries
// count once.
struct TChaveEvento {
  std::string chave;
  TpcnTpEvento tipo;
  int sequencia;
  // Of an answer entry: its status and protocol.
  int situacao = 0;
  std::string protocolo = {};
};
inline constexpr int kSemResposta = -1;
inline constexpr int kRespostasDivergentes = -2;
std::vector<int> RespostasDosEventos(const std::vector<TChaveEvento>& eventos,
                                     const std::vector<TChaveEvento>& respostas);

// procEventoNFe of version `versao` from the signed request's n-th event (from
// 1) and the answer's infEvento for it, as its element; empty when a piece is
// missing.
std::string MontarProcEvento(const std::string& versao, const std::string& requisicaoAssinada, int n,
                             const std::string& infResposta);

}  // namespace velnor
