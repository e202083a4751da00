#pragma once

// The default XML-signature back-end: enveloped XMLDSig signing, signature
// verification and XSD validation on libxml2, digests and RSA through the
// facade's crypto back-end.

#include <string>

#include "transport/security/dfe_ssl_xml_sign_class.h"

namespace velnor {

class TDFeSSLXmlSignLibXml2 : public TDFeSSLXmlSignClass {
 public:
  using TDFeSSLXmlSignClass::TDFeSSLXmlSignClass;

  std::string ClassName() const override { return "TDFeSSLXmlSignLibXml2"; }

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

 protected:
  // The signature element searched for is always XMLDSig's "Signature".
  virtual void FixSignatureNodeName(std::string& SignatureNode, std::string& SelectionNamespaces);

 private:
  void InicializarLibXml2();

  bool FLibXml2Inicializada = false;
};

}  // namespace velnor
