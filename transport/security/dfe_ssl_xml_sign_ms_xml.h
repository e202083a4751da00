#pragma once

// The "MsXml" XML-signature back-end: the document loaded as a tree (libxml2),
// the signature element chosen by an XPath with its namespace declarations and
// signed by its own algorithms with the crypto back-end's key, signatures
// checked by libxmlsec1, documents validated against the schema by libxml2.

#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include "transport/security/dfe_ssl_xml_sign_class.h"

namespace velnor {

class TDFeSSLXmlSignMsXml : public TDFeSSLXmlSignClass {
 public:
  static constexpr const char* kDefaultSignatureNode = ".//ds:Signature";

  using TDFeSSLXmlSignClass::TDFeSSLXmlSignClass;

  std::string ClassName() const override { return "TDFeSSLXmlSignMsXml"; }

  std::string Assinar(const std::string& ConteudoXML, const std::string& docElement,
                      const std::string& infElement, const std::string& SignatureNode,
                      const std::string& SelectionNamespaces, const std::string& IdSignature,
                      const std::string& IdAttr) override;
  bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema,
               std::string& MsgErro) override;
  bool VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                           const std::string& infElement, const std::string& SignatureNode,
                           const std::string& SelectionNamespaces,
                           const std::string& IdSignature, const std::string& IdAttr) override;

  // An empty node becomes ".//ds:Signature"; the namespaces always begin with
  // the XMLDSig "ds" declaration.
  static void AjustarNomes(std::string& SignatureNode, std::string& SelectionNamespaces);

 protected:
  // What the two signers do each their own way.
  struct TModoAssinatura {
    const char* semNoAssinatura;  // raised when the signature node is not found
    const char* semChave;         // raised when there is no private key
    EVP_PKEY* chave = nullptr;    // not owned
    std::vector<X509*> certificados;  // written into the key information; not owned
    std::string certificadoFinal;     // for TidySignedXml
  };

  // Signing once the certificate is loaded.
  std::string AssinarDocumento(const std::string& ConteudoXML, const std::string& docElement,
                               const std::string& SignatureNode, const std::string& SelectionNamespaces,
                               const std::string& IdSignature, const std::string& IdAttr,
                               const TModoAssinatura& modo);
};

}  // namespace velnor
