/*
 * Draws a laid-out page through a QPainter scaled so that controls keep their design-pixel
 * coordinates. PaintPage sets the scale and hands each control to PaintControl, which fills the
 * background, draws what the kind shows and ends with the borders; panels and holders recurse into
 * their children. Pen and brush are state shared by these functions, so each sets the pen it
 * needs, and a brush is taken back after use.
 */
#include "platform/report/page_painter.h"

#include <QImage>
#include <string>

#include "platform/report/control_geometry.h"
#include "platform/report/fonts.h"

namespace velnor::report {
namespace {

// Reads the colour as 0xRRGGBB: 0xFF8000 gives red 255, green 128, blue 0. Higher bits are ignored
// and the result is opaque.
QColor ToQColor(Color c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

void PaintBorders(QPainter& p, const Control& c, const QRectF& r) {
  if (c.borders == kBorderNone) return;
  p.setPen(QPen(ToQColor(c.borderColor), c.borderWidth));
  for (const QLineF& line : BorderLines(c, r)) p.drawLine(line);
}

void PaintText(QPainter& p, const Control& c, const QRectF& box, const std::string& text, double dpi) {
  const PlacedText placed = PlaceText(c, box, text);
  p.save();
  if (placed.angle != 0) {
    // From here the line origins count from the box's turned centre. Qt's positive angles turn
    // clockwise, hence the minus sign: a positive angle here turns the text counterclockwise.
    p.translate(placed.center);
    p.rotate(-placed.angle);
  }
  p.setFont(PaintFont(c.font, dpi));
  p.setPen(ToQColor(c.font.color));
  for (const PlacedLine& line : placed.lines) p.drawText(line.origin, line.text);
  p.restore();
}

void PaintModules(QPainter& p, const Control& c, const QRectF& r) {
  const auto modules = PlaceModules(c, r);
  if (!modules) return;
  // An outline would widen the dark runs into the light squares beside them.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  ForEachDarkRun(modules->matrix, modules->box, modules->square, [&](const QRectF& run) { p.drawRect(run); });
  p.setBrush(Qt::NoBrush);
}

void PaintImage(QPainter& p, const Control& c, const QRectF& r) {
  const auto placed = PlacePicture(c, r);
  if (!placed) return;
  p.save();
  // A picture whose target is larger than the control is cut at its box; restore() lifts the clip
  // again.
  p.setClipRect(r);
  p.drawImage(placed->target, *placed->picture);
  p.restore();
}

void PaintControl(QPainter& p, const Control& c, QPointF origin, const PreparedPage& page, double dpi) {
  // Leaving before the recursion hides the children of an invisible panel too.
  if (!c.visible) return;
  const QRectF r = ControlBox(c, origin);
  if (!c.transparent) p.fillRect(r, ToQColor(c.background));
  switch (c.kind) {
    case ControlKind::Label:
    case ControlKind::Memo:
    case ControlKind::SystemInfo:
      PaintText(p, c, r, ShownText(c, page), dpi);
      break;
    case ControlKind::Image:
      PaintImage(p, c, r);
      break;
    case ControlKind::Line: {
      QPen pen(ToQColor(c.penColor), c.penWidth);
      if (c.dotted) pen.setStyle(Qt::DotLine);
      p.setPen(pen);
      p.drawLine(LineAcross(c, r));
      break;
    }
    case ControlKind::Rectangle:
      // Qt draws a pen of width 0 as a hairline, so a width of 0 needs NoPen to show no outline.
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
      // A child's position counts from its parent's top left corner, and nothing clips it to the
      // parent.
      for (const Control& child : c.Children()) PaintControl(p, child, r.topLeft(), page, dpi);
      break;
    case ControlKind::Barcode128:
    case ControlKind::QRCode:
    case ControlKind::QRMatrix:
      PaintModules(p, c, r);
      break;
  }
  PaintBorders(p, c, r);
}

}  // namespace

void PaintPage(QPainter& painter, const PreparedPage& page, double deviceDpi) {
  painter.save();
  // At 1200 dpi one design pixel becomes 1200 / 96 = 12.5 device pixels.
  painter.scale(deviceDpi / kDesignDpi, deviceDpi / kDesignDpi);
  // A pen the painter takes for its own is not passed on to the device, whose
  // writer then outlines the lines as thin as it can: no pen until a control
  // gives one, so that each line is drawn with its width.
  painter.setPen(Qt::NoPen);
  for (const Control& c : page.controls) PaintControl(painter, c, QPointF(0, 0), page, deviceDpi);
  painter.restore();
}

}  // namespace velnor::report
