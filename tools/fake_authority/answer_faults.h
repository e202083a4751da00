#pragma once

// Test switches that spoil what the authority answers, or end the program that
// asked, after the authority has done its work: a protocol with an empty nProt
// or another note's chNFe, and the client killed once a send was authorised.

#include <string>

namespace fake_authority {

struct AnswerFaults {
  // For the next answer holding a protocol: "nprot-vazio", "chave-outra", or
  // "motivo-linhas" for its last reason
  std::string protocol;
  // For the next answer of an event registered: "email-marcacao" (an emailDest
  // whose text is escaped markup) or "email-crlf" (one holding CR LF and a second
  // address)
  std::string event;
  bool doctype = false;  // the next answer but a status one carries a DTD declaring an entity
  int lateCancellation = 0;  // 151 or 155 for the next cancellation registered (135)
  std::string killPidFile;  // file holding the client's process id
  int killOnSend = 0;       // the client is killed on this request of the service from now (1 = the next)
  std::string killService = "autorizacao";  // the service's label
};

// "garble nprot-vazio|chave-outra|motivo-linhas|email-marcacao|email-crlf|doctype|off",
// "cancelamento 151|155|off"
// and "kill ARQUIVO [N [SERVIÇO]]|off"; true when
// `command` is one of them, with `error` set for a bad value.
bool ControlAnswerFaults(AnswerFaults& faults, const std::string& command, const std::string& line,
                         std::string& error);

// The answer body with the armed fault (a DTD, an event's recipient e-mail, the
// late cancellation or a protocol fault) applied; each is then spent.
std::string GarbleAnswer(AnswerFaults& faults, const std::string& body);

// Counts a request of the armed service (its label); on the armed one, kills
// the process whose id the file holds and waits until it is gone.
void KillClientOnSend(AnswerFaults& faults, const std::string& service);

}  // namespace fake_authority
