#include "transport/security/back_end_factories.h"

#include "transport/security/xml_sign_libxml2.h"

namespace velnor {

std::unique_ptr<TDFeSSLCryptClass> NewCryptClass(TDFeSSL& ssl, TSSLCryptLib lib) {
  switch (lib) {
    case cryNone:
    case cryOpenSSL:
    case cryCapicom:
    case cryWinCrypt:
      break;
  }
  return std::make_unique<TDFeSSLCryptClass>(ssl);
}

// The HTTP back-ends join here as they land; until then the base sends nothing.
std::unique_ptr<TDFeSSLHttpClass> NewHttpClass(TDFeSSL& ssl, TSSLHttpLib lib) {
  switch (lib) {
    case httpNone:
    case httpWinINet:
    case httpWinHttp:
    case httpOpenSSL:
    case httpIndy:
      break;
  }
  return std::make_unique<TDFeSSLHttpClass>(ssl);
}

std::unique_ptr<TDFeSSLXmlSignClass> NewXmlSignClass(TDFeSSL& ssl, TSSLXmlSignLib lib) {
  switch (lib) {
    case xsLibXml2:
      return std::make_unique<TDFeSSLXmlSignLibXml2>(ssl);
    case xsNone:
    case xsXmlSec:
    case xsMsXml:
    case xsMsXmlCapicom:
      break;
  }
  return std::make_unique<TDFeSSLXmlSignClass>(ssl);
}

}  // namespace velnor
