#pragma once

// Receipt-printer hooks: small drivers that send ESC/POS bytes through a
// printer maker's own shared library instead of a port, and the registry of
// their classes.

#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/base/kesp_exception.h"

namespace velnor {

class EKespPosPrinterHook : public EKespException {
 public:
  explicit EKespPosPrinterHook(std::string_view message);
  // "%s" and "%d" of `format` replaced by the arguments in order.
  EKespPosPrinterHook(std::string_view format, std::initializer_list<std::string> args);
};

// "%s" and "%d" of `format` replaced by the arguments in order.
std::string FormatarMensagemHook(std::string_view format, std::initializer_list<std::string> args);

class TKespPosPrinterHook {
 public:
  TKespPosPrinterHook();
  virtual ~TKespPosPrinterHook();
  TKespPosPrinterHook(const TKespPosPrinterHook&) = delete;
  TKespPosPrinterHook& operator=(const TKespPosPrinterHook&) = delete;

  virtual bool GetInitialized() const { return fpInitialized; }
  virtual bool GetConnected() const { return fpConnected; }
  virtual void CheckInitialized() const;
  virtual void CheckConnected() const;
  virtual void LoadDLLFunctions() {}
  virtual void UnLoadDLLFunctions();
  virtual void Init();
  virtual void Shutdown();
  virtual void Open(const std::string& APort);
  virtual void Close();
  // Bytes, as written to the printer.
  virtual void WriteData(const std::string& AData);
  virtual std::string ReadData(int NumBytes, int ATimeOut);

  static bool CanInitilize() { return true; }
  static std::string Brand() { return "NONE"; }

  const std::string& PrinterName() const { return fpPrinterName; }
  const std::string& LibName() const { return fpLibName; }
  const std::string& Port() const { return fpPort; }
  int PosPrinterModel() const { return fpPosPrinterModel; }
  void SetPosPrinterModel(int value) { fpPosPrinterModel = value; }

 protected:
  virtual std::string ClassName() const { return "TKespPosPrinterHook"; }
  // Loads one entry point of the library beside the program, taken only as a
  // trusted file (platform/files/trusted_file.h): a library refused is told
  // and raised.
  void LoadDLLFunction(const std::string& AFunctionName, void*& AAddress);
  // The library's file in the program's folder.
  std::string LibraryPath() const;
  // True when the maker's library `name` is in the program's folder.
  static bool BibliotecaPresente(const char* name);
  // The base's Open, then `abrir` with the port; its failure raises "Erro ao
  // Abrir porta ..." and, like any failure here, leaves the hook disconnected.
  void AbrirPorta(const std::string& APort, const std::function<bool(const std::string&)>& abrir);
  // `fechar`; its failure raises "Erro ao Fechar a porta ...", else the base's Close.
  void FecharPorta(const std::function<bool()>& fechar);
  // The general exception with the port and the printer's name in `format`.
  [[noreturn]] void ErroDePorta(std::string_view format) const;
  // For destructors: Shutdown without letting a failure escape.
  void ShutdownQuietly() noexcept;

  bool fpInitialized = false;
  bool fpConnected = false;
  std::string fpPrinterName = "NONE";
  std::string fpLibName;
  std::string fpLoadedPath;  // the path the library was proven and loaded by
  int fpPosPrinterModel = 1;
  std::string fpPort;
};

// A hook class: its brand, whether its library is present, and a maker.
struct TKespPosPrinterHookClass {
  std::string (*Brand)() = nullptr;
  bool (*CanInitilize)() = nullptr;
  std::unique_ptr<TKespPosPrinterHook> (*Create)() = nullptr;

  bool operator==(const TKespPosPrinterHookClass&) const = default;
};

template <class T>
TKespPosPrinterHookClass HookClassOf() {
  return {&T::Brand, &T::CanInitilize, [] { return std::unique_ptr<TKespPosPrinterHook>(new T()); }};
}

std::vector<TKespPosPrinterHookClass>& PosPrinterHookClasses();
// A class registered twice is listed once.
void RegisterPosPrinterHook(const TKespPosPrinterHookClass& AClass);

}  // namespace velnor
