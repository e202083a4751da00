#pragma once

// The CAPICOM back-end and the MSXML signers are COM components Linux lacks:
// their classes refuse every operation, and unloading does nothing.

#include <string>

#include "transport/security/ssl_crypt_class.h"
#include "transport/security/ssl_xml_sign_class.h"

namespace velnor {

class TDFeCapicom : public TDFeSSLCryptClass {
 public:
  using TDFeSSLCryptClass::TDFeSSLCryptClass;
  std::string ClassName() const override { return "TDFeCapicom"; }
  void Clear() override {}
  void DescarregarCertificado() override {}
};

class TDFeSSLXmlSignMsXml : public TDFeSSLXmlSignClass {
 public:
  using TDFeSSLXmlSignClass::TDFeSSLXmlSignClass;
  std::string ClassName() const override { return "TDFeSSLXmlSignMsXml"; }
};

class TDFeSSLXmlSignMsXmlCapicom : public TDFeSSLXmlSignMsXml {
 public:
  using TDFeSSLXmlSignMsXml::TDFeSSLXmlSignMsXml;
  std::string ClassName() const override { return "TDFeSSLXmlSignMsXmlCapicom"; }
};

}  // namespace velnor
