// Runs velnor-addresses and holds every address it prints against the states'
// published addresses in tests/data/nfe-addresses-4.00.tsv.

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "transport/settings/built_in_services.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream cells(line);
  for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

// "model uf env service" of each line of a table with a header -> address.
std::map<std::string, std::string> AddressTable(const std::string& text) {
  std::map<std::string, std::string> table;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    const std::vector<std::string> fields = Fields(line);
    if (fields.size() < 5) continue;
    table[fields[0] + " " + fields[1] + " " + fields[2] + " " + fields[3]] = fields[4];
  }
  return table;
}

// velnor-addresses run in `folder` with `options`; its exit status.
int ListAddresses(const test::TempDir& folder, std::string& out, std::string* err = nullptr,
                  const std::string& options = "") {
  const fs::path listing = folder / "addresses.tsv";
  const fs::path errors = folder / "addresses.err";
  const std::string command = "cd '" + folder.path().string() + "' && '" + VELNOR_ADDRESSES_EXECUTABLE + "' " +
                              options + " >'" + listing.string() + "' 2>'" + errors.string() + "'";
  const int raw = std::system(command.c_str());
  out = test::ReadBytes(listing);
  if (err) *err = test::ReadBytes(errors);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Reference rows whose address the program does not give, as "row: ours".
std::vector<std::string> Differences(const test::TempDir& folder) {
  std::string out;
  EXPECT_EQ(ListAddresses(folder, out), 0);
  const std::map<std::string, std::string> ours = AddressTable(out);
  const std::map<std::string, std::string> published =
      AddressTable(test::ReadBytes(test::SamplesDir() / "nfe-addresses-4.00.tsv"));
  EXPECT_EQ(published.size(), 823u);
  std::vector<std::string> differences;
  for (const auto& [row, address] : published) {
    auto found = ours.find(row);
    const std::string given = found == ours.end() ? "(não listado)" : found->second;
    if (given != address) differences.push_back(row + ": " + given);
  }
  return differences;
}

TEST(VelnorAddresses, GivesEveryPublishedAddress) {
  test::TempDir folder;
  EXPECT_EQ(Differences(folder), std::vector<std::string>{});
}

// The failed lookups are counted in one line of the standard error; --verbose
// names each one with its reason.
TEST(VelnorAddresses, PrintsOneLinePerServiceWithTheFailedLookupsEmpty) {
  test::TempDir folder;
  std::string out, err;
  ASSERT_EQ(ListAddresses(folder, out, &err), 0);
  EXPECT_TRUE(out.starts_with("model\tuf\tenv\tservice\taddress\n"));
  const std::map<std::string, std::string> ours = AddressTable(out);
  // The national environment has no NFC-e EPEC outside SP.
  EXPECT_EQ(ours.at("NFCe RJ H epec_nfce"), "");
  EXPECT_EQ(ours.at("NFe SVC-RS P status"), "https://nfe.svrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx");

  std::size_t missing = 0;
  for (const auto& [row, address] : ours) missing += address.empty() ? 1 : 0;
  ASSERT_GT(missing, 0u);
  EXPECT_EQ(err, std::to_string(missing) + " serviços sem endereço (--verbose lista cada um, com o motivo)\n");

  std::string verboseOut, verboseErr;
  ASSERT_EQ(ListAddresses(folder, verboseOut, &verboseErr, "--verbose"), 0);
  EXPECT_EQ(verboseOut, out);
  EXPECT_EQ(static_cast<std::size_t>(std::count(verboseErr.begin(), verboseErr.end(), '\n')), missing + 1);
  EXPECT_NE(verboseErr.find("NFCe RJ H epec_nfce: "), std::string::npos) << verboseErr;
  EXPECT_TRUE(verboseErr.ends_with("\n" + std::to_string(missing) + " serviços sem endereço\n")) << verboseErr;
}

TEST(VelnorAddresses, FindsAnAddressChangedInTheOverrideFile) {
  test::TempDir folder;
  std::string table(BuiltInServicesText("KespNFeServicos"));
  // Every key of the SP production QR-code address, whatever its version.
  const std::string published = "https://www.nfce.fazenda.sp.gov.br/qrcode\n";
  int changed = 0;
  for (std::size_t at; (at = table.find(published)) != std::string::npos; ++changed)
    table.replace(at, published.size(), "https://www.nfce.fazenda.sp.gov.br/outro\n");
  ASSERT_GT(changed, 0);
  test::WriteBytes(folder / "NFeServicos.ini", table);
  EXPECT_EQ(Differences(folder),
            std::vector<std::string>{"NFCe SP P url_qrcode: https://www.nfce.fazenda.sp.gov.br/outro"});
}

// The built-in table written out is an override that changes nothing; an
// existing file is left alone.
TEST(VelnorAddresses, WritesTheBuiltInTableAsAFileToStartFrom) {
  test::TempDir folder;
  const fs::path table = folder / "NFeServicos.ini";
  const auto writeTable = [&] {
    const std::string command = "cd '" + folder.path().string() + "' && '" + VELNOR_ADDRESSES_EXECUTABLE +
                                "' --tabela NFeServicos.ini 2>'" + (folder / "err.txt").string() + "'";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  ASSERT_EQ(writeTable(), 0);
  EXPECT_EQ(test::ReadBytes(table), std::string(BuiltInServicesText("KespNFeServicos")));
  EXPECT_EQ(Differences(folder), std::vector<std::string>{});

  test::WriteBytes(table, "[NFe_SP_H]\n");
  EXPECT_EQ(writeTable(), 1);
  EXPECT_EQ(test::ReadBytes(table), "[NFe_SP_H]\n");
  EXPECT_NE(test::ReadBytes(folder / "err.txt").find("já existe"), std::string::npos);
}

}  // namespace
}  // namespace velnor
