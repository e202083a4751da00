/*
 * Turns what the TXT reader staged into one JSON document, for comparing or inspecting a reading.
 * StagingJson walks the tables, TableJson the rows of one table and ValueJson a single cell, each
 * returning a finished piece that its caller moves or assigns into place. The state of the reader
 * and of the run is added next to the tables, and the warnings are asked for last, only when the
 * reading ended without an error. Objects are of the ordered kind, so keys keep the order in which
 * they are added here.
 */
#include "tools/txtdump/staging_json.h"

#include <variant>
#include <vector>

#include "operations/send_documents.h"
#include "platform/text/windows1252.h"
#include "shell/run_context.h"
#include "shell/txt/staging_tables.h"
#include "shell/txt/txt_reader.h"

namespace velnor {
namespace {

using Json = nlohmann::ordered_json;

// The type held by the cell picks the JSON form: numbers and booleans stay bare, texts and dates
// become strings, and an unset cell becomes null. Money goes through text with a point as decimal
// mark, whatever the regional settings, since the JSON parser accepts no comma: 12,50 has to
// arrive as 12.50.
Json ValueJson(const TableValue& value) {
  // std::visit demands a call that accepts each alternative of TableValue. A type added to the
  // variant needs its own overload here, or it fails to compile or falls into another overload by
  // implicit conversion.
  struct Visitor {
    // The unset state of the cell; TableJson meets it only when null fields are wanted.
    Json operator()(std::monostate) const { return nullptr; }
    Json operator()(const std::string& s) const { return s; }
    Json operator()(std::int32_t i) const { return i; }
    Json operator()(double d) const { return d; }
    // Money keeps its four decimals exactly.
    Json operator()(Currency c) const { return Json::parse(CurrencyToText(c, '.')); }
    // Only the calendar day is written, in year-month-day order; a time of day carried in the
    // value would not show.
    Json operator()(DateValue d) const { return FormatDateTime("yyyy-mm-dd", d.days); }
    Json operator()(bool b) const { return b; }
  };
  return std::visit(Visitor{}, value);
}

// Gives an array with one object per row, and an empty array for a table without rows, so that the
// table is still listed. With nulls false, a row of three fields whose second is unset comes out
// with two keys, and a row with nothing set comes out as an empty object.
Json TableJson(const MemTable& table, bool nulls) {
  Json rows = Json::array();
  for (int r = 0; r < table.RecordCount(); ++r) {
    // Cells and field definitions are matched by position: cell f of the row takes the name of
    // definition f. The row must therefore not be longer than the list of definitions.
    const MemTable::Row& row = table.RowAt(r);
    Json object = Json::object();
    for (std::size_t f = 0; f < row.size(); ++f)
      if (nulls || !IsNull(row[f])) object[table.FieldDefs()[f].name] = ValueJson(row[f]);
    rows.push_back(std::move(object));
  }
  return rows;
}

}  // namespace

// An empty error stands for a reading that went to its end, and that alone decides both "avisos"
// and "erro". After a failure the tables and fields are still written, holding whatever had been
// staged up to that point.
Json StagingJson(TxtReader& txt, const RunContext& run, const std::string& error, bool nulls) {
  // Tables and fields are gathered before SendFileFaults is handed the reader, so they show the
  // state as the staging left it, whatever that call does. Keep this order when adding to the
  // document.
  Json tables = Json::object();
  for (MemTable* table : txt.Tables.AllTables()) tables[table->TableName()] = TableJson(*table, nulls);

  Json fields = Json::object();
  // The record text is converted to UTF-8 because the JSON library throws on invalid UTF-8 when
  // the document is dumped, which happens after this function has returned.
  fields["mRegistro"] = text::AnsiToUtf8(txt.mRegistro);
  fields["mNumProdutos"] = txt.mNumProdutos;
  fields["mNumeroNota"] = txt.mNumeroNota;
  // From here to mEnviaEmail the values come from the reader's Choices, not from the reader
  // itself, though the output shows them side by side in one flat object.
  fields["mTipoOperacao"] = txt.Choices.mTipoOperacao;
  fields["mIdToken"] = txt.Choices.mIdToken;
  fields["mCSC"] = txt.Choices.mCSC;
  fields["mTpEmiss"] = txt.Choices.mTpEmiss;
  fields["mFormaEmissao"] = txt.Choices.mFormaEmissao;
  fields["mImprimir"] = txt.Choices.mImprimir;
  fields["mTpImpressao"] = txt.Choices.mTpImpressao;
  fields["mModeloDanfeNFCe"] = txt.Choices.mModeloDanfeNFCe;
  fields["mEnviaEmail"] = txt.Choices.mEnviaEmail;
  // These two belong to the run and not to the reader; they are put among the same fields so that
  // the issuer can be seen together with the rest of the state.
  fields["mUF"] = run.mUF;
  fields["mCNPJEmit"] = run.mCNPJEmit;

  // The pieces are moved in only now, which fixes the order of the top-level keys: tables, fields,
  // warnings, error.
  Json out = Json::object();
  out["tabelas"] = std::move(tables);
  out["campos"] = std::move(fields);
  // The reading the send makes, told in its words.
  out["avisos"] = error.empty() ? SendFileFaults(txt, run.ParamStr(1)) : std::vector<std::string>{};
  // Null and not an empty text marks success, so a consumer can test this one key. Both branches
  // are wrapped in Json to give the conditional a single type.
  out["erro"] = error.empty() ? Json(nullptr) : Json(error);
  return out;
}

}  // namespace velnor
