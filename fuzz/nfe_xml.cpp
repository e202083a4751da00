// The NF-e XML reader: one document, NFe alone or inside nfeProc.

#include <cstdint>
#include <exception>
#include <string>

#include "nfe/model/nfe.h"
#include "nfe/reader/nfe_r.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velnor::TNFe nfe;
  velnor::TNFeR reader(nfe);
  reader.Leitor.Arquivo.assign(reinterpret_cast<const char*>(data), size);
  try {
    reader.LerXml();
  } catch (const std::exception&) {
  }
  return 0;
}
