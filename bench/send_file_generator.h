#pragma once

// Send files generated for the benchmarks: notes of `items` products each, with
// recipient, taxes, payment, true totals, installments and a free text.

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/text/windows1252.h"

namespace velnor::bench {

// A fixed-width line: `record` at position 1, each text at its position (from 1).
inline std::string Line(std::string record,
                        std::initializer_list<std::pair<int, std::string>> fields) {
  // Positions count characters: the texts are placed in the file's encoding.
  std::string line = text::Utf8ToAnsi(record);
  for (const auto& [position, utf8] : fields) {
    const std::string text = text::Utf8ToAnsi(utf8);
    const auto start = static_cast<std::size_t>(position - 1);
    if (line.size() < start + text.size()) line.resize(start + text.size(), ' ');
    line.replace(start, text.size(), text);
  }
  return line + "\r\n";
}

inline std::string Amount(const std::string& value, std::size_t width) {
  return std::string(width > value.size() ? width - value.size() : 0, ' ') + value;
}

// Today's date in Brasília ("dd/mm/yyyy"), `days` after today.
inline std::string BrasiliaDate(int days) {
  const std::time_t when = std::time(nullptr) - 3 * 3600 + days * 86400;
  std::tm parts{};
  gmtime_r(&when, &parts);
  char text[16];
  std::strftime(text, sizeof text, "%d/%m/%Y", &parts);
  return text;
}

// Cents written with two decimals.
inline std::string Decimal(long cents) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld.%02ld", cents / 100, cents % 100);
  return text;
}

// `notes` notes of `items` items numbered from `first`, issued today by the
// company `cnpj` (emission form 1), the totals record "08" holding the sums of
// the items; `print` is record "02"'s characters 531-532 ("S" preview, "S4"
// PDF, "N" none).
inline std::string SendFile(int notes, int items, int first = 1, const std::string& print = "S",
                            const std::string& cnpj = "12345678000195") {
  const std::string total = Decimal(2500L * items), half = Decimal(1250L * items);
  auto sums = [&](long cents) { return Amount(Decimal(cents * items), 15); };
  const std::string issuer =
      Line("01", {{3, cnpj}, {17, "SP"}, {19, "3550308"}, {26, "Comércio de Papéis Exemplo Ltda"},
                  {146, "Rua  das   Flores"}, {206, "123"}, {216, "Centro"}, {276, "São Paulo"},
                  {336, "111222333444"}, {350, "01001000"}, {424, "3"}, {481, "Sala 1"}});
  std::string body = Line(
      "03", {{3, "98765432000198"}, {17, "RJ"}, {19, "3304557"}, {26, "Livraria Atlântica S.A."},
             {86, "Avenida  Atlântica"}, {146, "1000"}, {156, "Copacabana"}, {216, "Rio de Janeiro"},
             {276, "12345678"}, {290, "22021001"}, {298, "J"}, {320, "1058"}, {324, "Brasil"},
             {384, "compras@livraria.example"}, {444, "(21)2222-3333"}, {600, "1"}, {610, "010"}});
  for (int i = 1; i <= items; ++i) {
    body += Line("04", {{3, "PRD-" + std::to_string(i)}, {63, "SEM GTIN"},
                        {77, "Caneta esferográfica azul nº " + std::to_string(i)}, {197, "6102"}, {201, "UN"},
                        {207, Amount("10", 12)}, {219, Amount("2.5", 16)}, {235, Amount("25.00", 15)},
                        {264, "96081000"}, {332, "1"}});
    body += Line("06TRIB", {{7, Amount("3.50", 15)}});
    body += Line("06000", {{6, "3"}, {7, Amount("25.00", 15)}, {22, Amount("12", 5)}, {27, Amount("3.00", 15)},
                           {42, "0"}});
    body += Line("1101", {{5, Amount("25.00", 15)}, {20, Amount("1.65", 5)}, {25, Amount("0.41", 15)}});
    body += Line("1201", {{5, Amount("25.00", 15)}, {20, Amount("7.6", 5)}, {25, Amount("1.90", 15)}});
  }
  body += Line("31", {{3, "01"}, {5, Amount(total, 15)}});
  body += Line("08", {{3, Amount(total, 15)}, {18, sums(300)}, {63, Amount(total, 15)}, {153, sums(41)},
                      {168, sums(190)}, {198, Amount(total, 15)}, {393, sums(350)}});
  body += Line("09", {{3, "9"}});
  body += Line("17", {{3, "1"}, {63, BrasiliaDate(30)}, {73, Amount(half, 15)}});
  body += Line("17", {{3, "2"}, {63, BrasiliaDate(60)}, {73, Amount(half, 15)}});
  body += Line("10", {{3, "Pedido de compra nº 4521. Entregar em horário comercial."}});
  std::string file;
  for (int n = first; n < first + notes; ++n) {
    char number[16];
    std::snprintf(number, sizeof number, "%09d", n);
    file += issuer;
    file += Line("02", {{3, number}, {12, "55"}, {14, "1"}, {26, BrasiliaDate(0)}, {36, "Venda de mercadoria"},
                        {107, "1"}, {108, "1"}, {109, "1"}, {531, print}, {534, "N"}, {549, "1"}});
    file += body;
  }
  return file + "99\r\n";
}

// A generated send file in the temporary folder, removed with the object.
class GeneratedSendFile {
 public:
  GeneratedSendFile(const std::string& name, int notes, int items)
      : path_((std::filesystem::temp_directory_path() /
               ("velnor-bench-" + name + "-" + std::to_string(::getpid()) + ".txt"))
                  .string()) {
    std::ofstream(path_, std::ios::binary) << SendFile(notes, items);
  }
  ~GeneratedSendFile() { std::filesystem::remove(path_); }
  GeneratedSendFile(const GeneratedSendFile&) = delete;
  GeneratedSendFile& operator=(const GeneratedSendFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace velnor::bench
