/*
 * Sends one request on a worker thread and lets the caller poll for its outcome. The constructor
 * checks the arguments, makes a separate HTTP back-end and starts the thread; Execute waits for
 * the shared send section, sends, and stores either the response or the error text under
 * FStateLock. The caller watches Done, then reads the result, or calls Abort to give up.
 */
#include "transport/security/dfe_send_thread.h"

#include "nfe/dfe/kesp_exceptions.h"

namespace velnor {

namespace {

// Called from the initializer list, so bad arguments raise before ADFeSSL is dereferenced and
// before a thread exists.
std::mutex& CheckedSection(TDFeSSL* ssl, std::mutex& section, const std::string& xml, const std::string& url) {
  if (!ssl || xml.empty() || url.empty())
    throw EKespDFeException("TDFeSendThread, parâmetros inválidos");
  return section;
}

}  // namespace

TDFeSendThread::TDFeSendThread(TDFeSSL* ADFeSSL, std::mutex& AHttpSendCriticalSection,
                               const TDFeSSLHttpClass& AHttpClass,
                               const std::string& ConteudoXML, const std::string& AURL,
                               const std::string& ASoapAction, const std::string& AMimeType)
    : FHttpSendCriticalSection(CheckedSection(ADFeSSL, AHttpSendCriticalSection, ConteudoXML, AURL)),
      FConteudoXML(ConteudoXML),
      FURL(AURL),
      FSoapAction(ASoapAction),
      FMimeType(AMimeType) {
  FSSLHttp = AHttpClass.NewOfSameClass(*ADFeSSL);
  // Started last, because Execute uses the members set above.
  FThread = std::thread([this] { Execute(); });
}

TDFeSendThread::~TDFeSendThread() {
  // The flag cancels nothing: the join waits out a running exchange, so an owner that wants a
  // short wait calls Abort first.
  FHttpDone = true;
  if (FThread.joinable()) FThread.join();
}

void TDFeSendThread::Execute() {
  FHttpDone = false;
  try {
    // Held for the whole exchange, so sends that share this section run one after another.
    std::lock_guard<std::mutex> section(FHttpSendCriticalSection);
    try {
      std::string response = FSSLHttp->Enviar(FConteudoXML, FURL, FSoapAction, FMimeType, "", true);
      std::lock_guard<std::mutex> state(FStateLock);
      FResponse = std::move(response);
    } catch (...) {
      // Set before the error leaves, so that Abort does not reach for an exchange that is already
      // over.
      FHttpDone = true;
      throw;
    }
    FHttpDone = true;
  } catch (const std::exception& e) {
    std::lock_guard<std::mutex> state(FStateLock);
    FExceptMessage = e.what();
  }
  // Set last; it makes Done true even when the response was empty and no error was stored.
  FTerminated = true;
}

bool TDFeSendThread::Done() const {
  if (FTerminated) return true;
  std::lock_guard<std::mutex> state(FStateLock);
  return !FResponse.empty() || !FExceptMessage.empty();
}

std::string TDFeSendThread::Response() const {
  std::lock_guard<std::mutex> state(FStateLock);
  return FResponse;
}

std::string TDFeSendThread::ExceptMessage() const {
  std::lock_guard<std::mutex> state(FStateLock);
  return FExceptMessage;
}

void TDFeSendThread::Abort() {
  // The atomic swap lets one caller through to Abortar, and none once the exchange has ended.
  if (!FHttpDone.exchange(true)) FSSLHttp->Abortar();
}

}  // namespace velnor
