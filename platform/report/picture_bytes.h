#pragma once

// A picture's bytes, shared by every copy of the control that holds them: a
// form copied for each note and each page, and the pictures decoded from them,
// keep one copy of a logo however large its file.

#include <memory>
#include <string>

namespace velnor::report {

class PictureBytes {
 public:
  PictureBytes() = default;
  // Implicit: a control's bytes are set from a string, or shared as they are.
  PictureBytes(std::string bytes)
      : bytes_(bytes.empty() ? nullptr : std::make_shared<const std::string>(std::move(bytes))) {}
  PictureBytes(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}

  const std::string& str() const { return bytes_ ? *bytes_ : Empty(); }
  operator const std::string&() const { return str(); }
  const std::shared_ptr<const std::string>& shared() const { return bytes_; }
  bool empty() const { return str().empty(); }
  void clear() { bytes_.reset(); }

  friend bool operator==(const PictureBytes& a, const PictureBytes& b) {
    return a.bytes_ == b.bytes_ || a.str() == b.str();
  }

 private:
  static const std::string& Empty() {
    static const std::string none;
    return none;
  }
  std::shared_ptr<const std::string> bytes_;
};

}  // namespace velnor::report
