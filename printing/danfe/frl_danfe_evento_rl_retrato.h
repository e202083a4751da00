#pragma once

// The portrait layout of the event report: header, the note's identification
// from the access key, the event and the authority's answer, the parties when
// the note is at hand, and the block of text the event's type calls for.

#include "printing/danfe/frl_danfe_evento_rl.h"

namespace velnor {

class TAddressFields;

class TfrlDANFeEventoRLRetrato : public TfrlDANFeEventoRL {
 public:
  TfrlDANFeEventoRLRetrato();

  static TFormClass Classe();

 protected:
  void Preparar() override;

 private:
  // Before filling: margins, fonts, bands and watermark by the event's type.
  void RLEventoBeforePrint();
  void OrganizarBandas();
  void PreencherCampos();
  void PreencherParte(const char* prefixo, const std::string& nome, const std::string& documento,
                      const TAddressFields& endereco, const std::string& ie);
  void CentralizarMarcaDagua(const report::Band& band);
  void SetText(const char* name, const std::string& text);
};

}  // namespace velnor
