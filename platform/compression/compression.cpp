/*
 * Converts between plain bytes and gzip or zlib data in fixed-size blocks. To decompress, the
 * first bytes decide the format; one block reader then serves the gzip header, the inflater and
 * the gzip trailer in turn, so each must leave off exactly where the next begins. To compress, the
 * source is read twice, first for checksum and length and then for the data, so it must be
 * seekable. The string forms wrap the stream forms. Invalid data ends in an exception, and output
 * written before it stays in the target.
 */
#include "platform/compression/compression.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <new>
#include <sstream>
#include <vector>

#include "platform/base/errors.h"

namespace velnor {
namespace {

constexpr std::size_t kInflateBlock = 65535;
constexpr std::size_t kDeflateBlock = 32768;

constexpr unsigned char kGzipFlagHeaderCrc = 0x02;
constexpr unsigned char kGzipFlagExtra = 0x04;
constexpr unsigned char kGzipFlagName = 0x08;
constexpr unsigned char kGzipFlagComment = 0x10;

[[noreturn]] void RaiseDataError(const std::string& reason) {
  throw ECompressionError("Dados compactados inválidos: " + reason);
}

// Reads a stream in blocks for zlib and hands out single bytes for the gzip header
// and trailer.
class BlockReader {
 public:
  explicit BlockReader(std::istream& in) : in_(in), buffer_(kInflateBlock) {}

  // Refills when empty; false at the end of the stream.
  bool Fill() {
    // Refilling overwrites the buffer, so it waits until all bytes in it are consumed.
    if (next_ < size_) return true;
    in_.read(reinterpret_cast<char*>(buffer_.data()), static_cast<std::streamsize>(buffer_.size()));
    size_ = static_cast<std::size_t>(in_.gcount());
    next_ = 0;
    return size_ > 0;
  }
  bool ReadByte(unsigned char& byte) {
    if (!Fill()) return false;
    byte = buffer_[next_++];
    return true;
  }
  // Meaningful after Fill() returned true, and only until the next refill.
  unsigned char* Data() { return buffer_.data() + next_; }
  std::size_t Available() const { return size_ - next_; }
  // The count must not exceed Available(), or next_ would pass size_.
  void Consume(std::size_t count) { next_ += count; }

 private:
  std::istream& in_;
  std::vector<unsigned char> buffer_;
  std::size_t size_ = 0;
  std::size_t next_ = 0;
};

// Owns one zlib inflate state. Negative window bits mean raw deflate, as inside gzip, where the
// caller checks the trailer; positive ones mean the zlib format, whose header and Adler-32 zlib
// checks itself. It is not copyable because two objects would end the same state.
class Inflater {
 public:
  explicit Inflater(int windowBits) {
    if (inflateInit2(&z_, windowBits) != Z_OK) throw std::bad_alloc();
  }
  ~Inflater() { inflateEnd(&z_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Inflates up to the end of the compressed data, writing each output block;
  // returns the CRC-32 and length of what it wrote.
  void Run(BlockReader& reader, std::ostream& target, std::uint32_t& crc, std::uint64_t& length) {
    std::vector<unsigned char> out(kInflateBlock);
    crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
    length = 0;
    for (;;) {
      // The end of the source before Z_STREAM_END means truncated data.
      if (!reader.Fill()) RaiseDataError("fim inesperado dos dados.");
      z_.next_in = reader.Data();
      z_.avail_in = static_cast<uInt>(reader.Available());
      int rc;
      // A full output block may leave more output waiting inside zlib, so inflate runs again
      // before new input is fetched.
      do {
        z_.next_out = out.data();
        z_.avail_out = static_cast<uInt>(out.size());
        rc = inflate(&z_, Z_NO_FLUSH);
        // Z_BUF_ERROR is left out on purpose: it only says that no progress was possible, as when
        // the previous call filled the block exactly, and the outer loop then supplies more input.
        if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_STREAM_ERROR)
          RaiseDataError(z_.msg != nullptr ? z_.msg : "erro do zlib.");
        if (rc == Z_MEM_ERROR) throw std::bad_alloc();
        const std::size_t produced = out.size() - z_.avail_out;
        // Tested before writing, so the block that would cross the limit never reaches the target;
        // a total equal to the limit still passes.
        if (length + produced > kMaxInflatedBytes)
          throw ECompressionError("Dados compactados recusados: o documento descompactado passa de 64 MB.");
        if (produced > 0) {
          target.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(produced));
          crc = static_cast<std::uint32_t>(crc32(crc, out.data(), static_cast<uInt>(produced)));
          length += produced;
        }
      } while (rc != Z_STREAM_END && z_.avail_out == 0);
      // Gives back what zlib did not use. With 100 bytes available and 8 left in avail_in, 92 are
      // consumed and the 8 bytes of the gzip trailer remain for the next reads.
      reader.Consume(reader.Available() - z_.avail_in);
      if (rc == Z_STREAM_END) return;
    }
  }

 private:
  z_stream z_{};
};

// Raw deflate at the default level, memory level 9, as the gzip members use.
struct Deflater {
  Deflater() {
    // Negative window bits leave out zlib's own header and checksum; GZipStreamTo writes the gzip
    // ones around the data.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
      throw std::bad_alloc();
  }
  ~Deflater() { deflateEnd(&z); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  z_stream z{};
};

// Leaves the reader at the first compressed byte. The optional parts must be skipped in the order
// the format lays them down: extra field, name, comment, header checksum.
void SkipGzipHeader(BlockReader& reader) {
  std::array<unsigned char, 10> header{};
  for (unsigned char& byte : header) {
    if (!reader.ReadByte(byte)) RaiseDataError("cabeçalho gzip incompleto.");
  }
  const unsigned char flags = header[3];
  // Flags of 32 and above use the reserved bits, which could announce fields that this code cannot
  // skip.
  if (header[0] != 0x1F || header[1] != 0x8B || header[2] != 0x08 || flags >= 32)
    RaiseDataError("cabeçalho gzip inválido.");
  unsigned char byte = 0;
  if (flags & kGzipFlagExtra) {
    unsigned char low = 0;
    unsigned char high = 0;
    if (!reader.ReadByte(low) || !reader.ReadByte(high)) RaiseDataError("cabeçalho gzip incompleto.");
    // The length is little-endian: low 0x05 and high 0x01 give 261 bytes to skip.
    for (int n = low | (high << 8); n > 0; --n) {
      if (!reader.ReadByte(byte)) RaiseDataError("cabeçalho gzip incompleto.");
    }
  }
  for (unsigned char flag : {kGzipFlagName, kGzipFlagComment}) {
    if (!(flags & flag)) continue;
    // Both texts have no stored length and end with a zero byte, which is consumed too.
    do {
      if (!reader.ReadByte(byte)) RaiseDataError("cabeçalho gzip incompleto.");
    } while (byte != 0);
  }
  if (flags & kGzipFlagHeaderCrc) {
    // The two checksum bytes are passed over without being compared.
    if (!reader.ReadByte(byte) || !reader.ReadByte(byte)) RaiseDataError("cabeçalho gzip incompleto.");
  }
}

std::uint32_t ReadLittleEndian32(BlockReader& reader) {
  std::uint32_t value = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    unsigned char byte = 0;
    if (!reader.ReadByte(byte)) RaiseDataError("final do gzip incompleto.");
    // Bytes 78 56 34 12 give 0x12345678. The cast keeps the shift by 24 unsigned.
    value |= static_cast<std::uint32_t>(byte) << shift;
  }
  return value;
}

void WriteLittleEndian32(std::ostream& out, std::uint32_t value) {
  const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                         static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
  out.write(bytes, 4);
}

void RewindTo(std::istream& stream, std::streampos position) {
  // Reading up to the end sets the fail state, and seekg does nothing until it is cleared.
  stream.clear();
  stream.seekg(position);
}

}  // namespace

int DetectCompressionType(std::istream& stream) {
  stream.clear();
  const std::streampos position = stream.tellg();
  stream.seekg(0);
  unsigned char bytes[4] = {};
  stream.read(reinterpret_cast<char*>(bytes), 4);
  const bool complete = stream.gcount() == 4;
  // Restores the caller's position before the length test, so it is kept even when the exception
  // is raised.
  RewindTo(stream, position);
  if (!complete) throw EReadError("Erro de leitura: dados com menos de 4 bytes.");

  // Assembled in little-endian order, so the leading bytes 1F 8B 08 00 read as 0x00088B1F.
  const std::uint32_t v = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                          (static_cast<std::uint32_t>(bytes[3]) << 24);
  const auto has = [v](std::uint32_t magic) { return (v & magic) == magic; };
  if (has(0x00088B1F)) return kCompressionGZip;
  if (has(0x9C78)) return kCompressionZlib;
  if (has(0x04034B50)) return kCompressionZip;
  return kCompressionNone;
}

bool DecompressStreamTo(std::istream& source, std::ostream& target) {
  source.clear();
  source.seekg(0);
  // Detection puts the stream back where it was, here at 0, so the reader starts at the first
  // byte.
  const bool gzip = DetectCompressionType(source) == kCompressionGZip;
  BlockReader reader(source);
  std::uint32_t crc = 0;
  std::uint64_t length = 0;
  if (gzip) {
    SkipGzipHeader(reader);
    Inflater(-MAX_WBITS).Run(reader, target, crc, length);
    // The trailer holds the checksum first and the length second.
    const std::uint32_t storedCrc = ReadLittleEndian32(reader);
    const std::uint32_t storedLength = ReadLittleEndian32(reader);
    // The format stores the length modulo 2^32, hence the cast.
    if (storedCrc != crc || storedLength != static_cast<std::uint32_t>(length))
      RaiseDataError("CRC ou tamanho do gzip não confere.");
  } else {
    // Whatever was not detected as gzip goes here, and zlib raises a data error if its header does
    // not fit.
    Inflater(MAX_WBITS).Run(reader, target, crc, length);
  }
  return true;
}

std::string DecompressStreamData(std::istream& stream) {
  std::ostringstream out;
  DecompressStreamTo(stream, out);
  return std::move(out).str();
}

std::string DecompressData(std::string_view data) {
  std::istringstream in{std::string(data)};
  return DecompressStreamData(in);
}

bool GZipStreamTo(std::istream& source, std::ostream& target) {
  std::vector<char> block(kDeflateBlock);
  const auto readBlock = [&]() {
    source.read(block.data(), static_cast<std::streamsize>(block.size()));
    return static_cast<std::size_t>(source.gcount());
  };

  source.clear();
  // Compression starts at the caller's current position, unlike decompression, which goes back to
  // 0.
  const std::streampos start = source.tellg();
  uLong crc = crc32(0, nullptr, 0);
  std::uint64_t length = 0;
  // The first pass only measures; the source must yield the same bytes in the second, or the
  // trailer would not match the data.
  for (std::size_t n; (n = readBlock()) > 0;) {
    crc = crc32(crc, reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(n));
    length += n;
  }
  RewindTo(source, start);

  static constexpr char kHeader[10] = {'\x1F', '\x8B', '\x08', 0, 0, 0, 0, 0, 0, 0};
  target.write(kHeader, sizeof kHeader);

  Deflater deflater;
  z_stream& z = deflater.z;
  std::vector<unsigned char> out(kDeflateBlock);
  int flush = Z_NO_FLUSH;
  do {
    const std::size_t n = readBlock();
    // A short block marks the end. A source of exactly 65536 bytes gives two full blocks and then
    // an empty one, which still has to run with Z_FINISH to close the stream.
    if (n < block.size()) flush = Z_FINISH;
    z.next_in = reinterpret_cast<Bytef*>(block.data());
    z.avail_in = static_cast<uInt>(n);
    // Repeats while the output block comes back full, since zlib may hold more; with Z_FINISH this
    // also drains the end of the stream.
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, flush);
      target.write(reinterpret_cast<const char*>(out.data()),
                   static_cast<std::streamsize>(out.size() - z.avail_out));
    } while (z.avail_out == 0);
  } while (flush != Z_FINISH);

  WriteLittleEndian32(target, static_cast<std::uint32_t>(crc));
  WriteLittleEndian32(target, static_cast<std::uint32_t>(length));
  return true;
}

std::string CompressStreamToGZip(std::istream& stream) {
  std::ostringstream out;
  GZipStreamTo(stream, out);
  // str() on a moved stream can hand over its buffer instead of copying it.
  return std::move(out).str();
}

std::string CompressToGZip(std::string_view data) {
  std::istringstream in{std::string(data)};
  return CompressStreamToGZip(in);
}

}  // namespace velnor
