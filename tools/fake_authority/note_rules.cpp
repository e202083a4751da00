/*
 * Runs a note through its content rules in a fixed order and returns the code of the first one
 * broken, or 0. The parties' CNPJ or CPF come first, then the fixed homologation texts, then the
 * totals, and last, for model 65, the QR code. Registered CSCs are written by RegisterCsc and read
 * by HashMatches through the same NoteRules, so they must be registered before the notes that need
 * them are checked.
 */
#include "tools/fake_authority/note_rules.h"

#include <openssl/evp.h>

#include <cctype>

#include "tools/fake_authority/access_key.h"
#include "tools/fake_authority/address_table.h"
#include "tools/fake_authority/note_totals.h"
#include "tools/fake_authority/xml_tools.h"

namespace fake_authority {
namespace {

constexpr const char* kHomologationRecipient = "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";
constexpr const char* kHomologationFirstItem = "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";

constexpr int kIssuerCnpjInvalid = 207;
constexpr int kRecipientCnpjInvalid = 208;
constexpr int kRecipientCpfInvalid = 237;
constexpr int kFirstItemNotHomologation = 373;
constexpr int kWithoutQrCode = 394;
constexpr int kQrCodeAddressDiffers = 395;
constexpr int kQrCodeHashDiffers = 464;
constexpr int kRecipientNotHomologation = 598;

// A digest byte gives two digits, high half first: 0xAF becomes "AF". The result is upper case,
// which is why HashMatches raises the received hash before comparing.
std::string Sha1Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha1(), nullptr);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

std::string Upper(std::string text) {
  // toupper is undefined for negative values, which a plain char above 127 may have, hence the
  // cast to unsigned char first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The value of `name` in a query text "a=1&b=2"; empty when absent.
std::string QueryValue(const std::string& query, const std::string& name) {
  std::size_t at = 0;
  while (at < query.size()) {
    std::size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    const std::size_t value = at + name.size() + 1;
    // The name is compared only at the start of a parameter, together with its "=", so a longer
    // name that merely ends in it does not match. For "b" in "a=1&b=2" the second pass has at = 4,
    // value = 6 and end = 7, giving "2".
    if (query.compare(at, name.size() + 1, name + "=") == 0) return query.substr(value, end - value);
    at = end + 1;
  }
  return {};
}

// The QR code's hash against the one made with the registered CSC of its token id.
bool HashMatches(const NoteRules& rules, const std::string& parameters) {
  std::string hashed, token, hash;
  if (parameters.rfind("p=", 0) == 0) {
    // key|2|tpAmb|[day|vNF|digVal|]idToken|hash
    const std::string fields = parameters.substr(2);
    // For "p=KEY|2|2|1|HASH" the hashed part is "KEY|2|2|1" and the token "1". Cutting from the
    // end works for both lengths of the field list.
    const std::size_t last = fields.rfind('|');
    if (last == std::string::npos) return false;
    hashed = fields.substr(0, last);
    hash = fields.substr(last + 1);
    const std::size_t previous = hashed.rfind('|');
    token = previous == std::string::npos ? "" : hashed.substr(previous + 1);
  } else {
    const std::size_t at = parameters.find("&cHashQRCode=");
    if (at == std::string::npos) return false;
    // In this form everything before the hash parameter is hashed, names and separators included,
    // so the order of the parameters matters.
    hashed = parameters.substr(0, at);
    hash = QueryValue(parameters, "cHashQRCode");
    token = QueryValue(parameters, "cIdToken");
  }
  // At most nine digits keeps stoi within an int. Going through a number also makes token "000001"
  // find the CSC registered as 1.
  if (!AllDigits(token) || token.size() > 9) return false;
  auto csc = rules.csc.find(std::stoi(token));
  return csc != rules.csc.end() && Upper(hash) == Sha1Hex(hashed + csc->second);
}

int CheckQrCode(const NoteRules& rules, const xmlNode* infNFeSupl, const std::string& uf,
                const std::string& environment) {
  const std::string qrCode = ChildText(infNFeSupl, "qrCode");
  if (qrCode.empty()) return kWithoutQrCode;
  const std::size_t question = qrCode.find('?');
  const std::string address = qrCode.substr(0, question);
  const std::string published = rules.addresses.QrCode(uf, environment);
  // A state without a row in the address table skips this comparison, but its QR code still goes
  // on to the hash check.
  if (!published.empty() && address != published) return kQrCodeAddressDiffers;
  if (!rules.csc.empty() && (question == std::string::npos || !HashMatches(rules, qrCode.substr(question + 1))))
    return kQrCodeHashDiffers;
  return 0;
}

}  // namespace

int CheckNoteRules(const NoteRules& rules, const xmlNode* infNFe, const xmlNode* infNFeSupl) {
  const xmlNode* ide = Child(infNFe, "ide");
  const xmlNode* emit = Child(infNFe, "emit");
  const xmlNode* dest = Child(infNFe, "dest");
  const std::string issuerCnpj = ChildText(emit, "CNPJ");
  // An issuer without a CNPJ is judged by its CPF, and both failures share code 207.
  if (issuerCnpj.empty() ? !ValidCpf(ChildText(emit, "CPF")) : !ValidCnpj(issuerCnpj)) return kIssuerCnpjInvalid;
  if (dest != nullptr) {
    const xmlNode* cnpj = Child(dest, "CNPJ");
    const xmlNode* cpf = Child(dest, "CPF");
    // Presence is tested on the element, so an empty CNPJ is still validated, while a recipient
    // with neither element passes.
    if (cnpj != nullptr && !ValidCnpj(Text(cnpj))) return kRecipientCnpjInvalid;
    if (cpf != nullptr && !ValidCpf(Text(cpf))) return kRecipientCpfInvalid;
  }
  const std::string model = ChildText(ide, "mod");
  const std::string environment = ChildText(ide, "tpAmb");
  if (environment == "2") {
    if (model == "55" && dest != nullptr && ChildText(dest, "xNome") != kHomologationRecipient)
      return kRecipientNotHomologation;
    const xmlNode* firstItem = Child(infNFe, "det");
    if (model == "65" && firstItem != nullptr && ChildText(Child(firstItem, "prod"), "xProd") != kHomologationFirstItem)
      return kFirstItemNotHomologation;
  }
  if (const int totals = CheckNoteTotals(infNFe)) return totals;
  if (model == "65") return CheckQrCode(rules, infNFeSupl, StateAcronym(ChildText(ide, "cUF")), environment);
  return 0;
}

bool RegisterCsc(NoteRules& rules, const std::string& text) {
  const std::size_t colon = text.find(':');
  // The split is at the first colon, so "1:AB:C" registers "AB:C" under 1. Registering an
  // identifier again replaces its CSC.
  if (colon == std::string::npos || colon + 1 >= text.size()) return false;
  const std::string id = text.substr(0, colon);
  if (!AllDigits(id) || id.size() > 9 || std::stoi(id) == 0) return false;
  rules.csc[std::stoi(id)] = text.substr(colon + 1);
  return true;
}

}  // namespace fake_authority
