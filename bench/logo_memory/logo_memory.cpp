// Peak resident memory a logo adds to a one-note print: the portrait DANFE of
// the sample note printed as PDF by tools/danfepdf, without a logo and then
// with a logo made at bench time in each shape a logo comes in (JPEG baseline,
// progressive, CMYK; PNG RGB, RGBA, palette, grey, grey and alpha, 16 bits,
// interlaced). Prints each run's peak and what the logo adds over the print
// without one; exits 1 when a logo adds more than the bound.
//
//   logo_memory_bench [<width>x<height>] [--bound <MiB>]
//
// The logo is 7000 x 4500 unless given, the bound 64 MiB.

#include <png.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "fiscal/base/kesp_exception.h"
#include "tests/support/picture_files.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

using velnor::test::JpegPicture;
using velnor::test::JpegShape;
using velnor::test::PngPicture;

// The child's peak, in KiB; throws when it fails.
long PeakOfPrint(const std::filesystem::path& folder, const std::string& logo) {
  // VELNOR_BENCH_DANFEPDF runs another build of it (figures side by side).
  const char* other = std::getenv("VELNOR_BENCH_DANFEPDF");
  std::vector<std::string> argv = {other != nullptr && *other != '\0' ? other : VELNOR_DANFEPDF,
                                   VELNOR_SAMPLES_DIR "/nfe_layout4_com_prot.xml",
                                   (folder / "danfe.pdf").string(), "retrato"};
  if (!logo.empty()) argv.push_back("logo=" + logo);
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen", "TZ=America/Sao_Paulo"};
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0) environment.emplace_back(*e);
  std::vector<char*> env;
  for (std::string& e : environment) env.push_back(e.data());
  env.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, raw[0], nullptr, nullptr, raw.data(), env.data()) != 0)
    throw velnor::EKespException("danfepdf não iniciou");
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw velnor::EKespException("danfepdf falhou" + (logo.empty() ? std::string() : " com " + logo));
  return usage.ru_maxrss;
}

double Mebibytes(long kilobytes) { return static_cast<double>(kilobytes) / 1024; }

}  // namespace

int main(int argc, char** argv) {
  try {
    int width = 7000, height = 4500;
    double bound = 64;
    bool usage = false;
    for (int i = 1; i < argc && !usage; ++i) {
      const std::string arg = argv[i];
      if (arg == "--bound" && i + 1 < argc)
        bound = std::atof(argv[++i]);
      else if (std::sscanf(arg.c_str(), "%dx%d", &width, &height) != 2)
        usage = true;
    }
    if (usage || width < 1 || height < 1) {
      std::fprintf(stderr, "uso: %s [<largura>x<altura>] [--bound <MiB>]\n", argv[0]);
      return 2;
    }
    const struct {
      const char* name;
      const char* file;
      std::function<std::string()> make;
    } logos[] = {
        {"JPEG baseline", "logo.jpg", [&] { return JpegPicture(width, height, JpegShape::Baseline); }},
        {"JPEG progressive", "logo.jpg", [&] { return JpegPicture(width, height, JpegShape::Progressive); }},
        {"JPEG CMYK", "logo.jpg", [&] { return JpegPicture(width, height, JpegShape::Cmyk); }},
        {"JPEG CMYK progressive", "logo.jpg", [&] { return JpegPicture(width, height, JpegShape::CmykProgressive); }},
        {"PNG RGB", "logo.png", [&] { return PngPicture(width, height, {PNG_COLOR_TYPE_RGB, 8}); }},
        {"PNG RGBA", "logo.png", [&] { return PngPicture(width, height, {PNG_COLOR_TYPE_RGB_ALPHA, 8}); }},
        {"PNG palette", "logo.png", [&] { return PngPicture(width, height, {PNG_COLOR_TYPE_PALETTE, 8}); }},
        {"PNG grey", "logo.png", [&] { return PngPicture(width, height, {PNG_COLOR_TYPE_GRAY, 8}); }},
        {"PNG grey and alpha", "logo.png", [&] { return PngPicture(width, height, {PNG_COLOR_TYPE_GRAY_ALPHA, 8}); }},
        {"PNG RGBA 16 bits", "logo.png", [&] { return PngPicture(width, height, {PNG_COLOR_TYPE_RGB_ALPHA, 16}); }},
        {"PNG interlaced RGB", "logo.png", [&] { return PngPicture(width, height, {PNG_COLOR_TYPE_RGB, 8, true}); }},
    };
    velnor::test::TempDir folder;
    auto file = [&folder, &logos](std::size_t i) { return folder.path() / (std::to_string(i) + logos[i].file); };
    // The logos are made by a child of their own: a program started takes the
    // peak of the process that starts it as its own first one.
    const pid_t maker = fork();
    if (maker == 0) {
      for (std::size_t i = 0; i < std::size(logos); ++i) velnor::test::WriteBytes(file(i), logos[i].make());
      _exit(0);
    }
    int status = 0;
    if (maker < 0 || waitpid(maker, &status, 0) != maker || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      throw velnor::EKespException("os logotipos não foram gravados");
    const long none = PeakOfPrint(folder.path(), "");
    std::printf("no logo:                 peak %7.1f MiB\n", Mebibytes(none));
    bool within = true;
    for (std::size_t i = 0; i < std::size(logos); ++i) {
      const auto& logo = logos[i];
      const long peak = PeakOfPrint(folder.path(), file(i).string());
      const double added = Mebibytes(peak - none);
      within = within && added <= bound;
      std::printf("%-24s peak %7.1f MiB  adds %6.1f MiB  (file %.1f MiB)%s\n", logo.name, Mebibytes(peak), added,
                  static_cast<double>(std::filesystem::file_size(file(i))) / (1 << 20), added <= bound ? "" : "  over the bound");
    }
    return within ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
