// The checks that a document is the key's authorised nfeProc, and its filing on
// the archive's "NFe" shelf.

#include "operations/authorised_note_filing.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "fiscal/base/kesp_exception.h"
#include "fiscal/files/environment_names.h"
#include "nfe/model/answer_codes.h"
#include "nfe/model/signature.h"
#include "operations/archive.h"
#include "operations/protocol_check.h"
#include "platform/files/files.h"
#include "platform/xml/outside_xml.h"
#include "platform/xml/xml_node.h"
#include "shell/return_file.h"
#include "shell/run_context.h"

namespace velnor {
namespace {

constexpr std::string_view kUnreadableDocument = "o documento não é um XML legível";

std::string Field(const xml::IXMLNode& parent, std::string_view tag) {
  return parent->ChildValue(tag).value_or("");
}

// What the document says, as its tree or a quick reading gives it.
struct ProtocolledNote {
  std::string root;
  std::string noteId;
  bool hasProtocol = false;
  std::string chNFe, cStat, nProt;
  std::string digest;  // of the note's signature
  std::string digVal;  // of the protocol
};

// The path of the note's signed digest below the nfeProc.
const std::string& SignatureStep() {
  static const std::string step = "{" + std::string(kXmlDsigNamespace) + "}Signature";
  return step;
}

// A digest written over lines reads as one.
std::string Digest(std::string_view text) {
  std::string digest;
  for (const char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') digest += c;
  return digest;
}

std::string FaultOf(const ProtocolledNote& note, std::string_view key) {
  if (note.root != "nfeProc") return "o documento não é uma nfeProc (sem o protocolo de autorização)";
  if (note.noteId != "NFe" + std::string(key)) return "a NF-e do documento não é a da chave " + std::string(key);
  if (!note.hasProtocol) return "o documento não traz o protocolo de autorização";
  if (std::string fault = ProtocolFault(key, note.chNFe, note.cStat, note.nProt); !fault.empty()) return fault;
  if (!kAuthorisedUse.HoldsText(note.cStat))
    return "o protocolo do documento não autoriza o uso (" + note.cStat + ")";
  // The protocol authorises the signature whose digest it holds, no other.
  if (Digest(note.digVal).empty() || Digest(note.digest) != Digest(note.digVal))
    return "a assinatura da nota não confere com o protocolo " + note.nProt + " (DigestValue '" +
           AnswerText(Digest(note.digest)) + "', digVal '" + AnswerText(Digest(note.digVal)) + "')";
  return "";
}

// The fields are read only as far as the checks before them pass: a field
// holding markup makes the document unreadable only when it is looked at.
std::string TreeFault(const xml::IXMLNode& root, std::string_view key) {
  ProtocolledNote note;
  note.root = root->LocalName();
  if (note.root == "nfeProc") {
    const xml::IXMLNode infNFe = xml::NodeAt(root, {"NFe", "infNFe"});
    note.noteId = infNFe ? infNFe->AttributeValue("Id").value_or("") : "";
  }
  if (note.root == "nfeProc" && note.noteId == "NFe" + std::string(key)) {
    if (const xml::IXMLNode infProt = xml::NodeAt(root, {"protNFe", "infProt"})) {
      note.hasProtocol = true;
      note.chNFe = Field(infProt, "chNFe");
      note.cStat = Field(infProt, "cStat");
      note.nProt = Field(infProt, "nProt");
      note.digVal = Field(infProt, "digVal");
      const xml::IXMLNode digest =
          xml::NodeAt(root, {"NFe", SignatureStep(), "SignedInfo", "Reference", "DigestValue"});
      note.digest = digest ? digest->Text() : "";
    }
  }
  return FaultOf(note, key);
}

// The note's fields in one pass; nullopt when only the tree can tell them.
// With `plain`, the note's plain form is written in the same pass.
std::optional<ProtocolledNote> QuickNote(std::string_view document, DocumentOrigin origin, std::string* plain) {
  const xml::ValueAt wanted[] = {
      {{"NFe", "infNFe"}, "Id"},           {{"protNFe", "infProt"}, "Id"},
      {{"protNFe", "infProt", "chNFe"}, ""}, {{"protNFe", "infProt", "cStat"}, ""},
      {{"protNFe", "infProt", "nProt"}, ""},
      {{"protNFe", "infProt", "digVal"}, ""},
      {{"NFe", SignatureStep(), "SignedInfo", "Reference", "DigestValue"}, ""},
  };
  std::optional<xml::QuickValues> quick = origin == DocumentOrigin::OwnWriting
                                              ? xml::ReadValuesOfOwnText(document, wanted, plain)
                                              : xml::ReadValuesQuickly(document, wanted, plain);
  if (!quick) return std::nullopt;
  auto value = [&](std::size_t k) { return quick->values[k].value_or(""); };
  return ProtocolledNote{std::move(quick->root), value(0), quick->values[1].has_value(), value(2), value(3),
                         value(4), value(6), value(5)};
}

std::string NoteFault(std::string_view document, std::string_view key, DocumentOrigin origin, std::string* plain) {
  try {
    if (const std::optional<ProtocolledNote> note = QuickNote(document, origin, plain)) return FaultOf(*note, key);
    const xml::IXMLNode root = xml::TXMLDocument::LoadFromXML(document)->DocumentElement();
    return root ? TreeFault(root, key) : std::string(kUnreadableDocument);
  } catch (const xml::EDOMParseError&) {
    return std::string(kUnreadableDocument);
  } catch (const xml::EXMLDocError&) {
    // A field holding elements where its text belongs.
    return std::string(kUnreadableDocument);
  }
}

}  // namespace

std::string ProtocolledNoteFault(std::string_view document, std::string_view key) {
  return NoteFault(document, key, DocumentOrigin::Outside, nullptr);
}

std::string FileAuthorisedNote(const RunContext& run, const std::string& document, std::string_view key,
                               DocumentOrigin origin, Sync sync) {
  std::string plain;
  if (const std::string fault = NoteFault(document, key, origin, &plain); !fault.empty())
    throw EKespException("documento autorizado não confere: " + fault);
  const EnteredFolder shelf = EnterShelf(ArchiveShelf::NFe, MonthFolderOfKey(key));
  const std::string name = NameToFile(shelf, ProcNFeFileName(key), run.Environment());
  std::string earlierFault;
  try {
    if (const std::optional<std::string> earlier = shelf.ReadFile(name)) earlierFault = ProtocolledNoteFault(*earlier, key);
  } catch (const EFileNotRead& e) {
    earlierFault = e.what();
  }
  // The same document filed already stays as it is (its inode and time too).
  if (ReplaceChangedFileContent(shelf, name, document, 0666, Sync::kByCaller) && sync == Sync::kNow)
    SyncFileSystemOfFolder(shelf);
  if (!earlierFault.empty())
    run.GravaLog("Documento arquivado " + (shelf / name).string() + " substituído pelo da nota autorizada: " +
                 earlierFault);
  return plain;
}

void SyncFiledNote(std::string_view key) {
  SyncFileSystemOfFolder(EnterShelf(ArchiveShelf::NFe, MonthFolderOfKey(key)));
}

std::string NotFiledReasonLine(std::string_view reason, std::string_view why) {
  return std::string(reason) + ", mas não arquivada: " + std::string(why);
}

}  // namespace velnor
