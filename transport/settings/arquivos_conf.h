#pragma once

// File settings of a fiscal-document component: where messages, schemas and the
// address table live, and the sub-folders documents are filed under.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/codes/event_types.h"
#include "platform/files/entered_folder.h"
#include "platform/time/datetime.h"
#include "transport/settings/settings_group.h"

namespace velnor {

class TConfiguracoes;

enum TTagOrdenacaoPath : std::uint8_t { opNenhum, opCNPJ, opModelo, opData, opLiteral, opIE };

class TOrdenacaoPathItem {
 public:
  TTagOrdenacaoPath Item() const { return FItem; }
  void SetItem(TTagOrdenacaoPath value) { FItem = value; }
  // "(nenhum)", "CNPJ", "Modelo", "Data", "Literal"; empty for opIE.
  std::string GetDisplayName() const;
  void Assign(const TOrdenacaoPathItem& source) { FItem = source.FItem; }

 private:
  TTagOrdenacaoPath FItem = opNenhum;
};

// The explicit order of the sub-folders.
class TOrdenacaoPath {
 public:
  TOrdenacaoPathItem& Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EListError outside 0 .. Count-1.
  TOrdenacaoPathItem& Items(int index);
  const TOrdenacaoPathItem& Items(int index) const;
  void Clear() { FItems.clear(); }

 private:
  std::vector<TOrdenacaoPathItem> FItems;
};

class TDownloadConf {
 public:
  const std::string& PathDownload() const { return FPathDownload; }
  void SetPathDownload(const std::string& value) { FPathDownload = value; }
  bool SepararPorNome() const { return FSepararPorNome; }
  void SetSepararPorNome(bool value) { FSepararPorNome = value; }
  void Assign(const TDownloadConf& source);

 private:
  std::string FPathDownload;
  bool FSepararPorNome = false;
};

class TArquivosConf : public SettingsGroup {
 public:
  explicit TArquivosConf(TConfiguracoes& configuracoes);

  // Reading fills an empty folder with the program folder + "Docs" (or "Schemas")
  // when the configuration has an owner; the result ends with "/" unless empty.
  const std::string& PathSalvar() const;
  void SetPathSalvar(const std::string& value) { FPathSalvar = value; }
  const std::string& PathSchemas() const;
  void SetPathSchemas(const std::string& value) { FPathSchemas = value; }
  // Empty: the program folder + the address table's resource name + ".ini".
  const std::string& IniServicos() const;
  void SetIniServicos(const std::string& value) { FIniServicos = value; }

  bool Salvar() const { return FSalvar; }
  void SetSalvar(bool value) { FSalvar = value; }
  bool AdicionarLiteral() const { return FAdicionarLiteral; }
  void SetAdicionarLiteral(bool value) { FAdicionarLiteral = value; }
  bool SepararPorCNPJ() const { return FSepararPorCNPJ; }
  void SetSepararPorCNPJ(bool value) { FSepararPorCNPJ = value; }
  bool SepararPorIE() const { return FSepararPorIE; }
  void SetSepararPorIE(bool value) { FSepararPorIE = value; }
  bool SepararPorModelo() const { return FSepararPorModelo; }
  void SetSepararPorModelo(bool value) { FSepararPorModelo = value; }
  bool SepararPorAno() const { return FSepararPorAno; }
  void SetSepararPorAno(bool value) { FSepararPorAno = value; }
  // Off also switches SepararPorDia off.
  bool SepararPorMes() const { return FSepararPorMes; }
  void SetSepararPorMes(bool value);
  // On also switches SepararPorMes on.
  bool SepararPorDia() const { return FSepararPorDia; }
  void SetSepararPorDia(bool value);

  TOrdenacaoPath& OrdenacaoPath() { return FOrdenacaoPath; }
  const TOrdenacaoPath& OrdenacaoPath() const { return FOrdenacaoPath; }
  TDownloadConf& DownloadDFe() { return FDownloadDFe; }
  const TDownloadConf& DownloadDFe() const { return FDownloadDFe; }

  // Copies every setting of a group of the same kind (the NF-e group copies its own too).
  virtual void Assign(const TArquivosConf& source);

  // The folders the settings name for the files written: each is taken as
  // named, and the folders made below them are entered, never followed. The
  // views hold while the settings are not changed.
  virtual std::vector<std::string_view> Roots() const;
  // Makes and enters `folder` from the longest of Roots that holds it
  // (platform/files/entered_folder.h); raises EFolderNotEntered naming a level that
  // cannot be used.
  EnteredFolder EnterFolder(const std::string& folder) const;

  // The folder APath (PathSalvar when empty) with the configured sub-folders
  // appended in the order of OrdenacaoPath, which the first call fills from the
  // switches when it is empty. The folder is created (EnterFolder).
  virtual std::string GetPath(const std::string& APath, const std::string& ALiteral,
                              const std::string& CNPJ = "", const std::string& IE = "",
                              TDateTime Data = 0, const std::string& ModeloDescr = "");
  std::string GetPathDownload(const std::string& xNome = "", const std::string& CNPJ = "",
                              const std::string& IE = "", TDateTime Data = 0);
  std::string GetPathDownloadEvento(TpcnTpEvento tipoEvento, const std::string& xNome = "",
                                    const std::string& CNPJ = "", const std::string& IE = "",
                                    TDateTime Data = 0);

 protected:
  std::vector<IniKey> IniKeys() override;

 private:
  std::string DownloadFolder(const std::string& xNome);

  mutable std::string FPathSalvar;
  mutable std::string FPathSchemas;
  mutable std::string FIniServicos;
  bool FSalvar = true;
  bool FAdicionarLiteral = false;
  bool FSepararPorCNPJ = false;
  bool FSepararPorIE = false;
  bool FSepararPorModelo = false;
  TOrdenacaoPath FOrdenacaoPath;
  bool FSepararPorAno = false;
  bool FSepararPorMes = false;
  bool FSepararPorDia = false;
  TDownloadConf FDownloadDFe;
  // The roots EnterFolder last used, normalised.
  mutable std::optional<FolderRoots> FFolderRoots;
};

}  // namespace velnor
