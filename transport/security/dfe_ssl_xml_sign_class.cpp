/*
 * Refuses signing, schema validation and signature verification, so a back-end works only for the
 * operations it overrides, and gives derived classes two helpers that work on plain text.
 * TidySignedXml takes serialized signed XML and returns it ready for sending;
 * DigestOfSignatureMethod turns the algorithm named in a signature into the digest constant. Both
 * search for literal, unprefixed tag names such as "<SignatureValue>", so a signature written with
 * a namespace prefix is not matched.
 */
#include "transport/security/dfe_ssl_xml_sign_class.h"

#include <algorithm>
#include <cctype>

#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/model/signature.h"
#include "transport/security/signature_template.h"

namespace velnor {

// ClassName() is virtual, so the message names the concrete back-end that lacks the operation.
std::string TDFeSSLXmlSignClass::Assinar(const std::string&, const std::string&,
                                         const std::string&, const std::string&,
                                         const std::string&, const std::string&,
                                         const std::string&) {
  throw EKespDFeException(ClassName() + ".Assinar, não implementado");
}

bool TDFeSSLXmlSignClass::Validar(const std::string&, const std::string&, std::string&) {
  throw EKespDFeException("\"Validar\" não suportado em: " + ClassName());
}

bool TDFeSSLXmlSignClass::VerificarAssinatura(const std::string&, std::string& MsgErro,
                                              const std::string&, const std::string&,
                                              const std::string&, const std::string&,
                                              const std::string&) {
  // Emptied before the throw, so a caller that catches the exception does not read a message from
  // an earlier call.
  MsgErro.clear();
  throw EKespDFeException("\"ValidarAssinatura\" não suportado em: " + ClassName());
}

std::string TDFeSSLXmlSignClass::TidySignedXml(const std::string& aXML,
                                               const std::string& X509Certificate) {
  std::string xml = aXML;
  // A declaration of anything but UTF-8 goes, and so do the line breaks.
  if (const size_t start = xml.find("<?xml"); start != std::string::npos) {
    const size_t end = xml.find("?>", start);
    // Without a closing "?>" the rest of the text is taken here, but the test on `end` below then
    // leaves it in place. A declaration that names no encoding is removed as well, since it holds
    // no "utf-8".
    std::string declaration = xml.substr(start, end == std::string::npos ? end : end + 2 - start);
    std::transform(declaration.begin(), declaration.end(), declaration.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (end != std::string::npos && declaration.find("utf-8") == std::string::npos)
      xml.erase(start, end + 2 - start);
  }
  std::erase_if(xml, [](char c) { return c == '\r' || c == '\n'; });

  const size_t signatureValue = xml.rfind("<SignatureValue>");
  if (signatureValue == std::string::npos) return xml;
  if (!X509Certificate.empty()) {
    const std::string certificate = "<X509Certificate>" + X509Certificate + "</X509Certificate>";
    const size_t data = xml.find("<X509Data>", signatureValue);
    const size_t dataEnd = xml.rfind("</X509Data>");
    if (data != std::string::npos && dataEnd != std::string::npos && dataEnd > data) {
      // 10 is the length of "<X509Data>". Everything between the tags is replaced, so further
      // certificates and other key data go too.
      xml.replace(data + 10, dataEnd - data - 10, certificate);
    } else {
      const size_t info = xml.find("<KeyInfo>", signatureValue);
      const size_t infoEnd = xml.find("</KeyInfo>", signatureValue);
      // 9 is the length of "<KeyInfo>". Without either element the certificate is not inserted.
      if (info != std::string::npos && infoEnd != std::string::npos && infoEnd > info)
        xml.replace(info + 9, infoEnd - info - 9, "<X509Data>" + certificate + "</X509Data>");
    }
  } else {
    // Only the last certificate element remains.
    const size_t first = xml.find("<X509Certificate>", signatureValue);
    const size_t last = xml.rfind("<X509Certificate>");
    // Cuts from the first certificate tag up to the last one, including whatever lies between.
    // With a single certificate both positions are equal and nothing is cut.
    if (first != std::string::npos && last > first) xml.erase(first, last - first);
  }
  const size_t from = xml.rfind("<SignatureValue>");
  const size_t to = xml.find("</KeyInfo>", from);
  if (to != std::string::npos) {
    // The iterators are taken after the last replace or erase, which could have invalidated them.
    // Text after "</KeyInfo>" keeps its blanks.
    const auto begin = xml.begin() + static_cast<std::ptrdiff_t>(from);
    const auto end = xml.begin() + static_cast<std::ptrdiff_t>(to);
    const auto kept = std::remove_if(begin, end, [](char c) { return c == ' '; });
    xml.erase(kept, end);
  }
  return xml;
}

TSSLDgst TDFeSSLXmlSignClass::DigestOfSignatureMethod(const std::string& aXML) {
  static constexpr std::string_view kMoreNamespace = "http://www.w3.org/2001/04/xmldsig-more";
  const size_t method = aXML.find("<SignatureMethod");
  std::string name;
  if (method != std::string::npos) {
    for (const std::string_view ns : {kXmlDsigNamespace, kMoreNamespace}) {
      // The "#" is added only where the constant lacks it. An algorithm ending in
      // "xmldsig-more#rsa-sha256" thus leaves "rsa-sha256" as the name.
      const std::string prefix = std::string(ns.back() == '#' ? ns : std::string(ns) + "#");
      const size_t at = aXML.find(prefix, method);
      // A match past the end of the SignatureMethod tag belongs to another element, such as a
      // digest or transform, and is ignored.
      if (at == std::string::npos || aXML.find('>', method) < at) continue;
      const size_t start = at + prefix.size();
      name = aXML.substr(start, aXML.find('"', start) - start);
      break;
    }
  }
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // An empty name means no known namespace was found in the tag; a name that was read but has no
  // constant, such as "rsa-sha384", reaches the last throw.
  if (name.empty()) throw EKespDFeException("Não foi possivel recuperar o \"Digest Algorithm\" do XML");
  if (name == "rsa-sha1") return dgstSHA1;
  if (name == "rsa-sha256") return dgstSHA256;
  if (name == "rsa-sha512") return dgstSHA512;
  throw EKespDFeException("Digest Algorithm, \"" + name + "\" não suportado");
}

}  // namespace velnor
