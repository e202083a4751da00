// Closing groups and the address normaliser.

#include "fiscal/validators/fiscal_rules.h"
#include "nfe/dfe/csrt_hash.h"
#include "nfe/dfe/municipality_lookup.h"
#include "nfe/writer/nfe_w.h"
#include "nfe/writer/writer_common.h"
#include "platform/text/text_utils.h"
#include "platform/text/xml_entities.h"

namespace velnor {
namespace {

// Names and alert texts of the two observation lists.
struct ObservationLayout {
  std::string_view tag;
  std::string_view groupId;
  std::string_view fieldId;
  std::string_view textId;
  std::string_view description;
  // When true, xCampo is written without its surrounding spaces; when false it is written as
  // given. The length and empty checks use the trimmed text in both cases.
  bool trimField;
};

constexpr ObservationLayout kObsCont{"obsCont", "Z04", "ZO5", "Z06",
                                     "Observações de interesse do contribuite", false};
constexpr ObservationLayout kObsFisco{"obsFisco", "Z07", "ZO8", "Z09",
                                      "Observações de interesse do fisco", true};

// Shared by both observation lists, with the layout giving tags, identifiers and alert text.
// Exceeding the limit only adds an alert: with 11 entries the alert comes first and all 11 are
// still written.
template <typename List>
void WriteObservations(TGerador& g, const ObservationLayout& layout, const List& list) {
  constexpr int kLimit = 10;
  const int count = list.Count();
  if (count > kLimit)
    g.wAlerta(layout.groupId, layout.tag, layout.description,
              std::string(kOcorrenciasMaximo) + std::to_string(kLimit));
  for (int i = 0; i < count; ++i) {
    const TObservationFields& obs = *list.GetItem(i);
    const std::string campo = text::Trim(obs.xCampo);
    const std::string atributo = layout.trimField ? campo : obs.xCampo;
    // xCampo is an attribute, placed in the tag by hand, so it is escaped here and its checks
    // follow as explicit alerts instead of coming from wCampo.
    g.wGrupo(std::string(layout.tag) + " xCampo=\"" + EscapeXmlText(atributo) + "\"",
             layout.groupId);
    // 20 characters pass and 21 raise the alert; the attribute is not shortened.
    if (TextLength(campo) > 20)
      g.wAlerta(layout.fieldId, "xCampo", "Identificação do Campo", kTamanhoMaior);
    if (campo.empty())
      g.wAlerta(layout.fieldId, "xCampo", "Identificação do Campo", kNenhumValorInformado);
    g.wCampo(tcStr, layout.textId, "xTexto", 1, 60, 1, obs.xTexto, "Conteúdo do Campo");
    g.wGrupo("/" + std::string(layout.tag));
  }
}

}  // namespace

void TNFeW::GerarInfIntermed() {
  const TinfIntermed& intermed = FNFe.infIntermed;
  // One filled field opens the group, and both are then mandatory, so a half-filled intermediary
  // is written with its empty field treated as required.
  if (IsBlank(intermed.CNPJ) && IsBlank(intermed.idCadIntTran)) return;
  Gerador.wGrupo("infIntermed", "YB01");
  Gerador.wCampo(tcStr, "YB02", "CNPJ", 14, 14, 1, intermed.CNPJ,
                 "CNPJ do Intermediador da Transação");
  Gerador.wCampo(tcStr, "YB03", "idCadIntTran", 2, 60, 1, intermed.idCadIntTran,
                 "Nome do usuário ou identificação do perfil do vendedor no site do "
                 "intermediador");
  Gerador.wGrupo("/infIntermed");
}

void TNFeW::GerarInfAdic() {
  const TInfAdic& adic = FNFe.InfAdic;
  // Any one of the two texts or three lists is enough to open the group. Each list writer below
  // writes nothing for an empty list, so no further tests are needed.
  if (IsBlank(adic.infAdFisco) && IsBlank(adic.infCpl) && adic.obsCont.Count() == 0 &&
      adic.obsFisco.Count() == 0 && adic.procRef.Count() == 0)
    return;
  Gerador.wGrupo("infAdic", "Z01");
  Gerador.wCampo(tcStr, "Z02", "infAdFisco", 1, 2000, 0, adic.infAdFisco,
                 "Informações adicionais de interesse do Fisco");
  Gerador.wCampo(tcStr, "Z03", "infCpl", 1, 5000, 0, adic.infCpl,
                 "Informações complementares de interesse do contribuinte");
  GerarInfAdicObsCont();
  GerarInfAdicObsFisco();
  GerarInfAdicProcRef();
  Gerador.wGrupo("/infAdic");
}

void TNFeW::GerarInfAdicObsCont() { WriteObservations(Gerador, kObsCont, FNFe.InfAdic.obsCont); }

void TNFeW::GerarInfAdicObsFisco() {
  WriteObservations(Gerador, kObsFisco, FNFe.InfAdic.obsFisco);
}

void TNFeW::GerarInfAdicProcRef() {
  TGerador& g = Gerador;
  // Body of one procRef, called by WriteGroupList, which is given the group's name, identifier and
  // limit of 100. The index it passes is not used.
  const auto write = [&g](const TprocRefCollectionItem& proc, int) {
    g.wCampo(tcStr, "Z11", "nProc", 1, 60, 1, proc.nProc,
             "Identificador do processo ou ato concessório");
    g.wCampo(tcStr, "Z12", "indProc", 1, 1, 1, TpcnIndicadorProcessoToStr(proc.indProc),
             "Indicador da origem do processo");
    // The type of act is written only for processes whose origin is ipSEFAZ; for other origins a
    // filled tpAto is ignored.
    if (proc.indProc == ipSEFAZ)
      g.wCampo(tcStr, "Z13", "tpAto", 2, 2, 0, TtpAtoToStr(proc.tpAto), "Tipo do Ato Concessório");
  };
  WriteGroupList(g, FNFe.InfAdic.procRef, "procRef", "Z10", 100, "", write);
}

void TNFeW::GerarExporta() {
  const TExporta& exporta = FNFe.exporta;
  constexpr std::string_view kDescUF = "Sigla da UF onde ocorrerá o embarque dos produtos";
  constexpr std::string_view kDescLocal = "Local onde ocorrerá o embarque dos produtos";
  // Layout 3.10 renamed the exit fields, and the model keeps both pairs. Values and tags must
  // switch together: a 2.00 document reads UFembarq and xLocEmbarq even if the newer pair is
  // filled.
  const bool atual = FNFe.infNFe.Versao() >= 3.10;
  const std::string& uf = atual ? exporta.UFSaidaPais : exporta.UFembarq;
  const std::string& local = atual ? exporta.xLocExporta : exporta.xLocEmbarq;
  // Either value opens the group and both are then required. xLocDespacho is not looked at, so it
  // cannot open the group by itself.
  if (IsBlank(uf) && IsBlank(local)) return;
  const std::string_view tagUF = atual ? "UFSaidaPais" : "UFEmbarq";

  Gerador.wGrupo("exporta", "ZA01");
  Gerador.wCampo(tcStr, "ZA02", tagUF, 2, 2, 1, uf, kDescUF);
  // Checked apart from wCampo, whose arguments fix only the size of two: a two-letter text that is
  // no UF needs this alert.
  if (!IsValidUFAcronym(uf)) Gerador.wAlerta("ZA02", tagUF, kDescUF, kConteudoInvalido);
  Gerador.wCampo(tcStr, "ZA03", atual ? "xLocExporta" : "xLocEmbarq", 1, 60, 1, local,
                 kDescLocal);
  if (atual)
    Gerador.wCampo(tcStr, "ZA04", "xLocDespacho", 1, 60, 0, exporta.xLocDespacho,
                   "Local de Despacho");
  Gerador.wGrupo("/exporta");
}

void TNFeW::GerarCompra() {
  const TCompra& compra = FNFe.compra;
  // Each field is optional inside the group, so this test is what prevents an empty compra
  // element.
  if (IsBlank(compra.xNEmp) && IsBlank(compra.xPed) && IsBlank(compra.xCont)) return;
  Gerador.wGrupo("compra", "ZB01");
  Gerador.wCampo(tcStr, "ZB02", "xNEmp", 1, 22, 0, compra.xNEmp, "Nota de Empenho");
  Gerador.wCampo(tcStr, "ZB03", "xPed", 1, 60, 0, compra.xPed, "Pedido");
  Gerador.wCampo(tcStr, "ZB04", "xCont", 1, 60, 0, compra.xCont, "Contrato");
  Gerador.wGrupo("/compra");
}

void TNFeW::GerarCana() {
  const TCana& cana = FNFe.cana;
  // Totals and values do not count here: with only qTotMes or vFor filled the group is left out.
  if (IsBlank(cana.safra) && IsBlank(cana.ref) && cana.fordia.Count() == 0 &&
      cana.deduc.Count() == 0)
    return;
  TGerador& g = Gerador;
  g.wGrupo("cana", "ZC01");
  g.wCampo(tcStr, "ZC02", "safra", 4, 9, 0, cana.safra, "Identificação da safra");
  g.wCampo(tcStr, "ZC03", "ref", 4, 9, 0, cana.ref, "Mês e ano de referência");
  // The daily supplies belong between ref and the monthly totals, and the deductions between those
  // totals and the final values, which is why the two list writers are called in the middle of the
  // fields.
  GerarCanaFordia();
  g.wCampo(tcDe10, "ZC07", "qTotMes", 1, 21, 1, cana.qTotMes, "Quantidade Total do Mês");
  g.wCampo(tcDe10, "ZC08", "qTotAnt", 1, 21, 1, cana.qTotAnt, "Quantidade Total Anterior");
  g.wCampo(tcDe10, "ZC09", "qTotGer", 1, 21, 1, cana.qTotGer, "Quantidade Total Geral");
  GerarCanadeduc();
  g.wCampo(tcDe2, "ZC13", "vFor", 1, 15, 1, cana.vFor, "Valor dos Fornecimentos");
  g.wCampo(tcDe2, "ZC14", "vTotDed", 1, 15, 1, cana.vTotDed, "Valor Total da Dedução");
  g.wCampo(tcDe2, "ZC15", "vLiqFor", 1, 15, 1, cana.vLiqFor, "Valor Líquido dos Fornecimentos");
  g.wGrupo("/cana");
}

void TNFeW::GerarCanaFordia() {
  const int count = FNFe.cana.fordia.Count();
  // One entry per day of a month at most, so 32 entries raise the alert. The loop still writes
  // them all.
  AlertarOcorrencias(count, 31, "ZC04", "forDia", "Grupo de Fornecimento diário de cana");
  for (int i = 0; i < count; ++i) {
    const TForDiaCollectionItem& dia = *FNFe.cana.fordia.GetItem(i);
    // The day is an attribute of the opening tag, so it is part of the group name here, while the
    // closing tag uses the bare name.
    Gerador.wGrupo("forDia dia=\"" + std::to_string(dia.dia) + "\"", "ZC04");
    Gerador.wCampo(tcDe10, "ZC06", "qtde", 11, 21, 1, dia.qtde, "Quantidade");
    Gerador.wGrupo("/forDia");
  }
}

void TNFeW::GerarCanadeduc() {
  const int count = FNFe.cana.deduc.Count();
  // The alert precedes the groups; an eleventh deduction is reported and written like the others.
  AlertarOcorrencias(count, 10, "ZC10", "deduc", "Grupo de Deduções – Taxas e Contribuições");
  for (int i = 0; i < count; ++i) {
    const TDeducCollectionItem& deduc = *FNFe.cana.deduc.GetItem(i);
    Gerador.wGrupo("deduc", "ZC10");
    Gerador.wCampo(tcStr, "ZC11", "xDed", 1, 60, 1, deduc.xDed, "Descrição da Dedução");
    Gerador.wCampo(tcDe2, "ZC12", "vDed", 1, 15, 1, deduc.vDed, "Valor da Dedução");
    Gerador.wGrupo("/deduc");
  }
}

void TNFeW::GerarinfRespTec() {
  const TinfRespTec& resp = FNFe.infRespTec;
  // The CNPJ decides for the whole group: a contact, e-mail or phone without it is not written.
  if (resp.CNPJ.empty()) return;
  TGerador& g = Gerador;
  g.wGrupo("infRespTec", "#081");
  g.wCampoCNPJ("#82", resp.CNPJ, kCodigoPaisBrasil, true);
  g.wCampo(tcStr, "#083", "xContato", 2, 60, 1, resp.xContato, "Nome do Contato");
  g.wCampo(tcStr, "#084", "email", 6, 60, 1, resp.email, "Endereço de Email");
  g.wCampo(tcStr, "#085", "fone", 7, 12, 1, resp.fone, "Telefone");
  // Identifier and secret are needed together; with only one of them set, the group ends after the
  // phone.
  if (IdCSRT != 0 && !CSRT.empty()) {
    g.wCampo(tcInt, "#086", "idCSRT", 2, 2, 1, IdCSRT,
             "Identificador CSRT - Código de Segurança do Responsável Técnico");
    // The hash combines the secret with the access key of the current run, so GerarChave must have
    // set FChaveNFe. The hash is 28 characters, the Base64 length of a 20-byte digest.
    g.wCampo(tcStr, "#087", "hashCSRT", 28, 28, 1, CalculateCsrtHash(CSRT, FChaveNFe),
             "Hash do CSRT - Código de Segurança do Responsável Técnico");
  }
  g.wGrupo("/infRespTec");
}

// Works in place on the caller's copies. A foreign address is replaced first, whatever the options
// say. Then, if normalising is on, a missing code is looked up by name and UF, or a missing name
// by code. When code and name are both present, nothing changes.
void TNFeW::AjustarMunicipioUF(std::int32_t& cMun, std::string& xMun, std::string& UF,
                               std::int32_t cPais) {
  if (cPais != kCodigoPaisBrasil) {
    cMun = kCodigoMunicipioExterior;
    xMun = "EXTERIOR";
    UF = "EX";
  }
  if (!Opcoes.NormatizarMunicipios) return;
  // After the replacement above, a foreign address has the name EXTERIOR, which fails this test
  // and is not empty for the next one, so it is not looked up.
  if (cMun == 0 && xMun != "EXTERIOR") {
    // Nothing to look up by: the empty code is written and alerted.
    if (IsBlank(xMun)) return;
    cMun = FindMunicipalityCodeByName(xMun, UF, Opcoes.PathArquivoMunicipios);
  } else if (xMun.empty() && cMun != kCodigoMunicipioExterior) {
    // Fills xMun and may set UF too, as both are passed to the lookup. The exterior code is
    // excluded because it stands for no municipality.
    FindMunicipalityByCode(cMun, Opcoes.PathArquivoMunicipios, true, UF, xMun);
  }
}

}  // namespace velnor
