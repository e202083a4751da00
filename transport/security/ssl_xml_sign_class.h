/*
 * Sets the interface that XML-signature back-ends derive from: a back-end overrides the operations
 * it supports, and those it leaves alone throw when called.
 */
#pragma once

// The XML-signature back-end base; it refuses its three operations.

#include <string>

namespace velnor {

// A declaration is enough here because the class below holds just a reference to it.
class TDFeSSL;

class TDFeSSLXmlSignClass {
 public:
  explicit TDFeSSLXmlSignClass(TDFeSSL& ADFeSSL) : FpDFeSSL(ADFeSSL) {}
  virtual ~TDFeSSLXmlSignClass() = default;
  TDFeSSLXmlSignClass(const TDFeSSLXmlSignClass&) = delete;
  TDFeSSLXmlSignClass& operator=(const TDFeSSLXmlSignClass&) = delete;

  // Goes into the text of the refusals, so a derived class should return its own name here.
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
  // Bound at construction and not owned: the TDFeSSL must outlive this object.
  TDFeSSL& FpDFeSSL;
};

}  // namespace velnor
