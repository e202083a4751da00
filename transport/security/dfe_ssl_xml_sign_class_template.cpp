// The signature template the signers insert, with the digest the facade's settings choose.

#include "nfe/dfe/kesp_exceptions.h"
#include "transport/security/dfe_ssl.h"
#include "transport/security/dfe_ssl_xml_sign_class.h"
#include "transport/security/signature_template.h"

namespace velnor {

std::string TDFeSSLXmlSignClass::InsertSignatureTemplate(const std::string& aXML, bool AddX509Data,
                                                         const std::string& docElement,
                                                         const std::string& IdSignature,
                                                         const std::string& IdAttr) {
  // Needed before the template is built, because the reference it holds must point at the element
  // to sign.
  const std::string uri = ExtractReferenceUri(aXML, docElement, IdAttr);
  const std::string closing = "</" + docElement + ">";
  // The last match is the outermost one when elements of the same name nest: in "<a><a></a></a>"
  // the template goes before the second "</a>". The tag must match exactly, without blanks.
  const size_t at = aXML.rfind(closing);
  if (at == std::string::npos) throw EKespDFeException("Não encontrei final do elemento: " + closing);
  return aXML.substr(0, at) + BuildSignatureTemplate(uri, AddX509Data, IdSignature, FpDFeSSL.SSLDgst()) +
         aXML.substr(at);
}

}  // namespace velnor
