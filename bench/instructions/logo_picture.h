#pragma once

// A logo made at bench time, as an installation would keep beside the program.

#include <string>

namespace velnor::bench {

// A JPEG of `width` x `height` pixels: colour ramps crossed by a checkerboard,
// with a grain, so that it decodes as a photographed logo does.
std::string LogoJpeg(int width, int height);

}  // namespace velnor::bench
