#pragma once

// The hook over Elgin's library "libHprtPrinter.so": a printer object of the
// model "i7", its port opened by name, bytes written and read through
// PrtDirectIO. The library's wide texts are UTF-16.

#include "printing/pos/kesp_pos_printer_hook.h"

namespace velnor {

class TElginUSBPrinter : public TKespPosPrinterHook {
 public:
  TElginUSBPrinter();
  ~TElginUSBPrinter() override;

  bool GetInitialized() const override { return FPrinter != nullptr; }
  void LoadDLLFunctions() override;
  void UnLoadDLLFunctions() override;
  void Init() override;
  void Shutdown() override;
  void Open(const std::string& APort) override;
  void Close() override;
  void WriteData(const std::string& AData) override;
  // At most 1024 bytes, whatever count the library reports.
  std::string ReadData(int NumBytes, int ATimeOut) override;

  static bool CanInitilize();
  static std::string Brand() { return "ELGIN"; }

 protected:
  std::string ClassName() const override { return "TElginUSBPrinter"; }

 private:
  using TPrtPrinterCreatorW = int (*)(void**, const char16_t*);
  using TPrtPortOpenW = int (*)(void*, const char16_t*);
  using TPrtPortClose = int (*)(void*);
  using TPrtDirectIO = int (*)(void*, const unsigned char*, unsigned int, unsigned char*, unsigned int,
                               int*);

  void* FPrinter = nullptr;
  TPrtPrinterCreatorW xPrtPrinterCreatorW = nullptr;
  TPrtPortOpenW xPrtPortOpenW = nullptr;
  TPrtPortClose xPrtPortClose = nullptr;
  TPrtDirectIO xPrtDirectIO = nullptr;
};

}  // namespace velnor
