#pragma once

// An NF-e component aimed at a fake authority of its own, with the test
// company's certificate, the project's schemas, every folder in a temporary
// one and the waits recorded instead of slept.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "nfe/model/nfe_codes.h"
#include "platform/base/program_folder.h"
#include "platform/base/wait.h"
#include "tests/support/fake_authority.h"
#include "tests/support/temp_dir.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/nota_fiscal.h"

namespace velnor::test {

class WebServicesTest : public ::testing::Test {
 protected:
  WebServicesTest();

  // Starts the authority and aims the component at it.
  void StartAuthority(FakeAuthorityOptions options = {});
  // Model and layout version of the component (4.00 NF-e until called).
  void Configure(TpcnModeloDF modelo, TpcnVersaoDF versao);
  // A note of the test company numbered `nNF`, issued a minute ago.
  NotaFiscal& AddNote(int nNF);

  // The request bodies the authority received for a service ("autorizacao",
  // "retautorizacao", "status"), in order.
  std::vector<std::string> RequestsOf(const std::string& service) const;
  // Lines the component logged.
  const std::vector<std::string>& Log() const { return fLog; }

  TKespNFe& nfe() { return *fNFe; }

  TempDir fDir;
  ScopedProgramFolder fProgramFolder{fDir.folder()};
  std::vector<std::uint32_t> fWaits;
  ScopedWait fWait{[this](std::uint32_t ms) { fWaits.push_back(ms); }};
  std::unique_ptr<FakeAuthority> fAuthority;
  std::unique_ptr<TKespNFe> fNFe;
  TpcnModeloDF fModelo = moNFe;
  TpcnVersaoDF fVersao = ve400;

 private:
  std::vector<std::string> fLog;
};

// The first element `name` of the text with its tags; empty when absent.
std::string Element(const std::string& xml, const std::string& name);
// Schema errors of the element `root` of a request body against the file of
// the version's schema folder.
std::vector<std::string> RequestSchemaErrors(const std::string& body, const std::string& root, const std::string& xsd,
                                             TpcnVersaoDF versao = ve400);
// The output of xmlsec1 verifying the signed note against the test root; empty
// when it verifies.
std::string VerifyNoteSignature(const std::string& nfeElement);
std::filesystem::path SchemaFolder(TpcnVersaoDF versao);

}  // namespace velnor::test
