#pragma once

// An independent read of a document by XPath, with the prefixes "n" for the
// NF-e namespace and "ds" for the XML-Signature namespace.

#include <filesystem>
#include <memory>
#include <string>

namespace velnor::test {

class XPathReference {
 public:
  explicit XPathReference(const std::filesystem::path& file);
  ~XPathReference();

  std::string String(const std::string& xpath) const;
  int Count(const std::string& xpath) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace velnor::test
