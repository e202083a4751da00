#include "operations/authorised_note_filing.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "operations/archive.h"
#include "operations/protocol_check.h"
#include "platform/files.h"
#include "shell/frm_principal.h"
#include "transport/security/libxml2_document.h"

namespace velnor {

using xmlsign::ChildElement;
using xmlsign::ContentOf;

std::string ProtocolledNoteFault(std::string_view document, std::string_view key) {
  xmlsign::EnsureLibraryReady();
  const xmlsign::Document doc = xmlsign::ParseDocumentToRead(document);
  xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (root == nullptr) return "o documento não é um XML legível";
  if (xmlsign::LocalName(reinterpret_cast<const char*>(root->name)) != "nfeProc")
    return "o documento não é uma nfeProc (sem o protocolo de autorização)";
  xmlNode* infNFe = ChildElement(ChildElement(root, "NFe"), "infNFe");
  if (xmlsign::AttributeOf(infNFe, "Id") != "NFe" + std::string(key))
    return "a NF-e do documento não é a da chave " + std::string(key);
  xmlNode* infProt = ChildElement(ChildElement(root, "protNFe"), "infProt");
  if (infProt == nullptr) return "o documento não traz o protocolo de autorização";
  const std::string cStat = ContentOf(ChildElement(infProt, "cStat"));
  if (std::string fault = ProtocolFault(key, ContentOf(ChildElement(infProt, "chNFe")), cStat,
                                        ContentOf(ChildElement(infProt, "nProt")));
      !fault.empty())
    return fault;
  if (cStat != "100" && cStat != "150") return "o protocolo do documento não autoriza o uso (" + cStat + ")";
  return "";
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
