// No code of an event type, a document model or a Simples Nacional situation is
// spelt in the program outside its table's row: the codes come from the tables,
// the files from the folders the program's objects were built from.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "fiscal/codes/event_types.h"
#include "fiscal/codes/tax_codes.h"
#include "nfe/model/nfe_codes.h"
#include "tests/app/program_objects.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

// The text of a source without its comments ("//" to the line's end, a "//"
// inside a literal aside).
std::string CodeOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string code;
  bool literal = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool quoteCharacter = i > 0 && text[i - 1] == '\'' && i + 1 < text.size() && text[i + 1] == '\'';
    if (c == '"' && (i == 0 || text[i - 1] != '\\') && !quoteCharacter) literal = !literal;
    if (!literal && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      literal = false;
    }
    if (i < text.size()) code += text[i];
  }
  return code;
}

// Files that spell a code on purpose, and why.
const std::map<std::pair<std::string, std::string>, std::string_view> kExceptions = {
    {{"fiscal/validators/fiscal_rules.cpp", "\"55\""},
     "below the models' table; the key's model chooses the issuer's document among NF-e, NFC-e, CT-e and MDF-e"},
    {{"fiscal/validators/fiscal_rules.cpp", "\"65\""}, "as \"55\""},
};

TEST(CodeLiterals, NoCodeIsSpeltOutsideItsRow) {
  std::set<std::string> codes;
  for (const TpEventoRow& row : kTpcnTpEventoRows) codes.insert('"' + std::string(row.code) + '"');
  for (const auto& row : kTpcnModeloDFCodes) codes.insert('"' + std::string(row.code) + '"');
  for (const CsosnIcmsRow& row : kTpcnCSOSNIcmsRows)
    if (!row.code.empty()) codes.insert('"' + std::string(row.code) + '"');
  for (const CstIcmsRow& row : kTpcnCSTIcmsRows)
    if (row.read.size() > 2) codes.insert('"' + std::string(row.read) + '"');  // the marked ones

  std::set<std::filesystem::path> folders;
  for (const auto& [source, object] : test::ProgramObjects())
    folders.insert(test::SourceDir() / std::filesystem::path(source).parent_path());
  ASSERT_GE(folders.size(), 20u) << "the build's objects were not found";
  std::size_t files = 0;
  std::set<std::pair<std::string, std::string>> excepted;
  for (const std::filesystem::path& folder : folders) {
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(folder, missing)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h" && extension != ".inc") continue;
      ++files;
      const std::string file = entry.path().lexically_relative(test::SourceDir()).string();
      const std::string code = CodeOf(entry.path());
      for (const std::string& literal : codes)
        if (code.find(literal) != std::string::npos) {
          if (kExceptions.count({file, literal}))
            excepted.insert({file, literal});
          else
            ADD_FAILURE() << file << " spells " << literal;
        }
    }
  }
  EXPECT_EQ(excepted.size(), kExceptions.size()) << "an exception no file needs";
  RecordProperty("files", static_cast<int>(files));
  RecordProperty("codes", static_cast<int>(codes.size()));
}

}  // namespace
}  // namespace velnor
