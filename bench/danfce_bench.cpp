// The roll DANFCe of a 10-item NFC-e written as PDF into memory.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "nfe/model/nfe.h"
#include "printing/danfce/kesp_nfe_danfce_fortes.h"

namespace {

void BM_DanfceRollPdf(benchmark::State& state) {
  std::ifstream file(VELNOR_SAMPLES_DIR "/nfce_com_qrcode.xml", std::ios::binary);
  std::stringstream xml;
  xml << file.rdbuf();
  velnor::TNFe nfe;
  nfe.SetXMLString(xml.str());
  // Copies the sample's first two items in turn until there are ten, so the sample needs at least
  // two. With two to start from, i = 2 copies item 0 and becomes number 3.
  for (int i = nfe.Det.Count(); i < 10; ++i) {
    velnor::TDetCollectionItem* item = nfe.Det.New();
    item->Assign(*nfe.Det.Items(i % 2));
    // Set after Assign, so that a number taken over from the copied item cannot remain.
    item->Prod.nItem = i + 1;
  }
  velnor::TKespNFeDANFCeFortes danfce;
  danfce.SetFormularioContinuo(true);
  for (auto _ : state) {
    // A new stream for every pass, so that the PDFs do not pile up.
    std::stringstream pdf;
    danfce.ImprimirDANFEPDF(pdf, &nfe);
    benchmark::DoNotOptimize(pdf.str());
  }
}
BENCHMARK(BM_DanfceRollPdf)->Unit(benchmark::kMillisecond);

}  // namespace
