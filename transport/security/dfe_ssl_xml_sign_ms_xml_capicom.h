#pragma once

// The "MsXmlCapicom" XML-signature back-end, the "Capicom" choice's: it signs
// with the key of the Capicom crypto back-end's certificate and writes the
// certificates of its memory store; validation and verification are MsXml's.

#include <string>

#include "transport/security/dfe_ssl_xml_sign_ms_xml.h"

namespace velnor {

class TDFeSSLXmlSignMsXmlCapicom : public TDFeSSLXmlSignMsXml {
 public:
  using TDFeSSLXmlSignMsXml::TDFeSSLXmlSignMsXml;

  std::string ClassName() const override { return "TDFeSSLXmlSignMsXmlCapicom"; }

  // Raises "Erro de configuração. SSLCryptClass não é TDFeCapicom" with any
  // other crypto back-end.
  std::string Assinar(const std::string& ConteudoXML, const std::string& docElement,
                      const std::string& infElement, const std::string& SignatureNode,
                      const std::string& SelectionNamespaces, const std::string& IdSignature,
                      const std::string& IdAttr) override;
};

}  // namespace velnor
