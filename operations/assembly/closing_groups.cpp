// Totals, transport, billing (NF-e only), payments, additional information,
// export loading place, purchase and responsible technician.

#include <array>
#include <string>

#include "operations/assembly/column_mapping.h"
#include "operations/assembly/mapping_tables.h"
#include "operations/assembly/note_assembly.h"

namespace velnor::assembly {
namespace {

using Map = MappingsOf<TNFe>;
// Rows marked with this leave the model field as it stands when the column is empty; unmarked rows
// run their conversion on an empty column too.
constexpr When kNotEmpty = When::NotEmpty;

// The six FCP and interstate rows at the end skip empty columns; every other total is assigned
// even from an empty column. TotValTributos is absent because AssembleClosing copies it only when
// it is positive.
const auto kIcmsTotals = std::to_array<Map::Row>({
    Map::Number("TotBCICMS", [](TNFe& n) -> auto& { return n.Total.ICMSTot.vBC; }),
    Map::Number("TotValICMS", [](TNFe& n) -> auto& { return n.Total.ICMSTot.vICMS; }),
    Map::Number("TotBCICMSST", [](TNFe& n) -> auto& { return n.Total.ICMSTot.vBCST; }),
    Map::Number("TotValICMSST", [](TNFe& n) -> auto& { return n.Total.ICMSTot.vST; }),
    Map::Number("TotValProd", [](TNFe& n) -> auto& { return n.Total.ICMSTot.vProd; }),
    Map::Number("TotValFrete", [](TNFe& n) -> auto& { return n.Total.ICMSTot.vFrete; }),
    Map::Number("TotValSeguro", [](TNFe& n) -> auto& { return n.Total.ICMSTot.vSeg; }),
    Map::Number("TotValDesc", [](TNFe& n) -> auto& { return n.Total.ICMSTot.vDesc; }),
    Map::Number("TotValII", [](TNFe& n) -> auto& { return n.Total.ICMSTot.vII; }),
    Map::Number("TotValIPI", [](TNFe& n) -> auto& { return n.Total.ICMSTot.vIPI; }),
    Map::Number("TotValPIS", [](TNFe& n) -> auto& { return n.Total.ICMSTot.vPIS; }),
    Map::Number("TotValCOFINS", [](TNFe& n) -> auto& { return n.Total.ICMSTot.vCOFINS; }),
    Map::Number("TotValOutDesp", [](TNFe& n) -> auto& { return n.Total.ICMSTot.vOutro; }),
    Map::Number("TotValNota", [](TNFe& n) -> auto& { return n.Total.ICMSTot.vNF; }),
    Map::Number("vIPIDevol", [](TNFe& n) -> auto& { return n.Total.ICMSTot.vIPIDevol; }),
    Map::Number("qBCMonoRet", [](TNFe& n) -> auto& { return n.Total.ICMSTot.qBCMonoRet; }),
    Map::Number("vICMSMonoRet", [](TNFe& n) -> auto& { return n.Total.ICMSTot.vICMSMonoRet; }),
    Map::Number("vFCPUFDest", [](TNFe& n) -> auto& { return n.Total.ICMSTot.vFCPUFDest; },
                kNotEmpty),
    Map::Number("vICMSUFDest", [](TNFe& n) -> auto& { return n.Total.ICMSTot.vICMSUFDest; },
                kNotEmpty),
    Map::Number("vICMSUFRemet", [](TNFe& n) -> auto& { return n.Total.ICMSTot.vICMSUFRemet; },
                kNotEmpty),
    Map::Number("vFCP", [](TNFe& n) -> auto& { return n.Total.ICMSTot.vFCP; }, kNotEmpty),
    Map::Number("vFCPST", [](TNFe& n) -> auto& { return n.Total.ICMSTot.vFCPST; }, kNotEmpty),
    Map::Number("vFCPSTRet", [](TNFe& n) -> auto& { return n.Total.ICMSTot.vFCPSTRet; },
                kNotEmpty),
});

// Emissao also feeds the header's dEmi, where it is joined with Hora. Here dCompet takes it
// through the Date conversion, so Hora plays no part in it.
const auto kServiceAndWithheldTotals = std::to_array<Map::Row>({
    Map::Number("TotValServ", [](TNFe& n) -> auto& { return n.Total.ISSQNtot.vServ; }),
    Map::Number("TotBCISS", [](TNFe& n) -> auto& { return n.Total.ISSQNtot.vBC; }),
    Map::Number("TotValISS", [](TNFe& n) -> auto& { return n.Total.ISSQNtot.vISS; }),
    Map::Number("TotPisServ", [](TNFe& n) -> auto& { return n.Total.ISSQNtot.vPIS; }),
    Map::Number("TotCofServ", [](TNFe& n) -> auto& { return n.Total.ISSQNtot.vCOFINS; }),
    Map::Date("Emissao", [](TNFe& n) -> auto& { return n.Total.ISSQNtot.dCompet; }),
    Map::Number("TotRetPis", [](TNFe& n) -> auto& { return n.Total.retTrib.vRetPIS; }),
    Map::Number("TotRetCof", [](TNFe& n) -> auto& { return n.Total.retTrib.vRetCOFINS; }),
    Map::Number("TotretCSLL", [](TNFe& n) -> auto& { return n.Total.retTrib.vRetCSLL; }),
    Map::Number("TotRetBCIRRF", [](TNFe& n) -> auto& { return n.Total.retTrib.vBCIRRF; }),
    Map::Number("TotretIRRF", [](TNFe& n) -> auto& { return n.Total.retTrib.vIRRF; }),
    Map::Number("TotRetBCPrev", [](TNFe& n) -> auto& { return n.Total.retTrib.vBCRetPrev; }),
    Map::Number("TotRetPrev", [](TNFe& n) -> auto& { return n.Total.retTrib.vRetPrev; }),
});

// The carrier's CNPJCPF and IE are not in this table: IE depends on whether an identifier was
// given, which a plain column row cannot express, so AssembleTransport sets both before applying
// it. The numeric freight columns skip empties, while FreteCFOP is copied as it is.
const auto kCarrier = std::to_array<Map::Row>({
    Map::Text("TranspNome", [](TNFe& n) -> auto& { return n.Transp.Transporta.xNome; }),
    Map::Text("TranspEndereco", [](TNFe& n) -> auto& { return n.Transp.Transporta.xEnder; }),
    Map::Text("TranspMunicipio", [](TNFe& n) -> auto& { return n.Transp.Transporta.xMun; }),
    Map::Text("TranspUF", [](TNFe& n) -> auto& { return n.Transp.Transporta.UF; }),
    Map::Number("FreteVlFrete", [](TNFe& n) -> auto& { return n.Transp.retTransp.vServ; },
                kNotEmpty),
    Map::Number("FreteVlBaseRet", [](TNFe& n) -> auto& { return n.Transp.retTransp.vBCRet; },
                kNotEmpty),
    Map::Number("FreteAliqICMS", [](TNFe& n) -> auto& { return n.Transp.retTransp.pICMSRet; },
                kNotEmpty),
    Map::Number("FreteVlICMS", [](TNFe& n) -> auto& { return n.Transp.retTransp.vICMSRet; },
                kNotEmpty),
    Map::Text("FreteCFOP", [](TNFe& n) -> auto& { return n.Transp.retTransp.CFOP; }),
    Map::Whole("FreteCodMunicipio", [](TNFe& n) -> auto& { return n.Transp.retTransp.cMunFG; },
               kNotEmpty),
    Map::Text("TranspPlaca", [](TNFe& n) -> auto& { return n.Transp.veicTransp.placa; }),
    Map::Text("TranspPlacaUF", [](TNFe& n) -> auto& { return n.Transp.veicTransp.UF; }),
    Map::Text("TranspRNTC", [](TNFe& n) -> auto& { return n.Transp.veicTransp.RNTC; }),
});

using VolMap = MappingsOf<TVolCollectionItem>;
// Every row skips an empty column, so the volume item that AssembleTransport creates keeps its
// initial value in each field the staging row does not fill.
const auto kVolume = std::to_array<VolMap::Row>({
    VolMap::Whole("TranspVolumes", [](TVolCollectionItem& v) -> auto& { return v.qVol; },
                  kNotEmpty),
    VolMap::Text("TranspEspecie", [](TVolCollectionItem& v) -> auto& { return v.esp; },
                 kNotEmpty),
    VolMap::Text("TranspMarca", [](TVolCollectionItem& v) -> auto& { return v.marca; },
                 kNotEmpty),
    VolMap::Text("TranspNumeracao", [](TVolCollectionItem& v) -> auto& { return v.nVol; },
                 kNotEmpty),
    VolMap::Number("TranspPesoL", [](TVolCollectionItem& v) -> auto& { return v.pesoL; },
                   kNotEmpty),
    VolMap::Number("TranspPesoB", [](TVolCollectionItem& v) -> auto& { return v.pesoB; },
                   kNotEmpty),
});

// These rows run after billing and payments. Only idCSRT skips an empty column, being converted to
// a whole number; the text rows simply copy an empty text.
const auto kClosing = std::to_array<Map::Row>({
    Map::Text("InfAdic", [](TNFe& n) -> auto& { return n.InfAdic.infCpl; }),
    Map::Text("EmbarqUF", [](TNFe& n) -> auto& { return n.exporta.UFembarq; }),
    Map::Text("EmbarqLocal", [](TNFe& n) -> auto& { return n.exporta.xLocEmbarq; }),
    Map::Text("infRespTec_CNPJ", [](TNFe& n) -> auto& { return n.infRespTec.CNPJ; }),
    Map::Text("infRespTec_xContato", [](TNFe& n) -> auto& { return n.infRespTec.xContato; }),
    Map::Text("infRespTec_email", [](TNFe& n) -> auto& { return n.infRespTec.email; }),
    Map::Text("infrespTec_fone", [](TNFe& n) -> auto& { return n.infRespTec.fone; }),
    Map::Whole("infRespTec_idCSRT", [](TNFe& n) -> auto& { return n.infRespTec.idCSRT; },
               kNotEmpty),
    Map::Text("infRespTec_hashCSRT", [](TNFe& n) -> auto& { return n.infRespTec.hashCSRT; }),
});


// fpOutro is left out on purpose of the lookup: AssemblePayments passes it as the fallback, so
// both an unknown text and the code of a form not listed here end up as fpOutro. Adding a form
// here also stops it from receiving the fpOutro description.
constexpr auto kPaymentForm = CodesOf(
    kTpcnFormaPagamentoRows,
    std::to_array({fpDinheiro, fpCheque, fpCartaoCredito, fpCartaoDebito, fpCreditoLoja, fpValeAlimentacao,
                   fpValeRefeicao, fpValePresente, fpValeCombustivel, fpDuplicataMercantil, fpBoletoBancario,
                   fpDepositoBancario, fpPagamentoInstantaneo, fpTransfBancario, fpProgramaFidelidade,
                   fpSemPagamento}));
// No fallback is passed with this table, so a text other than these two codes leaves indPag as the
// new payment item had it.
constexpr auto kPaymentIndicator = CodesOf(kTpcnIndicadorPagamentoCodes, std::to_array({ipVista, ipPrazo}));
// A brand outside this list, or an empty column, becomes bcOutros through the fallback in
// AssemblePayments.
constexpr auto kCardBrand = CodesOf(kTpcnBandeiraCartaoRows,
                                    std::to_array({bcVisa, bcMasterCard, bcAmericanExpress, bcSorocred,
                                                   bcDinersClub, bcElo, bcHipercard, bcAura, bcCabal}));

// Fills carrier, trailers and volume in that order. The carrier's registration is settled here,
// and the remaining carrier columns come from kCarrier.
void AssembleTransport(NoteAssembly& a) {
  TTransp& transp = a.nfe.Transp;
  // An NFC-e gets mfSemFrete without TransFrete being read. An NF-e gets the same value when
  // TransFrete holds a text the table does not list.
  if (a.nfce)
    transp.modFrete = mfSemFrete;
  else
    MapCode(a.note, "TransFrete", kTpcnModalidadeFreteCodes, transp.modFrete, mfSemFrete);
  transp.Transporta.CNPJCPF = a.note.Text("TranspCNPJCPF");
  // The registration is written only for an identified carrier. With an identifier and an empty
  // TranspIE it becomes "ISENTO"; with no identifier IE stays untouched, whatever TranspIE holds.
  if (!transp.Transporta.CNPJCPF.empty())
    transp.Transporta.IE =
        a.note.Empty("TranspIE") ? std::string("ISENTO") : a.note.Text("TranspIE");
  ApplyMappings(a.note, a.nfe, kCarrier);
  // The prefix builds the column names, so the first pass reads TranspReb1Placa, TranspReb1UF and
  // TranspReb1RNTC. The plate decides whether a trailer exists: if only TranspReb2Placa is filled,
  // the second trailer becomes the first item of Reboque.
  for (const char* trailer : {"TranspReb1", "TranspReb2"}) {
    const std::string prefix(trailer);
    if (a.note.Empty(prefix + "Placa")) continue;
    TreboqueCollectionItem& reboque = *transp.Reboque.New();
    reboque.placa = a.note.Text(prefix + "Placa");
    reboque.UF = a.note.Text(prefix + "UF");
    reboque.RNTC = a.note.Text(prefix + "RNTC");
  }
  // One volume item is added for every note, even when all of the Transp volume columns are empty.
  ApplyMappings(a.note, *transp.Vol.New(), kVolume);
}

// Adds one payment item per row of TbPagamentos that belongs to the note's sequence, then a cash
// payment if there were none, and last the change.
void AssemblePayments(NoteAssembly& a) {
  TpagCollection& pag = a.nfe.pag;
  MemTable& table = a.tables.TbPagamentos;
  const StagedRow row = a.Row(table);
  ForEachNoteRow(table, a.sequence, [&] {
    TpagCollectionItem& entry = *pag.New();
    // The form must be mapped before xPag, since the description is written only when the result
    // is fpOutro. A text missing from kPaymentForm therefore yields tPag fpOutro plus its
    // description, while a listed form leaves xPag alone.
    MapCode(row, "CodFormaPg", kPaymentForm, entry.tPag, fpOutro);
    if (entry.tPag == fpOutro) entry.xPag = TpcnFormaPagamentoToDescription(fpOutro);
    entry.vPag = row.Number("ValorPg");
    MapCode(row, "IndFormaPagto", kPaymentIndicator, entry.indPag);
    MapCode(row, "tpIntegra", kTtpIntegraCodes, entry.tpIntegra, tiNaoInformado);
    entry.CNPJ = row.Text("CNPJ");
    MapCode(row, "tBand", kCardBrand, entry.tBand, bcOutros);
    entry.cAut = row.Text("cAut");
  });
  // A note without payment rows is taken as paid in cash at sight for its whole TotValNota: a
  // total of 150.00 gives a single fpDinheiro item of 150.00. One staged row is enough to turn
  // this off, whatever its value.
  if (pag.Count() == 0) {
    TpagCollectionItem& cash = *pag.New();
    cash.tPag = fpDinheiro;
    cash.vPag = a.note.Number("TotValNota");
    cash.indPag = ipVista;
  }
  // The change comes from the note's row, not from the payment rows, and is set for the cash
  // fallback as well.
  pag.vTroco = a.note.Number("vTroco");
}

// The note's own installment row only: another note's row gives no billing.
void AssembleBilling(NoteAssembly& a) {
  MemTable& table = a.tables.TbParcelas;
  // Without the instalment table the note simply has no billing; Fat keeps the blank value
  // AssembleClosing gave it.
  if (!table.Exists()) return;
  if (!table.Active()) table.Open();
  table.SetIndexFieldNames("NumeroNota");
  const std::string number = a.note.Text("NumeroNota");
  const StagedRow row = a.Row(table);
  bool first = true;
  ForEachNoteRow(table, a.sequence, [&] {
    // Rows must match the note twice: by sequence in ForEachNoteRow and here by the exact text of
    // NumeroNota. "0012" and "12" would not match.
    if (row.Text("NumeroNota") != number) return;
    // The invoice header is filled once, at the first matching row, from columns of the note
    // itself. With no matching row it stays blank even if the note's _fat columns hold values.
    // Further matching rows only add instalments.
    if (first) {
      TFat& fat = a.nfe.Cobr.Fat;
      fat.nFat = a.note.Text("nFat_fat");
      fat.vOrig = a.note.Number("vOrig_fat");
      fat.vDesc = a.note.Number("vDesc_fat");
      fat.vLiq = a.note.Number("vLiq_fat");
      first = false;
    }
    // One row carries up to twenty instalments side by side, in columns named Parc1Numero,
    // Parc1Data, Parc1Valor and so on up to Parc20.
    for (int n = 1; n <= 20; ++n) {
      const std::string prefix = "Parc" + std::to_string(n);
      const Currency value = row.Number(prefix + "Valor");
      // The first instalment is added whatever its value; later ones need a value above zero. A
      // gap does not end the scan: with Parc1Valor 0, Parc2Valor 0 and Parc3Valor 50, the result
      // is two items, one of 0 and one of 50.
      if (n > 1 && !(value > Currency())) continue;
      TDupCollectionItem& dup = *a.nfe.Cobr.Dup.New();
      dup.nDup = row.Text(prefix + "Numero");
      dup.dVenc = row.Date(prefix + "Data");
      dup.vDup = value;
    }
  });
}

// Clears the text for the tax authority and adds one obsCont item per matching row. The
// complementary text infCpl, filled from InfAdic by kClosing just before, is not touched.
void AssembleAdditionalInformation(NoteAssembly& a) {
  a.nfe.InfAdic.infAdFisco.clear();
  MemTable& table = a.tables.TbInfAdicObsCont;
  const StagedRow row = a.Row(table);
  ForEachNoteRow(table, a.sequence, [&] {
    TobsContCollectionItem& obs = *a.nfe.InfAdic.obsCont.New();
    obs.xCampo = row.Text("xCampo");
    obs.xTexto = row.Text("xTexto");
  });
}

}  // namespace

// These three functions return views of tables with static storage, so the spans stay valid after
// the call and must not be treated as copies.
std::span<const ColumnMapping<TNFe>> IcmsTotalMappings() { return kIcmsTotals; }
std::span<const ColumnMapping<TNFe>> CarrierMappings() { return kCarrier; }
std::span<const ColumnMapping<TVolCollectionItem>> VolumeMappings() { return kVolume; }

// Relies on the note's model being decided already: a.nfce selects the freight mode and whether
// billing runs at all.
void AssembleClosing(NoteAssembly& a) {
  ApplyMappings(a.note, a.nfe, kIcmsTotals);
  // A zero or negative value leaves vTotTrib as it was instead of writing it.
  if (a.note.Number("TotValTributos") > Currency())
    a.nfe.Total.ICMSTot.vTotTrib = a.note.Number("TotValTributos");
  ApplyMappings(a.note, a.nfe, kServiceAndWithheldTotals);
  AssembleTransport(a);
  // Must precede AssembleBilling, which would otherwise have its invoice header wiped. An NFC-e,
  // or a note without matching instalments, keeps this blank Fat.
  a.nfe.Cobr.Fat = TFat();
  AssemblePayments(a);
  if (!a.nfce) AssembleBilling(a);
  ApplyMappings(a.note, a.nfe, kClosing);
  AssembleAdditionalInformation(a);
  // No staging column feeds the purchase group here; it is set to its default value.
  a.nfe.compra = TCompra();
}

}  // namespace velnor::assembly
