/*
 * Translates a failed libcurl transfer into one of the WinINet-style error codes, and such a code
 * into the Portuguese message shown to the user. The curl code decides first; the certificate
 * verify result and the TLS alert flag only split cases that curl reports alike. The two functions
 * are independent: callers keep the number and ask for its text later.
 */
#include "fiscal/http/win_inet_errors.h"

#include <curl/curl.h>
#include <openssl/x509_vfy.h>

#include <map>

namespace velnor {
namespace {

// The server's certificate chains to no trusted root.
bool IsUntrusted(long verifyResult) {
  // Other verify results, such as an expired certificate, count as false here, and WinInetCodeOf
  // then reports kErrorSecureFailure.
  switch (verifyResult) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_UNTRUSTED:
      return true;
    default:
      return false;
  }
}

}  // namespace

int WinInetCodeOf(const TransferFailure& failure) {
  switch (failure.curlCode) {
    case CURLE_OK:
      return 0;
    case CURLE_COULDNT_CONNECT:
      return kErrorCannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
      return kErrorTimeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return kErrorNameNotResolved;
    case CURLE_PEER_FAILED_VERIFICATION:
      return IsUntrusted(failure.verifyResult) ? kErrorInvalidCa : kErrorSecureFailure;
    case CURLE_SSL_CERTPROBLEM:
      return kErrorClientKeyUnusable;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CIPHER:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
      return kErrorSecureChannel;
    case CURLE_ABORTED_BY_CALLBACK:
      return kErrorOperationCancelled;
    case CURLE_FILESIZE_EXCEEDED:
      return kErrorAnswerTooLarge;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      // A server that refuses the handshake or the client certificate may show up only as a broken
      // transfer; the fatal alert tells that from a plain reset.
      return failure.tlsAlertReceived ? kErrorSecureChannel : kErrorConnectionReset;
    default:
      return failure.tlsAlertReceived ? kErrorSecureChannel : kErrorConnectionAborted;
  }
}

// A text from the table wins over libraryText: 12002 gives "Erro: 12002 - TimeOut de Requisição"
// whatever the library says. An unlisted code carries libraryText, and nothing after the dash when
// that is empty.
std::string WinInetErrorText(std::uint32_t code, std::string_view libraryText) {
  static const std::map<std::uint32_t, std::string_view> texts = {
      {12002, "TimeOut de Requisição"},
      {12007, "O nome do servidor não pode ser resolvido"},
      {12029, "Conexão com o Servidor falhou"},
      {12030,
       "A conexão com o servidor foi redefinida ou encerrada, ou um protocolo SSL incompatível foi "
       "encontrado"},
      {12031, "A conexão com o servidor foi redefinida"},
      {12045, "Certificado raiz não é confiável pelo provedor de confiança"},
      {12057, "Revogação do Certificado não pode ser verificada porque o servidor de revogação está offline"},
      {12157, "Erro relacionado ao Canal Seguro"},
      {12175,
       "Um ou mais erros foram encontrados no certificado Secure Sockets Layer (SSL) enviado pelo servidor"},
      {12185,
       "O contexto para o certificado de cliente SSL não tem uma chave privada associada a ele. O "
       "certificado de cliente pode ter sido importado para o computador sem a chave privada"},
      {12186, "Falha ao obter a Chave Privada do Certificado para comunicação segura"},
  };
  // The empty result for 0 is relied on by TKespWinReqResp::Fail, which then falls back to its own
  // detail.
  if (code == 0) return {};
  const auto found = texts.find(code);
  const std::string_view text = found != texts.end() ? found->second : libraryText;
  return "Erro: " + std::to_string(code) + " - " + std::string(text);
}

}  // namespace velnor
