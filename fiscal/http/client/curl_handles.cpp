/*
 * Owns pairs of libcurl easy and multi handles and keeps returned pairs in a process-wide store
 * for later requests with the same key. Borrowing takes a pair out of the store or creates one,
 * and returning puts it back, so a pair has one user at a time. A mutex guards the store, while
 * the handles themselves are used outside it.
 */
#include "fiscal/http/client/curl_handles.h"

#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/base/errors.h"

namespace velnor {
namespace {

// Servers a run talks to; beyond that the least recently returned are closed.
constexpr std::size_t kMaxKeptKeys = 16;

// The static runs the global start-up once, even with several threads arriving together, and its
// result is remembered, so a failure is raised on every later call too.
void InitCurlOnce() {
  static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (result != CURLE_OK) throw EPlatformError("Não foi possível iniciar a biblioteca HTTP (libcurl).");
}

// Handles lent and not yet returned are not here: they are their borrower's.
class KeptHandles {
 public:
  std::unique_ptr<CurlHandles> Take(const std::string& key) {
    std::lock_guard lock(fMutex);
    const auto found = fKept.find(key);
    if (found == fKept.end()) return nullptr;
    std::unique_ptr<CurlHandles> handles = std::move(found->second.handles);
    // Removing the entry makes the borrower the sole owner; a second borrower of the same key gets
    // new handles.
    fKept.erase(found);
    return handles;
  }

  void Put(const std::string& key, std::unique_ptr<CurlHandles> handles) {
    // Declared before the lock so that it is destroyed after it: closing connections can take time
    // and must not hold up other threads.
    std::unique_ptr<CurlHandles> surplus;
    std::lock_guard lock(fMutex);
    auto [entry, added] = fKept.try_emplace(key);
    if (!added) {
      surplus = std::move(handles);  // closed once the lock is released
      return;
    }
    // The growing number records the order of returns. A seventeenth key pushes out the lowest
    // number, which cannot be the entry just added.
    entry->second = {std::move(handles), ++fReturns};
    if (fKept.size() > kMaxKeptKeys) {
      auto oldest = fKept.begin();
      for (auto it = fKept.begin(); it != fKept.end(); ++it)
        if (it->second.returned < oldest->second.returned) oldest = it;
      surplus = std::move(oldest->second.handles);
      fKept.erase(oldest);
    }
  }

  void Close(bool forgetSessions) {
    std::lock_guard lock(fMutex);
    if (forgetSessions) {
      fKept.clear();
      return;
    }
    // Lent handles are not in the map, so exchanges under way are not disturbed.
    for (auto& [key, entry] : fKept) entry.handles->CloseConnections();
  }

 private:
  struct Entry {
    std::unique_ptr<CurlHandles> handles;
    unsigned long returned = 0;
  };
  std::mutex fMutex;
  std::map<std::string, Entry> fKept;
  unsigned long fReturns = 0;
};

// Never destroyed: the kept connections last as long as the process, whose
// end closes their sockets without running TLS code after the library's exit.
KeptHandles& Kept() {
  static KeptHandles* const kept = new KeptHandles;
  return *kept;
}

}  // namespace

CurlHandles::CurlHandles(long maxConnections) : fMaxConnections(maxConnections) {
  InitCurlOnce();
  fEasy = curl_easy_init();
  fMulti = NewMulti();
  // The destructor does not run when a constructor throws, so whichever handle was created is
  // released here.
  if (fEasy == nullptr || fMulti == nullptr) {
    if (fMulti != nullptr) curl_multi_cleanup(fMulti);
    if (fEasy != nullptr) curl_easy_cleanup(fEasy);
    throw EPlatformError("Não foi possível criar o cliente HTTP (libcurl).");
  }
}

CurlHandles::~CurlHandles() {
  curl_multi_cleanup(fMulti);
  curl_easy_cleanup(fEasy);
}

CURLM* CurlHandles::NewMulti() const {
  CURLM* multi = curl_multi_init();
  if (multi != nullptr && fMaxConnections > 0) curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, fMaxConnections);
  return multi;
}

void CurlHandles::CloseConnections() {
  // The replacement is made before the old handle is closed, so a failure leaves the object
  // usable. The easy handle must not be attached to the multi handle at this point.
  CURLM* fresh = NewMulti();
  if (fresh == nullptr) throw std::bad_alloc();
  curl_multi_cleanup(fMulti);
  fMulti = fresh;
}

std::unique_ptr<CurlHandles> BorrowKeptHandles(const std::string& key) {
  std::unique_ptr<CurlHandles> handles = Kept().Take(key);
  // One connection is enough, as a key stands for a single server.
  return handles ? std::move(handles) : std::make_unique<CurlHandles>(1);
}

void ReturnKeptHandles(const std::string& key, std::unique_ptr<CurlHandles> handles) {
  if (handles) Kept().Put(key, std::move(handles));
}

void CloseKeptHandles(bool forgetSessions) { Kept().Close(forgetSessions); }

}  // namespace velnor
