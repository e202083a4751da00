// The note's items with their product, product details and taxes.

#include <array>
#include <string>

#include "operations/assembly/column_mapping.h"
#include "operations/assembly/mapping_tables.h"
#include "operations/assembly/note_assembly.h"

namespace velnor::assembly {
namespace {

using ItemMap = MappingsOf<TDetCollectionItem>;
// Rows carrying this condition leave their field as it was when the column is empty; rows without
// it are written either way.
constexpr When kNotEmpty = When::NotEmpty;

// Each accessor returns a reference, so the same row can write the field here and be read the
// other way through ProductMappings; renaming a column or moving a field affects both directions.
// The rows take the whole item and not just `Prod` because DescAdicional lands in `infAdProd`,
// which sits beside it. The NumItem row also feeds the key that AssembleItem builds afterwards.
const auto kProduct = std::to_array<ItemMap::Row>({
    ItemMap::Whole("NumItem", [](TDetCollectionItem& d) -> auto& { return d.Prod.nItem; }),
    ItemMap::Text("Codigo", [](TDetCollectionItem& d) -> auto& { return d.Prod.cProd; }),
    ItemMap::Text("CodEAN", [](TDetCollectionItem& d) -> auto& { return d.Prod.cEAN; }),
    ItemMap::Text("Descricao", [](TDetCollectionItem& d) -> auto& { return d.Prod.xProd; }),
    ItemMap::Text("NCM", [](TDetCollectionItem& d) -> auto& { return d.Prod.NCM; }),
    ItemMap::Text("CEST", [](TDetCollectionItem& d) -> auto& { return d.Prod.CEST; }),
    ItemMap::Text("CFOP", [](TDetCollectionItem& d) -> auto& { return d.Prod.CFOP; }),
    ItemMap::Text("Unidade", [](TDetCollectionItem& d) -> auto& { return d.Prod.uCom; }),
    ItemMap::Number("Quantidade", [](TDetCollectionItem& d) -> auto& { return d.Prod.qCom; }),
    ItemMap::Float("ValorUnit", [](TDetCollectionItem& d) -> auto& { return d.Prod.vUnCom; }),
    ItemMap::Number("ValorTotal", [](TDetCollectionItem& d) -> auto& { return d.Prod.vProd; }),
    ItemMap::Text("CodEANTrib", [](TDetCollectionItem& d) -> auto& { return d.Prod.cEANTrib; }),
    ItemMap::Text("UnidadeTrib", [](TDetCollectionItem& d) -> auto& { return d.Prod.uTrib; }),
    ItemMap::Number("QuantidadeTrib",
                    [](TDetCollectionItem& d) -> auto& { return d.Prod.qTrib; }),
    ItemMap::Float("ValorUnitTrib",
                   [](TDetCollectionItem& d) -> auto& { return d.Prod.vUnTrib; }),
    ItemMap::Number("ValorFrete", [](TDetCollectionItem& d) -> auto& { return d.Prod.vFrete; }),
    ItemMap::Number("ValorSeguro", [](TDetCollectionItem& d) -> auto& { return d.Prod.vSeg; }),
    ItemMap::Number("ValorDesc", [](TDetCollectionItem& d) -> auto& { return d.Prod.vDesc; }),
    ItemMap::Number("ValorOutDesp",
                    [](TDetCollectionItem& d) -> auto& { return d.Prod.vOutro; }),
    ItemMap::Text("cBenef", [](TDetCollectionItem& d) -> auto& { return d.Prod.cBenef; }),
    ItemMap::Text("DescAdicional", [](TDetCollectionItem& d) -> auto& { return d.infAdProd; },
                  kNotEmpty),
    ItemMap::Text("NPedCompra", [](TDetCollectionItem& d) -> auto& { return d.Prod.xPed; },
                  kNotEmpty),
    ItemMap::Text("ItPedCompra", [](TDetCollectionItem& d) -> auto& { return d.Prod.nItemPed; },
                  kNotEmpty),
    ItemMap::Text("NFCI", [](TDetCollectionItem& d) -> auto& { return d.Prod.nFCI; }, kNotEmpty),
});

using DIMap = MappingsOf<TDICollectionItem>;
// Plain fields of a declaration. The transport route and the kind of intermediation are enums, so
// AssembleImportDeclaration sets them separately with PositionOf.
const auto kDeclaration = std::to_array<DIMap::Row>({
    DIMap::Text("NumDocImp", [](TDICollectionItem& d) -> auto& { return d.nDi; }),
    DIMap::Date("DataRegDI", [](TDICollectionItem& d) -> auto& { return d.dDi; }),
    DIMap::Text("LocDesemb", [](TDICollectionItem& d) -> auto& { return d.xLocDesemb; }),
    DIMap::Text("UFDesemb", [](TDICollectionItem& d) -> auto& { return d.UFDesemb; }),
    DIMap::Date("DataDesemb", [](TDICollectionItem& d) -> auto& { return d.dDesemb; }),
    DIMap::Text("CodExportador", [](TDICollectionItem& d) -> auto& { return d.cExportador; }),
    DIMap::Number("vAFRMM", [](TDICollectionItem& d) -> auto& { return d.vAFRMM; }),
    DIMap::Text("CNPJ", [](TDICollectionItem& d) -> auto& { return d.CNPJ; }),
    DIMap::Text("UFTerceiro", [](TDICollectionItem& d) -> auto& { return d.UFTerceiro; }),
});

using AdiMap = MappingsOf<TAdiCollectionItem>;
// These columns come from tbDetDIImportacao and fill one `adi` entry nested inside the
// declaration, not the product itself.
const auto kAddition = std::to_array<AdiMap::Row>({
    AdiMap::Whole("NumAdi", [](TAdiCollectionItem& d) -> auto& { return d.nAdicao; }),
    AdiMap::Whole("NumSeqItDI", [](TAdiCollectionItem& d) -> auto& { return d.nSeqAdi; }),
    AdiMap::Text("CodFab", [](TAdiCollectionItem& d) -> auto& { return d.cFabricante; }),
    AdiMap::Number("VlDescIt", [](TAdiCollectionItem& d) -> auto& { return d.vDescDI; }),
});


using VeicMap = MappingsOf<TveicProd>;
// TipoOp and CondVeic are left out because they need a code table to become enums; AssembleVehicle
// maps them around this table.
const auto kVehicle = std::to_array<VeicMap::Row>({
    VeicMap::Text("NumChassi", [](TveicProd& v) -> auto& { return v.chassi; }),
    VeicMap::Text("CodCor", [](TveicProd& v) -> auto& { return v.cCor; }),
    VeicMap::Text("DescCor", [](TveicProd& v) -> auto& { return v.xCor; }),
    VeicMap::Text("Potencia", [](TveicProd& v) -> auto& { return v.pot; }),
    VeicMap::Text("Cilindrada", [](TveicProd& v) -> auto& { return v.Cilin; }),
    VeicMap::Text("PesoL", [](TveicProd& v) -> auto& { return v.pesoL; }),
    VeicMap::Text("PesoB", [](TveicProd& v) -> auto& { return v.pesoB; }),
    VeicMap::Text("Serial", [](TveicProd& v) -> auto& { return v.nSerie; }),
    VeicMap::Text("TpComb", [](TveicProd& v) -> auto& { return v.tpComb; }),
    VeicMap::Text("NumMotor", [](TveicProd& v) -> auto& { return v.nMotor; }),
    VeicMap::Text("CMT", [](TveicProd& v) -> auto& { return v.CMT; }),
    VeicMap::Text("DistEixos", [](TveicProd& v) -> auto& { return v.dist; }),
    VeicMap::Whole("AnoModFab", [](TveicProd& v) -> auto& { return v.anoMod; }),
    VeicMap::Whole("AnoFab", [](TveicProd& v) -> auto& { return v.anoFab; }),
    VeicMap::Text("TpPintura", [](TveicProd& v) -> auto& { return v.tpPint; }),
    VeicMap::Whole("TpVeiculo", [](TveicProd& v) -> auto& { return v.tpVeic; }),
    VeicMap::Whole("EspVeiculo", [](TveicProd& v) -> auto& { return v.espVeic; }),
    VeicMap::Text("CondVIN", [](TveicProd& v) -> auto& { return v.VIN; }),
    VeicMap::Text("CodMarcaMod", [](TveicProd& v) -> auto& { return v.cMod; }),
    VeicMap::Text("CodCorDenatran", [](TveicProd& v) -> auto& { return v.cCorDENATRAN; }),
    VeicMap::Whole("CapLotacao", [](TveicProd& v) -> auto& { return v.lota; }),
    VeicMap::Whole("Restricao", [](TveicProd& v) -> auto& { return v.tpRest; }),
});

using MedMap = MappingsOf<TmedCollectionItem>;
// Unlike the other detail groups, these columns are read from the item's own row in TbItensNota,
// so no lookup is needed; AssembleItem uses NLOTE to decide whether the group exists.
const auto kMedicine = std::to_array<MedMap::Row>({
    MedMap::Text("NLOTE", [](TmedCollectionItem& m) -> auto& { return m.nLote; }),
    MedMap::Number("QLote", [](TmedCollectionItem& m) -> auto& { return m.qLote; }),
    MedMap::Date("DFabMed", [](TmedCollectionItem& m) -> auto& { return m.dFab; }),
    MedMap::DateAndTime("DValMed", [](TmedCollectionItem& m) -> auto& { return m.dVal; }),
    MedMap::Number("VPMC", [](TmedCollectionItem& m) -> auto& { return m.vPMC; }),
    MedMap::Text("cProdANVISA", [](TmedCollectionItem& m) -> auto& { return m.cProdANVISA; }),
});

using RastroMap = MappingsOf<TRastroCollectionItem>;
// Applied once per matching row of TbRastro, with a new `rastro` entry as the target each time.
const auto kBatch = std::to_array<RastroMap::Row>({
    RastroMap::Text("nLote", [](TRastroCollectionItem& r) -> auto& { return r.nLote; }),
    RastroMap::Number("qLote", [](TRastroCollectionItem& r) -> auto& { return r.qLote; }),
    RastroMap::Date("dFab", [](TRastroCollectionItem& r) -> auto& { return r.dFab; }),
    RastroMap::Date("dVal", [](TRastroCollectionItem& r) -> auto& { return r.dVal; }),
    RastroMap::Text("cAgreg", [](TRastroCollectionItem& r) -> auto& { return r.cAgreg; }),
});

using CombMap = MappingsOf<TComb>;
// No row is conditional, so once a fuel row is found its empty columns are applied too.
const auto kFuel = std::to_array<CombMap::Row>({
    CombMap::Whole("CodProdANP", [](TComb& c) -> auto& { return c.cProdANP; }),
    CombMap::Text("CodAutor", [](TComb& c) -> auto& { return c.CODIF; }),
    CombMap::Number("QtdComb", [](TComb& c) -> auto& { return c.qTemp; }),
    CombMap::Text("UFCons", [](TComb& c) -> auto& { return c.UFcons; }),
    CombMap::Text("descANP", [](TComb& c) -> auto& { return c.descANP; }),
    CombMap::Number("pGLP", [](TComb& c) -> auto& { return c.pGLP; }),
    CombMap::Number("pGNn", [](TComb& c) -> auto& { return c.pGNn; }),
    CombMap::Number("pGNi", [](TComb& c) -> auto& { return c.pGNi; }),
    CombMap::Number("vPart", [](TComb& c) -> auto& { return c.vPart; }),
    CombMap::Number("pBio", [](TComb& c) -> auto& { return c.pBio; }),
});

// What ties an item to its rows in the detail tables. Import declarations and additions are looked
// up by code and number together, vehicles and fuel by code alone, and batches by number alone.
struct ItemKey {
  std::string code;
  // Taken from the already mapped `nItem`, so it is meaningful only after AssembleProduct has run.
  std::int32_t number = 0;
};

// Fills the product part of a newly added item. It has to run before the detail groups, since
// their key uses the item number it maps.
void AssembleProduct(const StagedRow& item, TDetCollectionItem& det) {
  ApplyMappings(item, det, kProduct);
  det.Prod.EXTIPI.clear();
  // Only the exact text "0" keeps the item out of the note's total; an empty column or another
  // value counts it in.
  det.Prod.IndTot = item.Text("IndTot") == "0" ? itNaoSomaTotalNFe : itSomaTotalNFe;
  const Currency devolvido = item.Number("vIPIDevol");
  // A returned IPI is recorded as a full return: 12.50 in the column gives `pDevol` 100 and
  // `vIPIDevol` 12.50. Zero or a negative amount leaves both fields untouched.
  if (devolvido > Currency()) {
    det.pDevol = Currency::FromInteger(100);
    det.vIPIDevol = devolvido;
  }
}

// Adds at most one declaration to the item, holding at most one addition. Both tables are matched
// on the same code and number.
void AssembleImportDeclaration(NoteAssembly& a, const ItemKey& key, TProd& prod) {
  MemTable& declarations = a.tables.tbDetImportacao;
  if (declarations.IsEmpty()) return;
  MemTable& additions = a.tables.tbDetDIImportacao;
  // The order of the values must follow the field list "CodItem;NumItem" given to both lookups.
  const std::vector<TableValue> values{key.code, key.number};
  const bool found = LocateNoteRow(declarations, a.sequence, "CodItem;NumItem", values);
  const bool addition = LocateNoteRow(additions, a.sequence, "CodItem;NumItem", values);
  // An addition without its declaration is dropped, because it has no parent entry to go into.
  if (!found) return;
  // The entry is created only after a match, so an item without a declaration gets no blank one.
  TDICollectionItem& di = *prod.DI.New();
  const StagedRow row = a.Row(declarations);
  ApplyMappings(row, di, kDeclaration);
  di.tpViaTransp = PositionOf<TpcnTipoViaTransp>(row, "tpViaTransp", 13, 1);
  di.tpIntermedio = PositionOf<TpcnTipoIntermedio>(row, "tpIntermedio", 3, 1);
  if (addition) ApplyMappings(a.Row(additions), *di.adi.New(), kAddition);
}

// Fills the product's single `veicProd` record in place, so nothing is appended, and an item whose
// code has no vehicle row keeps the record as it was. The emptiness test comes first to avoid a
// search in an empty table.
void AssembleVehicle(NoteAssembly& a, const ItemKey& key, TProd& prod) {
  MemTable& vehicles = a.tables.TbDetVeiculos;
  if (vehicles.IsEmpty() || !LocateNoteRow(vehicles, a.sequence, "CodItem", {key.code})) return;
  const StagedRow row = a.Row(vehicles);
  MapCode(row, "TipoOp", kTpcnTipoOperacaoCodes, prod.veicProd.tpOP);
  ApplyMappings(row, prod.veicProd, kVehicle);
  MapCode(row, "CondVeic", kTpcnCondicaoVeiculoCodes, prod.veicProd.condVeic);
}

// Adds a `rastro` entry for every batch of this item. The walk covers the note's batches as a
// whole, so the number filter does the selection: with rows numbered 1, 1 and 2, item 1 gets two
// entries and item 2 gets one.
void AssembleBatches(NoteAssembly& a, const ItemKey& key, TProd& prod) {
  MemTable& batches = a.tables.TbRastro;
  // Made once, before the walk: the row reads whichever record the table currently stands on, so
  // it follows the loop.
  const StagedRow row = a.Row(batches);
  ForEachNoteRow(batches, a.sequence, [&] {
    if (row.Whole("NumItem") == key.number) ApplyMappings(row, *prod.rastro.New(), kBatch);
  });
}

// Works like AssembleVehicle: found by product code, written in place into `comb`, and skipped
// when the table is empty or has no match.
void AssembleFuel(NoteAssembly& a, const ItemKey& key, TProd& prod) {
  MemTable& fuel = a.tables.tbDetComb;
  if (fuel.IsEmpty() || !LocateNoteRow(fuel, a.sequence, "CodItem", {key.code})) return;
  ApplyMappings(a.Row(fuel), prod.comb, kFuel);
}

// Builds one item from its staged row, going from the product to the details that depend on its
// key, then to the taxes.
void AssembleItem(NoteAssembly& a, const StagedRow& item) {
  TDetCollectionItem& det = *a.nfe.Det.New();
  AssembleProduct(item, det);
  // The number is read back from the mapped product, not from the row again, so this line must
  // stay after AssembleProduct.
  const ItemKey key{item.Text("Codigo"), det.Prod.nItem};
  AssembleImportDeclaration(a, key, det.Prod);
  AssembleVehicle(a, key, det.Prod);
  // A filled NLOTE is the sign of a medicine; without this test other products would carry a blank
  // `med` entry.
  if (!item.Empty("NLOTE")) ApplyMappings(item, *det.Prod.med.New(), kMedicine);
  AssembleBatches(a, key, det.Prod);
  AssembleFuel(a, key, det.Prod);
  AssembleItemTaxes(item, det);
}

}  // namespace

// The span views the table above without copying it, and the table lives as long as the program,
// so callers may keep it.
std::span<const ColumnMapping<TDetCollectionItem>> ProductMappings() { return kProduct; }

// Entry point for the note's items. It prepares the tables' indexes, then adds one `Det` entry for
// each item row that belongs to the note.
void AssembleItems(NoteAssembly& a) {
  MemTable& items = a.tables.TbItensNota;
  if (!items.Active()) items.Open();
  // The index makes the walk go by item number within the note, which sets the order of the
  // entries in `Det`.
  items.SetIndexFieldNames("Nota;NumItem");
  // Three of the four lookups' key fields begin with CodItem or consist of it, hence this index.
  // TbRastro is absent because AssembleBatches walks its rows instead of searching by code.
  for (MemTable* details : {&a.tables.tbDetImportacao, &a.tables.tbDetDIImportacao,
                            &a.tables.TbDetVeiculos, &a.tables.tbDetComb})
    if (!details->IsEmpty()) details->SetIndexFieldNames("CodItem");
  const std::string number = a.note.Text("NumeroNota");
  const StagedRow item = a.Row(items);
  // A row must pass two tests: the walk selects by the note's sequence, and the body then requires
  // the same note number. The numbers are compared as strings, so "0123" would not match "123".
  ForEachNoteRow(items, a.sequence, [&] {
    if (item.Text("Nota") == number) AssembleItem(a, item);
  });
}

}  // namespace velnor::assembly
