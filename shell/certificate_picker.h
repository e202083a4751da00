#pragma once

// The certificate picker's rows from the security facade's certificate list.

#include <vector>

#include "shell/screens.h"

namespace velnor {

class TListaCertificados;

// Certificates with a CNPJ, in list order; the expiry as "DD/MM/YYYY".
std::vector<CertificatePickerRow> CertificatePickerRows(const TListaCertificados& list);

}  // namespace velnor
