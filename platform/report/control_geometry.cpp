/*
 * Works out rectangles, lines, base lines and decoded pictures for a control without drawing
 * anything. A caller gets the box from ControlBox and hands it to the function for the control's
 * content: ShownText feeds PlaceText, PlaceModules feeds ForEachDarkRun, and PlacePicture goes
 * through ImageBytes and ImageTarget. Content that cannot show comes back as nullopt, but a bar
 * code that cannot be encoded raises the encoder's EReportError.
 */
#include "platform/report/control_geometry.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "platform/base/warnings.h"
#include "platform/files/entered_folder.h"
#include "platform/files/named_file.h"
#include "platform/report/fonts.h"
#include "platform/report/pictures.h"
#include "platform/report/text_fitting.h"
#include "platform/report/text_layout.h"

namespace velnor::report {

// The control's own text serves as a prefix: "Page " on page 3 gives "Page 3". Date and time are
// read from the clock at each call, so two calls for one page can differ.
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

QRectF ControlBox(const Control& c, QPointF origin) {
  return QRectF(origin.x() + c.left, origin.y() + c.top, c.width, c.height);
}

// A horizontal or vertical line runs through the middle of the box, not along an edge: in a box 10
// high it lies 5 below the top.
QLineF LineAcross(const Control& c, const QRectF& r) {
  switch (c.direction) {
    case LineDirection::Horizontal: {
      const double y = r.top() + r.height() / 2;
      return QLineF(QPointF(r.left(), y), QPointF(r.right(), y));
    }
    case LineDirection::Vertical: {
      const double x = r.left() + r.width() / 2;
      return QLineF(QPointF(x, r.top()), QPointF(x, r.bottom()));
    }
    case LineDirection::Diagonal:
      return QLineF(r.topLeft(), r.bottomRight());
    case LineDirection::AntiDiagonal:
      return QLineF(r.bottomLeft(), r.topRight());
  }
  return QLineF();
}

// The borders are bit flags, so sides combine freely; the lines lie on the box's very edges, and
// adjoining ones share a corner.
std::vector<QLineF> BorderLines(const Control& c, const QRectF& r) {
  std::vector<QLineF> lines;
  if (c.borders & kBorderLeft) lines.emplace_back(r.topLeft(), r.bottomLeft());
  if (c.borders & kBorderTop) lines.emplace_back(r.topLeft(), r.topRight());
  if (c.borders & kBorderRight) lines.emplace_back(r.topRight(), r.bottomRight());
  if (c.borders & kBorderBottom) lines.emplace_back(r.bottomLeft(), r.bottomRight());
  return lines;
}

PlacedText PlaceText(const Control& c, const QRectF& box, const std::string& text) {
  // A turned text is laid out in the box turned back, then painted turned.
  PlacedText placed;
  QRectF r = box;
  if (c.angle != 0) {
    placed.center = box.center();
    placed.angle = c.angle;
    // The rectangle is centred on (0, 0) because the caller translates to placed.center before
    // turning. Where LaidAcross holds, width and height swap: a box 100 by 20 is laid out as 20 by
    // 100 from (-10, -50), and lines wrap at 20.
    const QSizeF size = LaidAcross(c.angle) ? QSizeF(box.height(), box.width()) : box.size();
    r = QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
  }
  // The lines laid out as the page was, else here, in the room the thread
  // keeps for them.
  const TextLayout* laidOut = KeptLayout(c, text, r.width());
  if (laidOut == nullptr) {
    // The next call on this thread may overwrite this layout, so the lines are copied into the
    // result and no pointer to it may leave the function.
    thread_local TextLayout here;
    LayOutInto(here, text, c.font, r.width(), BreakingOf(c));
    laidOut = &here;
  }
  const double lineHeight = LineHeight(c.font);
  const double total = lineHeight * static_cast<double>(laidOut->lines.size());
  double y = r.top();
  // Text taller than the box spills over rather than being moved inside: 30 of text in a box 20
  // high starts 5 above the top when centred, 10 above when set at the bottom.
  if (c.layout == VerticalAlignment::Middle)
    y += (r.height() - total) / 2;
  else if (c.layout == VerticalAlignment::Bottom)
    y += r.height() - total;
  const double ascent = Ascent(c.font);
  for (std::size_t i = 0; i < laidOut->lines.size(); ++i) {
    // A negative width marks a line not measured yet, so it is measured here.
    const double w = laidOut->widths[i] >= 0 ? laidOut->widths[i] : TextWidth(c.font, laidOut->lines[i]);
    double x = r.left();
    if (c.alignment == Alignment::Center)
      x += (r.width() - w) / 2;
    else if (c.alignment == Alignment::Right)
      x += r.width() - w;
    // The origin is on the base line, hence the ascent added to the line's top.
    placed.lines.push_back({laidOut->lines[i], QPointF(x, y + ascent)});
    y += lineHeight;
  }
  return placed;
}

// Whole pixels at 100, 200, 300 and 600 dpi, so that every bar of a width
// prints as wide as the others (a module of 2.1 pixels gives bars of 2 and 3
// pixels that a reader at 200 dpi misreads). A narrower box spreads the bars
// over its width.
QRectF WholeModuleBars(const QRectF& r, int modules) {
  constexpr double kGrid = kDesignDpi / 100;
  if (modules <= 0) return r;
  // The module's width is rounded down to whole grid steps: 100 modules in a box 250 steps wide
  // get 2 steps each, so the bars take 200 and leave 25 on either side.
  const double steps = std::floor(r.width() / modules / kGrid);
  if (steps < 1) return r;
  const double width = steps * kGrid * modules;
  return QRectF(r.left() + (r.width() - width) / 2, r.top(), width, r.height());
}

void ForEachDarkRun(const ModuleMatrix& m, const QRectF& r, bool square,
                    const std::function<void(const QRectF&)>& fill) {
  if (m.width == 0 || m.height == 0) return;
  double mw = r.width() / m.width;
  double mh = r.height() / m.height;
  // Square modules take the smaller side and start at the box's top left: 20 by 20 modules in a
  // box 100 by 80 are 4 wide and leave 20 free at the right.
  if (square) mw = mh = std::min(mw, mh);
  for (int y = 0; y < m.height; ++y) {
    for (int x = 0; x < m.width;) {
      if (!m.At(x, y)) {
        ++x;
        continue;
      }
      int run = 1;
      while (x + run < m.width && m.At(x + run, y)) ++run;
      // Neighbouring dark modules go out as one rectangle, so no seam can show between them and
      // there are fewer to fill.
      fill(QRectF(r.left() + x * mw, r.top() + y * mh, run * mw, mh));
      x += run;
    }
  }
}

std::optional<PlacedModules> PlaceModules(const Control& c, const QRectF& r) {
  if (c.text.empty()) return std::nullopt;
  switch (c.kind) {
    case ControlKind::Barcode128: {
      ModuleMatrix bars = EncodeCode128(c.text);
      // The quiet zone comes off both sides before the modules are fitted, so it stays clear
      // however wide the bars turn out.
      const QRectF box = WholeModuleBars(r.adjusted(c.quietZone, 0, -c.quietZone, 0), bars.width);
      return PlacedModules{std::move(bars), box, false};
    }
    case ControlKind::QRCode:
      return PlacedModules{EncodeQRCodeZint(c.text), r, true};
    case ControlKind::QRMatrix:
      return PlacedModules{EncodeQRCodeZxing(c.text), r, true};
    default:
      return std::nullopt;
  }
}

PictureBytes ImageBytes(const Control& c) {
  // The control's own bytes win over its file, which is then not read at all.
  if (!c.imageBytes.empty() || c.imageFile.empty()) return c.imageBytes;
  // A regular file only, read with the bound and as a file the user names: a
  // FIFO or a device, a link, or another user's file in a folder others may
  // write prints no image rather than holding the print or showing theirs.
  try {
    return ReadNamedFile(c.imageFile).value_or(std::string());
  } catch (const EFileNotRead&) {
    return {};  // told as refused
  } catch (const std::exception& e) {
    LogWarning("Imagem \"" + c.imageFile + "\" não lida, impressa sem ela: " + e.what());
    return {};
  }
}

// Stretch and Proportional stay within the box, but Center and Normal keep the natural size and
// may reach past it. Proportional centres what it scales: a picture 200 by 100 in a box 100 by 100
// becomes 100 by 50, placed 25 down.
QRectF ImageTarget(const Control& c, const QRectF& r, QSizeF natural) {
  switch (c.fit) {
    case ImageFit::Stretch:
      return r;
    case ImageFit::Proportional: {
      const QSizeF s = natural.scaled(r.size(), Qt::KeepAspectRatio);
      return QRectF(r.left() + (r.width() - s.width()) / 2, r.top() + (r.height() - s.height()) / 2, s.width(),
                    s.height());
    }
    case ImageFit::Center:
      return QRectF(r.left() + (r.width() - natural.width()) / 2, r.top() + (r.height() - natural.height()) / 2,
                    natural.width(), natural.height());
    case ImageFit::Normal:
      return QRectF(r.topLeft(), natural);
  }
  return r;
}

// Settles from the picture's size alone what part shows and how large it prints, and only then
// asks for the pixels, so a hidden picture is never decoded here and a large one can be decoded
// small.
std::optional<PlacedPicture> PlacePicture(const Control& c, const QRectF& box) {
  const PictureBytes bytes = ImageBytes(c);
  const QSize natural = PictureSize(bytes);
  if (natural.isEmpty()) return std::nullopt;
  const QRectF whole = ImageTarget(c, box, QSizeF(natural));
  // The part of the picture that shows, in its pixels, and where it goes.
  QRect part(QPoint(0, 0), natural);
  QRectF target = whole;
  if (!box.contains(whole)) {
    const QRectF shown = whole.intersected(box);
    if (shown.isEmpty()) return std::nullopt;
    // Picture pixels per design pixel, across and down; they differ when the picture is stretched.
    const double sx = natural.width() / whole.width(), sy = natural.height() / whole.height();
    // Rounded outwards to whole pixels, so none that shows in part is lost, then held to the
    // picture's own bounds.
    part = QRectF((shown.left() - whole.left()) * sx, (shown.top() - whole.top()) * sy, shown.width() * sx,
                  shown.height() * sy)
               .toAlignedRect() &
           part;
    if (part.isEmpty()) return std::nullopt;
    // The target is worked out again from the rounded part, or the pixels would be squeezed. At
    // one pixel per design pixel, a box showing 80.5 gives a part and a target of 81, so the
    // target may pass the box slightly and the caller still has to clip.
    if (part.size() != natural)
      target = QRectF(whole.left() + part.left() / sx, whole.top() + part.top() / sy, part.width() / sx,
                      part.height() / sy);
  }
  if (target.isEmpty()) return std::nullopt;
  constexpr double kScale = kPictureDpi / kDesignDpi;
  // Rounded up, so a tiny target still gets one pixel. A target one inch square needs 300 by 300,
  // to which a part of 1200 by 1200 is reduced.
  const QSize printed(static_cast<int>(std::ceil(target.width() * kScale)),
                      static_cast<int>(std::ceil(target.height() * kScale)));
  // One side too large is enough to reduce, and boundedTo caps each side apart so the other is not
  // enlarged: a part of 600 by 400 printed at 300 by 900 is decoded at 300 by 400.
  const bool smaller = printed.width() < part.width() || printed.height() < part.height();
  std::shared_ptr<const QImage> picture = PictureOf(bytes, part.size() == natural ? QRect() : part,
                                                    smaller ? printed.boundedTo(part.size()) : QSize());
  if (picture == nullptr) return std::nullopt;
  return PlacedPicture{std::move(picture), target};
}

}  // namespace velnor::report
