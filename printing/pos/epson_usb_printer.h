#pragma once

// The hook over Epson's library "libInterfaceEpsonNF.so": ESC/POS bytes go to
// ComandoTX; the real-time status and identification requests are answered
// from the library's status and model functions.

#include "printing/pos/kesp_pos_printer_hook.h"

namespace velnor {

class TEpsonUSBPrinter : public TKespPosPrinterHook {
 public:
  TEpsonUSBPrinter();
  ~TEpsonUSBPrinter() override;

  void LoadDLLFunctions() override;
  void UnLoadDLLFunctions() override;
  void Init() override;
  void Open(const std::string& APort) override;
  void Close() override;
  void WriteData(const std::string& AData) override;
  std::string ReadData(int NumBytes, int ATimeOut) override;

  // The library is in the program's folder.
  static bool CanInitilize();
  static std::string Brand() { return "EPSON"; }

 protected:
  std::string ClassName() const override { return "TEpsonUSBPrinter"; }

 private:
  using TIniciaPorta = int (*)(const char*);
  using TSemArgumentos = int (*)();
  using TComandoTX = int (*)(const char*, int);
  using TComBuffer = int (*)(char*);

  std::string Modelo();
  char StatusByte(int kind);

  TIniciaPorta xEpsonIniciaPorta = nullptr;
  TSemArgumentos xEpsonFechaPorta = nullptr;
  TComandoTX xEpsonComandoTX = nullptr;
  TSemArgumentos xEpsonLeStatus = nullptr;
  TSemArgumentos xEpsonLeStatusGaveta = nullptr;
  TComBuffer xEpsonLeStatusSlip = nullptr;
  TComBuffer xEpsonLeModelo = nullptr;
  TComBuffer xEpsonLeNumeroSerie = nullptr;
  void* xEpsonLeMICR = nullptr;

  int FStatusToRead = 0;
  char FInfoToRead = ' ';
  std::string FModelo;
};

}  // namespace velnor
