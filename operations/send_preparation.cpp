#include "operations/send_preparation.h"

#include <optional>
#include <string>

#include "operations/engine_settings.h"
#include "operations/print_settings.h"
#include "platform/background_work.h"
#include "platform/files.h"
#include "platform/tables/mem_table.h"
#include "shell/printing_library.h"
#include "shell/settings_file.h"
#include "shell/txt/staging_tables.h"
#include "transport/security/certificate_store.h"
#include "transport/security/libxml2_document.h"
#include "transport/security/pkcs12_reader.h"
#include "transport/security/schema_cache.h"

namespace velnor {
namespace {

void StartWork(const SettingsScreenFields& screen) {
  const MemIniFile ini = OpenSettingsFile().Snapshot();

  // The certificate the engine configuration names: the PFX file (OpenSSL), or
  // the default certificate of the store; files opened are kept for the
  // signature and the exchanges. The providers are loaded here: the printing
  // library, loaded meanwhile, would hold up their loading on another thread.
  if (UsesPfxFile(ini)) {
    PfxFileChoice pfx = ConfiguredPfxFile(ini);
    if (!pfx.file.empty()) {
      LoadPkcs12Providers();
      StartInBackground([pfx = std::move(pfx)] {
        if (const std::optional<std::string> bytes = ReadFileBytes(pfx.file)) {
          LoadedCertificate opened;
          ReadPkcs12(*bytes, pfx.password, opened);
        }
      });
    }
  } else if (!PicksStoreCertificate(ini) && ini.ReadSection(kSectionCertificados).empty()) {
    LoadPkcs12Providers();
    StartInBackground([store = DefaultCertificateStoreFolder().string(),
                       password = ConfiguredCertificate(ini, "", screen).value().password] {
      ReadCertificateStore(store, password);
    });
  }

  // The schema a note of the configured layout is validated against.
  const std::string version = ConfiguredLayoutVersion(ini) == "3.10" ? "3.10" : "4.00";
  std::string schema = EngineSchemaFolder() + "nfe_v" + version + ".xsd";
  xmlsign::EnsureLibraryReady();
  StartInBackground([schema = std::move(schema)] { xmlsign::PrepareSchema(schema); });
}

// True when a staged note is printed, or when every note's pages are made for
// the e-mail or the archive.
bool PagesWillBeLaidOut(MemTable& notes) {
  if (MailEnabled() || ArchivesPdf()) return true;
  return notes.Active() && notes.Locate(kNoteChoiceFlagFields[0], {true});
}

}  // namespace

void PrepareSendInBackground(const SettingsScreenFields& screen) {
  try {
    StartWork(screen);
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
