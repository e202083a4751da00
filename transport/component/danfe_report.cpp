#include "transport/component/danfe_report.h"

#include "fiscal/validators/text_utils.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/model/nfe.h"
#include "platform/clock.h"
#include "transport/component/kesp_nfe.h"
#include "transport/component/nota_fiscal.h"
#include "transport/component/notas_fiscais.h"

namespace velnor {

TKespDFeDANFeReport::~TKespDFeDANFeReport() { SetKespNFe(nullptr); }

void TKespDFeDANFeReport::SetTipoDANFE(TpcnTipoImpressao value) {
  if (value != FTipoDANFE) FTipoDANFE = value;
}

void TKespDFeDANFeReport::SetKespNFe(TKespNFe* value) {
  if (value == FKespNFe) return;
  TKespNFe* old = FKespNFe;
  FKespNFe = value;
  if (old != nullptr && old->DANFE() == this) old->SetDANFE(nullptr);
  if (value != nullptr) value->SetDANFE(this);
}

std::string TKespDFeDANFeReport::GetSeparatedPathPDF(const std::string& aPath) {
  if (FKespNFe == nullptr || FKespNFe->NotasFiscais().Count() == 0) return aPath;
  const TNFe& nfe = FKespNFe->NotasFiscais().Items(0).NFe();
  auto& arquivos = FKespNFe->Configuracoes().Arquivos();
  const TDateTime data = arquivos.EmissaoPathNFe() ? nfe.Ide.dEmi : Now();
  const std::string modelo = nfe.Ide.modelo == 55   ? "NFe"
                             : nfe.Ide.modelo == 65 ? "NFCe"
                             : nfe.Ide.modelo == 0  ? FKespNFe->GetNomeModeloDFe()
                                                    : "";
  const std::string literal = arquivos.AdicionarLiteral() ? modelo : "";
  return arquivos.GetPath(aPath, literal, nfe.Emit.CNPJCPF, nfe.Emit.IE, data, modelo);
}

void TKespDFeDANFeReport::Recusar(const char* operacao) const {
  throw EKespNFeException(std::string(operacao) + " não implementado em: " + ClassName());
}

void TKespDFeDANFeReport::ImprimirDANFE(TNFe*) { Recusar("ImprimirDANFE"); }

void TKespDFeDANFeReport::ImprimirDANFECancelado(TNFe* NFe) {
  Cancelada = true;
  try {
    ImprimirDANFE(NFe);
  } catch (...) {
    Cancelada = false;
    throw;
  }
  Cancelada = false;
}

void TKespDFeDANFeReport::ImprimirDANFEResumido(TNFe*) { Recusar("ImprimirDANFEResumido"); }
void TKespDFeDANFeReport::ImprimirDANFEPDF(TNFe*) { Recusar("ImprimirDANFEPDF"); }
void TKespDFeDANFeReport::ImprimirDANFEPDF(std::ostream&, TNFe*) { Recusar("ImprimirDANFEPDF"); }
void TKespDFeDANFeReport::ImprimirDANFEResumidoPDF(TNFe*) { Recusar("ImprimirDANFEResumidoPDF"); }
void TKespDFeDANFeReport::ImprimirDANFEResumidoPDF(std::ostream&, TNFe*) {
  Recusar("ImprimirDANFEResumidoPDF");
}
void TKespDFeDANFeReport::ImprimirEVENTO(TNFe*) { Recusar("ImprimirEVENTO"); }
void TKespDFeDANFeReport::ImprimirEVENTOPDF(TNFe*) { Recusar("ImprimirEVENTOPDF"); }
void TKespDFeDANFeReport::ImprimirEVENTOPDF(std::ostream&, TNFe*) { Recusar("ImprimirEVENTOPDF"); }
void TKespDFeDANFeReport::ImprimirINUTILIZACAO(TNFe*) { Recusar("ImprimirINUTILIZACAO"); }
void TKespDFeDANFeReport::ImprimirINUTILIZACAOPDF(TNFe*) { Recusar("ImprimirINUTILIZACAOPDF"); }
void TKespDFeDANFeReport::ImprimirINUTILIZACAOPDF(std::ostream&, TNFe*) {
  Recusar("ImprimirINUTILIZACAOPDF");
}

}  // namespace velnor
