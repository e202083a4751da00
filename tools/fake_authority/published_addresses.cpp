/*
 * Loads the NFC-e rows of a tab-separated table into two maps, one for each service, and answers
 * lookups from them. Read and the lookups must build the same key, state and environment letter
 * joined by a bar, or every lookup comes back empty.
 */
#include "tools/fake_authority/published_addresses.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "fiscal/base/kesp_exception.h"

namespace fake_authority {
namespace {

std::string Index(const std::string& uf, const std::string& environment) {
  // Notes carry "1" or "2" while the table's rows carry a letter: ("SP", "2") becomes "SP|H".
  // Anything but "1" counts as H.
  return uf + "|" + (environment == "1" ? "P" : "H");
}

std::string Find(const std::map<std::string, std::string>& rows, const std::string& uf,
                 const std::string& environment) {
  auto found = rows.find(Index(uf, environment));
  return found != rows.end() ? found->second : "";
}

}  // namespace

PublishedAddresses PublishedAddresses::Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw velnor::EKespException("não foi possível ler a tabela de endereços publicados " + file.string());
  PublishedAddresses table;
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    // The file is opened in binary, so a CRLF ending leaves its '\r' on the last field unless
    // removed here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The exchange comes first so that the first line is dropped even when it is empty.
    if (std::exchange(header, false) || line.empty()) continue;
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    if (fields.size() < 5 || fields[0] != "NFCe") continue;
    const std::string index = fields[1] + "|" + fields[2];
    // A later row for the same state and environment replaces the earlier one.
    if (fields[3] == "url_qrcode") table.fQrCode[index] = fields[4];
    if (fields[3] == "url_consulta_chave") table.fConsultation[index] = fields[4];
  }
  return table;
}

std::string PublishedAddresses::QrCode(const std::string& uf, const std::string& environment) const {
  return Find(fQrCode, uf, environment);
}

std::string PublishedAddresses::Consultation(const std::string& uf, const std::string& environment) const {
  return Find(fConsultation, uf, environment);
}

}  // namespace fake_authority
