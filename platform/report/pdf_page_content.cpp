/*
 * Translates a prepared page's controls into PDF drawing operators appended to one string. Write
 * sets up a frame with y growing downward, in design pixels, and Draw then walks the control tree,
 * painting backgrounds, contents and borders in that order. The writer remembers the colours and
 * pen settings it last wrote and leaves out repeats, so that memory must match the graphics state
 * at each point of the stream. Fonts, glyphs and images are registered in collections shared by
 * the document's pages, and their indexes become the resource names /F1, /Im1 and so on.
 */
#include "platform/report/pdf_page_content.h"

#include <QPainterPath>
#include <QTransform>
#include <cmath>
#include <optional>

#include "platform/report/control_geometry.h"
#include "platform/report/fonts.h"
#include "platform/report/pdf_document.h"

namespace velnor::report {
namespace {

constexpr double kDeviceScale = kPdfResolution / kDesignDpi;

// Qt's 26.6 fixed point of a coordinate, cut toward zero.
int Fixed(double v) { return static_cast<int>(v * 64); }

class ContentWriter {
 public:
  ContentWriter(const PreparedPage& page, PdfDocumentFonts& fonts, PdfDocumentImages& images, std::string& out)
      : page_(page), fonts_(fonts), images_(images), out_(out) {}

  // The first matrix maps device units to points and flips y, with the page height as offset, so
  // the origin is the top left corner. It stands outside any q, so a later Q returns to this frame
  // and not to the PDF default. A false return can leave a partial stream in out_.
  bool Write() {
    Number(72.0 / kPdfResolution);
    out_ += "0 0 ";
    Number(-72.0 / kPdfResolution);
    out_ += "0 ";
    Number(PagePoints(page_.height));
    out_ += "cm\n";
    OpenDesignFrame();
    for (const Control& c : page_.controls)
      if (!Draw(c, QPointF(0, 0))) return false;
    out_ += "Q\n";
    return true;
  }

 private:
  void Number(double v) { AppendPdfNumber(out_, v); }

  // Expects the stream to be at the device frame, outside the design frame. The remembered
  // settings are dropped because the preceding Q, if there was one, undid them.
  void OpenDesignFrame() {
    out_ += "q\n";
    Number(kDeviceScale);
    out_ += "0 0 ";
    Number(kDeviceScale);
    out_ += "0 0 cm\n";
    fill_.reset(), stroke_.reset(), width_.reset(), cap_.reset(), dash_.reset();
  }

  // Colours are 0xRRGGBB: 0xFF8000 writes about 1, 0.502 and 0. The caller passes the memory and
  // operator that belong together, fill_ with rg or stroke_ with RG.
  void SetColor(report::Color c, std::optional<report::Color>& current, const char* op) {
    if (current == c) return;
    current = c;
    Number(((c >> 16) & 0xFF) / 255.0);
    Number(((c >> 8) & 0xFF) / 255.0);
    Number((c & 0xFF) / 255.0);
    out_ += op;
    out_ += '\n';
  }

  void Rect(const QRectF& r) {
    Number(r.x());
    Number(r.y());
    Number(r.width());
    Number(r.height());
    out_ += "re\n";
  }

  void FillRect(const QRectF& r, report::Color c) {
    SetColor(c, fill_, "rg");
    Rect(r);
    out_ += "f\n";
  }

  // The outline of a path: moves, lines and curves, each subpath closed.
  void WritePath(const QPainterPath& path) {
    // A curve comes as three elements, one CurveToElement and two CurveToDataElement. Their points
    // are written as they come, and the operator follows only the last one. A new subpath first
    // closes the one before it; the last is closed after the loop.
    for (int i = 0; i < path.elementCount(); ++i) {
      const QPainterPath::Element e = path.elementAt(i);
      if (e.type == QPainterPath::MoveToElement && i > 0) out_ += "h\n";
      Number(e.x);
      Number(e.y);
      if (e.type == QPainterPath::MoveToElement) {
        out_ += "m\n";
      } else if (e.type == QPainterPath::LineToElement) {
        out_ += "l\n";
      } else if (e.type == QPainterPath::CurveToDataElement &&
                 (i + 1 == path.elementCount() || path.elementAt(i + 1).type != QPainterPath::CurveToDataElement)) {
        // The curve's end point, after its two control points.
        out_ += "c\n";
      }
    }
    out_ += "h\n";
  }

  // Qt's pen: square caps (flat for underlines), bevelled joins.
  void Pen(report::Color c, double width, bool dotted, bool flat = false) {
    SetColor(c, stroke_, "RG");
    // The bevelled join never changes, so it is written along with the width; the first pen always
    // writes both.
    if (width_ != width) {
      width_ = width;
      Number(width);
      out_ += "w 2 j\n";
    }
    const int cap = flat ? 0 : 2;
    if (cap_ != cap) {
      cap_ = cap;
      out_ += cap == 0 ? "0 J\n" : "2 J\n";
    }
    // The dash pattern depends on the width, so the width serves as its memory and 0 means solid.
    // A dotted pen of width 2 gives "[2 4 ] 0 d": two on, four off.
    const double dash = dotted ? width : 0;
    if (dash_ != dash) {
      dash_ = dash;
      if (dotted) {
        out_ += '[';
        Number(width);
        Number(2 * width);
        out_ += "] 0 d\n";
      } else {
        out_ += "[] 0 d\n";
      }
    }
  }

  void Line(const QLineF& line, report::Color c, double width, bool dotted, bool flat = false) {
    Pen(c, width, dotted, flat);
    Number(line.x1());
    Number(line.y1());
    out_ += "m\n";
    Number(line.x2());
    Number(line.y2());
    out_ += "l\nS\n";
  }

  // Places the text, then writes each glyph at its own position from the face's advances, so a
  // reader's own spacing plays no part. Empty text succeeds and draws nothing; a missing face or a
  // pixel size below 1 fails the page.
  bool Text(const Control& c, const QRectF& box) {
    const std::string shown = ShownText(c, page_);
    if (shown.empty()) return true;
    const PlacedText placed = PlaceText(c, box, shown);
    const auto face = PdfFontFace::Of(c.font);
    const int pixelSize = DrawnPixelSize(c.font);
    if (!face || pixelSize < 1) return false;
    const std::vector<std::int32_t>& advances = face->Advances(pixelSize);
    const int font = fonts_.Use(face);
    // Turned text needs its own frame: the design frame is closed and one opened whose origin is
    // placed.center. QTransform applies the last call first, so points are rotated, then moved,
    // then scaled. With y downward a positive rotate is clockwise, so the negated angle turns the
    // text counterclockwise.
    if (placed.angle != 0) {
      out_ += "Q\nq\n";
      QTransform turn;
      turn.scale(kDeviceScale, kDeviceScale);
      turn.translate(placed.center.x(), placed.center.y());
      turn.rotate(-placed.angle);
      for (double v : {turn.m11(), turn.m12(), turn.m21(), turn.m22(), turn.dx(), turn.dy()}) Number(v);
      out_ += "cm\n";
      fill_.reset(), stroke_.reset(), width_.reset(), cap_.reset(), dash_.reset();
    }
    SetColor(c.font.color, fill_, "rg");
    std::vector<std::uint16_t> glyphs;
    for (const PlacedLine& line : placed.lines) {
      glyphs.clear();
      const std::u32string characters = line.text.toStdU32String();
      for (char32_t ch : characters) {
        // A single character that needs shaping or another font fails the whole page, before any
        // glyph of this line is written.
        if (!face->DrawsPlainly(ch)) return false;
        glyphs.push_back(face->GlyphOf(ch));
      }
      if (glyphs.empty()) continue;
      // The text matrix flips y back, or the letters would stand on their heads in the downward
      // frame. For the same reason the base line's y is negated below.
      out_ += "BT\n/F" + std::to_string(font + 1) + ' ' + std::to_string(pixelSize) + " Tf 1 0 0 -1 0 0 Tm\n";
      const int x0 = Fixed(line.origin.x());
      int x = x0;
      int last = 0;
      bool first = true;
      // Td moves relative to the previous Td, so each glyph writes the difference in 1/64 pixel.
      // With x0 = 672 and a first advance of 450, the moves are 10.5 and then 7.03125. The y move
      // is needed only once per line.
      for (std::uint16_t g : glyphs) {
        fonts_.AddGlyph(font, g);
        Number(static_cast<double>(x - last) / 64);
        if (first) {
          Number(-static_cast<double>(Fixed(line.origin.y())) / 64);
          first = false;
        } else {
          out_ += "0 ";
        }
        static constexpr char kHex[] = "0123456789ABCDEF";
        // The glyph id itself is the character code, always four hex digits because the font's
        // Identity-H encoding reads two bytes: glyph 164 is <00A4>.
        const char tail[] = {'T', 'd', ' ', '<', kHex[g >> 12], kHex[(g >> 8) & 0xF], kHex[(g >> 4) & 0xF],
                             kHex[g & 0xF], '>', ' ', 'T', 'j', '\n'};
        out_.append(tail, sizeof tail);
        last = x;
        x += advances[g];
      }
      out_ += "ET\n";
      if (c.font.underline) {
        double offset = 0, thickness = 0;
        face->Underline(pixelSize, offset, thickness);
        // Both ends are cut down to whole design pixels. The line is drawn before the turned frame
        // closes, so it turns with its text.
        const double left = static_cast<double>(x0) / 64;
        const double y = line.origin.y() + offset;
        Line(QLineF(std::floor(left), y, std::floor(left + static_cast<double>(x - x0) / 64), y), c.font.color,
             thickness, false, true);
      }
    }
    if (placed.angle != 0) {
      out_ += "Q\n";
      OpenDesignFrame();
    }
    return true;
  }

  // The clip to the control's box hides any part of the picture outside it. Images fill a unit
  // square with their top row at y = 1, so the negative height puts that row at target.y. Nothing
  // remembered changes between q and Q, so the memory stays valid.
  void Image(const Control& c, const QRectF& r) {
    const auto placed = PlacePicture(c, r);
    if (!placed) return;
    const auto image = PdfImageOf(placed->picture);
    const QRectF& target = placed->target;
    const int index = images_.Use(image);
    out_ += "q\n";
    Rect(r);
    out_ += "W n\n";
    Number(target.width());
    out_ += "0 0 ";
    Number(-target.height());
    Number(target.x());
    Number(target.y() + target.height());
    out_ += "cm /Im" + std::to_string(index + 1) + " Do\nQ\n";
  }

  // Fill and stroke go out as one operator when both are wanted, since painting ends the current
  // path.
  void Rectangle(const Control& c, const QRectF& r) {
    const bool pen = c.penWidth > 0;
    if (!pen && !c.filled) return;
    if (pen) Pen(c.penColor, c.penWidth, false);
    if (c.filled) SetColor(c.background, fill_, "rg");
    if (c.radius > 0) {
      QPainterPath path;
      path.addRoundedRect(r, c.radius, c.radius);
      WritePath(path);
      out_ += pen && c.filled ? "B*\n" : pen ? "S\n" : "f*\n";
      return;
    }
    Rect(r);
    out_ += pen && c.filled ? "B\n" : pen ? "S\n" : "f\n";
  }

  // Children are placed from their parent's top left corner, so nested offsets add up. An
  // invisible control hides its children too and counts as success.
  bool Draw(const Control& c, QPointF origin) {
    if (!c.visible) return true;
    const QRectF r = ControlBox(c, origin);
    if (!c.transparent) FillRect(r, c.background);
    switch (c.kind) {
      case ControlKind::Label:
      case ControlKind::Memo:
      case ControlKind::SystemInfo:
        if (!Text(c, r)) return false;
        break;
      case ControlKind::Image:
        Image(c, r);
        break;
      case ControlKind::Line:
        Line(LineAcross(c, r), c.penColor, c.penWidth, c.dotted);
        break;
      case ControlKind::Rectangle:
        Rectangle(c, r);
        break;
      case ControlKind::Panel:
      case ControlKind::Holder:
        for (const Control& child : c.Children())
          if (!Draw(child, r.topLeft())) return false;
        break;
      case ControlKind::Barcode128:
      case ControlKind::QRCode:
      case ControlKind::QRMatrix:
        if (const auto modules = PlaceModules(c, r)) {
          ForEachDarkRun(modules->matrix, modules->box, modules->square,
                         [&](const QRectF& run) { FillRect(run, kBlack); });
        }
        break;
    }
    // Borders come last, so that they lie on top of the contents and of any children.
    if (c.borders != kBorderNone)
      for (const QLineF& line : BorderLines(c, r)) Line(line, c.borderColor, c.borderWidth, false);
    return true;
  }

  const PreparedPage& page_;
  PdfDocumentFonts& fonts_;
  PdfDocumentImages& images_;
  std::string& out_;
  // What the stream last set in the current frame; empty means unknown, so the next use writes it.
  std::optional<report::Color> fill_, stroke_;
  std::optional<double> width_, dash_;
  std::optional<int> cap_;
};

}  // namespace

int PagePoints(double designPixels) {
  // Qt's page sizes: millimetres to whole points by its own factor.
  constexpr double kPointsPerMm = 2.83464566929;
  // An A4 width of 210 mm is 595.28 points and gives 595; its height of 297 mm gives 842.
  return static_cast<int>(std::lround(PixelsToMm(designPixels) * kPointsPerMm));
}

// Equality is by pointer. An index never changes once given, because page streams already name the
// image by it.
int PdfDocumentImages::Use(const std::shared_ptr<const PdfImage>& image) {
  for (std::size_t i = 0; i < images_.size(); ++i)
    if (images_[i] == image) return static_cast<int>(i);
  images_.push_back(image);
  return static_cast<int>(images_.size() - 1);
}

bool WritePageContent(const PreparedPage& page, PdfDocumentFonts& fonts, PdfDocumentImages& images,
                      std::string& out) {
  return ContentWriter(page, fonts, images, out).Write();
}

}  // namespace velnor::report
