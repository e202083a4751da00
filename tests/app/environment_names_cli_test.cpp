// One note sent in both environments with the same key, against the fake
// authority (a fresh one for each environment, the second switched to receive
// production where production is sent), in each order, run as root and as
// the folders' owner, the first document filed left as the run's own,
// another user's or with a second name. Production's documents end at the
// names, homologation's aside, both whole and verifying; each environment's
// print is made of its own document, and a homologation query asks
// homologation though production's working copy stands at the name.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fiscal/files/environment_names.h"
#include "tests/app/authority_operations_fixture.h"
#include "tests/support/example_send_input.h"
#include "tests/support/fixed_width_line.h"
#include "tests/support/second_user.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::FixedWidthLine;
using test::kFixedClock;
using test::ReadBytes;
using test::RunResult;
using test::WriteBytes;


// How the first document filed stands when the second environment files.
enum class FirstFile { kOwn, kAnotherUsers, kTwoNames };

struct NamesCase {
  const char* name;
  bool productionFirst;
  bool asNobody;  // the folders' owner; else root
  FirstFile first;
  int code = 1;  // the operation that files in both environments
};

std::string PdfEnvironment(const std::string& pdf) {
  const std::size_t at = pdf.rfind("/Ambiente (");
  return at == std::string::npos ? "" : pdf.substr(at + 11, 1);
}

class EnvironmentNamesCliTest : public test::AuthorityOperationsTest,
                                public ::testing::WithParamInterface<NamesCase> {
 protected:
  void SetUp() override {
    if (GetParam().asNobody && !test::CanRunAsNobody()) GTEST_FAIL() << test::kSecondUserNeeded;
    fs::copy_file(test::TestPki().company_pfx, work_ / "empresa.pfx");
    test::SendLines lines = test::ExampleBlock(test::ExampleNote{.block = 2}, test::TestPki().cnpj);
    for (std::string& line : lines) {
      line = test::OnFixedClocksDay(line);
      if (line.starts_with("02")) test::PutField(line, 532, "4S");  // a PDF
    }
    WriteBytes(work_ / "envio.txt", test::SendFileText({lines}));
  }

  // A fresh authority, as the environment's own: production's receives production.
  void Authority(const std::string& ambiente) {
    authority_.reset();
    StartAuthority();
    if (ambiente == "1") authority_->Control("producao on");
  }
  // "VELNOR.INI" for `ambiente`, the PDFs archived, the company's PFX file a copy every user reads.
  void Environment(const std::string& ambiente) {
    Settings({"Ambiente=" + ambiente, "Modo Sincrono NF-e=1", "TimeOut=5000", "AguardarConsultaRet=50",
              "[Mensagens]", "MostraErros=F"});
    std::string settings = ReadBytes(program_ / "VELNOR.INI");
    const std::string pfx = test::TestPki().company_pfx.string();
    settings.replace(settings.find(pfx), pfx.size(), (work_ / "empresa.pfx").string());
    settings.insert(settings.find("]\r\n") + 3, "SalvarPDF=S\r\n");
    WriteBytes(program_ / "VELNOR.INI", settings);
  }
  // The run, in the environment `ambiente`, as the case's user.
  RunResult Run(const std::string& ambiente, const std::string& arguments) {
    Environment(ambiente);
    if (GetParam().asNobody) {
      test::GiveToNobody(program_.path());
      test::GiveToNobody(work_.path());
      // The other user's file stays root's.
      if (!rootsFile_.empty()) {
        EXPECT_EQ(::chown(rootsFile_.c_str(), 0, 0), 0);
      }
    }
    return RunVelnor(arguments, std::string("LD_PRELOAD=") + FIXED_CLOCK_LIBRARY + " VELNOR_FIXED_CLOCK=" +
                                    kFixedClock + (GetParam().asNobody ? std::string(" ") + test::kAsNobody : ""));
  }
  // The note sent in `ambiente`: its key, the send answered 100.
  std::string Send(const std::string& ambiente) {
    Authority(ambiente);
    const RunResult r = Run(ambiente, "envio.txt 1");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string answer = AnswerText();
    EXPECT_NE(answer.find("\r\n100\r\n"), std::string::npos) << answer << r.err;
    return answer.substr(0, answer.find('\r'));
  }
  // What the first file filed becomes before the second environment files.
  void Leave(const fs::path& file) {
    switch (GetParam().first) {
      case FirstFile::kOwn:
        break;
      case FirstFile::kAnotherUsers:
        // root's for a run as nobody, nobody's for a run as root
        if (GetParam().asNobody) rootsFile_ = file;
        ASSERT_EQ(::chown(file.c_str(), GetParam().asNobody ? 0 : test::kNobody, GetParam().asNobody ? 0 : test::kNobody), 0);
        break;
      case FirstFile::kTwoNames:
        fs::create_hard_link(file, work_ / "notas" / "copia.xml");
        break;
    }
  }
  fs::path Shelf(const std::string& key, const std::string& shelf) const {
    return work_ / "notas" / ("20" + key.substr(2, 4)) / shelf;
  }

 private:
  fs::path rootsFile_;  // the first document filed, left root's for a run as nobody
};

TEST_P(EnvironmentNamesCliTest, ProductionHoldsTheNamesHomologationStandsAsideAndEachReadsItsOwn) {
  const NamesCase& c = GetParam();
  const std::string first = c.productionFirst ? "1" : "2";
  const std::string second = c.productionFirst ? "2" : "1";

  const std::string key = Send(first);
  ASSERT_EQ(key.size(), 44u) << key;
  const fs::path note = Shelf(key, "NFe") / (key + "-ProcNFE.xml");
  const fs::path noteAside = Shelf(key, "NFe") / HomologationName(key + "-ProcNFE.xml");
  ASSERT_TRUE(fs::exists(note));
  const std::string firstNote = ReadBytes(note);
  Leave(note);
  if (HasFatalFailure()) return;

  EXPECT_EQ(Send(second), key) << "the same key in both environments";
  // Production's at the name, homologation's aside, the first one unchanged wherever it stands.
  const std::string production = ReadBytes(note);
  const std::string homologation = fs::exists(noteAside) ? ReadBytes(noteAside) : "";
  EXPECT_NE(production.find("<tpAmb>1</tpAmb>"), std::string::npos);
  EXPECT_EQ(production.find("<tpAmb>2</tpAmb>"), std::string::npos);
  EXPECT_NE(homologation.find("<tpAmb>2</tpAmb>"), std::string::npos);
  EXPECT_EQ(c.productionFirst ? production : homologation, firstNote);
  EXPECT_EQ(SignatureErrors(note, "infNFe"), "");
  EXPECT_EQ(SignatureErrors(noteAside, "infNFe"), "");
  if (c.first == FirstFile::kTwoNames) {
    EXPECT_EQ(ReadBytes(work_ / "notas" / "copia.xml"), firstNote);
  }
  const fs::path pdf = Shelf(key, "PDF") / (key + ".pdf");
  const fs::path pdfAside = Shelf(key, "PDF") / HomologationName(key + ".pdf");
  EXPECT_EQ(PdfEnvironment(ReadBytes(pdf)), "1");
  EXPECT_EQ(PdfEnvironment(fs::exists(pdfAside) ? ReadBytes(pdfAside) : ""), "2");

  // Each environment prints its own note: the PDF made of it tells its environment.
  for (const std::string ambiente : {"1", "2"}) {
    SCOPED_TRACE("impressão em " + ambiente);
    Input({FixedWidthLine("14").At(3, key).At(47, "4").At(48, "S").At(49, "N")});
    const RunResult r = Run(ambiente, "entrada.txt 3");
    EXPECT_EQ(r.status, 0) << r.err << AnswerText();
    const fs::path made = work_ / "xml" / (ambiente == "1" ? key + ".pdf" : HomologationName(key + ".pdf"));
    EXPECT_EQ(PdfEnvironment(fs::exists(made) ? ReadBytes(made) : ""), ambiente);
  }
  EXPECT_EQ(ReadBytes(note), production);
  EXPECT_EQ(fs::exists(noteAside) ? ReadBytes(noteAside) : "", homologation);

  // A homologation query, its authority the last one when it is homologation's,
  // asks homologation whatever copy of the note stands at the name.
  if (second == "2") {
    Input({FixedWidthLine("13").At(3, key).At(47, "SP").At(49, test::TestPki().cnpj).At(63, "1").At(64, "N")});
    const RunResult r = Run("2", "entrada.txt 2");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(AnswerText().find("\r\n100\r\n"), std::string::npos) << AnswerText();
    EXPECT_EQ(ReadBytes(note), production);
    EXPECT_EQ(ReadBytes(noteAside), homologation);
  }
}

const NamesCase kCases[] = {
    {"producao_primeiro_root", true, false, FirstFile::kOwn},
    {"producao_primeiro_root_arquivo_de_outro", true, false, FirstFile::kAnotherUsers},
    {"producao_primeiro_root_dois_nomes", true, false, FirstFile::kTwoNames},
    {"producao_primeiro_dono", true, true, FirstFile::kOwn},
    {"producao_primeiro_dono_arquivo_de_outro", true, true, FirstFile::kAnotherUsers},
    {"homologacao_primeiro_root", false, false, FirstFile::kOwn},
    {"homologacao_primeiro_root_arquivo_de_outro", false, false, FirstFile::kAnotherUsers},
    {"homologacao_primeiro_root_dois_nomes", false, false, FirstFile::kTwoNames},
    {"homologacao_primeiro_dono", false, true, FirstFile::kOwn},
    {"homologacao_primeiro_dono_dois_nomes", false, true, FirstFile::kTwoNames},
};

INSTANTIATE_TEST_SUITE_P(Ordens, EnvironmentNamesCliTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NamesCase>& info) { return std::string(info.param.name); });

// An operation that files a document of the note's key, run in each
// environment after the note was sent there: its input and where it files.
struct FilingOperation {
  int code;
  std::function<std::vector<std::string>(const std::string& key, const std::string& nProt)> input;
  const char* shelf;
  const char* suffix;   // the file's name after the key; empty: the one file of the shelf
  const char* element;  // the signed part
};

std::vector<std::string> CancellationInput(const std::string& key, const std::string& nProt) {
  return {FixedWidthLine("15").At(3, key).At(47, nProt).At(62, "SP")
              .At(64, "Cancelamento pedido pelo cliente, nota em duplicidade").At(448, test::TestPki().cnpj)};
}
std::vector<std::string> VoidingInput(const std::string&, const std::string&) {
  return {FixedWidthLine("16").At(3, test::TestPki().cnpj).At(17, "26").At(19, "SP").At(21, "55").At(23, "1")
              .At(26, "10").At(35, "12").At(44, "Numeração pulada por falha do sistema")};
}
std::vector<std::string> LetterInput(const std::string& key, const std::string&) {
  return {FixedWidthLine("40").At(3, "SP").At(5, key).At(49, "1").At(51, "10/03/2026")
              .At(189, test::TestPki().cnpj).At(203, "4"),
          FixedWidthLine("41").At(3, "Endereço de entrega: Rua das Flores, 100"), "99"};
}

const std::map<int, FilingOperation> kFilingOperations = {
    {5, {5, CancellationInput, "Can", "-ProcCAN.xml", "infEvento"}},
    {6, {6, VoidingInput, "Inu", "", "infInut"}},
    {7, {7, LetterInput, "CCe", "-1-Proc-CCe.xml", "infEvento"}},
};

class EnvironmentFilingNamesCliTest : public EnvironmentNamesCliTest {
 protected:
  // The note's protocol in `ambiente`, from its document on file.
  std::string NoteProtocol(const std::string& key, const std::string& ambiente) const {
    const fs::path note = Shelf(key, "NFe") / (key + "-ProcNFE.xml");
    const fs::path aside = Shelf(key, "NFe") / HomologationName(note.filename().string());
    const std::string bytes = ReadBytes(ambiente == "2" && fs::exists(aside) ? aside : note);
    const std::size_t at = bytes.find("<nProt>");
    return at == std::string::npos ? "" : bytes.substr(at + 7, 15);
  }
  // The operation run in `ambiente` after the note was sent there; the note's key.
  std::string Operate(const FilingOperation& op, const std::string& ambiente) {
    const std::string key = Send(ambiente);
    Input(op.input(key, NoteProtocol(key, ambiente)));
    const RunResult r = Run(ambiente, "entrada.txt " + std::to_string(op.code));
    EXPECT_EQ(r.status, 0) << "código " << op.code << " em " << ambiente << "\n" << r.err << AnswerText();
    return key;
  }
  // The name the operation files under: the shelf's one file of the name the voiding makes.
  fs::path Filed(const FilingOperation& op, const std::string& key) const {
    const fs::path shelf = Shelf(key, op.shelf);
    if (*op.suffix) return shelf / (key + op.suffix);
    if (fs::is_directory(shelf))
      for (const fs::directory_entry& entry : fs::directory_iterator(shelf))
        if (entry.path().filename().string().find("homologacao") == std::string::npos) return entry.path();
    return shelf / "nenhum";
  }
};

// Cancellation, voiding and correction letter filed in one environment, then
// in the other: production's at the name, homologation's aside, the first
// one whole and both verifying.
TEST_P(EnvironmentFilingNamesCliTest, EachFilingOperationLeavesProductionsAtTheNameAndHomologationsAside) {
  const NamesCase& c = GetParam();
  const FilingOperation& op = kFilingOperations.at(c.code);
  const std::string first = c.productionFirst ? "1" : "2";
  const std::string second = c.productionFirst ? "2" : "1";
  const std::string key = Operate(op, first);
  ASSERT_EQ(key.size(), 44u) << key;
  const fs::path name = Filed(op, key);
  ASSERT_TRUE(fs::exists(name)) << name;
  const std::string firstDocument = ReadBytes(name);
  EXPECT_EQ(Operate(op, second), key);
  const fs::path aside = name.parent_path() / HomologationName(name.filename().string());
  ASSERT_TRUE(fs::exists(aside)) << "homologação não arquivada ao lado";
  const std::string production = ReadBytes(name);
  const std::string homologation = ReadBytes(aside);
  EXPECT_NE(production.find("<tpAmb>1</tpAmb>"), std::string::npos);
  EXPECT_EQ(production.find("<tpAmb>2</tpAmb>"), std::string::npos);
  EXPECT_NE(homologation.find("<tpAmb>2</tpAmb>"), std::string::npos);
  EXPECT_EQ(homologation.find("<tpAmb>1</tpAmb>"), std::string::npos);
  EXPECT_EQ(c.productionFirst ? production : homologation, firstDocument);
  EXPECT_EQ(SignatureErrors(name, op.element), "");
  EXPECT_EQ(SignatureErrors(aside, op.element), "");
}

const NamesCase kFilingCases[] = {
    {"cancelamento_producao_primeiro", true, false, FirstFile::kOwn, 5},
    {"cancelamento_homologacao_primeiro", false, false, FirstFile::kOwn, 5},
    {"inutilizacao_producao_primeiro", true, false, FirstFile::kOwn, 6},
    {"inutilizacao_homologacao_primeiro", false, false, FirstFile::kOwn, 6},
    {"carta_producao_primeiro", true, false, FirstFile::kOwn, 7},
    {"carta_homologacao_primeiro", false, false, FirstFile::kOwn, 7},
};

INSTANTIATE_TEST_SUITE_P(Operacoes, EnvironmentFilingNamesCliTest, ::testing::ValuesIn(kFilingCases),
                         [](const ::testing::TestParamInfo<NamesCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velnor
