/*
 * Sends printer bytes through the maker's library, except for status and identification requests,
 * which are answered by calling its functions. WriteData recognises such a request, keeps its code
 * in FStatusToRead or FInfoToRead and sends nothing; the next ReadData builds the answer from that
 * code and clears it. A request is therefore to be followed by its own ReadData.
 */
#include "printing/pos/epson_usb_printer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>

#include "fiscal/files/file_utils.h"
#include "platform/text/string_basics.h"

namespace velnor {

namespace {

constexpr const char* kBibliotecaEpson = "libInterfaceEpsonNF.so";

const bool kRegistrado = (RegisterPosPrinterHook(HookClassOf<TEpsonUSBPrinter>()), true);

// A 32-byte answer up to its first zero byte, trimmed.
std::string Resposta32(const std::array<char, 32>& buffer) {
  // With no zero byte, end is the array's end and all 32 characters are kept.
  const auto end = std::find(buffer.begin(), buffer.end(), '\0');
  return text::Trim(std::string(buffer.begin(), end));
}


}  // namespace

TEpsonUSBPrinter::TEpsonUSBPrinter() {
  (void)kRegistrado;
  fpPrinterName = "EPSON";
  fpLibName = kBibliotecaEpson;
}

TEpsonUSBPrinter::~TEpsonUSBPrinter() { ShutdownQuietly(); }

bool TEpsonUSBPrinter::CanInitilize() { return BibliotecaPresente(kBibliotecaEpson); }

void TEpsonUSBPrinter::LoadDLLFunctions() {
  if (GetInitialized()) return;
  const std::pair<const char*, void**> funcoes[] = {
      {"IniciaPorta", reinterpret_cast<void**>(&xEpsonIniciaPorta)},
      {"FechaPorta", reinterpret_cast<void**>(&xEpsonFechaPorta)},
      {"ComandoTX", reinterpret_cast<void**>(&xEpsonComandoTX)},
      {"Le_Status", reinterpret_cast<void**>(&xEpsonLeStatus)},
      {"Le_Status_Slip", reinterpret_cast<void**>(&xEpsonLeStatusSlip)},
      {"Le_Status_Gaveta", reinterpret_cast<void**>(&xEpsonLeStatusGaveta)},
      {"LeModelo", reinterpret_cast<void**>(&xEpsonLeModelo)},
      {"LeNumeroSerie", reinterpret_cast<void**>(&xEpsonLeNumeroSerie)},
      {"LeMICR", &xEpsonLeMICR},
  };
  // Each name must resolve: the first one missing throws out of Init before fpInitialized is set.
  for (const auto& [nome, endereco] : funcoes) LoadDLLFunction(nome, *endereco);
}

void TEpsonUSBPrinter::UnLoadDLLFunctions() {
  TKespPosPrinterHook::UnLoadDLLFunctions();
  xEpsonIniciaPorta = nullptr;
  xEpsonFechaPorta = nullptr;
  xEpsonComandoTX = nullptr;
  xEpsonLeStatus = nullptr;
  xEpsonLeStatusGaveta = nullptr;
  xEpsonLeStatusSlip = nullptr;
  xEpsonLeModelo = nullptr;
  xEpsonLeNumeroSerie = nullptr;
  xEpsonLeMICR = nullptr;
}

void TEpsonUSBPrinter::Init() {
  if (GetInitialized()) return;
  TKespPosPrinterHook::Init();
  FStatusToRead = 0;
  FInfoToRead = ' ';
  FModelo.clear();
}

void TEpsonUSBPrinter::Open(const std::string& APort) {
  // This library reports success as 1, not 0.
  AbrirPorta(APort, [this](const std::string& porta) { return xEpsonIniciaPorta(porta.c_str()) == 1; });
}

void TEpsonUSBPrinter::Close() {
  FecharPorta([this] { return xEpsonFechaPorta() == 1; });
}

void TEpsonUSBPrinter::WriteData(const std::string& AData) {
  CheckConnected();
  const auto byte = [&AData](std::size_t i) { return static_cast<unsigned char>(AData[i]); };
  // A request is recognised by the first bytes of AData, so it needs a call of its own. The bytes
  // 16 4 2 leave FStatusToRead at 2; without a third byte it is 0, which means nothing is pending.
  if (AData.size() >= 2 && byte(0) == 16 && byte(1) == 4) {
    FStatusToRead = AData.size() > 2 ? byte(2) : 0;
  } else if (AData.size() >= 2 && byte(0) == 29 && byte(1) == 'I') {
    FInfoToRead = AData.size() > 2 ? AData[2] : ' ';
  } else if (AData.size() >= 2 && byte(0) == 28 && byte(1) == 'b') {
    FInfoToRead = 'b';
  } else if (xEpsonComandoTX(AData.data(), static_cast<int>(AData.size())) != 1) {
    ErroDePorta("Erro ao Enviar Dados para porta %s da impressora %s");
  }
}

std::string TEpsonUSBPrinter::Modelo() {
  if (FModelo.empty()) {
    std::array<char, 32> buffer{};
    // A failed read leaves FModelo empty, so the next call asks the library again.
    if (xEpsonLeModelo(buffer.data()) == 1) FModelo = Resposta32(buffer);
  }
  return FModelo;
}

// Translates the library's status numbers into the bits of a one-byte answer; a kind without a
// case gives 0. The same number may set different bits: 32 gives bit 5 (value 32) for kind 2 and
// bit 6 (value 64) for kind 4.
char TEpsonUSBPrinter::StatusByte(int kind) {
  unsigned char b = 0;
  switch (kind) {
    case 1:
      if (xEpsonLeStatusGaveta() == 2) b |= 1 << 2;
      break;
    case 2: {
      const int status = xEpsonLeStatus();
      if (status == 0) b |= 1 << 6;
      if (status == 9) b |= 1 << 2;
      if (status == 32) b |= 1 << 5;
      break;
    }
    case 4: {
      const int status = xEpsonLeStatus();
      if (status == 5) b |= 1 << 2;
      if (status == 32) b |= 1 << 6;
      break;
    }
    case 5: {
      // Blanks count as not '1', so flags the call leaves untouched give 6 + 32 + 64 = 102, while
      // three '1' give 6 + 8 = 14.
      std::array<char, 4> flags{' ', ' ', ' ', ' '};
      xEpsonLeStatusSlip(flags.data());
      b = 6;
      if (flags[0] == '1') b |= 1 << 3;
      if (flags[1] != '1') b |= 1 << 5;
      if (flags[2] != '1') b |= 1 << 6;
      break;
    }
    default:
      break;
  }
  return static_cast<char>(b);
}

std::string TEpsonUSBPrinter::ReadData(int, int) {
  CheckConnected();
  std::string result;
  if (FStatusToRead != 0) {
    // One character even when the status is 0, so a zero status differs from the empty string of
    // no answer.
    result.assign(1, StatusByte(FStatusToRead));
    FStatusToRead = 0;
  } else if (FInfoToRead != ' ') {
    switch (FInfoToRead) {
      case '2':
        result.assign(1, Modelo().find("H6000") != std::string::npos ? char(10) : char(2));
        break;
      case 'A':
        result = "A";
        break;
      case 'B':
        result = "_EPSON";
        break;
      case 'C':
        result = Modelo();
        break;
      case 'D': {
        std::array<char, 32> buffer{};
        if (xEpsonLeNumeroSerie(buffer.data()) == 1) result = Resposta32(buffer);
        break;
      }
      default:
        break;
    }
    // Dropped even when no answer was found, so a request is answered at most once.
    FInfoToRead = ' ';
  }
  return result;
}

}  // namespace velnor
