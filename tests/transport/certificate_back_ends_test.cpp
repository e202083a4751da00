/*
 * Exercises certificate loading, signing and refusals behind the TDFeSSL facade, for the
 * cryWinCrypt and cryOpenSSL back-ends, and the ReadPkcs12 reader and field helpers on their own.
 * A test picks a back-end, names a source (a PFX file, its bytes, or a serial number looked up in
 * a store folder) and then reads fields or signs. Signatures are checked against a public key that
 * OpenSSL reads directly, so an error shared by signing and validating would still show. The key
 * material comes from TestPki, which the tests share and must leave unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include "platform/time/clock.h"
#include "tests/support/exception_message.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"
#include "transport/security/certificate_fields.h"
#include "transport/security/dfe_open_ssl.h"
#include "transport/security/dfe_ssl.h"
#include "transport/security/pkcs12_reader.h"

namespace velnor {
namespace {

using test::ExceptionMessage;
using test::TestPki;
using test::TestPkiFiles;

// The public key of the company certificate, read with OpenSSL alone.
EVP_PKEY* CompanyPublicKey() {
  // The key is read once, on the first call, and kept for the life of the process. Callers borrow
  // the pointer and must not free it.
  static EVP_PKEY* key = [] {
    FILE* file = std::fopen(TestPki().company_cert.c_str(), "rb");
    X509* cert = PEM_read_X509(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    // X509_get_pubkey returns a reference of its own, so the key outlives the certificate freed on
    // the next line.
    EVP_PKEY* pub = X509_get_pubkey(cert);
    X509_free(cert);
    return pub;
  }();
  return key;
}

bool VerifiesWithPublicKey(const std::string& data, const std::string& signature,
                           const EVP_MD* md) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestVerifyInit(ctx, nullptr, md, nullptr, CompanyPublicKey());
  const int ok = EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.data()),
                                  signature.size(),
                                  reinterpret_cast<const unsigned char*>(data.data()), data.size());
  EVP_MD_CTX_free(ctx);
  // EVP_DigestVerify gives 1 for a match, 0 for a mismatch and possibly a negative value for other
  // errors. Comparing with 1 keeps a negative result from counting as true.
  return ok == 1;
}

// A store folder for the test, through XDG_DATA_HOME.
class CertificateStore : public ::testing::Test {
 protected:
  CertificateStore() : env_("XDG_DATA_HOME", home_.path().string()) {}

  // Creates the folder on demand, so a test that never calls this or AddToStore runs without a
  // default store folder. MissingFoldersAndUnknownSerials depends on that.
  std::filesystem::path StoreFolder() {
    auto folder = home_.path() / "velnor" / "certs";
    std::filesystem::create_directories(folder);
    return folder;
  }
  // copy_file throws when the target exists, so each name can be used once per test.
  void AddToStore(const std::filesystem::path& pfx, const std::string& name) {
    std::filesystem::copy_file(pfx, StoreFolder() / name);
  }

  // The order of these members matters: env_ takes its value from home_ in the constructor, so
  // home_ has to be declared first. The facade comes last and is built with the variable already
  // set.
  test::TempDir home_;
  test::ScopedEnv env_;
  TDFeSSL ssl;
};

TEST_F(CertificateStore, StoreAndPfxFileLoadTheSameCertificate) {
  AddToStore(TestPki().company_open_pfx, "empresa.pfx");
  AddToStore(TestPki().person_pfx, "pessoa.P12");  // opens with the facade's password
  test::WriteBytes(StoreFolder() / "quebrado.pfx", "não abre com senha nenhuma");
  AddToStore(TestPki().company_cert, "empresa-cert.pem");  // not a store entry

  TDFeSSL fromFile;
  fromFile.SetSSLCryptLib(cryOpenSSL);
  fromFile.SetArquivoPFX(TestPki().company_pfx.string());
  fromFile.SetSenha(TestPki().password);
  // The comma operator loads the certificate before the reference to its data is taken. That
  // reference points to data reached through fromFile, which must stay alive and keep its
  // certificate until the last comparison below.
  const TDadosCertificado& file = (fromFile.CarregarCertificado(), fromFile.DadosCertificado());

  ssl.SetSSLCryptLib(cryWinCrypt);
  ssl.SetSenha("1234");
  // Lower case with blanks between the pairs, as users copy it.
  std::string typed;
  // Splits the serial into pairs, each followed by a blank: "00AB12" becomes "00 AB 12 ", and the
  // next loop makes it "00 ab 12 ". The trailing blank must be tolerated by the lookup too.
  for (std::size_t i = 0; i < file.NumeroSerie().size(); i += 2)
    typed += std::string(file.NumeroSerie().substr(i, 2)) + " ";
  for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ssl.SetNumeroSerie(typed);
  ssl.CarregarCertificado();
  const TDadosCertificado& store = ssl.DadosCertificado();

  EXPECT_EQ(store.NumeroSerie(), file.NumeroSerie());
  EXPECT_EQ(store.NumeroSerie().substr(0, 2), "00");  // high-bit serial keeps its sign byte
  EXPECT_EQ(store.CNPJ(), TestPki().cnpj);
  EXPECT_EQ(store.RazaoSocial(), TestPki().name);
  EXPECT_EQ(store.Certificadora(), "AC TESTE VELNOR");
  EXPECT_EQ(store.DataVenc(), file.DataVenc());
  EXPECT_EQ(store.DERBase64(), file.DERBase64());
  EXPECT_EQ(store.ThumbPrint(), file.ThumbPrint());
  // rfind with position 0 tries only the start of the string, so a result of 0 means the subject
  // begins with this text.
  EXPECT_EQ(store.SubjectName().rfind("C=BR, O=ICP-Brasil, ST=SP, L=São Paulo, ", 0), 0u);
  EXPECT_EQ(store.Tipo(), tpcA1);
  EXPECT_GT(store.DataVenc(), Now());
  const TCertContext context = ssl.CertContextWinApi();
  EXPECT_TRUE(context.Certificate && context.PrivateKey && context.Chain);
  // These are the bytes of the store's own file, not of the company_pfx that fromFile opened,
  // which shows that the certificate really came from the folder.
  EXPECT_EQ(ssl.SSLCryptClass().CertPFXData(),
            test::ReadBytes(TestPki().company_open_pfx));

  // A serial written without the leading "00" still matches.
  ssl.SetNumeroSerie(file.NumeroSerie().substr(2));
  EXPECT_EQ(ssl.CertCNPJ(), TestPki().cnpj);

  ssl.LerCertificadosStore();
  TListaCertificados& list = ssl.ListaCertificados();
  // Four files lie in the folder: the PEM is no entry and quebrado.pfx cannot be opened, which
  // leaves two. The indexes below rely on empresa.pfx being listed before pessoa.P12.
  ASSERT_EQ(list.Count(), 2);  // the entry that opens with neither password is left out
  EXPECT_EQ(list.GetItem(0)->NumeroSerie(), file.NumeroSerie());
  EXPECT_EQ(list.GetItem(0)->RazaoSocial(), TestPki().name);
  EXPECT_EQ(list.GetItem(0)->CNPJ(), TestPki().cnpj);
  EXPECT_EQ(list.GetItem(0)->Certificadora(), "AC TESTE VELNOR");
  EXPECT_EQ(list.GetItem(0)->DataVenc(), file.DataVenc());
  // A listed certificate has no known type, while the same one loaded above reports tpcA1.
  EXPECT_EQ(list.GetItem(0)->Tipo(), tpcDesconhecido);
  EXPECT_EQ(list.GetItem(1)->CNPJ(), TestPki().cpf);
}

TEST_F(CertificateStore, MissingFoldersAndUnknownSerials) {
  ssl.SetSSLCryptLib(cryWinCrypt);
  ssl.LerCertificadosStore();  // no default folder: an empty store
  EXPECT_EQ(ssl.ListaCertificados().Count(), 0);
  ssl.SetNumeroSerie("0123");
  EXPECT_EQ(ExceptionMessage([&] { ssl.CarregarCertificado(); }),
            "Certificado Série: \"0123\", não encontrado!");
  // A store named explicitly must exist: here the missing folder raises, where the missing default
  // folder only gave an empty list.
  ssl.SetStoreName("/nao/existe");
  EXPECT_EQ(ExceptionMessage([&] { ssl.LerCertificadosStore(); }),
            "TDFeWinCrypt. Erro ao abrir StoreName: /nao/existe Location: 2");
  // An absolute name is a folder of its own.
  ssl.SetStoreName(TestPki().folder.string());
  ssl.SetSenha(TestPki().password);
  ssl.LerCertificadosStore();
  // A lower bound, so that further PFX files in the PKI folder do not break the test.
  EXPECT_GE(ssl.ListaCertificados().Count(), 7);
}

// Nothing is taken through a link planted at the store's place or in it.
TEST_F(CertificateStore, LinksAtTheFolderOrItsFilesAreNotFollowed) {
  test::TempDir planted;
  std::filesystem::copy_file(TestPki().company_open_pfx, planted / "plantado.pfx");
  // Only the parent is made here. StoreFolder() would create "certs" as a real folder, and the
  // link could then not be put in its place.
  std::filesystem::create_directories(home_ / "velnor");
  std::filesystem::create_directory_symlink(planted.path(), home_ / "velnor" / "certs");
  ssl.SetSSLCryptLib(cryWinCrypt);
  ssl.LerCertificadosStore();
  EXPECT_EQ(ssl.ListaCertificados().Count(), 0);

  // Removes the link itself and not its target, so plantado.pfx is still there for the second
  // half. StoreFolder() then makes a real folder.
  std::filesystem::remove(home_ / "velnor" / "certs");
  std::filesystem::create_symlink(planted / "plantado.pfx", StoreFolder() / "ligado.pfx");
  AddToStore(TestPki().company_open_pfx, "empresa.pfx");
  ssl.LerCertificadosStore();
  // The link and the real file hold the same PFX, so a count of 1 shows that the entry was left
  // out for being a link and not for its content.
  EXPECT_EQ(ssl.ListaCertificados().Count(), 1);
}

TEST_F(CertificateStore, SelectionWithoutADisplayChoosesNothing) {
  AddToStore(TestPki().company_open_pfx, "empresa.pfx");
  ssl.SetSSLCryptLib(cryWinCrypt);
  // Choosing nothing is an empty result and not an exception, and the one entry in the store is
  // not loaded in its place.
  EXPECT_EQ(ssl.SelecionarCertificado(), "");
  EXPECT_FALSE(ssl.CertificadoLido());
}

struct PfxCase {
  const char* name;
  // A pointer to member, so the table names a field and the path is read from TestPki() only where
  // a case is used.
  std::filesystem::path TestPkiFiles::*file;
  const char* cnpj;  // empty: the CPF of the PKI
};

class PfxVariants : public ::testing::TestWithParam<TSSLCryptLib> {};

TEST_P(PfxVariants, EachLoadsWithItsHolderNumber) {
  const PfxCase cases[] = {
      {"company", &TestPkiFiles::company_pfx, "11222333000181"},
      {"keyless CA bag first", &TestPkiFiles::keyless_first_pfx, "11222333000181"},
      {"CN without colon", &TestPkiFiles::plain_cn_pfx, "11222333000181"},
      {"legacy encryption", &TestPkiFiles::legacy_pfx, "11222333000181"},
      {"e-CPF", &TestPkiFiles::person_pfx, ""},
  };
  // Each case gets a fresh facade, so no certificate or password carries over from the one before.
  for (const PfxCase& c : cases) {
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(GetParam());
    ssl.SetArquivoPFX((TestPki().*c.file).string());
    ssl.SetSenha(TestPki().password);
    // Tests the first character: an empty string starts with its terminator, which is zero, and so
    // selects the CPF.
    const std::string expected = *c.cnpj ? c.cnpj : TestPki().cpf;
    // Nothing has called CarregarCertificado yet; reading the field is what loads the certificate.
    // The checks on DadosPFX and ArquivoPFX below therefore see the state after loading, with the
    // file's bytes kept and its path cleared.
    EXPECT_EQ(ssl.CertCNPJ(), expected) << c.name;
    EXPECT_EQ(ssl.CertTipo(), tpcA1) << c.name;
    EXPECT_EQ(ssl.DadosPFX(), test::ReadBytes(TestPki().*c.file)) << c.name;
    EXPECT_EQ(ssl.ArquivoPFX(), "") << c.name;
  }
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(GetParam());
  ssl.SetArquivoPFX(TestPki().expired_pfx.string());
  ssl.SetSenha(TestPki().password);
  EXPECT_LT(ssl.CertDataVenc(), Now());
  // A new path on the same facade replaces the certificate already loaded, while the password set
  // above stays in force.
  ssl.SetArquivoPFX(TestPki().expiring_pfx.string());
  EXPECT_NEAR(ssl.GetCertDataVenc() - Now(), 10.0, 0.1);
}

TEST_P(PfxVariants, SignaturesVerifyWithThePublicKeyAlone) {
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(GetParam());
  ssl.SetArquivoPFX(TestPki().company_pfx.string());
  ssl.SetSenha(TestPki().password);
  const std::string data = "<infNFe Id=\"NFe1\">conteúdo</infNFe>";
  const std::string sha1 = ssl.CalcHash(data, dgstSHA1, outBinary, true);
  const std::string sha256 = ssl.CalcHash(data, dgstSHA256, outBinary, true);
  // 256 bytes are the 2048 bits of the RSA modulus.
  EXPECT_EQ(sha1.size(), 256u);
  EXPECT_TRUE(VerifiesWithPublicKey(data, sha1, EVP_sha1()));
  EXPECT_TRUE(VerifiesWithPublicKey(data, sha256, EVP_sha256()));
  EXPECT_FALSE(VerifiesWithPublicKey(data + " ", sha256, EVP_sha256()));
  EXPECT_TRUE(ssl.ValidarHash(data, dgstSHA256, sha256, true));
  // An RSA signature of this kind carries the digest's identity, so one made with SHA-1 does not
  // pass as SHA-256.
  EXPECT_FALSE(ssl.ValidarHash(data, dgstSHA256, sha1, true));
  // A signature whose first byte is zero keeps the full modulus length.
  bool leadingZero = false;
  // The message changes each round because the same one would give the same signature again. At
  // least about 1 signature in 256 starts with a zero byte, so 4000 rounds without one have a
  // chance of less than one in a million.
  for (int i = 0; i < 4000 && !leadingZero; ++i) {
    const std::string message = "nota " + std::to_string(i);
    const std::string signature = ssl.CalcHash(message, dgstSHA1, outBinary, true);
    if (signature[0] != '\0') continue;
    leadingZero = true;
    EXPECT_EQ(signature.size(), 256u);
    EXPECT_TRUE(VerifiesWithPublicKey(message, signature, EVP_sha1()));
  }
  // Also fails if leading zeros were stripped, since no signature would then start with a zero
  // byte.
  EXPECT_TRUE(leadingZero);
  // A long stream goes through in blocks.
  const std::string big(100000, 'x');
  // The helper digests the data in a single call, so agreement shows that nothing is lost or
  // repeated between blocks.
  EXPECT_TRUE(VerifiesWithPublicKey(big, ssl.CalcHash(big, dgstSHA256, outBinary, true),
                                    EVP_sha256()));
}

TEST_P(PfxVariants, BadPfxDataIsRefused) {
  // The store back-end tells a wrong password from data that is no PFX; the OpenSSL one gives the
  // same text for both.
  const bool store = GetParam() == cryWinCrypt;
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(GetParam());
  ssl.SetArquivoPFX(TestPki().company_pfx.string());
  ssl.SetSenha("errada");
  EXPECT_EQ(ExceptionMessage([&] { ssl.CarregarCertificado(); }),
            store ? "PFXDataToCertContextWinApi: Senha informada está errada"
                  : "Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada");
  EXPECT_FALSE(ssl.CertificadoLido());
  ssl.SetDadosPFX("isto não é um PFX");
  EXPECT_EQ(ExceptionMessage([&] { ssl.CarregarCertificado(); }),
            store ? "PFXDataToCertContextWinApi: DadosPFX informado não são válidos"
                  : "Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada");
  std::string truncated = test::ReadBytes(TestPki().company_pfx);
  truncated.resize(truncated.size() / 2);
  ssl.SetDadosPFX(truncated);
  // Only the refusal matters here, whatever its text: "(no exception)" is what ExceptionMessage
  // returns when nothing was thrown.
  EXPECT_NE(ExceptionMessage([&] { ssl.CarregarCertificado(); }), "(no exception)");
}

INSTANTIATE_TEST_SUITE_P(Backends, PfxVariants, ::testing::Values(cryWinCrypt, cryOpenSSL),
                         [](const auto& info) {
                           // GoogleTest builds the test name from this text and accepts only
                           // letters, digits and underscores in it.
                           return std::string(info.param == cryWinCrypt ? "WinCrypt" : "OpenSSL");
                         });

// A file opened once is handed out again, but only with its own password, and
// each holder owns its references.
TEST(Pkcs12Reader, AFileOpenedAgainNeedsItsPasswordAndGivesTheSameKey) {
  const std::string bytes = test::ReadBytes(TestPki().company_pfx);
  LoadedCertificate first, again, wrong;
  ASSERT_EQ(ReadPkcs12(bytes, TestPki().password, first), Pkcs12Result::kOk);
  // Comes after a successful opening on purpose: a result remembered by the bytes alone would be
  // handed out here despite the wrong password.
  EXPECT_EQ(ReadPkcs12(bytes, "errada", wrong), Pkcs12Result::kWrongPassword);
  EXPECT_FALSE(wrong.certificate);
  ASSERT_EQ(ReadPkcs12(bytes, TestPki().password, again), Pkcs12Result::kOk);
  EXPECT_EQ(X509_cmp(first.certificate.get(), again.certificate.get()), 0);
  EXPECT_EQ(EVP_PKEY_eq(first.privateKey.get(), again.privateKey.get()), 1);
  // Releasing the first holder must leave the second one's certificate and key usable.
  first.Reset();
  EXPECT_EQ(X509_check_private_key(again.certificate.get(), again.privateKey.get()), 1);
  EXPECT_EQ(ReadPkcs12("isto não é um PFX", TestPki().password, wrong), Pkcs12Result::kNotPkcs12);
}

// The company's certificate and key in a PFX of their own, under `password`:
// bytes no other test opens.
std::string PfxUnder(const std::string& password) {
  LoadedCertificate company;
  // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a function
  // that returns a string.
  EXPECT_EQ(ReadPkcs12(test::ReadBytes(TestPki().company_pfx), TestPki().password, company), Pkcs12Result::kOk);
  const std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(
      PKCS12_create(password.c_str(), "velnor", company.privateKey.get(), company.certificate.get(), nullptr, 0,
                    0, 0, 0, 0),
      PKCS12_free);
  // A null pointer makes i2d_PKCS12 allocate the buffer, which then has to be released with
  // OPENSSL_free once its bytes are copied.
  unsigned char* der = nullptr;
  const int size = i2d_PKCS12(p12.get(), &der);
  std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(size));
  OPENSSL_free(der);
  return bytes;
}

// Threads opening one file at once share one decryption and one key; threads
// with a wrong password among them fail, and their failure is not kept.
TEST(Pkcs12Reader, ThreadsOpeningOneFileAtOnceShareOneKey) {
  const std::string bytes = PfxUnder("paralelo");
  // Sized before the threads start, so each thread writes to its own element and no vector moves
  // its storage meanwhile.
  std::vector<LoadedCertificate> opened(4), refused(3);
  std::vector<Pkcs12Result> results(opened.size()), refusals(refused.size());
  {
    // The inner block ends by destroying the jthreads, which joins them. Results may be read only
    // after that.
    std::vector<std::jthread> threads;
    for (std::size_t i = 0; i < refused.size(); ++i)
      threads.emplace_back([&, i] { refusals[i] = ReadPkcs12(bytes, "errada", refused[i]); });
    for (std::size_t i = 0; i < opened.size(); ++i)
      threads.emplace_back([&, i] { results[i] = ReadPkcs12(bytes, "paralelo", opened[i]); });
  }
  for (std::size_t i = 0; i < opened.size(); ++i) {
    ASSERT_EQ(results[i], Pkcs12Result::kOk);
    // Compares the pointers: the holders must share one key object, not merely hold equal keys.
    EXPECT_EQ(opened[i].privateKey.get(), opened[0].privateKey.get());
  }
  for (std::size_t i = 0; i < refused.size(); ++i) {
    EXPECT_EQ(refusals[i], Pkcs12Result::kWrongPassword);
    EXPECT_FALSE(refused[i].certificate);
  }
  EXPECT_EQ(ReadPkcs12(bytes, "errada", refused[0]), Pkcs12Result::kWrongPassword);
}

TEST(CertificateFields, HolderNumberFromTheAlternativeNames) {
  for (const auto& [pfx, number] : {std::pair{TestPki().company_pfx, TestPki().cnpj},
                                    std::pair{TestPki().person_pfx, TestPki().cpf}}) {
    LoadedCertificate loaded;
    ASSERT_EQ(ReadPkcs12(test::ReadBytes(pfx), TestPki().password, loaded), Pkcs12Result::kOk);
    // The person's certificate gives its CPF through this same function, despite the name.
    EXPECT_EQ(CnpjFromAlternativeNames(loaded.certificate.get()), number);
  }
  LoadedCertificate server;
  FILE* file = std::fopen(TestPki().server_cert.c_str(), "rb");
  server.certificate.reset(PEM_read_X509(file, nullptr, nullptr, nullptr));
  std::fclose(file);
  EXPECT_EQ(CnpjFromAlternativeNames(server.certificate.get()), "");
}

// In a process of its own, whose default library context never had the legacy
// provider: an old PFX is then reported as such, not as a wrong password.
TEST(LegacyPfxDeathTest, WithoutTheLegacyProviderSaysSo) {
  // This style runs the test binary afresh for the child. A plain fork would inherit any provider
  // that earlier tests had already loaded.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto loadLegacyPfx = [](TSSLCryptLib lib) {
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(lib);
    ssl.SetArquivoPFX(TestPki().legacy_pfx.string());
    ssl.SetSenha(TestPki().password);
    return ExceptionMessage([&] { ssl.CarregarCertificado(); });
  };
  // The variable is set in the child alone and points to an empty folder, where no provider module
  // can be found. The messages go to standard error because that is the stream EXPECT_EXIT
  // matches.
  EXPECT_EXIT(
      {
        TestPki();  // made first: the PKI tool needs the provider itself
        test::TempDir noModules;
        ::setenv("OPENSSL_MODULES", noModules.path().c_str(), 1);
        std::cerr << loadLegacyPfx(cryWinCrypt) << '\n' << loadLegacyPfx(cryOpenSSL) << '\n';
        std::exit(0);
      },
      ::testing::ExitedWithCode(0),
      "PFXDataToCertContextWinApi: O certificado usa criptografia antiga e o provedor "
      "\"legacy\" do OpenSSL não está instalado\nErro ao ler informações do Certificado.\r\n"
      "O certificado usa criptografia antiga");
}

TEST(WinCryptBackend, DigestRules) {
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(cryWinCrypt);
  EXPECT_EQ(ExceptionMessage([&] { ssl.CalcHash("abc", dgstRMD160); }),
            "Digest dgstRMD160 não suportado em TDFeWinCrypt");
  // This back-end takes dgstSHA as another name for SHA-1; the OpenSSL one refuses it, as the next
  // test shows.
  EXPECT_EQ(ssl.CalcHash("abc", dgstSHA, outHexa), ssl.CalcHash("abc", dgstSHA1, outHexa));
  // The last argument asks for a signature, which needs a certificate, and no source has been set.
  // The plain digests above need none.
  EXPECT_EQ(ExceptionMessage([&] { ssl.CalcHash("abc", dgstMD5, outHexa, true); }),
            "DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados ! , erro: $00000000");
}

TEST(OpenSslBackend, DigestsByNameAndRefusedStore) {
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(cryOpenSSL);
  EXPECT_EQ(ssl.CalcHash("abc", dgstRMD160), "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC");
  EXPECT_EQ(ExceptionMessage([&] { ssl.CalcHash("abc", dgstSHA); }),
            "Erro ao carregar Digest: sha");
  EXPECT_EQ(ExceptionMessage([&] { ssl.SelecionarCertificado(); }),
            "\"SelecionarCertificado\" não suportado em: TDFeOpenSSL");
  EXPECT_EQ(ExceptionMessage([&] { ssl.LerCertificadosStore(); }),
            "\"LerCertificadosStore\" não suportado em: TDFeOpenSSL");
  // A cast to a reference throws std::bad_cast if the facade holds another back-end, so the test
  // cannot go on with the wrong one.
  auto& backend = dynamic_cast<TDFeOpenSSL&>(ssl.SSLCryptClass());
  EXPECT_FALSE(backend.OpenSSLOldVersion());
  EXPECT_EQ(backend.Versao().rfind("OpenSSL 3", 0), 0u);
}

TEST(PublicCertificate, LoadsWithoutKeyAndChecksSignatures) {
  for (TSSLCryptLib lib : {cryWinCrypt, cryOpenSSL}) {
    TDFeSSL signer;
    signer.SetSSLCryptLib(lib);
    signer.SetArquivoPFX(TestPki().company_pfx.string());
    signer.SetSenha(TestPki().password);
    const std::string signature = signer.CalcHash("dados", dgstSHA1, outBinary, true);
    const std::string der = signer.DadosCertificado().DERBase64();

    TDFeSSL checker;
    checker.SetSSLCryptLib(lib);
    // Unusable input gives false and not an exception, and the same facade can still load a good
    // certificate afterwards.
    EXPECT_FALSE(checker.CarregarCertificadoPublico(""));
    EXPECT_FALSE(checker.CarregarCertificadoPublico("não é base64"));
    ASSERT_TRUE(checker.CarregarCertificadoPublico(der));
    EXPECT_EQ(checker.DadosCertificado().CNPJ(), TestPki().cnpj);
    // The checker was given only the certificate's Base64 text, so this shows that validation
    // needs no private key or password.
    EXPECT_TRUE(checker.ValidarHash("dados", dgstSHA1, signature, true));
  }
}

}  // namespace
}  // namespace velnor
