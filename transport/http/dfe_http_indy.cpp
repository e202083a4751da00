/*
 * Refuses an exchange by running the base class's Execute first and then raising;
 * DescribeLastError returns the same text for callers that report the failure.
 */
#include "transport/http/dfe_http_indy.h"

#include "nfe/dfe/kesp_exceptions.h"

namespace velnor {

std::unique_ptr<TDFeSSLHttpClass> TDFeHttpIndy::NewOfSameClass(TDFeSSL& ADFeSSL) const {
  return std::make_unique<TDFeHttpIndy>(ADFeSSL);
}

void TDFeHttpIndy::Execute() {
  TDFeSSLHttpClass::Execute();
  throw EKespDFeException("\"Execute\" não suportado em: " + ClassName());
}

std::string TDFeHttpIndy::DescribeLastError() { return "\"Execute\" não suportado em: " + ClassName(); }

}  // namespace velnor
