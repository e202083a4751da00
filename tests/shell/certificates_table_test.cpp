#include <gtest/gtest.h>

#include "platform/base/program_folder.h"
#include "shell/certificate_grid.h"
#include "shell/nfe_engine.h"
#include "shell/txt/staging_tables.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

class CertificatesTableTest : public ::testing::Test {
 protected:
  // (CNPJ, certificate, password) of every row.
  std::vector<std::string> Load(const std::string& section) {
    test::WriteBytes(dir_ / "VELNOR.INI", "[Certificados]\r\n" + section);
    grid_.PreencheMultCertificados();
    std::vector<std::string> rows;
    MemTable& t = tables_.tbCertificados;
    for (t.First(); !t.Eof(); t.Next())
      rows.push_back(t.FieldByName("CNPJ").AsString() + "|" +
                     t.FieldByName("Certificado").AsString() + "|" +
                     t.FieldByName("Senha").AsString());
    return rows;
  }

  test::TempDir dir_;
  ScopedProgramFolder folder_{dir_.folder()};
  StagingTables tables_;
  NfeEngine engine_;
  CertificateGrid grid_{tables_.tbCertificados, engine_};
};

TEST_F(CertificatesTableTest, EntriesNumberedBelowTheKeyCountAreLoaded) {
  const std::string twoEntries =
      "CertCNPJ1=11222333000181\r\nCertNSerie1=0A1B\r\nCertSenha1=s1\r\n"
      "CertCNPJ2=44555666000181\r\nCertNSerie2=0C2D\r\nCertSenha2=\r\n";
  EXPECT_EQ(Load(twoEntries),
            (std::vector<std::string>{"11222333000181|0A1B|s1", "44555666000181|0C2D|"}));

  // Entry 3 of a section of three keys is beyond the count; an empty CNPJ is skipped.
  EXPECT_EQ(Load("CertCNPJ0=\r\nCertNSerie0=X\r\nCertCNPJ3=77888999000181\r\n"),
            std::vector<std::string>{});

  // Each load replaces the rows; a long password is kept whole.
  const std::string password(40, 'p');
  EXPECT_EQ(Load("CertCNPJ0=11222333000181\r\nCertSenha0=" + password + "\r\n"),
            std::vector<std::string>{"11222333000181||" + password});
  EXPECT_EQ(Load(""), std::vector<std::string>{});
}

}  // namespace
}  // namespace velnor
