/*
 * Builds a fiscal-document component from its configuration and security facade, and gives it one
 * path for saving XML, one for errors and one for e-mail. Gravar turns the text into bytes,
 * settles folder and name, and writes inside the entered folder. Its failures go through
 * GerarException, which logs and then raises unless the log handler marks the error as handled.
 * The working-copy helpers and IsSaveFailureLog recognise those failures by their opening text, so
 * the wording must stay the same among them. Mail and integrator are borrowed links, kept valid by
 * registering with the linked object.
 */
#include "transport/component/kesp_dfe.h"

#include <filesystem>

#include "fiscal/files/environment_names.h"
#include "fiscal/files/file_utils.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "platform/base/warnings.h"
#include "platform/files/files.h"
#include "platform/text/single_line.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_lines.h"
#include "platform/xml/xml_declaration.h"
#include "platform/xml/xml_tag_content.h"

namespace velnor {
namespace {

constexpr std::string_view kErrorLogPrefix = "ERRO: ";
// A mark that saving drops from a document.
constexpr std::string_view kDroppedMark = "<-><->";

// Whether the text holds the mark. A document's "-"s are few, so they are
// looked for first rather than its "<"s.
bool HoldsDroppedMark(std::string_view xml) {
  // The search starts at 1 because the mark's first "-" is its second character; that keeps dash -
  // 1 from going below zero. In "a<-><->" the dash at 2 leads to a comparison from 1, which
  // matches.
  for (std::size_t dash = xml.find('-', 1); dash != std::string_view::npos; dash = xml.find('-', dash + 1))
    if (xml.substr(dash - 1, kDroppedMark.size()) == kDroppedMark) return true;
  return false;
}

}  // namespace

std::string XmlFileBytes(const std::string& ConteudoXML, bool ConteudoEhUTF8) {
  // Declared outside the block because xml may view it until the return; inside, the view would
  // outlive its text.
  std::string unmarked;
  std::string_view xml = ConteudoXML;
  if (HoldsDroppedMark(xml)) {
    unmarked = text::ReplaceAll(xml, kDroppedMark, "");
    xml = unmarked;
  }
  // Text already declared as UTF-8, or not said to be UTF-8, goes to the converter. What remains
  // is UTF-8 without a declaration, which needs just the declaration put in front.
  if (!ConteudoEhUTF8 || IsXmlDeclaredUtf8(xml)) return ConvertXmlToUtf8(xml);
  std::string bytes;
  bytes.reserve(kUtf8XmlDeclaration.size() + xml.size());
  bytes += kUtf8XmlDeclaration;
  bytes += xml;
  return bytes;
}

// The view returned refers to either ConteudoXML or made, so both must outlive it and stay
// unchanged; passing a temporary as ConteudoXML would leave it dangling.
std::string_view XmlFileBytes(const std::string& ConteudoXML, bool ConteudoEhUTF8, std::string& made) {
  if (IsXmlDeclaredUtf8(ConteudoXML) && !HoldsDroppedMark(ConteudoXML)) return ConteudoXML;
  made = XmlFileBytes(ConteudoXML, ConteudoEhUTF8);
  return made;
}

FolderAndName SplitFolderAndName(const std::string& path) {
  // A bare name, or one after a single "/" that follows a folder's name, is
  // cut here; std::filesystem tells the rest (roots, doubled or trailing "/").
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {std::string(), path};
  // "docs/nfe.xml" is cut here into "docs" and "nfe.xml". "/nfe.xml" goes on to std::filesystem,
  // which keeps "/" as the folder, and "docs/" gives an empty name, which Gravar refuses.
  if (slash > 0 && path[slash - 1] != '/' && slash + 1 < path.size())
    return {path.substr(0, slash), path.substr(slash + 1)};
  const std::filesystem::path whole{path};
  return {whole.parent_path().string(), whole.filename().string()};
}

// True means that save returned without throwing. Only exceptions derived from std::exception
// become a warning; others still reach the caller.
bool SaveWorkingCopy(const std::function<void()>& save) {
  try {
    save();
    return true;
  } catch (const std::exception& e) {
    TellUnsavedCopy(e.what());
    return false;
  }
}

void TellUnsavedCopy(std::string_view error) {
  // Gravar's text: "Erro ao salvar." and, on the next line, the reason.
  if (error.starts_with(kSaveFailureText)) error.remove_prefix(kSaveFailureText.size());
  LogWarning("Cópia de trabalho não gravada: " + text::SingleLine(text::Trim(error)));
}

bool IsSaveFailureLog(std::string_view logLine) {
  // Both openings must match in this order, as FazerLogDeErro puts the prefix before the text that
  // GerarException composed.
  return logLine.starts_with(kErrorLogPrefix) && logLine.substr(kErrorLogPrefix.size()).starts_with(kSaveFailureText);
}

TKespDFe::TKespDFe() : TKespDFe(&TKespDFe::CreateConfiguracoes) {}

TKespDFe::TKespDFe(ConfiguracoesFactory CreateConfiguracoes) {
  // The factory receives this object before the facade exists, so SSLIfCreated gives null while
  // the configuration is being made. The calls below then hand over the values it was made with.
  FPConfiguracoes = CreateConfiguracoes(*this);
  FSSL = std::make_unique<TDFeSSL>();

  const TCertificadosConf& certificados = FPConfiguracoes->Certificados();
  FSSL->SetURLPFX(certificados.URLPFX());
  FSSL->SetArquivoPFX(certificados.ArquivoPFX());
  FSSL->SetDadosPFX(certificados.DadosPFX());
  FSSL->SetNumeroSerie(certificados.NumeroSerie());
  FSSL->SetSenha(certificados.Senha());
  // A virtual call in a constructor reaches this class's own version, which gives an empty text,
  // even when a derived class overrides it.
  FSSL->SetNameSpaceURI(GetNameSpaceURI());
  const TWebServicesConf& webServices = FPConfiguracoes->WebServices();
  FSSL->SetProxyHost(webServices.ProxyHost());
  FSSL->SetProxyPass(webServices.ProxyPass());
  FSSL->SetProxyPort(webServices.ProxyPort());
  FSSL->SetProxyUser(webServices.ProxyUser());
  FSSL->SetTimeOut(webServices.TimeOut());
  FSSL->SetTimeOutPorThread(webServices.TimeOutPorThread());
  const TGeralConf& geral = FPConfiguracoes->Geral();
  FSSL->SetSSLCryptLib(geral.SSLCryptLib());
  FSSL->SetSSLHttpLib(geral.SSLHttpLib());
  FSSL->SetSSLXmlSignLib(geral.SSLXmlSignLib());
}

// Both linked objects may outlive this component; without deregistering they would later notify
// one that is gone.
TKespDFe::~TKespDFe() {
  if (FMAIL) FMAIL->RemoveFreeNotification(*this);
  if (FIntegrador) FIntegrador->RemoveFreeNotification(*this);
}

std::unique_ptr<TConfiguracoes> TKespDFe::CreateConfiguracoes(TKespDFe& owner) {
  return std::make_unique<TConfiguracoes>(&owner);
}

void TKespDFe::SetMAIL(MailSender* value) {
  if (value == FMAIL) return;
  // The old link is deregistered before the pointer changes. Otherwise the former mail component
  // would keep this one on its list after the destructor has lost track of it.
  if (FMAIL) FMAIL->RemoveFreeNotification(*this);
  FMAIL = value;
  if (FMAIL) FMAIL->FreeNotification(*this);
}

void TKespDFe::SetIntegrador(TKespIntegrador* value) {
  if (value == FIntegrador) return;
  if (FIntegrador) FIntegrador->RemoveFreeNotification(*this);
  FIntegrador = value;
  if (FIntegrador) FIntegrador->FreeNotification(*this);
}

void TKespDFe::Notification(TKespLinkable& going) {
  // The pointers are converted to the shared base before comparing, because going is that base
  // part of the object. Nothing is deregistered here, as the linked object is already on its way
  // out.
  if (FMAIL && static_cast<TKespLinkable*>(FMAIL) == &going) FMAIL = nullptr;
  if (FIntegrador && static_cast<TKespLinkable*>(FIntegrador) == &going) FIntegrador = nullptr;
}

const TDFeSSLAntesDeAssinar& TKespDFe::OnAntesDeAssinar() const { return FSSL->AntesDeAssinar(); }

void TKespDFe::SetOnAntesDeAssinar(TDFeSSLAntesDeAssinar value) { FSSL->SetAntesDeAssinar(std::move(value)); }

void TKespDFe::FazerLog(const std::string& Msg, bool& Tratado) {
  // Cleared first, so that a true left over from the caller cannot pass for a handled error when
  // the message is empty or no handler is set.
  Tratado = false;
  if (!Msg.empty() && FOnGerarLog) FOnGerarLog(Msg, Tratado);
}

// Can return normally: once the handler sets Tratado nothing is thrown, so callers need a failure
// path after the call. "Erro ao salvar." with a cause "disco cheio" gives the two joined by CR LF.
void TKespDFe::GerarException(const std::string& Msg, const std::exception* E) {
  // A service with no text of its own gives the cause alone, not after an empty line.
  std::string text = Msg;
  if (E) text += (text.empty() ? "" : "\r\n") + std::string(E->what());
  if (!FazerLogDeErro(text)) throw EKespDFeException(text, 0);
}

bool TKespDFe::FazerLogDeErro(const std::string& Msg) {
  bool tratado = false;
  FazerLog(std::string(kErrorLogPrefix) + Msg, tratado);
  return tratado;
}

bool TKespDFe::Gravar(const std::string& NomeArquivo, const std::string& ConteudoXML,
                      const std::string& aPath, bool ConteudoEhUTF8, Sync sync) {
  try {
    auto [folder, fileName] = SplitFolderAndName(NomeArquivo);
    // Thrown inside the try on purpose of the common path: the catch below turns it into "Erro ao
    // salvar." followed by this reason.
    if (fileName.empty()) throw EKespDFeException("Nome de arquivo não informado");

    // A folder within the name wins: "docs/1.xml" ignores aPath, while "1.xml" goes to aPath, or
    // to PathSalvar when that is empty too.
    if (folder.empty()) folder = aPath;
    if (folder.empty()) folder = FPConfiguracoes->Arquivos().PathSalvar();
    folder = AppendPathDelimiter(folder);

    // Must live until the write is done, since bytes may be a view into it.
    std::string made;
    const std::string_view bytes = XmlFileBytes(ConteudoXML, ConteudoEhUTF8, made);

    // Written within the folder entered, whatever is put at its names meanwhile.
    const EnteredFolder entered = FPConfiguracoes->Arquivos().EnterFolder(folder);
    // A document of the run's environment goes to that environment's name.
    if (MayTellEnvironment(bytes))
      fileName = NameToFile(entered, fileName, EnvironmentOfTpAmb(FPConfiguracoes->WebServices().Ambiente()));
    // Empty data, or the data the file already holds, leaves it as it is.
    if (!(bytes.empty() && entered.HoldsFile(fileName))) ReplaceChangedFileContent(entered, fileName, bytes, 0666, sync);
    return true;
  } catch (const std::exception& e) {
    // Either throws out of Gravar or returns because the handler dealt with the error, and then
    // false is the caller's only sign of failure.
    GerarException(std::string(kSaveFailureText), &e);
    return false;
  }
}

void TKespDFe::EnviarEmail(const std::string& sPara, const std::string& sAssunto,
                           const std::vector<std::string>* sMensagem, const std::vector<std::string>* sCC,
                           const std::vector<std::string>* Anexos, std::istream* StreamNFe,
                           const std::string& NomeArq, const std::vector<std::string>* sReplyTo,
                           const std::vector<std::string>* sBCC) {
  if (!FMAIL) throw EKespDFeException("Componente KespMail não associado");
  MailSender& mail = *FMAIL;
  // The mail component is shared and keeps its state between messages, so it is cleared before the
  // new recipient is added. Null list arguments below simply leave their part out.
  mail.Clear();
  mail.AddAddress(sPara, "");
  mail.SetSubject(sAssunto);
  if (sMensagem) {
    const std::string body = JoinLines(*sMensagem);
    mail.SetBody(body);
    // The alternative body is the same text with its markup tags removed, for readers that show no
    // HTML.
    mail.SetAltBody(RemoveMarkupTags(body));
  }
  mail.ClearAttachments();
  if (StreamNFe) mail.AddAttachment(*StreamNFe, NomeArq, adAttachment);
  if (Anexos)
    for (const std::string& anexo : *Anexos) mail.AddAttachment(std::string_view(anexo), "", adAttachment);
  if (sCC)
    for (const std::string& cc : *sCC) mail.AddCC(cc, "");
  if (sBCC)
    for (const std::string& bcc : *sBCC) mail.AddBCC(bcc);
  if (sReplyTo)
    for (const std::string& replyTo : *sReplyTo) mail.AddReplyTo(replyTo, "");
  mail.Send();
}

}  // namespace velnor
