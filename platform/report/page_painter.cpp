#include "platform/report/page_painter.h"

#include <QDateTime>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/report/barcodes.h"
#include "platform/report/fonts.h"

namespace velnor::report {
namespace {

QColor ToQColor(Color c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

QRectF Box(const Control& c, QPointF origin) {
  return QRectF(origin.x() + c.left, origin.y() + c.top, c.width, c.height);
}

void PaintBorders(QPainter& p, const Control& c, const QRectF& r) {
  if (c.borders == kBorderNone) return;
  p.setPen(QPen(ToQColor(c.borderColor), c.borderWidth));
  if (c.borders & kBorderLeft) p.drawLine(r.topLeft(), r.bottomLeft());
  if (c.borders & kBorderTop) p.drawLine(r.topLeft(), r.topRight());
  if (c.borders & kBorderRight) p.drawLine(r.topRight(), r.bottomRight());
  if (c.borders & kBorderBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
}

void PaintText(QPainter& p, const Control& c, const QRectF& box, const QString& text, double dpi) {
  // A turned text is laid out in the box turned back, then painted turned.
  QRectF r = box;
  p.save();
  if (c.angle != 0) {
    p.translate(box.center());
    p.rotate(-c.angle);
    const bool across = std::abs(std::remainder(c.angle, 180.0)) > 45;
    const QSizeF size = across ? QSizeF(box.height(), box.width()) : box.size();
    r = QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
  }
  const bool memo = c.kind == ControlKind::Memo;
  std::vector<QString> lines;
  if (memo) {
    lines = WrapText(c.font, text, r.width(), c.wordWrap);
  } else {
    QString one = text;
    one.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QChar('\n'), QChar(' '));
    lines.push_back(one);
  }
  const double lineHeight = LineHeight(c.font);
  const double total = lineHeight * static_cast<double>(lines.size());
  double y = r.top();
  if (c.layout == VerticalAlignment::Middle)
    y += (r.height() - total) / 2;
  else if (c.layout == VerticalAlignment::Bottom)
    y += r.height() - total;
  p.setFont(PaintFont(c.font, dpi));
  p.setPen(ToQColor(c.font.color));
  const double ascent = Ascent(c.font);
  for (const QString& line : lines) {
    const double w = TextWidth(c.font, line);
    double x = r.left();
    if (c.alignment == Alignment::Center)
      x += (r.width() - w) / 2;
    else if (c.alignment == Alignment::Right)
      x += r.width() - w;
    p.drawText(QPointF(x, y + ascent), line);
    y += lineHeight;
  }
  p.restore();
}

void PaintModules(QPainter& p, const ModuleMatrix& m, const QRectF& r, bool square) {
  if (m.width == 0 || m.height == 0) return;
  double mw = r.width() / m.width;
  double mh = r.height() / m.height;
  if (square) mw = mh = std::min(mw, mh);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  for (int y = 0; y < m.height; ++y) {
    for (int x = 0; x < m.width;) {
      if (!m.At(x, y)) {
        ++x;
        continue;
      }
      int run = 1;
      while (x + run < m.width && m.At(x + run, y)) ++run;
      p.drawRect(QRectF(r.left() + x * mw, r.top() + y * mh, run * mw, mh));
      x += run;
    }
  }
  p.setBrush(Qt::NoBrush);
}

// A bar code's module is a whole number of hundredths of an inch when its box
// holds one at least: whole pixels at 100, 200, 300 and 600 dpi, so that every
// bar of a width prints as wide as the others (a module of 2.1 pixels gives
// bars of 2 and 3 pixels that a reader at 200 dpi misreads). The bars are
// centred in the box; a narrower box spreads them over its width.
QRectF WholeModuleBars(const QRectF& r, int modules) {
  constexpr double kGrid = kDesignDpi / 100;
  if (modules <= 0) return r;
  const double steps = std::floor(r.width() / modules / kGrid);
  if (steps < 1) return r;
  const double width = steps * kGrid * modules;
  return QRectF(r.left() + (r.width() - width) / 2, r.top(), width, r.height());
}

std::optional<QImage> LoadImage(const Control& c) {
  std::string fileBytes;
  if (c.imageBytes.empty() && !c.imageFile.empty()) {
    // A regular file only, read with the bound: a FIFO or a device named there
    // prints no image rather than holding the print.
    try {
      fileBytes = ReadFileBytes(c.imageFile).value_or(std::string());
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  const std::string& bytes = c.imageBytes.empty() ? fileBytes : c.imageBytes;
  const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
  if (image.isNull()) return std::nullopt;
  return image;
}

void PaintImage(QPainter& p, const Control& c, const QRectF& r) {
  auto image = LoadImage(c);
  if (!image) return;
  const QSizeF natural(image->width(), image->height());
  QRectF target = r;
  switch (c.fit) {
    case ImageFit::Stretch:
      break;
    case ImageFit::Proportional: {
      QSizeF s = natural.scaled(r.size(), Qt::KeepAspectRatio);
      target = QRectF(r.left() + (r.width() - s.width()) / 2, r.top() + (r.height() - s.height()) / 2,
                      s.width(), s.height());
      break;
    }
    case ImageFit::Center:
      target = QRectF(r.left() + (r.width() - natural.width()) / 2,
                      r.top() + (r.height() - natural.height()) / 2, natural.width(), natural.height());
      break;
    case ImageFit::Normal:
      target = QRectF(r.topLeft(), natural);
      break;
  }
  p.save();
  p.setClipRect(r);
  p.drawImage(target, *image);
  p.restore();
}

void PaintControl(QPainter& p, const Control& c, QPointF origin, const PreparedPage& page, double dpi) {
  if (!c.visible) return;
  const QRectF r = Box(c, origin);
  if (!c.transparent) p.fillRect(r, ToQColor(c.background));
  switch (c.kind) {
    case ControlKind::Label:
    case ControlKind::Memo:
    case ControlKind::SystemInfo:
      PaintText(p, c, r, QString::fromStdString(ShownText(c, page)), dpi);
      break;
    case ControlKind::Image:
      PaintImage(p, c, r);
      break;
    case ControlKind::Line: {
      QPen pen(ToQColor(c.penColor), c.penWidth);
      if (c.dotted) pen.setStyle(Qt::DotLine);
      p.setPen(pen);
      switch (c.direction) {
        case LineDirection::Horizontal: {
          const double y = r.top() + r.height() / 2;
          p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
          break;
        }
        case LineDirection::Vertical: {
          const double x = r.left() + r.width() / 2;
          p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
          break;
        }
        case LineDirection::Diagonal:
          p.drawLine(r.topLeft(), r.bottomRight());
          break;
        case LineDirection::AntiDiagonal:
          p.drawLine(r.bottomLeft(), r.topRight());
          break;
      }
      break;
    }
    case ControlKind::Rectangle:
      p.setPen(c.penWidth > 0 ? QPen(ToQColor(c.penColor), c.penWidth) : QPen(Qt::NoPen));
      p.setBrush(c.filled ? QBrush(ToQColor(c.background)) : QBrush(Qt::NoBrush));
      if (c.radius > 0)
        p.drawRoundedRect(r, c.radius, c.radius);
      else
        p.drawRect(r);
      p.setBrush(Qt::NoBrush);
      break;
    case ControlKind::Panel:
    case ControlKind::Holder:
      for (const Control& child : c.children) PaintControl(p, child, r.topLeft(), page, dpi);
      break;
    case ControlKind::Barcode128:
      if (!c.text.empty()) {
        const ModuleMatrix bars = EncodeCode128(c.text);
        PaintModules(p, bars, WholeModuleBars(r.adjusted(c.quietZone, 0, -c.quietZone, 0), bars.width), false);
      }
      break;
    case ControlKind::QRCode:
      if (!c.text.empty()) PaintModules(p, EncodeQRCodeZint(c.text), r, true);
      break;
    case ControlKind::QRMatrix:
      if (!c.text.empty()) PaintModules(p, EncodeQRCodeZxing(c.text), r, true);
      break;
  }
  PaintBorders(p, c, r);
}

}  // namespace

std::string ShownText(const Control& c, const PreparedPage& page) {
  if (c.kind != ControlKind::SystemInfo) return c.text;
  switch (c.info) {
    case SystemInfoKind::PageNumber:
      return c.text + std::to_string(page.number);
    case SystemInfoKind::LastPageNumber:
      return c.text + std::to_string(page.lastNumber);
    case SystemInfoKind::Date:
      return c.text + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")).toStdString();
    case SystemInfoKind::Time:
      return c.text + QTime::currentTime().toString(QStringLiteral("hh:mm:ss")).toStdString();
  }
  return c.text;
}

void PaintPage(QPainter& painter, const PreparedPage& page, double deviceDpi) {
  painter.save();
  painter.scale(deviceDpi / kDesignDpi, deviceDpi / kDesignDpi);
  for (const Control& c : page.controls) PaintControl(painter, c, QPointF(0, 0), page, deviceDpi);
  painter.restore();
}

}  // namespace velnor::report
