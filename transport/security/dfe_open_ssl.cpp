/*
 * Keeps a certificate, its private key and its chain in OpenSSL objects, and computes digests,
 * signatures and their checks with them. FCert is the shared state: loading from PFX or from a
 * bare public certificate fills it, and unloading empties it together with the base class's data.
 * The hashing methods load the certificate themselves when the part they need is absent. OpenSSL
 * failures are turned into EKespDFeException.
 */
#include "transport/security/dfe_open_ssl.h"

#include <array>
#include <cstdio>

#include <openssl/crypto.h>
#include <openssl/err.h>

#include "nfe/dfe/kesp_exceptions.h"
#include "platform/text/string_basics.h"
#include "platform/text/version_compare.h"
#include "transport/security/certificate_fields.h"
#include "transport/security/dfe_ssl.h"
#include "transport/security/evp_digest.h"
#include "transport/security/evp_sign.h"
#include "transport/security/pkcs12_reader.h"

namespace velnor {

namespace {

constexpr const char* kReadError = "Erro ao ler informações do Certificado.\r\n";

// The library's names of the digests, by TSSLDgst.
constexpr std::array<const char*, 8> kDigestNames{"md2",    "md4",  "md5",    "rmd160",
                                                  "sha",    "sha1", "sha256", "sha512"};

}  // namespace

TDFeOpenSSL::TDFeOpenSSL(TDFeSSL& ADFeSSL) : TDFeSSLCryptClass(ADFeSSL) { TDFeOpenSSL::Clear(); }

// Unloading happens here because a base destructor can no longer reach this class's override.
TDFeOpenSSL::~TDFeOpenSSL() { TDFeOpenSSL::DescarregarCertificado(); }

void TDFeOpenSSL::Clear() {
  TDFeSSLCryptClass::Clear();
  FVersion.clear();
  FOldVersion = false;
}

// Works once and keeps the result in FVersion until Clear empties it.
void TDFeOpenSSL::ComputeVersion() {
  if (!FVersion.empty()) return;
  const unsigned long number = OpenSSL_version_num();
  if (number > 0) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%09lX", number);
    const std::string d(digits);
    FVersion = d.substr(0, 2) + "." + d.substr(2, 2) + "." + d.substr(4, 2) + "." + d.substr(6, 3);
  } else {
    // Without a number, the second word of the text is taken: "OpenSSL 1.1.1k 25 Mar 2021" gives
    // "1.1.1k". The cut begins at the space itself, hence the Trim.
    const std::string textVersion = OpenSSL_version(OPENSSL_VERSION);
    const std::size_t start = textVersion.find(' ');
    const std::size_t end =
        start == std::string::npos ? std::string::npos : textVersion.find(' ', start + 1);
    if (start != std::string::npos)
      FVersion = text::Trim(textVersion.substr(start, end == std::string::npos ? end : end - start));
  }
  FOldVersion = CompareVersionTexts(FVersion, "1.1.0", '.') < 0;
}

std::string TDFeOpenSSL::OpenSSLVersion() {
  ComputeVersion();
  return OpenSSL_version(OPENSSL_VERSION);
}

bool TDFeOpenSSL::OpenSSLOldVersion() {
  ComputeVersion();
  return FOldVersion;
}

std::string TDFeOpenSSL::Versao() { return OpenSSLVersion(); }

// The returned pointers are borrowed from FCert and end with the next unload or load.
TCertContext TDFeOpenSSL::GetCertContextWinApi() {
  CarregarCertificadoSeNecessario();
  return {FCert.certificate.get(), FCert.privateKey.get(), FCert.chain.get()};
}

// The certificate's data is filled in on success alone; each other result raises with the common
// prefix and its own reason, a wrong password being the fallback guess.
void TDFeOpenSSL::CarregarCertificadoDeDadosPFX() {
  switch (ReadPkcs12(FpDFeSSL.DadosPFX(), FpDFeSSL.Senha(), FCert)) {
    case Pkcs12Result::kOk:
      FillData();
      return;
    case Pkcs12Result::kLegacyMissing:
      throw EKespDFeException(std::string(kReadError) + kLegacyProviderMissingMessage);
    case Pkcs12Result::kNoPrivateKey:
      throw EKespDFeException(std::string(kReadError) +
                              "Nenhum certificado com chave privada no arquivo");
    default:
      throw EKespDFeException(std::string(kReadError) + "Provavelmente a senha está errada");
  }
}

void TDFeOpenSSL::FillData() {
  FillCertificateData(FCert.certificate.get(), FpDadosCertificado);
  FpDadosCertificado.SetTipo(tpcA1);
}

// The old certificate is dropped first, so false means that none is loaded. After success there is
// a certificate but no private key, so it serves for checking signatures, while CalcHash with
// Assina loads the configured one.
bool TDFeOpenSSL::CarregarCertificadoPublico(std::string_view DadosX509Base64) {
  DescarregarCertificado();
  FCert.certificate = CertificateFromBase64(DadosX509Base64);
  if (!FCert.certificate) return false;
  FillData();
  return true;
}

void TDFeOpenSSL::DescarregarCertificado() {
  FCert.Reset();
  TDFeSSLCryptClass::DescarregarCertificado();
}

// The enum value is the index, so the table must keep the enum's order; index 6, for example,
// gives "sha256". A value past the table makes at() throw.
const EVP_MD* TDFeOpenSSL::DigestOf(TSSLDgst Digest) const {
  const std::string name = kDigestNames.at(Digest);
  const EVP_MD* md = FetchDigest(name);
  if (!md) throw EKespDFeException("Erro ao carregar Digest: " + name);
  return md;
}

std::string TDFeOpenSSL::CalcHash(std::istream& AStream, TSSLDgst Digest, bool Assina) {
  // Signing needs the private key, so its absence triggers a load even when a public certificate
  // is present.
  if (Assina && !FCert.privateKey) CarregarCertificado();
  const EVP_MD* md = DigestOf(Digest);
  try {
    return DigestOrSignStream(AStream, md, Assina ? FCert.privateKey.get() : nullptr);
  } catch (const std::runtime_error& e) {
    // The code is read before the error queue is cleared, as clearing would lose it; the clearing
    // keeps this failure from showing up in a later call.
    const std::string code = LastOpenSslErrorCode();
    ERR_clear_error();
    throw EKespDFeException(std::string(e.what()) + " , erro: " + code);
  }
}

bool TDFeOpenSSL::ValidarHash(std::istream& AStream, TSSLDgst Digest, std::string_view Hash,
                              bool Assinado) {
  // Checking needs the certificate's public key alone, so a certificate loaded without a private
  // key is enough.
  if (Assinado && !FCert.certificate) CarregarCertificado();
  const EVP_MD* md = DigestOf(Digest);
  try {
    if (Assinado)
      return VerifyStreamSignature(AStream, md, X509_get0_pubkey(FCert.certificate.get()), Hash);
    return Hash.find(DigestOrSignStream(AStream, md, nullptr)) != std::string_view::npos;
  } catch (const std::runtime_error& e) {
    ERR_clear_error();
    throw EKespDFeException(e.what());
  }
}

}  // namespace velnor
