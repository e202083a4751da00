// Schema files of a fiscal-document component's schema folder.

#include <algorithm>
#include <filesystem>

#include "fiscal/files/file_utils.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "platform/files/folder_listing.h"
#include "platform/numbers/number_format.h"
#include "platform/text/string_basics.h"
#include "transport/component/kesp_dfe.h"

namespace velnor {
namespace {

bool EndsWithXsd(const std::string& name) {
  // The length test comes first because size() - 4 would wrap around for shorter names. Case is
  // ignored, so ".XSD" counts as well.
  return name.size() >= 4 && text::SameTextAscii(std::string_view(name).substr(name.size() - 4), ".xsd");
}

// The names of the folder's ".xsd" files, sorted by bytes; none for a missing folder.
std::vector<std::string> ListSchemaFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (std::string& name : ListFolder(folder).value_or(std::vector<std::string>{})) {
    std::error_code kind;
    // With the error code passed in, an entry that cannot be examined counts as not regular and is
    // left out instead of throwing.
    if (EndsWithXsd(name) && std::filesystem::is_regular_file(std::filesystem::path(folder) / name, kind))
      names.push_back(std::move(name));
  }
  return names;
}

}  // namespace

std::string TKespDFe::GetSchemaNameForLayout(const std::string&) const { return {}; }

std::string TKespDFe::ExtractSchemaVersion(const std::string& NomeArquivo) const {
  // For "nfe_v4.00.xsd" the separator is at 3, the version starts at 5 and ".xsd" is at 9, giving
  // "4.00". Without a separator the result is empty.
  const std::size_t start = NomeArquivo.find(FPSeparadorVersaoSchema);
  if (start == std::string::npos) return {};
  const std::size_t from = start + FPSeparadorVersaoSchema.size();
  const std::size_t end = NomeArquivo.find(".xsd", from);
  return NomeArquivo.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

std::string TKespDFe::FormatSchemaVersion(double Versao) const {
  // Written as a negation so that NaN is turned away along with zero and negatives.
  if (!(Versao > 0)) return {};
  return FormatFloat("0.00", Versao, TFormatSettings::Invariant());
}

double TKespDFe::ParseSchemaVersion(const std::string& Texto) const {
  double value = 0;
  if (!TryTextToFloat(text::ReplaceAll(Texto, ",", "."), value, TFormatSettings::Invariant())) return 0;
  return value;
}

void TKespDFe::FindSchemaFile(const std::string& NomeSchema, double& Versao, std::string& ArqSchema) {
  // An empty schema name leaves both Versao and ArqSchema as the caller had them.
  if (NomeSchema.empty()) return;
  ArqSchema.clear();

  const std::string folder = AppendPathDelimiter(FPConfiguracoes->Arquivos().PathSchemas());
  // The listing is kept between calls until the configured folder changes, so files added to a
  // folder already listed are not noticed. An empty listing is not kept: it throws, and the next
  // call reads the folder again.
  if (folder != FPathSchemas) {
    FListaDeSchemas.clear();
    FPathSchemas = folder;
  }
  if (FListaDeSchemas.empty()) {
    FListaDeSchemas = ListSchemaFiles(folder);
    if (FListaDeSchemas.empty())
      throw EKespDFeException("Nenhum arquivo de Schema encontrado na pasta: \r\n" + folder);
  }

  const std::string wanted = Versao != 0
                                 ? NomeSchema + FPSeparadorVersaoSchema + FormatSchemaVersion(Versao) + ".xsd"
                                 : NomeSchema + ".xsd";
  double found = 0;
  const auto exact = std::find_if(FListaDeSchemas.begin(), FListaDeSchemas.end(),
                                  [&](const std::string& name) { return text::SameText(name, wanted); });
  if (exact != FListaDeSchemas.end()) {
    ArqSchema = *exact;
    found = Versao;
  } else if (Versao > 0) {
    const std::string prefix = NomeSchema + FPSeparadorVersaoSchema;
    for (const std::string& name : FListaDeSchemas) {
      if (!name.starts_with(prefix)) continue;
      const double version = ParseSchemaVersion(ExtractSchemaVersion(name));
      // Keeps the highest version not above the one wanted: for 4.00, with 3.10 and 4.50 present,
      // 3.10 is chosen. Names whose version does not parse give 0 and are passed over.
      if (version > 0 && version > found && version <= Versao) {
        found = version;
        ArqSchema = name;
      }
    }
  }

  // Finding nothing raises no error. Callers should test ArqSchema, because Versao is also 0 when
  // an unversioned file was asked for and found.
  Versao = found;
  if (!ArqSchema.empty()) ArqSchema = folder + ArqSchema;
}

}  // namespace velnor
