#include "printing/mail/kesp_mail_thread.h"

#include <atomic>
#include <list>
#include <mutex>
#include <thread>

#include "printing/mail/kesp_mail.h"

namespace velnor {
namespace {

// Held for the whole of each threaded send.
std::mutex& SendLock() {
  static std::mutex lock;
  return lock;
}

struct Worker {
  std::thread thread;
  std::atomic<bool> done{false};
};

class Workers {
 public:
  ~Workers() {
    SetDispatcher({});
    JoinAll();
  }

  void SetDispatcher(MainThreadDispatcher dispatcher) {
    std::lock_guard<std::mutex> lock(fMutex);
    fDispatcher = std::move(dispatcher);
  }

  void Run(const std::function<void()>& task) {
    MainThreadDispatcher dispatcher;
    {
      std::lock_guard<std::mutex> lock(fMutex);
      dispatcher = fDispatcher;
    }
    if (dispatcher)
      dispatcher(task);
    else
      task();
  }

  void Add(std::function<void()> body) {
    std::lock_guard<std::mutex> lock(fMutex);
    // Finished workers are joined as new ones come.
    for (auto it = fWorkers.begin(); it != fWorkers.end();) {
      if (it->done) {
        it->thread.join();
        it = fWorkers.erase(it);
      } else {
        ++it;
      }
    }
    Worker& worker = fWorkers.emplace_back();
    worker.thread = std::thread([&worker, body = std::move(body)] {
      body();
      worker.done = true;
    });
  }

  void JoinAll() {
    std::list<Worker> workers;
    {
      std::lock_guard<std::mutex> lock(fMutex);
      workers.splice(workers.end(), fWorkers);
    }
    for (Worker& worker : workers)
      if (worker.thread.joinable()) worker.thread.join();
  }

 private:
  std::mutex fMutex;
  MainThreadDispatcher fDispatcher;
  std::list<Worker> fWorkers;
};

Workers& TheWorkers() {
  // The lock is made first so that it outlives the workers joined at the end.
  SendLock();
  static Workers workers;
  return workers;
}

}  // namespace

void SetMailDispatcher(MainThreadDispatcher dispatcher) { TheWorkers().SetDispatcher(std::move(dispatcher)); }

void TKespMailThread::WaitForAll() { TheWorkers().JoinAll(); }

void TKespMailThread::Start(std::unique_ptr<TKespMail> mail) {
  Workers& workers = TheWorkers();
  std::shared_ptr<TKespMail> copy(std::move(mail));
  const TKespMailNotify before = copy->OnBeforeMailProcess;
  const TKespMailNotify after = copy->OnAfterMailProcess;
  const TKespOnMailProcess progress = copy->OnMailProcess;
  const TKespOnMailException failure = copy->OnMailException;
  if (before) copy->OnBeforeMailProcess = [&workers, before](TKespMail& m) { workers.Run([&] { before(m); }); };
  if (after) copy->OnAfterMailProcess = [&workers, after](TKespMail& m) { workers.Run([&] { after(m); }); };
  if (progress)
    copy->OnMailProcess = [&workers, progress](TKespMail& m, TMailStatus s) { workers.Run([&] { progress(m, s); }); };
  copy->OnMailException = [&workers, failure](TKespMail& m, const std::exception& e, bool& throwIt) {
    if (failure)
      workers.Run([&] {
        bool kept = false;
        failure(m, e, kept);
      });
    throwIt = false;
  };
  copy->UseThread = false;
  workers.Add([copy] {
    std::lock_guard<std::mutex> lock(SendLock());
    try {
      copy->SendMail();
    } catch (...) {
      // A handler that raised ends the send; nothing leaves the worker.
    }
  });
}

// A send on the caller's thread, or on a copy of the mail on a worker of its own.
void TKespMail::Send(bool useThread) {
  if (!useThread) {
    SendMail();
    return;
  }
  auto copy = std::make_unique<TKespMail>();
  copy->Assign(this);
  TKespMailThread::Start(std::move(copy));
}

}  // namespace velnor
