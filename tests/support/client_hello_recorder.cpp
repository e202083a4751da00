/*
 * Takes connections on a loopback port from a background thread, reads a single TLS record from
 * each and closes the socket without answering. The bytes go from ReadRecord to ParseClientHello,
 * which walks them with nested Reader objects, and the result is kept for the test thread to copy
 * out. A mutex guards the count and the list; an atomic flag ends the thread. TlsPolicyFaults
 * judges a parsed hello on its own.
 */
#include "tests/support/client_hello_recorder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace velnor::test {
namespace {

constexpr std::uint16_t kTls12 = 0x0303;

// The suites TLS 1.2 and 1.3 may offer under the policy (IANA codes), and the
// renegotiation signal, which is no suite.
constexpr std::uint16_t kAllowedSuites[] = {
    0x1301, 0x1302, 0x1303,  // TLS_AES_128_GCM_SHA256, TLS_AES_256_GCM_SHA384, TLS_CHACHA20_POLY1305_SHA256
    0xC02B, 0xC02C,          // ECDHE-ECDSA with AES-128-GCM and AES-256-GCM
    0xC02F, 0xC030,          // ECDHE-RSA with AES-128-GCM and AES-256-GCM
    0xCCA8, 0xCCA9,          // ECDHE-RSA and ECDHE-ECDSA with ChaCha20-Poly1305
    0x00FF,                  // TLS_EMPTY_RENEGOTIATION_INFO_SCSV
};

std::string Hex(std::uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

// Reads big-endian numbers and byte runs, remembering whether it ran short.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : fBytes(bytes) {}
  // Goes byte by byte, so 0x03 then 0x01 gives 0x0301, and front() has a byte to read even past
  // the end.
  std::uint32_t Number(std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value = value << 8 | static_cast<std::uint8_t>(Take(1).front());
    return value;
  }
  std::string_view Take(std::size_t size) {
    // Running short drops the rest, so loops that test Empty() end, and hands out zeros from
    // static storage. At most 8 come back whatever the size asked, so callers must go by Short(),
    // not by the length.
    if (size > fBytes.size()) {
      fShort = true;
      fBytes = {};
      static constexpr char kZeros[8] = {};
      return {kZeros, std::min<std::size_t>(size, sizeof kZeros)};
    }
    const std::string_view taken = fBytes.substr(0, size);
    fBytes.remove_prefix(size);
    return taken;
  }
  bool Short() const { return fShort; }
  bool Empty() const { return fBytes.empty(); }

 private:
  std::string_view fBytes;
  bool fShort = false;
};

// A TLS record from the socket: header and body; empty after a time-out or end.
std::string ReadRecord(int socket) {
  std::string bytes;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::size_t wanted = 5;
  while (bytes.size() < wanted) {
    using std::chrono::milliseconds;
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd entry{socket, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) return {};
    char chunk[4096];
    // Asking only for what is still wanted stops the first stage at exactly the 5 header bytes.
    // Their last two then add the body length: 0x02 0x00 raises `wanted` from 5 to 517.
    const ssize_t received = ::recv(socket, chunk, std::min(sizeof chunk, wanted - bytes.size()), 0);
    if (received <= 0) return {};
    bytes.append(chunk, static_cast<std::size_t>(received));
    if (bytes.size() == 5 && wanted == 5)
      wanted += static_cast<std::uint8_t>(bytes[3]) << 8 | static_cast<std::uint8_t>(bytes[4]);
  }
  return bytes;
}

}  // namespace

ClientHello ParseClientHello(std::string_view record) {
  ClientHello hello;
  Reader reader(record);
  if (reader.Number(1) != 0x16) return hello;  // handshake
  reader.Number(2);
  Reader body(reader.Take(reader.Number(2)));
  if (body.Number(1) != 0x01) return hello;  // client_hello
  // A hello that continues in a second record runs short here, which leaves `parsed` false.
  Reader message(body.Take(body.Number(3)));
  hello.legacyVersion = static_cast<std::uint16_t>(message.Number(2));
  message.Take(32);                  // random
  message.Take(message.Number(1));   // session id
  Reader suites(message.Take(message.Number(2)));
  // Each turn consumes two bytes or sets Short(), so the loop ends. A list of 3 bytes stores a
  // second code padded with zero, and the last check then clears `parsed`.
  while (!suites.Empty() && !suites.Short())
    hello.cipherSuites.push_back(static_cast<std::uint16_t>(suites.Number(2)));
  message.Take(message.Number(1));   // compression methods
  if (!message.Empty()) {
    Reader extensions(message.Take(message.Number(2)));
    while (!extensions.Empty() && !extensions.Short()) {
      const std::uint32_t type = extensions.Number(2);
      Reader data(extensions.Take(extensions.Number(2)));
      if (type != 0x002B) continue;  // supported_versions
      Reader versions(data.Take(data.Number(1)));
      while (!versions.Empty() && !versions.Short())
        hello.supportedVersions.push_back(static_cast<std::uint16_t>(versions.Number(2)));
    }
    hello.parsed = !extensions.Short();
  } else {
    hello.parsed = true;
  }
  hello.parsed = hello.parsed && !reader.Short() && !body.Short() && !message.Short() && !suites.Short();
  return hello;
}

std::vector<std::string> TlsPolicyFaults(const ClientHello& hello) {
  std::vector<std::string> faults;
  if (!hello.parsed) return {"not a ClientHello"};
  // A TLS 1.3 client still writes 0x0303 here and names 1.3 in supported_versions, so both places
  // are checked.
  if (hello.legacyVersion < kTls12) faults.push_back("client version " + Hex(hello.legacyVersion));
  for (const std::uint16_t version : hello.supportedVersions)
    if (version < kTls12) faults.push_back("supported version " + Hex(version));
  for (const std::uint16_t suite : hello.cipherSuites)
    if (std::find(std::begin(kAllowedSuites), std::end(kAllowedSuites), suite) == std::end(kAllowedSuites))
      faults.push_back("cipher suite " + Hex(suite));
  if (hello.cipherSuites.empty()) faults.push_back("no cipher suite");
  return faults;
}

ClientHelloRecorder::ClientHelloRecorder() {
  fListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The zeroed port lets the system pick a free one, which getsockname writes back into `address`.
  // A throw here skips the destructor, hence the close by hand.
  if (fListener < 0 || ::bind(fListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fListener, 16) != 0 || ::getsockname(fListener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fListener >= 0) ::close(fListener);
    throw std::runtime_error("hello recorder: cannot listen on 127.0.0.1");
  }
  fPort = ntohs(address.sin_port);
  fThread = std::thread([this] { AcceptLoop(); });
}

// The listener is closed only after the join, because the thread still polls it. An idle thread
// sees the flag within about 50 ms; one reading a record finishes that first.
ClientHelloRecorder::~ClientHelloRecorder() {
  fStopping = true;
  fThread.join();
  ::close(fListener);
}

int ClientHelloRecorder::Connections() const {
  std::lock_guard lock(fMutex);
  return fConnections;
}

std::vector<ClientHello> ClientHelloRecorder::Hellos() const {
  std::lock_guard lock(fMutex);
  return fHellos;
}

void ClientHelloRecorder::AcceptLoop() {
  while (!fStopping) {
    pollfd entry{fListener, POLLIN, 0};
    if (::poll(&entry, 1, 50) <= 0) continue;
    const int socket = ::accept4(fListener, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) continue;
    {
      // Counted before the read, so a client that sends nothing raises the count but adds no
      // hello. The lock is not held during ReadRecord, whose wait of up to 10 seconds would block
      // the getters.
      std::lock_guard lock(fMutex);
      ++fConnections;
    }
    // Kept before the connection closes: the client may look as soon as it has.
    const std::string record = ReadRecord(socket);
    if (!record.empty()) {
      std::lock_guard lock(fMutex);
      fHellos.push_back(ParseClientHello(record));
    }
    ::close(socket);
  }
}

}  // namespace velnor::test
