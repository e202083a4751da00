/*
 * Stands in for the part of the decoder's memory manager that keeps coefficient blocks. The
 * constructor swaps in three functions, which find their object through client_data: Request notes
 * the size of each array, Realize then decides between memory and file and allocates the windows,
 * and Access hands out rows, moving a window when they lie outside it. Without a file a window
 * spans its whole array and never moves. firstUndefined and dirty tell Move which rows are worth
 * transferring and Access when a window must be written back.
 */
#include "platform/report/jpeg_coefficient_file.h"
#include "platform/base/file_faults.h"

#include <fcntl.h>
#include <jerror.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace velnor::report {
namespace {

// What the windows of all arrays take together at most when the rest is in
// the file (no more than would stay in memory).
constexpr std::size_t kWindowBytes = std::size_t{4} << 20;

// In the user's temporary folder, else in the one meant for large files
// (/tmp is often held in memory), else in /tmp.
int UnnamedTemporaryFile() {
  const char* chosen = std::getenv("TMPDIR");
  for (const char* folder : {chosen, "/var/tmp", "/tmp"}) {
    if (folder == nullptr || *folder == '\0') continue;
    const int fd = OpenAt(AT_FDCWD, folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
  }
  // The caller takes -1 as a sign to keep everything in memory, not as an error.
  return -1;
}

}  // namespace

JpegCoefficientFile::JpegCoefficientFile(jpeg_decompress_struct& info, std::size_t mostInMemory)
    : mostInMemory_(mostInMemory), realize_(info.mem->realize_virt_arrays) {
  // Request gives the decoder the addresses of elements, so the vector must never grow past this
  // capacity and move them; Request raises an error instead.
  arrays_.reserve(MAX_COMPONENTS);
  info.client_data = this;
  info.mem->request_virt_barray = Request;
  info.mem->realize_virt_arrays = Realize;
  info.mem->access_virt_barray = Access;
}

JpegCoefficientFile::~JpegCoefficientFile() {
  for (Array& array : arrays_) std::free(array.window);
  if (file_ >= 0) ::close(file_);
}

JpegCoefficientFile& JpegCoefficientFile::Of(j_common_ptr info) {
  return *static_cast<JpegCoefficientFile*>(info->client_data);
}

// Called from within the decoder, which leaves by a long jump on an error:
// these keep nothing on their own stack that would need destroying.
jvirt_barray_ptr JpegCoefficientFile::Request(j_common_ptr info, int, boolean zeroed, JDIMENSION blocksPerRow,
                                              JDIMENSION rows, JDIMENSION mostAccessed) {
  JpegCoefficientFile& self = Of(info);
  if (self.arrays_.size() == self.arrays_.capacity()) ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
  Array& array = self.arrays_.emplace_back();
  array.rows = rows;
  array.blocksPerRow = blocksPerRow;
  array.mostAccessed = std::min(mostAccessed, rows);
  array.zeroed = zeroed != 0;
  return reinterpret_cast<jvirt_barray_ptr>(&array);
}

void JpegCoefficientFile::Realize(j_common_ptr info) {
  JpegCoefficientFile& self = Of(info);
  std::size_t total = 0;
  for (const Array& array : self.arrays_) total += std::size_t(array.rows) * array.blocksPerRow * sizeof(JBLOCK);
  if (total > self.mostInMemory_ && self.file_ < 0) self.file_ = UnnamedTemporaryFile();
  long long offset = 0;
  for (Array& array : self.arrays_) {
    const std::size_t rowBytes = std::size_t(array.blocksPerRow) * sizeof(JBLOCK);
    // In memory the window is the whole array; only a file makes it smaller.
    array.windowRows = array.rows;
    if (self.file_ >= 0) {
      // Each array's window in proportion to its share of the whole.
      const std::size_t windows = std::min(kWindowBytes, self.mostInMemory_);
      // With 64 MiB in all and 4 MiB for windows, an array of 32 MiB gets 2 MiB. The clamp then
      // guarantees the most rows the decoder said it would ask for at once.
      const std::size_t share = rowBytes * array.rows * (windows / 1024) / std::max<std::size_t>(total / 1024, 1);
      array.windowRows = std::clamp<JDIMENSION>(static_cast<JDIMENSION>(share / std::max<std::size_t>(rowBytes, 1)),
                                                std::max<JDIMENSION>(array.mostAccessed, 1), array.rows);
    }
    array.offset = offset;
    offset += static_cast<long long>(rowBytes * array.rows);
    // The extra block keeps the request above zero bytes for an empty array, so that a null result
    // can only mean failure.
    array.window = static_cast<JBLOCK*>(std::calloc(std::size_t(array.windowRows) * array.blocksPerRow + 1, sizeof(JBLOCK)));
    if (array.window == nullptr) ERREXIT1(info, JERR_OUT_OF_MEMORY, 10);
    array.windowRowsAt.resize(array.windowRows);
    for (JDIMENSION r = 0; r < array.windowRows; ++r) array.windowRowsAt[r] = array.window + std::size_t(r) * array.blocksPerRow;
  }
  // The decoder's own function still has to run for the arrays that were not taken over.
  self.realize_(info);
}

void JpegCoefficientFile::Move(j_common_ptr info, Array& array, bool write) {
  // Rows from firstUndefined on were never written, so there is nothing of them to save or load.
  const JDIMENSION end = std::min(array.windowStart + array.windowRows, array.firstUndefined);
  if (end <= array.windowStart) return;
  const std::size_t rowBytes = std::size_t(array.blocksPerRow) * sizeof(JBLOCK);
  auto* at = reinterpret_cast<char*>(array.window);
  std::size_t left = rowBytes * (end - array.windowStart);
  off_t position = static_cast<off_t>(array.offset + static_cast<long long>(rowBytes * array.windowStart));
  // One call may transfer less than asked, so the loop goes on from where it stopped; an
  // interrupted call is repeated, and a read that meets the end of the file is an error.
  while (left > 0) {
    const ssize_t done = write ? ::pwrite(file_, at, left, position) : ::pread(file_, at, left, position);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) ERREXIT(info, write ? JERR_TFILE_WRITE : JERR_TFILE_READ);
    at += done;
    left -= static_cast<std::size_t>(done);
    position += done;
  }
}

JBLOCKARRAY JpegCoefficientFile::Access(j_common_ptr info, jvirt_barray_ptr handle, JDIMENSION start,
                                        JDIMENSION count, boolean writable) {
  JpegCoefficientFile& self = Of(info);
  Array& array = *reinterpret_cast<Array*>(handle);
  const JDIMENSION end = start + count;
  if (end > array.rows || count > array.windowRows || array.window == nullptr) ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
  if (start < array.windowStart || end > array.windowStart + array.windowRows) {
    if (self.file_ < 0) ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
    // Has to come before windowStart changes, because Move derives the file position from it.
    if (array.dirty) self.Move(info, array, true);
    array.dirty = false;
    // Forward from the rows asked for, backward up to them.
    array.windowStart = start > array.windowStart ? start : (end > array.windowRows ? end - array.windowRows : 0);
    // Keeps the window inside the array: with 35 rows, a start of 30 becomes 25.
    array.windowStart = std::min(array.windowStart, array.rows - array.windowRows);
    self.Move(info, array, false);
  }
  if (array.firstUndefined < end) {
    JDIMENSION undefined = array.firstUndefined;
    // A writer may not leave a gap, since all rows below firstUndefined count as written. A reader
    // may start past it: its rows are cleared for this call but stay undefined.
    if (undefined < start) {
      if (writable) ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
      undefined = start;
    }
    if (writable) array.firstUndefined = end;
    // The window may still hold blocks of the rows it showed before, so the zeros have to be set
    // here and not left to calloc.
    if (array.zeroed)
      std::memset(array.windowRowsAt[undefined - array.windowStart], 0,
                  std::size_t(end - undefined) * array.blocksPerRow * sizeof(JBLOCK));
    else if (!writable)
      ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
  }
  if (writable) array.dirty = true;
  return array.windowRowsAt.data() + (start - array.windowStart);
}

}  // namespace velnor::report
