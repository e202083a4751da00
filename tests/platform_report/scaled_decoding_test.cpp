// Pictures scaled as they are decoded: a PNG row by row gives what the whole
// picture, decoded by Qt and scaled the same way, gives; a progressive JPEG
// with its coefficients in a file gives what Qt's own decoding gives.

#include <png.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <string>

#include <gtest/gtest.h>

#include "platform/report/area_scaling.h"
#include "platform/report/jpeg_of_scans.h"
#include "platform/report/png_scaled.h"
#include "tests/support/picture_files.h"

namespace velnor::report {
namespace {

using test::JpegPicture;
using test::JpegShape;
using test::PngPicture;
using test::PngShape;

QImage QtReads(const std::string& bytes, const QRect& clip = {}, const QSize& size = {}) {
  QByteArray data = QByteArray::fromStdString(bytes);
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  if (!clip.isEmpty()) reader.setClipRect(clip);
  if (!size.isEmpty()) reader.setScaledSize(size);
  return reader.read();
}

// The whole picture decoded by Qt, then its part scaled by area at once.
QImage WholeScaled(const std::string& bytes, const QRect& part, const QSize& size) {
  const QImage whole = QtReads(bytes).copy(part).convertToFormat(QImage::Format_ARGB32);
  AreaScaling sums(part.size(), size, 0, size.height());
  for (int y = 0; y < whole.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
    std::vector<std::uint8_t> rgba;
    for (int x = 0; x < whole.width(); ++x)
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(qRed(line[x])), static_cast<std::uint8_t>(qGreen(line[x])),
                               static_cast<std::uint8_t>(qBlue(line[x])), static_cast<std::uint8_t>(qAlpha(line[x]))});
    sums.Add(y, rgba.data(), 0, 1, whole.width());
  }
  QImage image(size, QImage::Format_ARGB32);
  sums.WriteTo(image);
  return image;
}

TEST(ScaledDecoding, EachPngShapeScaledRowByRowAsWhole) {
  const struct {
    const char* name;
    PngShape shape;
  } shapes[] = {
      {"RGB", {PNG_COLOR_TYPE_RGB, 8}},
      {"RGB with a transparent colour", {PNG_COLOR_TYPE_RGB, 8, false, true}},
      {"RGBA", {PNG_COLOR_TYPE_RGB_ALPHA, 8}},
      {"palette", {PNG_COLOR_TYPE_PALETTE, 8}},
      {"palette of 4 bits with transparency", {PNG_COLOR_TYPE_PALETTE, 4, false, true}},
      {"grey", {PNG_COLOR_TYPE_GRAY, 8}},
      {"grey of 4 bits with a transparent level", {PNG_COLOR_TYPE_GRAY, 4, false, true}},
      {"grey and alpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 8}},
      {"RGB of 16 bits", {PNG_COLOR_TYPE_RGB, 16}},
      {"RGBA of 16 bits", {PNG_COLOR_TYPE_RGB_ALPHA, 16}},
      {"grey of 16 bits", {PNG_COLOR_TYPE_GRAY, 16}},
      {"interlaced RGB", {PNG_COLOR_TYPE_RGB, 8, true}},
      {"interlaced palette with transparency", {PNG_COLOR_TYPE_PALETTE, 8, true, true}},
      {"interlaced grey and alpha of 16 bits", {PNG_COLOR_TYPE_GRAY_ALPHA, 16, true}},
  };
  // Sizes that share no factor with the picture's; a part off its corner,
  // scaled and at its own size; a picture narrower than a pass's step.
  const struct {
    int width, height;
    QRect part;
    QSize size;
  } scalings[] = {
      {47, 29, {0, 0, 47, 29}, {13, 8}},
      {47, 29, {5, 3, 31, 22}, {31, 9}},
      {47, 29, {9, 13, 20, 11}, {20, 11}},
      {47, 29, {0, 0, 47, 29}, {1, 1}},
      {3, 30, {0, 0, 3, 30}, {2, 7}},
  };
  for (const auto& s : shapes) {
    for (const auto& c : scalings) {
      SCOPED_TRACE(testing::Message() << s.name << ", " << c.width << "x" << c.height << " to " << c.size.width()
                                      << "x" << c.size.height());
      const std::string png = PngPicture(c.width, c.height, s.shape);
      const QImage expected = WholeScaled(png, c.part, c.size);
      ASSERT_FALSE(expected.isNull());
      const bool alpha = (s.shape.colourType & PNG_COLOR_MASK_ALPHA) != 0 || s.shape.transparentEntry;
      const QImage scaled = PngScaledAsRead(png, c.part, c.size);
      ASSERT_EQ(scaled.format(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
      EXPECT_EQ(scaled.convertToFormat(QImage::Format_ARGB32), expected);
      // A band of one row: the bytes read again for each.
      EXPECT_EQ(PngScaledAsRead(png, c.part, c.size, AreaScaling::RowBytes(c.size.width())), scaled);
    }
  }
}

TEST(ScaledDecoding, APngThatFailsGivesNoPicture) {
  const std::string png = PngPicture(40, 30, {PNG_COLOR_TYPE_RGB, 8});
  const std::string interlaced = PngPicture(40, 30, {PNG_COLOR_TYPE_RGB, 8, true});
  const QRect all(0, 0, 40, 30);
  EXPECT_TRUE(PngScaledAsRead(png.substr(0, png.size() / 2), all, {10, 7}).isNull());
  EXPECT_TRUE(PngScaledAsRead(interlaced.substr(0, interlaced.size() - 20), all, {10, 7}).isNull());
  EXPECT_TRUE(PngScaledAsRead("\x89PNG\r\n\x1a\n not a PNG", all, {10, 7}).isNull());
  EXPECT_TRUE(PngScaledAsRead(JpegPicture(40, 30, JpegShape::Baseline), all, {10, 7}).isNull());
  // A part outside the picture, a size larger than the part.
  EXPECT_TRUE(PngScaledAsRead(png, {30, 20, 20, 20}, {5, 5}).isNull());
  EXPECT_TRUE(PngScaledAsRead(png, all, {41, 7}).isNull());
}

// Whether the coefficients stay in memory or go to the file, the picture is
// the one Qt decodes, scaled and clipped as Qt does.
TEST(ScaledDecoding, AProgressiveJpegDecodesAsQtDecodesIt) {
  const struct {
    const char* name;
    JpegShape shape;
  } shapes[] = {
      {"colour", JpegShape::Progressive},
      {"grey", JpegShape::GreyProgressive},
      {"CMYK", JpegShape::CmykProgressive},
  };
  const struct {
    QRect part;
    QSize size;
  } cases[] = {
      {{}, {}},
      {{}, {61, 40}},
      {{}, {20, 11}},
      {{}, {500, 330}},
      {{0, 0, 200, 150}, {}},
  };
  for (const auto& s : shapes) {
    const std::string jpeg = JpegPicture(509, 331, s.shape);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << s.name << ", to " << c.size.width() << "x" << c.size.height());
      const QImage expected = QtReads(jpeg, c.part, c.size);
      ASSERT_FALSE(expected.isNull());
      for (std::size_t inMemory : {kMostCoefficientBytes, std::size_t{0}}) {
        const std::optional<QImage> decoded = JpegOfScans(jpeg, c.part, c.size, inMemory);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, expected);
      }
    }
  }
}

TEST(ScaledDecoding, OnlyAJpegOfSeveralScansIsDecodedApart) {
  EXPECT_FALSE(JpegOfScans(JpegPicture(64, 48, JpegShape::Baseline), {}, {16, 12}).has_value());
  EXPECT_FALSE(JpegOfScans(JpegPicture(64, 48, JpegShape::Cmyk), {}, {16, 12}).has_value());
  EXPECT_FALSE(JpegOfScans(PngPicture(64, 48, {PNG_COLOR_TYPE_RGB, 8}), {}, {16, 12}).has_value());
  EXPECT_FALSE(JpegOfScans("\xff\xd8 not a JPEG", {}, {16, 12}).has_value());
  // Cut after its header, it decodes as far as it goes, as Qt's does.
  const std::string jpeg = JpegPicture(256, 192, JpegShape::Progressive);
  const std::string cut = jpeg.substr(0, jpeg.size() / 3);
  const std::optional<QImage> decoded = JpegOfScans(cut, {}, {64, 48}, 0);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, QtReads(cut, {}, {64, 48}));
  // One that says it has 60000 x 60000 pixels is not decoded.
  std::string huge = jpeg;
  const std::size_t frame = huge.find("\xff\xc2");
  ASSERT_NE(frame, std::string::npos);
  huge.replace(frame + 5, 4, "\xea\x60\xea\x60");
  const std::optional<QImage> none = JpegOfScans(huge, {}, {64, 48});
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->isNull());
}

}  // namespace
}  // namespace velnor::report
