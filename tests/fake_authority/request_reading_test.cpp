// The fake authority's request reader: heads, plain and chunked bodies, and the
// limits that hold while reading.

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <sys/select.h>

#include <chrono>
#include <string>

#include "tests/support/fake_authority.h"
#include "tests/support/test_pki.h"
#include "tools/fake_authority/http_request_reader.h"

namespace velnor::test {
namespace {

using fake_authority::ReadResult;

// The given bytes, then endless filler, in pieces of 16 KB; counts what it gave.
struct Source {
  std::string bytes;
  bool endless = false;
  std::size_t given = 0;

  // The returned callable points back at this Source, so the Source must outlive it. Readers made
  // from the same Source share `given`, so a second one goes on where the first stopped.
  fake_authority::ReadMore Reader() {
    return [this](std::string& buffer) {
      constexpr std::size_t kPiece = 16384;
      if (given < bytes.size()) {
        const std::size_t n = std::min(kPiece, bytes.size() - given);
        buffer.append(bytes, given, n);
        given += n;
        return true;
      }
      // False means the input has ended; the "cut body" case gets its Closed this way, after 3 of
      // 50 bytes.
      if (!endless) return false;
      buffer.append(kPiece, 'x');
      given += kPiece;
      return true;
    };
  }
};

struct Outcome {
  ReadResult result;
  std::string body;
  fake_authority::RequestHead head;
};

// Head and body are read through one buffer, because a 16 KB piece may already hold body bytes
// behind the head. When the head fails, the body step is skipped and `body` stays empty.
Outcome Read(Source& source) {
  Outcome out{};
  std::string buffer;
  out.result = fake_authority::ReadRequestHead(buffer, source.Reader(), out.head);
  if (out.result == ReadResult::Complete)
    out.result = fake_authority::ReadRequestBody(buffer, source.Reader(), out.head, out.body);
  return out;
}

const std::string kPost = "POST /homologacao/NFeStatusServico4 HTTP/1.1\r\nHost: x\r\n";

TEST(FakeAuthorityRequestReading, HeadsAndBodies) {
  struct Case {
    const char* name;
    std::string bytes;
    ReadResult result;
    std::string body;
  };
  // Chunk sizes are hexadecimal: 3 takes "abc" and A takes ten digits, 13 bytes in all, and
  // neither the extension nor the trailer may reach the body. In the chunk of size 2, "c" stands
  // where the line break is due.
  const Case cases[] = {
      {"plain", kPost + "Content-Length: 5\r\n\r\nabcde", ReadResult::Complete, "abcde"},
      {"chunked, extension and trailer",
       kPost + "Transfer-Encoding: chunked\r\n\r\n3;x=1\r\nabc\r\nA\r\n0123456789\r\n0\r\nX-T: 1\r\n\r\n",
       ReadResult::Complete, "abc0123456789"},
      {"bad length", kPost + "Content-Length: 5x\r\n\r\nabcde", ReadResult::Malformed, ""},
      {"bad chunk size", kPost + "Transfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n", ReadResult::Malformed, ""},
      {"chunk longer than its size", kPost + "Transfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n",
       ReadResult::Malformed, ""},
      {"no request line", "GARBAGE\r\n\r\n", ReadResult::Malformed, ""},
      {"cut body", kPost + "Content-Length: 50\r\n\r\nabc", ReadResult::Closed, ""},
  };
  for (const Case& c : cases) {
    Source source{c.bytes};
    const Outcome out = Read(source);
    EXPECT_EQ(out.result, c.result) << c.name;
    // Failed reads must leave the body empty too, even when some of its bytes had already arrived.
    EXPECT_EQ(out.body, c.body) << c.name;
  }
}

TEST(FakeAuthorityRequestReading, ActionFromTheContentTypeAndConnection) {
  Source source{"POST /x HTTP/1.0\r\nContent-Type: application/soap+xml; action=\"urn:a/b\"; charset=utf-8\r\n"
                "Connection: keep-alive\r\nExpect: 100-continue\r\nContent-Length: 0\r\n\r\n"};
  const Outcome out = Read(source);
  ASSERT_EQ(out.result, ReadResult::Complete);
  EXPECT_EQ(out.head.method, "POST");
  EXPECT_EQ(out.head.target, "/x");
  EXPECT_EQ(out.head.soapAction, "urn:a/b");
  // HTTP/1.0 closes by default, so this holds only if the Connection header was honoured.
  EXPECT_TRUE(out.head.keepAlive);
  EXPECT_TRUE(out.head.continueExpected);
}

// A body that announces more than 8 MB is refused before its bytes are read:
// the reader takes no more than the head and the size line (one piece).
TEST(FakeAuthorityRequestReading, OversizedBodiesAreRefusedBeforeTheirBytes) {
  const std::string chunked = kPost + "Transfer-Encoding: chunked\r\n\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t mostRead;
  };
  const std::string fiveMb(5 * 1024 * 1024, 'y');
  // 17D78400 is 400,000,000, and 500000 is 5,242,880, the size of `fiveMb`. Two such chunks make
  // 10 MB, so the refusal is due at the second size line. The 24-digit size needs 96 bits and must
  // not wrap round to a small number.
  const Case cases[] = {
      {"declared 400 MB chunk", chunked + "17D78400\r\n", 16384},
      {"chunk size past 64 bits", chunked + "FFFFFFFFFFFFFFFFFFFFFFFF\r\n", 16384},
      {"chunks adding up past 8 MB", chunked + "500000\r\n" + fiveMb + "\r\n500000\r\n", fiveMb.size() + 16384 * 2},
      {"declared 400 MB length", kPost + "Content-Length: 419430400\r\n\r\n", 16384},
      {"endless head", kPost + "X-A: ", 64 * 1024 + 16384},
  };
  for (const Case& c : cases) {
    Source source{c.bytes, true};
    const Outcome out = Read(source);
    EXPECT_EQ(out.result, ReadResult::TooLarge) << c.name;
    // Where the bound is 16384, the short first piece holds everything needed: one more read would
    // add 16384 filler bytes and go over it.
    EXPECT_LE(source.given, c.mostRead) << c.name;
  }
  // The size line never ends: the filler "x" follows the "1" and is no hex digit, so the answer is
  // Malformed and not TooLarge.
  Source endlessSizeLine{chunked + "1", true};
  EXPECT_EQ(Read(endlessSizeLine).result, ReadResult::Malformed);
  EXPECT_LE(endlessSizeLine.given, 16384u * 2);
}

// Over TLS: a declared 400 MB chunk gets "413" at once and the connection ends.
TEST(FakeAuthorityRequestReading, ServerAnswers413ToADeclaredHugeChunk) {
  FakeAuthority authority;
  const TestPkiFiles& pki = TestPki();
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, authority.Url("NFeStatusServico4").c_str());
  curl_easy_setopt(curl, CURLOPT_CAINFO, pki.ca_cert.c_str());
  curl_easy_setopt(curl, CURLOPT_SSLCERT, pki.company_cert.c_str());
  curl_easy_setopt(curl, CURLOPT_SSLKEY, pki.company_key.c_str());
  // libcurl only connects and does the TLS handshake; the test then writes the raw request itself,
  // so it can announce a huge chunk and send just 1000 bytes of it.
  curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
  ASSERT_EQ(curl_easy_perform(curl), CURLE_OK);
  const std::string request = kPost + "Content-Type: application/soap+xml\r\nTransfer-Encoding: chunked\r\n\r\n"
                                      "17D78400\r\n" + std::string(1000, 'x');
  std::size_t sent = 0;
  for (std::size_t n = 0; sent < request.size(); sent += n) {
    const CURLcode rc = curl_easy_send(curl, request.data() + sent, request.size() - sent, &n);
    // Nothing was taken, so `n` is zeroed to keep `sent` in place and offer the same bytes again.
    if (rc == CURLE_AGAIN) n = 0;
    else ASSERT_EQ(rc, CURLE_OK);
  }
  std::string answer;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    char chunk[1024];
    std::size_t got = 0;
    const CURLcode rc = curl_easy_recv(curl, chunk, sizeof chunk, &got);
    if (rc == CURLE_AGAIN) {
      curl_socket_t socket;
      curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &socket);
      // select may change both the timeout and the set, so they are built anew on each pass. The
      // 50 ms wait brings the loop back to check its deadline.
      struct timeval wait {0, 50000};
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(socket, &readable);
      select(socket + 1, &readable, nullptr, nullptr, &wait);
      continue;
    }
    // CURLE_OK with zero bytes means that the peer has closed the connection.
    if (rc != CURLE_OK || got == 0) break;
    answer.append(chunk, got);
  }
  curl_easy_cleanup(curl);
  EXPECT_EQ(answer.rfind("HTTP/1.1 413 ", 0), 0u) << answer;
}

}  // namespace
}  // namespace velnor::test
