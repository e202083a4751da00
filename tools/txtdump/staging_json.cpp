#include "tools/txtdump/staging_json.h"

#include <variant>

#include "platform/text/windows1252.h"
#include "shell/frm_principal.h"

namespace velnor {
namespace {

using Json = nlohmann::ordered_json;

Json ValueJson(const TableValue& value) {
  struct Visitor {
    Json operator()(std::monostate) const { return nullptr; }
    Json operator()(const std::string& s) const { return s; }
    Json operator()(std::int32_t i) const { return i; }
    Json operator()(double d) const { return d; }
    // Money keeps its four decimals exactly.
    Json operator()(Currency c) const { return Json::parse(CurrencyToText(c, '.')); }
    Json operator()(DateValue d) const { return FormatDateTime("yyyy-mm-dd", d.days); }
    Json operator()(bool b) const { return b; }
  };
  return std::visit(Visitor{}, value);
}

Json TableJson(const MemTable& table, bool nulls) {
  Json rows = Json::array();
  for (int r = 0; r < table.RecordCount(); ++r) {
    const MemTable::Row& row = table.RowAt(r);
    Json object = Json::object();
    for (std::size_t f = 0; f < row.size(); ++f)
      if (nulls || !IsNull(row[f])) object[table.FieldDefs()[f].name] = ValueJson(row[f]);
    rows.push_back(std::move(object));
  }
  return rows;
}

}  // namespace

Json StagingJson(TFrmPrincipal& form, const std::string& error, bool nulls) {
  Json tables = Json::object();
  for (MemTable* table : form.AllTables()) tables[table->TableName()] = TableJson(*table, nulls);

  Json fields = Json::object();
  fields["mRegistro"] = text::AnsiToUtf8(form.mRegistro);
  fields["mNumProdutos"] = form.mNumProdutos;
  fields["mNumeroNota"] = form.mNumeroNota;
  fields["mTipoOperacao"] = form.Txt.Choices.mTipoOperacao;
  fields["mIdToken"] = form.Txt.Choices.mIdToken;
  fields["mCSC"] = form.Txt.Choices.mCSC;
  fields["mTpEmiss"] = form.Txt.Choices.mTpEmiss;
  fields["mFormaEmissao"] = form.Txt.Choices.mFormaEmissao;
  fields["mImprimir"] = form.Txt.Choices.mImprimir;
  fields["mTpImpressao"] = form.Txt.Choices.mTpImpressao;
  fields["mModeloDanfeNFCe"] = form.Txt.Choices.mModeloDanfeNFCe;
  fields["mEnviaEmail"] = form.Txt.Choices.mEnviaEmail;
  fields["mUF"] = form.mUF;
  fields["mCNPJEmit"] = form.mCNPJEmit;

  Json out = Json::object();
  out["tabelas"] = std::move(tables);
  out["campos"] = std::move(fields);
  out["erro"] = error.empty() ? Json(nullptr) : Json(error);
  return out;
}

}  // namespace velnor
