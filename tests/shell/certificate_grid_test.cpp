/*
 * Tests how certificates are chosen in the picker and edited in the settings grid. The fixture
 * puts three PFX files into a store below a temporary XDG_DATA_HOME. picker_->answers scripts the
 * user's choice, a row index or -1 for cancel, and picker_->shown records the rows offered at each
 * call. The grid tests call FormShow() first, then drive the button handlers directly and check
 * Rows(), the dialogs or the saved settings.
 */
#include <filesystem>

#include <openssl/pem.h>
#include <openssl/pkcs12.h>

#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

#include "platform/base/format_settings.h"
#include "platform/time/clock.h"
#include "shell/certificate_picker.h"
#include "tests/shell/settings_screen_fixture.h"
#include "tests/support/exception_message.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_pki.h"
#include "tests/support/test_token.h"
#include "transport/security/dados_certificado.h"
#include "transport/security/dfe_ssl.h"
#include "transport/webservices/kesp_nfe.h"

namespace velnor {
namespace {

using Row = CertificateGrid::CertificateGridRow;

// The test server's certificate and key as a PFX: a certificate without a CNPJ.
void WriteServerPfx(const std::filesystem::path& target, const std::string& password) {
  const test::TestPkiFiles& pki = test::TestPki();
  using File = std::unique_ptr<FILE, int (*)(FILE*)>;
  // unique_ptr does not call its deleter for null, so a failed fopen never reaches fclose.
  File certFile(std::fopen(pki.server_cert.c_str(), "r"), &std::fclose);
  File keyFile(std::fopen(pki.server_key.c_str(), "r"), &std::fclose);
  // ASSERT_* returns only from this function, which must therefore be void; the fixture
  // constructor that calls it carries on after a failure.
  ASSERT_TRUE(certFile && keyFile);
  std::unique_ptr<X509, void (*)(X509*)> cert(PEM_read_X509(certFile.get(), nullptr, nullptr, nullptr),
                                              &X509_free);
  std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key(
      PEM_read_PrivateKey(keyFile.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
  ASSERT_TRUE(cert && key);
  // The null argument means no extra CA certificates, and the zeros select OpenSSL's default
  // algorithms and iteration counts.
  std::unique_ptr<PKCS12, void (*)(PKCS12*)> pfx(
      PKCS12_create(password.c_str(), "servidor", key.get(), cert.get(), nullptr, 0, 0, 0, 0, 0),
      &PKCS12_free);
  ASSERT_TRUE(pfx);
  // Closing the file on return flushes it, so the PFX is complete before the caller goes on.
  File out(std::fopen(target.c_str(), "wb"), &std::fclose);
  ASSERT_TRUE(out);
  ASSERT_EQ(i2d_PKCS12_fp(out.get(), pfx.get()), 1);
}

// A certificate store of two company certificates and one without a CNPJ.
class CertificateGridTest : public test::SettingsScreenFixture, public ::testing::Test {
 protected:
  CertificateGridTest() {
    // Tests rely on this content: a_company is row 0 and c_expiring row 1 in the picker, while
    // b_server is left out because it has no CNPJ.
    const test::TestPkiFiles& pki = test::TestPki();
    const std::filesystem::path store = dir_ / "data/velnor/certs";
    std::filesystem::create_directories(store);
    std::filesystem::copy_file(pki.company_pfx, store / "a_company.pfx");
    WriteServerPfx(store / "b_server.pfx", pki.password);
    std::filesystem::copy_file(pki.expiring_pfx, store / "c_expiring.pfx");
    // The store back-end, as the engine configuration sets it by default.
    form_.KespNFe1.Configuracoes().Geral().SetSSLCryptLib(cryWinCrypt);
    // The engine gets one password for the store, so b_server.pfx is sealed with that same one.
    form_.KespNFe1.SSL().SetSenha(pki.password);
  }

  // The result is a copy: take it again after a change, or keep it to compare with a later state.
  std::vector<Row> Rows() { return form_.Certificates.CertificateGridRows(); }

  // Set after the base fixture is built and before this constructor's body runs, so the store
  // created there lies under the new data folder.
  test::ScopedEnv data_{"XDG_DATA_HOME", (dir_ / "data").string()};
};

TEST_F(CertificateGridTest, PickerListsCertificatesWithACnpjInStoreOrder) {
  // Answer 1 picks the second row, whose serial number must come back.
  picker_->answers = {1};
  const std::string serial = form_.Engine.SelecionaCertificado();
  ASSERT_EQ(picker_->shown.size(), 1u);
  const auto& rows = picker_->shown[0];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].cnpj, test::TestPki().cnpj);
  EXPECT_EQ(rows[1].cnpj, test::TestPki().cnpj);
  // Both certificates carry the same CNPJ, so only the serial number tells them apart.
  EXPECT_NE(rows[0].numeroSerie, rows[1].numeroSerie);
  EXPECT_EQ(serial, rows[1].numeroSerie);
  EXPECT_FALSE(rows[0].razaoSocial.empty());
  EXPECT_FALSE(rows[0].certificadora.empty());
  // The expiring certificate ends in ten days.
  EXPECT_EQ(rows[1].validade, FormatDateTime("dd/mm/yyyy", Now() + 10));

  // A cancelled picker gives an empty serial number, not an error.
  picker_->answers = {-1};
  EXPECT_EQ(form_.Engine.SelecionaCertificado(), "");
}

TEST_F(CertificateGridTest, PickerListsTokenCertificatesAfterTheFolders) {
  WriteSettings("[SSL]\r\nModulosPKCS11=" + test::TestToken().module + "\r\n");
  // The two certificates from the store take indexes 0 and 1, so the token's certificate is index
  // 2.
  picker_->answers = {2};
  EXPECT_EQ(form_.Engine.SelecionaCertificado(), test::TestToken().serial);
  ASSERT_EQ(picker_->shown.size(), 1u);
  const auto& rows = picker_->shown[0];
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].cnpj, test::TestPki().cnpj);
  EXPECT_FALSE(rows[2].certificadora.empty());
}

TEST_F(CertificateGridTest, AModuleThatDoesNotLoadIsReportedToTheCaller) {
  WriteSettings("[SSL]\r\nModulosPKCS11=" + (dir_ / "sem-modulo.so").string() + "\r\n");
  EXPECT_EQ(test::ExceptionMessage([&] { form_.Engine.SelecionaCertificado(); }),
            "Falha ao carregar o módulo PKCS #11 \"" + (dir_ / "sem-modulo.so").string() +
                "\": o arquivo não existe");
  // The error comes before the picker opens, so the user is not offered a partial list.
  EXPECT_TRUE(picker_->shown.empty());
}

TEST_F(CertificateGridTest, ExpiryIsDayMonthYearWithSlashes) {
  // Builds the rows straight from a list, without store or picker, so the date is fixed: 9 March
  // must give "09/03", with zeros and the day first.
  TListaCertificados list;
  TDadosCertificado* item = list.New();
  item->SetNumeroSerie("01");
  item->SetCNPJ("11222333000181");
  item->SetDataVenc(EncodeDate(2027, 3, 9));
  list.New()->SetNumeroSerie("02");  // no CNPJ: not listed
  const auto rows = CertificatePickerRows(list);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].validade, "09/03/2027");
}

TEST_F(CertificateGridTest, StoreErrorsReachTheCaller) {
  form_.KespNFe1.SSL().SetStoreName((dir_ / "sem_loja").string());
  EXPECT_THROW(form_.Engine.SelecionaCertificado(), std::exception);
  EXPECT_TRUE(picker_->shown.empty());
}

TEST_F(CertificateGridTest, SixKeysLoadBothEntries) {
  // FormShow() loads the grid from the file, so the settings must be written before it.
  WriteSettings(test::kFullSettings);
  form_.Screen.FormShow();
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].cnpj, "11222333000181");
  EXPECT_EQ(rows[1].certificado, "BB22");
}

TEST_F(CertificateGridTest, SavingSkipsIncompleteRowsAndNumbersFromOne) {
  form_.Screen.FormShow();
  // Row 1: no CNPJ; row 2: CNPJ without certificate (cancelled picker);
  // row 3: complete.
  form_.Certificates.BtnIncluirCertificadoClick();
  form_.Certificates.SetCertificateSenha("x");
  form_.Certificates.BtnIncluirCertificadoClick();
  // The CNPJ is entered with its punctuation, but the grid returns digits only, as the third row
  // shows.
  form_.Certificates.SetCertificateCnpj("11.222.333/0001-81");
  picker_->answers = {-1};
  form_.Certificates.CertificateCellClick();
  form_.Certificates.BtnIncluirCertificadoClick();
  form_.Certificates.SetCertificateCnpj("44.555.666/0001-81");
  form_.Certificates.SetCertificateSenha("senha3");
  picker_->answers = {0};
  form_.Certificates.CertificateCellClick();
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].cnpj, "");  // emptied by the blank certificate
  EXPECT_EQ(rows[2].cnpj, "44555666000181");
  EXPECT_FALSE(rows[2].certificado.empty());

  form_.Screen.BitBtn1Click();
  const MemIniFile ini = OpenSettingsFile().Snapshot();
  // The complete row is third in the grid yet is saved with number 1: numbers count the saved
  // rows, not grid positions.
  EXPECT_EQ(ini.ReadSection(kSectionCertificados),
            (std::vector<std::string>{"CertCNPJ1", "CertNSerie1", "CertSenha1"}));
  EXPECT_EQ(Setting(kSectionCertificados, "CertCNPJ1"), "44555666000181");
  EXPECT_EQ(Setting(kSectionCertificados, "CertSenha1"), "senha3");
  // Reloading from the file leaves the one saved row. `rows` still holds the state before saving,
  // so its third entry can be compared with the new first one.
  form_.Certificates.PreencheMultCertificados();
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_EQ(Rows()[0].certificado, rows[2].certificado);
}

TEST_F(CertificateGridTest, CertificateCellNeedsTheCnpjFirst) {
  form_.Screen.FormShow();
  form_.Certificates.BtnIncluirCertificadoClick();
  // Without a CNPJ the click gives a message instead of the picker, and the new row stays with a
  // blank certificate.
  form_.Certificates.CertificateCellClick();
  ASSERT_EQ(dialogs_.get()->messages.size(), 1u);
  EXPECT_EQ(dialogs_.get()->messages[0].text, "Primeiro preencha o CNPJ do emitente");
  EXPECT_TRUE(picker_->shown.empty());
  EXPECT_EQ(Rows().size(), 1u);
  EXPECT_EQ(Rows()[0].certificado, "");
}

TEST_F(CertificateGridTest, ExcluirRemovesTheCurrentRow) {
  WriteSettings(test::kFullSettings);
  form_.Screen.FormShow();
  // Deletion acts on the current row, so the first one is selected explicitly. Afterwards the
  // remaining row is current, and the next click removes it without a selection.
  form_.Certificates.SelectCertificateRow(0);
  form_.Certificates.BtnExcluirCertificadoClick();
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_EQ(Rows()[0].certificado, "BB22");
  form_.Certificates.BtnExcluirCertificadoClick();
  EXPECT_TRUE(Rows().empty());
  form_.Certificates.BtnExcluirCertificadoClick();  // empty table: nothing happens
  EXPECT_TRUE(Rows().empty());
}

TEST_F(CertificateGridTest, SelecionarWritesTheDefaultCertificateAtOnce) {
  form_.Screen.FormShow();
  // With "N" the button only shows a message and stores no certificate.
  form_.SettingsScreen.EdUtilizaCertPadrao = "N";
  form_.Screen.BtnSelecionarCertificadoClick();
  ASSERT_EQ(dialogs_.get()->messages.size(), 1u);
  EXPECT_EQ(dialogs_.get()->messages[0].text, "Selecione Utilizar Certificado Padrão = Sim");
  EXPECT_EQ(Setting(kSectionDiretorios, "Certificado_Digital"), "<none>");

  form_.SettingsScreen.EdUtilizaCertPadrao = "S";
  picker_->answers = {0};
  form_.Screen.BtnSelecionarCertificadoClick();
  // back() is the latest picker call, and its row 0 matches the scripted answer.
  const std::string serial = picker_->shown.back()[0].numeroSerie;
  EXPECT_EQ(form_.SettingsScreen.EdCertificado, serial);
  // The choice was written to the file when it was made, so Cancel has nothing to undo.
  form_.Screen.BitBtn2Click();  // a later Cancel keeps it
  EXPECT_EQ(Setting(kSectionDiretorios, "Certificado_Digital"), serial);
}

TEST_F(CertificateGridTest, ChoosingNoDefaultEmptiesTheCertificate) {
  form_.SettingsScreen.EdUtilizaCertPadrao = "S";
  form_.SettingsScreen.EdCertificado = "AA";
  // The handler is called by hand after each assignment. "S" leaves the certificate alone, and "N"
  // clears it.
  form_.Screen.EdUtilizaCertPadraoChange();
  EXPECT_EQ(form_.SettingsScreen.EdCertificado, "AA");
  form_.SettingsScreen.EdUtilizaCertPadrao = "N";
  form_.Screen.EdUtilizaCertPadraoChange();
  EXPECT_EQ(form_.SettingsScreen.EdCertificado, "");
}

}  // namespace
}  // namespace velnor
