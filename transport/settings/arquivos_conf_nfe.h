#pragma once

// File settings of the NF-e component: folders of documents, voidings and
// events, and what to save.

#include <string>

#include "fiscal/codes/event_types.h"
#include "transport/settings/arquivos_conf.h"

namespace velnor {

class TArquivosConfNFe : public TArquivosConf {
 public:
  explicit TArquivosConfNFe(TConfiguracoes& configuracoes) : TArquivosConf(configuracoes) {}

  bool EmissaoPathNFe() const { return FEmissaoPathNFe; }
  void SetEmissaoPathNFe(bool value) { FEmissaoPathNFe = value; }
  bool SalvarEvento() const { return FSalvarEvento; }
  void SetSalvarEvento(bool value) { FSalvarEvento = value; }
  bool SalvarApenasNFeProcessadas() const { return FSalvarApenasNFeProcessadas; }
  void SetSalvarApenasNFeProcessadas(bool value) { FSalvarApenasNFeProcessadas = value; }
  bool NormatizarMunicipios() const { return FNormatizarMunicipios; }
  void SetNormatizarMunicipios(bool value) { FNormatizarMunicipios = value; }
  const std::string& PathNFe() const { return FPathNFe; }
  void SetPathNFe(const std::string& value) { FPathNFe = value; }
  const std::string& PathInu() const { return FPathInu; }
  void SetPathInu(const std::string& value) { FPathInu = value; }
  const std::string& PathEvento() const { return FPathEvento; }
  void SetPathEvento(const std::string& value) { FPathEvento = value; }
  const std::string& PathArquivoMunicipios() const { return FPathArquivoMunicipios; }
  void SetPathArquivoMunicipios(const std::string& value) { FPathArquivoMunicipios = value; }

  void Assign(const TArquivosConf& source) override;
  // The framework's, then the folders of documents, voidings and events.
  std::vector<std::string_view> Roots() const override;

  // Documents of the model (0: the component's own, 55 "NFe", 65 "NFCe").
  std::string GetPathNFe(TDateTime Data = 0, const std::string& CNPJ = "", const std::string& IE = "",
                         int Modelo = 0);
  // Voidings: literal "Inu", dated today.
  std::string GetPathInu(const std::string& CNPJ = "", const std::string& IE = "");
  // Events: literal "Evento", then the event type's folder when AdicionarLiteral is on.
  std::string GetPathEvento(TpcnTpEvento tipoEvento, const std::string& CNPJ = "",
                            const std::string& IE = "", TDateTime Data = 0);

 protected:
  // The framework's keys, then the NF-e ones.
  std::vector<IniKey> IniKeys() override;

 private:

  bool FEmissaoPathNFe = false;
  bool FSalvarEvento = false;
  bool FSalvarApenasNFeProcessadas = false;
  bool FNormatizarMunicipios = false;
  std::string FPathNFe;
  std::string FPathInu;
  std::string FPathEvento;
  std::string FPathArquivoMunicipios;
};

}  // namespace velnor
