// Pictures decoded at the size they print: what shows of a picture in its box,
// at no more than the print's pixels, once per run.

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/report/control_geometry.h"
#include "platform/report/pictures.h"

namespace velnor::report {
namespace {

std::string Encoded(int width, int height, const char* format) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.fillRect(width / 10, height / 10, width / 2, height / 3, Qt::blue);
  painter.end();
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return buffer.data().toStdString();
}

Control Image(const std::string& bytes, ImageFit fit) {
  Control c;
  c.kind = ControlKind::Image;
  c.imageBytes = bytes;
  c.fit = fit;
  c.width = 67;
  c.height = 63;
  return c;
}

// The pixels a length of design pixels prints at.
int Printed(double design) { return static_cast<int>(std::ceil(design * kPictureDpi / kDesignDpi)); }

TEST(Pictures, ALargePictureIsDecodedAtTheSizeItPrints) {
  const QRectF box(8, 48, 67, 63);
  const std::string jpeg = Encoded(3500, 2250, "JPG");
  const std::string png = Encoded(3500, 2250, "PNG");
  ASSERT_EQ(PictureSize(jpeg), QSize(3500, 2250));
  const struct {
    const char* name;
    const std::string& bytes;
    ImageFit fit;
    QSize most;     // pixels
    QRectF target;  // where they are drawn
  } cases[] = {
      {"JPEG, proportional", jpeg, ImageFit::Proportional, {Printed(67), Printed(67 * 2250.0 / 3500)}, {}},
      {"PNG, proportional", png, ImageFit::Proportional, {Printed(67), Printed(67 * 2250.0 / 3500)}, {}},
      {"JPEG, stretched", jpeg, ImageFit::Stretch, {Printed(67), Printed(63)}, box},
      // At its own size the picture shows its top left corner only: that part
      // is decoded, pixel for pixel.
      {"JPEG, own size", jpeg, ImageFit::Normal, {67, 63}, box},
      {"PNG, own size", png, ImageFit::Normal, {67, 63}, box},
      {"JPEG, centred", jpeg, ImageFit::Center, {68, 64}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Control control = Image(c.bytes, c.fit);
    const auto placed = PlacePicture(control, box);
    ASSERT_TRUE(placed.has_value());
    EXPECT_LE(placed->picture->width(), c.most.width());
    EXPECT_LE(placed->picture->height(), c.most.height());
    EXPECT_GE(placed->picture->width(), c.most.width() - 1);
    if (!c.target.isEmpty()) {
      EXPECT_EQ(placed->target, c.target);
    }
    // Drawn within the box, where the whole picture would be.
    const QRectF whole = ImageTarget(control, box, QSizeF(3500, 2250));
    EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(placed->target));
    EXPECT_TRUE(whole.contains(placed->target));
    // Once per run.
    EXPECT_EQ(PlacePicture(control, box)->picture, placed->picture);
  }
}

// A picture smaller than it prints is decoded whole at its own pixels and
// drawn where its fit puts it; bytes that are no picture print nothing.
TEST(Pictures, ASmallPictureIsDecodedWhole) {
  const QRectF box(8, 48, 67, 63);
  const std::string png = Encoded(120, 80, "PNG");
  const Control control = Image(png, ImageFit::Proportional);
  const auto placed = PlacePicture(control, box);
  ASSERT_TRUE(placed.has_value());
  EXPECT_EQ(placed->picture->size(), QSize(120, 80));
  EXPECT_EQ(placed->target, ImageTarget(control, box, QSizeF(120, 80)));
  EXPECT_EQ(*placed->picture, *PictureOf(png));

  EXPECT_FALSE(PlacePicture(Image("não é imagem", ImageFit::Stretch), box).has_value());
  EXPECT_EQ(PictureSize("não é imagem"), QSize());
  EXPECT_FALSE(PlacePicture(Image(png, ImageFit::Stretch), QRectF(8, 48, 0, 63)).has_value());
}

}  // namespace
}  // namespace velnor::report
