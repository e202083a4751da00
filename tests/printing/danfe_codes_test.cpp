// The DANFE forms read back from their PDFs: the access key's bar code at
// 200 dpi for keys of every shape, product codes whole, volume rows apart.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "tests/printing/danfe_sample.h"
#include "tests/support/access_key_digit.h"
#include "tests/support/temp_dir.h"
#include "transport/webservices/kesp_nfe.h"

namespace velnor {
namespace {

// Keys shaped as the authority gives them (state, month, CNPJ, model 55,
// series, number, emission type, code), from a fixed seed.
std::vector<std::string> RealShapedKeys(int count) {
  std::uint32_t seed = 85;
  auto next = [&seed](std::uint32_t below) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % below;
  };
  auto digits = [&next](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + next(10));
    return s;
  };
  const char* states[] = {"11", "13", "23", "26", "29", "31", "32", "33", "35", "41", "42", "43", "50", "51", "52", "53"};
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) {
    const std::uint32_t month = 1 + next(12);
    const std::string yymm = std::to_string(18 + next(9)) + (month < 10 ? "0" : "") + std::to_string(month);
    const std::string series = std::string(2, '0') + std::to_string(next(10));
    keys.push_back(test::WithCheckDigit(std::string(states[next(16)]) + yymm + digits(14) + "55" + series +
                                        digits(9) + "1" + digits(8)));
  }
  return keys;
}

class DanfeCodes : public test::DanfePdfTest {};

TEST_F(DanfeCodes, EveryKeyReadsAt200DpiOnEveryForm) {
  const auto keys = RealShapedKeys(20);
  struct Form {
    TpcnTipoImpressao tipo;
    const char* name;
    std::size_t keys;
  } const forms[] = {{tiRetrato, "retrato", 20}, {tiPaisagem, "paisagem", 5}, {tiSimplificado, "simplificado", 5}};
  for (const Form& form : forms) {
    danfe.SetTipoDANFE(form.tipo);
    for (std::size_t i = 0; i < form.keys; ++i) {
      auto nfe = test::LoadSampleNote();
      nfe->infNFe.ID = "NFe" + keys[i];
      const std::string pdf = Pdf(*nfe, std::string(form.name) + std::to_string(i) + ".pdf");
      const std::string codes = test::DecodeBarcodes(pdf, 1, 200);
      EXPECT_NE(codes.find("CODE-128:" + keys[i] + "\n"), std::string::npos) << form.name << " " << keys[i];
    }
  }
  // The contingency copy's second code, of the contingency key.
  for (const TpcnTipoImpressao tipo : {tiRetrato, tiPaisagem}) {
    danfe.SetTipoDANFE(tipo);
    for (std::size_t i = 0; i < 3; ++i) {
      auto nfe = test::LoadSampleNote();
      nfe->infNFe.ID = "NFe" + keys[i];
      nfe->Ide.tpEmis = teFSDA;
      nfe->Total.ICMSTot.vNF = Currency::FromDouble(1234.56 * static_cast<double>(i + 1));
      const std::string contingencia = TKespNFe::GerarChaveContingencia(*nfe);
      const std::string pdf = Pdf(*nfe, "fsda" + std::to_string(tipo) + std::to_string(i) + ".pdf");
      const std::string codes = test::DecodeBarcodes(pdf, 1, 200);
      EXPECT_NE(codes.find("CODE-128:" + keys[i] + "\n"), std::string::npos) << tipo << " " << keys[i];
      EXPECT_NE(codes.find("CODE-128:" + contingencia + "\n"), std::string::npos) << tipo << " " << contingencia;
    }
  }
}

TEST_F(DanfeCodes, ProductCodeOfFourteenCharactersStandsOnOneLine) {
  for (const TpcnTipoImpressao tipo : {tiRetrato, tiPaisagem}) {
    danfe.SetTipoDANFE(tipo);
    auto nfe = test::LoadSampleNote();
    TProd& prod = nfe->Det.Items(0)->Prod;
    prod.cEAN = "SEM GTIN";
    prod.cProd = "HC1420FR029367";
    const std::string pdf = Pdf(*nfe, "codigo" + std::to_string(tipo) + ".pdf");
    int whole = 0;
    for (const test::PdfWord& w : test::PdfWords(pdf)) {
      whole += w.text == "HC1420FR029367";
      EXPECT_FALSE(w.text != "HC1420FR029367" && w.text.rfind("HC1420", 0) == 0) << tipo << ": " << w.text;
    }
    EXPECT_EQ(whole, 1) << tipo;
  }
}

// Volumes 2 and 3 with 60 characters of species, brand and numbering: each
// row as high as its lines, below the one before, inside the box.
TEST_F(DanfeCodes, VolumesWithLongTextsDoNotOverlap) {
  for (const TpcnTipoImpressao tipo : {tiRetrato, tiPaisagem}) {
    danfe.SetTipoDANFE(tipo);
    auto nfe = test::LoadSampleNote();
    nfe->Transp.Vol.Clear();
    // 60 characters whose first word names the volume: "ESPECIE2 CAIXAS ...".
    auto sessenta = [](const std::string& primeira) {
      std::string texto = primeira + " CAIXAS DE PAPELAO ONDULADO REFORCADO COM TAMPA E ALCAS LATERAIS";
      texto.resize(60);
      return texto;
    };
    for (int v = 1; v <= 3; ++v) {
      TVolCollectionItem& vol = *nfe->Transp.Vol.New();
      const std::string n = std::to_string(v);
      vol.qVol = 10 * v;
      vol.esp = sessenta("ESPECIE" + n);
      vol.marca = sessenta("MARCA" + n);
      vol.nVol = sessenta("NUMERACAO" + n);
      vol.pesoB = Currency::FromDouble(1.5 * v);
      vol.pesoL = Currency::FromDouble(1.25 * v);
    }
    const std::string pdf = Pdf(*nfe, "volumes" + std::to_string(tipo) + ".pdf");
    const auto words = test::PdfWords(pdf);
    EXPECT_EQ(test::OverlappingWords(words), "") << tipo;
    // Row by row: a row's words lie below every word of the row before.
    for (int v = 2; v <= 3; ++v) {
      double previousBottom = 0, top = 1e9;
      for (const test::PdfWord& w : words) {
        for (const char* prefix : {"ESPECIE", "MARCA", "NUMERACAO"}) {
          if (w.text.rfind(prefix + std::to_string(v - 1), 0) == 0) previousBottom = std::max(previousBottom, w.yMax);
          if (w.text.rfind(prefix + std::to_string(v), 0) == 0) top = std::min(top, w.yMin);
        }
      }
      EXPECT_GT(top, previousBottom) << tipo << " volume " << v;
    }
  }
}

}  // namespace
}  // namespace velnor
