#pragma once

// The addresses the states publish, read from a table of tab-separated rows
// "model uf env service address ..." with a header line: the QR-code and
// consultation addresses of NFC-e that notes must carry.

#include <filesystem>
#include <map>
#include <string>

namespace fake_authority {

class PublishedAddresses {
 public:
  PublishedAddresses() = default;
  // Throws EKespException, in Portuguese, when the file cannot be read.
  static PublishedAddresses Read(const std::filesystem::path& file);

  // By state acronym and environment "1" or "2"; empty when the table has none.
  std::string QrCode(const std::string& uf, const std::string& environment) const;
  std::string Consultation(const std::string& uf, const std::string& environment) const;

 private:
  std::map<std::string, std::string> fQrCode, fConsultation;  // "<uf>|<P|H>"
};

}  // namespace fake_authority
