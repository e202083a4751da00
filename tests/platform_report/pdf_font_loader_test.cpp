// The PDF writer's font loader on a damaged face: the face is refused and the
// document goes to Qt's writer; nothing is thrown.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFontDatabase>
#include <QRawFont>
#include <QStringList>
#include <map>
#include <string>

#include "platform/qt/qt_application.h"
#include "platform/report/fonts.h"
#include "platform/report/pdf_fonts.h"
#include "platform/report/pdf_writer.h"
#include "platform/report/report_output.h"
#include "platform/report/sfnt_bytes.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/support/temp_dir.h"

namespace velnor::report {
namespace {

using sfnt::Append16;
using sfnt::Append32;
using sfnt::Put16;
using sfnt::U16;

FontSpec Font(const std::string& name) {
  FontSpec f;
  f.name = name;
  f.size = 10;
  return f;
}

// A name table that calls the face `family`, in Windows' Unicode names.
std::string NameTable(const std::string& family) {
  const std::map<int, std::string> names{{1, family}, {2, "Regular"}, {4, family}, {6, "Test-Regular"}};
  std::string records, strings;
  for (const auto& [id, text] : names) {
    const auto length = static_cast<std::uint32_t>(2 * text.size());
    const auto offset = static_cast<std::uint32_t>(strings.size());
    // Windows, Unicode BMP, US English: name id, length and offset.
    for (std::uint32_t v : {3u, 1u, 0x409u, static_cast<std::uint32_t>(id), length, offset}) Append16(records, v);
    for (char c : text) Append16(strings, static_cast<std::uint8_t>(c));
  }
  std::string table;
  Append16(table, 0);
  Append16(table, static_cast<std::uint32_t>(names.size()));
  Append16(table, static_cast<std::uint32_t>(6 + records.size()));
  return table + records + strings;
}

// A TrueType file of the tables (checksums left out: readers do not check them).
std::string FontFile(const std::map<std::string, std::string>& tables) {
  std::uint32_t power = 1, log = 0;
  while (power * 2 <= tables.size()) power *= 2, ++log;
  std::string file, bodies;
  Append32(file, 0x00010000);
  Append16(file, static_cast<std::uint32_t>(tables.size()));
  Append16(file, 16 * power);
  Append16(file, log);
  Append16(file, static_cast<std::uint32_t>(16 * tables.size()) - 16 * power);
  for (const auto& [tag, body] : tables) {
    file += tag;
    Append32(file, 0);
    Append32(file, static_cast<std::uint32_t>(12 + 16 * tables.size() + bodies.size()));
    Append32(file, static_cast<std::uint32_t>(body.size()));
    bodies += body;
    while (bodies.size() % 4 != 0) bodies += '\0';
  }
  return file + bodies;
}

// Liberation Sans (the forms' Arial) as the face `family`, its GSUB table
// passed through `patch`; registered with Qt for the run.
template <typename Patch>
void RegisterFace(const std::string& family, Patch patch) {
  EnsureQtApplication();
  const QRawFont raw = QRawFont::fromFont(PaintFont(Font("Arial"), kDesignDpi));
  ASSERT_TRUE(raw.isValid());
  std::map<std::string, std::string> tables;
  for (const char* tag : {"head", "hhea", "maxp", "hmtx", "cmap", "loca", "glyf", "post", "OS/2", "GSUB"})
    tables[tag] = raw.fontTable(tag).toStdString();
  ASSERT_FALSE(tables["GSUB"].empty());
  tables["name"] = NameTable(family);
  patch(tables["GSUB"]);
  const std::string file = FontFile(tables);
  const int id =
      QFontDatabase::addApplicationFontFromData(QByteArray(file.data(), static_cast<qsizetype>(file.size())));
  ASSERT_GE(id, 0);
  ASSERT_EQ(QFontDatabase::applicationFontFamilies(id), QStringList{QString::fromStdString(family)});
}

// The default features of the Latin script, and the list of features they index.
struct LatinFeatures {
  std::size_t firstIndexAt = 0;  // of the default language's first feature index
  std::size_t countAt = 0;       // of the feature list's count
};

LatinFeatures LatinFeaturesOf(std::string_view gsub) {
  const std::size_t scripts = U16(gsub, 4);
  for (std::size_t i = 0; i < U16(gsub, scripts); ++i) {
    const std::size_t record = scripts + 2 + 6 * i;
    if (gsub.substr(record, 4) != "latn") continue;
    const std::size_t script = scripts + U16(gsub, record + 4);
    return {script + U16(gsub, script) + 6, U16(gsub, 6)};
  }
  return {};
}

TEST(PdfFontLoaderTest, AFaceWhoseFeaturesRunPastItsTableGoesToQtsWriter) {
  // The cut face as it is: the writer draws it.
  ASSERT_NO_FATAL_FAILURE(RegisterFace("Intact Test Sans", [](std::string&) {}));
  EXPECT_NE(PdfFontFace::Of(Font("Intact Test Sans")), nullptr);

  // The Latin script's first feature past the end of the table, with a feature
  // count that takes it in.
  ASSERT_NO_FATAL_FAILURE(RegisterFace("Damaged Test Sans", [](std::string& gsub) {
    const LatinFeatures latin = LatinFeaturesOf(gsub);
    ASSERT_NE(latin.firstIndexAt, 0u);
    Put16(gsub, latin.countAt, 0xFFFF);
    Put16(gsub, latin.firstIndexAt, 0xFFFE);
  }));
  std::shared_ptr<const PdfFontFace> face;
  EXPECT_NO_THROW(face = PdfFontFace::Of(Font("Damaged Test Sans")));
  EXPECT_EQ(face, nullptr);

  PreparedPage page;
  page.width = MmToPixels(210);
  page.height = MmToPixels(297);
  page.number = page.lastNumber = 1;
  Control label;
  label.kind = ControlKind::Label;
  label.text = "Fonte danificada";
  label.left = 40, label.top = 40, label.width = 300, label.height = 20;
  label.font = Font("Damaged Test Sans");
  page.controls.push_back(label);
  EXPECT_FALSE(WritePdfDocument({page}, {}).has_value());
  test::TempDir dir;
  const std::string file = (dir / "qt.pdf").string();
  test::WriteBytes(file, RenderPdf({page}, {}));
  EXPECT_NE(test::PdfRawText(file).find("Fonte danificada"), std::string::npos);
}

}  // namespace
}  // namespace velnor::report
