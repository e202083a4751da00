#pragma once

// The coefficients of a JPEG of several scans (a progressive one), which the
// decoder keeps for the whole picture until its last scan, held in an unnamed
// temporary file seen through a window of rows: a picture of some thousand
// pixels a side decodes in a few megabytes rather than in two bytes a sample.
// Coefficients of no more than `mostInMemory` bytes, or where no temporary
// file can be made, stay in memory; the windows take no more than that (and
// the rows the decoder asks for at once).

#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace velnor::report {

class JpegCoefficientFile {
 public:
  // Takes over the decoder's arrays of coefficients; from after the header is
  // read to before jpeg_start_decompress, and it outlives the decoding. It
  // uses `info.client_data`.
  JpegCoefficientFile(jpeg_decompress_struct& info, std::size_t mostInMemory);
  ~JpegCoefficientFile();
  JpegCoefficientFile(const JpegCoefficientFile&) = delete;
  JpegCoefficientFile& operator=(const JpegCoefficientFile&) = delete;

  // Whether the coefficients went to the file.
  bool InFile() const { return file_ >= 0; }

 private:
  struct Array {
    JDIMENSION rows = 0, blocksPerRow = 0, mostAccessed = 0;
    bool zeroed = false;
    JDIMENSION windowRows = 0, windowStart = 0, firstUndefined = 0;
    bool dirty = false;
    long long offset = 0;
    JBLOCK* window = nullptr;
    std::vector<JBLOCKROW> windowRowsAt;
  };

  static JpegCoefficientFile& Of(j_common_ptr info);
  static jvirt_barray_ptr Request(j_common_ptr info, int pool, boolean zeroed, JDIMENSION blocksPerRow,
                                  JDIMENSION rows, JDIMENSION mostAccessed);
  static void Realize(j_common_ptr info);
  static JBLOCKARRAY Access(j_common_ptr info, jvirt_barray_ptr array, JDIMENSION start, JDIMENSION count,
                            boolean writable);
  // The window's defined rows to or from the file.
  void Move(j_common_ptr info, Array& array, bool write);

  std::size_t mostInMemory_;
  void (*realize_)(j_common_ptr);
  std::vector<Array> arrays_;
  int file_ = -1;
};

}  // namespace velnor::report
