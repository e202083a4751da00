/*
 * Asks the tax service for the situation of one note by its access key and carries the answer into
 * a loaded note and onto disk. The key drives the call: DefinirURL derives model and state from
 * it, DefinirDadosMsg writes it into the request, and TratarResposta checks the answer against it.
 * FHeader serves both directions, holding first what was asked and, once CopiarResposta has run,
 * what was answered, so the agreement check must come before the copy. The protocol, cancellation
 * and events copied there are what AtualizarNota, SalvarEventos and the accessors read afterwards.
 */
#include "transport/webservices/nfe_consulta.h"

#include <filesystem>
#include <vector>

#include "fiscal/codes/event_files.h"
#include "fiscal/codes/uf_table.h"
#include "fiscal/validators/fiscal_rules.h"
#include "nfe/dfe/answer_document.h"
#include "nfe/dfe/file_name_key.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/dfe/unreadable_answer.h"
#include "nfe/messages/message_io.h"
#include "nfe/messages/note_query.h"
#include "nfe/messages/protocol_reading.h"
#include "nfe/model/nfe_event_codes.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/time/clock.h"
#include "platform/xml/xml_declaration.h"
#include "platform/xml/xml_tag_content.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/log_text.h"
#include "transport/webservices/nota_fiscal.h"
#include "transport/webservices/notas_fiscais.h"
#include "transport/webservices/xml_pieces.h"

namespace velnor {

std::string ProcEventoDeclarado(std::string_view elemento) {
  constexpr std::string_view kFim = "</procEventoNFe>";
  const std::size_t fimDaAbertura = elemento.find('>');
  // The last test keeps the length below from wrapping around. In "<procEventoNFe
  // </procEventoNFe>" the first '>' is the one of the end tag, so start and end would overlap, and
  // the text is refused although prefix and suffix both match.
  if (!elemento.starts_with("<procEventoNFe") || !elemento.ends_with(kFim) || fimDaAbertura == std::string_view::npos ||
      fimDaAbertura + 1 + kFim.size() > elemento.size())
    return {};
  const std::string_view abertura = elemento.substr(0, fimDaAbertura);
  const std::string_view conteudo =
      elemento.substr(fimDaAbertura + 1, elemento.size() - fimDaAbertura - 1 - kFim.size());
  // Of the old start tag just the version is carried over; its other attributes are dropped. The
  // content between the tags is copied as it stands, so the signed parts inside keep their text.
  return "<procEventoNFe versao=\"" + AttributeOfTag(abertura, "versao") + "\" xmlns=\"" +
         std::string(kNFeNamespace) + "\">" + std::string(conteudo) + std::string(kFim);
}

std::string DigitosDoIdEvento(std::string_view texto) {
  constexpr std::string_view kId = "Id=\"ID";
  constexpr std::size_t kDigitos = 52;
  const std::size_t posicao = texto.find(kId);
  if (posicao == std::string_view::npos) return {};
  // One character more than the 52 digits is taken so that the closing quote can be tested;
  // without it a longer run of digits would pass, cut short.
  const std::string_view digitos = texto.substr(posicao + kId.size(), kDigitos + 1);
  // With a quote at the end, 52 digits left by KeepDigitsOnly mean that every character before the
  // quote is a digit. The 52 split into 6 for the type, 44 for the key and 2 for the sequence,
  // hence the key at offset 6.
  if (digitos.size() != kDigitos + 1 || digitos.back() != '"' ||
      KeepDigitsOnly(digitos).size() != kDigitos || !IsStrictAccessKey(digitos.substr(6, 44)))
    return {};
  return std::string(digitos.substr(0, kDigitos));
}

// The three answer objects exist from the start because protNFe(), retCancNFe() and
// procEventoNFe() dereference them without a test. Clear and CopiarResposta keep them non-null as
// well.
TNFeConsulta::TNFeConsulta(TKespNFe& AOwner, TNotasFiscais& ANotasFiscais)
    : TNFeWebService(AOwner, opConsulta),
      FNotasFiscais(ANotasFiscais),
      FprotNFe(std::make_unique<TProcNFe>()),
      FretCancNFe(std::make_unique<TRetCancNFe>()),
      FprocEventoNFe(std::make_unique<TRetEventoNFeCollection>()) {}

TNFeConsulta::~TNFeConsulta() = default;

// Drops what the last answer left but keeps the inputs, the key and FExtrairEventos, so the same
// query can be sent again. The answer objects are replaced, not emptied: references taken earlier
// through the accessors dangle afterwards.
void TNFeConsulta::Clear() {
  TNFeWebService::Clear();
  ClearAnswerHeader(FPConfiguracoesNFe.WebServices());
  FProtocolo.clear();
  FRetNFeDFe.clear();
  FDhRecbto = 0;
  FprotNFe = std::make_unique<TProcNFe>();
  FretCancNFe = std::make_unique<TRetCancNFe>();
  FprocEventoNFe = std::make_unique<TRetEventoNFeCollection>();
}

// A value equal to the stored key returns at once, which also lets an empty value pass while no
// key is set. Any other value is reduced to its digits and checked before the assignment, so a
// refused one leaves the previous key in place.
void TNFeConsulta::SetNFeChave(const std::string& value) {
  if (value == FNFeChave) return;
  std::string digitos = KeepDigitsOnly(value);
  if (!IsValidAccessKey(digitos)) throw EKespNFeException("Chave \"" + value + "\" inválida.");
  FNFeChave = std::move(digitos);
}

void TNFeConsulta::DefinirURL() {
  FPVersaoServico.clear();
  FPURL.clear();
  FPServico.clear();
  FPSoapAction.clear();
  const TpcnModeloDF modelo = ExtrairModeloChaveAcesso(FNFeChave);
  // The state comes from the key, not from the configuration. GenerateUfSoap sends it and
  // TratarResposta compares the answer with it, so it stays the note's state even when a
  // contingency service is addressed below.
  FHeader.cUF = GetUFCodeFromAccessKey(FNFeChave);
  double versao = ConvertVersaoDFToNumber(FPConfiguracoesNFe.Geral().VersaoDF());
  // The run's environment, whatever the loaded note says.
  FHeader.tpAmb = FPConfiguracoesNFe.WebServices().Ambiente();
  std::string uf;
  // A contingency form of issue replaces the state in the address lookup. For a key of state 35
  // the lookup asks for "SP" normally, but for "SVC-AN" under teSVCAN.
  switch (FPConfiguracoesNFe.Geral().FormaEmissao()) {
    case teSVCAN: uf = "SVC-AN"; break;
    case teSVCRS: uf = "SVC-RS"; break;
    default: uf = UFCodeToAcronym(FHeader.cUF);
  }
  KespNFe().LerServicoDeParams(TpcnModeloDFToPrefix(modelo), uf, FHeader.tpAmb, TLayOutToStr(FPLayout), versao, FPURL,
                               FPServico, FPSoapAction);
  FPVersaoServico = VersaoComDuasCasas(versao);
}

void TNFeConsulta::DefinirServicoEAction() {
  const TGeralConfNFe& geral = FPConfiguracoesNFe.Geral();
  if (geral.VersaoDF() == ve400) {
    ServicoEAcaoV4("NFeConsultaProtocolo4", "nfeConsultaNF");
    return;
  }
  // Bahia (29) has a service name of its own, without the trailing 2, when the configuration is
  // model moNFe, version 3.10 and normal emission all at once. One condition less and the common
  // NfeConsulta2 applies.
  const bool bahia = FPConfiguracoesNFe.WebServices().UFCodigo() == 29 && geral.ModeloDF() == moNFe &&
                     geral.VersaoDF() == ve310 && geral.FormaEmissao() == teNormal;
  FPServico = GetSoapNamespace() + (bahia ? "NfeConsulta" : "NfeConsulta2");
  FPSoapAction = FPServico;
}

// Needs DefinirURL to have run: the environment in FHeader and the version in FPVersaoServico are
// set there.
void TNFeConsulta::DefinirDadosMsg() {
  TConsSitNFe mensagem;
  mensagem.tpAmb = FHeader.tpAmb;
  mensagem.chNFe = FNFeChave;
  mensagem.Versao = FPVersaoServico;
  ApplyWriterOptions(mensagem.Gerador.Opcoes);
  mensagem.GerarXML();
  FPDadosMsg = mensagem.Gerador.ArquivoFormatoXML;
}

std::string TNFeConsulta::GenerateUfSoap() { return "<cUF>" + std::to_string(FHeader.cUF) + "</cUF>"; }

std::string TNFeConsulta::GetFilePrefix() { return FNFeChave; }

// Takes the answer by non-const reference because the events are moved out of it: after this call
// they are in FprocEventoNFe, and resposta no longer holds them.
void TNFeConsulta::CopiarResposta(TRetConsSitNFe& resposta) {
  TakeAnswerHeader(resposta);
  FPMsg = FHeader.xMotivo;

  // Tells whether some cancellation was found. Protocol, date and message of the authorisation are
  // used at the end just when it stays false.
  bool encontrado = false;
  if (resposta.retCancNFe.cStat > 0) {
    *FretCancNFe = resposta.retCancNFe;
    FProtocolo = resposta.retCancNFe.nProt;
    FDhRecbto = resposta.retCancNFe.dhRecbto;
    encontrado = true;
  }
  // Copied even when a cancellation takes precedence, since AtualizarNota still needs the
  // authorisation's status, digest and version.
  FprotNFe->Assign(resposta.protNFe);

  if (resposta.procEventoNFe && resposta.procEventoNFe->Count() > 0) {
    FprocEventoNFe = std::move(resposta.procEventoNFe);
    for (const TRetEventoNFeCollectionItem* item : *FprocEventoNFe) {
      for (const TRetInfEventoCollectionItem* entrada : item->RetEventoNFe.retEvento) {
        const TRetInfEvento& retorno = entrada->RetInfEvento;
        // Other events, such as correction letters, do not change the protocol. A cancellation
        // event overwrites what retCancNFe gave, and with several of them the last one in the
        // answer stands.
        if (retorno.tpEvento != teCancelamento && retorno.tpEvento != teCancSubst) continue;
        FProtocolo = retorno.nProt;
        FDhRecbto = retorno.dhRegEvento;
        FPMsg = retorno.xMotivo;
        encontrado = true;
      }
    }
  }
  if (!encontrado && !FprotNFe->nProt.empty()) {
    FProtocolo = FprotNFe->nProt;
    FDhRecbto = FprotNFe->dhRecbto;
    FPMsg = FprotNFe->xMotivo;
  }
}

bool TNFeConsulta::TratarResposta() {
  FAnswer = AnswerDocument(FRawAnswer, FPServico, {"NfeConsultaNF2Result", "NfeConsultaNFResult", "nfeResultMsg"});
  CheckResponseReceived();

  TRetConsSitNFe resposta;
  resposta.LerXml(FAnswer);
  RequireReadableStatus(resposta.cStat);
  // The header still holds what was asked.
  RequireAnswerOfNoteQuery(resposta, FNFeChave, FHeader.tpAmb, FHeader.cUF);
  if (!resposta.XMLprotNFe.empty())
    if (const std::string falta = ProcessedProtocolFault(resposta.protNFe, FPConfiguracoesNFe.WebServices().Ambiente());
        !falta.empty())
      throw EUnreadableAnswer(falta);
  // From here on FHeader describes the answer and no longer the request.
  CopiarResposta(resposta);

  // Any other status returns false with the fields already filled, so the caller can still read
  // status and reason; no note is touched and no file is written.
  if (!TKespNFe::CstatProcessado(FHeader.cStat) && !TKespNFe::CstatCancelada(FHeader.cStat)) return false;

  // The events of the answer, its root's procEventoNFe elements as they stand.
  std::string eventos;
  for (const TRetEventoNFeCollectionItem* item : *FprocEventoNFe) eventos += item->RetEventoNFe.XML;

  const TArquivosConfNFe& arquivos = FPConfiguracoesNFe.Arquivos();
  // The first loaded note with the key is updated and ends the search. When notes are loaded but
  // none has the key, the events are not saved either, as the test below asks for an empty list.
  for (int i = 0; i < FNotasFiscais.Count(); ++i) {
    NotaFiscal& nota = FNotasFiscais.Items(i);
    if (nota.NumID() != FNFeChave) continue;
    AtualizarNota(nota, resposta, eventos);
    return true;
  }
  if (FNotasFiscais.Count() == 0 && FExtrairEventos && arquivos.Salvar() && !eventos.empty()) SalvarEventos();
  return true;
}

void TNFeConsulta::AtualizarNota(NotaFiscal& nota, const TRetConsSitNFe& resposta, const std::string& eventos) {
  TGeralConfNFe& geral = FPConfiguracoesNFe.Geral();
  const TProcNFe& protocolo = *FprotNFe;
  const bool cancelada = TKespNFe::CstatCancelada(FHeader.cStat);
  // Settles in three steps whether the note's protocol and XML are renewed. A protocol in the
  // answer says yes; a cancelled note with AtualizarXMLCancelado off says no; a protocol whose own
  // status counts as processed says yes again. A cancelled note can thus still receive its
  // authorisation protocol, through the else branch below.
  bool atualizar = !resposta.XMLprotNFe.empty();
  if (atualizar && cancelada && !geral.AtualizarXMLCancelado()) atualizar = false;
  if (!atualizar && TKespNFe::CstatProcessado(protocolo.cStat)) atualizar = true;

  const std::string& digestNota = nota.NFe().signature.DigestValue;
  // Compared before the note is changed, so on a mismatch the exception leaves it as loaded. When
  // either digest is missing there is nothing to compare and the note goes on.
  if (geral.ValidarDigest() && !protocolo.digVal.empty() && !digestNota.empty() &&
      text::AsciiUpperCase(protocolo.digVal) != text::AsciiUpperCase(digestNota))
    throw EKespNFeException("DigestValue do documento " + nota.NumID() + " não confere.");

  TProcNFe& procNFe = nota.NFe().procNFe;
  procNFe.cStat = FHeader.cStat;
  if (atualizar) {
    // A cancelled note gets the cancellation's protocol, date and reason and is written anew.
    // Otherwise the answer's protocol is joined to the note's existing XML text, which is not
    // generated again because its signature covers it.
    if (cancelada && geral.AtualizarXMLCancelado()) {
      procNFe.tpAmb = FHeader.tpAmb;
      procNFe.verAplic = FHeader.verAplic;
      procNFe.chNFe = FNFeChave;
      procNFe.xMotivo = FHeader.xMotivo;
      procNFe.dhRecbto = FDhRecbto;
      procNFe.nProt = FProtocolo;
      procNFe.digVal = protocolo.digVal;
      procNFe.Versao = protocolo.Versao;
      nota.GerarXML();
    } else {
      procNFe.TakeInfProt(protocolo);
      procNFe.Versao = protocolo.Versao;

      TProcNFe processo;
      // The note's text goes inside another document, where an XML declaration is not allowed.
      processo.XML_NFe = RemoveXmlDeclaration(nota.XMLOriginal());
      // Written back by the parser: its attributes are in double quotes already.
      processo.XML_prot = resposta.XMLprotNFe;
      processo.Versao = protocolo.Versao.empty() ? FPVersaoServico : protocolo.Versao;
      ApplyWriterOptions(processo.Gerador.Opcoes);
      processo.TimeZone.Assign(Configuracoes().WebServices().TimeZoneConf());
      // A refused builder leaves the note's XML as it was.
      if (processo.GerarXML() && !processo.Gerador.ArquivoFormatoXML.empty())
        nota.SetXMLOriginal(processo.Gerador.ArquivoFormatoXML);
    }
  }

  FRetNFeDFe.clear();
  // Built after the rebuild above so that it contains the renewed nfeProc, and before the saving
  // test below, so RetNFeDFe() has it even when nothing is written to disk.
  if (!eventos.empty()) {
    const std::string versao = "versao=\"" + FHeader.versao + "\"";
    FRetNFeDFe = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe " + versao + ">" +
                 ExtractXmlTagContent(nota.XMLOriginal(), "nfeProc") + "</procNFe><procEventoNFe " + versao + ">" +
                 eventos + "</procEventoNFe></NFeDFe>";
  }

  const TArquivosConfNFe& arquivos = FPConfiguracoesNFe.Arquivos();
  if (!arquivos.Salvar() || !atualizar) return;
  const TNFe& nfe = nota.NFe();
  const TDateTime data = arquivos.EmissaoPathNFe() ? nfe.Ide.dEmi : Now();
  std::string pasta;
  // The folder is the copies': one that cannot be had leaves them unsaved.
  if (!SaveWorkingCopy([&] {
        pasta = FPConfiguracoesNFe.Arquivos().GetPathNFe(data, nfe.Emit.CNPJCPF, nfe.Emit.IE, nfe.Ide.modelo);
      }))
    return;
  if (!FRetNFeDFe.empty())
    SaveWorkingCopy([&] { KespNFe().Gravar(FNFeChave + "-NFeDFe.xml", FRetNFeDFe, pasta, true, Sync::kByCaller); });
  // The error_code overload keeps exists() from throwing on a path that cannot be examined; such a
  // path counts as absent.
  std::error_code erro;
  if (!nota.NomeArq().empty() && std::filesystem::exists(nota.NomeArq(), erro))
    SaveWorkingCopy([&] { KespNFe().Gravar(nota.NomeArq(), nota.XMLOriginal(), "", true, Sync::kByCaller); });
  // The note is also written under its calculated name, unless that is the name it already has.
  SaveWorkingCopy([&] {
    if (nota.NomeArq() != nota.CalcularNomeArquivoCompleto()) nota.GravarXML();
  });
  if (FExtrairEventos) SalvarEventos();
}

// Elements that ProcEventoDeclarado refuses are left out, so the result can be shorter than
// procEventoNFe() and the indexes of the two need not match.
std::vector<std::string> TNFeConsulta::ProcEventos() const {
  std::vector<std::string> eventos;
  for (const TRetEventoNFeCollectionItem* item : *FprocEventoNFe)
    if (std::string evento = ProcEventoDeclarado(item->RetEventoNFe.XML); !evento.empty())
      eventos.push_back(std::move(evento));
  return eventos;
}

void TNFeConsulta::SalvarEventos() {
  for (const std::string& evento : ProcEventos()) {
    std::string nome = DigitosDoIdEvento(evento);
    // An event without a usable Id is named by the time of writing.
    if (nome.empty()) nome = FormatDateTime("yyyymmddhhnnss", Now());
    bool ok = false;
    const TpcnTpEvento tipo = StrToTpcnTpEvento(ok, ExtractXmlTagContent(evento, "tpEvento"));
    SaveWorkingCopy([&] {
      // The folder is looked up inside the guarded call, so failing to get it counts as a failed
      // copy, like failing to write.
      const std::string pasta =
          FPConfiguracoesNFe.Arquivos().GetPathEvento(tipo, ExtractXmlTagContent(evento, "CNPJ"));
      KespNFe().Gravar(EventFileName(nome), evento, pasta);
    });
  }
}

std::string TNFeConsulta::GetLogText() {
  return LogText({{kLogVersaoLayout, FHeader.versao},
                  {"Identificador", FNFeChave},
                  {kLogAmbiente, TpcnTipoAmbienteToStr(FHeader.tpAmb)},
                  {kLogVersaoAplicativo, FHeader.verAplic},
                  {kLogStatusCodigo, std::to_string(FHeader.cStat)},
                  {kLogStatusDescricao, FHeader.xMotivo},
                  {"UF", UFCodeToAcronym(FHeader.cUF)},
                  {"Chave Acesso", FNFeChave},
                  {"Recebimento", DataHoraDoLog(FDhRecbto)},
                  {"Protocolo", FProtocolo},
                  {"Digest Value", FprotNFe->digVal}});
}

}  // namespace velnor
