/*
 * Drives a printer object created by the maker's library, whose handle FPrinter also answers
 * GetInitialized. Init loads the entry points and creates the object; Open, WriteData, ReadData
 * and Close then pass the handle to the library. Shutdown closes the port, unloads the library and
 * lets the handle go last.
 */
#include "printing/pos/elgin_usb_printer.h"

#include <algorithm>
#include <filesystem>

#include "fiscal/files/file_utils.h"
#include "platform/text/utf8.h"

namespace velnor {

namespace {

constexpr const char* kBibliotecaElgin = "libHprtPrinter.so";
constexpr unsigned int kTamanhoLeitura = 1024;

// Runs while static data is initialized, so the class gets into the registry without an explicit
// call.
const bool kRegistrado = (RegisterPosPrinterHook(HookClassOf<TElginUSBPrinter>()), true);

// Built as char16_t because wchar_t is 32 bits wide on Linux, while these calls take 16-bit units.
std::u16string Utf16(const std::string& texto) {
  std::u16string out;
  for (char32_t c : text::DecodeUtf8Lenient(texto)) {
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

}  // namespace

TElginUSBPrinter::TElginUSBPrinter() {
  (void)kRegistrado;
  fpPrinterName = "ELGIN";
  fpLibName = kBibliotecaElgin;
}

TElginUSBPrinter::~TElginUSBPrinter() { ShutdownQuietly(); }

bool TElginUSBPrinter::CanInitilize() { return BibliotecaPresente(kBibliotecaElgin); }

void TElginUSBPrinter::LoadDLLFunctions() {
  if (GetInitialized()) return;
  const std::pair<const char*, void**> funcoes[] = {
      {"PrtPrinterCreatorW", reinterpret_cast<void**>(&xPrtPrinterCreatorW)},
      {"PrtPortOpenW", reinterpret_cast<void**>(&xPrtPortOpenW)},
      {"PrtPortClose", reinterpret_cast<void**>(&xPrtPortClose)},
      {"PrtDirectIO", reinterpret_cast<void**>(&xPrtDirectIO)},
  };
  for (const auto& [nome, endereco] : funcoes) LoadDLLFunction(nome, *endereco);
}

void TElginUSBPrinter::UnLoadDLLFunctions() {
  TKespPosPrinterHook::UnLoadDLLFunctions();
  // Cleared so that no pointer into the unloaded library remains.
  xPrtPrinterCreatorW = nullptr;
  xPrtPortOpenW = nullptr;
  xPrtPortClose = nullptr;
  xPrtDirectIO = nullptr;
}

void TElginUSBPrinter::Init() {
  if (GetInitialized()) return;
  TKespPosPrinterHook::Init();
  FPrinter = nullptr;
  const int resposta = xPrtPrinterCreatorW(&FPrinter, u"i7");
  // A failed creation must leave FPrinter null, or GetInitialized would report a usable object.
  if (resposta != 0) {
    FPrinter = nullptr;
    fpInitialized = false;
    throw EKespPosPrinterHook("Erro ao criar instância do Objeto da impressora ELGIN: %d",
                              {std::to_string(resposta)});
  }
}

void TElginUSBPrinter::Shutdown() {
  TKespPosPrinterHook::Shutdown();
  // Cleared after the base's Shutdown, whose steps test GetInitialized: a null handle earlier
  // would skip both closing and unloading.
  FPrinter = nullptr;
}

void TElginUSBPrinter::Open(const std::string& APort) {
  // Zero is this library's success code; the temporary UTF-16 text lives until the call returns.
  AbrirPorta(APort, [this](const std::string& porta) { return xPrtPortOpenW(FPrinter, Utf16(porta).c_str()) == 0; });
}

void TElginUSBPrinter::Close() {
  FecharPorta([this] { return xPrtPortClose(FPrinter) == 0; });
}

void TElginUSBPrinter::WriteData(const std::string& AData) {
  CheckConnected();
  int lidos = 0;
  xPrtDirectIO(FPrinter, reinterpret_cast<const unsigned char*>(AData.data()),
               static_cast<unsigned int>(AData.size()), nullptr, 0, &lidos);
}

std::string TElginUSBPrinter::ReadData(int, int) {
  CheckConnected();
  std::string buffer(kTamanhoLeitura, ' ');
  int lidos = 0;
  xPrtDirectIO(FPrinter, nullptr, 0, reinterpret_cast<unsigned char*>(buffer.data()), kTamanhoLeitura, &lidos);
  // A count of -1 gives an empty string and one of 2000 keeps 1024 bytes.
  buffer.resize(static_cast<std::size_t>(std::clamp(lidos, 0, static_cast<int>(kTamanhoLeitura))));
  return buffer;
}

}  // namespace velnor
