// The built program reading back what it stored, in folders other users may
// write: a link, or another user's folder or file, planted where a stored
// document lies is never read, whatever it holds.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "tests/app/authority_operations_fixture.h"
#include "tests/support/crlf_lines.h"
#include "tests/support/example_send_input.h"
#include "tests/support/second_user.h"
#include "tests/support/smtp_sink.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::FixedWidthLine;
using test::ReadBytes;
using test::RunResult;
using test::WriteBytes;

constexpr const char* kLinkFolder = "é um link simbólico e não foi usada";
constexpr const char* kTheirFolder = "é de outro usuário, numa pasta em que outros podem gravar, e não foi usada";
constexpr const char* kLinkFile = "é um link simbólico e não foi lido";
constexpr const char* kTheirFile = "é de outro usuário, numa pasta em que outros podem gravar, e não foi lido";

// The recipient's name of a note changed, as a forger would.
std::string Forged(std::string note) {
  const std::size_t dest = note.find("<dest>");
  const std::size_t name = note.find("<xNome>", dest);
  if (dest != std::string::npos && name != std::string::npos) note.insert(name + 7, "FORJADO ");
  return note;
}

// Whether anything below `folder` holds the forger's text.
bool HoldsForgery(const fs::path& folder) {
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && !entry.is_symlink() &&
        ReadBytes(entry.path()).find("FORJADO") != std::string::npos)
      return true;
  return false;
}

// Whether a regular file of the run's own below `folder` holds the forger's text.
bool RunsOwnHoldForgery(const fs::path& folder) {
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) == 0 && info.st_uid == ::geteuid() && S_ISREG(info.st_mode) &&
        ReadBytes(entry.path()).find("FORJADO") != std::string::npos)
      return true;
  }
  return false;
}

// The message's base64 parts decoded, one after another.
std::string DecodedParts(const std::string& message) {
  std::string decoded;
  for (std::size_t at = 0; (at = message.find("Content-Transfer-Encoding: base64", at)) != std::string::npos;) {
    at = message.find("\r\n\r\n", at);
    if (at == std::string::npos) break;
    at += 4;
    std::string text;
    for (std::size_t end; (end = message.find("\r\n", at)) != std::string::npos && end > at && message[at] != '-';
         at = end + 2)
      text += message.substr(at, end - at);
    std::string bytes(text.size() / 4 * 3, '\0');
    const int size = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (size > 0) decoded += bytes.substr(0, static_cast<std::size_t>(size));
  }
  return decoded;
}

// The second user's folder `theirs`, holding `relative` with `bytes`, its own.
void TheirFolder(const fs::path& theirs, const fs::path& relative, const std::string& bytes) {
  fs::create_directories((theirs / relative).parent_path());
  WriteBytes(theirs / relative, bytes);
  test::GiveToNobody(theirs);
}

// A link at `at` to `target`, of the second user.
void TheirLink(const fs::path& target, const fs::path& at) {
  fs::create_directory_symlink(target, at);
  ::lchown(at.c_str(), test::kNobody, test::kNobody);
}

// A forged note at one level of a filed note's place, and why it is refused.
struct ArchivePlant {
  const char* name;
  std::function<void(const fs::path& month, const fs::path& theirs)> plant;
  const char* why;
};

// At each level of the place of `note` in a month folder, the second user's
// link, folder or file holding `forged` (their own folder is `theirs`).
std::vector<ArchivePlant> ArchivePlants(const std::string& note, const std::string& forged) {
  return {
      {"a link at the month folder",
       [=](const fs::path& month, const fs::path& theirs) {
         fs::remove_all(month);
         TheirFolder(theirs, fs::path("NFe") / note, forged);
         TheirLink(theirs, month);
       },
       kLinkFolder},
      {"the second user's month folder",
       [=](const fs::path& month, const fs::path& theirs) {
         fs::remove_all(month);
         TheirFolder(theirs, fs::path("NFe") / note, forged);
         fs::rename(theirs, month);
       },
       kTheirFolder},
      {"a link at NFe/",
       [=](const fs::path& month, const fs::path& theirs) {
         fs::remove_all(month / "NFe");
         ::chmod(month.c_str(), 0777);
         TheirFolder(theirs, note, forged);
         TheirLink(theirs, month / "NFe");
       },
       kLinkFolder},
      {"a link at the note",
       [=](const fs::path& month, const fs::path& theirs) {
         ::chmod((month / "NFe").c_str(), 0777);
         fs::remove(month / "NFe" / note);
         TheirFolder(theirs, note, forged);
         fs::create_symlink(theirs / note, month / "NFe" / note);
         ::lchown((month / "NFe" / note).c_str(), test::kNobody, test::kNobody);
       },
       kLinkFile},
      {"the second user's note",
       [=](const fs::path& month, const fs::path&) {
         ::chmod((month / "NFe").c_str(), 01777);
         WriteBytes(month / "NFe" / note, forged);
         ::lchown((month / "NFe" / note).c_str(), test::kNobody, test::kNobody);
       },
       kTheirFile},
  };
}

class PlantedDocumentsCliTest : public test::AuthorityOperationsTest {
 protected:
  PlantedDocumentsCliTest() {
    authority_ = std::make_unique<test::FakeAuthority>();
    WriteBytes(work_ / "NFeServicos.ini", ReadBytes(authority_->ServicesIni()));
    Settings({"TimeOut=30000", "Modo Sincrono NF-e=1", "[Mensagens]", "MostraErros=F"});
  }

  // Sends note `number`, to `email` when given; its key.
  std::string Send(int number, const std::string& email = "") {
    test::SendLines note = test::ExampleBlock({.number = number}, test::TestPki().cnpj);
    for (std::string& line : note)
      if (!email.empty() && line.starts_with("03")) test::PutField(line, 384, email);
    WriteBytes(work_ / "envio.txt", test::SendFileText({note}));
    const RunResult r = RunVelnor("envio.txt 1");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = test::CrLfLines(AnswerText());
    EXPECT_EQ(lines.size(), 4u) << AnswerText();
    return lines.empty() ? std::string() : lines[0];
  }
  // This month's name, where today's notes and events are filed.
  static std::string Month() {
    const std::string today = test::BrasiliaToday();
    return "20" + today.substr(8, 2) + today.substr(3, 2);
  }
  // The answer, as UTF-8.
  std::string Recibo() const { return text::AnsiToUtf8(ReadBytes(work_ / "ret" / "recibo.txt")); }
};

// Code 3, in the archive folder and in the fallback beside the program, each of
// modes 0777 and 1777: with a link or the second user's folder or file at each
// level of the filed note's place, holding a forged note, the note is not
// found, with the reason, and nothing is printed.
TEST_F(PlantedDocumentsCliTest, CodeThreePrintsNothingPlantedAtAnyLevelOfTheArchive) {
  if (!test::CanRunAsNobody()) GTEST_FAIL() << test::kSecondUserNeeded;
  const std::string key = Send(951);
  ASSERT_FALSE(key.empty());
  const fs::path saved = work_ / "guardado";
  fs::copy(work_ / "notas" / Month(), saved, fs::copy_options::recursive);
  const std::string note = key + "-ProcNFE.xml";
  const std::string forged = Forged(ReadBytes(saved / "NFe" / note));
  ASSERT_NE(forged, ReadBytes(saved / "NFe" / note));

  const std::vector<ArchivePlant> plants = ArchivePlants(note, forged);
  const fs::path pdf = work_ / "xml" / (key + ".pdf");
  WriteBytes(work_ / "in.txt", "14" + key + "4NN2\r\n");
  for (const bool fallback : {false, true}) {
    // The fallback is used when the folder named does not exist.
    const fs::path archive = fallback ? program_ / "xml_notas" : work_ / "notas";
    if (fallback) fs::remove_all(work_ / "notas");
    fs::create_directories(archive);
    for (const mode_t mode : {0777, 01777}) {
      ::chmod(archive.c_str(), mode);
      const fs::path month = archive / Month();
      // As filed, the note is printed from there.
      fs::remove_all(month);
      fs::copy(saved, month, fs::copy_options::recursive);
      fs::remove(pdf);
      const RunResult genuine = RunVelnor("in.txt 3", "QT_QPA_PLATFORM=offscreen");
      ASSERT_EQ(genuine.status, 0) << genuine.err << archive;
      ASSERT_TRUE(fs::exists(pdf)) << archive;
      for (const ArchivePlant& p : plants) {
        SCOPED_TRACE(archive.string() + " " + std::to_string(mode) + ": " + p.name);
        fs::remove_all(month);
        fs::remove_all(work_ / "alheia");
        fs::copy(saved, month, fs::copy_options::recursive);
        p.plant(month, work_ / "alheia");
        fs::remove(pdf);
        const RunResult r = RunVelnor("in.txt 3", "QT_QPA_PLATFORM=offscreen");
        EXPECT_EQ(r.status, 1) << r.err;
        const std::string answer = Recibo();
        EXPECT_TRUE(answer.starts_with("Retorno: Arquivo XML da NFe não encontrado, impossível imprimir. ")) << answer;
        EXPECT_NE(answer.find(p.why), std::string::npos) << answer;
        EXPECT_FALSE(fs::exists(pdf));
      }
      fs::remove_all(month);
      fs::remove_all(work_ / "alheia");
    }
  }
}

// Code 8: a link or the second user's file at the letter's shelf or name is
// not read; the letter is not found, with the reason, and nothing is printed.
TEST_F(PlantedDocumentsCliTest, CodeEightPrintsNoPlantedLetter) {
  if (!test::CanRunAsNobody()) GTEST_FAIL() << test::kSecondUserNeeded;
  const std::string key = Send(955);
  ASSERT_FALSE(key.empty());
  Input({FixedWidthLine("40").At(3, "SP").At(5, key).At(49, "1").At(51, test::BrasiliaToday()).At(189,
                                                                                                  test::TestPki().cnpj),
         FixedWidthLine("41").At(3, "Peso bruto correto: 12 kg"), "99"});
  ASSERT_EQ(Run(7).status, 0);
  const fs::path shelf = work_ / "notas" / Month() / "CCe";
  const std::string letter = key + "-1-Proc-CCe.xml";
  ASSERT_TRUE(fs::exists(shelf / letter));
  const std::string forged = Forged(ReadBytes(shelf / letter));
  const fs::path saved = work_ / "carta.xml";
  fs::copy_file(shelf / letter, saved);
  struct Plant {
    const char* name;
    std::function<void()> plant;
    const char* why;
  };
  const Plant plants[] = {
      {"a link at CCe/",
       [&] {
         fs::remove_all(shelf);
         TheirFolder(work_ / "alheia", letter, forged);
         TheirLink(work_ / "alheia", shelf);
       },
       kLinkFolder},
      {"a link at the letter",
       [&] {
         fs::remove(shelf / letter);
         TheirFolder(work_ / "alheia", letter, forged);
         fs::create_symlink(work_ / "alheia" / letter, shelf / letter);
       },
       kLinkFile},
      {"the second user's letter",
       [&] {
         ::chmod(shelf.c_str(), 01777);
         fs::remove(shelf / letter);
         WriteBytes(shelf / letter, forged);
         ::lchown((shelf / letter).c_str(), test::kNobody, test::kNobody);
       },
       kTheirFile},
  };
  WriteBytes(work_ / "in.txt", "42" + key + "01N4\r\n");
  const fs::path pdf = work_ / "xml" / (key + "-1-CCe.pdf");
  ::chmod((work_ / "notas").c_str(), 01777);
  for (const Plant& p : plants) {
    SCOPED_TRACE(p.name);
    fs::remove_all(shelf);
    fs::remove_all(work_ / "alheia");
    fs::create_directories(shelf);
    fs::copy_file(saved, shelf / letter);
    p.plant();
    fs::remove(pdf);
    const RunResult r = RunVelnor("in.txt 8", "QT_QPA_PLATFORM=offscreen");
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string answer = Recibo();
    EXPECT_TRUE(answer.starts_with("Retorno: Arquivo ")) << answer;
    EXPECT_NE(answer.find(p.why), std::string::npos) << answer;
    EXPECT_FALSE(fs::exists(pdf));
  }
  // As filed, the letter is printed.
  fs::remove_all(shelf);
  fs::remove_all(work_ / "alheia");
  fs::create_directories(shelf);
  fs::copy_file(saved, shelf / letter);
  const RunResult r = RunVelnor("in.txt 8", "QT_QPA_PLATFORM=offscreen");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(pdf));
}

// Code 2 for a note the archive lacks: a forged copy at the working copy's
// name, at a copy kept aside, or behind a link at the archive's month folder
// is never filed nor put in place as the working copy; the query answers the
// authority's lines and exit 1.
TEST_F(PlantedDocumentsCliTest, CodeTwoFilesNothingPlantedInTheWorkingFolderOrTheArchive) {
  if (!test::CanRunAsNobody()) GTEST_FAIL() << test::kSecondUserNeeded;
  const std::string key = Send(952);
  ASSERT_FALSE(key.empty());
  const fs::path filed = work_ / "notas" / Month() / "NFe" / (key + "-ProcNFE.xml");
  const std::string forged = Forged(ReadBytes(filed));
  fs::remove(filed);
  const fs::path xml = work_ / "xml";
  struct Plant {
    const char* name;
    std::function<void()> plant;
  };
  const Plant plants[] = {
      {"the second user's working copy",
       [&] {
         WriteBytes(xml / (key + "-nfe.xml"), forged);
         ::lchown((xml / (key + "-nfe.xml")).c_str(), test::kNobody, test::kNobody);
       }},
      {"the second user's copy kept aside",
       [&] {
         WriteBytes(xml / (key + "-nfe-anterior-1.xml"), forged);
         ::lchown((xml / (key + "-nfe-anterior-1.xml")).c_str(), test::kNobody, test::kNobody);
       }},
      {"a link at the working copy",
       [&] {
         TheirFolder(work_ / "alheia", "nota.xml", forged);
         fs::create_symlink(work_ / "alheia" / "nota.xml", xml / (key + "-nfe.xml"));
       }},
      {"a link at the archive's month folder, to be restored from",
       [&] {
         fs::remove_all(work_ / "notas" / Month());
         TheirFolder(work_ / "alheia", fs::path("NFe") / (key + "-ProcNFE.xml"), forged);
         TheirLink(work_ / "alheia", work_ / "notas" / Month());
       }},
  };
  WriteBytes(work_ / "consulta.txt",
             FixedWidthLine("13").At(3, key).At(47, "SP").At(49, test::TestPki().cnpj).At(63, "1").At(64, "N").Bytes() + "\r\n");
  for (const mode_t mode : {0777, 01777}) {
    ::chmod(xml.c_str(), mode);
    ::chmod((work_ / "notas").c_str(), mode);
    for (const Plant& p : plants) {
      SCOPED_TRACE(std::to_string(mode) + ": " + p.name);
      for (const auto& entry : fs::directory_iterator(xml))
        if (entry.path().filename().string().starts_with(key)) fs::remove(entry.path());
      fs::remove_all(work_ / "alheia");
      fs::remove_all(work_ / "notas" / Month());
      p.plant();
      const RunResult r = RunVelnor("consulta.txt 2");
      EXPECT_EQ(r.status, 1) << r.err;
      const std::vector<std::string> lines = test::CrLfLines(Recibo());
      ASSERT_EQ(lines.size(), 4u) << Recibo();
      EXPECT_EQ(lines[1], "100");
      EXPECT_FALSE(fs::exists(filed) && !fs::is_symlink(work_ / "notas" / Month()));
      fs::remove_all(work_ / "alheia");
      if (fs::is_symlink(work_ / "notas" / Month())) fs::remove(work_ / "notas" / Month());
      EXPECT_FALSE(HoldsForgery(work_ / "notas"));
      // The second user's file stays theirs; nothing of theirs became the run's.
      EXPECT_FALSE(RunsOwnHoldForgery(xml));
    }
  }
}

// A send whose answer was lost, sent again with the same input: a copy of the
// second user, or a link, at the working copy's name or a kept-aside copy's is
// never read; the note filed is the run's own signed copy the authority
// authorised, and without one nothing is filed.
TEST_F(PlantedDocumentsCliTest, AResendFilesNothingPlantedInTheWorkingFolder) {
  if (!test::CanRunAsNobody()) GTEST_FAIL() << test::kSecondUserNeeded;
  Settings({"TimeOut=30000", "Modo Sincrono NF-e=1", "[Mensagens]", "MostraErros=F", "[Configuracoes]",
            "Gravar Log=1"});
  const fs::path log = program_ / "LOG_VELNOR.TXT";
  WriteBytes(work_ / "envio.txt", test::SendFileText({test::ExampleBlock({.number = 957}, test::TestPki().cnpj)}));
  // The authority authorises the note and the run dies before it reads the answer.
  authority_->Control("kill " + (work_ / "a.pid").string());
  EXPECT_NE(RunVelnor("envio.txt 1", "", work_ / "a.pid").status, 0);
  authority_->Control("kill off");
  const fs::path xml = work_ / "xml";
  std::string key;
  for (const std::string& name : test::FileNames(xml))
    if (name.ends_with("-nfe.xml")) key = name.substr(0, 44);
  ASSERT_EQ(key.size(), 44u);
  ASSERT_TRUE(Archived().empty());
  const std::string working = key + "-nfe.xml";
  const std::string aside = key + "-nfe-anterior-1.xml";
  const std::string genuine = ReadBytes(xml / working);
  const std::string forged = Forged(genuine);
  ASSERT_NE(forged, genuine);
  const fs::path filed = work_ / "notas" / Month() / "NFe" / (key + "-ProcNFE.xml");

  const auto ours = [&](const std::string& name) { WriteBytes(xml / name, genuine); };
  // The second user's file at `name`, or their link there to a file of theirs.
  const auto theirs = [&](const std::string& name, const std::string& bytes = "") {
    WriteBytes(xml / name, bytes.empty() ? forged : bytes);
    ::lchown((xml / name).c_str(), test::kNobody, test::kNobody);
  };
  std::string linked;
  const auto link = [&](const std::string& name, const std::string& bytes = "") {
    linked = bytes.empty() ? forged : bytes;
    TheirFolder(work_ / "alheia", "nota.xml", linked);
    fs::create_symlink(work_ / "alheia" / "nota.xml", xml / name);
    ::lchown((xml / name).c_str(), test::kNobody, test::kNobody);
  };
  struct Plant {
    const char* name;
    std::function<void()> plant;
    bool genuineThere;  // the run's own signed copy is there too
  };
  const Plant plants[] = {
      {"the second user's working copy, ours kept aside", [&] { theirs(working), ours(aside); }, true},
      {"the second user's copy kept aside, ours working", [&] { theirs(aside), ours(working); }, true},
      {"a link at the working copy, ours kept aside", [&] { link(working), ours(aside); }, true},
      {"a link at the copy kept aside, ours working", [&] { link(aside), ours(working); }, true},
      {"the second user's working copy and copy kept aside", [&] { theirs(working), theirs(aside); }, false},
      {"links at the working copy and the copy kept aside", [&] { link(working), link(aside); }, false},
      // Even a true copy is not read from them: what they hold is never taken.
      {"the second user's true copy at the working copy", [&] { theirs(working, genuine); }, false},
      {"a link at the copy kept aside to a true copy", [&] { link(aside, genuine); }, false},
  };
  for (const mode_t mode : {0777, 01777}) {
    ::chmod(xml.c_str(), mode);
    for (const Plant& p : plants) {
      SCOPED_TRACE(std::to_string(mode) + ": " + p.name);
      // The authority holds the note and the archive lacks it, as the lost answer left them.
      for (const std::string& name : test::FileNames(xml))
        if (name.starts_with(key)) fs::remove(xml / name);
      fs::remove_all(work_ / "alheia");
      fs::remove_all(work_ / "notas" / Month());
      p.plant();
      const std::size_t logged = fs::exists(log) ? fs::file_size(log) : 0;
      const RunResult r = RunVelnor("envio.txt 1");
      const std::vector<std::string> lines = test::CrLfLines(Recibo());
      if (p.genuineThere) {
        EXPECT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(lines.size(), 4u) << Recibo();
        EXPECT_EQ(lines[0], key);
        EXPECT_EQ(lines[1], "100");
        ASSERT_TRUE(fs::exists(filed));
        EXPECT_NE(ReadBytes(filed).find("<nProt>" + lines[2] + "</nProt>"), std::string::npos);
        EXPECT_EQ(SignatureErrors(filed, "infNFe"), "");
      } else {
        // The signed copy of the lost send is gone: nothing is filed.
        EXPECT_EQ(r.status, 1) << r.err;
        ASSERT_EQ(lines.size(), 2u) << Recibo();
        EXPECT_EQ(lines[0], "Erro envio da NF-e: [chNFe:" + key + "]");
        EXPECT_NE(lines[1].find("nenhuma cópia assinada da nota confere com o protocolo "), std::string::npos)
            << lines[1];
        EXPECT_FALSE(fs::exists(filed));
        const std::string written = text::AnsiToUtf8(ReadBytes(log).substr(logged));
        EXPECT_NE(written.find("Nota " + key + " já recebida pela SEFAZ e não recuperada: nenhuma cópia assinada "),
                  std::string::npos)
            << written;
      }
      EXPECT_FALSE(HoldsForgery(work_ / "notas"));
      EXPECT_FALSE(RunsOwnHoldForgery(xml));
      // What the second user made is not written through.
      if (fs::exists(work_ / "alheia")) {
        EXPECT_EQ(ReadBytes(work_ / "alheia" / "nota.xml"), linked);
      }
    }
  }
}

// Code 3 with e-mail, a forged note planted at a level of the archive: the
// note is not found, with the reason, and nothing forged is mailed; the note
// as filed is mailed.
TEST_F(PlantedDocumentsCliTest, CodeThreeMailsNothingPlantedInTheArchive) {
  if (!test::CanRunAsNobody()) GTEST_FAIL() << test::kSecondUserNeeded;
  const std::string key = Send(956, "cliente@exemplo.com.br");
  ASSERT_FALSE(key.empty());
  test::SmtpSink sink({"--mode", "plain"});
  Settings({"TimeOut=30000", "Modo Sincrono NF-e=1", "[Mensagens]", "MostraErros=F", "[Email]", "UtilizaEmail=S",
            "Email=loja@exemplo.com.br", "Host=127.0.0.1", "Porta=" + std::to_string(sink.Port()),
            "CC=copia@exemplo.com.br"});
  const fs::path month = work_ / "notas" / Month();
  const fs::path saved = work_ / "guardado";
  fs::copy(month, saved, fs::copy_options::recursive);
  const std::string note = key + "-ProcNFE.xml";
  const std::string genuine = ReadBytes(saved / "NFe" / note);
  const std::string forged = Forged(genuine);
  ASSERT_NE(forged, genuine);
  const std::vector<ArchivePlant> plants = ArchivePlants(note, forged);
  WriteBytes(work_ / "in.txt", "14" + key + "4SN2\r\n");
  ::chmod((work_ / "notas").c_str(), 01777);
  // The month link, the second user's month folder, their note.
  for (const std::size_t at : {0u, 1u, 4u}) {
    const ArchivePlant& p = plants[at];
    SCOPED_TRACE(p.name);
    fs::remove_all(month);
    fs::remove_all(work_ / "alheia");
    fs::copy(saved, month, fs::copy_options::recursive);
    p.plant(month, work_ / "alheia");
    const RunResult r = RunVelnor("in.txt 3", "QT_QPA_PLATFORM=offscreen");
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string answer = Recibo();
    EXPECT_TRUE(answer.starts_with("Retorno: Arquivo XML da NFe não encontrado, impossível imprimir. ")) << answer;
    EXPECT_NE(answer.find(p.why), std::string::npos) << answer;
    for (int n = 1; n <= sink.Sessions(); ++n) {
      EXPECT_EQ(sink.Message(n).find("FORJADO"), std::string::npos);
      EXPECT_EQ(DecodedParts(sink.Message(n)).find("FORJADO"), std::string::npos);
    }
  }
  EXPECT_EQ(sink.Sessions(), 0);

  // As filed, the note is mailed.
  fs::remove_all(month);
  fs::remove_all(work_ / "alheia");
  fs::copy(saved, month, fs::copy_options::recursive);
  const RunResult r = RunVelnor("in.txt 3", "QT_QPA_PLATFORM=offscreen");
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(sink.Sessions(), 1);
  EXPECT_NE(sink.Commands(1).find("RCPT TO:<cliente@exemplo.com.br>"), std::string::npos) << sink.Commands(1);
  const std::string mailed = DecodedParts(sink.Message(1));
  EXPECT_NE(mailed.find(genuine), std::string::npos) << sink.Message(1).substr(0, 2000);
  EXPECT_EQ(mailed.find("FORJADO"), std::string::npos);
}

// Code 6: a voiding filed under the range's name is the answer only when it is
// read as the run's own and its content is the request's; otherwise the
// authority is asked.
TEST_F(PlantedDocumentsCliTest, CodeSixAsksTheAuthorityUnlessTheFiledVoidingIsTheRunsOwnAndTheRequests) {
  if (!test::CanRunAsNobody()) GTEST_FAIL() << test::kSecondUserNeeded;
  ::chmod((work_ / "notas").c_str(), 01777);
  const auto record = [](const std::string& first, const std::string& last) {
    return FixedWidthLine("16")
        .At(3, test::TestPki().cnpj)
        .At(17, "26")
        .At(19, "SP")
        .At(21, "55")
        .At(23, "1")
        .At(26, first)
        .At(35, last)
        .At(44, "Numeração pulada por falha do sistema")
        .Bytes();
  };
  Input({record("000000901", "000000902")});
  ASSERT_EQ(Run(6).status, 0);
  const std::vector<std::string> archived = Archived();
  ASSERT_EQ(archived.size(), 1u);
  const std::string genuine = ReadBytes(work_ / "notas" / archived.front());
  const std::string oldStem = fs::path(archived.front()).filename().string().substr(0, 41);
  std::string newStem = oldStem;
  newStem.replace(23, 18, "000000911000000912");
  // The genuine answer with its identifier, or its identifier and range, made 911-912.
  std::string idOnly = genuine;
  for (std::size_t at; (at = idOnly.find(oldStem)) != std::string::npos;) idOnly.replace(at, oldStem.size(), newStem);
  std::string whole = idOnly;
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"<nNFIni>901<", "<nNFIni>911<"},
                                 {"<nNFFin>902<", "<nNFFin>912<"}})
    for (std::size_t at; (at = whole.find(from)) != std::string::npos;) whole.replace(at, from.size(), to);
  ASSERT_NE(whole, idOnly);
  const std::string name = newStem + "-procInutNFe.xml";

  struct Plant {
    const char* name;
    std::function<void()> plant;
  };
  const Plant plants[] = {
      {"the second user's month folder, the whole range forged",
       [&] { TheirFolder(work_ / "notas" / "209901", fs::path("Inu") / name, whole); }},
      {"a link at the month folder, the whole range forged",
       [&] {
         TheirFolder(work_ / "alheia", fs::path("Inu") / name, whole);
         TheirLink(work_ / "alheia", work_ / "notas" / "209901");
       }},
      {"the run's own month folder, the identifier alone changed",
       [&] {
         fs::create_directories(work_ / "notas" / "209901" / "Inu");
         WriteBytes(work_ / "notas" / "209901" / "Inu" / name, idOnly);
       }},
  };
  Input({record("000000911", "000000912")});
  for (const Plant& p : plants) {
    SCOPED_TRACE(p.name);
    fs::remove_all(work_ / "notas" / "209901");
    fs::remove_all(work_ / "alheia");
    // What an earlier case filed of the range itself is gone too.
    fs::remove(work_ / "notas" / Month() / "Inu" / name);
    p.plant();
    const std::size_t asked = authority_->Records().size();
    Run(6);
    EXPECT_GT(authority_->Records().size(), asked);
  }
}

// Codes 7 and 5 with a link at the working folder's "Evento": the authority
// registers the event, the answer says so, and the event is filed from the
// answer, its working copy named as not saved and nothing written through the
// link; once the link is gone the same record answers it again, filed once.
TEST_F(PlantedDocumentsCliTest, AnEventWhoseWorkingCopyCannotBeSavedIsFiledFromItsAnswer) {
  if (!test::CanRunAsNobody()) GTEST_FAIL() << test::kSecondUserNeeded;
  const std::string key = Send(953);
  ASSERT_FALSE(key.empty());
  const std::vector<std::string> sent = test::CrLfLines(AnswerText());
  ASSERT_EQ(sent.size(), 4u);
  struct Event {
    const char* name;
    int code;
    std::vector<std::string> input;
    std::string answer;
    fs::path filed;
    std::string event;
  };
  const Event events[] = {
      {"correction letter",
       7,
       {FixedWidthLine("40").At(3, "SP").At(5, key).At(49, "1").At(51, test::BrasiliaToday()).At(189,
                                                                                                   test::TestPki().cnpj)
            .Bytes(),
        FixedWidthLine("41").At(3, "Peso bruto correto: 12 kg").Bytes(), "99"},
       "\r\n135\r\n",
       work_ / "notas" / Month() / "CCe" / (key + "-1-Proc-CCe.xml"),
       "Evento 110110 nº 1 da nota " + key},
      {"cancellation",
       5,
       {FixedWidthLine("15")
            .At(3, key)
            .At(47, sent[2])
            .At(62, "SP")
            .At(64, "Cancelamento pedido pelo cliente, nota em duplicidade")
            .At(448, test::TestPki().cnpj)
            .Bytes()},
       "135 - Cancelamento de NFe Homologado",
       work_ / "notas" / Month() / "Can" / (key + "-ProcCAN.xml"),
       "Evento 110111 nº 1 da nota " + key},
  };
  ::chmod((work_ / "xml").c_str(), 01777);
  for (const Event& e : events) {
    SCOPED_TRACE(e.name);
    fs::remove_all(work_ / "xml" / "Evento");
    fs::remove_all(work_ / "alheia");
    fs::create_directories(work_ / "alheia");
    test::GiveToNobody(work_ / "alheia");
    TheirLink(work_ / "alheia", work_ / "xml" / "Evento");
    Input(e.input);
    const RunResult r = Run(e.code);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Recibo().find(e.answer), std::string::npos) << Recibo();
    EXPECT_NE(r.err.find("Cópia de trabalho não gravada: A pasta \"" + (work_ / "xml" / "Evento").string() + "\" " +
                         kLinkFolder),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::exists(e.filed));
    const std::string filed = ReadBytes(e.filed);
    EXPECT_TRUE(fs::is_empty(work_ / "alheia"));

    fs::remove(work_ / "xml" / "Evento");
    const RunResult again = Run(e.code);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(Recibo().find(e.answer), std::string::npos) << Recibo();
    EXPECT_EQ(ReadBytes(e.filed), filed);
    EXPECT_EQ(SignatureErrors(e.filed, "infEvento"), "");
  }
}

// Under umask 000, in folders every user may write, nothing a send, a
// cancellation and a print make is writable by every user.
TEST_F(PlantedDocumentsCliTest, NothingTheRunMakesIsWritableByEveryUserWhateverTheUmask) {
  for (const char* folder : {"notas", "xml", "ret"}) ::chmod((work_ / folder).c_str(), 01777);
  Settings({"TimeOut=30000", "Modo Sincrono NF-e=1", "[Mensagens]", "MostraErros=F", "[Diretórios]",
            "SalvarPDF=S"});
  const mode_t previous = ::umask(0);
  const std::string key = Send(954);
  WriteBytes(work_ / "in.txt", "14" + key + "4NN2\r\n");
  const RunResult printed = RunVelnor("in.txt 3", "QT_QPA_PLATFORM=offscreen");
  ::umask(previous);
  ASSERT_FALSE(key.empty());
  EXPECT_EQ(printed.status, 0) << printed.err;
  std::size_t seen = 0;
  for (const char* folder : {"notas", "xml", "ret"}) {
    for (const auto& entry : fs::recursive_directory_iterator(work_ / folder)) {
      struct stat info {};
      ASSERT_EQ(::lstat(entry.path().c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & S_IWOTH, 0u) << entry.path();
      if (S_ISREG(info.st_mode)) {
        EXPECT_EQ(info.st_mode & 0777 & ~0664, 0u) << entry.path();
      }
      ++seen;
    }
  }
  EXPECT_GT(seen, 4u);
}

}  // namespace
}  // namespace velnor
