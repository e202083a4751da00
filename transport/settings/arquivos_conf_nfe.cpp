/*
 * Adds the folders and switches of NF-e documents, voidings and events to the file settings. The
 * path methods each pick a root folder and a literal, then leave building and creating the folder
 * to the base GetPath. Assign and IniKeys run the base version first and add their own fields
 * after it.
 */
#include "transport/settings/arquivos_conf_nfe.h"

#include "fiscal/codes/event_files.h"
#include "fiscal/files/file_utils.h"
#include "transport/settings/configuracoes.h"

namespace velnor {

// A further folder passed to GetPath as a root belongs in this list too, because EnterFolder
// starts from the longest entry that holds the path.
std::vector<std::string_view> TArquivosConfNFe::Roots() const {
  std::vector<std::string_view> roots = TArquivosConf::Roots();
  roots.insert(roots.end(), {FPathNFe, FPathInu, FPathEvento});
  return roots;
}

void TArquivosConfNFe::Assign(const TArquivosConf& source) {
  TArquivosConf::Assign(source);
  const auto* nfe = dynamic_cast<const TArquivosConfNFe*>(&source);
  // A source of another kind gives null here, not an exception; by then its shared settings are
  // copied, and the NF-e ones keep their values.
  if (!nfe) return;
  SetEmissaoPathNFe(nfe->EmissaoPathNFe());
  SetSalvarEvento(nfe->SalvarEvento());
  SetSalvarApenasNFeProcessadas(nfe->SalvarApenasNFeProcessadas());
  SetNormatizarMunicipios(nfe->NormatizarMunicipios());
  SetPathNFe(nfe->PathNFe());
  SetPathInu(nfe->PathInu());
  SetPathEvento(nfe->PathEvento());
  SetPathArquivoMunicipios(nfe->PathArquivoMunicipios());
}

std::vector<IniKey> TArquivosConfNFe::IniKeys() {
  using G = TArquivosConfNFe;
  G& g = *this;
  std::vector<IniKey> keys = TArquivosConf::IniKeys();
  keys.insert(keys.end(), {
      BoolKey("", "SalvarEvento", g, &G::SalvarEvento, &G::SetSalvarEvento),
      BoolKey("", "SalvarApenasNFeProcessadas", g, &G::SalvarApenasNFeProcessadas,
              &G::SetSalvarApenasNFeProcessadas),
      BoolKey("", "EmissaoPathNFe", g, &G::EmissaoPathNFe, &G::SetEmissaoPathNFe),
      BoolKey("", "NormatizarMunicipios", g, &G::NormatizarMunicipios, &G::SetNormatizarMunicipios),
      TextKey("", "PathNFe", g, &G::PathNFe, &G::SetPathNFe),
      TextKey("", "PathInu", g, &G::PathInu, &G::SetPathInu),
      TextKey("", "PathEvento", g, &G::PathEvento, &G::SetPathEvento),
      TextKey("", "PathArquivoMunicipios", g, &G::PathArquivoMunicipios, &G::SetPathArquivoMunicipios),
  });
  return keys;
}

std::string TArquivosConfNFe::GetPathNFe(TDateTime Data, const std::string& CNPJ, const std::string& IE,
                                         int Modelo) {
  // Stays empty for a number other than 0, 55 and 65; without an owner, 0 gives "NFe". The text
  // serves as both literal and model description, so 65 passes "NFCe" twice.
  std::string modelo;
  switch (Modelo) {
    case 0: {
      SettingsOwner* owner = fpConfiguracoes.Owner();
      modelo = owner ? owner->GetNomeModeloDFe() : "NFe";
      break;
    }
    case 55: modelo = "NFe"; break;
    case 65: modelo = "NFCe"; break;
    default: break;
  }
  return GetPath(FPathNFe, modelo, CNPJ, IE, Data, modelo);
}

std::string TArquivosConfNFe::GetPathInu(const std::string& CNPJ, const std::string& IE) {
  return GetPath(FPathInu, "Inu", CNPJ, IE, 0, "");
}

std::string TArquivosConfNFe::GetPathEvento(TpcnTpEvento tipoEvento, const std::string& CNPJ,
                                            const std::string& IE, TDateTime Data) {
  std::string dir = GetPath(FPathEvento, std::string(kEventsFolder), CNPJ, IE, Data, "");
  if (AdicionarLiteral()) {
    dir = AppendPathDelimiter(dir) + TpcnTpEventoToName(tipoEvento);
    // GetPath created the folders only down to its own result, so the event type's level is made
    // here.
    EnterFolder(dir);
  }
  return dir;
}

}  // namespace velnor
