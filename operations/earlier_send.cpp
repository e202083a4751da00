// Recovery of a note an earlier run sent: its working copies kept aside, and its
// authorised or denied document rebuilt from the authority's protocol.

#include "operations/earlier_send.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "fiscal/xml/xml_declaration.h"
#include "nfe/model/answer_codes.h"
#include "operations/archive.h"
#include "operations/authorised_note_filing.h"
#include "operations/protocol_check.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_node.h"
#include "shell/nfe_engine.h"
#include "shell/return_file.h"
#include "transport/component/kesp_dfe.h"
#include "transport/security/signed_note_proof.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/notas_fiscais.h"
#include "transport/webservices/web_services.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;

std::string AsidePrefix(const std::string& key) { return key + "-nfe-anterior-"; }

// Copies set aside are numbered from 1, each taking the first free number.
fs::path AsideCopy(const std::string& xmlFolder, const std::string& key, int n) {
  return fs::path(xmlFolder) / (AsidePrefix(key) + std::to_string(n) + ".xml");
}

fs::path WorkingCopyOf(const std::string& xmlFolder, const std::string& key) {
  return fs::path(xmlFolder) / (key + "-nfe.xml");
}

std::vector<fs::path> EarlierCopies(const std::string& xmlFolder, const std::string& key) {
  std::vector<fs::path> copies;
  std::error_code error;
  for (fs::directory_iterator it(xmlFolder, error), end; !error && it != end; it.increment(error))
    if (it->path().filename().string().starts_with(AsidePrefix(key))) copies.push_back(it->path());
  return copies;
}

// The file's bytes; nullopt when it is missing, a link or cannot be read.
std::optional<std::string> BytesIfReadable(const fs::path& path) {
  try {
    return ReadFileBytes(path, Links::kRefuse);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Whether the filed document's protocol is `protocol`, given in `environment`:
// an authorised document of another send, or of the other environment, does
// not stand for the note queried.
bool FiledUnderProtocol(const std::string& document, const std::string& protocol, const std::string& environment) {
  try {
    const xml::IXMLNode root = xml::TXMLDocument::LoadFromXML(document)->DocumentElement();
    const xml::IXMLNode infProt = root ? xml::NodeAt(root, {"protNFe", "infProt"}) : xml::IXMLNode();
    return infProt && infProt->ChildValue("nProt").value_or("") == protocol &&
           infProt->ChildValue("tpAmb").value_or("") == environment;
  } catch (const std::exception&) {
    return false;
  }
}

// The text of the first DigestValue element (prefixed or not).
std::string DigestOf(const std::string& xml) {
  for (std::size_t at = 0; (at = xml.find("DigestValue>", at)) != std::string::npos; at += 12) {
    if (at == 0 || (xml[at - 1] != '<' && xml[at - 1] != ':')) continue;
    const std::size_t start = at + 12;
    const std::size_t end = xml.find('<', start);
    if (end != std::string::npos) return xml.substr(start, end - start);
  }
  return "";
}

// The signed NFe element as it was written, namespace declaration included.
std::string SignedNoteOf(const std::string& xml) {
  for (std::size_t at = 0; (at = xml.find("<NFe", at)) != std::string::npos; at += 4) {
    if (at + 4 >= xml.size() || (xml[at + 4] != ' ' && xml[at + 4] != '>')) continue;
    const std::size_t end = xml.find("</NFe>", at);
    if (end == std::string::npos) return "";
    return xml.substr(at, end + 6 - at);
  }
  return "";
}

}  // namespace

void KeepEarlierWorkingCopy(const std::string& xmlFolder, const std::string& key) {
  const fs::path working = WorkingCopyOf(xmlFolder, key);
  std::error_code error;
  // A link at its name is no copy of the program's.
  if (!fs::is_regular_file(fs::symlink_status(working, error))) return;
  // An unsigned copy, or one already kept, holds nothing more.
  const std::optional<std::string> bytes = ReadFileBytes(working, Links::kRefuse);
  bool kept = !bytes || DigestOf(*bytes).empty();
  for (const fs::path& copy : EarlierCopies(xmlFolder, key)) kept = kept || BytesIfReadable(copy) == bytes;
  if (kept) {
    fs::remove(working, error);
    return;
  }
  for (int n = 1;; ++n) {
    const fs::path aside = AsideCopy(xmlFolder, key, n);
    if (fs::exists(aside, error)) continue;
    fs::rename(working, aside, error);
    return;
  }
}

// By their numbers, up to the first one missing: listing a folder that holds
// every saved request would cost each note more as the folder grows.
void DropEarlierWorkingCopies(const std::string& xmlFolder, const std::string& key) {
  std::error_code error;
  for (int n = 1;; ++n) {
    // One that cannot be removed stays, and the next ones are still tried.
    const fs::path copy = AsideCopy(xmlFolder, key, n);
    if (!fs::remove(copy, error) && !fs::exists(copy, error)) return;
  }
}

// The new copy is written beside and renamed in, and the one it replaces is
// renamed aside first: data replaced in place, or by renaming over a file, is
// written out by the file system at once, and then costs more to remove.
void ReplaceWorkingCopy(const std::string& document, const std::string& xmlFolder, const std::string& key) {
  const fs::path working = WorkingCopyOf(xmlFolder, key);
  const fs::path fresh = WriteTemporaryBeside(working, document);
  std::error_code error;
  fs::path aside;
  if (fs::exists(working, error)) {
    for (int n = 1; aside.empty() || fs::exists(aside, error); ++n) aside = AsideCopy(xmlFolder, key, n);
    fs::rename(working, aside, error);
    if (error) aside.clear();
  }
  fs::rename(fresh, working, error);
  if (error) {
    const int reason = error.value();
    if (!aside.empty()) fs::rename(aside, working, error);
    fs::remove(fresh, error);
    throw EFileError(FileErrorMessage("gravar", working, reason));
  }
  if (!aside.empty()) fs::remove(aside, error);
}

std::optional<EarlierSend> RecoverEarlierSend(NfeEngine& engine, const std::string& xmlFolder,
                                              const std::string& key, std::string& why, int& queried) {
  TNFeConsulta& consulta = engine.KespNFe1.WebServices().Consulta();
  engine.KespNFe1.NotasFiscais().Clear();
  consulta.SetNFeChave(key);
  engine.KespNFe1.Configuracoes().Geral().SetValidarDigest(false);
  queried = 0;
  consulta.Executar();
  queried = consulta.cStat();
  const std::string status = std::to_string(consulta.cStat());
  const std::string protocol = consulta.protNFe().nProt;
  const bool authorised = kAuthorisedUse.Holds(consulta.cStat());
  if (!authorised && !kRecoveredAsDenied.Holds(consulta.cStat())) {
    why = "situação consultada " + status + " - " + AnswerText(consulta.XMotivo());
    return std::nullopt;
  }
  if (std::string fault = ProtocolFault(key, consulta.protNFe().chNFe, status, protocol); !fault.empty()) {
    why = fault;
    return std::nullopt;
  }
  EarlierSend result{status, protocol, consulta.XMotivo(), false, "", "", consulta.protNFe().digVal};
  // A file there that is not the note's authorised document is replaced.
  const fs::path archived = FiledNote(key);
  const std::optional<std::string> filed = authorised ? BytesIfReadable(archived) : std::nullopt;
  result.archived =
      filed && ProtocolledNoteFault(*filed, key).empty() &&
      FiledUnderProtocol(*filed, protocol,
                         TpcnTipoAmbienteToStr(engine.KespNFe1.Configuracoes().WebServices().Ambiente())) &&
      SignedNoteFault(*filed, consulta.protNFe().digVal).empty();
  if (result.archived) {
    result.filed = *filed;
    return result;
  }

  bool anyCopy = false;
  const std::string signedNote = SignedCopyOfDigest(xmlFolder, key, consulta.protNFe().digVal, anyCopy);
  if (signedNote.empty()) {
    why = NoSignedCopyText(protocol);
    return std::nullopt;
  }
  result.document = DocumentWithProtocol(engine, signedNote, key, protocol, why);
  if (result.document.empty()) return std::nullopt;
  return result;
}

std::string SignedCopyOfDigest(const std::string& xmlFolder, const std::string& key, const std::string& digest,
                               bool& anyCopy) {
  anyCopy = false;
  std::vector<fs::path> candidates = EarlierCopies(xmlFolder, key);
  candidates.push_back(WorkingCopyOf(xmlFolder, key));
  for (fs::path& filed : FiledNoteCopies(key)) candidates.push_back(std::move(filed));
  for (const fs::path& candidate : candidates) {
    const std::optional<std::string> bytes = BytesIfReadable(candidate);
    const std::string found = bytes ? DigestOf(*bytes) : std::string();
    anyCopy = anyCopy || !found.empty();
    // A copy changed after it was signed keeps its digest's text: it is proven.
    if (!digest.empty() && found == digest && SignedNoteFault(*bytes, digest).empty())
      if (std::string signedNote = SignedNoteOf(*bytes); !signedNote.empty()) return signedNote;
  }
  return "";
}

std::string DocumentWithProtocol(NfeEngine& engine, const std::string& signedNote, const std::string& key,
                                 const std::string& protocol, std::string& why) {
  // The component attaches the protocol to the loaded copy, checking its digest.
  TNFeConsulta& consulta = engine.KespNFe1.WebServices().Consulta();
  engine.KespNFe1.NotasFiscais().Clear();
  engine.KespNFe1.NotasFiscais().LoadFromString(AddXmlDeclarationIfMissing(signedNote, kUtf8XmlDeclaration), false);
  consulta.SetNFeChave(key);
  engine.KespNFe1.Configuracoes().Geral().SetValidarDigest(true);
  consulta.Executar();
  const std::string& protocolled = engine.KespNFe1.NotasFiscais().Items(0).XMLOriginal();
  if (protocolled.find("<nProt>" + protocol + "</nProt>") == std::string::npos) {
    why = "o documento da nota não pôde ser montado com o protocolo " + protocol;
    return "";
  }
  std::string document = XmlFileBytes(protocolled);
  if (const std::string fault = SignedNoteFault(document, consulta.protNFe().digVal); !fault.empty()) {
    why = "o documento da nota montado com o protocolo " + protocol + " não confere: " + fault;
    return "";
  }
  return document;
}

std::string NoSignedCopyText(std::string_view protocol) {
  return "nenhuma cópia assinada da nota confere com o protocolo " + std::string(protocol);
}

}  // namespace velnor
