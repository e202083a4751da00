#pragma once

// One NF-e or NFC-e of the component: its model, writer and reader, its XML as
// last generated or loaded and as signed, its file name and the texts of the
// last validation.

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fiscal/time/time_zones.h"
#include "nfe/model/nfe.h"
#include "nfe/reader/nfe_r.h"
#include "nfe/writer/nfe_w.h"

namespace velnor {
namespace xml {
struct WrittenPlainForm;
}

class TKespNFe;
class TNotasFiscais;
class TConfiguracoesNFe;
class DanfePrinter;

class NotaFiscal {
 public:
  // Sets the model's defaults from the owning component's configuration.
  explicit NotaFiscal(TNotasFiscais& Collection);
  NotaFiscal(const NotaFiscal&) = delete;
  NotaFiscal& operator=(const NotaFiscal&) = delete;

  TNFe& NFe() { return *FNFe; }
  const TNFe& NFe() const { return *FNFe; }
  TConfiguracoesNFe& Configuracoes() const { return FConfiguracoes; }

  const std::string& NomeArq() const { return FNomeArq; }
  void SetNomeArq(const std::string& value) { FNomeArq = value; }

  const std::string& XML() const { return FXMLOriginal; }
  void SetXML(const std::string& value) { LerXML(value); }
  const std::string& XMLOriginal() const { return FXMLOriginal; }
  // Stored in its UTF-8 form; a text holding a signature is also the signed one.
  void SetXMLOriginal(const std::string& value);
  void SetXMLOriginal(std::string&& value);
  // An unsigned document is signed first.
  const std::string& XMLAssinado();
  void SetXMLAssinado(const std::string& value) { FXMLAssinado = value; }

  bool Confirmada() const;
  bool Processada() const;
  bool Cancelada() const;
  int cStat() const;
  const std::string& Msg() const;
  // The digits of infNFe.ID.
  std::string NumID() const;
  const std::string& Alertas() const { return FAlertas; }
  const std::string& ErroValidacao() const { return FErroValidacao; }
  const std::string& ErroValidacaoCompleto() const { return FErroValidacaoCompleto; }
  const std::string& ErroRegrasdeNegocios() const { return FErroRegrasdeNegocios; }

  std::string GerarXML();
  // Only the access key of the model (infNFe.ID), as GerarXML sets it.
  void GerarChave();
  // The TXT layout text, written together with the XML.
  std::string GerarTXT();
  // Signs infNFe; an NFC-e also gets its QR code and is generated again.
  void Assinar();
  // The signed text loaded (LerXML) is the note's signature, as it stands:
  // Assinar signs again only once the model or the text has changed.
  void KeepLoadedSignature();
  // Against the layout's schema; raises with the error texts.
  void Validar();
  bool VerificarAssinatura();
  // `ahead`, when given, is a plain form written already: taken when AXML is
  // its text, in place of writing AXML's.
  bool LerXML(const std::string& AXML, const xml::WrittenPlainForm* ahead = nullptr);
  bool GravarXML(const std::string& NomeArquivo = "", const std::string& PathArquivo = "");
  bool GravarTXT(const std::string& NomeArquivo = "", const std::string& PathArquivo = "");
  bool GravarStream(std::stringstream& AStream);
  void EnviarEmail(const std::string& sPara, const std::string& sAssunto,
                   const std::vector<std::string>& sMensagem, bool EnviaPDF = true,
                   const std::vector<std::string>* sCC = nullptr,
                   const std::vector<std::string>* Anexos = nullptr,
                   const std::vector<std::string>* sReplyTo = nullptr);
  void Imprimir();
  void ImprimirPDF();
  bool ImprimirPDF(std::stringstream& AStream);
  std::string CalcularNomeArquivoCompleto(std::string NomeArquivo = "", std::string PathArquivo = "");
  // Every field of the access key equals the model.
  bool ValidateAccessKeyFields() const;

  // Filled by the business-rule and INI exchange work.
  bool ValidarRegrasdeNegocios();
  bool LerArqIni(const std::string& AIniString);
  std::string GerarNFeIni();

 private:
  TKespNFe& Componente() const;
  // The signed text is the original when that holds a signature, else none yet.
  void KeepSignedForm();
  // The linked DANFE, or "Componente DANFe não associado." (DANFCe for an NFC-e).
  DanfePrinter& DANFE() const;
  // Copies the configuration's options into the writer; with the time-zone and
  // technician settings only for XML generation.
  void PrepararGerador(bool GerarTXT);
  // Writes the model; a new key renames the file in its folder.
  void Gerar(bool GerarTXT);
  // After the key may have changed: a named file follows the new key in its folder.
  void RenomearSeChaveMudou(const std::string& idAnterior);
  std::string BuildDefaultFileName() const;
  std::string BuildDefaultPath() const;
  // Runs the check on the NFe element of the signed (else the last) text, cut
  // out with its namespace; without one the message is "NFe não encontrada no XML".
  bool ChecarElementoNFe(const std::function<bool(const std::string& elemento, std::string& mensagem)>& checar,
                         std::string& mensagem) const;
  void ChecarCSC() const;
  // Writes, signs and, for an NFC-e, adds the QR code and writes again.
  void SignAfresh();
  // The QR code and the consultation address of an NFC-e, from the model and the settings.
  std::pair<std::string, std::string> QrCodeTexts() const;
  // True when signing again would give the signed text as it stands: the text,
  // the model, the writer's settings, the QR code and the facade's last signature
  // are those the last signing left.
  bool LastSigningHolds();
  // True while the signature kept as loaded holds the note as it stands.
  bool LoadedSignatureHolds() const;

  // What the writer reads besides the model, as PrepararGerador leaves it.
  struct WriterSettings {
    TGeradorOpcoes gerador;
    TNFeW::TGeradorOpcoes nfe;
    std::int32_t IdCSRT = 0;
    std::string CSRT;
    TTimeZoneModoDeteccao timeZoneMode{};
    // The offset in effect.
    std::string timeZone;
    bool operator==(const WriterSettings&) const = default;
  };
  WriterSettings CurrentWriterSettings() const;

  struct Signing {
    std::unique_ptr<TNFe> model;
    WriterSettings writer;
    // The facade's result, and the signed text the signing left.
    std::string signedByFacade;
    std::string xml;
  };

  TNotasFiscais& FCollection;
  std::unique_ptr<TNFe> FNFe;
  std::unique_ptr<TNFeW> FNFeW;
  std::unique_ptr<TNFeR> FNFeR;
  TConfiguracoesNFe& FConfiguracoes;
  std::string FXMLAssinado;
  std::string FXMLOriginal;
  std::string FAlertas;
  std::string FErroValidacao;
  std::string FErroValidacaoCompleto;
  std::string FErroRegrasdeNegocios;
  std::string FNomeArq;
  std::optional<Signing> FUltimaAssinatura;
  // The model as loaded with the signature kept (KeepLoadedSignature).
  std::unique_ptr<TNFe> FModeloAssinadoCarregado;
};

}  // namespace velnor
