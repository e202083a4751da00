/*
 * Gives the three signature operations bodies that throw EKespDFeException with ClassName() in the
 * message; since that call is virtual, a derived class that overrides it is named in the refusals
 * it inherits.
 */
#include "transport/security/ssl_xml_sign_class.h"

#include "nfe/dfe/kesp_exceptions.h"

namespace velnor {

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
  // Emptied before the throw, so that a caller that catches the exception does not go on to show a
  // message from an earlier call.
  MsgErro.clear();
  throw EKespDFeException("\"ValidarAssinatura\" não suportado em: " + ClassName());
}

}  // namespace velnor
