/*
 * Turns plain arguments into small texts: a number mask, a check digit, a state code and a query
 * page. The functions do not call one another and keep no state; the page lookup only reads a
 * constant table. Input outside what they know gives a fallback instead of an error: two decimals,
 * a digit counted as zero, "99" or the caller's own text.
 */
#include "shell/form_utilities.h"

#include <string>
#include <string_view>

#include "fiscal/codes/uf_table.h"
#include "platform/text/utf8.h"

namespace velnor {
namespace {

// The public NFC-e query page of each state that has one, in the order the
// states are tested.
struct QueryPage {
  std::string_view uf;
  std::string_view production;
  std::string_view homologation;
};

// RS, RJ and AL have one address for both environments. Addresses are returned as stored, some
// ending in "?" and some not.
constexpr QueryPage kQueryPages[] = {
    {"RS", "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?",
     "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?"},
    {"RJ", "http://www4.fazenda.rj.gov.br/consultaNFCe/QRCode?",
     "http://www4.fazenda.rj.gov.br/consultaNFCe/QRCode?"},
    {"AC", "http://www.sefaznet.ac.gov.br/nfe/NFe.jsp?opc=3", "http://hml.sefaznet.ac.gov.br"},
    {"AM", "http://sistemas.sefaz.am.gov.br/nfceweb/consultarNFCe.jsp?",
     "http://homnfce.sefaz.am.gov.br/nfceweb/consultarNFCe.jsp?"},
    {"MA", "http://www.nfce.sefaz.ma.gov.br/portal/consultarNFCe.jsp",
     "http://www.hom.nfce.sefaz.ma.gov.br/portal/consultarNFCe.jsp"},
    {"RN", "http://nfce.set.rn.gov.br/portal/consultarNFCe.jsp?",
     "http://hom.nfce.set.rn.gov.br/portal/consultarNFCe.jsp?"},
    {"SE", "http://www.nfce.se.gov.br/portal/consultarNFCe.jsp?",
     "http://www.hom.nfe.se.gov.br/portal/consultarNFCe.jsp?"},
    {"MT", "http://www.sefaz.mt.gov.br/nfe/portal/consultanfce",
     "http://homologacao.sefaz.mt.gov.br/nfce/consultanfce"},
    {"SP", "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx",
     "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/"
     "ConsultaQRCode.aspx"},
    {"AL", "http://nfce.sefaz.al.gov.br/QRCode/consultarNFCe.jsp?",
     "http://nfce.sefaz.al.gov.br/QRCode/consultarNFCe.jsp?"},
};

constexpr int kKeyDigits = 43;

}  // namespace

std::string DefineMascara(int decimals) {
  // The range test also keeps a negative count from turning into a huge size in the cast below.
  if (decimals < 2 || decimals > 10) return "###########0.00";
  return "###########0." + std::string(static_cast<std::size_t>(decimals), '0');
}

std::string DigitoChave(std::string_view key) {
  // Decoded first so that positions count characters, not bytes.
  const std::u32string chars = text::DecodeUtf8Lenient(key);
  int sum = 0;
  for (int p = 1; p <= kKeyDigits; ++p) {
    // A short key is read as if filled with zeros on the right, and characters after the 43rd are
    // ignored, so a key that already ends in its check digit can be passed whole.
    const char32_t c = static_cast<std::size_t>(p) <= chars.size() ? chars[p - 1] : U'0';
    const int digit = c >= U'0' && c <= U'9' ? static_cast<int>(c - U'0') : 0;
    // Weights run from 2 to 9 starting at the right, then repeat: position 43 weighs 2, position
    // 36 weighs 9, position 35 weighs 2 again and position 1 weighs 4.
    sum += digit * (2 + (kKeyDigits - p) % 8);
  }
  const int remainder = sum % 11;
  // A sum of 25 leaves 3 and gives 8. Remainders 0 and 1 would give 11 and 10, which are not
  // single digits, so they give 0.
  return std::to_string(remainder <= 1 ? 0 : 11 - remainder);
}

std::string DizEstado(std::string_view uf) {
  const int code = UFAcronymToCode(uf);
  return code < 0 ? "99" : std::to_string(code);
}

std::string DizWebService(std::string_view uf, std::string_view ambiente, std::string_view otherwise) {
  for (const QueryPage& page : kQueryPages)
    if (page.uf == uf) return std::string(ambiente == "1" ? page.production : page.homologation);
  return std::string(otherwise);
}

}  // namespace velnor
