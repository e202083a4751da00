#pragma once

// The libcurl handles of an HTTP client: an easy handle, which keeps the TLS
// sessions of its connections, and the multi handle that runs it and keeps
// its connections open between exchanges. Handles kept for the process are
// lent by key: a key names one server and everything that makes one of its
// connections fit for a request (trusted certificates, client certificate,
// proxy, TLS version), so that a connection never serves a request it was not
// made for.

#include <curl/curl.h>

#include <memory>
#include <string>

namespace velnor {

class CurlHandles {
 public:
  // `maxConnections` kept open by the multi handle; 0 leaves libcurl's default.
  explicit CurlHandles(long maxConnections = 0);
  ~CurlHandles();
  CurlHandles(const CurlHandles&) = delete;
  CurlHandles& operator=(const CurlHandles&) = delete;

  CURL* Easy() const { return fEasy; }
  CURLM* Multi() const { return fMulti; }
  // Closes every open connection; the TLS sessions stay for resumption.
  void CloseConnections();
  // Wakes the multi handle's wait, from any thread.
  void Wakeup() const { curl_multi_wakeup(fMulti); }

 private:
  CURLM* NewMulti() const;

  long fMaxConnections;
  CURL* fEasy = nullptr;
  CURLM* fMulti = nullptr;
};

// The kept handles for `key`, now the caller's; new ones when none are free.
std::unique_ptr<CurlHandles> BorrowKeptHandles(const std::string& key);
// Gives handles back to be kept for `key`; handles beyond one per key are closed.
void ReturnKeptHandles(const std::string& key, std::unique_ptr<CurlHandles> handles);
// Closes the kept handles' connections; with forgetSessions the handles go too.
void CloseKeptHandles(bool forgetSessions);

}  // namespace velnor
