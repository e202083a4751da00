#pragma once

// The back-end object of each library choice.

#include <functional>
#include <memory>

#include "transport/security/dfe_ssl_crypt_class.h"
#include "transport/security/dfe_ssl_http_class.h"
#include "transport/security/dfe_ssl_xml_sign_class.h"
#include "transport/security/ssl_enums.h"

namespace velnor {

std::unique_ptr<TDFeSSLCryptClass> NewCryptClass(TDFeSSL& ssl, TSSLCryptLib lib);
std::unique_ptr<TDFeSSLHttpClass> NewHttpClass(TDFeSSL& ssl, TSSLHttpLib lib);
// Not for xsXmlSec, which the facade refuses.
std::unique_ptr<TDFeSSLXmlSignClass> NewXmlSignClass(TDFeSSL& ssl, TSSLXmlSignLib lib);

// Replaces the class made for a library choice, such as a fake transport in a
// test; an empty maker restores the built-in class.
using HttpClassMaker = std::function<std::unique_ptr<TDFeSSLHttpClass>(TDFeSSL&)>;
using XmlSignClassMaker = std::function<std::unique_ptr<TDFeSSLXmlSignClass>(TDFeSSL&)>;
void OverrideHttpClass(TSSLHttpLib lib, HttpClassMaker maker);
void OverrideXmlSignClass(TSSLXmlSignLib lib, XmlSignClassMaker maker);

}  // namespace velnor
