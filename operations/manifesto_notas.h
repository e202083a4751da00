#pragma once

// "ManifestoNotas": the on-disk table of the received-documents window, one row
// per note issued to the company, kept in SQLite in the current folder. Each
// post is one transaction, so a killed run loses no posted row.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/numbers/currency.h"
#include "platform/time/datetime.h"

struct sqlite3;

namespace velnor {

inline constexpr std::string_view kManifestoNotasFile = "ManifestoNotas.db";

struct ManifestoNota {
  std::string Chave;          // 44
  std::string Serie;          // 10
  std::string Numero;         // 20
  std::string CPF_CNPJ;       // 14
  std::string Nome_Emitente;  // 80
  std::string IE;             // 20
  TDateTime Data_Emissao = 0; // date only
  Currency Valor_Nota;
  std::string XML;
  std::string NSU;            // 20
  bool Manifestada = false;
  bool XML_Disponivel = false;
};

class TManifestoNotasTable {
 public:
  TManifestoNotasTable() = default;
  ~TManifestoNotasTable();
  TManifestoNotasTable(const TManifestoNotasTable&) = delete;
  TManifestoNotasTable& operator=(const TManifestoNotasTable&) = delete;

  // Opens the file, creating the table and its indexes when missing; an older
  // table gains the columns it lacks. Raises EDatabaseError.
  void Open(const std::string& path = std::string(kManifestoNotasFile));
  void Close();
  bool Active() const { return db_ != nullptr; }

  // Inserts the row or replaces the one of the same key; texts cut to their
  // sizes and the date to the day.
  void Post(const ManifestoNota& row);
  std::optional<ManifestoNota> FindByChave(std::string_view chave) const;
  // The first row of that number in the Data_Emissao order.
  std::optional<ManifestoNota> FindByNumero(std::string_view numero) const;
  // Every row by Data_Emissao, then by the order they were added.
  std::vector<ManifestoNota> ByDataEmissao() const;
  int RecordCount() const;

 private:
  std::vector<ManifestoNota> Select(const std::string& where, std::string_view value) const;
  void Exec(const char* sql) const;

  sqlite3* db_ = nullptr;
};

}  // namespace velnor
