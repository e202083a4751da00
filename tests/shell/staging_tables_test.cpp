/*
 * Pins the layout of the staging tables and the numbering that ties their rows to a note. The
 * first test hands table definitions to ExpectStructure, which drops the hidden fields and checks
 * the rest by position, so a field inserted ahead of a checked one fails here. The second works on
 * live tables: it posts two notes with an item and a payment each, then reads back the note number
 * held by the rows.
 */
#include "shell/txt/staging_tables.h"

#include <gtest/gtest.h>

namespace velnor {
namespace {

// Published fields (hidden ones left out) of a table: count, and name, type and
// size of some of them by position (from 1).
struct Spot {
  int position;
  const char* name;
  FieldType type;
  int size;
};

// A wrong count does not stop the check, so one run reports the count and the spots that moved.
// The two traces put the table and field name on each failure, which would otherwise point only at
// this shared helper.
void ExpectStructure(const TableDef& def, int published, std::initializer_list<Spot> spots) {
  SCOPED_TRACE(def.name);
  std::vector<FieldDef> fields;
  for (const FieldDef& f : def.fields)
    if (!f.Hidden()) fields.push_back(f);
  EXPECT_EQ(static_cast<int>(fields.size()), published);
  for (const Spot& s : spots) {
    SCOPED_TRACE(s.name);
    // Position 1 reads index 0. at() throws for a position past the end, so a table that is too
    // short fails the test instead of reading outside the vector.
    const FieldDef& f = fields.at(static_cast<std::size_t>(s.position - 1));
    EXPECT_EQ(f.name, s.name);
    EXPECT_EQ(f.type, s.type);
    EXPECT_EQ(f.size, s.size);
  }
}

constexpr FieldType S = FieldType::String;
constexpr FieldType C = FieldType::Currency;
constexpr FieldType I = FieldType::Integer;
constexpr FieldType M = FieldType::Memo;

TEST(StagingTables, StructuresFollowThePublishedOrder) {
  ExpectStructure(NotasTableDef(), 187,
                  {{1, "ControleInterno", S, 9}, {3, "NumeroNota", S, 9}, {6, "TpPagto", S, 20},
                   {9, "InfAdic", M, 0}, {21, "EmitCNPJ", S, 20}, {43, "DestComplemento", S, 60},
                   {55, "TotBCICMS", C, 0}, {73, "TotValCredICMS", C, 0},
                   {82, "TotRetPrev", C, 0}, {93, "TranspMarca", S, 60}, {96, "TranspPesoL", S, 19},
                   {120, "ChaveRef", S, 44}, {134, "ChaveRef15", S, 44},
                   {155, "TotNumItens", I, 0}, {165, "nFat_fat", S, 60},
                   {174, "vICMSUFRemet", C, 0}, {181, "infrespTec_fone", S, 14},
                   {187, "vICMSMonoRet", C, 0}});
  ExpectStructure(ItensNotaTableDef(), 106,
                  {{1, "Codigo", S, 60}, {3, "NumItem", I, 0}, {13, "Nota", S, 9},
                   {16, "ValorLiquido", C, 0}, {31, "ValorTributos", S, 20},
                   {44, "ValorCredSN", S, 20}, {84, "cProdANVISA", S, 13},
                   {98, "vICMSSubstituto", S, 20}, {102, "GrupoRepasseICMSST", S, 1},
                   {106, "vICMSMonoRet", C, 0}});
  // Installments 1 to 12 keep number, date and value together, so Parc12Valor sits at 12 * 3 = 36.
  // Installments 13 to 20 are grouped by kind: eight numbers from 37, eight dates from 45, eight
  // values up to 60, then NumeroNota at 61.
  ExpectStructure(ParcelasTableDef(), 61,
                  {{1, "Parc1Numero", S, 60}, {2, "Parc1Data", S, 10}, {36, "Parc12Valor", C, 0},
                   {37, "Parc13Numero", S, 60}, {45, "Parc13Data", S, 20},
                   {60, "Parc20Valor", C, 0}, {61, "NumeroNota", S, 20}});
  ExpectStructure(PagamentosTableDef(), 8, {{2, "ValorPg", C, 0}, {8, "cAut", S, 128}});
  ExpectStructure(RastroTableDef(), 6, {{2, "qLote", FieldType::Float, 0},
                                        {3, "dFab", FieldType::Date, 0}, {6, "NumItem", I, 0}});
  // A long product code keeps its details.
  ExpectStructure(DetVeiculosTableDef(), 25, {{1, "CodItem", S, 60}, {11, "NumMotor", S, 21}});
  ExpectStructure(DetImportacaoTableDef(), 13, {{7, "CodItem", S, 60}, {10, "vAFRMM", C, 0}});
  ExpectStructure(DetDIImportacaoTableDef(), 6, {{5, "CodItem", S, 60}});
  ExpectStructure(DetCombTableDef(), 11, {{5, "CodItem", S, 60}, {11, "pBio", C, 0}});
  ExpectStructure(DocReferenciadoTableDef(), 19, {{1, "NFref_refNFe", S, 44},
                                                  {19, "refECF_nCOO", S, 6}});
  ExpectStructure(InfAdicObsContTableDef(), 2, {{2, "xTexto", S, 60}});
  ExpectStructure(CCeTableDef(), 27, {{24, "Correcao", M, 0}, {27, "DestEmail", S, 80}});
  ExpectStructure(CertificadosTableDef(), 3, {{1, "CNPJ", S, 20}, {3, "Senha", M, 0}});
}

TEST(StagingTables, NotesTablesCarryTheNoteLink) {
  StagingTables tables;
  for (MemTable* table : tables.AllTables()) {
    const bool linked = table != &tables.tbCCe && table != &tables.tbCertificados;
    EXPECT_EQ(table->FieldIndex(kNoteSequenceField) >= 0, linked) << table->TableName();
  }
  tables.PrepareSendTables();
  tables.TbNotas.Open();
  tables.TbItensNota.Open();
  for (int note = 1; note <= 2; ++note) {
    // The note is posted before its item and payment so that they fall under its number. Nothing
    // here sets kNoteSequenceField: the tables fill it themselves.
    tables.TbNotas.Append();
    tables.TbNotas.Post();
    tables.TbItensNota.Append();
    tables.TbItensNota.Post();
    tables.TbPagamentos.Append();
    tables.TbPagamentos.Post();
  }
  for (MemTable* table : {&tables.TbNotas, &tables.TbItensNota, &tables.TbPagamentos}) {
    // After the appends the cursor is not on the first row, so it is moved back before reading.
    table->First();
    EXPECT_EQ(table->FieldByName(kNoteSequenceField).AsInteger(), 1);
    table->Next();
    EXPECT_EQ(table->FieldByName(kNoteSequenceField).AsInteger(), 2);
  }
  EXPECT_EQ(tables.CurrentNoteSequence(), 2);
}

}  // namespace
}  // namespace velnor
