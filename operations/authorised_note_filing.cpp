#include "operations/authorised_note_filing.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "operations/archive.h"
#include "operations/protocol_check.h"
#include "platform/files.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_node.h"
#include "shell/frm_principal.h"

namespace velnor {
namespace {

constexpr std::string_view kUnreadableDocument = "o documento não é um XML legível";

std::string Field(const xml::IXMLNode& parent, std::string_view tag) {
  return parent->ChildValue(tag).value_or("");
}

std::string ProtocolledNoteFault(const xml::IXMLNode& root, std::string_view key) {
  if (root->LocalName() != "nfeProc") return "o documento não é uma nfeProc (sem o protocolo de autorização)";
  const xml::IXMLNode infNFe = xml::NodeAt(root, {"NFe", "infNFe"});
  if ((infNFe ? infNFe->AttributeValue("Id").value_or("") : "") != "NFe" + std::string(key))
    return "a NF-e do documento não é a da chave " + std::string(key);
  const xml::IXMLNode infProt = xml::NodeAt(root, {"protNFe", "infProt"});
  if (!infProt) return "o documento não traz o protocolo de autorização";
  const std::string cStat = Field(infProt, "cStat");
  if (std::string fault = ProtocolFault(key, Field(infProt, "chNFe"), cStat, Field(infProt, "nProt"));
      !fault.empty())
    return fault;
  if (cStat != "100" && cStat != "150") return "o protocolo do documento não autoriza o uso (" + cStat + ")";
  return "";
}

}  // namespace

std::string ProtocolledNoteFault(std::string_view document, std::string_view key) {
  try {
    const xml::IXMLNode root = xml::TXMLDocument::LoadFromXML(document)->DocumentElement();
    return root ? ProtocolledNoteFault(root, key) : std::string(kUnreadableDocument);
  } catch (const xml::EDOMParseError&) {
    return std::string(kUnreadableDocument);
  } catch (const xml::EXMLDocError&) {
    // A field holding elements where its text belongs.
    return std::string(kUnreadableDocument);
  }
}

void FileAuthorisedNote(const TFrmPrincipal& form, const std::string& document, std::string_view key) {
  if (const std::string fault = ProtocolledNoteFault(document, key); !fault.empty())
    throw std::runtime_error("documento autorizado não confere: " + fault);
  const std::filesystem::path filed = ArchivedNote(key);
  std::string earlierFault;
  try {
    if (const std::optional<std::string> earlier = ReadFileBytes(filed))
      earlierFault = ProtocolledNoteFault(*earlier, key);
  } catch (const std::exception& e) {
    earlierFault = e.what();
  }
  PlaceFileContent(filed, document);
  if (!earlierFault.empty())
    form.GravaLog("Documento arquivado " + filed.string() + " substituído pelo da nota autorizada: " + earlierFault);
}

}  // namespace velnor
