// The crypt back-ends' loading of the certificate the facade's settings name:
// its data, its PFX file, or a PFX downloaded from its address and cached in that file.

#include <filesystem>

#include "nfe/dfe/kesp_exceptions.h"
#include "platform/base/errors.h"
#include "platform/base/file_faults.h"
#include "platform/files/file_identity.h"
#include "platform/files/files.h"
#include "platform/files/named_file.h"
#include "platform/time/clock.h"
#include "transport/security/dfe_ssl.h"
#include "transport/security/dfe_ssl_crypt_class.h"

namespace velnor {

namespace {

constexpr std::string_view kCertificateFileWhat = "Arquivo do certificado";

// Modification day of a file as a TDateTime day number; 0 when unknown.
int ModificationDay(const std::string& path) {
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(path, ec);
  if (ec) return 0;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::file_clock::to_sys(written).time_since_epoch());
  return static_cast<int>(UnixSecondsToLocalDateTime(seconds.count()));
}

}  // namespace

std::string TDFeSSLCryptClass::GetCertPFXData() { return FpDFeSSL.DadosPFX(); }

void TDFeSSLCryptClass::CarregarCertificado() {
  DescarregarCertificado();
  Clear();
  try {
    if (!FpDFeSSL.URLPFX().empty())
      CarregarCertificadoDeURLPFX();
    else if (!FpDFeSSL.DadosPFX().empty())
      CarregarCertificadoDeDadosPFX();
    else if (!FpDFeSSL.ArquivoPFX().empty())
      CarregarCertificadoDeArquivoPFX();
    else if (!FpDFeSSL.NumeroSerie().empty())
      CarregarCertificadoDeNumeroSerie();
    else
      throw EKespDFeException("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !");
    PreencherDadosCertificado();
  } catch (...) {
    // A cached file read on the way may have filled the data: nothing stays loaded.
    DescarregarCertificado();
    throw;
  }
  FpCertificadoLido = true;
}

void TDFeSSLCryptClass::CarregarCertificadoDeArquivoPFX() {
  const std::string path = FpDFeSSL.ArquivoPFX();
  // A FIFO or a device is named as what it is, and never waited on; a link, or
  // another user's file in a folder others may write, is never read.
  std::optional<std::string> bytes;
  try {
    bytes = ReadNamedFile(path, kFileReadLimit, kCertificateFileWhat);
  } catch (const EFileError& e) {
    throw EKespDFeException(e.what());
  }
  if (!bytes) throw EKespDFeException("Arquivo: " + path + " não encontrado");
  FpDFeSSL.SetDadosPFX(*bytes);
  CarregarCertificadoDeDadosPFX();
}

void TDFeSSLCryptClass::CarregarCertificadoDeURLPFX() {
  const std::string file = FpDFeSSL.ArquivoPFX();
  const std::string url = FpDFeSSL.URLPFX();
  std::error_code ec;
  std::string cachedCNPJ;
  bool cacheGood = false;
  if (!file.empty() && IdentityAt(file)) {
    try {
      CarregarCertificadoDeArquivoPFX();
      PreencherDadosCertificado();
      cachedCNPJ = FpDadosCertificado.CNPJ();
      const int today = static_cast<int>(Now());
      const int daysLeft = static_cast<int>(FpDadosCertificado.DataVenc()) - today;
      cacheGood = daysLeft > 15 || ModificationDay(file) >= today;
    } catch (const EKespDFeException&) {
      // A cache that no longer opens is downloaded again, not kept forever.
      DescarregarCertificado();
    }
  }
  if (cacheGood) return;

  std::string downloaded;
  {
    const bool useCertificate = FpDFeSSL.UseCertificateHTTP();
    FpDFeSSL.SetUseCertificateHTTP(false);
    try {
      downloaded = FpDFeSSL.HTTPGet(url);
    } catch (...) {
      FpDFeSSL.SetUseCertificateHTTP(useCertificate);
      throw;
    }
    FpDFeSSL.SetUseCertificateHTTP(useCertificate);
    const int code = FpDFeSSL.HTTPResultCode();
    if (code < 200 || code > 202)
      throw EKespDFeException("Http erro " + std::to_string(code) +
                              ", baixando Certificado de " + url);
  }
  if (downloaded.empty()) throw EKespDFeException("Certificado obtido de " + url + " é inválido");
  try {
    FpDFeSSL.SetDadosPFX(downloaded);
    DescarregarCertificado();
    CarregarCertificadoDeDadosPFX();
  } catch (const std::exception&) {
    throw EKespDFeException("Certificado obtido de " + url + " é inválido");
  }
  if (!cachedCNPJ.empty()) {
    PreencherDadosCertificado();
    if (FpDadosCertificado.CNPJ() != cachedCNPJ)
      throw EKespDFeException("CNPJ do Certificado obtido de " + url +
                              " é diferente do CNPJ atual");
  }
  if (!file.empty()) {
    std::filesystem::path target(file);
    if (target.has_parent_path()) MakeFolders(target.parent_path(), ec);
    try {
      PlaceFileContent(target, downloaded, 0666);
    } catch (const std::exception&) {
      // The certificate is loaded; only the copy for the next run is missing.
    }
  }
}

}  // namespace velnor
