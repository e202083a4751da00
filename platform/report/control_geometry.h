#pragma once

// Where each part of a control goes on its page, worked out once for every
// output (the painter of printers and preview, and the PDF writer), so that
// they all place texts, lines, bars and pictures alike.

#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/report/barcodes.h"
#include "platform/report/report.h"

namespace velnor::report {

// The text a control shows on its page (system information resolved).
std::string ShownText(const Control& control, const PreparedPage& page);

// The control's box in design pixels, from its parent's top left corner.
QRectF ControlBox(const Control& control, QPointF origin);

// The line of a Line control across its box.
QLineF LineAcross(const Control& control, const QRectF& box);

// The sides of the control's frame it draws, as lines.
std::vector<QLineF> BorderLines(const Control& control, const QRectF& box);

// A line of text with the point its base line starts at.
struct PlacedLine {
  QString text;
  QPointF origin;
};

// The lines of a text control showing `text` (ShownText), as laid out on the
// control when they were (text_layout.h). A turned text is laid out about the
// box's centre and drawn translated there, then rotated by -angle degrees.
struct PlacedText {
  QPointF center;
  double angle = 0;
  std::vector<PlacedLine> lines;
};
PlacedText PlaceText(const Control& control, const QRectF& box, const std::string& text);

// A bar code's module is a whole number of hundredths of an inch when its box
// holds one at least; the bars are centred in the box.
QRectF WholeModuleBars(const QRectF& box, int modules);

// The dark runs of a bar code's modules in its box, row by row, each as the
// rectangle it fills (square modules for the QR codes).
void ForEachDarkRun(const ModuleMatrix& matrix, const QRectF& box, bool square,
                    const std::function<void(const QRectF&)>& fill);

// The module matrix a bar-code control draws, and the box it fills; none when
// the control has no data.
struct PlacedModules {
  ModuleMatrix matrix;
  QRectF box;
  bool square = false;
};
std::optional<PlacedModules> PlaceModules(const Control& control, const QRectF& box);

// The bytes of an image control's picture: its own, or its file's (a regular
// file only; an unreadable one gives none).
PictureBytes ImageBytes(const Control& control);

// Where an image of `natural` size goes for the control's fit; it is clipped to
// the box.
QRectF ImageTarget(const Control& control, const QRectF& box, QSizeF natural);

// Pixels per inch a picture prints at, at most: it is decoded at no more.
inline constexpr double kPictureDpi = 300;

// What of an image control's picture shows in its box, decoded at the size it
// prints there (at most kPictureDpi, never more than its own pixels), and the
// rectangle it is drawn in; the whole picture at its target when it shows
// whole. None when nothing shows or no picture is read.
struct PlacedPicture {
  std::shared_ptr<const QImage> picture;
  QRectF target;
};
std::optional<PlacedPicture> PlacePicture(const Control& control, const QRectF& box);

}  // namespace velnor::report
