// The functions of SQLite the program uses, loaded on first use: only the
// received-documents table needs it.

#include <sqlite3.h>

#include "platform/on_demand/on_demand_library.h"

namespace {
// Loaded local to itself, so its symbols do not serve the lookups of other libraries: the program
// reaches SQLite through the wrappers below.
constinit velnor::OnDemandLibrary sqlite("libsqlite3.so.0");
}  // namespace

// When the library cannot be loaded this throws before SQLite runs: no result code comes back and
// `*database` is not written. Arguments and results pass unchanged, so SQLite's own rules of
// ownership hold. An error text from sqlite3_exec goes back through sqlite3_free, which reaches
// the same library, and special destructor values such as SQLITE_TRANSIENT arrive as given. A
// further SQLite function needs a line of its own here, or the linker would have to find it in the
// library itself.
VELNOR_ON_DEMAND(sqlite, sqlite3_open_v2, (const char* file, sqlite3** database, int flags, const char* vfs),
                 (file, database, flags, vfs))
VELNOR_ON_DEMAND(sqlite, sqlite3_close, (sqlite3 * database), (database))
VELNOR_ON_DEMAND(sqlite, sqlite3_busy_timeout, (sqlite3 * database, int milliseconds), (database, milliseconds))
VELNOR_ON_DEMAND(sqlite, sqlite3_errmsg, (sqlite3 * database), (database))
VELNOR_ON_DEMAND(sqlite, sqlite3_exec,
                 (sqlite3 * database, const char* sql, int (*callback)(void*, int, char**, char**), void* data,
                  char** error),
                 (database, sql, callback, data, error))
VELNOR_ON_DEMAND(sqlite, sqlite3_free, (void* pointer), (pointer))
VELNOR_ON_DEMAND(sqlite, sqlite3_prepare_v2,
                 (sqlite3 * database, const char* sql, int length, sqlite3_stmt** statement, const char** tail),
                 (database, sql, length, statement, tail))
VELNOR_ON_DEMAND(sqlite, sqlite3_step, (sqlite3_stmt * statement), (statement))
VELNOR_ON_DEMAND(sqlite, sqlite3_finalize, (sqlite3_stmt * statement), (statement))
VELNOR_ON_DEMAND(sqlite, sqlite3_bind_int, (sqlite3_stmt * statement, int index, int value),
                 (statement, index, value))
VELNOR_ON_DEMAND(sqlite, sqlite3_bind_int64, (sqlite3_stmt * statement, int index, sqlite3_int64 value),
                 (statement, index, value))
VELNOR_ON_DEMAND(sqlite, sqlite3_bind_null, (sqlite3_stmt * statement, int index), (statement, index))
VELNOR_ON_DEMAND(sqlite, sqlite3_bind_text,
                 (sqlite3_stmt * statement, int index, const char* text, int length, void (*destructor)(void*)),
                 (statement, index, text, length, destructor))
VELNOR_ON_DEMAND(sqlite, sqlite3_column_int, (sqlite3_stmt * statement, int column), (statement, column))
VELNOR_ON_DEMAND(sqlite, sqlite3_column_int64, (sqlite3_stmt * statement, int column), (statement, column))
VELNOR_ON_DEMAND(sqlite, sqlite3_column_text, (sqlite3_stmt * statement, int column), (statement, column))
