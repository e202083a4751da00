#pragma once

// Pictures made at test time in the shapes a logo comes in: PNG of each colour
// type, depth and interlacing, JPEG baseline, progressive, grey and CMYK.

#include <string>

namespace velnor::test {

struct PngShape {
  int colourType;             // PNG_COLOR_TYPE_...
  int bitDepth;
  bool interlaced = false;
  bool transparentEntry = false;  // a tRNS chunk (palette, grey or RGB)
};

// Colour ramps crossed by stripes, with alpha that runs from clear to opaque
// where the type has it.
std::string PngPicture(int width, int height, const PngShape& shape);

enum class JpegShape { Baseline, Progressive, Grey, GreyProgressive, Cmyk, CmykProgressive };

// The same ramps, with a fixed grain as a photograph has.
std::string JpegPicture(int width, int height, JpegShape shape);

}  // namespace velnor::test
