#pragma once

// The XML-signature back-end base; it refuses its three operations.

#include <string>

#include "transport/security/ssl_enums.h"

namespace velnor {

class TDFeSSL;

class TDFeSSLXmlSignClass {
 public:
  explicit TDFeSSLXmlSignClass(TDFeSSL& ADFeSSL) : FpDFeSSL(ADFeSSL) {}
  virtual ~TDFeSSLXmlSignClass() = default;
  TDFeSSLXmlSignClass(const TDFeSSLXmlSignClass&) = delete;
  TDFeSSLXmlSignClass& operator=(const TDFeSSLXmlSignClass&) = delete;

  virtual std::string ClassName() const { return "TDFeSSLXmlSignClass"; }

  virtual std::string Assinar(const std::string& ConteudoXML, const std::string& docElement,
                              const std::string& infElement, const std::string& SignatureNode,
                              const std::string& SelectionNamespaces,
                              const std::string& IdSignature, const std::string& IdAttr);
  virtual bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema,
                       std::string& MsgErro);
  virtual bool VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                                   const std::string& infElement,
                                   const std::string& SignatureNode,
                                   const std::string& SelectionNamespaces,
                                   const std::string& IdSignature, const std::string& IdAttr);

 protected:
  // The Signature template (with the facade's digest) put just before the last
  // "</" + docElement + ">" of the text.
  std::string InsertSignatureTemplate(const std::string& aXML, bool AddX509Data,
                                      const std::string& docElement,
                                      const std::string& IdSignature, const std::string& IdAttr);
  // A signed text cleaned for sending: declaration rule, no line breaks, one
  // certificate element (`X509Certificate` put in place when given), no blanks
  // after the signature value.
  std::string TidySignedXml(const std::string& aXML, const std::string& X509Certificate);
  // The digest named by the SignatureMethod algorithm of the text.
  TSSLDgst DigestOfSignatureMethod(const std::string& aXML);

  TDFeSSL& FpDFeSSL;
};

}  // namespace velnor
