#pragma once

// Send files generated for the benchmarks: notes of `items` products each, with
// recipient, taxes, payment, totals, carrier, installments and a free text.

#include <unistd.h>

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
  std::string line = std::move(record);
  for (const auto& [position, text] : fields) {
    const auto start = static_cast<std::size_t>(position - 1);
    if (line.size() < start + text.size()) line.resize(start + text.size(), ' ');
    line.replace(start, text.size(), text);
  }
  return text::Utf8ToAnsi(line) + "\r\n";
}

inline std::string Amount(const std::string& value, std::size_t width) {
  return std::string(width > value.size() ? width - value.size() : 0, ' ') + value;
}

inline std::string SendFile(int notes, int items) {
  std::string file;
  for (int n = 1; n <= notes; ++n) {
    file += Line("01", {{3, "12345678000195"}, {17, "SP"}, {19, "3550308"},
                        {26, "Comércio de Papéis Exemplo Ltda"}, {146, "Rua  das   Flores"},
                        {206, "123"}, {216, "Centro"}, {276, "São Paulo"}, {336, "111222333444"},
                        {350, "01001000"}, {424, "3"}, {481, "Sala 1"}});
    file += Line("02", {{3, std::to_string(n)}, {12, "55"}, {14, "1"}, {26, "15/03/2024"},
                        {36, "Venda de mercadoria"}, {107, "1"}, {108, "1"}, {109, "1"},
                        {531, "S"}, {534, "N"}, {549, "1"}});
    file += Line("03", {{3, "98765432000198"}, {17, "RJ"}, {19, "3304557"},
                        {26, "Livraria Atlântica S.A."}, {86, "Avenida Atlântica"},
                        {146, "1000"}, {156, "Copacabana"}, {216, "Rio de Janeiro"},
                        {290, "22021001"}, {298, "J"}, {320, "1058"}, {324, "Brasil"},
                        {384, "compras@livraria.example"}});
    for (int i = 1; i <= items; ++i) {
      file += Line("04", {{3, "PRD-" + std::to_string(i)}, {63, "SEM GTIN"},
                          {77, "Caneta esferográfica azul nº " + std::to_string(i)},
                          {197, "6102"}, {201, "UN"}, {207, Amount("10", 12)},
                          {219, Amount("2.5", 16)}, {235, Amount("25.00", 15)}, {264, "96081000"},
                          {332, "1"}});
      file += Line("06TRIB", {{7, Amount("3.50", 15)}});
      file += Line("06000", {{6, "3"}, {7, Amount("25.00", 15)}, {22, Amount("12", 5)},
                             {27, Amount("3.00", 15)}, {42, "0"}});
      file += Line("1101", {{5, Amount("25.00", 15)}, {20, Amount("1.65", 5)},
                            {25, Amount("0.41", 15)}});
      file += Line("1201", {{5, Amount("25.00", 15)}, {20, Amount("7.6", 5)},
                            {25, Amount("1.90", 15)}});
    }
    file += Line("31", {{3, "01"}, {5, Amount("250.00", 15)}});
    file += Line("08", {{3, Amount("250.00", 15)}, {63, Amount("250.00", 15)},
                        {198, Amount("250.00", 15)}});
    file += Line("09", {{3, "9"}});
    file += Line("17", {{3, "1"}, {63, "15/04/2024"}, {73, Amount("125.00", 15)}});
    file += Line("17", {{3, "2"}, {63, "15/05/2024"}, {73, Amount("125.00", 15)}});
    file += Line("10", {{3, "Pedido de compra nº 4521. Entregar em horário comercial."}});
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
