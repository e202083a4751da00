/*
 * Writes the closing part of an electronic invoice as INI sections and reads it back: totals,
 * transport, billing, payments, additional information, cane supply and responsible contact.
 * Constant field tables tie each INI key to a member of the note, and most of them drive both
 * directions, so a changed row affects writing and reading together. Small templates write and
 * read single sections and numbered lists; volumes, payments and cane days have loops of their own
 * because they need extra steps. Lists are numbered from 1 without gaps, since reading stops at
 * the first number that has no usable entry.
 */
#include <array>

#include "exchange/ini_values.h"
#include "exchange/nfe_ini_groups.h"
#include "platform/base/errors.h"

namespace velnor::exchange {
namespace {

// In the second column a bar separates alternative key names, so an input file may say vBC or
// BaseICMS. The array length is deduced, so a new row needs no count elsewhere, and a misspelt
// member fails to compile.
constexpr auto kTotal = std::to_array<Field<TICMSTot>>({
    {"vBC", "vBC|BaseICMS", Kind::Money, At<&TICMSTot::vBC>},
    {"vICMS", "vICMS|ValorICMS", Kind::Money, At<&TICMSTot::vICMS>},
    {"vICMSDeson", "", Kind::Money, At<&TICMSTot::vICMSDeson>},
    {"vFCP", "vFCP|ValorFCP", Kind::Money, At<&TICMSTot::vFCP>},
    {"vICMSUFDest", "", Kind::Money, At<&TICMSTot::vICMSUFDest>},
    {"vICMSUFRemet", "", Kind::Money, At<&TICMSTot::vICMSUFRemet>},
    {"vFCPUFDest", "", Kind::Money, At<&TICMSTot::vFCPUFDest>},
    {"vBCST", "vBCST|BaseICMSSubstituicao", Kind::Money, At<&TICMSTot::vBCST>},
    {"vST", "vST|ValorICMSSubstituicao", Kind::Money, At<&TICMSTot::vST>},
    {"vFCPST", "vFCPST|ValorFCPST", Kind::Money, At<&TICMSTot::vFCPST>},
    {"vFCPSTRet", "vFCPSTRet|ValorFCPSTRet", Kind::Money, At<&TICMSTot::vFCPSTRet>},
    {"qBCMono", "", Kind::Money, At<&TICMSTot::qBCMono>},
    {"vICMSMono", "", Kind::Money, At<&TICMSTot::vICMSMono>},
    {"qBCMonoReten", "", Kind::Money, At<&TICMSTot::qBCMonoReten>},
    {"vICMSMonoReten", "", Kind::Money, At<&TICMSTot::vICMSMonoReten>},
    {"qBCMonoRet", "", Kind::Money, At<&TICMSTot::qBCMonoRet>},
    {"vICMSMonoRet", "", Kind::Money, At<&TICMSTot::vICMSMonoRet>},
    {"vProd", "vProd|ValorProduto", Kind::Money, At<&TICMSTot::vProd>},
    {"vFrete", "vFrete|ValorFrete", Kind::Money, At<&TICMSTot::vFrete>},
    {"vSeg", "vSeg|ValorSeguro", Kind::Money, At<&TICMSTot::vSeg>},
    {"vDesc", "vDesc|ValorDesconto", Kind::Money, At<&TICMSTot::vDesc>},
    {"vII", "vII|ValorII", Kind::Money, At<&TICMSTot::vII>},
    {"vIPI", "vIPI|ValorIPI", Kind::Money, At<&TICMSTot::vIPI>},
    {"vIPIDevol", "vIPIDevol|ValorIPIDevol", Kind::Money, At<&TICMSTot::vIPIDevol>},
    {"vPIS", "vPIS|ValorPIS", Kind::Money, At<&TICMSTot::vPIS>},
    {"vCOFINS", "vCOFINS|ValorCOFINS", Kind::Money, At<&TICMSTot::vCOFINS>},
    {"vOutro", "vOutro|ValorOutrasDespesas", Kind::Money, At<&TICMSTot::vOutro>},
    {"vNF", "vNF|ValorNota", Kind::Money, At<&TICMSTot::vNF>},
    {"vTotTrib", "", Kind::Money, At<&TICMSTot::vTotTrib>},
});

// Shares key names such as vBC, vPIS and vOutro with kTotal. They do not clash because each table
// has its own section.
constexpr auto kISSQNtot = std::to_array<Field<TISSQNtot>>({
    {"vServ", "vServ|ValorServicos", Kind::Money, At<&TISSQNtot::vServ>},
    {"vBC", "vBC|ValorBaseISS", Kind::Money, At<&TISSQNtot::vBC>},
    {"vISS", "vISS|ValorISSQN", Kind::Money, At<&TISSQNtot::vISS>},
    {"vPIS", "vPIS|ValorPISISS", Kind::Money, At<&TISSQNtot::vPIS>},
    {"vCOFINS", "vCOFINS|ValorCONFINSISS", Kind::Money, At<&TISSQNtot::vCOFINS>},
    {"dCompet", "", Kind::DateTime, At<&TISSQNtot::dCompet>, "0"},
    {"vDeducao", "", Kind::Money, At<&TISSQNtot::vDeducao>},
    {"vOutro", "", Kind::Money, At<&TISSQNtot::vOutro>},
    {"vDescIncond", "", Kind::Money, At<&TISSQNtot::vDescIncond>},
    {"vDescCond", "", Kind::Money, At<&TISSQNtot::vDescCond>},
    {"vISSRet", "", Kind::Money, At<&TISSQNtot::vISSRet>},
    {"cRegTrib", "", Kind::Code, At<&TISSQNtot::cRegTrib>, "1"},
});

constexpr auto kRetTrib = std::to_array<Field<TretTrib>>({
    {"vRetPIS", "", Kind::Money, At<&TretTrib::vRetPIS>},
    {"vRetCOFINS", "", Kind::Money, At<&TretTrib::vRetCOFINS>},
    {"vRetCSLL", "", Kind::Money, At<&TretTrib::vRetCSLL>},
    {"vBCIRRF", "", Kind::Money, At<&TretTrib::vBCIRRF>},
    {"vIRRF", "", Kind::Money, At<&TretTrib::vIRRF>},
    {"vBCRetPrev", "", Kind::Money, At<&TretTrib::vBCRetPrev>},
    {"vRetPrev", "", Kind::Money, At<&TretTrib::vRetPrev>},
});

// One flat section fills several nested groups: the two-step At goes through Transporta, retTransp
// or veicTransp to the member. Since all rows share the section, their keys must differ, which is
// why the carrier's state is UF and the vehicle's is UFPlaca.
constexpr auto kTransp = std::to_array<Field<TTransp>>({
    {"modFrete", "modFrete|FretePorConta", Kind::Code, At<&TTransp::modFrete>, "0"},
    {"CNPJCPF", "", Kind::Text, At<&TTransp::Transporta, &TTransporta::CNPJCPF>},
    {"xNome", "xNome|NomeRazao", Kind::Text, At<&TTransp::Transporta, &TTransporta::xNome>},
    {"IE", "", Kind::Text, At<&TTransp::Transporta, &TTransporta::IE>},
    {"xEnder", "xEnder|Endereco", Kind::Text, At<&TTransp::Transporta, &TTransporta::xEnder>},
    {"xMun", "xMun|Cidade", Kind::Text, At<&TTransp::Transporta, &TTransporta::xMun>},
    {"UF", "", Kind::Text, At<&TTransp::Transporta, &TTransporta::UF>},
    {"vServ", "vServ|ValorServico", Kind::Money, At<&TTransp::retTransp, &TretTransp::vServ>},
    {"vBCRet", "vBCRet|ValorBase", Kind::Money, At<&TTransp::retTransp, &TretTransp::vBCRet>},
    {"pICMSRet", "pICMSRet|Aliquota", Kind::Money, At<&TTransp::retTransp, &TretTransp::pICMSRet>},
    {"vICMSRet", "vICMSRet|Valor", Kind::Money, At<&TTransp::retTransp, &TretTransp::vICMSRet>},
    {"CFOP", "", Kind::Text, At<&TTransp::retTransp, &TretTransp::CFOP>},
    {"cMunFG", "cMunFG|CidadeCod", Kind::Integer, At<&TTransp::retTransp, &TretTransp::cMunFG>},
    {"Placa", "", Kind::Text, At<&TTransp::veicTransp, &TVehicleFields::placa>},
    {"UFPlaca", "", Kind::Text, At<&TTransp::veicTransp, &TVehicleFields::UF>},
    {"RNTC", "", Kind::Text, At<&TTransp::veicTransp, &TVehicleFields::RNTC>},
    {"vagao", "", Kind::Text, At<&TTransp::vagao>},
    {"balsa", "", Kind::Text, At<&TTransp::balsa>},
});

// Same type as the vehicle in kTransp, but each trailer has a section to itself, so the plain key
// UF is free here.
constexpr auto kReboque = std::to_array<Field<TVehicleFields>>({
    {"placa", "", Kind::Text, At<&TVehicleFields::placa>},
    {"UF", "", Kind::Text, At<&TVehicleFields::UF>},
    {"RNTC", "", Kind::Text, At<&TVehicleFields::RNTC>},
});

// VolumeGiven goes through these rows too, so adding a row also widens what counts as a volume
// when reading.
constexpr auto kVolume = std::to_array<Field<TVolCollectionItem>>({
    {"qVol", "qVol|Quantidade", Kind::Integer, At<&TVolCollectionItem::qVol>, "0"},
    {"esp", "esp|Especie", Kind::Text, At<&TVolCollectionItem::esp>},
    {"marca", "Marca", Kind::Text, At<&TVolCollectionItem::marca>},
    {"nVol", "nVol|Numeracao", Kind::Text, At<&TVolCollectionItem::nVol>},
    {"pesoL", "pesoL|PesoLiquido", Kind::Money, At<&TVolCollectionItem::pesoL>, "0"},
    {"pesoB", "pesoB|PesoBruto", Kind::Money, At<&TVolCollectionItem::pesoB>, "0"},
});

constexpr auto kLacre = std::to_array<Field<TLacresCollectionItem>>({
    {"nLacre", "", Kind::Text, At<&TLacresCollectionItem::nLacre>},
});

constexpr auto kFatura = std::to_array<Field<TFat>>({
    {"nFat", "nFat|Numero", Kind::Text, At<&TFat::nFat>},
    {"vOrig", "vOrig|ValorOriginal", Kind::Money, At<&TFat::vOrig>},
    {"vDesc", "vDesc|ValorDesconto", Kind::Money, At<&TFat::vDesc>},
    {"vLiq", "vLiq|ValorLiquido", Kind::Money, At<&TFat::vLiq>},
});

// The key names of nDup are repeated as the identifying keys in ReadClosing; change both together
// or entries may no longer be recognised.
constexpr auto kDuplicata = std::to_array<Field<TDupCollectionItem>>({
    {"nDup", "nDup|Numero", Kind::Text, At<&TDupCollectionItem::nDup>},
    {"dVenc", "dVenc|DataVencimento", Kind::Date, At<&TDupCollectionItem::dVenc>, "0"},
    {"vDup", "vDup|Valor", Kind::Money, At<&TDupCollectionItem::vDup>},
});

// The change, vTroco, has no row because it belongs to the payment list as a whole and not to an
// entry. WriteClosing and ReadClosing handle it by hand.
constexpr auto kPag = std::to_array<Field<TpagCollectionItem>>({
    {"tPag", "", Kind::Code, At<&TpagCollectionItem::tPag>},
    {"xPag", "", Kind::Text, At<&TpagCollectionItem::xPag>},
    {"vPag", "", Kind::Money, At<&TpagCollectionItem::vPag>},
    {"indPag", "", Kind::Code, At<&TpagCollectionItem::indPag>},
    {"tpIntegra", "", Kind::Code, At<&TpagCollectionItem::tpIntegra>},
    {"CNPJ", "", Kind::Text, At<&TpagCollectionItem::CNPJ>},
    {"tBand", "", Kind::Code, At<&TpagCollectionItem::tBand>, "99"},
    {"cAut", "", Kind::Text, At<&TpagCollectionItem::cAut>},
});

constexpr auto kIntermed = std::to_array<Field<TinfIntermed>>({
    {"CNPJ", "", Kind::Text, At<&TinfIntermed::CNPJ>},
    {"idCadIntTran", "", Kind::Text, At<&TinfIntermed::idCadIntTran>},
});

constexpr auto kDadosAdicionais = std::to_array<Field<TInfAdic>>({
    {"infAdFisco", "infAdFisco|Fisco", Kind::Text, At<&TInfAdic::infAdFisco>},
    {"infCpl", "infCpl|Complemento", Kind::Text, At<&TInfAdic::infCpl>},
});

// Serves both obsCont and obsFisco, which differ only in the section prefix.
constexpr auto kObservation = std::to_array<Field<TObservationFields>>({
    {"xCampo", "xCampo|Campo", Kind::Text, At<&TObservationFields::xCampo>},
    {"xTexto", "xTexto|Texto", Kind::Text, At<&TObservationFields::xTexto>},
});

constexpr auto kProcRef = std::to_array<Field<TprocRefCollectionItem>>({
    {"nProc", "", Kind::Text, At<&TprocRefCollectionItem::nProc>},
    {"indProc", "", Kind::Code, At<&TprocRefCollectionItem::indProc>, "0"},
    {"tpAto", "", Kind::Code, At<&TprocRefCollectionItem::tpAto>},
});

constexpr auto kExporta = std::to_array<Field<TExporta>>({
    {"UFembarq", "", Kind::Text, At<&TExporta::UFembarq>},
    {"xLocEmbarq", "", Kind::Text, At<&TExporta::xLocEmbarq>},
    {"UFSaidaPais", "", Kind::Text, At<&TExporta::UFSaidaPais>},
    {"xLocExporta", "", Kind::Text, At<&TExporta::xLocExporta>},
    {"xLocDespacho", "", Kind::Text, At<&TExporta::xLocDespacho>},
});

constexpr auto kCompra = std::to_array<Field<TCompra>>({
    {"xNEmp", "", Kind::Text, At<&TCompra::xNEmp>},
    {"xPed", "", Kind::Text, At<&TCompra::xPed>},
    {"xCont", "", Kind::Text, At<&TCompra::xCont>},
});

// Covers only the single cane section. The daily supplies and the deductions are lists with
// numbered sections and tables of their own.
constexpr auto kCana = std::to_array<Field<TCana>>({
    {"safra", "", Kind::Text, At<&TCana::safra>},
    {"ref", "", Kind::Text, At<&TCana::ref>},
    {"qTotMes", "", Kind::Float, At<&TCana::qTotMes>},
    {"qTotAnt", "", Kind::Float, At<&TCana::qTotAnt>},
    {"qTotGer", "", Kind::Float, At<&TCana::qTotGer>},
    {"vFor", "", Kind::Money, At<&TCana::vFor>},
    {"vTotDed", "", Kind::Money, At<&TCana::vTotDed>},
    {"vLiqFor", "", Kind::Money, At<&TCana::vLiqFor>},
});

// dia is read apart: a value that is no whole number fails the reading.
constexpr auto kForDia = std::to_array<Field<TForDiaCollectionItem>>({
    {"dia", "", Kind::Integer, At<&TForDiaCollectionItem::dia>, "", kNotRead},
    {"qtde", "", Kind::Money, At<&TForDiaCollectionItem::qtde>},
});

constexpr auto kDeduc = std::to_array<Field<TDeducCollectionItem>>({
    {"xDed", "", Kind::Text, At<&TDeducCollectionItem::xDed>},
    {"vDed", "", Kind::Money, At<&TDeducCollectionItem::vDed>},
});

constexpr auto kRespTec = std::to_array<Field<TinfRespTec>>({
    {"CNPJ", "", Kind::Text, At<&TinfRespTec::CNPJ>},
    {"xContato", "", Kind::Text, At<&TinfRespTec::xContato>},
    {"email", "", Kind::Text, At<&TinfRespTec::email>},
    {"fone", "", Kind::Text, At<&TinfRespTec::fone>},
});

// Used by WriteClosing only; ReadClosing leaves nfe.procNFe as it finds it.
constexpr auto kProcNFe = std::to_array<Field<TProtocolFields>>({
    {"tpAmb", "", Kind::Code, At<&TProtocolFields::tpAmb>},
    {"verAplic", "", Kind::Text, At<&TProtocolFields::verAplic>},
    {"chNFe", "", Kind::Text, At<&TProtocolFields::chNFe>},
    {"dhRecbto", "", Kind::DateTime, At<&TProtocolFields::dhRecbto>},
    {"nProt", "", Kind::Text, At<&TProtocolFields::nProt>},
    {"digVal", "", Kind::Text, At<&TProtocolFields::digVal>},
    {"cStat", "", Kind::Integer, At<&TProtocolFields::cStat>},
    {"xMotivo", "", Kind::Text, At<&TProtocolFields::xMotivo>},
});

template <typename G, std::size_t N>
void WriteSection(const WriteContext& ctx, std::string name, const G& group,
                  const std::array<Field<G>, N>& fields) {
  // Keys go to the section begun last, so Begin has to come before the fields. Callers that name G
  // explicitly can pass an object of a type derived from G; otherwise the group and the table must
  // agree on one type.
  ctx.out.Begin(std::move(name));
  WriteFields<G>(ctx, group, fields);
}

// Every entry of a note-level list as prefix + n (3 digits).
template <typename G, typename T, std::size_t N>
void WriteList(const WriteContext& ctx, std::string_view prefix, const TModelList<T>& list,
               const std::array<Field<G>, N>& fields) {
  // Checked before the first section is written, because the number in the name has three digits
  // and ReadList does not look beyond kMaxEntries3.
  CheckListSize(list.Count(), kMaxEntries3, prefix);
  int n = 0;
  // The counter is raised before use, so the first trailer becomes Reboque001.
  for (const T* entry : list) WriteSection<G>(ctx, SectionName(prefix, {{++n, 3}}), *entry, fields);
}

// Entries from n = 1 while the identifying keys hold a value.
template <typename G, typename T, std::size_t N>
void ReadList(const ReadContext& ctx, std::string_view first, std::string_view second,
              std::string_view idKeys, TModelList<T>& list, const std::array<Field<G>, N>& fields) {
  for (int n = 1; n <= kMaxEntries3; ++n) {
    // Both prefixes are tried anew for each number, so one file may mix the two names within a
    // list.
    const IniSection* section =
        ctx.ini.FindEither(SectionName(first, {{n, 3}}), SectionName(second, {{n, 3}}));
    // The first number without an identifying value ends the list. With entries 001, 002 and 004,
    // the last one is not read.
    if (!Filled(section, idKeys)) return;
    // Added only after the test above, so a missing section never leaves an empty entry in the
    // list.
    G& entry = *list.New();
    ReadFields<G>(ctx, section, entry, fields);
  }
}

// A volume has no single key that identifies it, so any filled field will do: a section holding
// only pesoB still counts as a volume.
bool VolumeGiven(const IniSection* section) {
  for (const Field<TVolCollectionItem>& f : kVolume)
    if (Filled(section, f.reads)) return true;
  return false;
}

}  // namespace

// These sections are written unconditionally, even when their amounts are zero. ReadClosing reads
// them back together with those from WriteClosing.
void WriteTotalsAndTransport(const WriteContext& ctx, const TNFe& nfe) {
  WriteSection(ctx, "Total", nfe.Total.ICMSTot, kTotal);
  WriteSection(ctx, "ISSQNtot", nfe.Total.ISSQNtot, kISSQNtot);
  WriteSection(ctx, "retTrib", nfe.Total.retTrib, kRetTrib);
  WriteSection(ctx, "Transportador", nfe.Transp, kTransp);
}

// The order of the calls is the order of the sections in the file. Reading finds sections by name
// and does not depend on it, except that vTroco must directly follow the payments.
void WriteClosing(const WriteContext& ctx, const TNFe& nfe) {
  WriteList<TVehicleFields>(ctx, "Reboque", nfe.Transp.Reboque, kReboque);
  // Written out instead of using WriteList because each volume is followed by its own seals.
  CheckListSize(nfe.Transp.Vol.Count(), kMaxEntries3, "Volume");
  int v = 0;
  for (const TVolCollectionItem* vol : nfe.Transp.Vol) {
    WriteSection(ctx, SectionName("Volume", {{++v, 3}}), *vol, kVolume);
    CheckListSize(vol->Lacres.Count(), kMaxEntries3, "Lacre");
    // Starts again for each volume, so a seal's name holds both numbers: the third seal of the
    // second volume is Lacre002003.
    int n = 0;
    for (const TLacresCollectionItem* lacre : vol->Lacres)
      WriteSection(ctx, SectionName("Lacre", {{v, 3}, {++n, 3}}), *lacre, kLacre);
  }
  WriteSection(ctx, "Fatura", nfe.Cobr.Fat, kFatura);
  WriteList<TDupCollectionItem>(ctx, "Duplicata", nfe.Cobr.Dup, kDuplicata);
  WriteList<TpagCollectionItem>(ctx, "pag", nfe.pag, kPag);
  // No section is begun here, so the key lands in the last payment section, pag003 when there are
  // three payments. Without the count test it would end up in whatever section was written before
  // the payments.
  if (nfe.pag.Count() > 0) ctx.out.Key("vTroco", FormatDecimal(nfe.pag.vTroco, ctx.fs));
  WriteSection(ctx, "infIntermed", nfe.infIntermed, kIntermed);
  WriteSection(ctx, "DadosAdicionais", nfe.InfAdic, kDadosAdicionais);
  // The number keeps these sections apart from a plain infAdic section, which ReadClosing accepts
  // as another name for DadosAdicionais.
  WriteList<TObservationFields>(ctx, "InfAdic", nfe.InfAdic.obsCont, kObservation);
  WriteList<TObservationFields>(ctx, "ObsFisco", nfe.InfAdic.obsFisco, kObservation);
  WriteList<TprocRefCollectionItem>(ctx, "procRef", nfe.InfAdic.procRef, kProcRef);
  // Either state code is enough to write the section; location texts alone are not. ReadClosing
  // applies the same condition.
  if (!nfe.exporta.UFembarq.empty() || !nfe.exporta.UFSaidaPais.empty())
    WriteSection(ctx, "Exporta", nfe.exporta, kExporta);
  // Any one of the three fields brings out the whole section, so an ordinary sale carries no
  // Compra section.
  if (!nfe.compra.xNEmp.empty() || !nfe.compra.xPed.empty() || !nfe.compra.xCont.empty())
    WriteSection(ctx, "Compra", nfe.compra, kCompra);
  WriteSection(ctx, "cana", nfe.cana, kCana);
  WriteList<TForDiaCollectionItem>(ctx, "forDia", nfe.cana.fordia, kForDia);
  WriteList<TDeducCollectionItem>(ctx, "deduc", nfe.cana.deduc, kDeduc);
  WriteSection(ctx, "infRespTec", nfe.infRespTec, kRespTec);
  // TProtocolFields is named explicitly so that the group is taken as the type the table was built
  // for, whatever deduction from procNFe would give.
  WriteSection<TProtocolFields>(ctx, "procNFe", nfe.procNFe, kProcNFe);
}

// Fills the given note in place. List entries are added to what is already there, so start with
// empty lists; reading twice into the same note would duplicate them.
void ReadClosing(const ReadContext& ctx, TNFe& nfe) {
  ReadFields<TICMSTot>(ctx, ctx.ini.Find("Total"), nfe.Total.ICMSTot, kTotal);
  ReadFields<TISSQNtot>(ctx, ctx.ini.Find("ISSQNtot"), nfe.Total.ISSQNtot, kISSQNtot);
  ReadFields<TretTrib>(ctx, ctx.ini.Find("retTrib"), nfe.Total.retTrib, kRetTrib);
  // The second name is an alternative accepted on input; WriteTotalsAndTransport uses only the
  // first.
  ReadFields<TTransp>(ctx, ctx.ini.FindEither("Transportador", "transp"), nfe.Transp, kTransp);
  // A trailer is recognised by its plate: a section with only UF or RNTC ends the list.
  ReadList<TVehicleFields>(ctx, "Reboque", "Reboque", "placa", nfe.Transp.Reboque, kReboque);

  for (int v = 1; v <= kMaxEntries3; ++v) {
    const IniSection* section =
        ctx.ini.FindEither(SectionName("Volume", {{v, 3}}), SectionName("vol", {{v, 3}}));
    // Ends the list of volumes at the first number with no filled field in either section name.
    if (!VolumeGiven(section)) break;
    // The reference is kept for the inner loop, which hangs the seals on this volume.
    TVolCollectionItem& vol = *nfe.Transp.Vol.New();
    ReadFields<TVolCollectionItem>(ctx, section, vol, kVolume);
    for (int n = 1; n <= kMaxEntries3; ++n) {
      // The volume number is part of the name, so seals stay with their volume even though their
      // own count restarts at 1.
      const IniSection* lacre = ctx.ini.FindEither(SectionName("lacres", {{v, 3}, {n, 3}}),
                                                   SectionName("Lacre", {{v, 3}, {n, 3}}));
      // Leaves only the seal loop; the next volume is still read.
      if (!Filled(lacre, "nLacre")) break;
      ReadFields<TLacresCollectionItem>(ctx, lacre, *vol.Lacres.New(), kLacre);
    }
  }

  ReadFields<TFat>(ctx, ctx.ini.FindEither("Fatura", "fat"), nfe.Cobr.Fat, kFatura);
  // A duplicata without a number ends the list, even if it has a due date and a value.
  ReadList<TDupCollectionItem>(ctx, "Duplicata", "dup", "nDup|Numero", nfe.Cobr.Dup, kDuplicata);

  for (int n = 1; n <= kMaxEntries3; ++n) {
    const IniSection* section = ctx.ini.Find(SectionName("pag", {{n, 3}}));
    // The payment type alone decides whether the list goes on; an amount in a section does not
    // keep it going.
    if (IsListEnd(FirstPresent(section, "tPag"))) break;
    ReadFields<TpagCollectionItem>(ctx, section, *nfe.pag.New(), kPag);
    // WriteClosing puts the change in the last payment section, but here it is looked for in each
    // one, so its position does not matter.
    const std::string* troco = FirstPresent(section, "vTroco");
    // A missing key and a text that cannot be parsed both end up as an empty optional, so bad
    // input here is ignored without an error.
    const auto vTroco = troco != nullptr ? ParseCurrency(*troco) : std::nullopt;
    // Only a positive value is taken, and a later one replaces an earlier one. With 5.00 in pag001
    // and 0 in pag002 the change stays 5.00.
    if (vTroco && *vTroco > Currency()) nfe.pag.vTroco = *vTroco;
  }

  ReadFields<TinfIntermed>(ctx, ctx.ini.Find("infIntermed"), nfe.infIntermed, kIntermed);
  ReadFields<TInfAdic>(ctx, ctx.ini.FindEither("DadosAdicionais", "infAdic"), nfe.InfAdic,
                       kDadosAdicionais);
  // InfAdic is the prefix WriteClosing uses, and obsCont is accepted as well.
  ReadList<TObservationFields>(ctx, "obsCont", "InfAdic", "xCampo|Campo", nfe.InfAdic.obsCont,
                               kObservation);
  // This list has a single section name, so it is passed for both alternatives.
  ReadList<TObservationFields>(ctx, "ObsFisco", "ObsFisco", "xCampo|Campo", nfe.InfAdic.obsFisco,
                               kObservation);
  ReadList<TprocRefCollectionItem>(ctx, "procRef", "procRef", "nProc", nfe.InfAdic.procRef, kProcRef);

  const IniSection* exporta = ctx.ini.Find("Exporta");
  // Mirrors the condition in WriteClosing: without either state code the section is skipped and
  // nfe.exporta keeps its values.
  if (Filled(exporta, "UFembarq") || Filled(exporta, "UFSaidaPais"))
    ReadFields<TExporta>(ctx, exporta, nfe.exporta, kExporta);
  const IniSection* compra = ctx.ini.Find("Compra");
  // Any one of the three keys is enough, as on writing.
  if (Filled(compra, "xNEmp") || Filled(compra, "xPed") || Filled(compra, "xCont"))
    ReadFields<TCompra>(ctx, compra, nfe.compra, kCompra);

  ReadFields<TCana>(ctx, ctx.ini.Find("cana"), nfe.cana, kCana);
  for (int n = 1; n <= kMaxEntries3; ++n) {
    const IniSection* section = ctx.ini.Find(SectionName("forDia", {{n, 3}}));
    const std::string* dia = FirstPresent(section, "dia");
    // A missing or empty day ends the list quietly; only a day that is present but unreadable is
    // an error.
    if (dia == nullptr || dia->empty()) break;
    const auto day = ParseInteger(*dia);
    // Thrown before the entry is added, so the bad day leaves no half-filled entry, though
    // everything read earlier stays in the note. A day given as "12a" stops the whole reading
    // instead of being skipped.
    if (!day) throw EConvertError("'" + *dia + "' não é um valor inteiro válido");
    TForDiaCollectionItem& entry = *nfe.cana.fordia.New();
    // Set by hand from the value already parsed. The kNotRead mark in kForDia keeps ReadFields
    // from handling the day again, so this line is the one that fills it.
    entry.dia = *day;
    ReadFields<TForDiaCollectionItem>(ctx, section, entry, kForDia);
  }
  // The description identifies a deduction; a section with only a value ends the list.
  ReadList<TDeducCollectionItem>(ctx, "deduc", "deduc", "xDed", nfe.cana.deduc, kDeduc);

  // When the section is absent, the contact data already in the note is left alone.
  if (const IniSection* respTec = ctx.ini.Find("infRespTec"))
    ReadFields<TinfRespTec>(ctx, respTec, nfe.infRespTec, kRespTec);
}

}  // namespace velnor::exchange
