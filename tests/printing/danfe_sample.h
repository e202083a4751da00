#pragma once

// The shared sample notes for the DANFE layouts' tests, and PDF helpers.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "nfe/model/nfe.h"
#include "platform/files/files.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor::test {

// The authorised layout-4.00 sample (homologation, protocol 100).
inline std::unique_ptr<TNFe> LoadSampleNote(const char* file = "nfe_layout4_com_prot.xml") {
  auto nfe = std::make_unique<TNFe>();
  nfe->SetXMLString(ReadFileBytes(SamplesDir() / file).value_or(""));
  return nfe;
}

inline int PdfPages(const std::filesystem::path& pdf) {
  const std::string pages = PdfInfoField(pdf, "Pages");
  return std::atoi(pages.c_str());
}

inline std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t pos = 0; (pos = text.find(what, pos)) != std::string::npos; pos += what.size()) ++n;
  return n;
}

// A DANFE component that writes its PDFs into a folder of the test's own.
class DanfePdfTest : public ::testing::Test {
 protected:
  std::string Pdf(TNFe& nfe, const std::string& name = "danfe.pdf") {
    const std::string file = dir.folder() + name;
    danfe.SetNomeDocumento(file);
    danfe.ImprimirDANFEPDF(&nfe);
    return file;
  }

  TempDir dir;
  TKespNFeDANFeRL danfe;
};

}  // namespace velnor::test
