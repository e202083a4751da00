/*
 * Keeps the received notes in one SQLite table, a row per access key. Open checks the file, opens
 * it and brings the table's columns and indexes up to date; it has to succeed before Post, which
 * raises on a closed table, while the reading methods then give nothing. Post inserts or
 * overwrites a whole row, so a caller changing one value first reads the row and posts it back.
 * The finders and the full listing share Select, which turns rows into ManifestoNota values in
 * date order. SQLite errors become EDatabaseError, except while an older table is being updated.
 */
#include "operations/manifesto_notas.h"

#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>

#include "platform/base/errors.h"
#include "platform/files/file_identity.h"
#include "platform/files/named_file.h"
#include "platform/text/utf8.h"

namespace velnor {
namespace {

// A column's name and its SQL declaration, used both to create the table and to add the column to
// an older one. SQLite adds a NOT NULL column only if it has a non-null default, so a new column
// of that kind needs one too.
struct Column {
  const char* name;
  const char* type;
};

// The table's columns in their order; older files gain the missing ones.
constexpr std::array<Column, 12> kColumns{{
    {"Chave", "TEXT NOT NULL DEFAULT ''"},
    {"Serie", "TEXT"},
    {"Numero", "TEXT"},
    {"CPF_CNPJ", "TEXT"},
    {"Nome_Emitente", "TEXT"},
    {"IE", "TEXT"},
    {"Data_Emissao", "TEXT"},
    {"Valor_Nota", "INTEGER"},  // ten-thousandths
    {"XML", "TEXT"},
    {"NSU", "TEXT"},
    {"Manifestada", "INTEGER NOT NULL DEFAULT 0"},
    {"XML_Disponivel", "INTEGER NOT NULL DEFAULT 0"},
}};

// The unique index on Chave is more than a speed-up: ON CONFLICT(Chave) in Post needs it, and
// SQLite refuses to prepare that statement without it. The indexes name columns, so they are made
// after the missing columns are added.
constexpr const char* kIndexes[] = {
    "CREATE INDEX IF NOT EXISTS ManifestoNotas_Data_Emissao ON ManifestoNotas(Data_Emissao)",
    "CREATE UNIQUE INDEX IF NOT EXISTS ManifestoNotas_Chave ON ManifestoNotas(Chave)",
    "CREATE INDEX IF NOT EXISTS ManifestoNotas_Numero ON ManifestoNotas(Numero)",
    "CREATE INDEX IF NOT EXISTS ManifestoNotas_CPF_CNPJ ON ManifestoNotas(CPF_CNPJ)",
    "CREATE INDEX IF NOT EXISTS ManifestoNotas_Nome_Emitente ON ManifestoNotas(Nome_Emitente)",
};

// Select reads the columns by position, 0 to 11, so a change of this order has to be made there as
// well.
constexpr const char* kSelect =
    "SELECT Chave, Serie, Numero, CPF_CNPJ, Nome_Emitente, IE, Data_Emissao, Valor_Nota, XML, "
    "NSU, Manifestada, XML_Disponivel FROM ManifestoNotas ";
// Notes of the same day come in order of insertion. Post keeps the rowid of a row it updates, so
// an update does not move it among them. Rows without a date come first, as SQLite sorts NULL
// lowest.
constexpr const char* kOrder = " ORDER BY Data_Emissao, rowid";

// Has to be called right after the failed call, since sqlite3_errmsg tells of the connection's
// latest one.
[[noreturn]] void Fail(sqlite3* db, const std::string& doing) {
  throw EDatabaseError("Erro na tabela ManifestoNotas ao " + doing + ": " +
                       (db ? sqlite3_errmsg(db) : "sem memória"));
}

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// The returned owner finalizes the statement. It must be gone before Close, because sqlite3_close
// refuses a connection that still has statements.
Statement Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
    Fail(db, "preparar a consulta");
  return Statement(statement, &sqlite3_finalize);
}

// SQLite does not enforce lengths on TEXT columns, so Post cuts the values itself.
std::string Cut(std::string_view text, std::size_t size) {
  return std::string(text::LeftChars(text, size));
}

// "YYYY-MM-DD"; empty for no date.
std::string IsoDate(TDateTime date) {
  if (date == 0) return {};
  const CivilDateTime c = DecodeDateTime(date);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", c.year, c.month, c.day);
  return text;
}

// The reverse of IsoDate: text that does not hold three numbers in this form, such as the empty
// text of a NULL column, gives 0, the value for no date.
TDateTime FromIsoDate(const std::string& text) {
  int year = 0, month = 0, day = 0;
  TDateTime date = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d", &year, &month, &day) == 3)
    TryEncodeDate(year, month, day, date);
  return date;
}

std::string TextAt(sqlite3_stmt* statement, int column) {
  // SQLite's pointer lasts only until the next step or the finalizing, so the text is copied. NULL
  // becomes an empty string.
  const auto* text = sqlite3_column_text(statement, column);
  return text ? reinterpret_cast<const char*>(text) : std::string();
}

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the text at once; Post passes temporaries from Cut that are
  // gone before the statement runs.
  sqlite3_bind_text(statement, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

TManifestoNotasTable::~TManifestoNotasTable() { Close(); }

// May be called repeatedly: the handle is cleared, so the destructor after an explicit Close does
// nothing.
void TManifestoNotasTable::Close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

void TManifestoNotasTable::Exec(const char* sql) const {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    // Copied before the next line frees SQLite's buffer.
    const std::string message = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw EDatabaseError("Erro na tabela ManifestoNotas: " + message);
  }
}

void TManifestoNotasTable::Open(const std::string& path) {
  Close();
  // The table's file is the run's own, as a file a user names is read
  // (platform/files/named_file.h): a link at its name, or another user's file in a
  // folder others may write, is refused; so is a journal beside it that is not
  // the user's own, which SQLite would otherwise play back into the table.
  std::optional<FileIdentity> before;
  try {
    before = NamedFileIdentity(path);
    for (const char* journal : {"-journal", "-wal"})
      if (const std::optional<FileIdentity> found = IdentityAt(path + journal); found && found->owner != ::geteuid())
        throw EFileError("O arquivo \"" + path + journal + "\" é de outro usuário e não foi usado");
  } catch (const EFileError& e) {
    throw EDatabaseError("Erro ao abrir a tabela ManifestoNotas (" + path + "): " + e.what());
  }
  // A link put at the table's name meanwhile is refused, not followed.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                      nullptr) !=
      SQLITE_OK) {
    // SQLite usually gives a handle even when opening fails; the message is read from it before
    // Close releases it.
    const std::string message = db_ ? sqlite3_errmsg(db_) : "sem memória";
    Close();
    throw EDatabaseError("Erro ao abrir a tabela ManifestoNotas (" + path + "): " + message);
  }
  // The file opened is the one checked, or a new one of the run's own.
  const std::optional<FileIdentity> after = IdentityAt(path);
  // If a file was there before, the one there now must be identical to it. If there was none, a
  // file found now must belong to the process's effective user.
  if (before ? after != before : (after && after->owner != ::geteuid())) {
    Close();
    throw EDatabaseError("Erro ao abrir a tabela ManifestoNotas (" + path +
                         "): o arquivo foi trocado por outro durante a abertura");
  }
  // A table locked by another connection is waited for up to 5 seconds before the call fails.
  sqlite3_busy_timeout(db_, 5000);
  std::string create = "CREATE TABLE IF NOT EXISTS ManifestoNotas (";
  for (std::size_t i = 0; i < kColumns.size(); ++i)
    create += std::string(i ? ", " : "") + kColumns[i].name + " " + kColumns[i].type;
  Exec((create + ")").c_str());

  // Bringing an older table up to date is best effort: what fails stays as it was.
  try {
    std::set<std::string> present;
    {
      // The inner block finalizes this reading statement before the table is altered below. Column
      // 1 of table_info is the column's name.
      Statement info = Prepare(db_, "PRAGMA table_info(ManifestoNotas)");
      while (sqlite3_step(info.get()) == SQLITE_ROW) present.insert(TextAt(info.get(), 1));
    }
    for (const Column& column : kColumns)
      if (!present.count(column.name))
        Exec(("ALTER TABLE ManifestoNotas ADD COLUMN " + std::string(column.name) + " " +
              column.type)
                 .c_str());
    for (const char* index : kIndexes) Exec(index);
  } catch (const EDatabaseError&) {
  }
}

// The numbered parameters serve both halves, the insert and the update, so each value is bound
// once. An existing key has all its other columns overwritten, also with empty values.
void TManifestoNotasTable::Post(const ManifestoNota& row) {
  if (!db_) throw EDatabaseError("Tabela ManifestoNotas fechada");
  Statement statement = Prepare(
      db_,
      "INSERT INTO ManifestoNotas (Chave, Serie, Numero, CPF_CNPJ, Nome_Emitente, IE, "
      "Data_Emissao, Valor_Nota, XML, NSU, Manifestada, XML_Disponivel) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12) "
      "ON CONFLICT(Chave) DO UPDATE SET Serie = ?2, Numero = ?3, CPF_CNPJ = ?4, "
      "Nome_Emitente = ?5, IE = ?6, Data_Emissao = ?7, Valor_Nota = ?8, XML = ?9, NSU = ?10, "
      "Manifestada = ?11, XML_Disponivel = ?12");
  sqlite3_stmt* s = statement.get();
  BindText(s, 1, Cut(row.Chave, 44));
  BindText(s, 2, Cut(row.Serie, 10));
  BindText(s, 3, Cut(row.Numero, 20));
  BindText(s, 4, Cut(row.CPF_CNPJ, 14));
  BindText(s, 5, Cut(row.Nome_Emitente, 80));
  BindText(s, 6, Cut(row.IE, 20));
  const std::string date = IsoDate(std::floor(row.Data_Emissao));
  // No date is stored as NULL and not as an empty text, and reads back as 0.
  if (date.empty())
    sqlite3_bind_null(s, 7);
  else
    BindText(s, 7, date);
  // Stored as a whole number of ten-thousandths, so no rounding occurs: 1234.56 is kept as
  // 12345600.
  sqlite3_bind_int64(s, 8, row.Valor_Nota.Raw());
  BindText(s, 9, row.XML);
  BindText(s, 10, Cut(row.NSU, 20));
  sqlite3_bind_int(s, 11, row.Manifestada ? 1 : 0);
  sqlite3_bind_int(s, 12, row.XML_Disponivel ? 1 : 0);
  // One statement outside a transaction is its own transaction.
  if (sqlite3_step(s) != SQLITE_DONE) Fail(db_, "gravar a nota " + row.Chave);
}

// A `where` that is not empty must contain ?1, to which `value` is bound; an empty one lists the
// whole table. The value is bound and never joined to the SQL text.
std::vector<ManifestoNota> TManifestoNotasTable::Select(const std::string& where,
                                                    std::string_view value) const {
  std::vector<ManifestoNota> rows;
  if (!db_) return rows;
  Statement statement = Prepare(db_, kSelect + where + kOrder);
  if (!where.empty())
    sqlite3_bind_text(statement.get(), 1, value.data(), static_cast<int>(value.size()),
                      SQLITE_TRANSIENT);
  sqlite3_stmt* s = statement.get();
  int step;
  while ((step = sqlite3_step(s)) == SQLITE_ROW) {
    ManifestoNota row;
    row.Chave = TextAt(s, 0);
    row.Serie = TextAt(s, 1);
    row.Numero = TextAt(s, 2);
    row.CPF_CNPJ = TextAt(s, 3);
    row.Nome_Emitente = TextAt(s, 4);
    row.IE = TextAt(s, 5);
    row.Data_Emissao = FromIsoDate(TextAt(s, 6));
    row.Valor_Nota = Currency::FromRaw(sqlite3_column_int64(s, 7));
    row.XML = TextAt(s, 8);
    row.NSU = TextAt(s, 9);
    row.Manifestada = sqlite3_column_int(s, 10) != 0;
    row.XML_Disponivel = sqlite3_column_int(s, 11) != 0;
    rows.push_back(std::move(row));
  }
  // The loop also ends on an error, which raises here, so a partly read list is not returned.
  if (step != SQLITE_DONE) Fail(db_, "ler as notas");
  return rows;
}

std::optional<ManifestoNota> TManifestoNotasTable::FindByChave(std::string_view chave) const {
  auto rows = Select("WHERE Chave = ?1", chave);
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

// Different issuers can use the same number, so several rows may match; the one with the earliest
// issue date is returned.
std::optional<ManifestoNota> TManifestoNotasTable::FindByNumero(std::string_view numero) const {
  auto rows = Select("WHERE Numero = ?1", numero);
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

std::vector<ManifestoNota> TManifestoNotasTable::ByDataEmissao() const { return Select({}, {}); }

int TManifestoNotasTable::RecordCount() const {
  // A closed table counts as empty, as in Select.
  if (!db_) return 0;
  Statement statement = Prepare(db_, "SELECT COUNT(*) FROM ManifestoNotas");
  if (sqlite3_step(statement.get()) != SQLITE_ROW) Fail(db_, "contar as notas");
  return sqlite3_column_int(statement.get(), 0);
}

}  // namespace velnor
