#pragma once

// A TCP relay on 127.0.0.1 in front of a server, for faults that come before
// any request is read: each connection it accepts is passed on, reset during
// the TLS handshake or left without a word (the client's handshake times out),
// in turn as told; told to refuse, it stops listening, and every later
// connection is refused.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace velnor::test {

enum class ConnectionFault {
  kNone,              // passed on to the server
  kRefused,           // this connection and every later one refused: nothing listens any more
  kResetInHandshake,  // the client's greeting read, then the connection reset
  kSilent,            // accepted and never answered
};

inline std::string ConnectionFaultName(ConnectionFault fault) {
  switch (fault) {
    case ConnectionFault::kNone: return "-";
    case ConnectionFault::kRefused: return "recusada";
    case ConnectionFault::kResetInHandshake: return "reinício no aperto de mão";
    case ConnectionFault::kSilent: return "muda";
  }
  return "?";
}

class ConnectionFaults {
 public:
  explicit ConnectionFaults(int serverPort) : serverPort_(serverPort) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      throw std::runtime_error("relay: cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }
  ~ConnectionFaults() {
    stopping_ = true;
    CloseListener();
    {
      const std::lock_guard lock(mutex_);
      for (const int socket : open_) ::shutdown(socket, SHUT_RDWR);
    }
    acceptor_.join();
    for (std::thread& thread : connections_) thread.join();
  }
  ConnectionFaults(const ConnectionFaults&) = delete;
  ConnectionFaults& operator=(const ConnectionFaults&) = delete;

  int Port() const { return port_; }
  // The next connections met by `faults` in turn; the later ones passed on.
  void Fail(std::vector<ConnectionFault> faults) {
    const std::lock_guard lock(mutex_);
    faults_.assign(faults.begin(), faults.end());
    if (!faults_.empty() && faults_.front() == ConnectionFault::kRefused) CloseListener();
  }
  // The fault each accepted connection met, in order ("-" for none).
  std::vector<std::string> Met() const {
    const std::lock_guard lock(mutex_);
    return met_;
  }

 private:
  static sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
  }

  void CloseListener() {
    const int listener = listener_.exchange(-1);
    if (listener < 0) return;
    ::shutdown(listener, SHUT_RDWR);
    ::close(listener);
  }

  void AcceptLoop() {
    for (;;) {
      const int listener = listener_;
      if (listener < 0) return;
      const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) {
        if (stopping_ || listener_ < 0) return;
        continue;
      }
      const std::lock_guard lock(mutex_);
      ConnectionFault fault = ConnectionFault::kNone;
      if (!faults_.empty()) {
        fault = faults_.front();
        faults_.pop_front();
      }
      met_.push_back(ConnectionFaultName(fault));
      open_.push_back(client);
      connections_.emplace_back([this, client, fault] {
        Serve(client, fault);
        const std::lock_guard lock(mutex_);
        open_.erase(std::find(open_.begin(), open_.end(), client));
        ::close(client);
      });
      // A refusal comes next: nothing listens once this connection is taken.
      if (!faults_.empty() && faults_.front() == ConnectionFault::kRefused) CloseListener();
    }
  }

  void Serve(int client, ConnectionFault fault) {
    char buffer[16 * 1024];
    if (fault == ConnectionFault::kResetInHandshake) {
      pollfd entry{client, POLLIN, 0};
      if (::poll(&entry, 1, 5000) > 0) static_cast<void>(::recv(client, buffer, sizeof buffer, 0));
      const linger now{1, 0};
      ::setsockopt(client, SOL_SOCKET, SO_LINGER, &now, sizeof now);
      return;
    }
    if (fault == ConnectionFault::kSilent) {
      // Until the client gives up, or the relay ends.
      pollfd entry{client, POLLIN, 0};
      while (!stopping_ && ::poll(&entry, 1, 100) >= 0) {
        if ((entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0 && ::recv(client, buffer, sizeof buffer, 0) <= 0)
          return;
      }
      return;
    }
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(serverPort_);
    if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      if (server >= 0) ::close(server);
      return;
    }
    pollfd both[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    while (!stopping_ && ::poll(both, 2, 100) >= 0) {
      bool ended = false;
      for (int side = 0; side < 2; ++side) {
        if ((both[side].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        const ssize_t got = ::recv(both[side].fd, buffer, sizeof buffer, 0);
        if (got <= 0 || ::send(both[1 - side].fd, buffer, static_cast<std::size_t>(got), MSG_NOSIGNAL) != got)
          ended = true;
      }
      if (ended) break;
    }
    ::close(server);
  }

  const int serverPort_;
  int port_ = 0;
  std::atomic<int> listener_{-1};
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::deque<ConnectionFault> faults_;
  std::vector<std::string> met_;
  std::vector<int> open_;
  std::vector<std::thread> connections_;
};

}  // namespace velnor::test
