/*
 * Builds the plain text of the two mails as one string, without sending anything. The note's body
 * takes its values from the XML tree through small helpers that let a missing element pass as no
 * value, so an incomplete document still gives a body. The correction letter's body is made only
 * from the facts its caller collected. Both end with the portal sentence and the access key, but
 * the note's body may add a protocol line after them.
 */
#include "printing/main_form/mail_bodies.h"

namespace velnor {
namespace {

constexpr const char* kCrLf = "\r\n";

std::string PortalSentence() {
  return std::string("Para verificar a autorização da SEFAZ referente à nota acima mencionada, "
                     "acesse o site ") +
         kNationalPortal + " e utilize a Chave de Acesso abaixo.";
}

// A null node gives a null child, so lookups can be chained without a test at each level.
xml::IXMLNode Child(const xml::IXMLNode& node, std::string_view tag) {
  return node ? node->FindNode(tag) : nullptr;
}

// Keeps an absent element (nullopt) apart from one that is there but empty; Text turns both into
// "".
std::optional<std::string> Value(const xml::IXMLNode& node, std::string_view tag) {
  return node ? node->ChildValue(tag) : std::nullopt;
}

std::string Text(const xml::IXMLNode& node, std::string_view tag) { return Value(node, tag).value_or(""); }

}  // namespace

std::string NoteMailBody(xml::IXMLNode infNFe, const NoteMailFacts& facts) {
  std::string body;
  for (std::size_t i = 0; i < facts.messageLines.size(); ++i) {
    // The break goes between message lines only, so the body does not open with one.
    if (i > 0) body += kCrLf;
    body += facts.messageLines[i];
  }
  const xml::IXMLNode emit = Child(infNFe, "emit");
  const xml::IXMLNode enderEmit = Child(emit, "enderEmit");
  body += std::string(kCrLf) + kCrLf + "EMITENTE: " + Text(emit, "xNome") + " - CNPJ: " + Text(emit, "CNPJ");
  body += std::string(kCrLf) + "ENDEREÇO: " + Text(enderEmit, "xLgr") + " - " + Text(enderEmit, "xMun") +
          " - " + Text(enderEmit, "UF") + " - " + Text(enderEmit, "CEP");
  const xml::IXMLNode dest = Child(infNFe, "dest");
  // The fallback name appears only when xNome is absent; an empty xNome stays empty.
  const auto destName = Value(dest, "xNome");
  body += std::string(kCrLf) + kCrLf + "DESTINATÁRIO: " + destName.value_or("Consumidor não Identificado");
  // CNPJ goes before CPF; with neither, the line ends after the name.
  if (const auto cnpj = Value(dest, "CNPJ")) {
    body += " - CNPJ: " + *cnpj;
  } else if (const auto cpf = Value(dest, "CPF")) {
    body += " - CPF: " + *cpf;
  }
  const xml::IXMLNode enderDest = Child(dest, "enderDest");
  if (const auto street = Value(enderDest, "xLgr")) body += std::string(kCrLf) + "ENDEREÇO: " + *street;
  for (const char* tag : {"xMun", "UF", "CEP"})
    if (const auto v = Value(enderDest, tag)) body += " - " + *v;
  const xml::IXMLNode ide = Child(infNFe, "ide");
  body += std::string(kCrLf) + kCrLf + "Nº NF-e: " + Text(ide, "nNF");
  // dhEmi, the date with time, is preferred, and dEmi is read only when it is missing or empty.
  std::string issued = Text(ide, "dhEmi");
  if (issued.empty()) issued = Text(ide, "dEmi");
  // Turns the leading year-month-day around: "2024-03-15T10:20:00" becomes "15-03-2024". The
  // length test keeps substr within range, and a shorter value is shown as it stands.
  if (issued.size() >= 10) issued = issued.substr(8, 2) + "-" + issued.substr(5, 2) + "-" + issued.substr(0, 4);
  body += " - DATA DE EMISSÃO: " + issued;
  body += " - NATUREZA DA OPERAÇÃO: " + Text(ide, "natOp");
  body += std::string(kCrLf) + kCrLf + PortalSentence();
  body += std::string(kCrLf) + kCrLf + "CHAVE DE ACESSO: " + facts.key;
  if (facts.protocolLine)
    body += std::string(kCrLf) + kCrLf + "Protocolo de Autorização de Uso: " + facts.protocol + "  " +
            facts.authorizedAt;
  return body;
}

std::string CorrectionLetterMailBody(const CorrectionLetterFacts& f) {
  // Two breaks in a row end the current line and leave a blank one, which separates the blocks of
  // the letter.
  const std::string twice = std::string(kCrLf) + kCrLf;
  return twice + "Este é um e-mail automático de uma Carta de Correção Eletrônica - CCe-e." + twice +
         "EMITENTE - CNPJ: " + f.emitCnpj + twice + "CHAVE DA NF-E: " + f.key + kCrLf +
         "NÚMERO DA NF-E: " + f.nfeNumber + kCrLf + "SÉRIE DA NF-E: " + f.nfeSeries + kCrLf +
         "NÚMERO DA CC-E: " + f.letterNumber + kCrLf + "DATA DA CC-E: " + f.letterDate + twice +
         "DESTINATÁRIO  - CNPJ: " + f.destCnpjCpf + twice +
         "Em anexo está o arquivo XML da CC-e e o arquivo PDF da CC-e." + twice + PortalSentence() + twice +
         "CHAVE DE ACESSO: " + f.key;
}

}  // namespace velnor
