/*
 * Drives a TLS facade that takes its certificate from a URL and keeps a copy in a cache file, with
 * an HTTP class that answers from memory instead of the network. The fixture registers that class
 * for httpWinHttp, and the tests steer and observe it through static fields. They cover when the
 * cached copy is enough, when a download replaces it, and which error a failed download gives.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"
#include "transport/security/back_end_factories.h"
#include "transport/security/dfe_ssl.h"

namespace velnor {
namespace {

using test::ExceptionMessage;
using test::TestPki;

// Serves one body with one status code and counts the downloads.
class PfxServer : public TDFeSSLHttpClass {
 public:
  using TDFeSSLHttpClass::TDFeSSLHttpClass;
  // Static because the facade gets its instance from the factory, so a test has no object of its
  // own to set up or to read.
  static inline std::string body;
  static inline int code = 200;
  static inline int downloads = 0;
  static inline bool certificateUsed = false;

  void Execute() override {
    TDFeSSLHttpClass::Execute();
    ++downloads;
    // Sampled during the request, since the facade has the flag back at true by the time the load
    // returns.
    certificateUsed = FpDFeSSL.UseCertificateHTTP();
    FDataResp = body;
    FpHTTPResultCode = code;
  }
};

constexpr const char* kUrl = "https://127.0.0.1/certificado.pfx";

class CertificateFromUrl : public ::testing::Test {
 protected:
  void SetUp() override {
    // The override is not tied to one facade, so TearDown passes nullptr to keep PfxServer out of
    // later tests.
    OverrideHttpClass(httpWinHttp, [](TDFeSSL& s) { return std::make_unique<PfxServer>(s); });
    PfxServer::body = test::ReadBytes(TestPki().company_pfx);
    PfxServer::code = 200;
    PfxServer::downloads = 0;
    ssl.SetSSLCryptLib(cryWinCrypt);
    ssl.SetSSLHttpLib(httpWinHttp);
    ssl.SetSenha(TestPki().password);
    ssl.SetURLPFX(kUrl);
    ssl.SetArquivoPFX(cache.string());
  }
  void TearDown() override { OverrideHttpClass(httpWinHttp, nullptr); }

  // Puts a copy of the certificate in the cache and backdates its write time, which the cache rule
  // takes into account. The cache folder must exist, and copy_file throws when the file is already
  // there.
  void CacheFrom(const std::filesystem::path& pfx, std::chrono::hours age) {
    std::filesystem::copy_file(pfx, cache);
    std::filesystem::last_write_time(cache, std::filesystem::file_time_type::clock::now() - age);
  }

  // Declared before cache, whose initializer uses it; members are initialized in the order of
  // declaration.
  test::TempDir dir;
  std::filesystem::path cache = dir / "cache" / "certificado.pfx";
  TDFeSSL ssl;
};

TEST_F(CertificateFromUrl, DownloadsIntoTheCacheFileWithoutTheClientCertificate) {
  EXPECT_EQ(ssl.CertCNPJ(), TestPki().cnpj);
  EXPECT_EQ(PfxServer::downloads, 1);
  EXPECT_FALSE(PfxServer::certificateUsed);
  EXPECT_TRUE(ssl.UseCertificateHTTP());
  // Nothing in this test creates the cache folder, so the load has to do it before it writes the
  // file.
  EXPECT_EQ(test::ReadBytes(cache), PfxServer::body);
  // After the load the bytes in DadosPFX are the source, and both the URL and the path are
  // emptied.
  EXPECT_EQ(ssl.URLPFX(), "");
  EXPECT_EQ(ssl.ArquivoPFX(), "");
  EXPECT_EQ(ssl.DadosPFX(), PfxServer::body);
}

TEST_F(CertificateFromUrl, CacheRuleCountsTheDaysLeft) {
  struct Case {
    const char* name;
    std::filesystem::path pfx;
    std::chrono::hours age;
    int downloads;
  };
  // With years left, even a file 30 days old is used. With ten days left, a file written just now
  // is used, but one 72 hours old is downloaded again.
  const Case cases[] = {
      {"years left, old file", TestPki().company_pfx, std::chrono::hours(24 * 30), 0},
      {"ten days left, written today", TestPki().expiring_pfx, std::chrono::hours(0), 0},
      {"ten days left, written before", TestPki().expiring_pfx, std::chrono::hours(72), 1},
  };
  for (const Case& c : cases) {
    // Starts each row with an empty folder, because copy_file does not overwrite the file of the
    // row before.
    std::filesystem::remove_all(dir / "cache");
    std::filesystem::create_directories(dir / "cache");
    CacheFrom(c.pfx, c.age);
    PfxServer::downloads = 0;
    PfxServer::body = test::ReadBytes(c.pfx);
    TDFeSSL fresh;
    OverrideHttpClass(httpWinHttp, [](TDFeSSL& s) { return std::make_unique<PfxServer>(s); });
    fresh.SetSSLCryptLib(cryWinCrypt);
    fresh.SetSSLHttpLib(httpWinHttp);
    fresh.SetSenha(TestPki().password);
    fresh.SetURLPFX(kUrl);
    fresh.SetArquivoPFX(cache.string());
    EXPECT_EQ(fresh.CertCNPJ(), TestPki().cnpj) << c.name;
    EXPECT_EQ(PfxServer::downloads, c.downloads) << c.name;
  }
}

TEST_F(CertificateFromUrl, DownloadFailures) {
  // HTTP counts 204 as a success, yet it brings no certificate, so the load has to report it like
  // an error.
  PfxServer::code = 204;
  EXPECT_EQ(ExceptionMessage([&] { ssl.CarregarCertificado(); }),
            std::string("Http erro 204, baixando Certificado de ") + kUrl);
  // The flag is turned off for the download and must come back even when the load throws.
  EXPECT_TRUE(ssl.UseCertificateHTTP());

  const std::pair<std::string, std::string> bodies[] = {
      {"", std::string("Certificado obtido de ") + kUrl + " é inválido"},
      {"lixo", std::string("Certificado obtido de ") + kUrl + " é inválido"},
  };
  for (const auto& [body, message] : bodies) {
    TDFeSSL fresh;
    fresh.SetSSLCryptLib(cryWinCrypt);
    fresh.SetSSLHttpLib(httpWinHttp);
    fresh.SetURLPFX(kUrl);
    PfxServer::code = 200;
    PfxServer::body = body;
    EXPECT_EQ(ExceptionMessage([&] { fresh.CarregarCertificado(); }), message);
  }
}

TEST_F(CertificateFromUrl, ACacheThatNoLongerOpensIsReplaced) {
  std::filesystem::create_directories(dir / "cache");
  test::WriteBytes(cache, "corrompido");
  EXPECT_EQ(ssl.CertCNPJ(), TestPki().cnpj);
  EXPECT_EQ(PfxServer::downloads, 1);
  EXPECT_EQ(test::ReadBytes(cache), PfxServer::body);
}

TEST_F(CertificateFromUrl, ADownloadOfAnotherHolderIsRefused) {
  std::filesystem::create_directories(dir / "cache");
  // The age of 72 hours forces a download, and the server then offers a certificate with another
  // number than the cached one.
  CacheFrom(TestPki().expiring_pfx, std::chrono::hours(72));
  PfxServer::body = test::ReadBytes(TestPki().person_pfx);
  EXPECT_EQ(ExceptionMessage([&] { ssl.CarregarCertificado(); }),
            std::string("CNPJ do Certificado obtido de ") + kUrl + " é diferente do CNPJ atual");
  // The refusal leaves no certificate loaded, not even the cached one.
  EXPECT_FALSE(ssl.CertificadoLido());
}

}  // namespace
}  // namespace velnor
