#include "operations/send_preparation.h"

#include <optional>
#include <string>

#include "platform/background_work.h"
#include "platform/files.h"
#include "platform/program_folder.h"
#include "platform/tables/mem_table.h"
#include "printing/main_form/print_settings.h"
#include "shell/printing_library.h"
#include "shell/settings_file.h"
#include "shell/txt/staging_tables.h"
#include "transport/security/certificate_store.h"
#include "transport/security/libxml2_document.h"
#include "transport/security/pkcs12_reader.h"
#include "transport/security/schema_cache.h"

namespace velnor {
namespace {

void StartWork() {
  const MemIniFile ini = OpenSettingsFile().Snapshot();

  // The certificate the engine configuration names: the PFX file (OpenSSL), or
  // the default certificate of the store; files opened are kept for the
  // signature and the exchanges. The providers are loaded here: the printing
  // library, loaded meanwhile, would hold up their loading on another thread.
  if (ini.ReadString(kSectionSSL, "SSLLib", "WinCrypt") == "OpenSSL") {
    std::string file = ini.ReadString(kSectionDiretorios, "Arquivo_PFX", "");
    std::string password = ini.ReadString(kSectionDiretorios, "Senha_Arq_PFX", "");
    if (!file.empty()) {
      LoadPkcs12Providers();
      StartInBackground([file = std::move(file), password = std::move(password)] {
        if (const std::optional<std::string> bytes = ReadFileBytes(file)) {
          LoadedCertificate opened;
          ReadPkcs12(*bytes, password, opened);
        }
      });
    }
  } else if (ini.ReadString(kSectionDiretorios, "UtilizaCertPadrao", "N") == "S" &&
             ini.ReadSection(kSectionCertificados).empty()) {
    LoadPkcs12Providers();
    StartInBackground([store = DefaultCertificateStoreFolder().string(),
                       password = ini.ReadString(kSectionDiretorios, "Certificado_Senha", "")] {
      ReadCertificateStore(store, password);
    });
  }

  // The schema a note of the configured layout is validated against.
  const bool layout310 = ini.ReadString(kSectionWebServices, "VersaoLeiaute", "3.10") == "3.10";
  std::string schema = ProgramFolder() + "Schemas/nfe_v" + (layout310 ? "3.10" : "4.00") + ".xsd";
  xmlsign::EnsureLibraryReady();
  StartInBackground([schema = std::move(schema)] { xmlsign::PrepareSchema(schema); });
}

// True when a staged note is printed, or when every note's pages are made for
// the e-mail or the archive.
bool PagesWillBeLaidOut(MemTable& notes) {
  if (MailEnabled() || PrintSetting("Diretórios", "SalvarPDF", "N") == "S") return true;
  return notes.Active() && notes.Locate(kNoteChoiceFlagFields[0], {true});
}

}  // namespace

void PrepareSendInBackground() {
  try {
    StartWork();
  } catch (...) {
    // Settings that cannot be read now fail where the send reads them.
  }
}

void PreparePrintingInBackground(MemTable& notes) {
  try {
    // Every authorised note goes through the print, which loads the library.
    StartInBackground([fonts = PagesWillBeLaidOut(notes)] { LoadedPrintingLibrary().PrepareFirstPrint(fonts); });
  } catch (...) {
    // The print meets its own errors.
  }
}

}  // namespace velnor
