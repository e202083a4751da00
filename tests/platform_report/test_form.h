/*
 * Builds a fixed five-band layout and wraps it in a report that supplies its own item records.
 * Controls are copied into bands, bands into the layout, and the layout goes into a Report. Item
 * texts come later: for each record asked of it, the callback rewrites the one item control, so
 * the sub-report's and that control's names must stay equal to the strings the callback uses.
 */
#pragma once

// A small form with every kind of control, used by the engine's tests.

#include <string>
#include <utility>
#include <vector>

#include "platform/report/report.h"

namespace velnor::test {

inline constexpr const char* kTestKey = "35200714200166000166550010000000071000000079";
// The key inside differs from kTestKey, so a test reading both codes back must compare each with
// its own constant.
inline constexpr const char* kTestUrl =
    "https://www.fazenda.sp.gov.br/nfce/qrcode?p=35200714200166000166650010000000071000000071|2|1|1|"
    "ABCDEF0123456789";

inline report::Band MakeBand(std::string name, report::BandType type, double height,
                             std::vector<report::Control> controls) {
  report::Band band;
  band.name = std::move(name);
  band.type = type;
  band.height = height;
  band.SetControls(std::move(controls));
  return band;
}

// Page: A4 with margins; header with the page number of the report's pages,
// title, a detail with an items sub-report of `items` records, summary, footer.
inline report::ReportLayout TestFormLayout() {
  using namespace report;
  ReportLayout layout;
  layout.name = "Teste";
  layout.page = {210, 297, 8, 8, 6, 5.1};
  layout.font = {"Arial", 8};

  Control title;
  title.Rename("rllTitulo");
  title.text = "DOCUMENTO DE TESTE — AÇÃO";
  title.left = 10;
  title.width = 400;
  title.height = 20;
  title.font = {"Times New Roman", 12, true};

  Control page;
  page.kind = ControlKind::SystemInfo;
  page.Rename("rliPagina");
  page.text = "FOLHA ";
  page.info = SystemInfoKind::PageNumber;
  page.left = 600;
  page.width = 60;
  page.height = 14;
  // Copied after the size is set, so both share a row and meet edge to edge: 600 + 60 = 660.
  Control last = page;
  last.Rename("rliUltima");
  last.text = "/";
  last.info = SystemInfoKind::LastPageNumber;
  last.left = 660;

  Control barcode;
  barcode.kind = ControlKind::Barcode128;
  barcode.Rename("rlbCodigoBarras");
  barcode.text = kTestKey;
  barcode.left = 10;
  barcode.top = 30;
  barcode.width = 340;
  barcode.height = 40;

  Control qr;
  qr.kind = ControlKind::QRMatrix;
  qr.Rename("imgQRCode");
  qr.text = kTestUrl;
  qr.left = 400;
  qr.top = 20;
  qr.width = 120;
  qr.height = 120;

  // Same top and size as the first code; 400 + 120 leaves a gap of 20 before 540, and both end at
  // 140, inside the band's 150.
  Control qrZint = qr;
  qrZint.kind = ControlKind::QRCode;
  qrZint.Rename("imgQRCodeZint");
  qrZint.text = "https://example.com/consulta?chave=1";
  qrZint.left = 540;

  Band header = MakeBand("rlbCabecalho", BandType::Header, 150, {title, page, last, barcode, qr, qrZint});

  Control memo;
  memo.kind = ControlKind::Memo;
  memo.Rename("rlmDadosAdicionais");
  memo.text = "Linha um;\nLinha dois com acentuação: é, ã, ç.";
  memo.width = 300;
  memo.height = 12;
  memo.autoSize = true;
  memo.borders = kBorderAll;
  Band detail = MakeBand("rlbDados", BandType::Detail, 14, {memo});
  detail.autoSize = true;

  Control item;
  item.Rename("txtItem");
  item.width = 400;
  item.height = 14;
  Control line;
  line.kind = ControlKind::Line;
  line.top = 14;
  line.width = 700;
  line.height = 1;
  // Each copy of the item control takes a new name, which keeps "txtItem" unique for the lookup by
  // name.
  Control colTitle = item;
  colTitle.Rename("lblColuna");
  colTitle.text = "DESCRIÇÃO DO PRODUTO";
  SubReport items{"subItens",
                  {MakeBand("rlbColunas", BandType::ColumnHeader, 16, {colTitle}),
                   MakeBand("rlbItem", BandType::Detail, 16, {item, line})}};
  // No height or controls of its own: its content is the sub-report's.
  Band itemsHolder = MakeBand("rlbItens", BandType::Detail, 0, {});
  itemsHolder.SetSubReports({items});

  Control summary = item;
  summary.Rename("lblFim");
  summary.text = "FIM DOS ITENS";
  Band summaryBand = MakeBand("rlbResumo", BandType::Summary, 16, {summary});

  Control foot = item;
  foot.Rename("lblRodape");
  foot.text = "Rodapé do teste";
  Band footer = MakeBand("rlbRodape", BandType::Footer, 16, {foot});

  layout.SetBands({header, detail, itemsHolder, summaryBand, footer});
  return layout;
}

// The form with `count` items named "Item 1" ... .
class TestForm {
 public:
  explicit TestForm(int count, std::string prefix = "Item ")
      : report_(TestFormLayout()), count_(count), prefix_(std::move(prefix)) {
    // The callback keeps this, so the form must stay at its address while the report can still
    // call it.
    report_.SetDataRecord("subItens", [this](int recNo) {
      // False ends the records: with a count of 2, records 1 and 2 give "Item 1" and "Item 2", and
      // 3 stops.
      if (recNo > count_) return false;
      report_.ControlNamed("txtItem").text = prefix_ + std::to_string(recNo);
      return true;
    });
  }
  report::Report& report() { return report_; }

 private:
  report::Report report_;
  int count_;
  std::string prefix_;
};

}  // namespace velnor::test
