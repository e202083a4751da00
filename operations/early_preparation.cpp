#include "operations/early_preparation.h"

#include <optional>
#include <string>

#include "operations/engine_settings.h"
#include "operations/print_settings.h"
#include "platform/base/background_work.h"
#include "platform/base/errors.h"
#include "platform/files/files.h"
#include "platform/tables/mem_table.h"
#include "shell/note_choices.h"
#include "shell/printing_library.h"
#include "shell/settings_file.h"
#include "shell/txt/staging_tables.h"
#include "transport/security/certificate_store.h"
#include "transport/security/pkcs12_reader.h"
#include "transport/security/schema_cache.h"

namespace velnor {
namespace {

// The certificate the engine configuration names: the PFX file (OpenSSL), or
// the default certificate of the store; files opened are kept for the
// signature and the exchanges. The providers are loaded here: the printing
// library, loaded meanwhile, would hold up their loading on another thread.
void StartCertificate(const MemIniFile& ini, const SettingsScreenFields& screen) {
  if (UsesPfxFile(ini)) {
    PfxFileChoice pfx = ConfiguredPfxFile(ini);
    if (pfx.file.empty()) return;
    LoadPkcs12Providers();
    StartInBackground([pfx = std::move(pfx)] {
      // Only a file of the user's own is read ahead; any other is refused, and
      // told, when the certificate is loaded.
      std::optional<std::string> bytes;
      try {
        bytes = ReadOwnFileBytes(pfx.file);
      } catch (const EFileError&) {
      }
      if (bytes) {
        LoadedCertificate opened;
        ReadPkcs12(*bytes, pfx.password, opened);
      }
    });
  } else if (!PicksStoreCertificate(ini) && ini.ReadSection(kSectionCertificados).empty()) {
    LoadPkcs12Providers();
    StartInBackground([store = DefaultCertificateStoreFolder().string(),
                       password = ConfiguredCertificate(ini, "", screen).value().password] {
      ReadCertificateStore(store, password);
    });
  }
}

// The schema a note of the configured layout is validated against.
void StartNoteSchema(const MemIniFile& ini) {
  const std::string version = ConfiguredLayoutVersion(ini) == "3.10" ? "3.10" : "4.00";
  xmlsign::PrepareSchemaInBackground(EngineSchemaFolder() + "nfe_v" + version + ".xsd");
}

void StartPrinting(bool fonts) {
  StartInBackground([fonts] { LoadedPrintingLibrary().PrepareFirstPrint(fonts); });
}

// Runs `start`; settings that cannot be read now fail where the operation
// reads them, and work that cannot be started is done where it is needed.
template <typename Start>
void Attempt(Start start) {
  try {
    start();
  } catch (...) {
  }
}

}  // namespace

void PrepareSendInBackground(const SettingsScreenFields& screen) {
  Attempt([&] {
    const MemIniFile ini = OpenSettingsFile().Snapshot();
    StartCertificate(ini, screen);
    StartNoteSchema(ini);
  });
}

void PrepareCertificateInBackground(const SettingsScreenFields& screen) {
  Attempt([&] { StartCertificate(OpenSettingsFile().Snapshot(), screen); });
}

void PreparePrintingInBackground(bool pagesLaidOut) {
  Attempt([&] { StartPrinting(pagesLaidOut); });
}

bool StagedPagesWillBeLaidOut(MemTable& notes) {
  if (MailEnabled() || ArchivesPdf()) return true;
  return notes.Active() && notes.Locate(kNoteChoiceFlagFields[0], {true});
}

}  // namespace velnor
