#include "tools/testpki/test_pki.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fiscal/base/kesp_exception.h"
#include "platform/files/entered_folder.h"
#include "platform/files/named_file.h"

namespace velnor::testpki {
namespace {

template <auto Free>
struct Deleter {
  template <typename T>
  void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509_free>>;
using Pkcs12Ptr = std::unique_ptr<PKCS12, Deleter<PKCS12_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO_free_all>>;
using NamesPtr = std::unique_ptr<GENERAL_NAMES, Deleter<GENERAL_NAMES_free>>;

[[noreturn]] void Fail(const std::string& what) {
  std::string reason;
  if (unsigned long code = ERR_get_error()) {
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    reason = std::string(": ") + text;
  }
  ERR_clear_error();
  throw EKespException("test PKI: " + what + reason);
}

void Check(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// A library context of its own with the legacy provider, so that the process's
// default context stays as the code under test finds it.
class LibraryContext {
 public:
  LibraryContext() : ctx_(OSSL_LIB_CTX_new()) {
    Check(ctx_ != nullptr, "OSSL_LIB_CTX_new");
    default_ = OSSL_PROVIDER_load(ctx_, "default");
    legacy_ = OSSL_PROVIDER_load(ctx_, "legacy");
    Check(default_ != nullptr, "default provider");
    Check(legacy_ != nullptr, "legacy provider");
  }
  ~LibraryContext() {
    if (legacy_) OSSL_PROVIDER_unload(legacy_);
    if (default_) OSSL_PROVIDER_unload(default_);
    OSSL_LIB_CTX_free(ctx_);
  }
  LibraryContext(const LibraryContext&) = delete;
  LibraryContext& operator=(const LibraryContext&) = delete;
  OSSL_LIB_CTX* get() const { return ctx_; }

 private:
  OSSL_LIB_CTX* ctx_;
  OSSL_PROVIDER* default_ = nullptr;
  OSSL_PROVIDER* legacy_ = nullptr;
};

KeyPtr NewRsaKey(OSSL_LIB_CTX* ctx) {
  KeyPtr key(EVP_PKEY_Q_keygen(ctx, nullptr, "RSA", static_cast<size_t>(2048)));
  Check(key != nullptr, "RSA key generation");
  return key;
}

struct OtherName {
  const char* oid;
  std::string value;
};

struct CertSpec {
  std::vector<std::pair<const char*, std::string>> subject;  // in DER order
  std::vector<OtherName> other_names;
  std::vector<std::string> dns_names;
  std::vector<std::string> ip_addresses;
  bool ca = false;
  bool server = false;
  // Seconds from now: ten years back, so that a note issued, or a clock fixed,
  // at a date of the tests' past still falls within every certificate.
  long valid_from = -10L * 365 * 24 * 3600;
  std::time_t valid_until = 0;    // absolute
};

void AddSubjectAltNames(X509* cert, const CertSpec& spec) {
  NamesPtr names(GENERAL_NAMES_new());
  Check(names != nullptr, "GENERAL_NAMES_new");
  for (const OtherName& other : spec.other_names) {
    GENERAL_NAME* name = GENERAL_NAME_new();
    ASN1_OBJECT* oid = OBJ_txt2obj(other.oid, 1);
    ASN1_OCTET_STRING* octets = ASN1_OCTET_STRING_new();
    ASN1_TYPE* value = ASN1_TYPE_new();
    Check(name && oid && octets && value, "otherName");
    ASN1_OCTET_STRING_set(octets, reinterpret_cast<const unsigned char*>(other.value.data()),
                          static_cast<int>(other.value.size()));
    ASN1_TYPE_set(value, V_ASN1_OCTET_STRING, octets);
    GENERAL_NAME_set0_othername(name, oid, value);
    sk_GENERAL_NAME_push(names.get(), name);
  }
  for (const std::string& dns : spec.dns_names) {
    GENERAL_NAME* name = GENERAL_NAME_new();
    ASN1_IA5STRING* text = ASN1_IA5STRING_new();
    Check(name && text, "dNSName");
    ASN1_STRING_set(text, dns.data(), static_cast<int>(dns.size()));
    GENERAL_NAME_set0_value(name, GEN_DNS, text);
    sk_GENERAL_NAME_push(names.get(), name);
  }
  for (const std::string& ip : spec.ip_addresses) {
    GENERAL_NAME* name = GENERAL_NAME_new();
    ASN1_OCTET_STRING* address = a2i_IPADDRESS(ip.c_str());
    Check(name && address, "iPAddress");
    GENERAL_NAME_set0_value(name, GEN_IPADD, address);
    sk_GENERAL_NAME_push(names.get(), name);
  }
  if (sk_GENERAL_NAME_num(names.get()) > 0)
    Check(X509_add1_ext_i2d(cert, NID_subject_alt_name, names.get(), 0, X509V3_ADD_DEFAULT) == 1,
          "subjectAltName");
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX v3;
  X509V3_set_ctx(&v3, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_nconf_nid(nullptr, &v3, nid, value);
  Check(ext != nullptr, value);
  Check(X509_add_ext(cert, ext, -1) == 1, value);
  X509_EXTENSION_free(ext);
}

// A serial of 16 random bytes with the high bit set, so that its DER integer
// starts with a "00" pair as many issued certificates' do.
void SetSerial(X509* cert) {
  unsigned char bytes[16];
  Check(RAND_bytes(bytes, sizeof bytes) == 1, "RAND_bytes");
  bytes[0] |= 0x80;
  BIGNUM* number = BN_bin2bn(bytes, sizeof bytes, nullptr);
  Check(number && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert)), "serial");
  BN_free(number);
}

CertPtr MakeCert(OSSL_LIB_CTX* ctx, const CertSpec& spec, EVP_PKEY* key, X509* issuer,
                 EVP_PKEY* issuer_key) {
  CertPtr cert(X509_new_ex(ctx, nullptr));
  Check(cert != nullptr, "X509_new");
  X509_set_version(cert.get(), 2);
  SetSerial(cert.get());
  X509_NAME* subject = X509_get_subject_name(cert.get());
  for (const auto& [field, value] : spec.subject)
    Check(X509_NAME_add_entry_by_txt(subject, field, MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char*>(value.c_str()), -1,
                                     -1, 0) == 1,
          field);
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), spec.valid_from);
  ASN1_TIME_set(X509_getm_notAfter(cert.get()), spec.valid_until);
  X509_set_pubkey(cert.get(), key);

  AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  if (issuer) AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
  if (spec.ca) {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    if (spec.server) {
      AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
      AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    } else {
      AddExtension(cert.get(), signer, NID_key_usage,
                   "critical,digitalSignature,nonRepudiation,keyEncipherment");
      AddExtension(cert.get(), signer, NID_ext_key_usage, "clientAuth,emailProtection");
    }
  }
  AddSubjectAltNames(cert.get(), spec);
  Check(X509_sign(cert.get(), issuer_key ? issuer_key : key, EVP_sha256()) > 0, "X509_sign");
  return cert;
}

// Private keys and the files that hold them are the owner's alone.
constexpr mode_t kPrivateMode = 0600;
constexpr mode_t kPublicMode = 0644;

// A file of the PKI: a name in its folder, entered as the program enters the
// folders it writes (platform/files/entered_folder.h).
struct Place {
  const EnteredFolder& folder;
  std::string name;
  std::filesystem::path Path() const { return folder / name; }
};

// Another user's file at the name (made first, in a folder others may write)
// is refused, for what went into it would be theirs to read.
void RefuseAnotherUsersFile(const Place& place) {
  struct stat found {};
  if (::fstatat(place.folder.Descriptor(), place.name.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0 &&
      found.st_uid != ::geteuid())
    Fail("O arquivo \"" + place.Path().string() + "\" é de outro usuário; nada foi gravado");
}

// A new file made at the name, with `mode` whatever the umask: one of the
// user's own there before is removed first; another user's is refused. Made
// exclusively, so that nothing put there meanwhile is written through.
BioPtr OpenForWriting(const Place& place, mode_t mode) {
  const std::filesystem::path path = place.Path();
  const int folder = place.folder.Descriptor();
  RefuseAnotherUsersFile(place);
  if (::unlinkat(folder, place.name.c_str(), 0) != 0 && errno != ENOENT) Fail("cannot replace " + path.string());
  const int fd = ::openat(folder, place.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) Fail("cannot write " + path.string());
  if (::fchmod(fd, mode) != 0) {
    ::close(fd);
    Fail("cannot set the mode of " + path.string());
  }
  BioPtr bio(BIO_new_fd(fd, BIO_CLOSE));
  if (!bio) {
    ::close(fd);
    Fail("cannot write " + path.string());
  }
  return bio;
}

void WriteCertPem(const Place& path, X509* cert) {
  BioPtr bio = OpenForWriting(path, kPublicMode);
  Check(PEM_write_bio_X509(bio.get(), cert) == 1, "PEM_write_bio_X509");
}

void WriteKeyPem(const Place& path, EVP_PKEY* key) {
  BioPtr bio = OpenForWriting(path, kPrivateMode);
  Check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
        "PEM_write_bio_PrivateKey");
}

enum class PfxLayout {
  kStandard,      // keyed certificate, then the CA; AES-256, SHA-256 MAC
  kKeylessFirst,  // the CA's key-less bag ahead of the keyed certificate
  kLegacy,        // RC2-40 certificates, 3DES key, SHA-1 MAC
};

// Builds the bags one by one, so that their order and algorithms are ours.
void WritePfx(OSSL_LIB_CTX* ctx, const Place& path, const std::string& password,
              EVP_PKEY* key, X509* cert, X509* ca, PfxLayout layout = PfxLayout::kStandard) {
  const char* pass = password.c_str();
  const bool legacy = layout == PfxLayout::kLegacy;
  const int cert_nid = legacy ? NID_pbe_WithSHA1And40BitRC2_CBC : NID_aes_256_cbc;
  const int key_nid = legacy ? NID_pbe_WithSHA1And3_Key_TripleDES_CBC : NID_aes_256_cbc;
  const int iterations = 2048;

  unsigned char key_id[EVP_MAX_MD_SIZE];
  unsigned int key_id_length = 0;
  Check(X509_digest(cert, EVP_sha1(), key_id, &key_id_length) == 1, "X509_digest");

  STACK_OF(PKCS12_SAFEBAG)* cert_bags = nullptr;
  if (layout == PfxLayout::kKeylessFirst) Check(PKCS12_add_cert(&cert_bags, ca), "CA bag");
  PKCS12_SAFEBAG* keyed = PKCS12_add_cert(&cert_bags, cert);
  Check(keyed && PKCS12_add_localkeyid(keyed, key_id, static_cast<int>(key_id_length)),
        "keyed cert bag");
  if (layout != PfxLayout::kKeylessFirst) Check(PKCS12_add_cert(&cert_bags, ca), "CA bag");

  STACK_OF(PKCS12_SAFEBAG)* key_bags = nullptr;
  PKCS12_SAFEBAG* key_bag =
      PKCS12_add_key_ex(&key_bags, key, 0, iterations, key_nid, pass, ctx, nullptr);
  Check(key_bag && PKCS12_add_localkeyid(key_bag, key_id, static_cast<int>(key_id_length)),
        "key bag");

  STACK_OF(PKCS7)* safes = nullptr;
  const bool ok =
      PKCS12_add_safe_ex(&safes, cert_bags, cert_nid, iterations, pass, ctx, nullptr) &&
      PKCS12_add_safe_ex(&safes, key_bags, -1, 0, nullptr, ctx, nullptr);
  sk_PKCS12_SAFEBAG_pop_free(cert_bags, PKCS12_SAFEBAG_free);
  sk_PKCS12_SAFEBAG_pop_free(key_bags, PKCS12_SAFEBAG_free);
  if (!ok) {
    sk_PKCS7_pop_free(safes, PKCS7_free);
    Fail("PKCS12_add_safe");
  }
  Pkcs12Ptr p12(PKCS12_add_safes_ex(safes, 0, ctx, nullptr));
  sk_PKCS7_pop_free(safes, PKCS7_free);
  Check(p12 != nullptr, "PKCS12_add_safes");
  Check(PKCS12_set_mac(p12.get(), pass, -1, nullptr, 0, iterations,
                       legacy ? EVP_sha1() : EVP_sha256()) == 1,
        "PKCS12_set_mac");
  BioPtr bio = OpenForWriting(path, kPrivateMode);
  Check(i2d_PKCS12_bio(bio.get(), p12.get()) == 1, "i2d_PKCS12_bio");
}

// Subject of an ICP-Brasil style end-entity certificate.
std::vector<std::pair<const char*, std::string>> IcpSubject(const std::string& kind,
                                                            const std::string& cn) {
  return {{"C", "BR"},
          {"O", "ICP-Brasil"},
          {"ST", "SP"},
          {"L", "São Paulo"},
          {"OU", "Secretaria da Receita Federal do Brasil - RFB"},
          {"OU", kind},
          {"OU", "Certificado de teste"},
          {"CN", cn}};
}

// Company data of the otherNames: responsible person's birth date, CPF, NIS, RG
// and issuer; the same layout as the person's own 2.16.76.1.3.1.
std::string PersonData(const std::string& cpf) {
  return "01011980" + cpf + "00000000000" + "000000000000000" + "SSPSP ";
}

}  // namespace

void WriteTestPki(const TestPkiOptions& o) {
  LibraryContext library;
  OSSL_LIB_CTX* ctx = library.get();
  // The folder as named, made when missing; a link at its name, or another
  // user's folder in a folder others may write, is refused.
  const EnteredFolder folder = EnterNamedFolder(o.folder, 0755);
  auto at = [&](const char* name) { return Place{folder, name}; };
  // Another user's file at any name ends the run before anything is written.
  for (const char* name : files::kAll) RefuseAnotherUsersFile(at(name));
  const std::time_t now = std::time(nullptr);
  const std::time_t in_years = now + 3L * 365 * 24 * 3600;

  KeyPtr ca_key = NewRsaKey(ctx);
  CertSpec ca_spec;
  ca_spec.subject = {{"C", "BR"}, {"O", "ICP-Brasil"}, {"OU", "Velnor testes"},
                     {"CN", "AC TESTE VELNOR RFB v5"}};
  ca_spec.ca = true;
  ca_spec.valid_until = now + 10L * 365 * 24 * 3600;
  CertPtr ca = MakeCert(ctx, ca_spec, ca_key.get(), nullptr, nullptr);
  WriteCertPem(at(files::kCaCert), ca.get());
  WriteKeyPem(at(files::kCaKey), ca_key.get());

  auto end_entity = [&](const std::string& kind, const std::string& cn,
                        std::vector<OtherName> other_names, std::time_t until) {
    CertSpec spec;
    spec.subject = IcpSubject(kind, cn);
    spec.other_names = std::move(other_names);
    spec.valid_until = until;
    if (until < now) spec.valid_from = -2L * 365 * 24 * 3600;
    return spec;
  };
  const std::vector<OtherName> company_names = {{"2.16.76.1.3.4", PersonData(o.cpf)},
                                                {"2.16.76.1.3.2", "RESPONSAVEL DE TESTE"},
                                                {"2.16.76.1.3.3", o.cnpj},
                                                {"2.16.76.1.3.7", "000000000000"}};

  // The A1 company certificate.
  KeyPtr company_key = NewRsaKey(ctx);
  CertPtr company =
      MakeCert(ctx, end_entity("RFB e-CNPJ A1", o.name + ":" + o.cnpj, company_names, in_years),
               company_key.get(), ca.get(), ca_key.get());
  WriteCertPem(at(files::kCompanyCert), company.get());
  WriteKeyPem(at(files::kCompanyKey), company_key.get());
  WritePfx(ctx, at(files::kCompanyPfx), o.password, company_key.get(), company.get(), ca.get());
  WritePfx(ctx, at(files::kCompanyOpenPfx), "", company_key.get(), company.get(), ca.get());
  WritePfx(ctx, at(files::kKeylessFirstPfx), o.password, company_key.get(), company.get(),
           ca.get(), PfxLayout::kKeylessFirst);
  WritePfx(ctx, at(files::kLegacyPfx), o.password, company_key.get(), company.get(), ca.get(),
           PfxLayout::kLegacy);

  // The server of the tests, on the loopback address.
  KeyPtr server_key = NewRsaKey(ctx);
  CertSpec server_spec;
  server_spec.subject = {{"C", "BR"}, {"O", "Velnor testes"}, {"CN", "127.0.0.1"}};
  server_spec.dns_names = {"localhost"};
  server_spec.ip_addresses = {"127.0.0.1"};
  server_spec.server = true;
  server_spec.valid_until = in_years;
  CertPtr server = MakeCert(ctx, server_spec, server_key.get(), ca.get(), ca_key.get());
  WriteCertPem(at(files::kServerCert), server.get());
  WriteKeyPem(at(files::kServerKey), server_key.get());

  // Variants, on the company's key: key generation is most of the time taken.
  struct Variant {
    const char* file;
    CertSpec spec;
  };
  const std::time_t expiring = o.expiring ? o.expiring : now + 10L * 24 * 3600;
  const std::vector<Variant> variants = {
      {files::kPlainCnPfx, end_entity("RFB e-CNPJ A1", o.name, company_names, in_years)},
      {files::kPersonPfx, end_entity("RFB e-CPF A1", "PESSOA DE TESTE:" + o.cpf,
                                     {{"2.16.76.1.3.1", PersonData(o.cpf)}}, in_years)},
      {files::kExpiredPfx, end_entity("RFB e-CNPJ A1", o.name + ":" + o.cnpj, company_names,
                                      now - 24L * 3600)},
      {files::kExpiringPfx,
       end_entity("RFB e-CNPJ A1", o.name + ":" + o.cnpj, company_names, expiring)},
  };
  for (const Variant& variant : variants) {
    CertPtr cert = MakeCert(ctx, variant.spec, company_key.get(), ca.get(), ca_key.get());
    WritePfx(ctx, at(variant.file), o.password, company_key.get(), cert.get(), ca.get());
  }
}

}  // namespace velnor::testpki
