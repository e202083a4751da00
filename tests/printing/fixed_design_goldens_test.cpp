// Every fixed form of the printing library, for notes that show most of what
// its design holds, held against golden files: each word with its box as
// poppler reads it, and each page drawn at 72 dpi, compared within a small
// tolerance. VELNOR_UPDATE_GOLDEN=1 rewrites the golden files.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "nfe/messages/env_evento.h"
#include "nfe/messages/number_voiding.h"
#include "nfe/model/nfe.h"
#include "platform/files/files.h"
#include "platform/time/clock.h"
#include "platform/time/date_time_text.h"
#include "printing/danfce/kesp_nfe_danfce_fortes.h"
#include "printing/danfce/kesp_nfe_danfce_fortes_a4.h"
#include "printing/danfe/frl_danfe_evento_rl.h"
#include "printing/danfe/frm_nfe_da_inut_rl.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/printing/danfce_sample.h"
#include "tests/printing/danfe_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

// At 72 dpi one pixel is one point, so a pixel position in a drawing can be compared directly with
// the word boxes in the text file.
constexpr int kDpi = 72;
// Pixels of a page that may differ from the golden drawing (anti-aliasing
// of another machine's rasteriser), as a share of the page.
constexpr double kDifferentPixels = 0.0003;

// The golden files live in the source tree, not in the build folder, so a rewrite shows up as a
// change to the sources.
std::filesystem::path GoldenDir() { return test::SourceDir() / "tests" / "data" / "pdf_goldens"; }

bool Updating() {
  const char* update = std::getenv("VELNOR_UPDATE_GOLDEN");
  // Only the first character counts: "1" and "10" both switch the rewriting on, while an unset
  // variable, an empty one or "0" leaves the comparison in force.
  return update != nullptr && *update == '1';
}

std::string Fixed(double v) {
  char text[32];
  // Two decimals, so 12.3456 becomes 12.35 and differences too small to change the second decimal
  // do not reach the golden text.
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// The pages' sizes and their words with their boxes in points, page by page
// from the top left corner; the order in which they were drawn does not count.
std::string WordsWithBoxes(const std::filesystem::path& pdf) {
  // Output without a page line makes the whole result an empty string, which CheckAgainstGolden
  // turns into a failure before it compares or rewrites anything.
  std::istringstream html(test::RunCommand("pdftotext -bbox " + test::Quoted(pdf) + " - 2>/dev/null"));
  // The raw strings need the delimiter "re" because the patterns themselves contain a closing
  // parenthesis followed by a quote, which would end a plain raw string.
  const std::regex pageTag(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
  // The text stops at the next "<" and is not unescaped, so the golden files hold entities such as
  // &amp;amp; just as pdftotext writes them.
  const std::regex wordTag(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  struct Word {
    double x0, y0, x1, y1;
    std::string text;
  };
  std::string out;
  std::vector<Word> words;
  int page = 0;
  // Writes out the words gathered for the page that has just ended. It has to run before the page
  // number goes up, or the words would be filed under the next page; before the first page the
  // list is empty and nothing is written.
  auto flush = [&] {
    // Top edge first, then left edge. The remaining fields settle ties, so that words at the same
    // spot come out in one order however the form drew them.
    std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
      return std::tie(a.y0, a.x0, a.x1, a.y1, a.text) < std::tie(b.y0, b.x0, b.x1, b.y1, b.text);
    });
    for (const Word& w : words)
      out += std::to_string(page) + " " + Fixed(w.x0) + " " + Fixed(w.y0) + " " + Fixed(w.x1) + " " + Fixed(w.y1) +
             " " + w.text + "\n";
    words.clear();
  };
  std::smatch m;
  for (std::string line; std::getline(html, line);) {
    if (std::regex_search(line, m, pageTag)) {
      flush();
      ++page;
      // A tag with width 595.276 and height 841.89 on the first page gives the line "page 1 595.28
      // x 841.89". These lines also make a changed number of pages show up in the comparison of
      // the texts.
      out += "page " + std::to_string(page) + " " + Fixed(std::stod(m[1])) + " x " + Fixed(std::stod(m[2])) + "\n";
    } else if (std::regex_search(line, m, wordTag)) {
      // The match points into the current line, so numbers and text are copied out before the next
      // line replaces it.
      words.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
    }
  }
  // No page tag follows the last page, so its words are written here.
  flush();
  return out;
}

QImage DrawPage(const std::filesystem::path& pdf, int page, const std::filesystem::path& prefix) {
  // The same number is given as first and last page, and -singlefile makes pdftoppm write
  // prefix.png without a page number, which is the name read back below.
  const std::string n = std::to_string(page);
  test::RunCommand("pdftoppm -r " + std::to_string(kDpi) + " -gray -png -singlefile -f " + n + " -l " + n + " " +
                   test::Quoted(pdf) + " " + test::Quoted(prefix));
  QImage image(QString::fromStdString(prefix.string() + ".png"));
  // One byte per pixel is what DifferentPixels reads. If no drawing was written, the image is null
  // and stays null through the conversion, and the caller's comparison of sizes fails.
  return image.convertToFormat(QImage::Format_Grayscale8);
}

// Pixels whose grey differs by more than a quarter of the scale.
long DifferentPixels(const QImage& a, const QImage& b) {
  // Both images must be 8-bit grey and of the same size: the loops take their limits from the
  // first and read the second with them.
  long different = 0;
  for (int y = 0; y < a.height(); ++y) {
    // Rows are fetched one by one because QImage pads each scan line to a multiple of four bytes;
    // a 595 pixel row takes 596.
    const uchar* p = a.constScanLine(y);
    const uchar* q = b.constScanLine(y);
    // The bytes are widened to int before the subtraction, so a negative difference does not wrap.
    // Grey 200 against 136 differs by exactly 64 and is not counted; against 135 it is.
    for (int x = 0; x < a.width(); ++x)
      if (std::abs(p[x] - q[x]) > 64) ++different;
  }
  return different;
}

// Compares words and boxes exactly, then the drawings within the tolerance. The text catches a
// word moved by a hundredth of a point, the drawings catch lines, pictures and fonts that the text
// does not show.
void CheckAgainstGolden(const std::string& name, const std::filesystem::path& pdf, const std::filesystem::path& work) {
  const std::filesystem::path text = GoldenDir() / (name + ".txt");
  const std::string words = WordsWithBoxes(pdf);
  // Checked before the update branch, so that a PDF without pages cannot replace a good golden
  // file.
  ASSERT_FALSE(words.empty()) << name << ": no pages";
  const int pages = test::PdfPageCount(pdf);
  // A rewriting run returns before the comparisons, so it passes whatever the forms look like; the
  // new files have to be looked at by a person.
  if (Updating()) {
    std::filesystem::create_directories(GoldenDir());
    ReplaceFileContent(text.string(), words);
    for (int page = 1; page <= pages; ++page)
      DrawPage(pdf, page, work / (name + "-drawn"))
          .save(QString::fromStdString((GoldenDir() / (name + "-" + std::to_string(page) + ".png")).string()));
    return;
  }
  // When the golden text is absent, a note with its path stands in for it and the comparison fails
  // showing where the file was expected. The failure is not fatal, so the pages are still
  // compared.
  EXPECT_EQ(words, ReadFileBytes(text.string()).value_or("(no golden " + text.string() + ")")) << name;
  for (int page = 1; page <= pages; ++page) {
    const std::filesystem::path golden = GoldenDir() / (name + "-" + std::to_string(page) + ".png");
    QImage expected(QString::fromStdString(golden.string()));
    ASSERT_FALSE(expected.isNull()) << "no golden " << golden;
    // The PNG may load in another pixel format than it was saved from, so it is brought to the
    // same one as the new drawing.
    expected = expected.convertToFormat(QImage::Format_Grayscale8);
    const std::filesystem::path drawn = work / (name + "-" + std::to_string(page));
    const QImage actual = DrawPage(pdf, page, drawn);
    // Fatal, because DifferentPixels would read past the end of a smaller golden image.
    ASSERT_EQ(actual.size(), expected.size()) << name << " page " << page;
    // Rounded down: a page of 595 x 842 pixels has 500990 of them, and 0.0003 of that allows 150.
    const long allowed = static_cast<long>(kDifferentPixels * actual.width() * actual.height());
    const long different = DifferentPixels(actual, expected);
    if (different > allowed) {
      // The drawing that failed is saved in the system's temporary folder, outside the test's
      // working folder and under the golden's own file name, so the two can be laid side by side.
      const std::filesystem::path kept =
          std::filesystem::temp_directory_path() / (name + "-" + std::to_string(page) + ".png");
      actual.save(QString::fromStdString(kept.string()));
      ADD_FAILURE() << name << " page " << page << ": " << different << " pixels differ (at most " << allowed
                    << "); drawn as " << kept;
    }
  }
}

// A small picture for the logos and the watermark.
std::string Picture(const std::filesystem::path& folder, const char* name, QColor colour) {
  QImage image(120, 80, QImage::Format_RGB32);
  // A new QImage holds undefined pixels; without the fill the picture, and with it the golden
  // drawing, could vary from run to run.
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.fillRect(10, 10, 100, 25, colour);
  painter.fillRect(10, 45, 45, 25, Qt::black);
  // The painter must finish with the image before it is saved.
  painter.end();
  const std::string file = (folder / name).string();
  image.save(QString::fromStdString(file));
  return file;
}

// What the sample note lacks to fill most boxes of the DANFE: a carrier with
// two kinds of volumes, the pick-up or the delivery place, six duplicates,
// three payments, approximate taxes and three items, the last one with
// additional information.
void Enrich(TNFe& nfe, bool pickUp) {
  TTransp& t = nfe.Transp;
  t.modFrete = mfContaDestinatario;
  // The values go in by position: tax number, name, state registration, address, city and state. A
  // change in the order of the carrier's fields would shift them.
  t.Transporta = {"12345678000195", "TRANSPORTADORA RAPIDA LTDA", "123456789", "Rodovia BR 116, km 10",
                  "NOVO HAMBURGO", "RS"};
  t.veicTransp.placa = "ABC1D23";
  t.veicTransp.UF = "RS";
  t.veicTransp.RNTC = "12345678";
  // Gives 3 CAIXA, number 001, 10.5 net and 12.25 gross, then 4 PALETE, number 002, 11.5 net and
  // 13.25 gross, so the two rows differ in each box but the brand.
  for (int i = 0; i < 2; ++i) {
    TVolCollectionItem& vol = *t.Vol.New();
    vol.qVol = 3 + i;
    vol.esp = i == 0 ? "CAIXA" : "PALETE";
    vol.marca = "MARCA";
    vol.nVol = "00" + std::to_string(i + 1);
    vol.pesoL = Currency::FromDouble(10.5 + i);
    vol.pesoB = Currency::FromDouble(12.25 + i);
  }
  // Pick-up and delivery place share these fields, so one lambda fills either; only the name tells
  // them apart in print.
  auto place = [](TPlaceFields& p, const char* name) {
    p.CNPJCPF = "11222333000181";
    p.xNome = name;
    p.IE = "987654321";
    p.xLgr = "Rua do Depósito";
    p.nro = "55";
    p.xCpl = "Galpão 3";
    p.xBairro = "Distrito Industrial";
    p.CEP = 93800100;
    p.xMun = "SAPIRANGA";
    p.UF = "RS";
    p.fone = "5133334444";
  };
  if (pickUp)
    place(nfe.Retirada, "DEPÓSITO DE RETIRADA");
  else
    place(nfe.Entrega, "LOJA DE ENTREGA");
  // Starts at 2 because the sample brings the first duplicate. Number 002 is due at 43465 + 60 =
  // 43525 with value 200, number 006 at 43645 with value 600.
  for (int i = 2; i <= 6; ++i) {
    TDupCollectionItem& d = *nfe.Cobr.Dup.New();
    d.nDup = "00" + std::to_string(i);
    d.dVenc = 43465 + 30.0 * i;
    d.vDup = Currency::FromDouble(100.0 * i);
  }
  // The payment already in the sample becomes 200; with the two cards of 150 each, the three add
  // up to 500.
  nfe.pag.Items(0)->vPag = Currency::FromDouble(200);
  for (TpcnFormaPagamento forma : {fpCartaoCredito, fpCartaoDebito}) {
    TpagCollectionItem& p = *nfe.pag.New();
    p.tPag = forma;
    p.vPag = Currency::FromDouble(150);
  }
  nfe.Total.ICMSTot.vTotTrib = Currency::FromDouble(87.65);
  nfe.Total.ICMSTot.vFrete = Currency::FromDouble(25);
  nfe.Total.ICMSTot.vDesc = Currency::FromDouble(5.5);
  // This reference is held while New adds items, which relies on the collection leaving existing
  // items where they are.
  const TDetCollectionItem& model = *nfe.Det.Items(0);
  for (int i = 2; i <= 3; ++i) {
    TDetCollectionItem* det = nfe.Det.New();
    // Assign comes first, as it would overwrite the fields set below. What is not set again, taxes
    // included, stays as in the first item.
    det->Assign(model);
    det->Prod.nItem = i;
    det->Prod.cProd = "COD-" + std::to_string(i);
    det->Prod.cEAN = "7891234567895";
    det->Prod.xProd = "OUTRO PRODUTO DE TESTE COM UMA DESCRIÇÃO BEM MAIS LONGA QUE A COLUNA " + std::to_string(i);
    det->Prod.vDesc = Currency::FromDouble(2.75);
  }
  nfe.Det.Items(2)->infAdProd = "Lote 123; validade 12/2027";
  nfe.InfAdic.infCpl = "Pedido 4567; entregar no período da manhã.";
}

// Sixty items and additional data longer than the footer.
void Lengthen(TNFe& nfe) {
  const TDetCollectionItem& model = *nfe.Det.Items(0);
  for (int i = 2; i <= 60; ++i) {
    TDetCollectionItem* det = nfe.Det.New();
    det->Assign(model);
    det->Prod.nItem = i;
    // Adding 1000 keeps the codes equally long, from COD1002 to COD1060.
    det->Prod.cProd = "COD" + std::to_string(1000 + i);
  }
  std::string texto;
  for (int i = 1; i <= 160; ++i) texto += "Observação número " + std::to_string(i) + " da nota de teste; ";
  // The closing mark shows in the golden words whether the text was printed to its very end, and
  // on which page.
  nfe.InfAdic.infCpl = texto + "FIMDOTEXTO";
}

class FixedDesignGoldens : public ::testing::Test {
 protected:
  // Text that depends on the current time would differ on each run, so the clock is held at one
  // moment and the user name below is fixed as well.
  FixedDesignGoldens() : clock(ParseIsoDateTime("2026-03-12T10:20:30")) {
    danfe.SetUsuario("OPERADOR");
    danfe.SetMostraPreview(false);
  }

  // The callback must leave its PDF at exactly the path it is given. The name serves as failure
  // trace, PDF name and golden file name, so two checks must not share one.
  void Check(const std::string& name, const std::function<void(const std::string& file)>& print) {
    SCOPED_TRACE(name);
    const std::string file = (dir / (name + ".pdf")).string();
    print(file);
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    CheckAgainstGolden(name, file, dir.path());
  }

  void Danfe(const std::string& name, TNFe& nfe) {
    Check(name, [&](const std::string& file) {
      // The print call takes no path, so the file name is set on the component just before.
      danfe.SetNomeDocumento(file);
      danfe.ImprimirDANFEPDF(&nfe);
    });
  }

  test::TempDir dir;
  // Declared before the component, so the fixed time is in place when danfe is built and lasts
  // until it is destroyed.
  ScopedClock clock;
  TKespNFeDANFeRL danfe;
};

TEST_F(FixedDesignGoldens, PortraitDanfe) {
  auto sample = test::LoadSampleNote();
  Danfe("retrato", *sample);

  auto rich = test::LoadSampleNote();
  Enrich(*rich, true);
  // These settings are not reset afterwards: the contingency note further down is freshly loaded
  // but still prints with this logo, watermark, bold Arial and payment box. Reordering the cases
  // would change their golden files.
  danfe.SetLogo(Picture(dir.path(), "logo.png", Qt::blue));
  danfe.MarcadAgua = Picture(dir.path(), "marca.png", Qt::gray);
  danfe.Fonte.Nome = nfArial;
  danfe.Fonte.Negrito = true;
  danfe.ExibeCampoDePagamento = eipQuadro;
  danfe.ExibeDadosISSQN = true;
  danfe.SetSite("www.exemplo.com.br");
  danfe.SetEmail("contato@exemplo.com.br");
  Danfe("retrato-completo", *rich);

  auto contingency = test::LoadSampleNote();
  contingency->Ide.tpEmis = teFSDA;
  danfe.PosCanhoto = prRodape;
  danfe.ExibeResumoCanhoto = false;
  Danfe("retrato-contingencia-canhoto-rodape", *contingency);
}

TEST_F(FixedDesignGoldens, PortraitDanfeOfManyPages) {
  auto longNote = test::LoadSampleNote();
  Lengthen(*longNote);
  longNote->procNFe.cStat = 135;
  danfe.Fonte.Nome = nfCourierNew;
  danfe.PosCanhotoLayout = prlBarra;
  Danfe("retrato-longo-courier-canhoto-barra", *longNote);
}

TEST_F(FixedDesignGoldens, LandscapeDanfe) {
  danfe.SetTipoDANFE(tiPaisagem);
  auto sample = test::LoadSampleNote();
  Danfe("paisagem", *sample);

  auto rich = test::LoadSampleNote();
  // Here the delivery place is filled; the portrait and simplified tests fill the pick-up place,
  // so both boxes are covered.
  Enrich(*rich, false);
  danfe.SetLogo(Picture(dir.path(), "logo.png", Qt::blue));
  danfe.Fonte.Nome = nfArial;
  danfe.SetExibeEAN(true);
  danfe.AlternaCoresProdutos = true;
  Danfe("paisagem-completo", *rich);

  auto longNote = test::LoadSampleNote();
  Lengthen(*longNote);
  for (TpcnFormaPagamento forma : {fpCartaoCredito, fpCartaoDebito}) longNote->pag.New()->tPag = forma;
  danfe.ExibeCampoDePagamento = eipQuadro;
  danfe.Fonte.Nome = nfCourierNew;
  // Turned back off for the long note, while the logo and the alternating row colours of the
  // previous print remain in force.
  danfe.SetExibeEAN(false);
  Danfe("paisagem-longo-courier", *longNote);
}

TEST_F(FixedDesignGoldens, SimplifiedDanfe) {
  danfe.SetTipoDANFE(tiSimplificado);
  auto sample = test::LoadSampleNote();
  Danfe("simplificado", *sample);

  auto rich = test::LoadSampleNote();
  Enrich(*rich, true);
  rich->Ide.tpEmis = teFSDA;
  danfe.SetLogo(Picture(dir.path(), "logo.png", Qt::blue));
  Danfe("simplificado-completo", *rich);
}

TEST_F(FixedDesignGoldens, EventReports) {
  auto nfe = test::LoadSampleNote();
  // One event serves the three reports. It carries the correction, the justification, the
  // recipient and the value at once, and the loop changes nothing but its type.
  TInfEventoCollectionItem evento;
  TInfEvento& info = evento.InfEvento;
  info.chNFe = "43180906929383000163550010000000261000010301";
  info.tpAmb = taHomologacao;
  info.dhEvento = ParseIsoDateTime("2026-03-10T14:30:00");
  info.nSeqEvento = 1;
  info.versaoEvento = "1.00";
  info.detEvento.xCorrecao = "Onde se lê peso 10;Leia-se peso 12";
  info.detEvento.xJust = "Erro na digitação do pedido do cliente";
  info.detEvento.dest.CNPJCPF = "58716523000119";
  info.detEvento.vNF = Currency::FromInteger(500);
  evento.RetInfEvento.cStat = 135;
  evento.RetInfEvento.xMotivo = "Evento registrado e vinculado a NF-e";
  evento.RetInfEvento.nProt = "143260000012345";
  evento.RetInfEvento.dhRegEvento = ParseIsoDateTime("2026-03-10T14:31:05");
  const struct {
    const char* name;
    TpcnTpEvento type;
    bool withNote;
  } cases[] = {{"evento-cce", teCCe, true},
               {"evento-cancelamento-sem-nota", teCancelamento, false},
               {"evento-epec", teEPECNFe, true}};
  for (const auto& c : cases) {
    info.tpEvento = c.type;
    Check(c.name, [&](const std::string& file) {
      // The cancellation passes a null note, which covers the report printed from the event alone.
      TfrlDANFeEventoRL::SalvarPDF(danfe, evento, c.withNote ? nfe.get() : nullptr, file);
    });
  }
}

TEST_F(FixedDesignGoldens, VoidingReport) {
  TinutNFe inut;
  TRetInutNFe& r = inut.RetInutNFe;
  r.tpAmb = taHomologacao;
  r.cUF = 43;
  r.ano = 26;
  r.Modelo = 55;
  r.Serie = 1;
  r.nNFIni = 10;
  r.nNFFin = 15;
  r.cStat = 102;
  r.xMotivo = "Inutilização de número homologado";
  r.nProt = "143260000054321";
  r.dhRecbto = ParseIsoDateTime("2026-03-11T09:15:00");
  r.xJust = "Numeração pulada por falha do sistema de faturamento";
  auto nfe = test::LoadSampleNote();
  // The report is static and takes its settings from the fixture's danfe, which has only the user
  // name and the preview switched.
  Check("inutilizacao", [&](const std::string& file) { TfrmNFeDAInutRL::SalvarPDF(danfe, inut, nfe.get(), file); });
}

class FixedDanfceGoldens : public FixedDesignGoldens {
 protected:
  FixedDanfceGoldens() { test::LoadSampleNFCe(nfe); }

  // The sample as a sale to an identified consumer with discounts, freight,
  // two payments and change.
  void Enrich() {
    // There is no way back to the plain sample, so a test prints its plain receipts before calling
    // this.
    test::AuthoriseSample(nfe);
    nfe.Dest.CNPJCPF = "12345678909";
    nfe.Dest.xNome = "CONSUMIDOR DE TESTE";
    nfe.Dest.EnderDest.xLgr = "Rua das Acácias";
    nfe.Dest.EnderDest.nro = "12";
    nfe.Dest.EnderDest.xBairro = "Centro";
    nfe.Dest.EnderDest.xMun = "SALVADOR";
    nfe.Det.Items(0)->Prod.vDesc = Currency::FromDouble(6.22);
    nfe.Det.Items(1)->Prod.vFrete = Currency::FromDouble(4.5);
    nfe.Det.Items(1)->Prod.vOutro = Currency::FromDouble(1);
    // The totals are written by hand and repeat the item amounts: 6.22 discount, 4.50 freight,
    // 1.00 other costs. Change an item and its total together.
    nfe.Total.ICMSTot.vDesc = Currency::FromDouble(6.22);
    nfe.Total.ICMSTot.vFrete = Currency::FromDouble(4.5);
    nfe.Total.ICMSTot.vOutro = Currency::FromDouble(1);
    nfe.pag.Items(0)->vPag = Currency::FromDouble(100);
    TpagCollectionItem& dinheiro = *nfe.pag.New();
    dinheiro.tPag = fpDinheiro;
    dinheiro.vPag = Currency::FromDouble(60);
    // 100 by the first payment and 60 in cash make 160; less the change of 10.72, 149.28 remains.
    nfe.pag.vTroco = Currency::FromDouble(10.72);
  }

  template <typename Form>
  void Print(const std::string& name, Form& form, void (Form::*print)(TNFe*)) {
    // The print method comes in as a member pointer, so sale and cancellation receipts share these
    // steps.
    form.SetMostraPreview(false);
    Check(name, [&](const std::string& file) {
      // These forms get a folder, ending in a slash, and choose the file name themselves. The
      // rename afterwards puts the PDF at the path where Check looks for it.
      form.SetPathPDF(std::filesystem::path(file).parent_path().string() + "/");
      (form.*print)(&nfe);
      std::filesystem::rename(form.ArquivoPDF(), file);
    });
  }

  TNFe nfe;
};

TEST_F(FixedDanfceGoldens, RollReceipts) {
  TKespNFeDANFCeFortes roll;
  roll.SetFormularioContinuo(true);
  Print("nfce-bobina", roll, &TKespNFeDANFCeFortes::ImprimirDANFEPDF);
  // Printed from the plain sample, before Enrich changes the note.
  Print("nfce-bobina-cancelamento", roll, &TKespNFeDANFCeFortes::ImprimirEVENTOPDF);

  Enrich();
  roll.SetLogo(Picture(dir.path(), "logo.png", Qt::blue));
  roll.ViaConsumidor = true;
  Print("nfce-bobina-completa", roll, &TKespNFeDANFCeFortes::ImprimirDANFEPDF);

  // The logo and the consumer's copy set above stay on, so this receipt is the complete one again
  // with the side by side layout and one-line items added.
  roll.ImprimeQRCodeLateral = true;
  roll.ImprimeLogoLateral = true;
  roll.SetImprimeEmUmaLinha(true);
  Print("nfce-bobina-lateral", roll, &TKespNFeDANFCeFortes::ImprimirDANFEPDF);
}

TEST_F(FixedDanfceGoldens, A4Page) {
  TKespNFeDANFCeFortesA4 page;
  Print("nfce-a4", page, &TKespNFeDANFCeFortesA4::ImprimirDANFEPDF);

  Enrich();
  page.SetLogo(Picture(dir.path(), "logo.png", Qt::blue));
  page.SetImprimeTributos(trbSeparadamente);
  // The two tax shares are given to the form itself, not to the note, and belong to the separate
  // display chosen above.
  page.vTribFed = Currency::FromDouble(12.5);
  page.vTribEst = Currency::FromDouble(20);
  Print("nfce-a4-completa", page, &TKespNFeDANFCeFortesA4::ImprimirDANFEPDF);
}

}  // namespace
}  // namespace velnor
