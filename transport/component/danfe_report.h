#pragma once

// The report components that print what the NF-e component holds. This base
// refuses every print; the printing folder's reports override what they print.

#include <ostream>
#include <string>

#include "fiscal/codes/document_codes.h"
#include "fiscal/base/kesp_component.h"

namespace velnor {

class TNFe;
class TKespNFe;

class TKespDFeReport : public TKespComponent {
 public:
  ~TKespDFeReport() override = default;
  // Full name of the last PDF file written.
  const std::string& ArquivoPDF() const { return FArquivoPDF; }
  void SetArquivoPDF(const std::string& value) { FArquivoPDF = value; }

 private:
  std::string FArquivoPDF;
};

class TKespDFeDANFeReport : public TKespDFeReport {
 public:
  TKespDFeDANFeReport() = default;
  // Unlinks the component, so that neither side keeps a dangling link.
  ~TKespDFeDANFeReport() override;

  // Copied into Ide.tpImp of every new document of the linked component.
  TpcnTipoImpressao TipoDANFE() const { return FTipoDANFE; }
  void SetTipoDANFE(TpcnTipoImpressao value) { FTipoDANFE = value; }

  TKespNFe* KespNFe() const { return FKespNFe; }
  // Links both ways; the old component is unlinked first, the same one again
  // changes nothing.
  void SetKespNFe(TKespNFe* value);

  // Without a model: every document loaded in the linked component.
  virtual void ImprimirDANFE(TNFe* NFe = nullptr);
  virtual void ImprimirDANFECancelado(TNFe* NFe = nullptr);
  virtual void ImprimirDANFEResumido(TNFe* NFe = nullptr);
  virtual void ImprimirDANFEPDF(TNFe* NFe = nullptr);
  virtual void ImprimirDANFEPDF(std::ostream& AStream, TNFe* NFe = nullptr);
  virtual void ImprimirDANFEResumidoPDF(TNFe* NFe = nullptr);
  virtual void ImprimirDANFEResumidoPDF(std::ostream& AStream, TNFe* NFe = nullptr);
  virtual void ImprimirEVENTO(TNFe* NFe = nullptr);
  virtual void ImprimirEVENTOPDF(TNFe* NFe = nullptr);
  virtual void ImprimirINUTILIZACAO(TNFe* NFe = nullptr);
  virtual void ImprimirINUTILIZACAOPDF(TNFe* NFe = nullptr);

 protected:
  // The class name in the refusals of the print slots.
  virtual std::string ClassName() const { return "TKespDFeDANFeReport"; }

 private:
  [[noreturn]] void Recusar(const char* operacao) const;

  TpcnTipoImpressao FTipoDANFE = tiRetrato;
  TKespNFe* FKespNFe = nullptr;
};

}  // namespace velnor
