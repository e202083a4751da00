/*
 * Arms, applies and spends the test faults that act on a finished answer. ControlAnswerFaults
 * stores a fault in the AnswerFaults the caller owns, GarbleAnswer alters the next answer that
 * suits it, and KillClientOnSend counts requests until the armed one. A fault that finds no
 * suitable answer stays armed. Nothing here locks, so the caller has to serialise access to the
 * shared AnswerFaults.
 */
#include "tools/fake_authority/answer_faults.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace fake_authority {
namespace {

// The content of the first `<tag>` element, with its position.
bool FindElement(const std::string& body, const std::string& tag, std::size_t& start, std::size_t& end) {
  // Only a tag without attributes matches. On success `start` and `end` enclose the content,
  // leaving both tags outside.
  const std::string open = "<" + tag + ">";
  start = body.find(open);
  if (start == std::string::npos) return false;
  start += open.size();
  end = body.find("</" + tag + ">", start);
  return end != std::string::npos;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains `from` is not
  // replaced again. An empty `from` would match everywhere and leaves the text as it is.
  for (std::size_t at = 0; !from.empty() && (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

bool ControlAnswerFaults(AnswerFaults& faults, const std::string& command, const std::string& line,
                         std::string& error) {
  // The line still holds the command, which is read into `name` only to step over it.
  std::istringstream words(line);
  std::string name, value, count, service;
  words >> name >> value >> count >> service;
  if (command == "garble") {
    // "off" clears all three garble faults, while arming one leaves the others armed, since they
    // sit in separate fields.
    if (value == "off") {
      faults.protocol.clear();
      faults.event.clear();
      faults.doctype = false;
    } else if (value == "nprot-vazio" || value == "chave-outra" || value == "motivo-linhas") {
      faults.protocol = value;
    } else if (value == "email-marcacao" || value == "email-crlf") {
      faults.event = value;
    } else if (value == "doctype") {
      faults.doctype = true;
    } else {
      error = "falha de protocolo desconhecida: " + value;
    }
    // A bad value still returns true: the command was recognised, and `error` tells the caller
    // what was wrong with it.
    return true;
  }
  if (command == "cancelamento") {
    if (value == "off") faults.lateCancellation = 0;
    else if (value == "151" || value == "155") faults.lateCancellation = std::stoi(value);
    else error = "código de cancelamento fora de prazo desconhecido: " + value;
    return true;
  }
  if (command == "kill") {
    if (value == "off") {
      faults.killPidFile.clear();
      faults.killOnSend = 0;
    } else {
      faults.killPidFile = value;
      // Without a count the next request is the one. A count that is not a number makes std::stoi
      // throw, which the caller has to catch.
      faults.killOnSend = count.empty() ? 1 : std::stoi(count);
      faults.killService = service.empty() ? "autorizacao" : service;
    }
    return true;
  }
  return false;
}

// At most one fault is applied per answer, tried in the order DTD, event e-mail, late
// cancellation, protocol. The others wait for a later answer.
std::string GarbleAnswer(AnswerFaults& faults, const std::string& body) {
  std::size_t start = 0, end = 0;
  std::string garbled = body;
  // A status answer passes without spending the fault, so a client that checks the service first
  // still meets it on its next real request.
  if (faults.doctype && body.find("<retConsStatServ") == std::string::npos) {
    const std::size_t envelope = garbled.find("<soap:Envelope");
    // A document type declaration must come before the root element, hence the insertion right in
    // front of the envelope, or at the start when there is none.
    garbled.insert(envelope == std::string::npos ? 0 : envelope,
                   "<!DOCTYPE soap:Envelope [<!ENTITY injetado \"INJETADO\">]>");
    faults.doctype = false;
    return garbled;
  }
  const std::size_t registeredEvent = garbled.find("<dhRegEvento>");
  if (!faults.event.empty() && garbled.find("<retEvento") != std::string::npos &&
      registeredEvent != std::string::npos) {
    garbled.insert(registeredEvent,
                   faults.event == "email-marcacao"
                       ? "<emailDest>a@b.example&lt;/emailDest&gt;&lt;xMotivo&gt;INJETADO&lt;/xMotivo&gt;"
                         "&lt;emailDest&gt;c@d.example</emailDest>"
                       : "<emailDest>compras@livraria.example&#13;&#10;RCPT TO:&lt;evil@attacker.example&gt;"
                         "</emailDest>");
    faults.event.clear();
    return garbled;
  }
  const std::string registered = "<cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo>";
  // Both the cancellation event type and the exact text of the 135 answer must be present; a
  // refused cancellation leaves the switch armed.
  if (faults.lateCancellation != 0 && body.find("<tpEvento>110111</tpEvento>") != std::string::npos &&
      body.find(registered) != std::string::npos) {
    // The chosen code is read before the switch is reset, because the replacement text below
    // depends on it.
    const bool nfe = faults.lateCancellation == 151;
    faults.lateCancellation = 0;
    return ReplaceAll(garbled, registered,
                      nfe ? "<cStat>151</cStat><xMotivo>Cancelamento de NF-e homologado fora de prazo</xMotivo>"
                          : "<cStat>155</cStat><xMotivo>Cancelamento homologado fora de prazo</xMotivo>");
  }
  if (faults.protocol.empty() || body.find("<protNFe") == std::string::npos) return body;
  if (faults.protocol == "motivo-linhas") {
    // The last reason (the note's own when there is a protocol) broken over lines.
    const std::size_t at = garbled.rfind("<xMotivo>");
    if (at == std::string::npos) return body;
    // The 9 is the length of "<xMotivo>", so the broken lines go in front of the existing reason.
    garbled.insert(at + 9, "Linha um\r\nlinha dois\rlinha tr\xC3\xAAs\n");
    faults.protocol.clear();
    return garbled;
  }
  if (faults.protocol == "nprot-vazio") {
    if (!FindElement(garbled, "nProt", start, end)) return body;
    // FindElement gives the bounds of the content; 7 characters back and 8 forward take in
    // "<nProt>" and "</nProt>", so the whole element is replaced.
    garbled.replace(start - 7, end + 8 - (start - 7), "<nProt></nProt>");
  } else {
    if (!FindElement(garbled, "chNFe", start, end) || end - start != 44) return body;
    const std::string key = garbled.substr(start, 44);
    std::string other = key;
    // Index 25 is the first of the nine number digits, as AccessKey::Split cuts them. A 3 becomes
    // 4, and a 9 becomes 8 so that it stays one digit.
    other[25] = other[25] == '9' ? '8' : static_cast<char>(other[25] + 1);  // another note number
    garbled = ReplaceAll(garbled, "<chNFe>" + key + "</chNFe>", "<chNFe>" + other + "</chNFe>");
  }
  faults.protocol.clear();
  return garbled;
}

void KillClientOnSend(AnswerFaults& faults, const std::string& service) {
  // Armed with 2, the first request lowers the count to 1 and returns, and the second lowers it to
  // 0 and goes on. At 0 the switch is disarmed.
  if (service != faults.killService || faults.killOnSend <= 0 || --faults.killOnSend > 0) return;
  // The file is read only now, so the client may write its process id after the switch was armed.
  std::ifstream file(faults.killPidFile);
  faults.killPidFile.clear();
  pid_t pid = 0;
  // Zero and negative ids address process groups in kill(), so only a positive one may go through.
  if (!(file >> pid) || pid <= 0) return;
  ::kill(pid, SIGKILL);
  // The client is gone before its answer could be read.
  for (int i = 0; i < 500 && ::kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace fake_authority
