/*
 * Writes and reads one item of an invoice as a group of INI sections whose names carry the item
 * number i. WriteItem and ReadItem walk the same groups in the same order: product, numbered
 * lists, import declarations, returned tax, vehicle, medicines, weapons, fuel, taxes and
 * observations. The constexpr tables tie keys to members, mostly one table for both directions;
 * fields marked kNotRead are set by hand in the readers. Lists are numbered from 1 without gaps,
 * because reading ends at the first number whose section is missing or lacks its identifying key.
 * ReadItem adds an item to the invoice only when its product section has a code.
 */
#include <array>

#include "exchange/ini_values.h"
#include "exchange/nfe_ini_groups.h"
#include "platform/base/errors.h"

namespace velnor::exchange {
namespace {

using TDet = TDetCollectionItem;
// A field of the item's product.
template <auto... M>
inline constexpr FieldRef (*Prod)(TDet&) = &At<&TDet::Prod, M...>;

// The table is built over TDet and not TProd because infAdProd, pDevol and vIPIDevol sit on the
// item itself and vTotTrib under its Imposto; Prod shortens the path for the rest. nItem is not
// read from its key, since ReadItem sets it from the section number. Names joined by "|" are
// alternatives for the same value, as in "cProd|Codigo".
constexpr auto kProduto = std::to_array<Field<TDet>>({
    {"nItem", "", Kind::Integer, Prod<&TProd::nItem>, "", kNotRead},
    {"infAdProd", "", Kind::Text, At<&TDet::infAdProd>},
    {"cProd", "cProd|Codigo", Kind::Text, Prod<&TProd::cProd>},
    {"cEAN", "cEAN|EAN", Kind::Text, Prod<&TProd::cEAN>, "", kKeepWhenEmpty},
    {"cBarra", "", Kind::Text, Prod<&TProd::cBarra>},
    {"xProd", "xProd|Descricao", Kind::Text, Prod<&TProd::xProd>},
    {"NCM", "", Kind::Text, Prod<&TProd::NCM>},
    {"CEST", "", Kind::Text, Prod<&TProd::CEST>},
    {"indEscala", "", Kind::Code, Prod<&TProd::indEscala>},
    {"CNPJFab", "", Kind::Text, Prod<&TProd::CNPJFab>},
    {"cBenef", "", Kind::Text, Prod<&TProd::cBenef>},
    {"EXTIPI", "", Kind::Text, Prod<&TProd::EXTIPI>},
    {"CFOP", "", Kind::Text, Prod<&TProd::CFOP>},
    {"uCom", "uCom|Unidade", Kind::Text, Prod<&TProd::uCom>},
    {"qCom", "qCom|Quantidade", Kind::Money, Prod<&TProd::qCom>},
    {"vUnCom", "vUnCom|ValorUnitario", Kind::Float, Prod<&TProd::vUnCom>},
    {"vProd", "vProd|ValorTotal", Kind::Money, Prod<&TProd::vProd>},
    {"cEANTrib", "", Kind::Text, Prod<&TProd::cEANTrib>, "", kKeepWhenEmpty},
    {"cBarraTrib", "", Kind::Text, Prod<&TProd::cBarraTrib>},
    // The three taxable values default to the commercial ones: read below.
    {"uTrib", "", Kind::Text, Prod<&TProd::uTrib>, "", kNotRead},
    {"qTrib", "", Kind::Money, Prod<&TProd::qTrib>, "", kNotRead},
    {"vUnTrib", "", Kind::Float, Prod<&TProd::vUnTrib>, "", kNotRead},
    {"vFrete", "", Kind::Money, Prod<&TProd::vFrete>},
    {"vSeg", "", Kind::Money, Prod<&TProd::vSeg>},
    {"vDesc", "vDesc|ValorDesconto", Kind::Money, Prod<&TProd::vDesc>},
    {"vOutro", "", Kind::Money, Prod<&TProd::vOutro>},
    {"IndTot", "", Kind::Code, Prod<&TProd::IndTot>, "1"},
    {"xPed", "", Kind::Text, Prod<&TProd::xPed>},
    {"nItemPed", "", Kind::Text, Prod<&TProd::nItemPed>},
    {"nFCI", "", Kind::Text, Prod<&TProd::nFCI>},
    {"nRECOPI", "", Kind::Text, Prod<&TProd::nRECOPI>},
    {"pDevol", "", Kind::Money, At<&TDet::pDevol>},
    {"vIPIDevol", "", Kind::Money, At<&TDet::vIPIDevol>},
    {"vTotTrib", "", Kind::Money, At<&TDet::Imposto, &TImposto::vTotTrib>},
});

// Each code has a numbered section of its own with this single key: the second code of item 1
// stands in NVE001002.
constexpr auto kNVE = std::to_array<Field<TNVECollectionItem>>({
    {"NVE", "", Kind::Text, At<&TNVECollectionItem::NVE>},
});

// The default "0" of the dates is a text that ParseDateTime takes as no date. nLote identifies an
// entry: without it the writer cuts the list and the reader ends it.
constexpr auto kRastro = std::to_array<Field<TRastroCollectionItem>>({
    {"nLote", "", Kind::Text, At<&TRastroCollectionItem::nLote>},
    {"qLote", "", Kind::Money, At<&TRastroCollectionItem::qLote>},
    {"dFab", "", Kind::DateTime, At<&TRastroCollectionItem::dFab>, "0"},
    {"dVal", "", Kind::DateTime, At<&TRastroCollectionItem::dVal>, "0"},
    {"cAgreg", "", Kind::Text, At<&TRastroCollectionItem::cAgreg>},
});

// The key is spelled "nRe" here and "nRE" in the check of ReadItem; both reach the same line
// because IniSections finds keys without regard to letter case.
constexpr auto kDetExport = std::to_array<Field<TdetExportCollectionItem>>({
    {"nDraw", "", Kind::Text, At<&TdetExportCollectionItem::nDraw>},
    {"nRe", "", Kind::Text, At<&TdetExportCollectionItem::nRE>},
    {"chNFe", "", Kind::Text, At<&TdetExportCollectionItem::chNFe>},
    {"qExport", "", Kind::Money, At<&TdetExportCollectionItem::qExport>},
});

// The lambdas tie a field to other values of the same declaration: vAFRMM belongs to tvMaritima
// only, CNPJ and UFTerceiro to any tpIntermedio but tiContaPropria. nDi is written under its own
// name, while "NumeroDI" is accepted as an alternative in reading, here and in the check of
// ReadDeclarations.
constexpr auto kDI = std::to_array<Field<TDICollectionItem>>({
    {"nDi", "NumeroDI|nDi", Kind::Text, At<&TDICollectionItem::nDi>},
    {"dDi", "dDi|DataRegistroDI", Kind::Date, At<&TDICollectionItem::dDi>, "0"},
    {"xLocDesemb", "xLocDesemb|LocalDesembaraco", Kind::Text, At<&TDICollectionItem::xLocDesemb>},
    {"UFDesemb", "UFDesemb|UFDesembaraco", Kind::Text, At<&TDICollectionItem::UFDesemb>},
    {"dDesemb", "dDesemb|DataDesembaraco", Kind::Date, At<&TDICollectionItem::dDesemb>, "0"},
    {"cExportador", "cExportador|CodigoExportador", Kind::Text, At<&TDICollectionItem::cExportador>},
    {"tpViaTransp", "", Kind::Code, At<&TDICollectionItem::tpViaTransp>},
    {"vAFRMM", "", Kind::Money, At<&TDICollectionItem::vAFRMM>, "", 0,
     [](const TDICollectionItem& di) { return di.tpViaTransp == tvMaritima; }},
    {"tpIntermedio", "", Kind::Code, At<&TDICollectionItem::tpIntermedio>},
    {"CNPJ", "", Kind::Text, At<&TDICollectionItem::CNPJ>, "", 0,
     [](const TDICollectionItem& di) { return di.tpIntermedio != tiContaPropria; }},
    {"UFTerceiro", "", Kind::Text, At<&TDICollectionItem::UFTerceiro>, "", 0,
     [](const TDICollectionItem& di) { return di.tpIntermedio != tiContaPropria; }},
});

// nAdicao is read apart: a value that is no whole number fails the reading.
constexpr auto kAdi = std::to_array<Field<TAdiCollectionItem>>({
    {"nAdicao", "", Kind::Integer, At<&TAdiCollectionItem::nAdicao>, "", kNotRead},
    {"nSeqAdi", "", Kind::Integer, At<&TAdiCollectionItem::nSeqAdi>, "", kNotRead},
    {"cFabricante", "cFabricante|CodigoFabricante", Kind::Text, At<&TAdiCollectionItem::cFabricante>},
    {"vDescDI", "vDescDI|DescontoADI", Kind::Money, At<&TAdiCollectionItem::vDescDI>},
    {"nDraw", "", Kind::Text, At<&TAdiCollectionItem::nDraw>},
});

// Measures such as pot, pesoL and pesoB are Kind::Text, so they are handled as text and not as
// decimals. Chassi decides about the whole group: WriteItem leaves the section out without it, and
// ReadItem ignores a section where it is not filled.
constexpr auto kVeiculo = std::to_array<Field<TveicProd>>({
    {"tpOP", "", Kind::Code, At<&TveicProd::tpOP>, "0"},
    {"Chassi", "", Kind::Text, At<&TveicProd::chassi>},
    {"cCor", "", Kind::Text, At<&TveicProd::cCor>},
    {"xCor", "", Kind::Text, At<&TveicProd::xCor>},
    {"pot", "", Kind::Text, At<&TveicProd::pot>},
    {"Cilin", "Cilin|CM3", Kind::Text, At<&TveicProd::Cilin>},
    {"pesoL", "", Kind::Text, At<&TveicProd::pesoL>},
    {"pesoB", "", Kind::Text, At<&TveicProd::pesoB>},
    {"nSerie", "", Kind::Text, At<&TveicProd::nSerie>},
    {"tpComb", "", Kind::Text, At<&TveicProd::tpComb>},
    {"nMotor", "", Kind::Text, At<&TveicProd::nMotor>},
    {"CMT", "CMT|CMKG", Kind::Text, At<&TveicProd::CMT>},
    {"dist", "", Kind::Text, At<&TveicProd::dist>},
    {"anoMod", "", Kind::Integer, At<&TveicProd::anoMod>},
    {"anoFab", "", Kind::Integer, At<&TveicProd::anoFab>},
    {"tpPint", "", Kind::Text, At<&TveicProd::tpPint>},
    {"tpVeic", "", Kind::Integer, At<&TveicProd::tpVeic>},
    {"espVeic", "", Kind::Integer, At<&TveicProd::espVeic>},
    {"VIN", "", Kind::Text, At<&TveicProd::VIN>},
    {"condVeic", "", Kind::Code, At<&TveicProd::condVeic>, "1"},
    {"cMod", "", Kind::Text, At<&TveicProd::cMod>},
    {"cCorDENATRAN", "", Kind::Text, At<&TveicProd::cCorDENATRAN>},
    {"lota", "", Kind::Integer, At<&TveicProd::lota>},
    {"tpRest", "", Kind::Integer, At<&TveicProd::tpRest>},
});

// Written by layout version; all read.
constexpr auto kMedicamento40 = std::to_array<Field<TmedCollectionItem>>({
    {"cProdANVISA", "", Kind::Text, At<&TmedCollectionItem::cProdANVISA>},
    {"xMotivoIsencao", "", Kind::Text, At<&TmedCollectionItem::xMotivoIsencao>},
    {"vPMC", "", Kind::Money, At<&TmedCollectionItem::vPMC>},
});
// For layouts below 4, where an entry is identified by its batch nLote; kMedicamento40 has
// cProdANVISA instead.
constexpr auto kMedicamentoOld = std::to_array<Field<TmedCollectionItem>>({
    {"nLote", "", Kind::Text, At<&TmedCollectionItem::nLote>},
    {"qLote", "", Kind::Money, At<&TmedCollectionItem::qLote>},
    {"dFab", "", Kind::Date, At<&TmedCollectionItem::dFab>, "0"},
    {"dVal", "", Kind::Date, At<&TmedCollectionItem::dVal>, "0"},
    {"vPMC", "", Kind::Money, At<&TmedCollectionItem::vPMC>},
});
// The union of the two written tables, so reading does not depend on the layout version. A field
// added to either of them has to be added here too, or it will be written and not read back.
constexpr auto kMedicamentoRead = std::to_array<Field<TmedCollectionItem>>({
    {"nLote", "", Kind::Text, At<&TmedCollectionItem::nLote>},
    {"cProdANVISA", "", Kind::Text, At<&TmedCollectionItem::cProdANVISA>},
    {"xMotivoIsencao", "", Kind::Text, At<&TmedCollectionItem::xMotivoIsencao>},
    {"qLote", "", Kind::Money, At<&TmedCollectionItem::qLote>},
    {"dFab", "", Kind::Date, At<&TmedCollectionItem::dFab>, "0"},
    {"dVal", "", Kind::Date, At<&TmedCollectionItem::dVal>, "0"},
    {"vPMC", "", Kind::Money, At<&TmedCollectionItem::vPMC>},
});

constexpr auto kArma = std::to_array<Field<TarmaCollectionItem>>({
    {"tpArma", "", Kind::Code, At<&TarmaCollectionItem::tpArma>, "0"},
    {"nSerie", "", Kind::Text, At<&TarmaCollectionItem::nSerie>},
    {"nCano", "", Kind::Text, At<&TarmaCollectionItem::nCano>},
    {"descr", "", Kind::Text, At<&TarmaCollectionItem::descr>},
});

// Holds only the plain fields of TComb. The origins, CIDE, encerrante and the ICMS groups inside
// it have their own tables and sections, which WriteFuel and ReadFuel handle one by one.
constexpr auto kCombustivel = std::to_array<Field<TComb>>({
    {"cProdANP", "", Kind::Integer, At<&TComb::cProdANP>},
    {"pMixGN", "", Kind::Money, At<&TComb::pMixGN>},
    {"descANP", "", Kind::Text, At<&TComb::descANP>},
    {"pGLP", "", Kind::Money, At<&TComb::pGLP>},
    {"pGNn", "", Kind::Money, At<&TComb::pGNn>},
    {"pGNi", "", Kind::Money, At<&TComb::pGNi>},
    {"vPart", "", Kind::Money, At<&TComb::vPart>},
    {"CODIF", "", Kind::Text, At<&TComb::CODIF>},
    {"qTemp", "", Kind::Money, At<&TComb::qTemp>},
    {"UFCons", "", Kind::Text, At<&TComb::UFcons>},
    {"pBio", "", Kind::Money, At<&TComb::pBio>},
});

// One entry per origin of the fuel; in reading, cUFOrig must be filled for the entry to count.
constexpr auto kOrigComb = std::to_array<Field<TorigCombCollectionItem>>({
    {"indImport", "", Kind::Code, At<&TorigCombCollectionItem::indImport>, "0"},
    {"cUFOrig", "", Kind::Integer, At<&TorigCombCollectionItem::cUFOrig>},
    {"pOrig", "", Kind::Money, At<&TorigCombCollectionItem::pOrig>},
});

constexpr auto kCIDE = std::to_array<Field<TCIDE>>({
    {"qBCprod", "", Kind::Money, At<&TCIDE::qBCProd>},
    {"vAliqProd", "", Kind::Money, At<&TCIDE::vAliqProd>},
    {"vCIDE", "", Kind::Money, At<&TCIDE::vCIDE>},
});

constexpr auto kEncerrante = std::to_array<Field<Tencerrante>>({
    {"nBico", "", Kind::Integer, At<&Tencerrante::nBico>},
    {"nBomba", "", Kind::Integer, At<&Tencerrante::nBomba>},
    {"nTanque", "", Kind::Integer, At<&Tencerrante::nTanque>},
    {"vEncIni", "", Kind::Money, At<&Tencerrante::vEncIni>},
    {"vEncFin", "", Kind::Money, At<&Tencerrante::vEncFin>},
});

constexpr auto kICMSComb = std::to_array<Field<TICMSComb>>({
    {"vBCICMS", "", Kind::Money, At<&TICMSComb::vBCICMS>},
    {"vICMS", "", Kind::Money, At<&TICMSComb::vICMS>},
    {"vBCICMSST", "", Kind::Money, At<&TICMSComb::vBCICMSST>},
    {"vICMSST", "", Kind::Money, At<&TICMSComb::vICMSST>},
});

// vBCICMSSTDest decides about this group: it is written when above zero and read when filled.
// vBCICMSSTCons does the same for kICMSCons.
constexpr auto kICMSInter = std::to_array<Field<TICMSInter>>({
    {"vBCICMSSTDest", "", Kind::Money, At<&TICMSInter::vBCICMSSTDest>},
    {"vICMSSTDest", "", Kind::Money, At<&TICMSInter::vICMSSTDest>},
});

constexpr auto kICMSCons = std::to_array<Field<TICMSCons>>({
    {"vBCICMSSTCons", "", Kind::Money, At<&TICMSCons::vBCICMSSTCons>},
    {"vICMSSTCons", "", Kind::Money, At<&TICMSCons::vICMSSTCons>},
    {"UFCons", "", Kind::Text, At<&TICMSCons::UFcons>},
});

constexpr auto kObsItem = std::to_array<Field<TobsItem>>({
    {"xCampo", "", Kind::Text, At<&TobsItem::xCampo>},
    {"xTexto", "", Kind::Text, At<&TobsItem::xTexto>},
});

// Writes entries of a list inside item i as prefix + i + n; `take` tells whether
// an entry is written and `stop` whether the list is cut there.
template <typename T, std::size_t N, typename Take>
void WriteItemList(const WriteContext& ctx, std::string_view prefix, int i,
                   const TModelList<T>& list, const std::array<Field<T>, N>& fields, Take take,
                   bool stopAtFirstSkipped) {
  // Counts the entries written, not those visited, so a skipped one leaves no gap at which
  // ReadItemList would end. With three detExport entries in item 2 and the middle one blank, the
  // sections are detExport002001 and detExport002002.
  int n = 0;
  for (const T* entry : list) {
    if (!take(*entry)) {
      // Either the first rejected entry ends the list and later ones are dropped even if filled,
      // or only that entry is passed over.
      if (stopAtFirstSkipped) break;
      continue;
    }
    // The number is held against the same kMaxEntries3 at which ReadItemList stops looking, before
    // the section is begun.
    CheckListSize(++n, kMaxEntries3, prefix);
    ctx.out.Begin(SectionName(prefix, {{i, 3}, {n, 3}}));
    WriteFields<T>(ctx, *entry, fields);
  }
}

// Reads entries from n = 1 while `present` holds for the section (first name
// found, else the second).
template <typename T, std::size_t N, typename Present>
void ReadItemList(const ReadContext& ctx, std::string_view first, std::string_view second, int i,
                  TModelList<T>& list, const std::array<Field<T>, N>& fields, Present present) {
  for (int n = 1; n <= kMaxEntries3; ++n) {
    // FindEither chooses by existence, not by content: a blank section under the first name hides
    // a filled one under the second.
    const IniSection* section = ctx.ini.FindEither(SectionName(first, {{i, 3}, {n, 3}}),
                                                   SectionName(second, {{i, 3}, {n, 3}}));
    // The pointer is null when neither name exists, so each predicate passed in must cope with
    // null. It is asked before list.New(), so the end of the list leaves no blank entry behind.
    if (!present(section)) return;
    ReadFields<T>(ctx, section, *list.New(), fields);
  }
}

// Writes the declarations of item i and, under each, its additions. The section names nest the
// numbers: LADI001002003 is the third addition of the second declaration of item 1.
void WriteDeclarations(const WriteContext& ctx, const TProd& prod, int i) {
  int d = 0;
  for (const TDICollectionItem* di : prod.DI) {
    // Ends the list instead of skipping, matching ReadDeclarations, which stops at the first
    // section without this number.
    if (di->nDi.empty()) break;
    CheckListSize(++d, kMaxEntries3, "DI");
    ctx.out.Begin(SectionName("DI", {{i, 3}, {d, 3}}));
    WriteFields<TDICollectionItem>(ctx, *di, kDI);
    // The additions are written without a filter, so their count is known beforehand and one check
    // ahead of the loop is enough; d is checked as it grows because the declaration list may be
    // cut.
    CheckListSize(di->adi.Count(), kMaxEntries3, "LADI");
    int a = 0;
    for (const TAdiCollectionItem* adi : di->adi) {
      ctx.out.Begin(SectionName("LADI", {{i, 3}, {d, 3}, {++a, 3}}));
      WriteFields<TAdiCollectionItem>(ctx, *adi, kAdi);
    }
  }
}

// Rebuilds the declarations by counting d up until a section is missing or has no number, and
// within each one counting a up in the same way. The numbers in the names alone tell which
// declaration an addition belongs to.
void ReadDeclarations(const ReadContext& ctx, TProd& prod, int i) {
  for (int d = 1; d <= kMaxEntries3; ++d) {
    const IniSection* section = ctx.ini.Find(SectionName("DI", {{i, 3}, {d, 3}}));
    if (!Filled(section, "NumeroDI|nDi")) return;
    TDICollectionItem& di = *prod.DI.New();
    ReadFields<TDICollectionItem>(ctx, section, di, kDI);
    for (int a = 1; a <= kMaxEntries3; ++a) {
      const IniSection* adi = ctx.ini.FindEither(SectionName("LADI", {{i, 3}, {d, 3}, {a, 3}}),
                                                 SectionName("adi", {{i, 3}, {d, 3}, {a, 3}}));
      // "FIM" is the end mark: it stands in when the section or the key is absent, and the same
      // word written as the value also ends the additions, as does an empty one.
      const std::string number = ValueOr(adi, "nAdicao|NumeroAdicao", "FIM");
      if (number.empty() || number == "FIM") break;
      // Converted before adi.New(), so a text that is no whole number raises the error without
      // leaving a half-filled addition. ParseInteger also takes hexadecimal, so "0x10" counts as
      // 16.
      const auto nAdicao = ParseInteger(number);
      if (!nAdicao) throw EConvertError("'" + number + "' não é um valor inteiro válido");
      TAdiCollectionItem& entry = *di.adi.New();
      entry.nAdicao = *nAdicao;
      // The position is the default: a third addition without nSeqAdi gets 3.
      ReadValue(adi, "nSeqAdi", "", Kind::Integer, &entry.nSeqAdi, std::to_string(a), 0, ctx);
      // nAdicao and nSeqAdi are marked kNotRead in kAdi, so the values set just above are kept.
      ReadFields<TAdiCollectionItem>(ctx, adi, entry, kAdi);
    }
  }
}

// The product code decides about the whole group: at zero or below, neither the fuel section nor
// any of its subordinate sections is written, whatever they hold.
void WriteFuel(const WriteContext& ctx, const TComb& comb, int i) {
  if (comb.cProdANP <= 0) return;
  ctx.out.Begin(SectionName("Combustivel", {{i, 3}}));
  WriteFields<TComb>(ctx, comb, kCombustivel);
  CheckListSize(comb.origComb.Count(), kMaxEntries2, "origComb");
  int n = 0;
  for (const TorigCombCollectionItem* orig : comb.origComb) {
    // The origin number has two digits, not three as in the other lists: the first origin of item
    // 1 is origComb00101. ReadFuel has to build the name with the same width and ends at the same
    // kMaxEntries2.
    ctx.out.Begin(SectionName("origComb", {{i, 3}, {++n, 2}}));
    WriteFields<TorigCombCollectionItem>(ctx, *orig, kOrigComb);
  }
  // CIDE, encerrante and ICMSComb are begun without a condition. That is harmless for a group that
  // yields no key, because IniTextWriter puts out a header only together with its first key.
  ctx.out.Begin(SectionName("CIDE", {{i, 3}}));
  WriteFields<TCIDE>(ctx, comb.CIDE, kCIDE);
  ctx.out.Begin(SectionName("encerrante", {{i, 3}}));
  WriteFields<Tencerrante>(ctx, comb.encerrante, kEncerrante);
  ctx.out.Begin(SectionName("ICMSComb", {{i, 3}}));
  WriteFields<TICMSComb>(ctx, comb.ICMS, kICMSComb);
  if (comb.ICMSInter.vBCICMSSTDest > Currency()) {
    ctx.out.Begin(SectionName("ICMSInter", {{i, 3}}));
    WriteFields<TICMSInter>(ctx, comb.ICMSInter, kICMSInter);
  }
  if (comb.ICMSCons.vBCICMSSTCons > Currency()) {
    ctx.out.Begin(SectionName("ICMSCons", {{i, 3}}));
    WriteFields<TICMSCons>(ctx, comb.ICMSCons, kICMSCons);
  }
}

// Counterpart of WriteFuel, accepting "comb" as a second name for the main section. Without a
// filled cProdANP it returns at once, so CIDE and the other subordinate sections are not looked at
// even if present.
void ReadFuel(const ReadContext& ctx, TComb& comb, int i) {
  const IniSection* section = ctx.ini.FindEither(SectionName("Combustivel", {{i, 3}}),
                                                 SectionName("comb", {{i, 3}}));
  if (!Filled(section, "cProdANP")) return;
  ReadFields<TComb>(ctx, section, comb, kCombustivel);
  for (int n = 1; n <= kMaxEntries2; ++n) {
    const IniSection* orig = ctx.ini.Find(SectionName("origComb", {{i, 3}, {n, 2}}));
    // Leaves only the loop, not the method, since the remaining fuel sections still have to be
    // read.
    if (!Filled(orig, "cUFOrig")) break;
    ReadFields<TorigCombCollectionItem>(ctx, orig, *comb.origComb.New(), kOrigComb);
  }
  // For these three the result of Find goes on as it is, null included; the two groups after them
  // are read only when their base value is filled.
  ReadFields<TCIDE>(ctx, ctx.ini.Find(SectionName("CIDE", {{i, 3}})), comb.CIDE, kCIDE);
  ReadFields<Tencerrante>(ctx, ctx.ini.Find(SectionName("encerrante", {{i, 3}})), comb.encerrante,
                          kEncerrante);
  ReadFields<TICMSComb>(ctx, ctx.ini.Find(SectionName("ICMSComb", {{i, 3}})), comb.ICMS, kICMSComb);
  const IniSection* inter = ctx.ini.Find(SectionName("ICMSInter", {{i, 3}}));
  if (Filled(inter, "vBCICMSSTDest")) ReadFields<TICMSInter>(ctx, inter, comb.ICMSInter, kICMSInter);
  const IniSection* cons = ctx.ini.Find(SectionName("ICMSCons", {{i, 3}}));
  if (Filled(cons, "vBCICMSSTCons")) ReadFields<TICMSCons>(ctx, cons, comb.ICMSCons, kICMSCons);
}

// Used for both observations of an item, which differ only in the prefix. The text decides: an
// xCampo without xTexto is not written.
void WriteObservation(const WriteContext& ctx, std::string_view prefix, const TobsItem& obs, int i) {
  if (obs.xTexto.empty()) return;
  ctx.out.Begin(SectionName(prefix, {{i, 3}}));
  WriteFields<TobsItem>(ctx, obs, kObsItem);
}

}  // namespace

// Writes everything about one item. IniTextWriter assigns each key to the section begun last, so a
// group must be complete before the next Begin; moving a WriteFields call past another group would
// put its keys under the wrong header.
void WriteItem(const WriteContext& ctx, const TNFe& nfe, const TDet& det, int i) {
  const TProd& prod = det.Prod;
  ctx.out.Begin(SectionName("Produto", {{i, 3}}));
  WriteFields<TDet>(ctx, det, kProduto);
  // NVE and Rastro are cut at the first entry without its identifying value, whereas detExport
  // below passes over blank entries and goes on.
  WriteItemList(ctx, "NVE", i, prod.NVE, kNVE,
                [](const TNVECollectionItem& e) { return !e.NVE.empty(); }, true);
  WriteItemList(ctx, "Rastro", i, prod.rastro, kRastro,
                [](const TRastroCollectionItem& e) { return !e.nLote.empty(); }, true);
  WriteDeclarations(ctx, prod, i);
  WriteItemList(ctx, "detExport", i, prod.detExport, kDetExport,
                [](const TdetExportCollectionItem& e) {
                  return !e.nDraw.empty() || !e.nRE.empty() || !e.chNFe.empty();
                }, false);
  // The same two values are also fields of kProduto; this separate section appears only for a
  // percentage above zero.
  if (det.pDevol > Currency()) {
    ctx.out.Begin(SectionName("impostoDevol", {{i, 3}}));
    ctx.out.Key("pDevol", FormatDecimal(det.pDevol, ctx.fs));
    ctx.out.Key("vIPIDevol", FormatDecimal(det.vIPIDevol, ctx.fs));
  }
  if (!prod.veicProd.chassi.empty()) {
    ctx.out.Begin(SectionName("Veiculo", {{i, 3}}));
    WriteFields<TveicProd>(ctx, prod.veicProd, kVeiculo);
  }
  // The layout version chooses the medicine keys: from 4 on the ANVISA code and exemption reason,
  // before that batch, quantity and dates; vPMC belongs to both.
  const bool layout40 = nfe.infNFe.Versao() >= 4;
  // Accepts every entry, so the last argument of WriteItemList has no effect in the calls that use
  // it.
  const auto all = [](const auto&) { return true; };
  if (layout40) WriteItemList(ctx, "Medicamento", i, prod.med, kMedicamento40, all, false);
  else WriteItemList(ctx, "Medicamento", i, prod.med, kMedicamentoOld, all, false);
  WriteItemList(ctx, "Arma", i, prod.arma, kArma, all, false);
  WriteFuel(ctx, prod.comb, i);
  WriteItemTaxes(ctx, det, i);
  WriteObservation(ctx, "obsContItem", det.obsCont, i);
  WriteObservation(ctx, "obsFiscoItem", det.obsFisco, i);
}

// Reads item i and tells whether there was one. When no product code is found it returns false
// before touching nfe.Det, so a failed attempt leaves the invoice unchanged.
bool ReadItem(const ReadContext& ctx, TNFe& nfe, int i) {
  const IniSection* section = ctx.ini.FindEither(SectionName("Produto", {{i, 3}}),
                                                 SectionName("det", {{i, 3}}));
  if (ValueOr(section, "Codigo|cProd", "FIM") == "FIM") return false;
  TDet& det = *nfe.Det.New();
  TProd& prod = det.Prod;
  // The number comes from the section name, not from the nItem key, so Produto003 read with i = 3
  // is item 3 whatever that key says.
  prod.nItem = i;
  ReadFields<TDet>(ctx, section, det, kProduto);
  // These three must follow ReadFields, because they fall back on uCom, qCom and vUnCom, which it
  // has just filled.
  prod.uTrib = ValueOr(section, "uTrib", prod.uCom);
  const std::string* qTrib = FirstPresent(section, "qTrib");
  // The fallback covers an absent key as well as a text that is no number: with qCom 10, a missing
  // qTrib and a qTrib of "abc" both give 10. A written "0" is a valid number and stays zero.
  // vUnTrib follows the same rule.
  prod.qTrib = (qTrib != nullptr ? ParseCurrency(*qTrib) : std::nullopt).value_or(prod.qCom);
  const std::string* vUnTrib = FirstPresent(section, "vUnTrib");
  prod.vUnTrib = (vUnTrib != nullptr ? ParseDecimal(*vUnTrib) : std::nullopt).value_or(prod.vUnCom);

  ReadItemList(ctx, "NVE", "NVE", i, prod.NVE, kNVE,
               [](const IniSection* s) { return Filled(s, "NVE"); });
  ReadItemList(ctx, "Rastro", "Rastro", i, prod.rastro, kRastro,
               [](const IniSection* s) { return Filled(s, "nLote"); });
  ReadDeclarations(ctx, prod, i);
  // One of the three keys is enough, the same test that WriteItem applies to the members.
  ReadItemList(ctx, "detExport", "detExport", i, prod.detExport, kDetExport,
               [](const IniSection* s) {
                 return Filled(s, "nRE") || Filled(s, "chNFe") || Filled(s, "nDraw");
               });
  // Read after the product section, which can carry the same two keys, so a filled pDevol here has
  // the last word.
  const IniSection* devol = ctx.ini.Find(SectionName("impostoDevol", {{i, 3}}));
  if (Filled(devol, "pDevol")) {
    ReadValue(devol, "pDevol", "", Kind::Money, &det.pDevol, "", 0, ctx);
    ReadValue(devol, "vIPIDevol", "", Kind::Money, &det.vIPIDevol, "", 0, ctx);
  }
  const IniSection* veiculo = ctx.ini.FindEither(SectionName("Veiculo", {{i, 3}}),
                                                 SectionName("veicProd", {{i, 3}}));
  if (Filled(veiculo, "Chassi")) ReadFields<TveicProd>(ctx, veiculo, prod.veicProd, kVeiculo);
  // Two keys can identify an entry because the layouts differ: sections written for layout 4 carry
  // cProdANVISA but no nLote, older ones the reverse.
  ReadItemList(ctx, "Medicamento", "med", i, prod.med, kMedicamentoRead,
               [](const IniSection* s) { return Filled(s, "cProdANVISA") || Filled(s, "nLote"); });
  ReadItemList(ctx, "Arma", "Arma", i, prod.arma, kArma,
               [](const IniSection* s) { return Filled(s, "nSerie"); });
  ReadFuel(ctx, prod.comb, i);
  ReadItemTaxes(ctx, det, i);
  // No check of xTexto here, unlike in WriteObservation: a section that has only xCampo is read as
  // well.
  ReadFields<TobsItem>(ctx, ctx.ini.Find(SectionName("obsContItem", {{i, 3}})), det.obsCont, kObsItem);
  ReadFields<TobsItem>(ctx, ctx.ini.Find(SectionName("obsFiscoItem", {{i, 3}})), det.obsFisco,
                       kObsItem);
  return true;
}

}  // namespace velnor::exchange
