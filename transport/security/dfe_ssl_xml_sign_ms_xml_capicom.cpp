/*
 * Takes the private key and the store's certificates from the Capicom crypto back-end and passes
 * them to the inherited AssinarDocumento, which does the signing; the certificate is loaded first
 * because both are read from it.
 */
#include "transport/security/dfe_ssl_xml_sign_ms_xml_capicom.h"

#include "nfe/dfe/kesp_exceptions.h"
#include "transport/security/dfe_capicom.h"
#include "transport/security/dfe_ssl.h"

namespace velnor {

std::string TDFeSSLXmlSignMsXmlCapicom::Assinar(const std::string& ConteudoXML, const std::string& docElement,
                                                const std::string&, const std::string& SignatureNode,
                                                const std::string& SelectionNamespaces,
                                                const std::string& IdSignature, const std::string& IdAttr) {
  auto* capicom = dynamic_cast<TDFeCapicom*>(&FpDFeSSL.SSLCryptClass());
  if (capicom == nullptr) throw EKespDFeException("Erro de configuração. SSLCryptClass não é TDFeCapicom");
  capicom->CarregarCertificadoSeNecessario();
  TModoAssinatura modo;
  modo.semNoAssinatura = "É preciso carregar o template antes de assinar.";
  modo.semChave = "Erro ao criar a chave do CSP.";
  modo.chave = capicom->CertContextWinApi().PrivateKey;
  // Without a memory store the list stays empty. The pointers are borrowed, so the store must stay
  // loaded until AssinarDocumento returns.
  if (const TCertificateMemoryStore* store = capicom->Store())
    for (const X509Ptr& certificate : store->Certificates) modo.certificados.push_back(certificate.get());
  return AssinarDocumento(ConteudoXML, docElement, SignatureNode, SelectionNamespaces, IdSignature, IdAttr, modo);
}

}  // namespace velnor
