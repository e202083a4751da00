// The element writer's TXT layout output, on a small layout of four records.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fiscal/xml/gerador.h"

namespace velnor {
namespace {

using Lines = std::vector<std::string>;

// Header "A" with the Id, issuer "C" with its document records, an address "C05"
// and an item "H" with a sub-record of the same group.
constexpr std::string_view kLayout =
    "<B01>     A|1.00|^ID^\n\r"
    "<C01>     C|XNOME¨|IE¨\n\r"
    "<C01>   C02|CNPJ¨\n\r"
    "<C01>  C02A|CPF¨\n\r"
    "<C05>   C05|XLGR¨|NRO¨\n\r"
    "<H01>     H|NITEM¨|XPROD¨|INFADPROD¨\n\r"
    "<H01>    H2|QTD¨\n\r";

TGerador WithLayout() {
  TGerador g;
  g.LoadTxtLayout(kLayout);
  return g;
}

TEST(GeradorTxt, LayoutIsLoadedOneLinePerEntry) {
  TGerador g;
  g.LoadTxtLayout("<A> A|X¨\n\r<B> B\r\n\n<C> C\r");
  EXPECT_EQ(g.LayoutArquivoTXT, (Lines{"<A> A|X¨", "<B> B", "<C> C"}));
  g.LoadTxtLayout("");
  EXPECT_TRUE(g.LayoutArquivoTXT.empty());
}

TEST(GeradorTxt, GtNivelAppendsTheRecordLinesIgnoringCase) {
  TGerador g = WithLayout();
  g.gtNivel("c01");
  EXPECT_EQ(g.IDNivel, "C01");
  EXPECT_EQ(g.ArquivoFormatoTXT,
            "<C01>     C|XNOME¨|IE¨\r<C01>   C02|CNPJ¨\r<C01>  C02A|CPF¨\r");
  const std::string written = g.ArquivoFormatoTXT;
  g.gtNivel("");
  g.gtNivel("X99");
  EXPECT_EQ(g.IDNivel, "X99");
  EXPECT_EQ(g.ArquivoFormatoTXT, written);
}

TEST(GeradorTxt, RecordsAreFilledAndCleanedUp) {
  TGerador g = WithLayout();
  g.Opcoes.QuebraLinha = ";";
  g.wGrupo("infNFe versao=\"1.00\" Id=\"NFe123\"");
  g.wGrupo("ide", "B01");
  g.wGrupo("/ide");
  g.wGrupo("emit", "C01");
  g.wCampoCNPJCPF("C02", "C02a", "11222333000181");
  g.wCampo(tcStr, "C03", "xNome", 1, 60, 1, "Emitente | Ação");
  g.wGrupo("enderEmit", "C05");
  g.wCampo(tcStr, "C06", "xLgr", 1, 60, 1, "RUA\r\nDAS FLORES");
  g.wCampo(tcStr, "C07", "nro", 1, 60, 0, "");
  g.wGrupo("/enderEmit");
  // Back to the issuer's record for the fields after the address.
  g.IDNivel = "C01";
  g.wCampo(tcStr, "C17", "IE", 0, 14, 1, "ISENTO");
  g.wGrupo("/emit");
  g.wGrupo("/infNFe");
  g.gtAjustarRegistros("NFe123");

  // The CPF record was never touched: dropped. The empty optional number and the
  // address line break leave their marks; "|" in a content stays as it is.
  EXPECT_EQ(g.ArquivoFormatoTXT,
            "A|1.00|NFe123\r\n"
            "C|Emitente | Ação|ISENTO\r\n"
            "C02|11222333000181\r\n"
            "C05|RUA;DAS FLORES|");
  EXPECT_EQ(g.ArquivoFormatoXML,
            "<infNFe versao=\"1.00\" Id=\"NFe123\"><ide></ide><emit><CNPJ>11222333000181</CNPJ>"
            "<xNome>Emitente | Acao</xNome><enderEmit><xLgr>RUA;DAS FLORES</xLgr></enderEmit>"
            "<IE>ISENTO</IE></emit></infNFe>");
}

TEST(GeradorTxt, RepeatedGroupsFillTheirOwnLines) {
  TGerador g = WithLayout();
  for (const char* item : {"1", "2"}) {
    g.wGrupo(std::string("det nItem=\"") + item + "\"", "H01");
    g.wCampo(tcStr, "I04", "xProd", 1, 120, 1, std::string("PRODUTO ") + item);
    // The first item's quantity is never written: the second one's must not
    // land in the first item's lines.
    if (item[0] == '2') g.wCampo(tcInt, "Q01", "qtd", 1, 5, 1, 7);
    g.wGrupo("/det");
  }
  g.gtAjustarRegistros("");
  EXPECT_EQ(g.ArquivoFormatoTXT, "H|1|PRODUTO 1|\r\nH|2|PRODUTO 2|\r\nH2|7");
}

TEST(GeradorTxt, SomenteValidarFillsNothing) {
  TGerador g = WithLayout();
  g.Opcoes.SomenteValidar = true;
  g.wGrupo("enderEmit", "C05");
  g.wCampo(tcStr, "C06", "xLgr", 1, 60, 1, "RUA");
  g.wGrupo("/enderEmit");
  g.gtAjustarRegistros("");
  EXPECT_EQ(g.ArquivoFormatoTXT, "");
  EXPECT_EQ(g.ArquivoFormatoXML, "<enderEmit></enderEmit>");
}

TEST(GeradorTxt, WithoutLayoutNothingButIDNivelChanges) {
  TGerador g;
  g.wGrupo("det nItem=\"1\"", "h01");
  g.wCampo(tcStr, "I04", "xProd", 1, 120, 1, "PRODUTO");
  g.gtCampo("xProd", "PRODUTO");
  EXPECT_EQ(g.IDNivel, "H01");
  g.ArquivoFormatoTXT = "<H01> H|XPROD¨\r";
  g.gtAjustarRegistros("NFe1");
  EXPECT_EQ(g.ArquivoFormatoTXT, "<H01> H|XPROD¨\r");
  EXPECT_EQ(g.ArquivoFormatoXML, "<det nItem=\"1\"><xProd>PRODUTO</xProd>");
}

}  // namespace
}  // namespace velnor
