#pragma once

// The HTTP back-end of the "Indy" choice, whose library the program does not
// carry: every exchange is refused.

#include <memory>
#include <string>

#include "transport/security/ssl_http_class.h"

namespace velnor {

class TDFeHttpIndy : public TDFeSSLHttpClass {
 public:
  using TDFeSSLHttpClass::TDFeSSLHttpClass;

  std::string ClassName() const override { return "TDFeHttpIndy"; }
  std::unique_ptr<TDFeSSLHttpClass> NewOfSameClass(TDFeSSL& ADFeSSL) const override;

  // Raises "\"Execute\" não suportado em: TDFeHttpIndy".
  void Execute() override;
  void Abortar() override {}

 protected:
  std::string DescribeLastError() override;
};

}  // namespace velnor
