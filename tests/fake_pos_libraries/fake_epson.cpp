// A stand-in for Epson's receipt-printer library with the maker's entry
// points; the tests set its answers and read what it was sent through the
// Fake* functions.

#include <cstring>
#include <string>

namespace {
int answerOpen = 1, answerClose = 1, answerTx = 1, status = 0, drawer = 0, modelAnswer = 1, modelCalls = 0;
char slip[5] = "1 0 ";
std::string model = "TM-T20", serial = "X5ZE012345", lastPort, lastCommand;
}  // namespace

extern "C" {
int IniciaPorta(const char* port) {
  lastPort = port;
  return answerOpen;
}
int FechaPorta() { return answerClose; }
int ComandoTX(const char* data, int length) {
  lastCommand.assign(data, static_cast<std::size_t>(length));
  return answerTx;
}
int Le_Status() { return status; }
int Le_Status_Gaveta() { return drawer; }
int Le_Status_Slip(char* flags) {
  std::memcpy(flags, slip, 4);
  return 1;
}
// Fills the whole buffer: the model, a zero byte, then garbage.
int LeModelo(char* buffer) {
  ++modelCalls;
  std::memset(buffer, 'Z', 32);
  std::memcpy(buffer, model.c_str(), model.size() + 1);
  return modelAnswer;
}
int LeNumeroSerie(char* buffer) {
  std::memset(buffer, 0, 32);
  std::memcpy(buffer, serial.data(), serial.size());
  return 1;
}
#ifndef FAKE_WITHOUT_MICR
int LeMICR() { return 0; }
#endif

void FakeEpsonSet(const char* key, int value) {
  const std::string k = key;
  if (k == "open") answerOpen = value;
  if (k == "close") answerClose = value;
  if (k == "tx") answerTx = value;
  if (k == "status") status = value;
  if (k == "drawer") drawer = value;
  if (k == "modelAnswer") modelAnswer = value;
}
void FakeEpsonSetText(const char* key, const char* value) {
  const std::string k = key;
  if (k == "model") model = value;
  if (k == "slip") std::memcpy(slip, value, 4);
}
int FakeEpsonModelCalls() { return modelCalls; }
const char* FakeEpsonLastPort() { return lastPort.c_str(); }
int FakeEpsonLastCommand(char* out) {
  std::memcpy(out, lastCommand.data(), lastCommand.size());
  return static_cast<int>(lastCommand.size());
}
}
