/*
 * Derives the holder's name, the CNPJ or CPF and the issuing authority from the distinguished
 * names of a certificate. The setters for subject and issuer run these derivations, so setting a
 * new name overwrites the fields that depend on it.
 */
#include "transport/security/dados_certificado.h"

#include "fiscal/validators/kesp_validador.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"

namespace velnor {

namespace {

// The text after the first "CN=", up to the end; npos when there is none.
std::size_t CommonNameStart(std::string_view name) {
  const std::size_t at = name.find("CN=");
  // Returns npos unchanged, since adding 3 would wrap round to a small valid-looking offset.
  return at == std::string_view::npos ? at : at + 3;
}

// From `start` up to the first of the marks found after it, else to the end.
std::string_view UpToFirst(std::string_view name, std::size_t start,
                           std::initializer_list<std::string_view> marks) {
  // Marks are tried in the order given, not by position. With "RFB" then ",", the text "AC X RFB
  // v5, O=Y" is cut before "RFB".
  for (std::string_view mark : marks) {
    const std::size_t end = name.find(mark, start);
    if (end != std::string_view::npos) return name.substr(start, end - start);
  }
  return name.substr(start);
}

}  // namespace

void TDadosCertificado::Clear() { *this = TDadosCertificado(); }

std::string TDadosCertificado::GetCNPJFromSubjectName(std::string_view subjectName) {
  const std::size_t start = CommonNameStart(subjectName);
  if (start == std::string_view::npos) return {};
  const std::size_t colon = subjectName.find(':', start);
  if (colon == std::string_view::npos) return {};
  // Takes 14 characters after the colon, the length of a CNPJ. For "CN=ANA:12345678909, OU=X" that
  // is "12345678909, O", and the digit filter leaves the 11 of a CPF.
  std::string number = KeepDigitsOnly(subjectName.substr(colon + 1, 14));
  // An empty result from either validator accepts the number.
  if (ValidateCNPJ(number).empty() || ValidateCPF(number).empty()) return number;
  return {};
}

std::string TDadosCertificado::GetRazaoSocialFromSubjectName(std::string_view subjectName) {
  const std::size_t start = CommonNameStart(subjectName);
  if (start == std::string_view::npos) return {};
  return std::string(UpToFirst(subjectName, start, {":", ","}));
}

std::string TDadosCertificado::GetCertificadoraFromIssuerName(std::string_view issuerName) {
  const std::size_t start = CommonNameStart(issuerName);
  if (start == std::string_view::npos) return {};
  return text::Trim(UpToFirst(issuerName, start, {"RFB", ","}));
}

void TDadosCertificado::SetIssuerName(std::string value) {
  if (value == FIssuerName) return;
  FIssuerName = std::move(value);
  FCertificadora = GetCertificadoraFromIssuerName(FIssuerName);
}

void TDadosCertificado::SetSubjectName(std::string value) {
  // Setting the same subject again returns early, so a RazaoSocial or CNPJ set separately since
  // then is kept.
  if (value == FSubjectName) return;
  FSubjectName = std::move(value);
  FRazaoSocial = GetRazaoSocialFromSubjectName(FSubjectName);
  FCNPJ = GetCNPJFromSubjectName(FSubjectName);
}

TDadosCertificado* TListaCertificados::New() {
  auto* entry = new TDadosCertificado();
  // The list owns the entry from here on, so callers must not delete the pointer returned.
  Add(entry);
  return entry;
}

}  // namespace velnor
