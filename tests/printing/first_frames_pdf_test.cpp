// The first frame of each A4 form, drawn by poppler and by mupdf at 200 dpi:
// black as every other line, and where the component's margins put it.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "nfe/messages/env_evento.h"
#include "nfe/model/nfe.h"
#include "platform/time/date_time_text.h"
#include "printing/danfe/frl_danfe_evento_rl.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "tests/platform_report/pdf_rendering.h"
#include "tests/printing/danfe_sample.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

constexpr int kDpi = 200;

int Pixels(double mm) { return static_cast<int>(mm * kDpi / 25.4 + 0.5); }

TEST(FirstFrames, AreBlackAndStartAtTheComponentsMargins) {
  test::TempDir dir;
  TKespNFeDANFeRL danfe;
  danfe.SetSistema("");
  auto note = test::LoadSampleNote();
  const auto danfePdf = [&](TpcnTipoImpressao layout, const char* name) {
    danfe.SetTipoDANFE(layout);
    danfe.SetNomeDocumento(dir.folder() + name);
    danfe.ImprimirDANFEPDF(note.get());
    return dir.folder() + name;
  };
  const auto letterPdf = [&] {
    TInfEventoCollectionItem evento;
    evento.InfEvento.chNFe = "43180906929383000163550010000000261000010301";
    evento.InfEvento.tpEvento = teCCe;
    evento.InfEvento.dhEvento = ParseIsoDateTime("2018-09-26T10:00:00");
    evento.InfEvento.nSeqEvento = 1;
    evento.InfEvento.detEvento.xCorrecao = "Correção do endereço de entrega";
    evento.RetInfEvento.cStat = 135;
    const std::string file = dir.folder() + "cce.pdf";
    TfrlDANFeEventoRL::SalvarPDF(danfe, evento, note.get(), file);
    return file;
  };
  const struct {
    const char* form;
    std::function<std::string()> write;
    bool down;        // the first frame's top edge, else its left edge
    double marginMm;  // where it lies
  } cases[] = {
      {"portrait's receipt stub", [&] { return danfePdf(tiRetrato, "retrato.pdf"); }, true, 8},
      {"landscape's receipt stub", [&] { return danfePdf(tiPaisagem, "paisagem.pdf"); }, false, 6},
      {"correction letter's header", letterPdf, true, 8},
  };
  for (const auto& c : cases) {
    const std::string pdf = c.write();
    for (const test::PdfRenderer renderer : {test::PdfRenderer::Poppler, test::PdfRenderer::Mupdf}) {
      SCOPED_TRACE(std::string(c.form) + " in " + test::RendererName(renderer));
      const test::GreyImage page = test::RenderGrey(pdf, 1, kDpi, renderer);
      ASSERT_GT(page.width, 0);
      // Down the middle column, or along the middle row from the left.
      const int first =
          c.down ? page.StepsToDark(page.width / 2, 0, 0, 1) : page.StepsToDark(0, page.height / 2, 1, 0);
      EXPECT_NEAR(first, Pixels(c.marginMm), 1);
    }
  }
}

}  // namespace
}  // namespace velnor
