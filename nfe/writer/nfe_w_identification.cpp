// Identification group and referenced documents.

#include "fiscal/codes/document_codes.h"
#include "fiscal/time/time_zones.h"
#include "fiscal/validators/fiscal_rules.h"
#include "nfe/model/nfe_codes.h"
#include "nfe/writer/nfe_w.h"
#include "nfe/writer/writer_common.h"
#include "platform/numbers/number_format.h"
#include "platform/text/text_utils.h"

namespace velnor {
namespace {

// Writes the ide group of the invoice and, nested in it, the NFref groups of the referenced
// documents. GerarIde sends the fields to the shared Gerador in layout order, and the version read
// from FNFe decides which fields appear, how dates are formatted and where the references go.
// GerarIdeNFref walks the reference list and hands the item index to the GerarRef methods, which
// fetch the item again from FNFe and write the matching element. Checked codes are written first
// and tested afterwards, so a bad value raises an alert after its field has been sent.
constexpr std::string_view kDescUF = "Código do UF (Unidade da Federação)";
constexpr std::string_view kDescModelo = "Modelo";
constexpr std::string_view kDescSerie = "Série do Documento Fiscal";
constexpr std::string_view kDescNumero = "Número do Documento Fiscal";
constexpr std::string_view kDescAnoMes = "Ano e Mês";
constexpr std::string_view kDescChaveNFe = "Chave de acesso das NF-e referenciadas";

}  // namespace

// The order of the calls is the order of the tags, so a new field must be inserted at its place in
// the layout. Version limits are compared as numbers: a 3.10 document gets indPag, dhEmi, idDest
// and indFinal, but not indIntermed.
void TNFeW::GerarIde() {
  const TIde& ide = FNFe.Ide;
  const double versao = FNFe.infNFe.Versao();
  TGerador& g = Gerador;

  g.wGrupo("ide", "B01");
  g.wCampo(tcInt, "B02", "cUF", 2, 2, 1, ide.cUF, kDescUF);
  if (!IsValidUFCode(ide.cUF)) g.wAlerta("B02", "cUF", kDescUF, kConteudoInvalido);
  // cNF is extracted from the access key in infNFe.ID, not read from ide, so the ID must be filled
  // before this runs. Padding keeps the fixed width of eight: 1234 becomes 00001234.
  g.wCampo(tcStr, "B03", "cNF", 8, 8, 1,
           IntToZeroPaddedStr(GetRandomCodeFromAccessKey(FNFe.infNFe.ID), 8),
           "Número da Nota Fiscal Eletrônica");
  g.wCampo(tcStr, "B04", "natOp", 1, 60, 1, ide.natOp, "Descrição da Natureza da Operação");
  if (versao < 4)
    g.wCampo(tcStr, "B05", "indPag", 1, 1, 1, TpcnIndicadorPagamentoToStr(ide.indPag),
             "Indicador da forma de pagamento");
  g.wCampo(tcInt, "B06", "mod", 2, 2, 1, ide.modelo, kDescModelo);
  g.wCampo(tcInt, "B07", "serie", 1, 3, 1, ide.serie, kDescSerie);
  g.wCampo(tcInt, "B08", "nNF", 1, 9, 1, ide.nNF, kDescNumero);
  if (versao >= 3) {
    // The 25 characters are date, time and UTC offset, as in 2024-01-31T10:20:30-03:00. The offset
    // depends on TimeZone and on ide.cUF, so the state code affects the dates too.
    g.wCampo(tcStr, "B09", "dhEmi", 25, 25, 1, FormatDateTimeWithUFOffset(TimeZone, ide.cUF, ide.dEmi),
             "Data de emissão");
    // A zero dSaiEnt means that no exit date was given; models other than 55 skip the field even
    // when it is filled.
    if (ide.modelo == 55 && ide.dSaiEnt != 0)
      g.wCampo(tcStr, "B10", "dhSaiEnt", 25, 25, 0,
               FormatDateTimeWithUFOffset(TimeZone, ide.cUF, ide.dSaiEnt),
               "Data de saída ou entrada da mercadoria/produto");
  } else {
    g.wCampo(tcDat, "B09", "dEmi", 10, 10, 1, FieldValue::FromDateTime(ide.dEmi),
             "Data de emissão");
    g.wCampo(tcDat, "B10", "dSaiEnt", 10, 10, 0, FieldValue::FromDateTime(ide.dSaiEnt),
             "Data de saída ou entrada da mercadoria/produto");
    // The time is tied to the presence of the date, not to its own value, so an hour without a
    // date is dropped.
    if (ide.dSaiEnt > 0)
      g.wCampo(tcHor, "B10a", "hSaiEnt", 8, 8, 0, FieldValue::FromDateTime(ide.hSaiEnt),
               "Hora de saída ou entrada da mercadoria/produto");
  }
  g.wCampo(tcStr, "B11", "tpNF", 1, 1, 1, TpcnTipoNFeToStr(ide.tpNF), "Tipo do Documento Fiscal");
  if (versao >= 3)
    g.wCampo(tcStr, "B11a", "idDest", 1, 1, 1, TpcnDestinoOperacaoToStr(ide.idDest),
             "Destino da Operação");
  g.wCampo(tcInt, "B12", "cMunFG", 7, 7, 1, ide.cMunFG, "Código do Município FG");
  if (!IsValidMunicipalityCode(ide.cMunFG))
    g.wAlerta("B12", "cMunFG", "Código do Município FG", kConteudoInvalido);
  // Before version 3 the references sit between cMunFG and tpImp. The reference groups carry their
  // own ids, so the level is set back to that of ide for the fields that follow.
  if (versao < 3) {
    GerarIdeNFref();
    g.IDNivel = "B01";
  }
  g.wCampo(tcStr, "B21", "tpImp", 1, 1, 1, TpcnTipoImpressaoToStr(ide.tpImp),
           "Formato de Impressão do Documento Auxiliar");
  g.wCampo(tcStr, "B22", "tpEmis", 1, 1, 1, TpcnTipoEmissaoToStr(ide.tpEmis),
           "Forma de Emissão do DF-e");
  g.wCampo(tcInt, "B23", "cDV", 1, 1, 1, ide.cDV, "Digito Verificador");
  g.wCampo(tcStr, "B24", "tpAmb", 1, 1, 1, TpcnTipoAmbienteToStr(ide.tpAmb),
           "Identificação do Ambiente");
  g.wCampo(tcStr, "B25", "finNFe", 1, 1, 1, TpcnFinalidadeNFeToStr(ide.finNFe),
           "Finalidade de emissão da NFe");
  if (versao >= 3) {
    g.wCampo(tcStr, "B25a", "indFinal", 1, 1, 1, TpcnConsumidorFinalToStr(ide.indFinal),
             "Indicador de Operação com Consumidor Final");
    g.wCampo(tcStr, "B25b", "indPres", 1, 1, 1, TpcnPresencaCompradorToStr(ide.indPres),
             "Indicador de Presença do Consumidor Final");
  }
  if (versao >= 4)
    g.wCampo(tcStr, "B25b", "indIntermed", 1, 1, 0, TindIntermedToStr(ide.indIntermed),
             "Indicador de Intermediador/marketplace");
  g.wCampo(tcStr, "B26", "procEmi", 1, 1, 1, TpcnProcessoEmissaoToStr(ide.procEmi),
           "Processo de emissão do DF-e");
  g.wCampo(tcStr, "B27", "verProc", 1, 20, 1, ide.verProc,
           "Versão do Processo de emissão do DF-e");
  // Either value is enough to write both fields, each passed as mandatory. A contingency date
  // without a justification therefore still sends an empty xJust.
  if (ide.dhCont > 0 || !ide.xJust.empty()) {
    // The older form has 19 characters because it carries no offset, as in 2024-01-31T10:20:30.
    if (versao >= 3)
      g.wCampo(tcStr, "B28", "dhCont", 25, 25, 1, FormatDateTimeWithUFOffset(TimeZone, ide.cUF, ide.dhCont),
               "Data e Hora de entrada em contingencia");
    else
      g.wCampo(tcStr, "B28", "dhCont", 19, 19, 1, FormatDateTimeISO(ide.dhCont),
               "Data e Hora de entrada em contingencia");
    g.wCampo(tcStr, "B29", "xJust", 1, 256, 1, ide.xJust,
             "Justificativa de entrada em contingencia");
  }
  // From version 3 the references close the group. No field of ide follows them, so the level id
  // needs no reset here.
  if (versao >= 3) GerarIdeNFref();
  g.wGrupo("/ide");
}

// WriteGroupList receives the NFref tag, its id and the limit of 999, while the callback supplies
// the content of one item. The index it passes is used unchanged with NFref.GetItem.
void TNFeW::GerarIdeNFref() {
  WriteGroupList(Gerador, FNFe.Ide.NFref, "NFref", "B12a", 999, "Quantidade de Documento Fiscal",
                 [this](const TNFrefCollectionItem& ref, int i) {
                   // The tests are independent, not a chain of else branches: an item with two
                   // kinds filled gets both elements in the same NFref. A document number of zero
                   // marks refNF and refNFP as unused, and ECFModRefVazio does so for refECF.
                   if (!ref.refNFe.empty() || !ref.refNFeSig.empty()) GerarRefNFe(i);
                   if (ref.RefNF.nNF > 0) GerarRefNF(i);
                   if (ref.RefNFP.nNF > 0) GerarRefNFP(i);
                   if (!ref.refCTe.empty()) GerarRefCTe(i);
                   if (ref.RefECF.modelo != ECFModRefVazio) GerarRefECF(i);
                 });
}

void TNFeW::GerarRefNFe(int i) {
  const TNFrefCollectionItem& ref = *FNFe.Ide.NFref.GetItem(i);
  // refNFe takes precedence, so refNFeSig is written just when refNFe is empty. The caller
  // guarantees that one of the two is filled.
  if (!ref.refNFe.empty()) {
    Gerador.wCampo(tcEsp, "B13", "refNFe", 44, 44, 1, KeepDigitsOnly(ref.refNFe), kDescChaveNFe);
    if (!IsValidAccessKey(ref.refNFe))
      Gerador.wAlerta("B13", "refNFe", kDescChaveNFe, kConteudoInvalido);
  } else {
    Gerador.wCampo(tcEsp, "B13", "refNFeSig", 44, 44, 1, KeepDigitsOnly(ref.refNFeSig),
                   kDescChaveNFe);
  }
}

void TNFeW::GerarRefNF(int i) {
  const TRefNF& ref = FNFe.Ide.NFref.GetItem(i)->RefNF;
  TGerador& g = Gerador;
  g.wGrupo("refNF", "B14");
  g.wCampo(tcInt, "B15", "cUF", 2, 2, 1, ref.cUF, kDescUF);
  if (!IsValidUFCode(ref.cUF)) g.wAlerta("B15", "cUF", kDescUF, kConteudoInvalido);
  // AAMM is a four-character year and month, so March 2024 is 2403.
  g.wCampo(tcEsp, "B16", "AAMM", 4, 4, 1, ref.AAMM, kDescAnoMes);
  if (!IsValidYearMonth(ref.AAMM)) g.wAlerta("B16", "AAMM", kDescAnoMes, kPeriodoInvalido);
  g.wCampoCNPJ("B17", ref.CNPJ, kCodigoPaisBrasil, true);
  g.wCampo(tcInt, "B18", "mod", 2, 2, 1, ref.modelo, kDescModelo);
  // The accepted models depend on the layout version, which is why the version goes into the
  // check.
  if (!IsValidReferencedModel(ref.modelo, FNFe.infNFe.Versao()))
    g.wAlerta("B18", "mod", kDescModelo, kModeloInvalido);
  g.wCampo(tcInt, "B19", "serie", 1, 3, 1, ref.serie, kDescSerie);
  g.wCampo(tcInt, "B20", "nNF", 1, 9, 1, ref.nNF, kDescNumero);
  g.wGrupo("/refNF");
}

void TNFeW::GerarRefNFP(int i) {
  const TRefNFP& ref = FNFe.Ide.NFref.GetItem(i)->RefNFP;
  TGerador& g = Gerador;
  g.wGrupo("refNFP", "B20a");
  g.wCampo(tcInt, "B20b", "cUF", 2, 2, 1, ref.cUF, kDescUF);
  if (!IsValidUFCode(ref.cUF)) g.wAlerta("B20b", "cUF", kDescUF, kConteudoInvalido);
  g.wCampo(tcEsp, "B20c", "AAMM", 4, 4, 1, ref.AAMM, kDescAnoMes);
  if (!IsValidYearMonth(ref.AAMM)) g.wAlerta("B20c", "AAMM", kDescAnoMes, kPeriodoInvalido);
  // The issuer here may be identified by CNPJ or CPF, so two ids are passed, one for each kind of
  // number.
  g.wCampoCNPJCPF("B20d", "B20e", ref.CNPJCPF, true, true);
  g.wCampo(tcStr, "B20f", "IE", 1, 14, 1, ref.IE, "Inscrição Estadual");
  // The model is stored as text in this structure, unlike in refNF. Text that is not a number
  // becomes 0.
  g.wCampo(tcInt, "B20f", "mod", 2, 2, 1, StrToIntDef(ref.modelo, 0), kDescModelo);
  g.wCampo(tcInt, "B20g", "serie", 1, 3, 1, ref.serie, kDescSerie);
  g.wCampo(tcInt, "B20h", "nNF", 1, 9, 1, ref.nNF, kDescNumero);
  g.wGrupo("/refNFP");
}

void TNFeW::GerarRefCTe(int i) {
  const std::string& chave = FNFe.Ide.NFref.GetItem(i)->refCTe;
  constexpr std::string_view kDesc = "Chave de acesso do CT-e referenciado";
  // Stripping to digits lets a key stored with spaces or separators still fit the 44 positions.
  Gerador.wCampo(tcEsp, "B20i", "refCTe", 44, 44, 1, KeepDigitsOnly(chave), kDesc);
  if (!IsValidAccessKey(chave)) Gerador.wAlerta("B20i", "refCTe", kDesc, kConteudoInvalido);
}

void TNFeW::GerarRefECF(int i) {
  const TRefECF& ref = FNFe.Ide.NFref.GetItem(i)->RefECF;
  TGerador& g = Gerador;
  g.wGrupo("refECF", "B20j");
  g.wCampo(tcStr, "B20k", "mod", 2, 2, 1, TpcnECFModRefToStr(ref.modelo), kDescModelo);
  // nECF and nCOO are kept as text and converted to integers, with 0 for text that is not numeric.
  g.wCampo(tcInt, "B20l", "nECF", 3, 3, 1, StrToIntDef(ref.nECF, 0),
           "Número de ordem seqüencial do ECF");
  g.wCampo(tcInt, "B20m", "nCOO", 6, 6, 1, StrToIntDef(ref.nCOO, 0),
           "Número do Contador de Ordem de Operação - COO");
  g.wGrupo("/refECF");
}

}  // namespace velnor
