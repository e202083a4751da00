#pragma once

// What the NF-e component asks of the DANFE printer linked to it: the layout
// its new documents take, the print slots of notes, events and voidings, and
// the PDF files the last call wrote. The DANFE report base of printing/
// answers it; the link itself, both ways, is kept here beside the component.

#include <ostream>
#include <string>

#include "fiscal/codes/document_codes.h"

namespace velnor {

class TNFe;
class TKespNFe;

class DanfePrinter {
 public:
  DanfePrinter() = default;
  DanfePrinter(const DanfePrinter&) = delete;
  DanfePrinter& operator=(const DanfePrinter&) = delete;
  // Unlinks the component, so that neither side keeps a dangling link.
  virtual ~DanfePrinter();

  TKespNFe* KespNFe() const { return FKespNFe; }
  // Links both ways; the old component is unlinked first, the same one again
  // changes nothing.
  void SetKespNFe(TKespNFe* value);

  // Copied into Ide.tpImp of every new document of the linked component.
  virtual TpcnTipoImpressao TipoDANFE() const = 0;
  // Full name(s) of the PDF file(s) of the last PDF call, joined by CRLF.
  virtual const std::string& ArquivoPDF() const = 0;

  // Without a model: every document loaded in the linked component.
  virtual void ImprimirDANFE(TNFe* NFe = nullptr) = 0;
  virtual void ImprimirDANFECancelado(TNFe* NFe = nullptr) = 0;
  virtual void ImprimirDANFEResumido(TNFe* NFe = nullptr) = 0;
  virtual void ImprimirDANFEPDF(TNFe* NFe = nullptr) = 0;
  virtual void ImprimirDANFEPDF(std::ostream& AStream, TNFe* NFe = nullptr) = 0;
  virtual void ImprimirDANFEResumidoPDF(TNFe* NFe = nullptr) = 0;
  virtual void ImprimirDANFEResumidoPDF(std::ostream& AStream, TNFe* NFe = nullptr) = 0;
  virtual void ImprimirEVENTO(TNFe* NFe = nullptr) = 0;
  virtual void ImprimirEVENTOPDF(TNFe* NFe = nullptr) = 0;
  virtual void ImprimirEVENTOPDF(std::ostream& AStream, TNFe* NFe = nullptr) = 0;
  virtual void ImprimirINUTILIZACAO(TNFe* NFe = nullptr) = 0;
  virtual void ImprimirINUTILIZACAOPDF(TNFe* NFe = nullptr) = 0;
  virtual void ImprimirINUTILIZACAOPDF(std::ostream& AStream, TNFe* NFe = nullptr) = 0;

 private:
  TKespNFe* FKespNFe = nullptr;
};

}  // namespace velnor
