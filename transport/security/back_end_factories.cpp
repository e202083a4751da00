/*
 * Creates the cryptography, HTTP and XML signature back ends for a TDFeSSL from the library values
 * chosen. For HTTP and signatures a registered maker goes first and the built-in switch is used
 * only without one; cryptography has no such override. A choice without a class of its own gets
 * the plain base class, so the switches never give a null pointer.
 */
#include "transport/security/back_end_factories.h"

#include <map>

#include "transport/security/dfe_capicom.h"
#include "transport/security/dfe_http_indy.h"
#include "transport/security/dfe_http_open_ssl.h"
#include "transport/security/dfe_http_win_http.h"
#include "transport/security/dfe_open_ssl.h"
#include "transport/security/dfe_ssl_xml_sign_lib_xml2.h"
#include "transport/security/dfe_ssl_xml_sign_ms_xml.h"
#include "transport/security/dfe_ssl_xml_sign_ms_xml_capicom.h"
#include "transport/security/dfe_win_crypt.h"

namespace velnor {

namespace {

// Built on the first call, so a maker can be registered even while other sources' static objects
// are being initialized.
std::map<TSSLHttpLib, HttpClassMaker>& HttpOverrides() {
  static std::map<TSSLHttpLib, HttpClassMaker> makers;
  return makers;
}

std::map<TSSLXmlSignLib, XmlSignClassMaker>& XmlSignOverrides() {
  static std::map<TSSLXmlSignLib, XmlSignClassMaker> makers;
  return makers;
}

}  // namespace

void OverrideHttpClass(TSSLHttpLib lib, HttpClassMaker maker) {
  // An empty maker removes the override and brings the built-in class back; removing one that is
  // not there does nothing. The map thus never holds an empty maker, which NewHttpClass relies on
  // when it calls what it finds.
  if (maker)
    HttpOverrides()[lib] = std::move(maker);
  else
    HttpOverrides().erase(lib);
}

void OverrideXmlSignClass(TSSLXmlSignLib lib, XmlSignClassMaker maker) {
  if (maker)
    XmlSignOverrides()[lib] = std::move(maker);
  else
    XmlSignOverrides().erase(lib);
}

std::unique_ptr<TDFeSSLCryptClass> NewCryptClass(TDFeSSL& ssl, TSSLCryptLib lib) {
  switch (lib) {
    case cryOpenSSL:
      return std::make_unique<TDFeOpenSSL>(ssl);
    case cryCapicom:
      return std::make_unique<TDFeCapicom>(ssl);
    case cryWinCrypt:
      return std::make_unique<TDFeWinCrypt>(ssl);
    case cryNone:
      break;
  }
  return std::make_unique<TDFeSSLCryptClass>(ssl);
}

std::unique_ptr<TDFeSSLHttpClass> NewHttpClass(TDFeSSL& ssl, TSSLHttpLib lib) {
  // Looked up before the switch, so an override applies even to httpNone.
  if (auto found = HttpOverrides().find(lib); found != HttpOverrides().end())
    return found->second(ssl);
  switch (lib) {
    // One class serves both Windows libraries and is told by lib which was chosen.
    case httpWinINet:
    case httpWinHttp:
      return std::make_unique<TDFeHttpWinHttp>(ssl, lib);
    case httpOpenSSL:
      return std::make_unique<TDFeHttpOpenSSL>(ssl);
    case httpIndy:
      return std::make_unique<TDFeHttpIndy>(ssl);
    case httpNone:
      break;
  }
  return std::make_unique<TDFeSSLHttpClass>(ssl);
}

std::unique_ptr<TDFeSSLXmlSignClass> NewXmlSignClass(TDFeSSL& ssl, TSSLXmlSignLib lib) {
  if (auto found = XmlSignOverrides().find(lib); found != XmlSignOverrides().end())
    return found->second(ssl);
  switch (lib) {
    case xsMsXml:
      return std::make_unique<TDFeSSLXmlSignMsXml>(ssl);
    case xsMsXmlCapicom:
      return std::make_unique<TDFeSSLXmlSignMsXmlCapicom>(ssl);
    case xsLibXml2:
      return std::make_unique<TDFeSSLXmlSignLibXml2>(ssl);
    case xsNone:
    // Has no built-in class, so it ends in the base class like xsNone unless OverrideXmlSignClass
    // has registered a maker for it.
    case xsXmlSec:
      break;
  }
  return std::make_unique<TDFeSSLXmlSignClass>(ssl);
}

}  // namespace velnor
