/*
 * Reads an X.509 certificate through OpenSSL and turns its parts into the text and dates that
 * TDadosCertificado holds. FillCertificateData gathers them in one pass, while the smaller readers
 * also serve callers that fill the data in their own order. The CNPJ can be found by two routes:
 * from the parsed alternative names, or from a text rendering of the extensions that is searched
 * line by line. Buffers that OpenSSL allocates are copied into strings before they are released.
 */
#include "transport/security/certificate_fields.h"

#include <ctime>

#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/x509v3.h>

#include "fiscal/codes/math_utils.h"
#include "platform/text/base64.h"
#include "platform/text/string_basics.h"
#include "platform/time/clock.h"
#include "platform/tls/openssl_ptr.h"
#include "transport/security/byte_text.h"

namespace velnor {

namespace {

using NamesPtr = std::unique_ptr<GENERAL_NAMES, OpenSslDeleter<GENERAL_NAMES_free>>;

// Drops whole pairs, so "00A1" becomes "A1" while "0A" stays. The size test keeps the last pair,
// so a serial of "0000" ends as "00" and not as empty text.
std::string_view WithoutLeadingZeroPairs(std::string_view serial) {
  while (serial.size() > 2 && serial.substr(0, 2) == "00") serial.remove_prefix(2);
  return serial;
}

// The value of an otherName as text: the content of an octet string or of any
// other string type, trimmed.
std::string OtherNameText(const ASN1_TYPE* value) {
  if (!value) return {};
  // The string types share one layout in the ASN1_TYPE union, so one branch reads them; a type not
  // listed gives empty text.
  switch (value->type) {
    case V_ASN1_OCTET_STRING:
    case V_ASN1_PRINTABLESTRING:
    case V_ASN1_UTF8STRING:
    case V_ASN1_IA5STRING:
    case V_ASN1_T61STRING: {
      const ASN1_STRING* s = value->value.asn1_string;
      return text::Trim(std::string_view(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                                         static_cast<std::size_t>(ASN1_STRING_length(s))));
    }
    default:
      return {};
  }
}

std::string OtherNameValue(const GENERAL_NAMES* names, const char* oid) {
  // The 1 makes OpenSSL accept dotted numbers only, not object names.
  ASN1_OBJECT* wanted = OBJ_txt2obj(oid, 1);
  std::string found;
  bool present = false;
  // The search stops at the first name with this OID even if its value is empty, which is why a
  // separate flag is kept instead of testing the text.
  for (int i = 0; i < sk_GENERAL_NAME_num(names) && !present; ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
    if (name->type != GEN_OTHERNAME) continue;
    if (OBJ_cmp(name->d.otherName->type_id, wanted) != 0) continue;
    found = OtherNameText(name->d.otherName->value);
    present = true;
  }
  ASN1_OBJECT_free(wanted);
  return found;
}

// The lines of a names extension: one "<OID>=<hexadecimal bytes>" line per
// other name, its value as encoded (tag and length first).
std::string FormattedNames(const GENERAL_NAMES* names) {
  std::string text;
  for (int i = 0; i < sk_GENERAL_NAME_num(names); ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
    if (name->type != GEN_OTHERNAME) continue;
    char oid[128];
    // The 1 asks for the dotted form even where OpenSSL knows a name for the OID;
    // CnpjFromFormattedExtensions looks for the dotted digits.
    OBJ_obj2txt(oid, sizeof oid, name->d.otherName->type_id, 1);
    unsigned char* der = nullptr;
    const int size = i2d_ASN1_TYPE(name->d.otherName->value, &der);
    // An octet string holding "12" is encoded as the bytes 04 02 31 32, so its line ends in
    // "=04023132".
    const std::string value =
        size > 0 ? HexUpper(std::string_view(reinterpret_cast<char*>(der), static_cast<std::size_t>(size))) : "";
    OPENSSL_free(der);
    text += std::string("Outro Nome:") + oid + "=" + value + "\r\n";
  }
  return text;
}

// An extension's data as multi-line text.
std::string FormattedExtension(X509_EXTENSION* extension) {
  const int nid = OBJ_obj2nid(X509_EXTENSION_get_object(extension));
  // Alternative names get their own layout because the CNPJ search needs the raw value in
  // hexadecimal; other extensions are printed by OpenSSL.
  if (nid == NID_subject_alt_name || nid == NID_issuer_alt_name) {
    NamesPtr names(static_cast<GENERAL_NAMES*>(X509V3_EXT_d2i(extension)));
    return names ? FormattedNames(names.get()) : std::string();
  }
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || X509V3_EXT_print(bio.get(), extension, X509V3_EXT_PARSE_UNKNOWN, 0) <= 0) return {};
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  // The bytes belong to the BIO, so they are copied before it is freed on return.
  return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

std::string CertificateDerBase64(X509* certificate) {
  unsigned char* der = nullptr;
  const int size = i2d_X509(certificate, &der);
  std::string text;
  if (size > 0) text = EncodeBase64(std::string_view(reinterpret_cast<char*>(der), static_cast<std::size_t>(size)));
  OPENSSL_free(der);
  ERR_clear_error();
  return text;
}

TDateTime ValidityDateTime(const ASN1_TIME* time) {
  std::tm tm{};
  // The null test must come first: for a null time ASN1_TIME_to_tm gives the current time instead
  // of failing.
  if (!time || !ASN1_TIME_to_tm(time, &tm)) return 0;
  // The broken-down time is in UTC, so it goes through timegm, not mktime, before the change to
  // local time.
  return UnixSecondsToLocalDateTime(static_cast<std::int64_t>(::timegm(&tm)));
}

std::string CnpjFromFormattedExtensions(X509* certificate) {
  constexpr std::string_view kCnpjOid = "2.16.76.1.3.3";
  std::string cnpj;
  // The loop ends at the first extension that yields digits; one whose line has no "=" or no valid
  // hexadecimal is passed over.
  for (int i = 0; i < X509_get_ext_count(certificate) && cnpj.empty(); ++i) {
    const std::string text = FormattedExtension(X509_get_ext(certificate, i));
    const std::size_t at = text.find(kCnpjOid);
    if (at == std::string::npos) continue;
    // Widens the match to its whole line: back to just after the previous line feed, or to the
    // start of the text, and forward to the next line end.
    const std::size_t newline = text.rfind('\n', at);
    const std::size_t lineStart = newline == std::string::npos ? 0 : newline + 1;
    const std::string line = text.substr(lineStart, text.find_first_of("\r\n", at) - lineStart);
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string hex = line.substr(equals + 1);
    std::erase_if(hex, [](char c) { return c == ' ' || c == '\t'; });
    std::string bytes;
    if (!TryHexToBytes(hex, bytes)) continue;
    // The decoded value still begins with its tag and length. For 14 digits in an octet string
    // these are 04 and 0E, neither of which is a digit character, so the filter drops them.
    for (char c : bytes)
      if (c >= '0' && c <= '9') cnpj += c;
  }
  ERR_clear_error();
  return cnpj;
}

// Takes the content from the DER encoding so that the sign byte is kept: serial 161 is encoded as
// 02 02 00 A1 and gives "00A1".
std::string SerialText(const X509* certificate) {
  const ASN1_INTEGER* serial = X509_get0_serialNumber(certificate);
  unsigned char* der = nullptr;
  const int size = i2d_ASN1_INTEGER(serial, &der);
  if (size <= 0) return {};
  std::string_view bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(size));
  // Skip the tag and the length octets.
  std::size_t header = 2;
  // With the high bit set, the low seven bits count the further length octets: 82 means two more,
  // so the content starts at offset 4.
  if (static_cast<unsigned char>(bytes[1]) & 0x80) header += static_cast<unsigned char>(bytes[1]) & 0x7F;
  std::string text = HexUpper(bytes.substr(std::min(header, bytes.size())));
  OPENSSL_free(der);
  return text;
}

bool SameSerial(std::string_view a, std::string_view b) {
  // An empty serial matches nothing, not even another empty one.
  return !a.empty() && WithoutLeadingZeroPairs(a) == WithoutLeadingZeroPairs(b);
}

std::string DistinguishedName(const X509_NAME* name) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  // The flags join the parts with ", " and use short names such as CN. Without the reversing flag
  // the parts stay in encoded order, and the "CN=" searches on this text rely on the short names.
  constexpr unsigned long kFlags = XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_FN_SN |
                                   ASN1_STRFLGS_UTF8_CONVERT | ASN1_STRFLGS_DUMP_UNKNOWN |
                                   ASN1_STRFLGS_DUMP_DER;
  if (!bio || X509_NAME_print_ex(bio.get(), name, 0, kFlags) < 0) return {};
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

std::string CnpjFromAlternativeNames(X509* certificate) {
  NamesPtr names(static_cast<GENERAL_NAMES*>(
      X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr)));
  if (!names) return {};
  std::string cnpj = OtherNameValue(names.get(), "2.16.76.1.3.3");
  if (!cnpj.empty()) return cnpj.substr(0, 14);
  const std::string person = OtherNameValue(names.get(), "2.16.76.1.3.1");
  // The substring starts at offset 8, so a value of 8 characters or fewer gives empty text.
  return person.size() > 8 ? person.substr(8, 11) : std::string();
}

X509Ptr CertificateFromBase64(std::string_view text) {
  std::string der;
  if (!TryDecodeBase64(text, der)) return nullptr;
  // d2i_X509 moves the pointer it is given, so it gets this separate one; the decoded string must
  // live until parsing ends.
  const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
  X509Ptr certificate(d2i_X509(nullptr, &bytes, static_cast<long>(der.size())));
  ERR_clear_error();
  return certificate;
}

void FillCertificateData(X509* certificate, TDadosCertificado& data) {
  data.Clear();
  data.SetNumeroSerie(SerialText(certificate));
  unsigned char thumb[EVP_MAX_MD_SIZE];
  unsigned int thumbSize = 0;
  if (X509_digest(certificate, EVP_sha1(), thumb, &thumbSize))
    data.SetThumbPrint(HexUpper(std::string_view(reinterpret_cast<char*>(thumb), thumbSize)));
  data.SetSubjectName(DistinguishedName(X509_get_subject_name(certificate)));
  // SetSubjectName has already tried to derive a CNPJ from the common name, so this order matters:
  // the alternative names are read only when that gave nothing.
  if (data.CNPJ().empty()) data.SetCNPJ(CnpjFromAlternativeNames(certificate));
  data.SetDataVenc(ValidityDateTime(X509_get0_notAfter(certificate)));
  data.SetDataInicioValidade(ValidityDateTime(X509_get0_notBefore(certificate)));
  data.SetIssuerName(DistinguishedName(X509_get_issuer_name(certificate)));
  data.SetDERBase64(CertificateDerBase64(certificate));
}

}  // namespace velnor
