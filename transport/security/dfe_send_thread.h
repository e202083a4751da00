#pragma once

// One send on a worker thread with its own HTTP back-end, so that the caller can
// give up after a time-out.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "transport/security/dfe_ssl_http_class.h"

namespace velnor {

class TDFeSSL;

class TDFeSendThread {
 public:
  // Starts at once; "TDFeSendThread, parâmetros inválidos" without facade, XML or address.
  // The exchange holds the facade's send section.
  TDFeSendThread(TDFeSSL* ADFeSSL, std::mutex& AHttpSendCriticalSection, const TDFeSSLHttpClass& AHttpClass,
                 const std::string& ConteudoXML, const std::string& AURL,
                 const std::string& ASoapAction, const std::string& AMimeType);
  // Waits for the thread.
  ~TDFeSendThread();
  TDFeSendThread(const TDFeSendThread&) = delete;
  TDFeSendThread& operator=(const TDFeSendThread&) = delete;

  bool Done() const;
  std::string Response() const;
  std::string ExceptMessage() const;
  // Cancels the exchange when it is not over.
  void Abort();

 private:
  void Execute();

  std::unique_ptr<TDFeSSLHttpClass> FSSLHttp;
  std::mutex& FHttpSendCriticalSection;
  std::string FConteudoXML, FURL, FSoapAction, FMimeType;
  mutable std::mutex FStateLock;
  std::string FResponse;
  std::string FExceptMessage;
  std::atomic<bool> FHttpDone{true};
  std::atomic<bool> FTerminated{false};
  std::thread FThread;
};

}  // namespace velnor
