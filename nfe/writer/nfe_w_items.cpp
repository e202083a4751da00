// Items and their products.

#include "fiscal/codes/payment_transport_codes.h"
#include "fiscal/codes/tax_codes.h"
#include "fiscal/validators/fiscal_rules.h"
#include "fiscal/validators/kesp_validador.h"
#include "nfe/dfe/item_code_validators.h"
#include "nfe/writer/nfe_w.h"
#include "nfe/writer/writer_common.h"
#include "platform/text/text_utils.h"

namespace velnor {
namespace {

// Turns each item of FNFe.Det into a det group of the XML, with its product data, import
// declarations, export details and lots. GerarDet walks the items and passes the index i down; the
// other writers look the item up again by that index and append to the shared Gerador, so the
// order of calls is the order of elements in the output. A value that fails a content check is
// still written, and wAlerta records an alert beside it. The layout version from infNFe decides
// which fields, IDs and limits apply. Writing is not read-only, because WriteGtin can change the
// product.
constexpr std::string_view kDescItem = "Numero do item";
constexpr std::string_view kDescDrawback = "Número do Drawback";

// cEAN and cEANTrib: "SEM GTIN" stored for a blank code from 4.00, and the GTIN
// validator's message as the alert of any other code.
void WriteGtin(TGerador& g, std::string& code, double versao, std::string_view ID,
               std::string_view TAG, std::string_view Descricao) {
  // Since code is a reference into the item, the replacement outlasts the write: a blank cEAN
  // under 4.00 reads as the placeholder in FNFe afterwards. Under earlier versions a blank code
  // stays as it was.
  if (versao >= 4 && IsBlank(code)) code = kSemGtin;
  g.wCampo(tcStr, ID, TAG, 0, 14, 1, code, Descricao);
  // The placeholder is not a GTIN and must not reach the validator; the empty test covers blank
  // codes left alone by versions before 4.00.
  if (!code.empty() && code != kSemGtin) g.wAlerta(ID, TAG, Descricao, ValidateGTIN(code));
}

}  // namespace

// The loop has no cap, so items beyond the limit are still written and only the count check at the
// end deals with them.
void TNFeW::GerarDet() {
  const int count = FNFe.Det.Count();
  for (int i = 0; i < count; ++i) {
    TDetCollectionItem& det = *FNFe.Det.GetItem(i);
    // The attribute is part of the group name given to wGrupo, while the closing call names just
    // det. The number comes from the item's own nItem, not from i, so gaps or duplicates in the
    // data show up in the XML.
    Gerador.wGrupo("det nItem=\"" + std::to_string(det.Prod.nItem) + "\"", "H01");
    GerarDetProd(i);
    GerarDetImposto(i);
    // Zero or a negative pDevol means the item has no returned-tax group.
    if (det.pDevol > Currency()) GerarDetImpostoDevol(i);
    // The product and tax writers open groups under their own IDs, so the level is put back to the
    // det group before its remaining field is written.
    Gerador.IDNivel = "H01";
    Gerador.wCampo(tcStr, "V01", "infAdProd", 1, 500, 0, det.infAdProd,
                   "Informações adicionais do Produto");
    GerarDetObsItem(i);
    Gerador.wGrupo("/det");
  }
  AlertarOcorrencias(count, 990, "H02", "nItem", kDescItem);
}

// Writes the prod group in layout order, calling the writers for nested groups at the points where
// their elements belong. Moving a call moves its element in the XML. The writers for vehicle,
// medicine, weapon and fuel are called for every item and decide for themselves whether there is
// anything to write.
void TNFeW::GerarDetProd(int i) {
  TProd& prod = FNFe.Det.GetItem(i)->Prod;
  const double versao = FNFe.infNFe.Versao();
  TGerador& g = Gerador;

  g.wGrupo("prod", "I01");
  g.wCampo(tcStr, "I02", "cProd", 1, 60, 1, prod.cProd, "Código do produto ou serviço");
  WriteGtin(g, prod.cEAN, versao, "I03", "cEAN", "Código de Barra do Item");
  g.wCampo(tcStr, "I03a", "cBarra", 3, 30, 0, prod.cBarra,
           "Código de Barras próprio ou de terceiros");
  // In a test-environment document of model 65, the item numbered 1 gets the fixed text
  // kProdutoHomologacao as its description. The test is on nItem, not on the position in the list,
  // and prod.xProd itself is left unchanged.
  const bool homologacaoNFCe =
      prod.nItem == 1 && FNFe.Ide.tpAmb == taHomologacao && FNFe.Ide.modelo == 65;
  g.wCampo(tcStr, "I04", "xProd", 1, 120, 1,
           homologacaoNFCe ? std::string(kProdutoHomologacao) : prod.xProd,
           "Descrição do Produto ou Serviço");
  g.wCampo(tcStr, "I05", "NCM", 2, 8, versao >= 2 ? 1 : 0, prod.NCM, "Código NCM");
  // Digits are counted for the check alone; the field above carries prod.NCM as given. Two or
  // eight digits pass, so "84713012" is accepted while "8471", with four, raises the alert. An
  // empty code counts zero digits and raises it too.
  const std::size_t digitosNCM = KeepDigitsOnly(prod.NCM).size();
  if (digitosNCM != 2 && digitosNCM != 8)
    g.wAlerta("I05", "NCM", "Código NCM", kConteudoInvalido);

  constexpr std::string_view kDescNVE = "Nomenclatura de Valor Aduaneiro e Estatística";
  const int nves = prod.NVE.Count();
  // NVE is a repeated plain field without a group around it, so it has its own loop and count
  // check instead of going through WriteGroupList.
  for (int j = 0; j < nves; ++j) {
    const std::string& nve = prod.NVE.GetItem(j)->NVE;
    g.wCampo(tcStr, "I05a", "NVE", 6, 6, 0, nve, kDescNVE);
    if (!ValidateNveCode(nve)) g.wAlerta("I05a", "NVE", kDescNVE, kConteudoInvalido);
  }
  AlertarOcorrencias(nves, 8, "I05a", "NVE", kDescItem);

  constexpr std::string_view kDescCEST = "Código Identificador da Substitução Tributária";
  // Punctuation is dropped before the length limits apply: "28.038.00" becomes "2803800", the
  // seven characters that the field takes.
  const std::string cest = KeepDigitsOnly(prod.CEST);
  if (versao >= 4) {
    // From 4.00 indEscala and CNPJFab go out only together with a CEST. An item whose CEST holds
    // no digits loses both, even if they are filled in; cBenef does not depend on it.
    if (!cest.empty()) {
      g.wCampo(tcStr, "I05c", "CEST", 7, 7, 1, cest, kDescCEST);
      g.wCampo(tcStr, "I05d", "indEscala", 1, 1, 0, TpcnIndEscalaToStr(prod.indEscala),
               "Indicador de Escala de Produção");
      g.wCampo(tcStr, "I05e", "CNPJFab", 14, 14, 0, prod.CNPJFab,
               "CNPJ do Fabricante da Mercadoria");
    }
    g.wCampo(tcStr, "I05f", "cBenef", 8, 10, 0, prod.cBenef,
             "Código de Benefício Fiscal na UF aplicado ao item");
  } else {
    g.wCampo(tcStr, "I05w", "CEST", 7, 7, 0, cest, kDescCEST);
  }
  g.wCampo(tcStr, "I06", "EXTIPI", 2, 3, 0, prod.EXTIPI, "EX_TIPI");
  g.wCampo(tcEsp, "I08", "CFOP", 4, 4, 1, KeepDigitsOnly(prod.CFOP), "CFOP");
  g.wCampo(tcStr, "I09", "uCom", 1, 6, 1, prod.uCom, "Unidade Comercial");
  g.wCampo(tcDe4, "I10", "qCom", 0, 15, 1, prod.qCom, "Quantidade Comercial");
  // Unit prices carry ten decimals from version 2 and four before it. The same choice serves
  // vUnCom and vUnTrib, so the two stay in step.
  const TpcnTipoCampo unitario = versao >= 2 ? tcDe10 : tcDe4;
  g.wCampo(unitario, "I10a", "vUnCom", 0, 21, 1, prod.vUnCom, "Valor Unitário de Comercialização");
  g.wCampo(tcDe2, "I11", "vProd", 0, 15, 1, prod.vProd,
           "Valor Total Bruto dos Produtos ou Serviços");
  WriteGtin(g, prod.cEANTrib, versao, "I12", "cEANTrib", "Código de Barra do Item Tributação");
  g.wCampo(tcStr, "I12a", "cBarraTrib", 3, 30, 0, prod.cBarraTrib,
           "Código de Barras próprio ou de terceiros (Tributação)");
  g.wCampo(tcStr, "I13", "uTrib", 1, 6, 1, prod.uTrib, "Unidade Tributável");
  g.wCampo(tcDe4, "I14", "qTrib", 0, 15, 1, prod.qTrib, "Quantidade Tributável");
  g.wCampo(unitario, "I14a", "vUnTrib", 0, 21, 1, prod.vUnTrib, "Valor unitário de Tributação");
  g.wCampo(tcDe2, "I15", "vFrete", 0, 15, 0, prod.vFrete, "Valor Total do Frete");
  g.wCampo(tcDe2, "I16", "vSeg", 0, 15, 0, prod.vSeg, "Valor Total do Seguro");
  g.wCampo(tcDe2, "I17", "vDesc", 0, 15, 0, prod.vDesc, "Valor do desconto");
  g.wCampo(tcDe2, "I17a", "vOutro", 0, 15, 0, prod.vOutro, "Outras Despesas Acessórias");
  if (versao >= 2)
    g.wCampo(tcStr, "I17b", "indTot", 1, 1, 1, TpcnIndicadorTotalToStr(prod.IndTot),
             "Indicador de soma no total da NFe");
  GerarDetProdDI(i);
  GerarDetProddetExport(i);
  g.wCampo(tcStr, "I30", "xPed", 1, 15, 0, prod.xPed, "Pedido");
  g.wCampo(tcStr, "I31", "nItemPed", 1, 6, 0, KeepDigitsOnly(prod.nItemPed),
           "Item do Pedido de Compra da DI – adição");
  g.wCampo(tcStr, "I70", "nFCI", 36, 36, 0, prod.nFCI, "Número de Controle da FCI");
  // Lots get their own rastro groups from 4.00; under earlier versions GerarDetProdMed writes lot
  // data inside med instead.
  if (versao >= 4) GerarDetProdRastro(i);
  GerarDetProdVeicProd(i);
  GerarDetProdMed(i);
  GerarDetProdArma(i);
  GerarDetProdComb(i);
  g.wCampo(tcStr, "L109", "nRECOPI", 20, 20, 0, prod.nRECOPI, "Número do RECOPI");
  if (!IsBlank(prod.nRECOPI) && !ValidateRecopiNumber(prod.nRECOPI))
    g.wAlerta("L109", "nRECOPI", "Número do RECOPI", kConteudoInvalido);
  g.wGrupo("/prod");
}

// Writes the import declarations of item i. The lambda needs j as well as i, because the additions
// are looked up again by both indexes.
void TNFeW::GerarDetProdDI(int i) {
  const bool atual = FNFe.infNFe.Versao() >= 3;
  TGerador& g = Gerador;
  const auto write = [&](const TDICollectionItem& di, int j) {
    g.wCampo(tcStr, "I19", "nDI", 1, 15, 1, di.nDi, "Numero do Documento de Importação DI/DSI/DA");
    g.wCampo(tcDat, "I20", "dDI", 10, 10, 1, FieldValue::FromDateTime(di.dDi),
             "Data de registro da DI/DSI/DA");
    g.wCampo(tcStr, "I21", "xLocDesemb", 1, 60, 1, di.xLocDesemb, "Local de Desembaraço");
    constexpr std::string_view kDescUFDesemb = "Sigla da UF onde ocorreu o Desembaraço Aduaneiro";
    g.wCampo(tcStr, "I22", "UFDesemb", 2, 2, 1, di.UFDesemb, kDescUFDesemb);
    if (!IsValidUFAcronym(di.UFDesemb))
      g.wAlerta("I22", "UFDesemb", kDescUFDesemb, kConteudoInvalido);
    g.wCampo(tcDat, "I23", "dDesemb", 10, 10, 1, FieldValue::FromDateTime(di.dDesemb),
             "Data do Desembaraço Aduaneiro");
    if (atual) {
      g.wCampo(tcStr, "I23a", "tpViaTransp", 1, 2, 1, TpcnTipoViaTranspToStr(di.tpViaTransp),
               "Via de Transporte Internacional");
      // The AFRMM value is passed as required for sea transport and as optional for other routes.
      g.wCampo(tcDe2, "I23b", "vAFRMM", 0, 15, di.tpViaTransp == tvMaritima ? 1 : 0, di.vAFRMM,
               "Valor da AFRMM");
      g.wCampo(tcStr, "I23c", "tpIntermedio", 1, 1, 1, TpcnTipoIntermedioToStr(di.tpIntermedio),
               "Forma de Importação");
      g.wCampo(tcStr, "I23d", "CNPJ", 14, 14, 0, di.CNPJ, "CNPJ(MF)");
      g.wCampo(tcStr, "I23e", "UFTerceiro", 2, 2, 0, di.UFTerceiro, "Sigla da UF");
      // The field is optional, so the state is checked only when one was given, unlike UFDesemb
      // above, which is checked each time.
      if (!di.UFTerceiro.empty() && !IsValidUFAcronym(di.UFTerceiro))
        g.wAlerta("I23e", "UFTerceiro", "Sigla da UF", kConteudoInvalido);
    }
    g.wCampo(tcStr, "I24", "cExportador", 1, 60, 1, di.cExportador, "Código do exportador");
    // Called from inside the callback so that the adi groups fall within the DI group being
    // written.
    GerarDetProdDIadi(i, j);
  };
  WriteGroupList(g, FNFe.Det.GetItem(i)->Prod.DI, "DI", "I18", 100, kDescItem, write);
}

void TNFeW::GerarDetProdDIadi(int i, int j) {
  TGerador& g = Gerador;
  const auto write = [&g](const TAdiCollectionItem& adi, int) {
    g.wCampo(tcInt, "I26", "nAdicao", 1, 3, 0, adi.nAdicao, "Numero da Adição");
    g.wCampo(tcInt, "I27", "nSeqAdic", 1, 5, 1, adi.nSeqAdi,
             "Numero seqüencial do item dentro da adição");
    g.wCampo(tcStr, "I28", "cFabricante", 1, 60, 1, adi.cFabricante, "Fabricante");
    g.wCampo(tcDe2, "I29", "vDescDI", 0, 15, 0, adi.vDescDI,
             "Valor do desconto do item da DI – adição");
    g.wCampo(tcStr, "I29a", "nDraw", 1, 20, 0, adi.nDraw, kDescDrawback);
    if (!IsBlank(adi.nDraw) && !ValidateDrawbackNumber(adi.nDraw))
      g.wAlerta("I29a", "nDraw", kDescDrawback, kConteudoInvalido);
  };
  WriteGroupList(g, FNFe.Det.GetItem(i)->Prod.DI.GetItem(j)->adi, "adi", "I25", 999, kDescItem,
                 write);
}

void TNFeW::GerarDetProddetExport(int i) {
  TGerador& g = Gerador;
  const auto write = [&g](const TdetExportCollectionItem& exp, int) {
    g.wCampo(tcStr, "I51", "nDraw", 1, 20, 0, exp.nDraw, kDescDrawback);
    if (!IsBlank(exp.nDraw) && !ValidateDrawbackNumber(exp.nDraw))
      g.wAlerta("I51", "nDraw", kDescDrawback, kConteudoInvalido);
    // Leaves the callback for this entry alone: a detExport with neither a registration nor a key
    // holds no exportInd, and the list goes on with the next entry. If just one of the two is
    // present, the group is written with both fields.
    if (exp.nRE.empty() && exp.chNFe.empty()) return;
    constexpr std::string_view kDescRE = "Número do Registro de Exportação";
    constexpr std::string_view kDescChave = "Chave de acesso das NF-e referenciadas";
    g.wGrupo("exportInd", "I52");
    g.wCampo(tcStr, "I53", "nRE", 0, 12, 1, exp.nRE, kDescRE);
    if (!ValidateExportRegistrationNumber(exp.nRE))
      g.wAlerta("I53", "nRE", kDescRE, kConteudoInvalido);
    // The key is stripped to digits for output, while the check below receives it as stored.
    g.wCampo(tcEsp, "I54", "chNFe", 44, 44, 1, KeepDigitsOnly(exp.chNFe), kDescChave);
    if (!IsValidAccessKey(exp.chNFe)) g.wAlerta("I54", "chNFe", kDescChave, kConteudoInvalido);
    g.wCampo(tcDe4, "I55", "qExport", 0, 15, 1, exp.qExport, "Qtde Exportada");
    g.wGrupo("/exportInd");
  };
  WriteGroupList(g, FNFe.Det.GetItem(i)->Prod.detExport, "detExport", "I50", 500, kDescItem,
                 write);
}

// Has no version test of its own; GerarDetProd calls it from 4.00 on.
void TNFeW::GerarDetProdRastro(int i) {
  TGerador& g = Gerador;
  const auto write = [&g](const TRastroCollectionItem& rastro, int) {
    g.wCampo(tcStr, "I81", "nLote", 1, 20, 1, rastro.nLote, "Número do Lote do medicamento");
    g.wCampo(tcDe3, "I82", "qLote", 0, 11, 1, rastro.qLote,
             "Quantidade de produto no Lote do medicamento");
    g.wCampo(tcDat, "I83", "dFab", 10, 10, 1, FieldValue::FromDateTime(rastro.dFab),
             "Data de fabricação");
    g.wCampo(tcDat, "I84", "dVal", 10, 10, 1, FieldValue::FromDateTime(rastro.dVal),
             "Data de validade");
    g.wCampo(tcStr, "I85", "cAgreg", 1, 20, 0, rastro.cAgreg, "Código de Agregação");
  };
  WriteGroupList(g, FNFe.Det.GetItem(i)->Prod.rastro, "rastro", "I80", 500, kDescItem, write);
}

}  // namespace velnor
