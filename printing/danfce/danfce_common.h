#pragma once

// What the roll and the A4 DANFCe share: the document to print, the paper
// width of the roll, the job title, the QR-code text and the consultation
// address; their texts of the consumer and the key are in
// nfe/danfe_texts/consumer_texts.h.

#include <cstdint>
#include <ostream>
#include <string>

#include "platform/report/report.h"
#include "platform/report/report_output.h"

namespace velnor {

class TNFe;
class TKespNFe;
class TKespDFeDANFeReport;
class TKespDFeReport;

// The outputs of the DANFCe print cores (the HTML output of the engine is not
// part of this program).
enum TKespNFeDANFCeFiltro : std::uint8_t { fiNenhum, fiPDF };

namespace danfce {

// The document given; else the first one loaded in the linked component;
// else EKespException with `mensagem`.
TNFe& EscolherDocumento(TNFe* ANFe, TKespNFe* AKespNFe, const std::string& mensagem);

// Millimetres of a roll `larguraPx` screen pixels wide at `ppi`, to the
// nearest whole number, an exact half to the even one.
int LarguraPapelMm(int larguraPx, double ppi = report::kDesignDpi);

// NomeDocumento, else the key's digits (+ "-cancelado") + "-nfe.xml".
std::string TituloTrabalho(const std::string& nomeDocumento, const TNFe& ANFe, bool cancelado);
// The PDF folder followed by the job title with the extension ".pdf".
std::string ArquivoPDFDoTitulo(const std::string& pastaPDF, const std::string& titulo);

// The stored qrCode (trimmed) unless blank; else the one the component
// builds from its CSC; empty without a component, without a CSC or when the
// component cannot build it.
std::string TextoQRCode(const TNFe& ANFe, TKespNFe* AKespNFe);
// Printed where a QR code could not be made.
inline constexpr const char* kQRCodeIndisponivel = "QR Code indisponível";
// The QR code of `texto` in the image control (of kind `tipo`), or, for an
// empty text, kQRCodeIndisponivel written in its place.
void MostrarQRCode(report::Control& imagem, const std::string& texto,
                   report::ControlKind tipo = report::ControlKind::QRMatrix);
// urlChave, else the component's consultation address of the UF.
std::string URLConsulta(const TNFe& ANFe, TKespNFe* AKespNFe);
// Shows the preview or prints when there is no filter; else writes the PDF
// into the stream, or into the job title's file in the PDF folder, which
// ArquivoPDF then names. A report that cannot be prepared raises the engine's
// reason with ArquivoPDF cleared.
void ImprimirOuExportar(report::Report& relatorio, report::PdfFilter& filtroPDF, TKespDFeReport& config,
                        TKespNFeDANFCeFiltro filtro, std::ostream* stream, const std::string& titulo);

}  // namespace danfce
}  // namespace velnor
