// Damaged documents: the reader either reads them or raises a clear error.

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "fiscal/base/kesp_exception.h"
#include "platform/base/errors.h"
#include "tests/nfe/reader/reader_test_support.h"

namespace velnor {
namespace {

// Both tests walk this list, so a document added here is cut at every byte and stripped of each
// closing tag in turn.
constexpr const char* kSamples[] = {"nfe_layout4_com_prot.xml", "2017protocoled.xml",
                                    "nfce_com_qrcode.xml"};

// Empty when the text reads or fails with one of the reader's errors; otherwise
// what went wrong.
std::string ReadingProblem(const std::string& xml) {
  // The model is built inside the try block, so every damaged text starts from a fresh note.
  // Handlers are tried in order, which is why std::exception has to stay last.
  try {
    TNFe nfe;
    nfe.SetXMLString(xml);
  } catch (const EConvertError& e) {
    if (std::string(e.what()).empty()) return "a conversion error without message";
  } catch (const std::runtime_error& e) {
    const std::string message = e.what();
    // typeid gives the dynamic type, so even a class derived from EKespException counts as
    // unexpected. rfind with position 0 matches the wording only at the start of the message.
    if (typeid(e) != typeid(EKespException) ||
        message.rfind("Não encontrei o atributo: ", 0) != 0)
      return std::string("unexpected ") + typeid(e).name() + ": " + message;
  } catch (const std::exception& e) {
    return std::string("unexpected ") + typeid(e).name() + ": " + e.what();
  }
  return {};
}

TEST(NFeReaderRobustness, EveryPrefixOfTheSamples) {
  for (const char* name : kSamples) {
    const std::string sample = test::Sample(name);
    ASSERT_FALSE(sample.empty()) << name;
    int failures = 0;
    // Lengths run from 0, the empty text, to the whole sample, and a cut may split a multibyte
    // character. Five failures end a sample's loop.
    for (std::size_t length = 0; length <= sample.size() && failures < 5; ++length) {
      const std::string problem = ReadingProblem(sample.substr(0, length));
      if (!problem.empty()) {
        ++failures;
        ADD_FAILURE() << name << " cut at " << length << ": " << problem;
      }
    }
  }
}

TEST(NFeReaderRobustness, EachClosingTagRemovedFromTheSamples) {
  for (const char* name : kSamples) {
    const std::string sample = test::Sample(name);
    int variants = 0;
    // The search goes on in the intact sample, so each variant lacks exactly one closing tag.
    for (std::size_t at = sample.find("</"); at != std::string::npos; at = sample.find("</", at + 2)) {
      const std::size_t end = sample.find('>', at);
      ASSERT_NE(end, std::string::npos);
      std::string damaged = sample;
      damaged.erase(at, end - at + 1);
      const std::string problem = ReadingProblem(damaged);
      EXPECT_EQ(problem, "") << name << " without " << sample.substr(at, end - at + 1) << " at "
                             << at;
      ++variants;
    }
    // Without this a sample with no closing tags would pass unexamined.
    EXPECT_GT(variants, 100) << name;
  }
}

}  // namespace
}  // namespace velnor
