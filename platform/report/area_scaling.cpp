/*
 * Shrinks a picture by area averages in whole-number arithmetic, with no rounding before the final
 * division. The constructor works out where source columns fall and which source rows touch the
 * band; Add spreads pixels over the output columns in row_, then over at most two output rows in
 * sums_; WriteTo divides the sums. A source row may come in several calls with different columns,
 * since sums only accumulate, but WriteTo needs them all added first.
 */
#include "platform/report/area_scaling.h"

#include <algorithm>
#include <cstring>

namespace velnor::report {

// With 5 pixels scaled to 2, source pixel 2 spans [4, 6) and output pixel 0 spans [0, 5): first is
// 0 and weight 1, and the other unit of its length 2 goes to output pixel 1.
AreaScaling::Share AreaScaling::ShareOf(int i, int from, int to) {
  // Source pixel i spans [i * to, (i + 1) * to); output pixel o spans
  // [o * from, (o + 1) * from). A source pixel is never longer than an output
  // one, so it reaches two at most.
  const std::int64_t start = std::int64_t{i} * to;
  const int first = static_cast<int>(start / from);
  const std::int64_t end = std::min(start + to, std::int64_t{first + 1} * from);
  return {first, static_cast<std::uint32_t>(end - start)};
}

AreaScaling::AreaScaling(QSize from, QSize to, int firstRow, int endRow)
    : from_(from), to_(to), firstRow_(firstRow), endRow_(endRow) {
  firstSource_ = static_cast<int>(std::int64_t{firstRow} * from.height() / to.height());
  // Rounded up to take in a source row that only partly reaches the band: for 5 rows scaled to 2,
  // the band [0, 1) needs source rows 0 to 2, so the end is (5 + 1) / 2 = 3.
  endSource_ = static_cast<int>((std::int64_t{endRow} * from.height() + to.height() - 1) / to.height());
  columns_.reserve(static_cast<std::size_t>(from.width()));
  for (int x = 0; x < from.width(); ++x) columns_.push_back(ShareOf(x, from.width(), to.width()));
  row_.resize(static_cast<std::size_t>(to.width()) * 4);
  sums_.resize(static_cast<std::size_t>(endRow - firstRow) * row_.size());
}

void AreaScaling::Add(int y, const std::uint8_t* rgba, int x, int step, int count) {
  if (y < firstSource_ || y >= endSource_) return;
  std::fill(row_.begin(), row_.end(), 0);
  const std::uint32_t whole = static_cast<std::uint32_t>(to_.width());
  for (int k = 0; k < count; ++k, x += step, rgba += 4) {
    const std::uint64_t a = rgba[3];
    // Colours are weighted by alpha, so a fully transparent pixel lends no colour to its
    // neighbours.
    const std::uint64_t pixel[4] = {rgba[0] * a, rgba[1] * a, rgba[2] * a, a};
    const Share share = columns_[static_cast<std::size_t>(x)];
    std::uint64_t* out = &row_[static_cast<std::size_t>(share.first) * 4];
    for (int c = 0; c < 4; ++c) out[c] += pixel[c] * share.weight;
    // The last source column ends exactly where the last output one does, so its weight is whole
    // and this never writes past row_.
    if (share.weight < whole)
      for (int c = 0; c < 4; ++c) out[4 + c] += pixel[c] * (whole - share.weight);
  }
  const Share share = ShareOf(y, from_.height(), to_.height());
  const std::uint32_t weights[2] = {share.weight, static_cast<std::uint32_t>(to_.height()) - share.weight};
  const std::size_t rowLength = row_.size();
  for (int i = 0; i < 2; ++i) {
    const int outRow = share.first + i;
    // An output row outside the band is skipped, as a source row on the band's edge also reaches a
    // row beyond it.
    if (weights[i] == 0 || outRow < firstRow_ || outRow >= endRow_) continue;
    std::uint64_t* sums = &sums_[static_cast<std::size_t>(outRow - firstRow_) * rowLength];
    for (std::size_t j = 0; j < rowLength; ++j) sums[j] += row_[j] * weights[i];
  }
}

void AreaScaling::WriteTo(QImage& image) const {
  const std::uint64_t area = std::uint64_t(from_.width()) * std::uint64_t(from_.height());
  const std::size_t rowLength = row_.size();
  for (int y = firstRow_; y < endRow_; ++y) {
    const std::uint64_t* sums = &sums_[static_cast<std::size_t>(y - firstRow_) * rowLength];
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < to_.width(); ++x, sums += 4) {
      const std::uint64_t alpha = sums[3];
      // The colour sums carry alpha, so dividing by the alpha sum undoes the weighting; half the
      // divisor is added to round to nearest.
      auto channel = [alpha](std::uint64_t sum) { return alpha == 0 ? 0 : static_cast<int>((sum + alpha / 2) / alpha); };
      // The weights that meet in one output pixel add up to the source's width times its height,
      // so dividing by area brings alpha back to 0..255.
      line[x] = qRgba(channel(sums[0]), channel(sums[1]), channel(sums[2]), static_cast<int>((alpha + area / 2) / area));
    }
  }
}

}  // namespace velnor::report
