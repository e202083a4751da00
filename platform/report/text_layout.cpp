#include "platform/report/text_layout.h"

#include <utility>

#include "platform/report/fonts.h"
#include "platform/report/font_steps.h"

namespace velnor::report {
namespace {

constexpr double kTolerance = 0.01;  // design pixels

// Whether the layout was laid out from `text`.
bool SameText(const TextLayout& layout, const std::string& text) { return layout.text == text; }

// Keeps a copy of `text` in the room the layout already holds.
void SetText(TextLayout& layout, const std::string& text) { layout.text.assign(text); }

bool SameFace(const FontSpec& a, const FontSpec& b) {
  return a.name == b.name && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline &&
         a.color == b.color;
}

// Whether the layout holds for `text` given at `font` across `width`: a
// memo's words fitted at the size decided fit there again, so a font at that
// size finds the same.
bool Holds(const TextLayout& layout, const std::string& text, const FontSpec& font, double width,
           LineBreaking breaking) {
  return (layout.width == width || breaking == LineBreaking::OneLine) && layout.breaking == breaking &&
         (font.size == layout.givenSize || font.size == layout.font.size) && SameFace(font, layout.font) &&
         SameText(layout, text);
}

bool OneParagraph(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

}  // namespace

QString OneLine(const std::string& text) {
  QString one = QString::fromStdString(text);
  if (!OneParagraph(text))
    one.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QChar('\n'), QChar(' '));
  return one;
}

double RunWidth(const Control& c) { return c.angle != 0 && LaidAcross(c.angle) ? c.height : c.width; }

LineBreaking BreakingOf(const Control& c) {
  if (c.kind != ControlKind::Memo) return LineBreaking::OneLine;
  return c.wordWrap ? LineBreaking::Wrapped : LineBreaking::Paragraphs;
}

void LayOutInto(TextLayout& layout, const std::string& text, const FontSpec& font, double width,
                LineBreaking breaking, double oneLine) {
  SetText(layout, text);
  layout.givenSize = font.size;
  layout.width = width;
  layout.breaking = breaking;
  layout.font = font;
  layout.hasLines = true;
  layout.lines.clear();
  layout.widths.clear();
  if (breaking == LineBreaking::OneLine) {
    QString line = OneLine(text);
    layout.widths.push_back(oneLine >= 0 ? oneLine : TextWidth(font, line));
    layout.lines.push_back(std::move(line));
    return;
  }
  QString whole = QString::fromStdString(text);
  // A short paragraph is measured whole first: most stand on one line.
  constexpr std::size_t kShort = 256;  // bytes: the wrapping measures no more whole
  if (OneParagraph(text) && text.size() <= kShort) {
    const bool wraps = breaking == LineBreaking::Wrapped && width > 0;
    if (wraps && oneLine < 0) oneLine = TextWidth(font, whole);
    if (!wraps || oneLine <= width) {
      layout.widths.push_back(oneLine);
      layout.lines.push_back(std::move(whole));
      return;
    }
  }
  layout.lines = WrapText(font, whole, width, breaking == LineBreaking::Wrapped, &layout.widths, oneLine);
}

std::shared_ptr<TextLayout> LayOutAt(const std::string& text, const FontSpec& font, double width,
                                     LineBreaking breaking, double oneLine) {
  auto layout = std::make_shared<TextLayout>();
  LayOutInto(*layout, text, font, width, breaking, oneLine);
  return layout;
}

void KeepLayout(const Control& c, std::shared_ptr<const TextLayout> layout) { c.laidOut.layout = std::move(layout); }

namespace {

// The layout kept on the control when it holds for it, with its lines or not.
const TextLayout* Holding(const Control& c, double width, LineBreaking breaking) {
  const TextLayout* kept = c.laidOut.layout.get();
  return kept != nullptr && Holds(*kept, c.text, c.font, width, breaking) ? kept : nullptr;
}

// Whether the control's words are measured for its font (FittedFont).
bool WordsMeasured(const Control& c, double width, LineBreaking breaking) {
  return breaking == LineBreaking::Wrapped && c.angle == 0 && width > 0 && !c.text.empty() && CanShrink(c.font);
}

// The font the control's lines are laid out at: a word wider than its memo
// takes a smaller font before it is broken.
FontSpec FittedFont(const Control& c, double width, LineBreaking breaking) {
  FontSpec font = c.font;
  if (WordsMeasured(c, width, breaking)) {
    const QString text = QString::fromStdString(c.text);
    while (CanShrink(font) && WidestWordWidth(font, text) > width + kTolerance) font.size = SmallerFontSize(font);
  }
  return font;
}

}  // namespace

const TextLayout& LaidOut(const Control& c) {
  const double width = RunWidth(c);
  const LineBreaking breaking = BreakingOf(c);
  const TextLayout* kept = Holding(c, width, breaking);
  if (kept != nullptr && kept->hasLines) return *kept;
  // The size decided already is kept.
  std::shared_ptr<TextLayout> layout =
      LayOutAt(c.text, kept != nullptr ? kept->font : FittedFont(c, width, breaking), width, breaking);
  layout->givenSize = kept != nullptr ? kept->givenSize : c.font.size;
  const TextLayout& laidOut = *layout;
  c.laidOut.layout = std::move(layout);
  return laidOut;
}

const FontSpec& FontOf(const Control& c) {
  const double width = RunWidth(c);
  const LineBreaking breaking = BreakingOf(c);
  if (const TextLayout* kept = Holding(c, width, breaking)) return kept->font;
  // A font decided without measuring is decided so again.
  if (!WordsMeasured(c, width, breaking)) return c.font;
  auto layout = std::make_shared<TextLayout>();
  SetText(*layout, c.text);
  layout->givenSize = c.font.size;
  layout->width = width;
  layout->breaking = breaking;
  layout->font = FittedFont(c, width, breaking);
  layout->hasLines = false;
  const FontSpec& font = layout->font;
  c.laidOut.layout = std::move(layout);
  return font;
}

const TextLayout* KeptLayout(const Control& c, const std::string& text, double width) {
  const TextLayout* kept = c.laidOut.layout.get();
  if (kept == nullptr || !kept->hasLines || kept->font.size != c.font.size || (&text != &c.text && text != c.text))
    return nullptr;
  return Holds(*kept, c.text, c.font, width, BreakingOf(c)) ? kept : nullptr;
}

}  // namespace velnor::report
