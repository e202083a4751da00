// Vehicle, medicine, weapon and fuel details of a product.

#include "fiscal/validators/fiscal_rules.h"
#include "nfe/model/nfe_codes.h"
#include "nfe/writer/nfe_w.h"
#include "nfe/writer/writer_common.h"
#include "platform/text/text_utils.h"

namespace velnor {
namespace {

// Writes the optional vehicle, medicine, weapon and fuel details inside a product's prod group.
// GerarDetProd calls the four main writers for every item, and each leaves the XML untouched when
// its key field is unset or its list is empty. Fuel is the most involved: GerarDetProdComb picks
// between an older form with ICMS groups and a newer one, and calls the smaller fuel writers in
// the order that form needs. Some of those writers test their own data, while others rely on the
// test made by GerarDetProdComb. All append to the shared Gerador and leave the item unchanged.
constexpr std::string_view kDescItem = "Numero do item";
constexpr std::string_view kDescUFCons = "Sigla da UF de consumo";
// The one product code for which GerarDetProdComb writes the GLP shares and the starting value.
constexpr std::int32_t kCodigoANPGLP = 210203001;
// Shares are held as percentages, so this is a full share, not a factor of 1.
const Currency kCem = Currency::FromInteger(100);

// The test for whether an amount is present: zero and negative values both count as absent.
bool Positive(Currency value) { return value > Currency(); }

// Shared by both fuel forms: the newer one writes the state directly in comb, the older one inside
// ICMSCons.
void WriteUFCons(TGerador& g, const std::string& uf) {
  g.wCampo(tcStr, "L120", "UFCons", 2, 2, 1, uf, kDescUFCons);
  if (!IsValidUFAcronym(uf)) g.wAlerta("L120", "UFcons", kDescUFCons, kConteudoInvalido);
}

}  // namespace

// The chassis number decides whether the product is a vehicle. If it is blank no group is written,
// even when other vehicle fields are filled in.
void TNFeW::GerarDetProdVeicProd(int i) {
  const TveicProd& veic = FNFe.Det.GetItem(i)->Prod.veicProd;
  if (IsBlank(veic.chassi)) return;
  const double versao = FNFe.infNFe.Versao();
  const bool antigo = versao < 2;
  TGerador& g = Gerador;
  g.wGrupo("veicProd", "J01");
  g.wCampo(tcStr, "J02", "tpOp", 1, 1, 1, TpcnTipoOperacaoToStr(veic.tpOP), "Tipo da operação");
  g.wCampo(tcStr, "J03", "chassi", 17, 17, 1, veic.chassi, "Número do chassi");
  g.wCampo(tcStr, "J04", "cCor", 1, 4, 1, veic.cCor, "Cor do Veículo");
  g.wCampo(tcStr, "J05", "xCor", 1, 40, 1, veic.xCor, "Descrição da Cor");
  g.wCampo(tcStr, "J06", "pot", 1, 4, 1, veic.pot, "Potência Motor");
  // Before version 2 this field has another tag and a fixed length of four; later versions accept
  // one to four characters. A value of "999" thus fits cilin but is too short for CM3.
  g.wCampo(tcStr, "J07", antigo ? "CM3" : "cilin", antigo ? 4 : 1, 4, 1, veic.Cilin, "Cilindradas");
  g.wCampo(tcStr, "J08", "pesoL", 0, 9, 1, veic.pesoL, "Peso Líquido (em kg)");
  g.wCampo(tcStr, "J09", "pesoB", 0, 9, 1, veic.pesoB, "Peso Bruto (em kg)");
  g.wCampo(tcStr, "J10", "nSerie", 0, 9, 1, veic.nSerie, "Número de série");
  g.wCampo(tcStr, "J11", "tpComb", 1, 2, 1, veic.tpComb, "Tipo de combustível");
  g.wCampo(tcStr, "J12", "nMotor", 0, 21, 1, veic.nMotor, "Número de Motor");
  // The same kind of switch: exactly nine characters under the older tag, one to nine under the
  // newer.
  g.wCampo(tcStr, "J13", antigo ? "CMKG" : "CMT", antigo ? 9 : 1, 9, 1, veic.CMT,
           "Capacidade Máxima de Tração");
  g.wCampo(tcStr, "J14", "dist", 0, 4, 1, veic.dist, "Distância entre os eixos");
  g.wCampo(tcInt, "J16", "anoMod", 0, 4, 1, veic.anoMod, "Ano do Modelo de Fabricação");
  g.wCampo(tcInt, "J17", "anoFab", 0, 4, 1, veic.anoFab, "Ano de Fabricação");
  g.wCampo(tcStr, "J18", "tpPint", 0, 1, 1, veic.tpPint, "Tipo de Pintura");
  g.wCampo(tcInt, "J19", "tpVeic", 0, 2, 1, veic.tpVeic, "Tipo de Veículo");
  g.wCampo(tcInt, "J20", "espVeic", 0, 1, 1, veic.espVeic, "Espécie de veículo");
  g.wCampo(tcStr, "J21", "VIN", 0, 1, 1, veic.VIN, "Condição do VIN");
  g.wCampo(tcStr, "J22", "condVeic", 0, 1, 1, TpcnCondicaoVeiculoToStr(veic.condVeic),
           "Condições do Veículo");
  g.wCampo(tcStr, "J23", "cMod", 0, 6, 1, veic.cMod, "Modelo do Veículo");
  if (versao >= 2) {
    g.wCampo(tcStr, "J24", "cCorDENATRAN", 0, 2, 1, veic.cCorDENATRAN, "Código da Cor DENATRAN");
    g.wCampo(tcInt, "J25", "lota", 1, 3, 1, veic.lota, "Indicador de lotação");
    g.wCampo(tcInt, "J26", "tpRest", 1, 1, 1, veic.tpRest, "Restrição");
  }
  g.wGrupo("/veicProd");
}

// A med group has two shapes. From 4.00 it carries the ANVISA code and an optional exemption
// reason, with one entry as the limit, since lots moved to the rastro groups. Earlier versions
// carry lot, quantity and dates, with up to 500 entries. The maximum consumer price closes both.
void TNFeW::GerarDetProdMed(int i) {
  const bool v4 = FNFe.infNFe.Versao() >= 4;
  TGerador& g = Gerador;
  const auto write = [&g, v4](const TmedCollectionItem& med, int) {
    if (v4) {
      constexpr std::string_view kDescAnvisa = "Código de Produto da ANVISA";
      g.wCampo(tcStr, "K01a", "cProdANVISA", 6, 13, 1, med.cProdANVISA, kDescAnvisa);
      // The only six-character value accepted is the word "ISENTO", so "123456" raises the alert.
      // Other lengths are left to the limits passed to wCampo.
      if (TextLength(med.cProdANVISA) == 6 && med.cProdANVISA != "ISENTO")
        g.wAlerta("K01a", "cProdANVISA", kDescAnvisa, kValorInvalido);
      g.wCampo(tcStr, "K01b", "xMotivoIsencao", 1, 255, 0, med.xMotivoIsencao, kDescAnvisa);
    } else {
      g.wCampo(tcStr, "K02", "nLote", 1, 20, 1, med.nLote, "Número do Lote do medicamento");
      g.wCampo(tcDe3, "K03", "qLote", 0, 11, 1, med.qLote,
               "Quantidade de produto no Lote do medicamento");
      g.wCampo(tcDat, "K04", "dFab", 10, 10, 1, FieldValue::FromDateTime(med.dFab),
               "Data de fabricação");
      g.wCampo(tcDat, "K05", "dVal", 10, 10, 1, FieldValue::FromDateTime(med.dVal),
               "Data de validade");
    }
    g.wCampo(tcDe2, "K06", "vPMC", 0, 15, 1, med.vPMC, "Preço Máximo ao Consumidor");
  };
  WriteGroupList(g, FNFe.Det.GetItem(i)->Prod.med, "med", "K01", v4 ? 1 : 500, kDescItem, write);
}

// Writes one group per weapon, so several weapons of the same item each keep their own serial and
// barrel numbers. The limit given is 500.
void TNFeW::GerarDetProdArma(int i) {
  TGerador& g = Gerador;
  const auto write = [&g](const TarmaCollectionItem& arma, int) {
    g.wCampo(tcStr, "L02", "tpArma", 1, 1, 1, TpcnTipoArmaToStr(arma.tpArma),
             "Indicador do tipo de arma de fogo");
    g.wCampo(tcStr, "L03", "nSerie", 1, 15, 1, arma.nSerie, "Número de série");
    g.wCampo(tcStr, "L04", "nCano", 1, 15, 1, arma.nCano, "Numero de série do cano");
    g.wCampo(tcStr, "L05", "descr", 1, 256, 1, arma.descr, "Descrição completa");
  };
  WriteGroupList(g, FNFe.Det.GetItem(i)->Prod.arma, "arma", "L01", 500, kDescItem, write);
}

// Writes the comb group when the product has an ANP code; zero or a negative code means it is not
// fuel. The version decides the first fields, and the version together with the amounts decides
// which groups follow.
void TNFeW::GerarDetProdComb(int i) {
  const TComb& comb = FNFe.Det.GetItem(i)->Prod.comb;
  if (comb.cProdANP <= 0) return;
  const double versao = FNFe.infNFe.Versao();
  TGerador& g = Gerador;

  g.wGrupo("comb", "L01");
  g.wCampo(tcInt, "L102", "cProdANP", 9, 9, 1, comb.cProdANP, "Código do produto ANP");
  if (versao >= 4) {
    g.wCampo(tcStr, "LA03", "descANP", 2, 95, 1, comb.descANP,
             "Descrição do produto conforme ANP");
    // The shares by gas origin apply to this product alone; other fuels go straight on to CODIF.
    if (comb.cProdANP == kCodigoANPGLP) {
      // A share of exactly 100 is written with two decimals.
      const auto percentual = [&](std::string_view ID, std::string_view TAG, Currency value,
                                  std::string_view Descricao) {
        // With four decimals a full share would read 100.0000, eight characters against the
        // maximum of 7 passed here. With two it is 100.00, six characters. Smaller shares fit with
        // four: 99.9999 takes exactly seven.
        if (value == kCem)
          g.wCampo(tcDe2, ID, TAG, 1, 7, 0, value, Descricao);
        else
          g.wCampo(tcDe4, ID, TAG, 1, 7, 1, value, Descricao);
      };
      percentual("LA03a", "pGLP", comb.pGLP, "Percentual do GLP derivado do petróleo no produto GLP");
      percentual("LA03b", "pGNn", comb.pGNn,
                 "Percentual de Gás Natural Nacional – GLGNn para o produto GLP");
      percentual("LA03c", "pGNi", comb.pGNi,
                 "Percentual de Gás Natural Importado – GLGNi para o produto GLP");
      g.wCampo(tcDe2, "LA03d", "vPart", 1, 15, 1, comb.vPart, "Valor de partida");
    }
  } else {
    g.wCampo(tcDe4, "L102a", "pMixGN", 0, 6, 0, comb.pMixGN, "Percentual de Gás Natural");
  }
  if (!IsBlank(comb.CODIF))
    g.wCampo(tcEsp, "L103", "CODIF", 0, 21, 1, comb.CODIF,
             "Código de autorização / registro do CODIF");
  // Compared with zero rather than tested with Positive, so a negative quantity is written as
  // well.
  if (comb.qTemp != Currency())
    g.wCampo(tcDe4, "L104", "qTemp", 1, 16, 1, comb.qTemp,
             "Quantidade de combustível faturada à temperatura ambiente.");

  // The older form needs both a version before 2 and at least one positive ICMS amount. Under 1.10
  // with vICMSSTCons of 12.50 and the other amounts at zero it is chosen; with all eight at zero,
  // the newer form is used despite the version.
  const bool formaAntiga =
      versao < 2 && (Positive(comb.ICMS.vBCICMS) || Positive(comb.ICMS.vICMS) ||
                     Positive(comb.ICMS.vBCICMSST) || Positive(comb.ICMS.vICMSST) ||
                     Positive(comb.ICMSInter.vBCICMSSTDest) ||
                     Positive(comb.ICMSInter.vICMSSTDest) ||
                     Positive(comb.ICMSCons.vBCICMSSTCons) || Positive(comb.ICMSCons.vICMSSTCons));
  // Only the ICMS amounts are tested, not CIDE, so CIDE is written in both branches. Its place
  // differs: first in the older form, after UFCons in the newer.
  if (formaAntiga) {
    GerarDetProdCombCIDE(i);
    GerarDetProdCombICMS(i);
    GerarDetProdCombICMSInter(i);
    GerarDetProdCombICMSCons(i);
  } else {
    WriteUFCons(g, comb.UFcons);
    GerarDetProdCombCIDE(i);
    // A nozzle number of zero means there are no pump readings. The test belongs here because the
    // called method makes none.
    if (comb.encerrante.nBico > 0) GerarDetProdCombencerrante(i);
    g.wCampo(tcDe4, "LA17", "pBio", 1, 7, 0, comb.pBio,
             "Percentual do índice de mistura do Biodiesel");
    if (comb.origComb.Count() > 0) GerarDetProdCombOrigComb(i);
  }
  g.wGrupo("/comb");
}

// One positive value among the three is enough for the group, and then all three fields are
// passed, zeros included.
void TNFeW::GerarDetProdCombCIDE(int i) {
  const TCIDE& cide = FNFe.Det.GetItem(i)->Prod.comb.CIDE;
  if (!Positive(cide.qBCProd) && !Positive(cide.vAliqProd) && !Positive(cide.vCIDE)) return;
  Gerador.wGrupo("CIDE", "L105");
  Gerador.wCampo(tcDe4, "L106", "qBCProd", 1, 16, 1, cide.qBCProd, "BC da CIDE");
  Gerador.wCampo(tcDe4, "L107", "vAliqProd", 1, 15, 1, cide.vAliqProd,
                 "Valor da alíquota (em reais)");
  Gerador.wCampo(tcDe2, "L108", "vCIDE", 1, 15, 1, cide.vCIDE, "Valor da CIDE");
  Gerador.wGrupo("/CIDE");
}

// Opens its group unconditionally, so a caller must first make sure that nBico is set. The pump
// number is optional, while nozzle, tank and both readings are passed as required.
void TNFeW::GerarDetProdCombencerrante(int i) {
  const Tencerrante& enc = FNFe.Det.GetItem(i)->Prod.comb.encerrante;
  TGerador& g = Gerador;
  g.wGrupo("encerrante", "LA11");
  g.wCampo(tcInt, "LA12", "nBico", 1, 3, 1, enc.nBico, "Número de identificação do bico");
  g.wCampo(tcInt, "LA13", "nBomba", 1, 3, 0, enc.nBomba, "Número de identificação da bomba");
  g.wCampo(tcInt, "LA14", "nTanque", 1, 3, 1, enc.nTanque, "Número de identificação do tanque");
  g.wCampo(tcDe3, "LA15", "vEncIni", 1, 15, 1, enc.vEncIni,
           "Valor do Encerrante no início do abastecimento");
  g.wCampo(tcDe3, "LA16", "vEncFin", 1, 15, 1, enc.vEncFin,
           "Valor do Encerrante no final do abastecimento");
  g.wGrupo("/encerrante");
}

// Writes one group for each origin of the fuel, with 30 given as the limit. The state is a numeric
// code here, so the acronym check used for UFCons does not apply.
void TNFeW::GerarDetProdCombOrigComb(int i) {
  TGerador& g = Gerador;
  const auto write = [&g](const TorigCombCollectionItem& orig, int) {
    g.wCampo(tcStr, "LA19", "indImport", 1, 1, 1, TindImportToStr(orig.indImport),
             "indicador de importação");
    g.wCampo(tcInt, "LA20", "cUFOrig", 2, 2, 1, orig.cUFOrig, "Código do UF (Unidade da Federação)");
    g.wCampo(tcDe4, "LA21", "pOrig", 1, 7, 1, orig.pOrig, "Percentual originário para a UF");
  };
  WriteGroupList(g, FNFe.Det.GetItem(i)->Prod.comb.origComb, "origComb", "LA18", 30, kDescItem,
                 write);
}

// Has no test of its own, unlike the two methods after it. Once the older form is chosen, this
// group appears even if its four amounts are zero and only a destination or consumption amount
// triggered that form.
void TNFeW::GerarDetProdCombICMS(int i) {
  const TICMSComb& icms = FNFe.Det.GetItem(i)->Prod.comb.ICMS;
  Gerador.wGrupo("ICMSComb", "L109");
  Gerador.wCampo(tcDe2, "L110", "vBCICMS", 1, 15, 1, icms.vBCICMS, "BC do ICMS");
  Gerador.wCampo(tcDe2, "L111", "vICMS", 1, 15, 1, icms.vICMS, "Valor do ICMS");
  Gerador.wCampo(tcDe2, "L112", "vBCICMSST", 1, 15, 1, icms.vBCICMSST, "BC do ICMS ST retido");
  Gerador.wCampo(tcDe2, "L113", "vICMSST", 1, 15, 1, icms.vICMSST,
                 "Valor do ICMS Substituição Tributaria");
  Gerador.wGrupo("/ICMSComb");
}

// Left out when both destination amounts are zero or negative, which is normal when another ICMS
// amount led to the older form.
void TNFeW::GerarDetProdCombICMSInter(int i) {
  const TICMSInter& inter = FNFe.Det.GetItem(i)->Prod.comb.ICMSInter;
  if (!Positive(inter.vBCICMSSTDest) && !Positive(inter.vICMSSTDest)) return;
  Gerador.wGrupo("ICMSInter", "L114");
  Gerador.wCampo(tcDe2, "L115", "vBCICMSSTDest", 1, 15, 1, inter.vBCICMSSTDest,
                 "BC do ICMS ST da UF de destino");
  Gerador.wCampo(tcDe2, "L116", "vICMSSTDest", 1, 15, 1, inter.vICMSSTDest,
                 "Valor do ICMS Substituição Tributaria da UF de Destino");
  Gerador.wGrupo("/ICMSInter");
}

void TNFeW::GerarDetProdCombICMSCons(int i) {
  const TICMSCons& cons = FNFe.Det.GetItem(i)->Prod.comb.ICMSCons;
  // A consumption state alone is enough to write the group: with both amounts at zero and UFcons
  // set to "SP", it goes out with zero amounts. It is skipped only when the state is blank as
  // well.
  if (!Positive(cons.vBCICMSSTCons) && !Positive(cons.vICMSSTCons) && IsBlank(cons.UFcons))
    return;
  Gerador.wGrupo("ICMSCons", "L117");
  Gerador.wCampo(tcDe2, "L118", "vBCICMSSTCons", 1, 15, 1, cons.vBCICMSSTCons,
                 "Valor do ICMS ST da UF de consumo");
  Gerador.wCampo(tcDe2, "L119", "vICMSSTCons", 1, 15, 1, cons.vICMSSTCons,
                 "Valor do ICMS Substituição Tributaria da UF de Consumo");
  WriteUFCons(Gerador, cons.UFcons);
  Gerador.wGrupo("/ICMSCons");
}

}  // namespace velnor
