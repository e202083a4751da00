// Recovery of a note an earlier run sent: its working copies kept aside, and its
// authorised or denied document rebuilt from the authority's protocol.

#include "operations/earlier_send.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "fiscal/files/environment_names.h"
#include "nfe/model/answer_codes.h"
#include "operations/archive.h"
#include "operations/authorised_note_filing.h"
#include "operations/operation_input.h"
#include "platform/files/folder_listing.h"
#include "operations/protocol_check.h"
#include "platform/base/errors.h"
#include "platform/base/file_faults.h"
#include "platform/files/entered_folder.h"
#include "platform/files/files.h"
#include "platform/xml/xml_declaration.h"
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
std::string AsideName(const std::string& key, int n) { return AsidePrefix(key) + std::to_string(n) + ".xml"; }

std::string WorkingName(const std::string& key) { return key + "-nfe.xml"; }

// The name of the run's environment's working copy; empty when only the other's is there.
std::string OwnWorkingName(const EnteredFolder& folder, const std::string& key) {
  return NameToRead(folder, WorkingName(key), ConfiguredEnvironment());
}

// The working folder entered; nullopt when it is missing or refused.
std::optional<EnteredFolder> WorkingFolder(const std::string& xmlFolder) {
  try {
    return EnteredFolder::Find(fs::path(xmlFolder).lexically_normal(), {});
  } catch (const EFileError&) {
    return std::nullopt;
  }
}

// The names of the copies kept aside (the folder listed for names only).
std::vector<std::string> EarlierCopies(const EnteredFolder& folder, const std::string& key) {
  std::vector<std::string> copies;
  for (std::string& name : ListFolderAt(folder.Descriptor()).value_or(std::vector<std::string>{}))
    if (name.starts_with(AsidePrefix(key))) copies.push_back(std::move(name));
  return copies;
}

// The file's bytes, read as a stored document; nullopt when it is missing,
// refused or cannot be read.
std::optional<std::string> BytesIfReadable(const EnteredFolder& folder, const std::string& name) {
  try {
    return folder.ReadFile(name);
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

bool SignedBefore(const std::string& xmlFolder, const std::string& key) {
  const std::optional<EnteredFolder> folder = WorkingFolder(xmlFolder);
  if (folder && !EarlierCopies(*folder, key).empty()) return true;
  const std::vector<StoredDocument> filed = ReadFiledNoteCopies(key);
  return std::any_of(filed.begin(), filed.end(), [](const StoredDocument& copy) { return copy.Read(); });
}

void KeepEarlierWorkingCopy(const std::string& xmlFolder, const std::string& key) {
  const std::optional<EnteredFolder> folder = WorkingFolder(xmlFolder);
  // The run's environment's copy; the other's stays where it is.
  const std::string working = folder ? OwnWorkingName(*folder, key) : "";
  // A link at its name, or another user's file, is no copy of the program's.
  if (working.empty() || !folder->HoldsFile(working)) return;
  const std::optional<std::string> bytes = BytesIfReadable(*folder, working);
  if (!bytes) return;
  // A copy of the other environment set aside by an earlier program stays too.
  const DocumentEnvironment tells = EnvironmentOf(*bytes);
  if (tells != DocumentEnvironment::kUnknown && tells != ConfiguredEnvironment()) return;
  // An unsigned copy, or one already kept, holds nothing more.
  bool kept = DigestOf(*bytes).empty();
  for (const std::string& copy : EarlierCopies(*folder, key)) kept = kept || BytesIfReadable(*folder, copy) == bytes;
  if (kept) {
    UnlinkAt(folder->Descriptor(), working.c_str(), 0);
    return;
  }
  for (int n = 1;; ++n) {
    const std::string aside = AsideName(key, n);
    if (folder->HoldsAnything(aside)) continue;
    RenameAt(folder->Descriptor(), working.c_str(), folder->Descriptor(), aside.c_str());
    return;
  }
}

// By their numbers, up to the first one missing: listing a folder that holds
// every saved request would cost each note more as the folder grows.
void DropEarlierWorkingCopies(const std::string& xmlFolder, const std::string& key) {
  const std::optional<EnteredFolder> folder = WorkingFolder(xmlFolder);
  if (!folder) return;
  for (int n = 1;; ++n) {
    // One that cannot be removed stays, and the next ones are still tried.
    const std::string copy = AsideName(key, n);
    if (RemoveOwnEnvironmentsFile(*folder, copy, ConfiguredEnvironment()) != 0 && !folder->HoldsAnything(copy))
      return;
  }
}

// The new copy is written beside and renamed in, and the one it replaces is
// renamed aside first: data replaced in place, or by renaming over a file, is
// written out by the file system at once, and then costs more to remove. All
// within the working folder entered.
void ReplaceWorkingCopy(const std::string& document, const std::string& xmlFolder, const std::string& key) {
  const std::optional<EnteredFolder> folder = WorkingFolder(xmlFolder);
  if (!folder) throw EFileError(FileErrorMessage("gravar", fs::path(xmlFolder) / WorkingName(key), ENOENT));
  const std::string working = NameToFile(*folder, WorkingName(key), ConfiguredEnvironment());
  const int fd = folder->Descriptor();
  std::string aside;
  if (folder->HoldsAnything(working)) {
    for (int n = 1; aside.empty() || folder->HoldsAnything(aside); ++n) aside = AsideName(key, n);
    if (RenameAt(fd, working.c_str(), fd, aside.c_str()) != 0) aside.clear();
  }
  try {
    // One sync for the copy and what the component wrote beside it.
    PlaceFileContent(*folder, working, document, 0666, Sync::kByCaller);
    SyncFileSystemOfFolder(*folder);
  } catch (const std::exception&) {
    if (!aside.empty()) RenameAt(fd, aside.c_str(), fd, working.c_str());
    throw;
  }
  if (!aside.empty()) UnlinkAt(fd, aside.c_str(), 0);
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
  const NoteSignerTrust trust = RunNoteSignerTrust(engine.KespNFe1.SSL());
  // A file there that is not the note's authorised document is replaced.
  const std::optional<std::string> filed = authorised ? ReadFiledNote(key).bytes : std::nullopt;
  result.archived =
      filed && ProtocolledNoteFault(*filed, key).empty() &&
      FiledUnderProtocol(*filed, protocol,
                         TpcnTipoAmbienteToStr(engine.KespNFe1.Configuracoes().WebServices().Ambiente())) &&
      SignedNoteFault(*filed, consulta.protNFe().digVal, trust).empty();
  if (result.archived) {
    result.filed = *filed;
    return result;
  }

  bool anyCopy = false;
  const std::string signedNote = SignedCopyOfDigest(xmlFolder, key, consulta.protNFe().digVal, trust, anyCopy);
  if (signedNote.empty()) {
    why = NoSignedCopyText(protocol);
    return std::nullopt;
  }
  result.document = DocumentWithProtocol(engine, signedNote, key, protocol, why);
  if (result.document.empty()) return std::nullopt;
  return result;
}

std::string SignedCopyOfDigest(const std::string& xmlFolder, const std::string& key, const std::string& digest,
                               const NoteSignerTrust& trust, bool& anyCopy) {
  anyCopy = false;
  // Every copy read as a stored document: the working folder's, then the archive's.
  std::vector<std::optional<std::string>> candidates;
  if (const std::optional<EnteredFolder> folder = WorkingFolder(xmlFolder)) {
    for (const std::string& copy : EarlierCopies(*folder, key)) candidates.push_back(BytesIfReadable(*folder, copy));
    candidates.push_back(BytesIfReadable(*folder, OwnWorkingName(*folder, key)));
  }
  for (StoredDocument& filed : ReadFiledNoteCopies(key)) candidates.push_back(std::move(filed.bytes));
  for (const std::optional<std::string>& bytes : candidates) {
    const std::string found = bytes ? DigestOf(*bytes) : std::string();
    anyCopy = anyCopy || !found.empty();
    // A copy changed after it was signed keeps its digest's text: it is proven.
    if (!digest.empty() && found == digest && SignedNoteFault(*bytes, digest, trust).empty())
      if (std::string signedNote = SignedNoteOf(*bytes); !signedNote.empty()) return signedNote;
  }
  return "";
}

std::string FirstSignedCopy(const std::string& xmlFolder, const std::string& key, const NoteSignerTrust& trust,
                            bool& filed) {
  const auto proven = [&trust](const std::optional<std::string>& bytes) -> std::string {
    if (!bytes) return "";
    const std::string digest = DigestOf(*bytes);
    if (digest.empty() || !SignedNoteFault(*bytes, digest, trust).empty()) return "";
    return SignedNoteOf(*bytes);
  };
  filed = true;
  for (StoredDocument& copy : ReadFiledNoteCopies(key))
    if (std::string signedNote = proven(copy.bytes); !signedNote.empty()) return signedNote;
  filed = false;
  if (const std::optional<EnteredFolder> folder = WorkingFolder(xmlFolder)) {
    // The copies kept aside by their numbers, as DropEarlierWorkingCopies finds them.
    std::vector<std::string> names;
    for (int n = 1; folder->HoldsAnything(AsideName(key, n)); ++n) names.push_back(AsideName(key, n));
    names.push_back(OwnWorkingName(*folder, key));
    for (const std::string& name : names)
      if (std::string signedNote = proven(BytesIfReadable(*folder, name)); !signedNote.empty()) return signedNote;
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
  if (const std::string fault =
          SignedNoteFault(document, consulta.protNFe().digVal, RunNoteSignerTrust(engine.KespNFe1.SSL()));
      !fault.empty()) {
    why = "o documento da nota montado com o protocolo " + protocol + " não confere: " + fault;
    return "";
  }
  return document;
}

std::string NoSignedCopyText(std::string_view protocol) {
  return "nenhuma cópia assinada da nota confere com o protocolo " + std::string(protocol);
}

}  // namespace velnor
