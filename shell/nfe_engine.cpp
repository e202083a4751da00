/*
 * Builds the run's NF-e component with its fixed settings, passes notes and the document model on
 * to it, and reads the DANFE printing options from the settings file. The component is made once,
 * in the constructor, and lives as long as the engine. The printing options are separate: they are
 * filled only when ConfiguraDanfeNovo is called, and each call reads the settings again.
 */
#include "shell/nfe_engine.h"

#include "platform/ini/ini_file.h"
#include "shell/settings_file.h"
#include "shell/settings_keys.h"

#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/nota_fiscal.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor {
namespace {

std::unique_ptr<TKespNFe> MakeComponent() {
  auto component = std::make_unique<TKespNFe>();
  TConfiguracoesNFe& c = component->Configuracoes();
  c.Geral().SetFormatoAlerta(kFormatoAlertaPadrao);
  c.Arquivos().SetIniServicos("NFeServicos.ini");
  c.Arquivos().SetAdicionarLiteral(true);
  c.Arquivos().SetSepararPorCNPJ(false);
  c.Arquivos().SetSepararPorModelo(false);
  c.Arquivos().SetSepararPorMes(false);
  c.Arquivos().SetEmissaoPathNFe(true);
  c.WebServices().SetAjustaAguardaConsultaRet(true);
  c.WebServices().SetQuebradeLinha("|");
  return component;
}

}  // namespace

// component_ is declared before KespNFe1 and so is initialized first; with the declarations
// swapped, the reference would be bound through a pointer not yet set.
NfeEngine::NfeEngine() : component_(MakeComponent()), KespNFe1(*component_) {}

// Defined here because unique_ptr needs the complete TKespNFe to delete it, and the header only
// declares the class.
NfeEngine::~NfeEngine() = default;

TNFe& NfeEngine::AddNoteToCollection() { return KespNFe1.NotasFiscais().Add().NFe(); }

void NfeEngine::SetCollectionModel(TpcnModeloDF model) { KespNFe1.Configuracoes().Geral().SetModeloDF(model); }

void NfeEngine::ConfiguraDanfeNovo() {
  // Only the section's keys: the whole configuration is not loaded for each note.
  const MemIniFile ini = OpenSettingsFile().Snapshot();
  mDanfeModelo2 = ReadBool(ini, kKeyModelo2);
  // When the model is off, the options keep what an earlier call set, so mDanfeModelo2 must be
  // tested before they are used.
  if (!mDanfeModelo2) return;
  // Filled by position, quantity decimals first; swapping the two would still compile.
  const DanfeDecimals decimals{ReadInteger(ini, kKeyCasasDecQtde), ReadInteger(ini, kKeyCasasDecVlUnit)};
  DanfeNFeA4Options& nfe = DanfeComponents.danfe_NFe_A4_Fortes;
  nfe.Logo = ReadString(ini, kKeyLogoDanfe);
  nfe.CasasDecimais = decimals;
  nfe.LogoEmCima = ReadBool(ini, kKeyMod2NFeLogoEmCima);
  const std::string nfceLogo = ReadString(ini, kKeyLogoDanfeNFCe);
  // The cast gives both list elements the same pointer type, without which the list's type cannot
  // be deduced.
  for (DanfeComponentOptions* nfce :
       {static_cast<DanfeComponentOptions*>(&DanfeComponents.danfe_NFCe_Fortes),
        &DanfeComponents.danfe_NFCe_A4_Fortes}) {
    nfce->Logo = nfceLogo;
    nfce->CasasDecimais = decimals;
  }
  DanfeComponents.danfe_NFCe_Fortes.ImprimeLogoLateral = ReadBool(ini, kKeyMod2NFCeLogoLateral);
  DanfeComponents.danfe_NFCe_Fortes.ImprimeQRCodeLateral = ReadBool(ini, kKeyMod2NFCeQrCodeLateral);
}

}  // namespace velnor
