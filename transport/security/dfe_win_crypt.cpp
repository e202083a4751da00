/*
 * Keeps one current certificate, found by serial number or read from PFX bytes, and hashes, signs
 * and verifies streams with it. A token certificate arrives without its key: its slot and object
 * are remembered, the password goes to the token as PIN while the certificate data is filled in,
 * and the key is fetched on first need. Unloading has to come before another certificate is
 * loaded, because the loaders set only the fields that their own source provides. PINs already
 * given are remembered by serial number across all instances.
 */
#include "transport/security/dfe_win_crypt.h"

#include <cstdio>
#include <set>

#include <openssl/crypto.h>
#include <openssl/err.h>

#include "fiscal/base/kesp_exception.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "platform/base/dialogs.h"
#include "platform/time/datetime.h"
#include "transport/security/certificate_fields.h"
#include "transport/security/certificate_store.h"
#include "transport/security/dfe_ssl.h"
#include "transport/security/evp_digest.h"
#include "transport/security/evp_sign.h"
#include "transport/security/pkcs12_reader.h"

namespace velnor {

namespace {

constexpr const char* kPfxPrefix = "PFXDataToCertContextWinApi: ";

// Serial numbers of the token certificates whose PIN this run has set; kept
// past static destruction for back-ends unloading late.
std::set<std::string>& PinList() {
  static auto* serials = new std::set<std::string>;
  return *serials;
}

// The mask keeps the text at 8 digits where long has 64 bits, so it fits the buffer; 42 gives
// "0000002A".
std::string Hex8(unsigned long code) {
  char text[16];
  std::snprintf(text, sizeof text, "%08lX", code & 0xFFFFFFFFUL);
  return text;
}

// Runs one hashing step; any failure comes back with OpenSSL's last code.
template <typename Step>
auto WithErrorCode(Step&& step) {
  try {
    return step();
  } catch (const std::exception& e) {
    // The code is read before the queue is emptied; in the other order the message would end in
    // $00000000. Exceptions raised inside the step keep their text and gain this suffix.
    const std::string code = LastOpenSslErrorCode();
    ERR_clear_error();
    throw EKespDFeException(std::string(e.what()) + " , erro: " + code);
  }
}

}  // namespace

TDFeWinCrypt::TDFeWinCrypt(TDFeSSL& ADFeSSL) : TDFeSSLCryptClass(ADFeSSL) { Clear(); }

TDFeWinCrypt::~TDFeWinCrypt() { TDFeWinCrypt::DescarregarCertificado(); }

std::string TDFeWinCrypt::Versao() {
  return std::string("libcrypto ") + OpenSSL_version(OPENSSL_VERSION_STRING);
}

TCertContext TDFeWinCrypt::GetCertContextWinApi() {
  if (!FpCertificado.certificate) CarregarCertificado();
  // A token key is not in FpCertificado until ChavePrivada puts it there, so without this call the
  // context of a token certificate could carry a null key.
  ChavePrivada();
  return {FpCertificado.certificate.get(), FpCertificado.privateKey.get(),
          FpCertificado.chain.get()};
}

std::string TDFeWinCrypt::GetCertPFXData() {
  // Bytes of a store folder entry were already kept when it was loaded; otherwise the facade's PFX
  // bytes are copied here. A token certificate with no such bytes gives an empty result.
  if (FpPFXData.empty()) {
    CarregarCertificadoSeNecessario();
    if (!FpDFeSSL.DadosPFX().empty()) FpPFXData = FpDFeSSL.DadosPFX();
  }
  return FpPFXData;
}

void TDFeWinCrypt::CarregarCertificadoDeDadosPFX() {
  unsigned long error = 0;
  switch (ReadPkcs12(FpDFeSSL.DadosPFX(), FpDFeSSL.Senha(), FpCertificado, &error)) {
    case Pkcs12Result::kOk:
      return;
    case Pkcs12Result::kNotPkcs12:
      throw EKespDFeException(std::string(kPfxPrefix) + "DadosPFX informado não são válidos");
    case Pkcs12Result::kWrongPassword:
      throw EKespDFeException(std::string(kPfxPrefix) + "Senha informada está errada");
    case Pkcs12Result::kLegacyMissing:
      throw EKespDFeException(std::string(kPfxPrefix) + kLegacyProviderMissingMessage);
    case Pkcs12Result::kNoPrivateKey:
      throw EKespDFeException(std::string(kPfxPrefix) +
                              "Falha ao localizar o Certificado com a Chave Privada.");
    // The only result whose message needs the code left in error, so it leaves the switch for the
    // throw below.
    case Pkcs12Result::kUnreadable:
      break;
  }
  throw EKespDFeException(std::string(kPfxPrefix) + "Falha em \"PFXImportCertStore\" Erro: " +
                          Hex8(error));
}

void TDFeWinCrypt::RaiseStoreError() const {
  throw EKespDFeException("TDFeWinCrypt. Erro ao abrir StoreName: " + FpDFeSSL.StoreName() +
                          " Location: " + std::to_string(FpDFeSSL.StoreLocation()));
}

void TDFeWinCrypt::CarregarCertificadoDeNumeroSerie() {
  auto entries = ReadCertificateStore(FpDFeSSL.StoreName(), FpDFeSSL.Senha());
  // A null result means the store could not be opened and raises; an opened store with no match
  // goes on to the tokens.
  if (!entries) RaiseStoreError();
  const std::string& serial = FpDFeSSL.NumeroSerie();
  for (CertificateStoreEntry& entry : *entries) {
    if (!SameSerial(SerialText(entry.certificate.certificate.get()), serial)) continue;
    FpCertificado = std::move(entry.certificate);
    FpPFXData = std::move(entry.pfxBytes);
    return;
  }
  // The tokens are read only when the folder has no match, so a certificate present in both is
  // taken from the folder, along with its PFX bytes.
  for (TokenCertificate& token : ReadTokenCertificates(PKCS11ModulePaths(FpDFeSSL.ModulosPKCS11()))) {
    if (!SameSerial(SerialText(token.certificate.get()), serial)) continue;
    FpCertificado.certificate = std::move(token.certificate);
    // The slot serves the PIN login and logout; the object serves the key fetch and marks the
    // certificate as a token one.
    FpTokenSlot = token.slot;
    FpTokenObject = token.object;
    return;
  }
  throw EKespDFeException("Certificado Série: \"" + serial + "\", não encontrado!");
}

void TDFeWinCrypt::PreencherDadosCertificado() {
  if (!FpCertificado.certificate) throw EKespDFeException("Certificado Digital não Carregado!");
  FillCertificateData(FpCertificado.certificate.get(), FpDadosCertificado);
  // The token test comes first: once ChavePrivada has fetched a token key, privateKey is set too
  // and would read as tpcA1.
  FpDadosCertificado.SetTipo(FpTokenObject            ? tpcA3
                             : FpCertificado.privateKey ? tpcA1
                                                        : tpcDesconhecido);
  FpCertificadoLido = true;
  DefinirPINSeNecessario();
}

void TDFeWinCrypt::DefinirPINSeNecessario() {
  const std::string serial = FpDadosCertificado.NumeroSerie();
  if (FpDadosCertificado.Tipo() != tpcA3 || FpDFeSSL.Senha().empty() || PinList().count(serial))
    return;
  try {
    DefinirPIN(FpDFeSSL.Senha(), false);
  } catch (const EKespDFeException&) {
    // Not tried again with the same PIN: a card blocks after a few wrong ones.
    FpDFeSSL.SetSenha("");
    throw;
  }
  // Also reached when DefinirPIN let some other failure pass, so the PIN is not sent again for
  // this serial until DescarregarCertificado removes it from the list.
  PinList().insert(serial);
}

void TDFeWinCrypt::DefinirPIN(const std::string& PIN, bool RaiseOthers) {
  const unsigned long result = TokenLogin(FpTokenSlot, PIN);
  switch (result) {
    case kCkrOk:
    case kCkrUserAlreadyLoggedIn:
    // An absent token counts as done, even with RaiseOthers; an error then shows only when the key
    // is needed.
    case kCkrTokenNotPresent:
      return;
    case kCkrPinIncorrect:
      throw EKespDFeException("O cartão não pode ser acessado porque o PIN errado foi apresentado.");
    case kCkrPinLocked:
      throw EKespDFeException(
          "O cartão não pode ser acessado porque o número máximo de tentativas de entrada de PIN "
          "foi atingido");
    default:
      if (RaiseOthers)
        throw EKespDFeException("Falha ao Definir PIN do Certificado. Erro: " + Hex8(result));
  }
}

EVP_PKEY* TDFeWinCrypt::ChavePrivada() {
  // A failed fetch leaves privateKey null, so the next call asks the token again; FpTokenKeyError
  // holds the code that CalcHash reports.
  if (!FpCertificado.privateKey && FpTokenObject)
    FpCertificado.privateKey = TokenPrivateKey(FpTokenObject, FpTokenKeyError);
  return FpCertificado.privateKey.get();
}

void TDFeWinCrypt::DescarregarCertificado() {
  // The erase is also the test: only a token whose serial was in the PIN list is logged out. This
  // must run while the certificate is still held, since the serial is read from it.
  if (FpTokenSlot && FpCertificado.certificate &&
      PinList().erase(SerialText(FpCertificado.certificate.get())) > 0) {
    // The key works through the token's session, so it is released before the logout.
    FpCertificado.privateKey.reset();
    TokenLogout(FpTokenSlot);  // every failure ignored
  }
  // Loading from the folder or a PFX does not touch these fields; a leftover object would make the
  // next certificate count as tpcA3.
  FpTokenSlot = nullptr;
  FpTokenObject = nullptr;
  FpTokenKeyError = 0;
  FpCertificado.Reset();
  FpPFXData.clear();
  TDFeSSLCryptClass::DescarregarCertificado();
}

void TDFeWinCrypt::ForEachStoreCertificate(const std::function<void(X509*)>& visit) {
  auto entries = ReadCertificateStore(FpDFeSSL.StoreName(), FpDFeSSL.Senha());
  if (!entries) RaiseStoreError();
  // The certificates belong to the local lists, so a visitor must not keep the bare pointer after
  // it returns.
  for (const CertificateStoreEntry& entry : *entries) visit(entry.certificate.certificate.get());
  for (const TokenCertificate& token :
       ReadTokenCertificates(PKCS11ModulePaths(FpDFeSSL.ModulosPKCS11())))
    visit(token.certificate.get());
}

void TDFeWinCrypt::LerCertificadosStore() {
  FpListaCertificados.Clear();
  ForEachStoreCertificate(
      [this](X509* certificate) { FillCertificateData(certificate, *FpListaCertificados.New()); });
}

std::string TDFeWinCrypt::SelecionarCertificado() {
  DescarregarCertificado();
  const std::string serial =
      EscolherCertificadoDaStore("Selecione um Certificado", "Selecione o Certificado que deseja utilizar:");
  DescarregarCertificado();
  // A cancelled choice leaves nothing loaded, as the earlier certificate is already gone, and does
  // not change the facade's serial number here.
  if (serial.empty()) return {};
  // Set before loading, because CarregarCertificadoDeNumeroSerie searches for the facade's serial
  // number.
  FpDFeSSL.SetNumeroSerie(serial);
  CarregarCertificado();
  return serial;
}

std::string TDFeWinCrypt::EscolherCertificadoDaStore(const std::string& caption, const std::string& prompt) {
  ListChoiceRequest request;
  request.caption = caption;
  request.prompt = prompt;
  request.columns = {"Emitido para", "CNPJ/CPF", "Validade", "Número de série"};
  std::vector<std::string> serials;
  ForEachStoreCertificate([&](X509* certificate) {
    TDadosCertificado data;
    FillCertificateData(certificate, data);
    request.rows.push_back({data.RazaoSocial(), data.CNPJ(),
                            FormatDateTime("dd/mm/yyyy", data.DataVenc()), data.NumeroSerie()});
    // Pushed in step with the rows, so the chosen index fits both lists: choosing the third row
    // returns serials[2].
    serials.push_back(data.NumeroSerie());
  });
  const int chosen = Dialogs().ChooseFromList(request);
  if (chosen < 0 || chosen >= static_cast<int>(serials.size())) return {};
  return serials[static_cast<std::size_t>(chosen)];
}

bool TDFeWinCrypt::CarregarCertificadoPublico(std::string_view DadosX509Base64) {
  DescarregarCertificado();
  FpCertificado.certificate = CertificateFromBase64(DadosX509Base64);
  if (!FpCertificado.certificate) return false;
  // Filled in directly instead of through PreencherDadosCertificado, which would also set the type
  // and might send a PIN.
  FillCertificateData(FpCertificado.certificate.get(), FpDadosCertificado);
  return !FpDadosCertificado.SubjectName().empty();
}

const EVP_MD* TDFeWinCrypt::DigestOf(TSSLDgst Digest) const {
  if (Digest == dgstRMD160)
    throw EKespDFeException("Digest " + std::string(DigestName(Digest)) + " não suportado em " +
                            ClassName());
  const EVP_MD* md = FetchDigest(std::string(DigestAlgorithm(Digest)));
  if (!md)
    throw EKespDFeException("O Provedor de Criptografia não suporta o algoritmo: " +
                            std::string(DigestName(Digest)));
  return md;
}

std::string TDFeWinCrypt::CalcHash(std::istream& AStream, TSSLDgst Digest, bool Assina) {
  // Resolved outside WithErrorCode, so an unsupported digest is reported without an OpenSSL code.
  const EVP_MD* md = DigestOf(Digest);
  return WithErrorCode([&] {
    EVP_PKEY* key = nullptr;
    if (Assina) {
      CarregarCertificadoSeNecessario();
      if (!FpCertificado.certificate)
        throw EKespException("Certificado não pode ser carregado po MS CryptoAPI");
      key = ChavePrivada();
      if (!key && FpTokenObject && FpTokenKeyError == kCkrKeyHandleInvalid)
        throw EKespException("O recipiente da chave não pôde ser aberto");
      // A token key failure reports the token's own code; for other certificates it is OpenSSL's
      // last error, which may be 00000000.
      if (!key)
        throw EKespException("Falha em obter Provedor de Criptografia do Certificado. Erro: " +
                             Hex8(FpTokenObject ? FpTokenKeyError : ERR_peek_last_error()));
    }
    // Without Assina the key is still null, and the result is the plain digest.
    return DigestOrSignStream(AStream, md, key);
  });
}

bool TDFeWinCrypt::ValidarHash(std::istream& AStream, TSSLDgst Digest, std::string_view Hash,
                               bool Assinado) {
  const EVP_MD* md = DigestOf(Digest);
  if (Assinado && !FpCertificado.certificate) CarregarCertificado();
  return WithErrorCode([&] {
    // Only the certificate's public key is used, so one loaded by CarregarCertificadoPublico is
    // enough and no token key is fetched.
    if (Assinado)
      return VerifyStreamSignature(AStream, md, X509_get0_pubkey(FpCertificado.certificate.get()),
                                   Hash);
    return Hash.find(DigestOrSignStream(AStream, md, nullptr)) != std::string_view::npos;
  });
}

}  // namespace velnor
