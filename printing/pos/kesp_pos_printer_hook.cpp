/*
 * Holds what the printer hooks share: the path from Init through Open and Close to Shutdown, the
 * loading of library functions, and the list of hook classes. A subclass fills in LoadDLLFunctions
 * and wraps its own port calls in AbrirPorta and FecharPorta, which keep fpConnected and fpPort in
 * step with the library's result. GetInitialized is virtual, so the steps here follow the
 * subclass's own test of being ready.
 */
#include "printing/pos/kesp_pos_printer_hook.h"

#include <algorithm>
#include <filesystem>

#include "fiscal/base/kesp_exception.h"
#include "fiscal/files/file_utils.h"
#include "fiscal/files/library_loading.h"
#include "platform/base/warnings.h"
#include "platform/files/trusted_file.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"

namespace velnor {

std::string FormatarMensagemHook(std::string_view format, std::initializer_list<std::string> args) {
  std::string out;
  auto arg = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A placeholder beyond the last argument stays in the text: "%s em %s" with only "A" gives "A
    // em %s".
    if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd') &&
        arg != args.end()) {
      out += *arg++;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

EKespPosPrinterHook::EKespPosPrinterHook(std::string_view message)
    : EKespException(PassTextThrough(message)) {}

EKespPosPrinterHook::EKespPosPrinterHook(std::string_view format, std::initializer_list<std::string> args)
    : EKespException(PassTextThrough(FormatarMensagemHook(format, args))) {}

TKespPosPrinterHook::TKespPosPrinterHook() = default;

TKespPosPrinterHook::~TKespPosPrinterHook() { ShutdownQuietly(); }

// Subclass destructors call this themselves: once the base destructor runs, virtual calls reach
// only the base's Close and UnLoadDLLFunctions, and the maker's port would not be closed.
void TKespPosPrinterHook::ShutdownQuietly() noexcept {
  try {
    Shutdown();
  } catch (...) {
    // A port that does not close must not stop the object from going.
  }
}

void TKespPosPrinterHook::CheckInitialized() const {
  if (!GetInitialized()) throw EKespPosPrinterHook("%s não foi inicializada", {ClassName()});
}

void TKespPosPrinterHook::CheckConnected() const {
  if (!GetConnected()) throw EKespPosPrinterHook("Não conectado a impressora %s", {fpPrinterName});
}

std::string TKespPosPrinterHook::LibraryPath() const { return GetApplicationFolder() + fpLibName; }

void TKespPosPrinterHook::LoadDLLFunction(const std::string& AFunctionName, void*& AAddress) {
  AAddress = nullptr;
  if (fpLoadedPath.empty()) {
    const std::string path = LibraryPath();
    try {
      // The file is checked at the first function and its path kept for the others. No file leaves
      // the path empty, which the throw below reports.
      if (const std::optional<TrustedFile> file = OpenTrustedFile(path)) fpLoadedPath = file->found.native();
    } catch (const EFileNotTrusted& e) {
      const std::string message = "A biblioteca \"" + path + "\" não foi carregada: " + e.what();
      LogWarning(message);
      throw EKespPosPrinterHook(message);
    }
  }
  if (fpLoadedPath.empty() || !LoadDllFunction(fpLoadedPath, AFunctionName, AAddress)) {
    AAddress = nullptr;
    throw EKespPosPrinterHook("Erro ao carregar a função: %s na Biblioteca: %s", {AFunctionName, fpLibName});
  }
}

void TKespPosPrinterHook::UnLoadDLLFunctions() {
  if (GetInitialized()) UnloadDll(fpLoadedPath);
  fpLoadedPath.clear();
}

void TKespPosPrinterHook::Init() {
  if (GetInitialized()) return;
  LoadDLLFunctions();
  fpInitialized = true;
  fpConnected = false;
  fpPort.clear();
}

void TKespPosPrinterHook::Shutdown() {
  if (!GetInitialized()) return;
  // Close comes first because it may call into the library that the next step unloads.
  Close();
  UnLoadDLLFunctions();
  fpInitialized = false;
}

void TKespPosPrinterHook::Open(const std::string& APort) {
  if (GetConnected()) return;
  const std::string prefixo = text::UpperCase(text::LeftChars(APort, 3));
  // "usb:1" becomes "USB" and "COM1" stays as given. The empty test matters because find("")
  // succeeds at 0 and would turn an empty port into "USB".
  fpPort = !prefixo.empty() && std::string_view("USB|DLL").find(prefixo) != std::string_view::npos ? "USB" : APort;
  CheckInitialized();
  fpConnected = true;
}

void TKespPosPrinterHook::Close() {
  if (!GetConnected()) return;
  fpPort.clear();
  fpConnected = false;
}

void TKespPosPrinterHook::WriteData(const std::string&) { CheckConnected(); }

std::string TKespPosPrinterHook::ReadData(int, int) {
  CheckConnected();
  return "";
}

bool TKespPosPrinterHook::BibliotecaPresente(const char* name) {
  std::error_code error;
  return std::filesystem::exists(GetApplicationFolder() + name, error);
}

void TKespPosPrinterHook::ErroDePorta(std::string_view format) const {
  throw EKespException(FormatarMensagemHook(format, {fpPort, fpPrinterName}));
}

void TKespPosPrinterHook::AbrirPorta(const std::string& APort,
                                     const std::function<bool(const std::string&)>& abrir) {
  if (GetConnected()) return;
  try {
    // Called by its qualified name: a virtual call would come back into the subclass's Open and
    // from there into this method without end. It also sets fpPort before abrir uses it.
    TKespPosPrinterHook::Open(APort);
    if (!abrir(fpPort)) ErroDePorta("Erro ao Abrir porta %s da impressora %s");
  } catch (...) {
    fpConnected = false;
    fpPort.clear();
    throw;
  }
}

void TKespPosPrinterHook::FecharPorta(const std::function<bool()>& fechar) {
  if (!GetConnected()) return;
  // A failure throws before the base's Close, so the hook stays connected and the message can
  // still name the port.
  if (!fechar()) ErroDePorta("Erro ao Fechar a porta %s da impressora %s");
  TKespPosPrinterHook::Close();
}

std::vector<TKespPosPrinterHookClass>& PosPrinterHookClasses() {
  // Made at the first call, so registrations from static initializers of other files work in
  // whatever order these run.
  static std::vector<TKespPosPrinterHookClass> classes;
  return classes;
}

void RegisterPosPrinterHook(const TKespPosPrinterHookClass& AClass) {
  auto& classes = PosPrinterHookClasses();
  if (std::find(classes.begin(), classes.end(), AClass) == classes.end()) classes.push_back(AClass);
}

}  // namespace velnor
