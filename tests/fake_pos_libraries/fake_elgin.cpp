// A stand-in for Elgin's receipt-printer library with the maker's entry
// points; the tests set its answers and read what it was sent through the
// Fake* functions.

#include <cstring>
#include <string>

namespace {
int answerCreate = 0, answerOpen = 0, answerClose = 0, readCount = 3;
std::u16string lastModel, lastPort;
std::string written, toRead = "ABCDEF";
int printerObject = 42;
}  // namespace

extern "C" {
int PrtPrinterCreatorW(void** handle, const char16_t* model) {
  lastModel = model;
  if (answerCreate == 0) *handle = &printerObject;
  return answerCreate;
}
int PrtPortOpenW(void* handle, const char16_t* port) {
  lastPort = port;
  return handle == &printerObject ? answerOpen : -99;
}
int PrtPortClose(void*) { return answerClose; }
int PrtDirectIO(void*, const unsigned char* data, unsigned int length, unsigned char* buffer, unsigned int size,
                int* count) {
  if (data != nullptr) written.assign(reinterpret_cast<const char*>(data), length);
  if (buffer != nullptr) {
    std::memcpy(buffer, toRead.data(), std::min<std::size_t>(toRead.size(), size));
    *count = readCount;
  }
  return 0;
}

void FakeElginSet(const char* key, int value) {
  const std::string k = key;
  if (k == "create") answerCreate = value;
  if (k == "open") answerOpen = value;
  if (k == "close") answerClose = value;
  if (k == "count") readCount = value;
}
// The last model or port name as UTF-8 (ASCII in the tests).
int FakeElginLast(const char* key, char* out) {
  const std::u16string& s = std::string(key) == "model" ? lastModel : lastPort;
  for (std::size_t i = 0; i < s.size(); ++i) out[i] = static_cast<char>(s[i]);
  return static_cast<int>(s.size());
}
int FakeElginWritten(char* out) {
  std::memcpy(out, written.data(), written.size());
  return static_cast<int>(written.size());
}
}
