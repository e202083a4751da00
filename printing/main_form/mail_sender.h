#pragma once

// One e-mail of the main form through the [Email] settings of "VELNOR.INI".

#include <string>
#include <vector>

namespace velnor {

struct FormMail {
  std::string subject;
  std::string body;
  std::string recipients;  // as typed: addresses separated by "," or ";"
  std::vector<std::string> attachments;
};

// Sends the mail when it has recipients. A "Porta" that is not a number raises;
// a failure of the server or of an attachment shows "Erro ao Enviar o Email - "
// + its message for 4000 ms and returns.
void SendFormMail(const FormMail& mail);

}  // namespace velnor
