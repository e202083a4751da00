#pragma once

// The fiscal-document component of the NF-e and NFC-e: the documents, the event
// batch, the voiding request and the web-service operations, the link to a
// DANFE report, and the NF-e rules of status codes, schemas, addresses, the
// NFC-e QR code and the contingency key.

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "nfe/messages/env_evento.h"
#include "nfe/messages/number_voiding.h"
#include "nfe/model/nfe_codes.h"
#include "nfe/model/nfe_services.h"
#include "platform/numbers/currency.h"
#include "platform/time/datetime.h"
#include "transport/component/kesp_dfe.h"
#include "transport/settings/configuracoes_nfe.h"

namespace velnor {

class TNFe;
class TNotasFiscais;
class TWebServices;
class DanfePrinter;

// The correction letters to send.
class TCartaCorrecao {
 public:
  TEventoNFe& CCe() { return FCCe; }

 private:
  TEventoNFe FCCe;
};

class TKespNFe : public TKespDFe {
 public:
  TKespNFe();
  ~TKespNFe() override;

  TConfiguracoesNFe& Configuracoes() { return static_cast<TConfiguracoesNFe&>(TKespDFe::Configuracoes()); }
  const TConfiguracoesNFe& Configuracoes() const {
    return static_cast<const TConfiguracoesNFe&>(TKespDFe::Configuracoes());
  }

  // Not owned; the link is cleared from either side when one goes.
  DanfePrinter* DANFE() const { return FDANFE; }
  void SetDANFE(DanfePrinter* value);

  TNotasFiscais& NotasFiscais() { return *FNotasFiscais; }
  TCartaCorrecao& CartaCorrecao() { return *FCartaCorrecao; }
  TEventoNFe& EventoNFe() { return *FEventoNFe; }
  TinutNFe& InutNFe() { return *FInutNFe; }
  TWebServices& WebServices() { return *FWebServices; }
  TStatusKespNFe Status() const { return FStatus; }
  // A different status is stored and reported to OnStatusChange.
  void SetStatus(TStatusKespNFe value);

  // "NFe" or "NFCe" after Geral.ModeloDF.
  std::string GetNomeModeloDFe() const override;
  std::string GetNameSpaceURI() const override;
  std::string GetSchemaNameForLayout(const std::string& NomeServico) const override;
  void EnviarEmail(const std::string& sPara, const std::string& sAssunto,
                   const std::vector<std::string>* sMensagem = nullptr,
                   const std::vector<std::string>* sCC = nullptr,
                   const std::vector<std::string>* Anexos = nullptr, std::istream* StreamNFe = nullptr,
                   const std::string& NomeArq = "", const std::vector<std::string>* sReplyTo = nullptr,
                   const std::vector<std::string>* sBCC = nullptr) override;

  // The methods from here to DistribuicaoDFePorChaveNFe call the web services
  // (kesp_nfe_operations.cpp, with the constructor and the destructor).

  // Signs and validates every loaded document, then sends them as one batch.
  // None or more than 50 documents are refused before anything is signed.
  bool Enviar(std::int64_t ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false);
  bool Enviar(const std::string& ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false);
  // At most 20 events; each is completed from the loaded documents.
  bool EnviarEvento(std::int64_t idLote);
  bool EnviarCartaCorrecao(std::int64_t idLote);
  bool Cancelamento(const std::string& AJustificativa, std::int64_t ALote = 0);
  bool Consultar(const std::string& AChave = "", bool AExtrairEventos = false);
  bool Inutilizar(const std::string& ACNPJ, const std::string& AJustificativa, int Ano, int Serie,
                  int NumeroInicial, int NumeroFinal);
  bool AdministrarCSC(const std::string& RaizCNPJ, TpcnIndOperacao indOP, int idCsc,
                      const std::string& codigoCsc);
  bool DistribuicaoDFe(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AultNSU,
                       const std::string& ANSU, const std::string& chNFe = "");
  bool DistribuicaoDFePorUltNSU(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AultNSU);
  bool DistribuicaoDFePorNSU(int AcUFAutor, const std::string& ACNPJCPF, const std::string& ANSU);
  bool DistribuicaoDFePorChaveNFe(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AchNFe);
  void ImprimirEvento();
  void ImprimirEventoPDF();
  void ImprimirInutilizacao();
  void ImprimirInutilizacaoPDF();
  void EnviarEmailEvento(const std::string& sPara, const std::string& sAssunto,
                         const std::vector<std::string>& sMensagem,
                         const std::vector<std::string>* sCC = nullptr,
                         const std::vector<std::string>* Anexos = nullptr,
                         const std::vector<std::string>* sReplyTo = nullptr);
  // The event batch's XML, generated when its writer holds none, as the whole
  // content of the stream.
  bool GravarStream(std::stringstream& AStream);

  static bool CstatConfirmada(int AValue);
  static bool CstatProcessado(int AValue);
  static bool CstatCancelada(int AValue);
  // Authorisation services for 3.10 and 4.00, but an NFC-e 3.10 of UF 13.
  static bool EhAutorizacao(TpcnVersaoDF AVersao, TpcnModeloDF AModelo, int AUFCodigo);
  static TSchemaNFe IdentificaSchema(const std::string& AXML);
  std::string GerarNomeArqSchema(TLayOut layOut, double VersaoServico);
  std::string GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico) const;

  using TKespDFe::LerServicoDeParams;
  using TKespDFe::LerVersaoDeParams;
  // "4.00": the table's version of the layout's service.
  std::string LerVersaoDeParams(TLayOut LayOutServico);
  // The section of the configured UF, or of SVC-AN / SVC-RS in those
  // contingencies; Versao becomes the version found.
  void LerServicoDeParams(TLayOut LayOutServico, double& Versao, std::string& URL, std::string& Servico,
                          std::string& SoapAction);

  // NFC-e QR code, consultation address and contingency key.
  TpcnVersaoQrCode AjustarVersaoQRCode(TpcnVersaoQrCode AVersaoQRCode, TpcnVersaoDF AVersaoXML) const;
  std::string GetURLQRCode(int CUF, TpcnTipoAmbiente TipoAmbiente, const std::string& AChaveNFe,
                           const std::string& Destinatario, TDateTime DataHoraEmissao,
                           Currency ValorTotalNF, Currency ValorTotalICMS, const std::string& DigestValue,
                           double Versao);
  std::string GetURLConsultaNFCe(int CUF, TpcnTipoAmbiente TipoAmbiente, double Versao);
  static std::string GerarChaveContingencia(const TNFe& FNFe);

 private:
  static std::unique_ptr<TConfiguracoes> CreateConfiguracoesNFe(TKespDFe& owner);
  // The DANFE linked; none after "Componente DANFE não associado." was
  // handled by the log event.
  DanfePrinter* DANFEAssociado();
  // The loaded document of the key's digits; the first one for no digits.
  int IndiceNotaDoEvento(const std::string& chave);
  bool ExecuteDistribution(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AultNSU,
                           const std::string& ANSU, const std::string& AchNFe);
  std::string UFDoServico() const;

  DanfePrinter* FDANFE = nullptr;
  std::unique_ptr<TNotasFiscais> FNotasFiscais;
  std::unique_ptr<TCartaCorrecao> FCartaCorrecao;
  std::unique_ptr<TEventoNFe> FEventoNFe;
  std::unique_ptr<TinutNFe> FInutNFe;
  TStatusKespNFe FStatus = stIdle;
  std::unique_ptr<TWebServices> FWebServices;
};

}  // namespace velnor
