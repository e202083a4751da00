#pragma once

// A picture scaled down by the average of each output pixel's area, fed row by
// row in any order, so that the source never lies whole in memory: only the
// sums of a band of output rows do.

#include <QImage>
#include <QSize>
#include <cstdint>
#include <vector>

namespace velnor::report {

class AreaScaling {
 public:
  // Sums for the output rows [firstRow, endRow) of `from` scaled to `to`
  // (no larger than `from` either way).
  AreaScaling(QSize from, QSize to, int firstRow, int endRow);

  // The source rows that reach the band: [FirstSourceRow(), EndSourceRow()).
  int FirstSourceRow() const { return firstSource_; }
  int EndSourceRow() const { return endSource_; }

  // Adds `count` RGBA pixels (8 bits a channel, not premultiplied) of source
  // row `y`: the first at column `x`, each next one `step` columns on.
  void Add(int y, const std::uint8_t* rgba, int x, int step, int count);

  // Writes the band's rows, averaged, into `image` (ARGB32 or RGB32 of the
  // output size).
  void WriteTo(QImage& image) const;

  // Bytes of sums one output row takes.
  static std::size_t RowBytes(int width) { return static_cast<std::size_t>(width) * 4 * sizeof(std::uint64_t); }

 private:
  // Where a source column or row falls: the first output one it reaches and
  // its share there, in units that make the output one `from` long; the rest
  // goes to the next.
  struct Share {
    int first;
    std::uint32_t weight;
  };
  static Share ShareOf(int i, int from, int to);

  QSize from_, to_;
  int firstRow_, endRow_, firstSource_, endSource_;
  std::vector<Share> columns_;
  std::vector<std::uint64_t> row_;   // one source row's sums, per output column
  std::vector<std::uint64_t> sums_;  // the band's: premultiplied red, green, blue, then alpha
};

}  // namespace velnor::report
