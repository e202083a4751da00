// The one function of zxing-cpp the reports call (the DANFCe's QR code),
// loaded with the library on first use: a print of an NF-e DANFE never loads
// it. Linked into the printing library only.

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <string>

#include "platform/on_demand/on_demand_library.h"

namespace {
constinit velnor::OnDemandLibrary zxing("libZXing.so.2");
}  // namespace

namespace ZXing {

BitMatrix MultiFormatWriter::encode(const std::string& contents, int width, int height) const {
  // A member function that is not virtual takes its object as its first
  // argument (and the space for what it returns before it, as a function of
  // this type does): it is called through a pointer of this type.
  using Encode = BitMatrix (*)(const MultiFormatWriter*, const std::string&, int, int);
  static const auto function = reinterpret_cast<Encode>(
      zxing.Function("_ZNK5ZXing17MultiFormatWriter6encodeERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEii"));
  return function(this, contents, width, height);
}

}  // namespace ZXing
