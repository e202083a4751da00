/*
 * Carries one fiscal note, as a model and as text, through writing, signing, checking, loading,
 * saving, mailing and printing. Writer and reader are bound to the same model object: Gerar turns
 * it into FXMLOriginal, and LerXML fills it from a text. Both store their text through
 * SetXMLOriginal, which also fills or clears FXMLAssinado. Assinar keeps a loaded or earlier
 * signature while text and model still match what was recorded with it, and otherwise writes and
 * signs afresh. Writing can change the access key, so the old key is noted first and a named file
 * then follows the new one.
 */
#include "transport/webservices/nota_fiscal.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <utility>

#include "fiscal/files/file_utils.h"
#include "fiscal/time/time_zones.h"
#include "fiscal/xml/leitor.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/dfe/namespace_wrapper.h"
#include "nfe/model/proc_nfe.h"
#include "nfe/reader/note_reading_text.h"
#include "platform/numbers/number_format.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/time/clock.h"
#include "platform/xml/xml_declaration.h"
#include "platform/xml/xml_errors.h"
#include "transport/security/signature_template.h"
#include "transport/webservices/danfe_link.h"
#include "transport/webservices/kesp_nfe.h"

namespace velnor {

namespace {

constexpr std::string_view kCRLF = "\r\n";

// The text from the last unprefixed Signature element on, where the signature's
// values are read; the whole text when there is none.
std::string_view SignatureElementOf(std::string_view xml) {
  // Searches backwards and accepts a hit only when a space or ">" follows the 10 characters of
  // "<Signature", so "<SignatureValue>" and "<SignatureMethod" are passed over. The test for 0
  // ends the loop at the start of the text: 0 - 1 would wrap round to npos and begin the search
  // again from the end.
  for (std::size_t at = xml.rfind("<Signature"); at != std::string_view::npos;
       at = at == 0 ? std::string_view::npos : xml.rfind("<Signature", at - 1)) {
    const std::size_t next = at + 10;
    if (next < xml.size() && (xml[next] == ' ' || xml[next] == '>')) return xml.substr(at);
  }
  return xml;
}

// The separator goes between lines only: one line comes back unchanged, and an empty list gives an
// empty text.
std::string JuntarLinhas(const std::vector<std::string>& linhas) {
  std::string texto;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (i > 0) texto += kCRLF;
    texto += linhas[i];
  }
  return texto;
}

}  // namespace

// The model comes before the writer and the reader because both are built on a reference to it;
// the declaration order in the class has to keep it so.
NotaFiscal::NotaFiscal(TNotasFiscais& Collection)
    : FCollection(Collection),
      FNFe(std::make_unique<TNFe>()),
      FNFeW(std::make_unique<TNFeW>(*FNFe)),
      FNFeR(std::make_unique<TNFeR>(*FNFe)),
      FConfiguracoes(Componente().Configuracoes()) {
  const TGeralConfNFe& geral = FConfiguracoes.Geral();
  TNFe& nfe = *FNFe;
  nfe.Ide.modelo = geral.ModeloDFCodigo();
  nfe.infNFe.SetVersao(ConvertVersaoDFToNumber(geral.VersaoDF()));
  nfe.Ide.tpNF = tnSaida;
  nfe.Ide.indPag = ipVista;
  nfe.Ide.verProc = "KespNFe";
  nfe.Ide.tpAmb = FConfiguracoes.WebServices().Ambiente();
  nfe.Ide.tpEmis = geral.FormaEmissao();
  // Without a linked DANFE the model's own initial tpImp stays.
  if (const DanfePrinter* danfe = Componente().DANFE()) nfe.Ide.tpImp = danfe->TipoDANFE();
  nfe.Emit.EnderEmit.xPais = "BRASIL";
  nfe.Emit.EnderEmit.cPais = 1058;
  nfe.Emit.EnderEmit.nro = "SEM NUMERO";
  nfe.Dest.EnderDest.xPais = "BRASIL";
  nfe.Dest.EnderDest.cPais = 1058;
}

void NotaFiscal::SetXMLOriginal(const std::string& value) {
  FXMLOriginal = ConvertXmlToUtf8(value);
  // Has to follow every change of FXMLOriginal made here, or FXMLAssinado could still hold the
  // signed form of an earlier text.
  KeepSignedForm();
}

void NotaFiscal::SetXMLOriginal(std::string&& value) {
  // A text already in its UTF-8 form is taken as it is.
  if (IsXmlDeclaredUtf8(value))
    FXMLOriginal = std::move(value);
  else
    FXMLOriginal = ConvertXmlToUtf8(value);
  KeepSignedForm();
}

void NotaFiscal::KeepSignedForm() {
  if (IsXmlSigned(FXMLOriginal))
    FXMLAssinado = FXMLOriginal;
  else
    FXMLAssinado.clear();
}

const std::string& NotaFiscal::XMLAssinado() {
  // An empty FXMLAssinado is the sign that no signed text exists, which is why KeepSignedForm
  // clears it for an unsigned one. The returned reference shows later changes to the member, so
  // copy it if the note is going to be written again.
  if (FXMLAssinado.empty()) Assinar();
  return FXMLAssinado;
}

bool NotaFiscal::Confirmada() const { return TKespNFe::CstatConfirmada(FNFe->procNFe.cStat); }
bool NotaFiscal::Processada() const { return TKespNFe::CstatProcessado(FNFe->procNFe.cStat); }
bool NotaFiscal::Cancelada() const { return TKespNFe::CstatCancelada(FNFe->procNFe.cStat); }
int NotaFiscal::cStat() const { return FNFe->procNFe.cStat; }
const std::string& NotaFiscal::Msg() const { return FNFe->procNFe.xMotivo; }
std::string NotaFiscal::NumID() const { return KeepDigitsOnly(FNFe->infNFe.ID); }

// The writer has two option sets, the general one in its Gerador and its own. Both are copied anew
// on each run, so a configuration change takes effect at the next writing without rebuilding the
// note.
void NotaFiscal::PrepararGerador(bool GerarTXT) {
  const TGeralConfNFe& geral = FConfiguracoes.Geral();
  TGeradorOpcoes& opcoesXml = FNFeW->Gerador.Opcoes;
  opcoesXml.FormatoAlerta = geral.FormatoAlerta();
  opcoesXml.RetirarAcentos = geral.RetirarAcentos();
  opcoesXml.RetirarEspacos = geral.RetirarEspacos();
  opcoesXml.IdentarXML = geral.IdentarXML();

  TNFeW::TGeradorOpcoes& opcoes = FNFeW->Opcoes;
  opcoes.NormatizarMunicipios = FConfiguracoes.Arquivos().NormatizarMunicipios();
  opcoes.PathArquivoMunicipios = FConfiguracoes.Arquivos().PathArquivoMunicipios();
  opcoes.CamposFatObrigatorios = geral.CamposFatObrigatorios();
  opcoes.ForcarGerarTagRejeicao938 = geral.ForcarGerarTagRejeicao938();
  opcoes.ForcarGerarTagRejeicao906 = geral.ForcarGerarTagRejeicao906();
  opcoes.GerarTXTSimultaneamente = GerarTXT;
  FNFeW->TimeZone.Assign(FConfiguracoes.WebServices().TimeZoneConf());
  // On a TXT run IdCSRT and CSRT keep what the last XML run left in the writer.
  if (!GerarTXT) {
    FNFeW->IdCSRT = FConfiguracoes.RespTec().IdCSRT();
    FNFeW->CSRT = FConfiguracoes.RespTec().CSRT();
  }
}

// The old key is read before the writer runs, since writing can replace infNFe.ID. A TXT run
// passes through here too, so it also replaces FXMLOriginal and the alerts.
void NotaFiscal::Gerar(bool GerarTXT) {
  const std::string idAnterior = FNFe->infNFe.ID;
  PrepararGerador(GerarTXT);
  FNFeW->GerarXml();
  SetXMLOriginal(FNFeW->Gerador.ArquivoFormatoXML);
  RenomearSeChaveMudou(idAnterior);
  FAlertas = JuntarLinhas(FNFeW->Gerador.ListaDeAlertas);
}

// With "notas/123-nfe.xml" and a new key whose digits are 456, the name becomes
// "notas/456-nfe.xml". A name without a folder gives an empty parent path, so the new name goes to
// the default folder. An unnamed note stays unnamed.
void NotaFiscal::RenomearSeChaveMudou(const std::string& idAnterior) {
  // A renamed document keeps its folder.
  if (!FNomeArq.empty() && FNFe->infNFe.ID != idAnterior)
    FNomeArq = CalcularNomeArquivoCompleto("", std::filesystem::path(FNomeArq).parent_path().string());
}

// Only the model's key and the file name change; the stored texts stay as they were until the next
// Gerar.
void NotaFiscal::GerarChave() {
  const std::string idAnterior = FNFe->infNFe.ID;
  FNFeW->GerarChave();
  RenomearSeChaveMudou(idAnterior);
}

std::string NotaFiscal::GerarXML() {
  Gerar(false);
  return FXMLOriginal;
}

std::string NotaFiscal::GerarTXT() {
  Gerar(true);
  return FNFeW->Gerador.ArquivoFormatoTXT;
}

// An IdCSC that is not a number falls back to 0 and so counts as missing, while "000001" gives 1
// and passes.
void NotaFiscal::ChecarCSC() const {
  const TGeralConfNFe& geral = FConfiguracoes.Geral();
  if (geral.CSC().empty() || StrToIntDef(geral.IdCSC(), 0) <= 0)
    throw EKespNFeException("CSC/IdCSC não informado");
}

// The certificate and CSC checks come before the test for reuse, so a note whose signature is kept
// goes through them as well. The same holds for the saving at the end, which runs whether or not
// the note was signed again.
void NotaFiscal::Assinar() {
  TKespNFe& componente = Componente();
  TDFeSSL& ssl = componente.SSL();
  TNFe& nfe = *FNFe;
  if (!ssl.AntesDeAssinar()) ssl.ValidarCNPJCertificado(nfe.Emit.CNPJCPF);
  if (nfe.Ide.modelo == 65) ChecarCSC();

  // A note signed and not changed since is not written and signed again.
  if (!LoadedSignatureHolds() && !LastSigningHolds()) SignAfresh();

  // The computed name is used for this copy only and is not stored in FNomeArq.
  const TArquivosConfNFe& arquivos = FConfiguracoes.Arquivos();
  if (arquivos.Salvar() && !arquivos.SalvarApenasNFeProcessadas())
    // The component's copy: the operation syncs the copies it depends on.
    componente.Gravar(FNomeArq.empty() ? CalcularNomeArquivoCompleto() : FNomeArq, FXMLAssinado, "", true,
                      Sync::kByCaller);
}

void NotaFiscal::SignAfresh() {
  // Dropped before anything can raise: if writing or signing fails halfway, LastSigningHolds finds
  // no record and the next Assinar starts over.
  FUltimaAssinatura.reset();
  TNFe& nfe = *FNFe;
  // The written text is in UTF-8 with its declaration already.
  Gerar(false);
  std::string assinado = Componente().SSL().Assinar(FXMLOriginal, "NFe", "infNFe");
  FXMLAssinado = assinado;
  FXMLOriginal = assinado;

  // The model takes the signature back, algorithms included, so that the
  // document can be written again with it.
  TLeitor leitor;
  // Narrowing the reader to the signature keeps the lookups below from matching fields of the same
  // name earlier in the note.
  leitor.Grupo = SignatureElementOf(assinado);
  nfe.signature.URI = leitor.rAtributo("Reference URI=").AsText();
  nfe.signature.DigestValue = leitor.rCampo(tcStr, "DigestValue").AsText();
  nfe.signature.SignatureValue = leitor.rCampo(tcStr, "SignatureValue").AsText();
  nfe.signature.X509Certificate = leitor.rCampo(tcStr, "X509Certificate").AsText();
  // An algorithm that is not found leaves the model's value alone instead of blanking it.
  if (const std::string metodo = leitor.rAtributo("SignatureMethod Algorithm=").AsText(); !metodo.empty())
    nfe.signature.SignatureMethod = metodo;
  if (const std::string metodo = leitor.rAtributo("DigestMethod Algorithm=").AsText(); !metodo.empty())
    nfe.signature.DigestMethod = metodo;

  // Has to come after signing, because the QR code is built from the DigestValue just read back.
  // Writing again through Gerar then replaces both stored texts with the form that carries
  // infNFeSupl.
  if (nfe.Ide.modelo == 65) {
    auto [qrCode, urlChave] = QrCodeTexts();
    nfe.infNFeSupl.qrCode = std::move(qrCode);
    if (nfe.infNFe.Versao() >= 4) nfe.infNFeSupl.urlChave = std::move(urlChave);
    // infNFeSupl lies outside infNFe: the signature stays valid.
    Gerar(false);
  }

  // The record gets a model object of its own, so that later edits to the note show up as a
  // difference. It also keeps two texts: for model 65 the facade's result lacks the QR code that
  // the final text has, while for other models the two are equal.
  auto model = std::make_unique<TNFe>();
  model->Assign(nfe);
  FUltimaAssinatura = Signing{std::move(model), CurrentWriterSettings(), std::move(assinado), FXMLAssinado};
}

std::pair<std::string, std::string> NotaFiscal::QrCodeTexts() const {
  const TNFe& nfe = *FNFe;
  TKespNFe& componente = Componente();
  // A foreign id that is not blank wins over the CNPJ or CPF. With neither, the recipient passed
  // on is empty.
  const std::string destinatario = !text::Trim(nfe.Dest.idEstrangeiro).empty() ? text::Trim(nfe.Dest.idEstrangeiro)
                                                                                : text::Trim(nfe.Dest.CNPJCPF);
  std::string qrCode = componente.GetURLQRCode(nfe.Ide.cUF, nfe.Ide.tpAmb, NumID(), destinatario, nfe.Ide.dEmi,
                                               nfe.Total.ICMSTot.vNF, nfe.Total.ICMSTot.vICMS,
                                               nfe.signature.DigestValue, nfe.infNFe.Versao());
  // Before version 4 there is no consultation address, so the second text comes back empty;
  // callers test the version before using it.
  std::string urlChave = nfe.infNFe.Versao() >= 4
                             ? componente.GetURLConsultaNFCe(nfe.Ide.cUF, nfe.Ide.tpAmb, nfe.infNFe.Versao())
                             : std::string();
  return {std::move(qrCode), std::move(urlChave)};
}

NotaFiscal::WriterSettings NotaFiscal::CurrentWriterSettings() const {
  const TTimeZoneConf& timeZone = FNFeW->TimeZone;
  // The machine's offset, which the writer takes in the system mode, changes
  // with daylight saving or the machine's zone.
  return {FNFeW->Gerador.Opcoes, FNFeW->Opcoes, FNFeW->IdCSRT, FNFeW->CSRT, timeZone.ModoDeteccao(),
          timeZone.ModoDeteccao() == tzSistema ? GetSystemTimeZoneOffset() : timeZone.TimeZoneStr()};
}

// Call it after LerXML has filled the model and before any edit: the copy taken here is what
// LoadedSignatureHolds compares against, so an earlier edit would count as part of the signed
// note.
void NotaFiscal::KeepLoadedSignature() {
  FModeloAssinadoCarregado = std::make_unique<TNFe>();
  FModeloAssinadoCarregado->Assign(*FNFe);
}

bool NotaFiscal::LoadedSignatureHolds() const {
  // The signed and the original text must be equal, so a note given another text since loading no
  // longer qualifies. The comparison of the whole model runs only once the text tests have passed.
  return FModeloAssinadoCarregado && !FXMLAssinado.empty() && FXMLAssinado == FXMLOriginal &&
         *FNFe == *FModeloAssinadoCarregado;
}

bool NotaFiscal::LastSigningHolds() {
  if (!FUltimaAssinatura) return false;
  const Signing& last = *FUltimaAssinatura;
  // Any text set since the last signing, through either setter, ends the reuse here before the
  // costlier comparisons.
  if (FXMLAssinado != last.xml || FXMLOriginal != last.xml) return false;
  // Refreshes the writer from the configuration first; otherwise CurrentWriterSettings would
  // return the options of the last run and miss a setting changed since.
  PrepararGerador(false);
  // The city table is a file, which may have changed since.
  if (FNFeW->Opcoes.NormatizarMunicipios || !(CurrentWriterSettings() == last.writer)) return false;
  const TNFe& nfe = *FNFe;
  if (!(nfe == *last.model)) return false;
  if (nfe.Ide.modelo == 65) {
    // The QR code texts also depend on settings held outside the model, so equal models do not
    // prove them current; they are computed again and compared.
    const auto [qrCode, urlChave] = QrCodeTexts();
    if (qrCode != nfe.infNFeSupl.qrCode || (nfe.infNFe.Versao() >= 4 && urlChave != nfe.infNFeSupl.urlChave))
      return false;
  }
  // The facade is given its own earlier result, not the final text, since the two differ once a QR
  // code has been added.
  return Componente().SSL().LastSignatureHolds(last.signedByFacade, "NFe", "infNFe");
}

bool NotaFiscal::ChecarElementoNFe(
    const std::function<bool(const std::string& elemento, std::string& mensagem)>& checar,
    std::string& mensagem) const {
  // The signed text is preferred, so the checks see what Assinar left; the original serves only
  // while nothing is signed.
  const std::string& texto = FXMLAssinado.empty() ? FXMLOriginal : FXMLAssinado;
  mensagem.clear();
  // A note already in the wrapped form is checked as it stands, not copied.
  if (WrappingGivesTextBack(texto, "NFe")) return checar(texto, mensagem);
  const std::string elemento = WrapElementWithNamespace(texto, "NFe", kNFeNamespace);
  if (!elemento.empty()) return checar(elemento, mensagem);
  mensagem = "NFe não encontrada no XML";
  return false;
}

void NotaFiscal::Validar() {
  TKespNFe& componente = Componente();
  const TNFe& nfe = *FNFe;
  bool ok = false;
  const TpcnVersaoDF versao = ConvertNumberToVersaoDF(ok, nfe.infNFe.Versao());
  const TpcnModeloDF modelo = StrToTpcnModeloDF(ok, std::to_string(nfe.Ide.modelo));
  // The layout chosen from version, model and UF decides which schema file the note is checked
  // against.
  const TLayOut layOut =
      TKespNFe::EhAutorizacao(versao, modelo, nfe.Ide.cUF) ? LayNfeAutorizacao : LayNfeRecepcao;

  std::string mensagem;
  const bool valido = ChecarElementoNFe(
      [&](const std::string& elemento, std::string& erro) {
        return componente.SSL().Validar(elemento, componente.GerarNomeArqSchema(layOut, nfe.infNFe.Versao()), erro);
      },
      mensagem);
  if (valido) return;

  // The short text carries the alerts of the last writing, and the full one adds the schema
  // message. Both are stored on failure; ExibirErroSchema only selects which is raised. A later
  // success returns above and leaves them in place.
  FErroValidacao = "Falha na validação dos dados da nota: " + std::to_string(nfe.Ide.nNF) +
                   std::string(kCRLF) + FAlertas;
  FErroValidacaoCompleto = FErroValidacao + std::string(kCRLF) + mensagem;
  throw EKespNFeException(FConfiguracoes.Geral().ExibirErroSchema() ? FErroValidacaoCompleto : FErroValidacao);
}

// Unlike Validar, a failure is returned as false and not raised, and only FErroValidacao is
// written; FErroValidacaoCompleto keeps its value.
bool NotaFiscal::VerificarAssinatura() {
  std::string mensagem;
  const bool valido = ChecarElementoNFe(
      [&](const std::string& elemento, std::string& erro) {
        return Componente().SSL().VerificarAssinatura(elemento, erro, "infNFe");
      },
      mensagem);
  if (!valido)
    FErroValidacao = "Falha na validação da assinatura da nota: " + std::to_string(FNFe->Ide.nNF) +
                     std::string(kCRLF) + mensagem;
  return valido;
}

bool NotaFiscal::LerXML(const std::string& AXML, const xml::WrittenPlainForm* ahead) {
  // The text is stored before it is parsed, and its signed form is settled at the same moment. The
  // reader, by contrast, works on the rewritten form, which is not stored in the note.
  SetXMLOriginal(AXML);
  // The reader gets the parsed document written back: escaped markup in a
  // text stays text, and a document with a DTD is refused.
  std::string texto;
  try {
    texto = NoteReadingText(AXML, ahead);
  } catch (const xml::EDOMParseError& e) {
    throw EKespNFeException("XML da NF-e ilegível: " + e.Reason());
  }
  FNFeR->Leitor.Arquivo = std::move(texto);
  FNFeR->LerXml();
  return true;
}

// An ID of "NFe123" gives "123-nfe.xml". An ID without digits raises, so a key must exist before a
// default name can be built.
std::string NotaFiscal::BuildDefaultFileName() const {
  const std::string id = NumID();
  if (id.empty()) throw EKespNFeException("ID Inválido. Impossível Salvar XML");
  return id + "-nfe.xml";
}

std::string NotaFiscal::BuildDefaultPath() const {
  const TNFe& nfe = *FNFe;
  TArquivosConfNFe& arquivos = FConfiguracoes.Arquivos();
  // The folder follows the issue date or today's, as configured; in the second case the same note
  // can get another folder on another day.
  const TDateTime data = arquivos.EmissaoPathNFe() ? nfe.Ide.dEmi : Now();
  return AppendPathDelimiter(arquivos.GetPathNFe(data, nfe.Emit.CNPJCPF, nfe.Emit.IE, nfe.Ide.modelo));
}

// A NomeArquivo that already has a folder wins and PathArquivo is ignored. "a.xml" with the path
// "out" is placed inside "out", and with an empty path it goes to the default folder.
std::string NotaFiscal::CalcularNomeArquivoCompleto(std::string NomeArquivo, std::string PathArquivo) {
  if (NomeArquivo.empty()) NomeArquivo = BuildDefaultFileName();
  if (std::filesystem::path(NomeArquivo).has_parent_path()) return NomeArquivo;
  PathArquivo = PathArquivo.empty() ? BuildDefaultPath() : AppendPathDelimiter(PathArquivo);
  return PathArquivo + NomeArquivo;
}

bool NotaFiscal::GravarXML(const std::string& NomeArquivo, const std::string& PathArquivo) {
  // Comes before the name, because writing sets the key that the default name is made of. A text
  // already present is saved as it stands, without model edits made since it was written.
  if (FXMLOriginal.empty()) GerarXML();
  FNomeArq = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
  return Componente().Gravar(FNomeArq, FXMLOriginal, "", true, Sync::kByCaller);
}

bool NotaFiscal::GravarTXT(const std::string& NomeArquivo, const std::string& PathArquivo) {
  // The name is settled before the TXT is written, so without a NomeArquivo the model needs its
  // key already. If writing changes the key, Gerar renames FNomeArq, and the file saved below
  // follows; only that file gets the .txt extension, not FNomeArq.
  FNomeArq = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
  const std::string txt = GerarTXT();
  return Componente().Gravar(std::filesystem::path(FNomeArq).replace_extension(".txt").string(), txt, "",
                             true);
}

bool NotaFiscal::GravarStream(std::stringstream& AStream) {
  if (FXMLOriginal.empty()) GerarXML();
  // Replaces whatever the stream held; the clear() after it resets the end and error flags of
  // earlier use, so the text can be read at once.
  AStream.str(FXMLOriginal);
  AStream.clear();
  return true;
}

void NotaFiscal::EnviarEmail(const std::string& sPara, const std::string& sAssunto,
                             const std::vector<std::string>& sMensagem, bool EnviaPDF,
                             const std::vector<std::string>* sCC, const std::vector<std::string>* Anexos,
                             const std::vector<std::string>* sReplyTo) {
  TKespNFe& componente = Componente();
  if (componente.MAIL() == nullptr) throw EKespNFeException("Componente KespMail não associado");
  std::vector<std::string> anexos;
  // Works on a copy, so that adding the PDF does not change the caller's list.
  if (Anexos != nullptr) anexos = *Anexos;
  std::stringstream stream;
  GravarStream(stream);
  // A missing DANFE only drops the PDF here, whereas the printing methods raise. The PDF is
  // produced first, because ArquivoPDF is read after it.
  if (EnviaPDF && componente.DANFE() != nullptr) {
    componente.DANFE()->ImprimirDANFEPDF(FNFe.get());
    anexos.push_back(componente.DANFE()->ArquivoPDF());
  }
  componente.EnviarEmail(sPara, sAssunto, &sMensagem, sCC, &anexos, &stream, NumID() + "-nfe.xml", sReplyTo,
                         nullptr);
}

DanfePrinter& NotaFiscal::DANFE() const {
  DanfePrinter* danfe = Componente().DANFE();
  if (danfe == nullptr)
    throw EKespNFeException("Componente DA" + TpcnModeloDFToPrefix(FConfiguracoes.Geral().ModeloDF()) +
                            " não associado.");
  return *danfe;
}

void NotaFiscal::Imprimir() { DANFE().ImprimirDANFE(FNFe.get()); }

void NotaFiscal::ImprimirPDF() { DANFE().ImprimirDANFEPDF(FNFe.get()); }

bool NotaFiscal::ImprimirPDF(std::stringstream& AStream) {
  DanfePrinter& danfe = DANFE();
  // Emptied and reset first, so that the PDF does not mix with earlier content.
  AStream.str({});
  AStream.clear();
  danfe.ImprimirDANFEPDF(AStream, FNFe.get());
  return true;
}

// Rebuilds the key's fields from the model at fixed widths and compares them in sequence. An issue
// date of March 2024 gives "24" and "03", series 1 gives "001" and number 123 gives "000000123".
// What follows cNF in the key is not compared.
bool NotaFiscal::ValidateAccessKeyFields() const {
  const TNFe& nfe = *FNFe;
  const std::string chave = NumID();
  const CivilDateTime emissao = DecodeDateTime(nfe.Ide.dEmi);
  std::string cnpj = KeepDigitsOnly(nfe.Emit.CNPJCPF);
  // An 11-digit CPF is filled with three zeros on the left: "12345678901" becomes
  // "00012345678901".
  if (cnpj.size() < 14) cnpj.insert(0, 14 - cnpj.size(), '0');
  const std::string campos[] = {
      IntToZeroPaddedStr(nfe.Ide.cUF, 2),
      IntToZeroPaddedStr(emissao.year % 100, 2),
      IntToZeroPaddedStr(emissao.month, 2),
      cnpj.substr(0, 14),
      IntToZeroPaddedStr(nfe.Ide.modelo, 2),
      IntToZeroPaddedStr(nfe.Ide.serie, 3),
      IntToZeroPaddedStr(nfe.Ide.nNF, 9),
      TpcnTipoEmissaoToStr(nfe.Ide.tpEmis),
      IntToZeroPaddedStr(nfe.Ide.cNF, 8),
  };
  std::size_t posicao = 0;
  for (const std::string& campo : campos) {
    // A key that is too short or empty returns false here. The position moves on only after a full
    // match, so it cannot pass the end of the key, where compare would throw.
    if (chave.compare(posicao, campo.size(), campo) != 0) return false;
    posicao += campo.size();
  }
  return true;
}

}  // namespace velnor
