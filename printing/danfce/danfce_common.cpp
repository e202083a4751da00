/*
 * Picks the document to print, derives its titles, QR-code text and consultation address, and
 * sends a finished report to its output. Values stored in the note win over those the component
 * can build, and a missing component gives an empty text instead of an error, except when there is
 * no document at all. TituloTrabalho and ArquivoPDFDoTitulo work in sequence: the job title ends
 * in ".xml", and the second turns it into the PDF's name. ImprimirOuExportar holds the one ordered
 * sequence, in which ArquivoPDF is cleared before the pages are prepared and set after the file is
 * written.
 */
#include "printing/danfce/danfce_common.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "fiscal/base/kesp_exception.h"
#include "fiscal/files/environment_names.h"
#include "fiscal/files/file_utils.h"
#include "nfe/model/nfe.h"
#include "platform/numbers/number_format.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "printing/reports/dfe_report_fortes.h"
#include "printing/reports/kesp_dfe_report.h"
#include "transport/settings/configuracoes_nfe.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor::danfce {

TNFe& EscolherDocumento(TNFe* ANFe, TKespNFe* AKespNFe, const std::string& mensagem) {
  if (ANFe != nullptr) return *ANFe;
  if (AKespNFe != nullptr) return AKespNFe->NotasFiscais().Items(0).NFe();
  throw EKespException(mensagem);
}

int LarguraPapelMm(int larguraPx, double ppi) {
  const double mm = larguraPx / (ppi / 25.4);
  const double floor = std::floor(mm);
  const double diff = mm - floor;
  if (diff > 0.5) return static_cast<int>(floor) + 1;
  if (diff < 0.5) return static_cast<int>(floor);
  return static_cast<int>(std::fmod(floor, 2.0) == 0 ? floor : floor + 1);
}

std::string TituloTrabalho(const std::string& nomeDocumento, const TNFe& ANFe, bool cancelado) {
  if (!nomeDocumento.empty()) return nomeDocumento;
  return KeepDigitsOnly(ANFe.infNFe.ID) + (cancelado ? "-cancelado" : "") + "-nfe.xml";
}

std::string ArquivoPDFDoTitulo(const std::string& pastaPDF, const std::string& titulo) {
  // Just the last extension is replaced: "123-nfe.xml" becomes "123-nfe.pdf", and a name without a
  // dot gains ".pdf". A custom document name such as "nota.v2" therefore becomes "nota.pdf".
  return AppendPathDelimiter(pastaPDF) + std::filesystem::path(titulo).replace_extension(".pdf").string();
}

std::string TextoQRCode(const TNFe& ANFe, TKespNFe* AKespNFe) {
  const std::string armazenado = text::Trim(ANFe.infNFeSupl.qrCode);
  if (!armazenado.empty()) return armazenado;
  if (AKespNFe == nullptr) return "";
  const TGeralConfNFe& geral = AKespNFe->Configuracoes().Geral();
  // The CSC's number must read as a positive integer: "000001" passes as 1, while a blank or
  // non-numeric one falls back to 0 and gives no code.
  if (geral.CSC().empty() || StrToIntDef(geral.IdCSC(), 0) <= 0) return "";
  const std::string destinatario =
      !ANFe.Dest.idEstrangeiro.empty() ? ANFe.Dest.idEstrangeiro : KeepDigitsOnly(ANFe.Dest.CNPJCPF);
  try {
    return AKespNFe->GetURLQRCode(ANFe.Ide.cUF, ANFe.Ide.tpAmb, KeepDigitsOnly(ANFe.infNFe.ID), destinatario,
                                  ANFe.Ide.dEmi, ANFe.Total.ICMSTot.vNF, ANFe.Total.ICMSTot.vICMS,
                                  ANFe.signature.DigestValue, ANFe.infNFe.Versao());
  } catch (const std::exception&) {
    // No address for the state, say: the receipt prints without its code.
    return "";
  }
}

void MostrarQRCode(report::Control& imagem, const std::string& texto, report::ControlKind tipo) {
  imagem.text = texto.empty() ? kQRCodeIndisponivel : texto;
  // The kind changes along with the text, so the notice prints as words and is not itself encoded
  // as a QR code; a later call with a real text sets the kind back.
  imagem.kind = texto.empty() ? report::ControlKind::Memo : tipo;
  imagem.alignment = report::Alignment::Center;
  imagem.layout = report::VerticalAlignment::Middle;
  imagem.visible = true;
}

std::string URLConsulta(const TNFe& ANFe, TKespNFe* AKespNFe) {
  if (!ANFe.infNFeSupl.urlChave.empty()) return ANFe.infNFeSupl.urlChave;
  if (AKespNFe == nullptr) return "";
  return AKespNFe->GetURLConsultaNFCe(ANFe.Ide.cUF, ANFe.Ide.tpAmb, ANFe.infNFe.Versao());
}

void ImprimirOuExportar(report::Report& relatorio, report::PdfFilter& filtroPDF, TKespDFeReport& config,
                        TKespNFeDANFCeFiltro filtro, std::ostream* stream, const std::string& titulo) {
  if (filtro == fiNenhum) {
    if (config.MostraPreview())
      report::PreviewReport(relatorio);
    else
      report::PrintReport(relatorio);
    return;
  }
  // Clearing comes before PrepareChain, which may throw, so a failed export does not leave the
  // previous file's name behind. Output to a stream leaves ArquivoPDF as it was.
  if (stream == nullptr) config.SetArquivoPDF("");
  const std::vector<report::PreparedPage> pages = report::PrepareChain(relatorio);
  filtroPDF.showProgress = config.MostraStatus();
  filtroPDF.info.title = titulo;
  if (stream != nullptr) {
    report::WritePdf(pages, filtroPDF.info, *stream);
    return;
  }
  // The PDF folder is made when missing, as for the DANFE.
  TDFeReportFortes::AjustarFiltroPDF(filtroPDF, config, ArquivoPDFDoTitulo(config.PathPDF(), titulo));
  // At the name of the note's environment.
  if (!filtroPDF.info.environment.empty())
    filtroPDF.fileName = PathToFile(filtroPDF.fileName, EnvironmentOfSetting(filtroPDF.info.environment));
  report::WritePdfFile(pages, filtroPDF.info, filtroPDF.fileName);
  config.SetArquivoPDF(filtroPDF.fileName);
}

}  // namespace velnor::danfce
