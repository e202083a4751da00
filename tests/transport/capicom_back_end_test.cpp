// The "Capicom" crypto back-end over the certificate store: its own data
// filling, its memory store and its refusals.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <openssl/pem.h>

#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"
#include "transport/security/certificate_fields.h"
#include "transport/security/dfe_capicom.h"
#include "transport/security/dfe_ssl.h"
#include "transport/security/pkcs12_reader.h"

namespace velnor {
namespace {

using test::ExceptionMessage;
using test::TestPki;

// A store folder of its own holding the company's PFX file, and a facade on
// the back-end that reads it.
class CapicomBackend : public ::testing::Test {
 protected:
  CapicomBackend() {
    std::filesystem::copy_file(TestPki().company_pfx, store_.path() / "empresa.pfx");
    std::filesystem::copy_file(TestPki().plain_cn_pfx, store_.path() / "sem-cnpj-no-nome.pfx");
    ssl.SetSSLCryptLib(cryCapicom);
    ssl.SetStoreName(store_.path().string());
    ssl.SetSenha(TestPki().password);
  }
  TDFeCapicom& Backend() { return dynamic_cast<TDFeCapicom&>(ssl.SSLCryptClass()); }

  test::TempDir store_;
  TDFeSSL ssl;
};

TEST_F(CapicomBackend, LoadsByTheSerialNumberAndFillsTheDataItsOwnWay) {
  TDFeSSL reference;
  reference.SetSSLCryptLib(cryWinCrypt);
  reference.SetArquivoPFX(TestPki().company_pfx.string());
  reference.SetSenha(TestPki().password);
  const TDadosCertificado& expected = (reference.CarregarCertificado(), reference.DadosCertificado());

  ssl.SetNumeroSerie(expected.NumeroSerie());
  EXPECT_EQ(Backend().Store(), nullptr);
  ssl.CarregarCertificado();
  const TDadosCertificado& data = ssl.DadosCertificado();
  EXPECT_EQ(data.NumeroSerie(), expected.NumeroSerie());
  EXPECT_EQ(data.SubjectName(), expected.SubjectName());
  EXPECT_EQ(data.RazaoSocial(), TestPki().name);
  EXPECT_EQ(data.CNPJ(), TestPki().cnpj);
  EXPECT_EQ(data.IssuerName(), expected.IssuerName());
  EXPECT_EQ(data.Certificadora(), "AC TESTE VELNOR");
  EXPECT_EQ(data.DataVenc(), expected.DataVenc());
  EXPECT_EQ(data.DataInicioValidade(), expected.DataInicioValidade());
  EXPECT_EQ(data.Tipo(), tpcA1);
  EXPECT_EQ(data.ThumbPrint(), "");
  EXPECT_EQ(data.DERBase64(), "");

  // The memory store holds the loaded certificate, with its key for signing.
  const TCertificateMemoryStore* store = Backend().Store();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->Name, "KespStore");
  ASSERT_EQ(store->Certificates.size(), 1u);
  EXPECT_EQ(SerialText(store->Certificates[0].get()), expected.NumeroSerie());
  EXPECT_NE(ssl.CertContextWinApi().PrivateKey, nullptr);
  EXPECT_EQ(ssl.CalcHash("dados", dgstSHA1, outBinary, true), reference.CalcHash("dados", dgstSHA1, outBinary, true));

  ssl.DescarregarCertificado();
  EXPECT_EQ(Backend().Store(), nullptr);
  EXPECT_FALSE(ssl.CertificadoLido());

  // The store is the back-end's, as the store back-end lists it.
  ssl.LerCertificadosStore();
  EXPECT_EQ(ssl.ListaCertificados().Count(), 2);
}

TEST_F(CapicomBackend, APfxFileLoadsToo) {
  ssl.SetArquivoPFX(TestPki().company_pfx.string());
  EXPECT_EQ(ssl.CertCNPJ(), TestPki().cnpj);
  EXPECT_EQ(ssl.CertTipo(), tpcA1);
  ASSERT_NE(Backend().Store(), nullptr);
  EXPECT_EQ(Backend().Store()->Certificates.size(), 1u);
}

// The CNPJ comes from the extension naming 2.16.76.1.3.3 when the subject has
// none; the extensions give no CPF (2.16.76.1.3.1), which an e-CPF holds.
TEST_F(CapicomBackend, TheCnpjComesFromTheExtensionWithoutCpfFallback) {
  const struct {
    std::filesystem::path pfx;
    std::string loaded;          // the data's CNPJ
    std::string fromExtensions;  // the number the extensions alone give
  } cases[] = {
      {TestPki().company_pfx, TestPki().cnpj, TestPki().cnpj},
      {TestPki().plain_cn_pfx, TestPki().cnpj, TestPki().cnpj},
      {TestPki().person_pfx, TestPki().cpf, ""},  // the CPF of its subject
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pfx.filename().string());
    ssl.SetArquivoPFX(c.pfx.string());
    ssl.SetSenha(TestPki().password);
    EXPECT_EQ(ssl.CertCNPJ(), c.loaded);
    LoadedCertificate loaded;
    ASSERT_EQ(ReadPkcs12(test::ReadBytes(c.pfx), TestPki().password, loaded), Pkcs12Result::kOk);
    EXPECT_EQ(CnpjFromFormattedExtensions(loaded.certificate.get()), c.fromExtensions);
    EXPECT_NE(CnpjFromAlternativeNames(loaded.certificate.get()), "");
  }
  // The plain subject really holds no number.
  ssl.SetArquivoPFX(TestPki().plain_cn_pfx.string());
  EXPECT_EQ(TDadosCertificado::GetCNPJFromSubjectName(ssl.CertSubjectName()), "");

  FILE* file = std::fopen(TestPki().server_cert.c_str(), "rb");
  const X509Ptr server(PEM_read_X509(file, nullptr, nullptr, nullptr));
  std::fclose(file);
  EXPECT_EQ(CnpjFromFormattedExtensions(server.get()), "");
}

TEST_F(CapicomBackend, LoadingFailuresHaveTheirTexts) {
  // PFX bytes load through the store back-end alone, which leaves this one
  // without its certificate.
  ssl.SetDadosPFX(test::ReadBytes(TestPki().company_pfx));
  EXPECT_EQ(ExceptionMessage([&] { ssl.CarregarCertificado(); }), "Certificado Digital não Carregado!");
  EXPECT_FALSE(ssl.CertificadoLido());
  ssl.SetNumeroSerie("0A");
  EXPECT_EQ(ExceptionMessage([&] { ssl.CarregarCertificado(); }), "Certificado Série: \"0A\", não encontrado!");
  EXPECT_FALSE(ssl.CertificadoLido());
  EXPECT_EQ(Backend().Store(), nullptr);
}

}  // namespace
}  // namespace velnor
