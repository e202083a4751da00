/*
 * Checks the gzip and zlib helpers against fixed bytes and against zlib itself. SampleData makes
 * repeatable input, which goes through CompressToGZip and back through DecompressData;
 * InflateWithZlib and ZlibCompress each replace one side of that trip, so a fault common to both
 * helpers cannot cancel out. The later tests feed damaged, oversized and unrecognised bytes and
 * expect a particular exception type or answer.
 */
#include "platform/compression/compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sstream>
#include <string>

#include "platform/base/errors.h"

namespace velnor {
namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// Text that compresses but not trivially, longer than every block size.
std::string SampleData(std::size_t size) {
  std::string data;
  unsigned seed = 12345;
  while (data.size() < size) {
    // The unsigned product wraps modulo 2^32, which is well defined, and the fixed seed makes each
    // run compress the same text.
    seed = seed * 1103515245u + 12345u;
    data += "<det nItem=\"" + std::to_string(seed % 1000) + "\"><prod>Ação é ótima</prod></det>";
    data.push_back(static_cast<char>(seed >> 24));
  }
  data.resize(size);
  return data;
}

// zlib's own reader: gzip with window bits 15 + 16, zlib with 15.
std::string InflateWithZlib(const std::string& data, int windowBits) {
  z_stream z{};
  EXPECT_EQ(inflateInit2(&z, windowBits), Z_OK);
  std::string out;
  char buffer[4096];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  int rc;
  // Z_OK means progress with more to come, so the output buffer is refilled until another code
  // appears; a cut stream ends the loop with Z_BUF_ERROR, which the check below reports.
  do {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  } while (rc == Z_OK);
  EXPECT_EQ(rc, Z_STREAM_END);
  inflateEnd(&z);
  return out;
}

std::string ZlibCompress(const std::string& data, int level) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  // size goes in as the capacity from compressBound and comes back as the length written, so the
  // string must be cut to it afterwards.
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                      reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), level),
            Z_OK);
  out.resize(size);
  return out;
}

TEST(Compression, GzipMemberBytesAreFixed) {
  const std::string header = Bytes({0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(CompressToGZip(""), header + Bytes({0x03, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The trailer is little-endian: the checksum reads 0x352441C2 and the length 3. Comparing whole
  // strings also pins the zeros in the header, so a time stamp there would fail.
  EXPECT_EQ(CompressToGZip("abc"), header + Bytes({0x4B, 0x4C, 0x4A, 0x06, 0x00,  // deflate
                                                   0xC2, 0x41, 0x24, 0x35,        // CRC-32
                                                   0x03, 0x00, 0x00, 0x00}));     // length
}

TEST(Compression, GzipRoundTripsAndZlibReadsIt) {
  for (std::size_t size : {std::size_t{1}, std::size_t{32768}, std::size_t{65535},
                           std::size_t{65536}, std::size_t{300000}}) {
    const std::string data = SampleData(size);
    const std::string gz = CompressToGZip(data);
    EXPECT_EQ(DecompressData(gz), data) << size;
    EXPECT_EQ(InflateWithZlib(gz, MAX_WBITS + 16), data) << size;
  }
}

TEST(Compression, GzipOfAStreamStartsAtItsPosition) {
  std::istringstream in("xxpayload");
  in.seekg(2);
  EXPECT_EQ(CompressStreamToGZip(in), CompressToGZip("payload"));
}

TEST(Compression, ZlibStreamsDecode) {
  // Same deflate bytes as in the gzip case, closed by a big-endian Adler-32: for "abc" the low
  // half is 1 + 97 + 98 + 99 = 295 = 0x0127 and the high half 98 + 196 + 295 = 589 = 0x024D.
  EXPECT_EQ(DecompressData(Bytes({0x78, 0x9C, 0x4B, 0x4C, 0x4A, 0x06, 0x00, 0x02, 0x4D, 0x01, 0x27})),
            "abc");
  const std::string data = SampleData(200000);
  for (int level : {1, 6, 9}) {  // headers 78 01, 78 9C and 78 DA
    EXPECT_EQ(DecompressData(ZlibCompress(data, level)), data) << level;
  }
  std::istringstream in(ZlibCompress("texto", 9));
  in.seekg(3);  // decompression always starts at the beginning
  EXPECT_EQ(DecompressStreamData(in), "texto");
}

// 0x1E is 2 + 4 + 8 + 16, the four flags. The extra field carries its length, 3, low byte first;
// name and comment end at a zero byte; two checksum bytes follow. What comes after the trailer is
// ignored.
TEST(Compression, GzipHeaderFieldsAreSkipped) {
  // FHCRC, FEXTRA, FNAME and FCOMMENT set.
  const std::string member =
      Bytes({0x1F, 0x8B, 0x08, 0x1E, 1, 2, 3, 4, 0, 3}) + Bytes({3, 0}) + "xyz" + "nome.xml" +
      Bytes({0}) + "coment" + Bytes({0}) + Bytes({0xAA, 0xBB}) +
      Bytes({0x4B, 0x4C, 0x4A, 0x06, 0x00, 0xC2, 0x41, 0x24, 0x35, 0x03, 0, 0, 0}) + "lixo";
  EXPECT_EQ(DecompressData(member), "abc");
}

TEST(Compression, DamagedDataRaises) {
  const std::string good = CompressToGZip("conteúdo do documento");
  std::string badCrc = good;
  // The trailer is the last eight bytes, checksum then length, so size - 6 falls in the checksum
  // and size - 1 is the top byte of the length, where 1 adds 2^24.
  badCrc[badCrc.size() - 6] ^= 1;
  std::string badLength = good;
  badLength[badLength.size() - 1] = 1;
  std::string badFlags = good;
  badFlags[3] = 0x20;
  std::string badMethod = good;
  badMethod[2] = 0x09;  // still detected as gzip bit by bit, refused by the header check
  const std::string zlib = ZlibCompress(SampleData(100000), 6);

  const std::string cases[] = {
      badCrc,
      badLength,
      badFlags,
      badMethod,
      good.substr(0, good.size() - 4),  // trailer cut
      good.substr(0, 12),               // deflate data cut
      zlib.substr(0, zlib.size() / 2),  // zlib stream cut
      "PK\x03\x04 not handled",         // zip archives are not unpacked
      "texto simples",
  };
  for (const std::string& data : cases) {
    EXPECT_THROW(DecompressData(data), ECompressionError) << testing::PrintToString(data);
  }
  EXPECT_THROW(DecompressData("abc"), EReadError);
}

// A small input that inflates to 64 MB and one byte is refused as it comes out;
// 64 MB exactly is accepted.
TEST(Compression, InflatingPastSixtyFourMegabytesIsRefused) {
  const std::string zeros(kMaxInflatedBytes + 1, '\0');
  const std::string_view whole(zeros.data(), kMaxInflatedBytes);
  for (const std::string& bomb : {CompressToGZip(zeros), ZlibCompress(zeros, 9)}) {
    ASSERT_LT(bomb.size(), 1024u * 1024u);
    try {
      DecompressData(bomb);
      ADD_FAILURE() << "accepted";
    } catch (const ECompressionError& e) {
      EXPECT_STREQ(e.what(), "Dados compactados recusados: o documento descompactado passa de 64 MB.");
    }
  }
  EXPECT_EQ(DecompressData(CompressToGZip(whole)).size(), kMaxInflatedBytes);
}

// A signature matches when all its bits are present, whatever else is set: 0xDA & 0x9C is 0x98,
// not 0x9C, so 78 DA is no match, though DecompressData still decodes such streams. The call looks
// at the first bytes wherever the stream stands, then puts the position back.
TEST(Compression, DetectCompressionTypeTestsTheSignatureBits) {
  const struct {
    std::string bytes;
    int kind;
  } cases[] = {
      {Bytes({0x1F, 0x8B, 0x08, 0x00}), kCompressionGZip},
      {Bytes({0xFF, 0xFF, 0xFF, 0xFF}), kCompressionGZip},  // every bit set
      {Bytes({0x78, 0x9C, 0x00, 0x00}), kCompressionZlib},
      {Bytes({0x78, 0xDA, 0x00, 0x00}), kCompressionNone},  // zlib, but not the default header
      {"PK\x03\x04", kCompressionZip},
      {"<?xm", kCompressionNone},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.bytes + "rest");
    in.seekg(5);
    EXPECT_EQ(DetectCompressionType(in), c.kind) << testing::PrintToString(c.bytes);
    EXPECT_EQ(in.tellg(), 5);
  }
  std::istringstream shortStream("abc");
  EXPECT_THROW(DetectCompressionType(shortStream), EReadError);
  // tellg gives -1 on a failed stream, so 0 also shows that the error state was cleared after the
  // short read.
  EXPECT_EQ(shortStream.tellg(), 0);
}

}  // namespace
}  // namespace velnor
