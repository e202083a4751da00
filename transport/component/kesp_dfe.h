#pragma once

// The base of the fiscal-document components: owns the configuration and the
// security facade, saves XML files, finds schema files, sends e-mail through an
// attached mail component, and is where the components log and raise errors.

#include <exception>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/base/free_notification.h"
#include "fiscal/base/kesp_component.h"
#include "platform/files/files.h"
#include "platform/ini/ini_file.h"
#include "transport/component/mail_link.h"
#include "transport/integrator/kesp_integrador.h"
#include "transport/security/dfe_ssl.h"
#include "transport/settings/configuracoes.h"

namespace velnor {

// Replaces the HTTP exchange.
using TKespDFeOnTransmit =
    std::function<void(const std::string& Dados, const std::string& URL, const std::string& SoapAction,
                       const std::string& MimeType, std::string& Resposta, int& HTTPResultCode,
                       int& InternalErrorCode)>;
// Consulted after a failed exchange.
using TKespDFeOnTransmitError =
    std::function<void(int HttpError, int InternalError, const std::string& URL,
                       const std::string& DadosEnviados, const std::string& SoapAction, bool& Retentar,
                       bool& Tratado)>;
// Receives each log line; setting Tratado turns an error into a plain return.
using TKespGravarLog = std::function<void(const std::string& ALogLine, bool& Tratado)>;

// What Gravar raises, and logs after "ERRO: ", when it cannot save a file; a
// line end and the reason follow.
inline constexpr std::string_view kSaveFailureText = "Erro ao salvar.";
// Whether a log line tells such a failure.
bool IsSaveFailureLog(std::string_view logLine);

// Runs `save`, the saving of a working copy (a request or an answer of a web
// service, a document the run keeps from memory): a copy is a convenience,
// never a reason, so its failure is told as a warning (stderr and the log),
// "Cópia de trabalho não gravada: " and the reason, and never raised. Whether
// it was saved.
bool SaveWorkingCopy(const std::function<void()>& save);
// Tells that warning for the error of a save that failed.
void TellUnsavedCopy(std::string_view error);

// The bytes Gravar writes for an XML text: the removal marks taken out, in
// UTF-8 with its declaration.
std::string XmlFileBytes(const std::string& ConteudoXML, bool ConteudoEhUTF8 = true);
// The same bytes without a copy when they are the text as it stands; otherwise
// they are made in `made`.
std::string_view XmlFileBytes(const std::string& ConteudoXML, bool ConteudoEhUTF8, std::string& made);

// The folder (empty when there is none) and the file name of a path, as
// std::filesystem's parent_path() and filename() tell them.
struct FolderAndName {
  std::string folder;
  std::string name;
};
FolderAndName SplitFolderAndName(const std::string& path);

class TKespDFe : public TKespComponent, public SettingsOwner, private FreeNotificationSink {
 public:
  // The configuration is made first, then the facade, which takes the
  // configuration's current values; from then on every change reaches it.
  TKespDFe();
  ~TKespDFe() override;

  TConfiguracoes& Configuracoes() { return *FPConfiguracoes; }
  const TConfiguracoes& Configuracoes() const { return *FPConfiguracoes; }
  TDFeSSL& SSL() { return *FSSL; }
  const TDFeSSL& SSL() const { return *FSSL; }
  // None while the component is still being made.
  TDFeSSL* SSLIfCreated() const override { return FSSL.get(); }

  // Non-owning links, cleared when the linked object goes.
  MailSender* MAIL() const { return FMAIL; }
  void SetMAIL(MailSender* value);
  TKespIntegrador* Integrador() const { return FIntegrador; }
  void SetIntegrador(TKespIntegrador* value);

  const TKespDFeOnTransmit& OnTransmit() const { return FOnTransmit; }
  void SetOnTransmit(TKespDFeOnTransmit value) { FOnTransmit = std::move(value); }
  const TKespDFeOnTransmitError& OnTransmitError() const { return FOnTransmitError; }
  void SetOnTransmitError(TKespDFeOnTransmitError value) { FOnTransmitError = std::move(value); }
  const TNotifyEvent& OnStatusChange() const { return FOnStatusChange; }
  void SetOnStatusChange(TNotifyEvent value) { FOnStatusChange = std::move(value); }
  const TKespGravarLog& OnGerarLog() const { return FOnGerarLog; }
  void SetOnGerarLog(TKespGravarLog value) { FOnGerarLog = std::move(value); }
  // Held by the facade.
  const TDFeSSLAntesDeAssinar& OnAntesDeAssinar() const;
  void SetOnAntesDeAssinar(TDFeSSLAntesDeAssinar value);

  // The web-service address table, read when first needed (OnlyIfNeeded) or
  // again. Its lookups raise EKespDFeException for an empty model or state, a
  // missing section, a section with neither the address nor "Usar", and a
  // redirection back to a section already seen.
  virtual void LoadServiceParams(bool OnlyIfNeeded = true);
  // The address of NomeServico for the model, state and environment, following
  // "Usar"; Versao comes in as the highest version wanted and leaves as the
  // version settled on. Servico and SoapAction come from the sections that the
  // service's section names in "WSDL" and "SoapAction".
  void LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF,
                          TpcnTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                          double& Versao, std::string& URL, std::string& Servico,
                          std::string& SoapAction);
  void LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF,
                          TpcnTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                          double& Versao, std::string& URL);
  virtual double LerVersaoDeParams(const std::string& ModeloDFe, const std::string& UF,
                                   TpcnTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                   double VersaoBase);
  virtual std::string LerURLDeParams(const std::string& ModeloDFe, const std::string& UF,
                                     TpcnTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                     double VersaoBase);
  // The address LerURLDeParams gives, or empty where the table has none for it
  // (no model or state, a missing section, no address nor "Usar", a circular
  // "Usar"): those raise nothing here. The table's loading and the schema
  // folder still raise as they do for LerURLDeParams.
  std::string LerURLDeParamsSeHouver(const std::string& ModeloDFe, const std::string& UF,
                                     TpcnTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                     double VersaoBase);
  // Inside one section: the key NomeServico_<Versao> with a value, else the
  // highest version below it with a value, else the bare NomeServico key. Versao
  // becomes the version found, 0 for none; a missing section leaves it as it is.
  void LerServicoChaveDeParams(const std::string& NomeSessao, const std::string& NomeServico,
                               double& Versao, std::string& URL);
  void LerDeParams(const std::string& NomeSessao, const std::string& NomeServico, double& Versao,
                   std::string& Servico);

  std::string GetNomeModeloDFe() const override { return {}; }
  virtual std::string GetNameSpaceURI() const { return {}; }

  // Saves XML into the name's folder, else aPath, else Arquivos.PathSalvar. The
  // file is replaced in one step, so a failed write leaves the earlier one whole.
  // Failures go to GerarException with "Erro ao salvar."; false when the log
  // event handled them. With Sync::kByCaller a working copy is left for the
  // operation to sync with what it reports, or never when nothing depends on it.
  bool Gravar(const std::string& NomeArquivo, const std::string& ConteudoXML,
              const std::string& aPath = "", bool ConteudoEhUTF8 = true, Sync sync = Sync::kNow);

  // Sends through MAIL; "Componente KespMail não associado" without one.
  virtual void EnviarEmail(const std::string& sPara, const std::string& sAssunto,
                           const std::vector<std::string>* sMensagem = nullptr,
                           const std::vector<std::string>* sCC = nullptr,
                           const std::vector<std::string>* Anexos = nullptr,
                           std::istream* StreamNFe = nullptr, const std::string& NomeArq = "",
                           const std::vector<std::string>* sReplyTo = nullptr,
                           const std::vector<std::string>* sBCC = nullptr);

  // Tratado is set only by the log event.
  void FazerLog(const std::string& Msg, bool& Tratado);
  // Logs "ERRO: " + the text and raises it as EKespDFeException unless the log
  // event set Tratado. With E the text is Msg + CR LF + E's message.
  void GerarException(const std::string& Msg, const std::exception* E = nullptr);
  // Logs "ERRO: " + the text as GerarException does; true when the log event
  // set Tratado. For an error its caller raises in a kind of its own.
  bool FazerLogDeErro(const std::string& Msg);

  // Schema files of the configuration's schema folder, named NomeSchema + "_v" +
  // version + ".xsd": the exact version, else the highest not above Versao (0
  // looks only for NomeSchema + ".xsd"). Versao becomes the version found (0 for
  // none) and ArqSchema the file with its folder, or empty.
  virtual void FindSchemaFile(const std::string& NomeSchema, double& Versao, std::string& ArqSchema);
  virtual std::string GetSchemaNameForLayout(const std::string& NomeServico) const;
  virtual std::string ExtractSchemaVersion(const std::string& NomeArquivo) const;
  // Two decimals with a point; empty for 0 or less.
  virtual std::string FormatSchemaVersion(double Versao) const;
  // Point or comma as separator; 0 for a text that is no number.
  virtual double ParseSchemaVersion(const std::string& Texto) const;

 protected:
  using ConfiguracoesFactory = std::unique_ptr<TConfiguracoes> (*)(TKespDFe&);
  // For components with their own configuration. A component with a namespace
  // gives it to the facade in its own constructor.
  explicit TKespDFe(ConfiguracoesFactory CreateConfiguracoes);
  static std::unique_ptr<TConfiguracoes> CreateConfiguracoes(TKespDFe& owner);

  // The address table, loaded when first needed.
  MemIniFile& IniParams() { return FPIniParams; }
  bool IniParamsCarregado() const { return FPIniParamsCarregado; }
  void SetIniParamsCarregado(bool value) { FPIniParamsCarregado = value; }
  const std::string& SeparadorVersaoSchema() const { return FPSeparadorVersaoSchema; }

 private:
  // Why a section chain gave no address.
  enum class AddressMiss { kNone, kCircular, kNoSection, kNoAddress };
  static std::string SectionOfParams(const std::string& ModeloDFe, const std::string& UF,
                                     TpcnTipoAmbiente TipoAmbiente);
  // Reads NomeServico's address from section, following "Usar" until one gives
  // it; section is left at the last one read, work at its version.
  AddressMiss FollowToAddress(std::string& section, const std::string& NomeServico, double Versao,
                              double& work, std::string& URL);
  // The version the schema folder settles on for NomeServico, into work.
  void SettleVersionOnSchema(const std::string& NomeServico, double Versao, double& work);

  void Notification(TKespLinkable& going) override;

  MailSender* FMAIL = nullptr;
  TKespIntegrador* FIntegrador = nullptr;
  TKespDFeOnTransmit FOnTransmit;
  TKespDFeOnTransmitError FOnTransmitError;
  std::unique_ptr<TDFeSSL> FSSL;
  std::vector<std::string> FListaDeSchemas;
  std::string FPathSchemas;
  TNotifyEvent FOnStatusChange;
  TKespGravarLog FOnGerarLog;
  std::unique_ptr<TConfiguracoes> FPConfiguracoes;
  MemIniFile FPIniParams;
  bool FPIniParamsCarregado = false;
  std::string FPSeparadorVersaoSchema = "_v";
};

}  // namespace velnor
