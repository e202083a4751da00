// The roots the program trusts are the installation's own: as root, with a
// second user, a root of that user's in the authorities' folder "ICP-Brasil",
// or a link there to a root, is refused and told, and so is the whole folder
// when another user may write it (modes 1777 and 0777), whoever's its roots.
// A server whose certificate is of such a root is not trusted (the status
// query does not reach it), and a note signed again under that root with the
// issuer's CNPJ proves nothing (it is not filed). The same root as a file of
// the installation's own, in a folder no other user may write, is trusted for
// both.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/windows1252.h"
#include "tests/app/authority_operations_fixture.h"
#include "tests/fake_authority/xml_signer.h"
#include "tests/support/second_user.h"
#include "tools/testpki/test_pki.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

enum class Plant { kOtherUsersFile, kLink, kOwnFile };

const char* Shown(Plant plant) {
  return plant == Plant::kLink ? "a link" : plant == Plant::kOtherUsersFile ? "another user's file" : "its own file";
}

class TrustedRootsCliTest : public test::AuthorityOperationsTest {
 protected:
  void SetUp() override {
    if (!test::CanRunAsNobody()) FAIL() << test::kSecondUserNeeded;
    testpki::WriteTestPki({otherRoot_.path(), test::TestPki().cnpj});
    ::chmod(RootsFolder().c_str(), 0755);
  }

  fs::path RootsFolder() const { return program_ / "ICP-Brasil"; }

  fs::path Planted() const { return program_ / "ICP-Brasil" / "outra-raiz.pem"; }

  // The other root in the folder as `plant`.
  void PlantRoot(Plant plant) {
    fs::remove(Planted());
    if (plant == Plant::kLink) {
      fs::create_symlink(otherRoot_ / "ca.pem", Planted());
      ::lchown(Planted().c_str(), test::kNobody, test::kNobody);
      return;
    }
    fs::copy_file(otherRoot_ / "ca.pem", Planted());
    if (plant == Plant::kOtherUsersFile) ::chown(Planted().c_str(), test::kNobody, test::kNobody);
  }

  // What stderr says of the planted root.
  std::string Told(Plant plant) const {
    return "O certificado \"" + Planted().string() + "\" " +
           (plant == Plant::kLink ? "é um link simbólico" : "é de outro usuário") + " e não foi lido";
  }

  test::TempDir otherRoot_;  // another PKI with the test company's CNPJ
};

TEST_F(TrustedRootsCliTest, AServerOfARootAnotherUserPutThereIsNotTrusted) {
  authority_ = std::make_unique<test::FakeAuthority>(test::FakeAuthorityOptions{
      .arguments = {"--clock", test::kClock, "--cert", (otherRoot_ / "server-cert.pem").string(), "--key",
                    (otherRoot_ / "server-key.pem").string()}});
  WriteBytes(work_ / "NFeServicos.ini", ReadBytes(authority_->ServicesIni()));
  Settings({"TimeOut=3000"});
  const std::string openFolder =
      "A pasta \"" + RootsFolder().string() + "\" pode ser gravada por outros usuários e não foi usada";
  const struct Case {
    mode_t mode;
    const char* shownMode;
    Plant plant;
    std::string told;  // empty: trusted
  } cases[] = {
      {0755, "0755", Plant::kOtherUsersFile, Told(Plant::kOtherUsersFile)},
      {0755, "0755", Plant::kLink, Told(Plant::kLink)},
      {0755, "0755", Plant::kOwnFile, ""},
      {01777, "1777", Plant::kOwnFile, openFolder},
      {0777, "0777", Plant::kOwnFile, openFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Shown(c.plant)) + " in a folder of mode " + c.shownMode);
    ::chmod(RootsFolder().c_str(), c.mode);
    PlantRoot(c.plant);
    const int before = authority_->Connections();
    const std::size_t records = authority_->Records().size();
    const test::RunResult r = RunVelnor("SP 9");
    const std::string answer = AnswerText();
    if (c.told.empty()) {
      EXPECT_EQ(answer, "107 - Serviço em Operação\r\n") << r.err;
      EXPECT_EQ(r.err.find("O certificado \""), std::string::npos) << r.err;
      continue;
    }
    EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
    EXPECT_TRUE(answer.starts_with("999 - ")) << answer;
    // The handshake failed: no request reached the server.
    EXPECT_EQ(authority_->Records().size(), records);
    EXPECT_GE(authority_->Connections(), before);
  }
  // A root file too large to be one is told, not dropped unsaid.
  ::chmod(RootsFolder().c_str(), 0755);
  fs::remove(Planted());
  WriteBytes(Planted(), ReadBytes(otherRoot_ / "ca.pem") + std::string((std::size_t{16} << 20) + 1, '\n'));
  const test::RunResult r = RunVelnor("SP 9");
  EXPECT_NE(r.err.find("O certificado \"" + Planted().string() + "\" tem mais de 16 MiB e não foi lido"),
            std::string::npos)
      << r.err;
}

TEST_F(TrustedRootsCliTest, ANoteSignedUnderARootAnotherUserPutThereIsNeverFiled) {
  StartAuthority();
  // The archive outside the run's folders: the note filed in the last case is
  // of the other root, which the fixture's check of filed notes does not take.
  test::TempDir archive;
  const test::TestPkiFiles& pki = test::TestPki();
  const std::string settings = "[Diretórios]\r\nRecibo=" + Folder("ret") + "\r\nXml=" + Folder("xml") +
                               "\r\nXml_Notas=" + archive.folder() + "\r\nArquivo_PFX=" + pki.company_pfx.string() +
                               "\r\nSenha_Arq_PFX=" + pki.password +
                               "\r\n[SSL]\r\nSSLLib=OpenSSL\r\n[WebServices]\r\nVersaoLeiaute=4.00\r\n";
  WriteBytes(program_ / "VELNOR.INI", text::Utf8ToAnsi(settings));
  const test::NoteFields fields;
  const std::string key = test::NoteKey(fields);
  const std::string nProt = Authorise(fields);
  // The very note the protocol authorised, signed again over the same content
  // by the other root's certificate for the same CNPJ.
  const std::string copy = test::SignXml(test::UnsignedNote(fields), "infNFe", otherRoot_ / "company-key.pem",
                                         otherRoot_ / "company-cert.pem");
  const fs::path workingCopy = work_ / "xml" / (key + "-nfe.xml");
  const fs::path filed = archive / "202603" / "NFe" / (key + "-ProcNFE.xml");
  Input({test::FixedWidthLine("13").At(3, key).At(47, "SP").At(49, pki.cnpj).At(63, "1").At(64, "N")});
  for (const Plant plant : {Plant::kOtherUsersFile, Plant::kLink, Plant::kOwnFile}) {
    SCOPED_TRACE(Shown(plant));
    PlantRoot(plant);
    WriteBytes(workingCopy, copy);
    const test::RunResult r = Run(2);
    if (plant == Plant::kOwnFile) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_TRUE(fs::exists(filed)) << r.err;
      continue;
    }
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(Told(plant)), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nenhuma cópia assinada da nota confere com o protocolo " + nProt), std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(filed));
    EXPECT_EQ(ReadBytes(workingCopy), copy);
  }
}

}  // namespace
}  // namespace velnor
