#pragma once

// The bodies of the main form's e-mails, piece by piece, joined by CR LF.

#include <string>
#include <vector>

#include "platform/xml/xml_node.h"

namespace velnor {

inline constexpr const char* kNationalPortal = "www.nfe.fazenda.gov.br/portal";

struct NoteMailFacts {
  std::vector<std::string> messageLines;  // "Mensagem0" .. n-1
  std::string key;
  bool protocolLine = false;  // operations 1 and 2
  std::string protocol;
  std::string authorizedAt;
};

// `infNFe` is the stored document's nfeProc/NFe/infNFe element.
std::string NoteMailBody(xml::IXMLNode infNFe, const NoteMailFacts& facts);

struct CorrectionLetterFacts {
  std::string emitCnpj, key, nfeNumber, nfeSeries, letterNumber, letterDate, destCnpjCpf;
};
std::string CorrectionLetterMailBody(const CorrectionLetterFacts& facts);

}  // namespace velnor
