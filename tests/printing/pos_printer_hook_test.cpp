// The receipt-printer hooks against stand-ins of the makers' libraries copied
// into a program folder of the test's own.

#include "printing/pos/kesp_pos_printer_hook.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/base/program_folder.h"
#include "printing/pos/elgin_usb_printer.h"
#include "printing/pos/epson_usb_printer.h"
#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

using test::ExceptionMessage;

// A program folder holding one maker's library, with a handle on it to drive
// the stand-in.
class LibraryFolder {
 public:
  LibraryFolder(const char* built, const char* name) : program_(dir_.folder()) {
    if (built != nullptr) {
      path_ = (dir_ / name).string();
      std::filesystem::copy_file(built, path_);
      // Loading a file that is already loaded gives the same library image, so values set through
      // this handle are seen by the functions the hook calls.
      handle_ = ::dlopen(path_.c_str(), RTLD_NOW);
    }
  }
  // The body runs before the members are destroyed, so the handle is released while the folder
  // object still exists.
  ~LibraryFolder() {
    if (handle_ != nullptr) ::dlclose(handle_);
  }
  template <typename F>
  F Fn(const char* name) {
    // F must match the exported function's real signature; the cast checks nothing.
    return reinterpret_cast<F>(::dlsym(handle_, name));
  }

 private:
  // Must stay declared before program_, whose initialiser uses this folder's path.
  test::TempDir dir_;
  ScopedProgramFolder program_;
  std::string path_;
  void* handle_ = nullptr;
};

class EpsonHook : public ::testing::Test {
 protected:
  EpsonHook() : lib(FAKE_EPSON_LIBRARY, "libInterfaceEpsonNF.so") {}
  void Set(const char* key, int value) { lib.Fn<void (*)(const char*, int)>("FakeEpsonSet")(key, value); }
  void SetText(const char* key, const char* value) {
    lib.Fn<void (*)(const char*, const char*)>("FakeEpsonSetText")(key, value);
  }
  std::string LastCommand() {
    // The bytes are copied by the returned length, so a command with a zero byte in it comes back
    // whole.
    char buffer[256];
    const int n = lib.Fn<int (*)(char*)>("FakeEpsonLastCommand")(buffer);
    return std::string(buffer, static_cast<std::size_t>(n));
  }
  void Connect(const std::string& port = "USB") {
    hook.Init();
    hook.Open(port);
  }

  // Declared before the hook so that it is destroyed after it: the hook goes while its library is
  // still in place.
  LibraryFolder lib;
  TEpsonUSBPrinter hook;
};

TEST_F(EpsonHook, PortNames) {
  EXPECT_TRUE(TEpsonUSBPrinter::CanInitilize());
  hook.Init();
  // Names starting with "usb" and the name "dll" are given to the library as "USB", while COM1 and
  // the empty name pass unchanged.
  for (const auto& [given, used] : {std::pair{"usb001", "USB"}, {"COM1", "COM1"}, {"dll", "USB"}, {"", ""}}) {
    hook.Open(given);
    EXPECT_EQ(hook.Port(), used) << given;
    EXPECT_EQ(std::string(lib.Fn<const char* (*)()>("FakeEpsonLastPort")()), used);
    hook.Close();
    EXPECT_EQ(hook.Port(), "");
  }
}

TEST_F(EpsonHook, StatusRequestsAnswerOneByte) {
  Connect();
  struct Case {
    char kind;
    int status, drawer;
    const char* slip;
    unsigned char expected;
  };
  // A case gives the request kind, the library's status, drawer and slip answers, and the byte
  // expected. For kind 2, status 0 sets bit 6 (64), 9 sets bit 2 (4) and 7 sets none; for kind 5,
  // slip "111 " gives 6 | 8 = 14.
  const Case cases[] = {
      {1, 0, 2, "    ", 1 << 2}, {1, 0, 0, "    ", 0},       {2, 0, 0, "    ", 1 << 6}, {2, 9, 0, "    ", 1 << 2},
      {2, 32, 0, "    ", 1 << 5}, {2, 7, 0, "    ", 0},      {4, 5, 0, "    ", 1 << 2}, {4, 32, 0, "    ", 1 << 6},
      {5, 0, 0, "111 ", 6 | 1 << 3}, {5, 0, 0, "0 0 ", 6 | 1 << 5 | 1 << 6}, {3, 32, 2, "    ", 0},
  };
  for (const Case& c : cases) {
    Set("status", c.status);
    Set("drawer", c.drawer);
    SetText("slip", c.slip);
    // The braces make a string of three characters, 16, 4 and the kind; parentheses would not mean
    // the same.
    hook.WriteData(std::string{16, 4, c.kind});
    EXPECT_EQ(hook.ReadData(1, 100), std::string(1, static_cast<char>(c.expected))) << int(c.kind) << "/" << c.status;
    // The first read uses up the request.
    EXPECT_EQ(hook.ReadData(1, 100), "") << "a second read has no request";
  }
  EXPECT_EQ(LastCommand(), "") << "requests are not sent to the printer";
}

TEST_F(EpsonHook, IdentificationAnswersAndCommands) {
  Connect();
  // The answer belongs to the request written just before, so the write and the read go together.
  auto ask = [this](std::string request) {
    hook.WriteData(request);
    return hook.ReadData(32, 100);
  };
  EXPECT_EQ(ask("\x1dIB"), "_EPSON");
  EXPECT_EQ(ask("\x1dIA"), "A");
  EXPECT_EQ(ask("\x1dIC"), "TM-T20") << "read up to the library's zero byte";
  // The answer is the byte of value 2, not the character '2'.
  EXPECT_EQ(ask("\x1dI2"), std::string(1, '\x02'));
  EXPECT_EQ(ask("\x1dID"), "X5ZE012345");
  EXPECT_EQ(ask("\x1dIZ"), "");
  // The literal is split because "\x1cb" would be read as one hexadecimal escape.
  EXPECT_EQ(ask("\x1c" "b"), "");
  // Both the model name and the "I2" answer depend on the model, so the hook has to remember it
  // after the first call.
  EXPECT_EQ(lib.Fn<int (*)()>("FakeEpsonModelCalls")(), 1) << "the model is asked once";

  // The explicit length keeps the bytes after the zero; built from the bare literal, the string
  // would stop there.
  const std::string command("\x1b@\0\xc3\xa7 fim", 8);
  hook.WriteData(command);
  EXPECT_EQ(LastCommand(), command);
}

TEST_F(EpsonHook, H6000ModelAnswersTen) {
  // Set before the hook connects or asks anything, since it asks for the model once and then
  // reuses it. This model answers 10 where the default one answers 2.
  SetText("model", "TM-H6000IV");
  Connect();
  hook.WriteData("\x1dI2");
  EXPECT_EQ(hook.ReadData(1, 100), std::string(1, '\x0a'));
}

TEST_F(EpsonHook, Failures) {
  EXPECT_EQ(ExceptionMessage([&] { hook.Open("USB"); }), "TEpsonUSBPrinter não foi inicializada");
  EXPECT_EQ(ExceptionMessage([&] { hook.WriteData("x"); }), "Não conectado a impressora EPSON");
  EXPECT_EQ(ExceptionMessage([&] { hook.ReadData(1, 1); }), "Não conectado a impressora EPSON");
  hook.Init();
  Set("open", 0);
  EXPECT_EQ(ExceptionMessage([&] { hook.Open("COM2"); }), "Erro ao Abrir porta COM2 da impressora EPSON");
  EXPECT_FALSE(hook.GetConnected());
  EXPECT_TRUE(hook.GetInitialized());
  // A refused port leaves no port name behind but keeps the hook initialized, so the next Open
  // works without another Init.
  EXPECT_EQ(hook.Port(), "");
  Set("open", 1);
  hook.Open("COM2");
  Set("tx", 0);
  EXPECT_EQ(ExceptionMessage([&] { hook.WriteData("abc"); }), "Erro ao Enviar Dados para porta COM2 da impressora EPSON");
  Set("close", 0);
  EXPECT_EQ(ExceptionMessage([&] { hook.Close(); }), "Erro ao Fechar a porta COM2 da impressora EPSON");
  // A failed close leaves the hook connected, so closing can be tried again; Shutdown does so
  // below once the library accepts it.
  EXPECT_TRUE(hook.GetConnected());
  Set("close", 1);
  hook.Shutdown();
  EXPECT_FALSE(hook.GetInitialized());
  EXPECT_FALSE(hook.GetConnected());
}

TEST(PosPrinterHook, MissingLibraryOrFunction) {
  {
    // The inner block ends this folder's life before the next LibraryFolder sets its own program
    // folder.
    LibraryFolder empty(nullptr, "");
    TEpsonUSBPrinter epson;
    EXPECT_FALSE(TEpsonUSBPrinter::CanInitilize());
    // A missing library is reported as the first function that could not be loaded, not as a
    // missing file.
    EXPECT_EQ(ExceptionMessage([&] { epson.Init(); }),
              "Erro ao carregar a função: IniciaPorta na Biblioteca: libInterfaceEpsonNF.so");
    EXPECT_FALSE(epson.GetInitialized());
    TElginUSBPrinter elgin;
    EXPECT_EQ(ExceptionMessage([&] { elgin.Init(); }),
              "Erro ao carregar a função: PrtPrinterCreatorW na Biblioteca: libHprtPrinter.so");
  }
  LibraryFolder partial(FAKE_EPSON_LIBRARY_WITHOUT_MICR, "libInterfaceEpsonNF.so");
  TEpsonUSBPrinter epson;
  // Init looks up all it needs at once: a library lacking only LeMICR is refused there, not at the
  // first use of that function.
  EXPECT_EQ(ExceptionMessage([&] { epson.Init(); }),
            "Erro ao carregar a função: LeMICR na Biblioteca: libInterfaceEpsonNF.so");
}

TEST(PosPrinterHook, BaseAndRegistry) {
  TKespPosPrinterHook hook;
  EXPECT_EQ(TKespPosPrinterHook::Brand(), "NONE");
  EXPECT_EQ(hook.PrinterName(), "NONE");
  EXPECT_EQ(hook.PosPrinterModel(), 1);
  // Even the base hook, which talks to no device, insists on Init before Open.
  EXPECT_EQ(ExceptionMessage([&] { hook.Open("COM1"); }), "TKespPosPrinterHook não foi inicializada");
  hook.Init();
  hook.Open("COM1");
  hook.WriteData("x");
  EXPECT_EQ(hook.ReadData(1, 1), "");

  auto& classes = PosPrinterHookClasses();
  const auto count = [&classes](const std::string& brand) {
    return std::count_if(classes.begin(), classes.end(), [&](const auto& c) { return c.Brand() == brand; });
  };
  EXPECT_EQ(count("EPSON"), 1) << "registered at start-up";
  EXPECT_EQ(count("ELGIN"), 1);
  // Registration goes by brand: EPSON is already in the list and stays there once, and the base
  // class registered twice gives one NONE entry.
  RegisterPosPrinterHook(HookClassOf<TEpsonUSBPrinter>());
  RegisterPosPrinterHook(HookClassOf<TKespPosPrinterHook>());
  RegisterPosPrinterHook(HookClassOf<TKespPosPrinterHook>());
  EXPECT_EQ(count("EPSON"), 1);
  EXPECT_EQ(count("NONE"), 1);
  // The list is shared by the whole process, so the entry added here is taken out for the tests
  // that follow.
  std::erase_if(classes, [](const auto& c) { return c.Brand() == "NONE"; });
}

class ElginHook : public ::testing::Test {
 protected:
  ElginHook() : lib(FAKE_ELGIN_LIBRARY, "libHprtPrinter.so") {}
  void Set(const char* key, int value) { lib.Fn<void (*)(const char*, int)>("FakeElginSet")(key, value); }
  std::string Last(const char* key) {
    char buffer[64];
    // The call fills the buffer and returns the length; both arguments are evaluated before the
    // string copies the bytes.
    return std::string(buffer, lib.Fn<int (*)(const char*, char*)>("FakeElginLast")(key, buffer));
  }

  LibraryFolder lib;
  TElginUSBPrinter hook;
};

TEST_F(ElginHook, WritesAndReadsThroughDirectIO) {
  EXPECT_TRUE(TElginUSBPrinter::CanInitilize());
  EXPECT_EQ(TElginUSBPrinter::Brand(), "ELGIN");
  hook.Init();
  // The model is passed to the library when Init creates the printer object, before a port is
  // opened.
  EXPECT_EQ(Last("model"), "i7");
  hook.Open("usb");
  EXPECT_EQ(Last("port"), "USB");
  hook.WriteData("\x1b@abc");
  char buffer[64];
  EXPECT_EQ(std::string(buffer, lib.Fn<int (*)(char*)>("FakeElginWritten")(buffer)), "\x1b@abc");
  for (const auto& [count, expected] : {std::pair{3, "ABC"}, {0, ""}, {-5, ""}}) {
    Set("count", count);
    EXPECT_EQ(hook.ReadData(10, 10), expected) << count;
  }
  // The reported 5000 is cut to 1024 and must not be used as a length as it stands.
  Set("count", 5000);
  EXPECT_EQ(hook.ReadData(10, 10).size(), 1024u) << "never beyond the buffer";
  hook.Shutdown();
  EXPECT_FALSE(hook.GetInitialized());
}

TEST_F(ElginHook, Failures) {
  EXPECT_EQ(ExceptionMessage([&] { hook.Open("USB"); }), "TElginUSBPrinter não foi inicializada");
  // Here 0 means success and other values are error codes; the 7 is repeated at the end of the
  // message.
  Set("create", 7);
  EXPECT_EQ(ExceptionMessage([&] { hook.Init(); }), "Erro ao criar instância do Objeto da impressora ELGIN: 7");
  EXPECT_FALSE(hook.GetInitialized());
  Set("create", 0);
  hook.Init();
  Set("open", 3);
  EXPECT_EQ(ExceptionMessage([&] { hook.Open("COM3"); }), "Erro ao Abrir porta COM3 da impressora ELGIN");
  EXPECT_FALSE(hook.GetConnected());
  Set("open", 0);
  hook.Open("COM3");
  Set("close", 1);
  EXPECT_EQ(ExceptionMessage([&] { hook.Close(); }), "Erro ao Fechar a porta COM3 da impressora ELGIN");
  // Closing is made to work again before the fixture destroys the hook.
  Set("close", 0);
}

}  // namespace
}  // namespace velnor
