#pragma once

// One e-mail of the main form through the [Email] settings of "VELNOR.INI".

#include <functional>
#include <string>
#include <vector>

#include "operations/stored_document.h"

namespace velnor {

struct FormMail {
  std::string subject;
  std::string body;
  std::string recipients;  // as typed: addresses separated by "," or ";"
  std::vector<std::string> attachments;
  std::string key;  // the note's access key, named in the log when the mail fails
  // Stored documents among the attachments, read already (each named by its
  // path): their bytes are sent, never the file read again; one not read fails
  // the mail with why.
  std::vector<StoredDocument> stored;
  // A line for the program's log (an address left out).
  std::function<void(const std::string&)> log;
};

// Sends the mail when it has recipients. An address that could not go into the
// session (mail::IsValidAddress) is left out with a log line; the mail still
// goes to the others, but not without a valid sender, which shows the notice
// below. A "Porta" that is not a number raises;
// a failure of the server or of an attachment shows "Erro ao Enviar o Email - "
// + its message for 4000 ms, writes it to the log with the key, and returns.
void SendFormMail(const FormMail& mail);

}  // namespace velnor
