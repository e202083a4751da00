/*
 * Gets the CNPJ out of an X.509 client certificate through OpenSSL. The alternative names are
 * searched first, and the common name is read when they yield no digits. Both paths pass their
 * text through the same digit filter, and the result counts only at a length of 14.
 */
#include "tools/fake_authority/certificate_cnpj.h"

#include <cctype>

#include <openssl/objects.h>
#include <openssl/x509v3.h>

namespace fake_authority {
namespace {

constexpr const char* kCnpjOid = "2.16.76.1.3.3";

// Drops punctuation as well, so 12.345.678/0001-95 becomes 12345678000195.
std::string Digits(const unsigned char* data, int length) {
  std::string digits;
  for (int i = 0; i < length; ++i)
    if (std::isdigit(data[i])) digits += static_cast<char>(data[i]);
  return digits;
}

}  // namespace

std::string CertificateCnpj(X509* certificate) {
  std::string cnpj;
  // The decoded list belongs to this function, hence the free below; it is null when the extension
  // is absent or cannot be decoded.
  auto* names = static_cast<GENERAL_NAMES*>(
      X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr));
  if (names) {
    ASN1_OBJECT* wanted = OBJ_txt2obj(kCnpjOid, 1);
    for (int i = 0; i < sk_GENERAL_NAME_num(names) && cnpj.empty(); ++i) {
      GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
      if (name->type != GEN_OTHERNAME || OBJ_cmp(name->d.otherName->type_id, wanted) != 0) continue;
      ASN1_TYPE* value = name->d.otherName->value;
      if (value && (value->type == V_ASN1_OCTET_STRING || value->type == V_ASN1_UTF8STRING ||
                    value->type == V_ASN1_PRINTABLESTRING || value->type == V_ASN1_IA5STRING)) {
        const ASN1_STRING* text = value->value.asn1_string;
        cnpj = Digits(ASN1_STRING_get0_data(text), ASN1_STRING_length(text));
      }
    }
    ASN1_OBJECT_free(wanted);
    GENERAL_NAMES_free(names);
  }
  if (cnpj.empty()) {
    // Zeroed so that a subject without a common name reads as an empty string.
    char common[256] = {0};
    X509_NAME_get_text_by_NID(X509_get_subject_name(certificate), NID_commonName, common, sizeof common);
    std::string name = common;
    auto colon = name.rfind(':');
    if (colon != std::string::npos)
      cnpj = Digits(reinterpret_cast<const unsigned char*>(name.data() + colon + 1),
                    static_cast<int>(name.size() - colon - 1));
  }
  return cnpj.size() == 14 ? cnpj : "";
}

}  // namespace fake_authority
