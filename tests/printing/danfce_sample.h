#pragma once

// The NFC-e sample of the shared documents (offline contingency, homologation,
// no consumer) and an authorised copy of it, for the DANFCe tests.

#include <regex>
#include <string>

#include "nfe/model/nfe.h"
#include "platform/numbers/currency.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor::test {

inline constexpr const char* kSampleNFCeKey = "29181033657677000156650010001654399001654399";
inline constexpr const char* kSampleNFCeKeyText =
    "2918 1033 6576 7700 0156 6500 1000 1654 3990 0165 4399";

inline void LoadSampleNFCe(TNFe& nfe) { nfe.SetXMLString(ReadBytes(SamplesDir() / "nfce_com_qrcode.xml")); }

// The sample as authorised: protocol, status 100 and receipt time.
inline void AuthoriseSample(TNFe& nfe) {
  nfe.procNFe.nProt = "129180000000001";
  nfe.procNFe.cStat = 100;
  nfe.procNFe.xMotivo = "Autorizado o uso da NF-e";
  nfe.procNFe.dhRecbto = 43374.5;  // 01/10/2018 12:00:00
}

// The PDF's text with every run of blanks and line breaks made one blank.
inline std::string FlatPdfText(const std::string& pdf) {
  return std::regex_replace(PdfText(pdf), std::regex("[ \n\f]+"), " ");
}

inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace velnor::test
