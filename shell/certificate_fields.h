#pragma once

// The certificates table: its name and fields, as the grid shows them.

#include <string_view>

namespace velnor {

inline constexpr std::string_view kCertificatesTable = "Certificados";
inline constexpr std::string_view kCertificateCnpjField = "CNPJ";
inline constexpr std::string_view kCertificateField = "Certificado";
inline constexpr std::string_view kCertificatePasswordField = "Senha";

}  // namespace velnor
