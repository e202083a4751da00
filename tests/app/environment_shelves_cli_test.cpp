// Each environment's documents side by side, over every name a run reads or
// files. Each operation code of the program (found by asking the program for
// each code) runs once clean, in homologation, against the fake authority,
// with the file layer's trace on (VELNOR_FILE_TRACE): every name it opened,
// wrote (renamed over) or created below its folders that holds a document
// telling its environment is a shelf or working copy of that code. Nothing is
// listed by hand: a shelf a later change reads or writes joins by itself.
// Then, for each such name, from the same starting state:
// - a production document planted there first (the homologation one turned
//   into a consistent production one: tpAmb 1 throughout, re-signed with the
//   same test certificate, its protocol's digVal, tpAmb and nProt to match),
//   and the same run in homologation: the production file stays byte for
//   byte at the name; the run writes nothing made of it (no file it writes
//   tells production, its answer carries no production protocol); a name it
//   filed it files aside, as the clean run answered;
// - the homologation document planted, and the run in production (the fake
//   switched to receive production): the homologation document stays byte for
//   byte, at the name or aside, and nothing the run writes tells homologation.
// Where the clean run left its document on file, each run that answers as it
// did leaves its own too: homologation's aside, production's at the name.
// Each case writes what it found to environment-shelves/<case>.txt in the
// build folder.

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fiscal/files/environment_names.h"
#include "platform/text/windows1252.h"
#include "tests/app/authority_operations_fixture.h"
#include "tests/fake_authority/xml_signer.h"
#include "tests/support/example_send_input.h"
#include "tests/support/fixed_width_line.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::FixedWidthLine;
using test::kFixedClock;
using test::ReadBytes;
using test::RunResult;
using test::WriteBytes;

constexpr const char* kNoOperation = "Nenhuma operação para o tipo de transmissão ";
constexpr const char* kNoCode = "É necessário informar o tipo de transmissão";

class EnvironmentShelvesTest;

// An operation code, and what its clean run needs: settings, runs before, the input.
struct ShelfCase {
  int code;
  const char* name;
  // Makes the state the run starts from; the run's arguments.
  std::function<std::string(EnvironmentShelvesTest&)> prepare;
};

// The document as production would have filed it: every tpAmb 1, the signed
// part signed again with the test company's certificate, the protocol's
// digVal that signature's digest and its nProt another. A PDF tells
// production in its info. Anything else stays as it is.
std::string ProductionVersion(std::string bytes) {
  if (bytes.starts_with("%PDF")) {
    for (std::size_t at; (at = bytes.find("/Ambiente (2)")) != std::string::npos;) bytes.replace(at, 13, "/Ambiente (1)");
    return bytes;
  }
  for (std::size_t at; (at = bytes.find("<tpAmb>2</tpAmb>")) != std::string::npos;) bytes[at + 7] = '1';
  // Production's protocols, the note's one a cancellation names among them.
  for (std::size_t at = 0; (at = bytes.find("<nProt>", at)) != std::string::npos; ++at)
    if (at + 13 < bytes.size()) bytes[at + 12] = bytes[at + 12] == '9' ? '8' : '9';
  static const std::pair<std::string, std::string> kSigned[] = {
      {"NFe", "infNFe"}, {"evento", "infEvento"}, {"inutNFe", "infInut"}};
  for (const auto& [element, inf] : kSigned) {
    std::size_t start = std::string::npos;
    for (std::size_t at = 0; (at = bytes.find("<" + element, at)) != std::string::npos; ++at)
      if (bytes[at + 1 + element.size()] == ' ' || bytes[at + 1 + element.size()] == '>') {
        start = at;
        break;
      }
    const std::string close = "</" + element + ">";
    const std::size_t end = start == std::string::npos ? start : bytes.find(close, start);
    if (end == std::string::npos) continue;
    std::string part = bytes.substr(start, end + close.size() - start);
    const std::size_t signature = part.find("<Signature");
    if (signature == std::string::npos) continue;
    part.erase(signature, part.find("</Signature>") + 12 - signature);
    const std::size_t tagEnd = part.find('>');
    if (part.substr(0, tagEnd).find("xmlns=") == std::string::npos)
      part.insert(1 + element.size(), " xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
    const std::string resigned = test::SignAsCompany(part, inf);
    bytes.replace(start, end + close.size() - start, resigned);
    const std::size_t digest = resigned.find("<DigestValue>");
    const std::string value =
        resigned.substr(digest + 13, resigned.find("</DigestValue>", digest) - digest - 13);
    for (std::size_t at = 0; (at = bytes.find("<digVal>", at)) != std::string::npos; ++at)
      bytes.replace(at + 8, bytes.find("</digVal>", at) - at - 8, value);
    break;
  }
  return bytes;
}

std::string FirstLine(const std::string& answer) { return text::AnsiToUtf8(answer.substr(0, answer.find('\r'))); }

bool TellsHomologation(const std::string& bytes) {
  return bytes.starts_with("%PDF") ? bytes.find("/Ambiente (2)") != std::string::npos
                                   : bytes.find("<tpAmb>2</tpAmb>") != std::string::npos;
}

bool TellsProduction(const std::string& bytes) {
  return bytes.starts_with("%PDF") ? bytes.find("/Ambiente (1)") != std::string::npos
                                   : bytes.find("<tpAmb>1</tpAmb>") != std::string::npos;
}

class EnvironmentShelvesTest : public test::AuthorityOperationsTest,
                               public ::testing::WithParamInterface<ShelfCase> {
 public:
  using AuthorityOperationsTest::Input;

  // A fresh authority, its clock fixed, and every folder the runs write empty.
  void Reset() {
    authority_.reset();
    for (const char* folder : {"ret", "xml", "notas"}) {
      fs::remove_all(work_ / folder);
      fs::create_directory(work_ / folder);
    }
    for (const char* name : {"retorno.txt", "LOG_VELNOR.TXT", "xmlsalvo", "xml_notas"}) fs::remove_all(program_ / name);
    StartAuthority();
    Environment("2");
  }
  // "VELNOR.INI" with the environment `ambiente`.
  // "VELNOR.INI" with the environment `ambiente` (the lines follow its
  // [WebServices] section), the PDFs archived too.
  void Environment(const std::string& ambiente) {
    Settings({"Ambiente=" + ambiente, "Modo Sincrono NF-e=1", "TimeOut=5000", "AguardarConsultaRet=50",
              "[Mensagens]", "MostraErros=F", "[Configuracoes]", "Gravar Log=1"});
    std::string settings = ReadBytes(program_ / "VELNOR.INI");
    settings.insert(settings.find("]\r\n") + 3, "SalvarPDF=S\r\n");
    WriteBytes(program_ / "VELNOR.INI", settings);
  }
  RunResult Fixed(const std::string& arguments, const std::string& more = "") {
    return RunVelnor(arguments, std::string("LD_PRELOAD=") + FIXED_CLOCK_LIBRARY + " VELNOR_FIXED_CLOCK=" +
                                    kFixedClock + " " + more);
  }
  // The note of the case, authorised by the authority; its key.
  std::string AuthorisedNote() {
    test::NoteFields fields;
    fields.recipient = test::TestPki().cnpj;
    nProt_ = Authorise(fields);
    return test::NoteKey(fields);
  }
  // A note the fake authorised, its signed working copy as a send leaves it,
  // and the query of it as the input.
  void QueriedNote() {
    test::NoteFields fields;
    fields.recipient = test::TestPki().cnpj;
    key_ = AuthorisedNote();
    WriteBytes(work_ / "xml" / (key_ + "-nfe.xml"), test::SignedNote(fields));
    Input({QueryLine(key_)});
  }
  std::string QueryLine(const std::string& key) const {
    return FixedWidthLine("13").At(3, key).At(47, "SP").At(49, test::TestPki().cnpj).At(63, "1").At(64, "N");
  }
  std::vector<std::string> LetterLines(const std::string& key) const {
    return {FixedWidthLine("40").At(3, "SP").At(5, key).At(49, "1").At(51, "10/03/2026")
                .At(189, test::TestPki().cnpj).At(203, "4"),
            FixedWidthLine("41").At(3, "Endereço de entrega: Rua das Flores, 100"), "99"};
  }
  // A prior run that must succeed.
  void Before(const std::string& arguments) {
    const RunResult result = Fixed(arguments);
    ASSERT_EQ(result.status, 0) << arguments << "\n" << result.err;
  }
  const std::string& NProt() const { return nProt_; }

 protected:
  // The names the trace shows written below the working folder (renamed over,
  // or created other than as a temporary); with `opened`, those opened too.
  std::set<fs::path> Written(const fs::path& trace, bool opened = false) const {
    std::set<fs::path> names;
    static const std::regex written(R"(\d+ (renomear|criar) (.*))");
    static const std::regex touched(R"(\d+ (renomear|criar|abrir) (.*))");
    const std::regex& line = opened ? touched : written;
    const std::string text = ReadBytes(trace);
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) {
      fs::path path = (*it)[2].str();
      if (path.is_relative()) path = work_.path() / path;
      path = path.lexically_normal();
      if (path.filename().string().find(".velnor-tmp-") != std::string::npos) continue;
      const std::string relative = fs::relative(path, work_.path()).string();
      if (relative.starts_with("..")) continue;
      names.insert(path);
    }
    return names;
  }
  std::string Shown(const fs::path& path) const { return fs::relative(path, work_.path()).string(); }

  void RunCase() {
    const ShelfCase& c = GetParam();
    Reset();
    const std::string arguments = c.prepare(*this);
    if (HasFatalFailure()) return;
    Snapshot();
    const fs::path trace = work_ / "operacoes.txt";
    fs::remove(trace);
    const RunResult clean = Fixed(arguments, "VELNOR_FILE_TRACE='" + trace.string() + "' ");
    const std::string cleanAnswer = ReadBytes(Answer());
    ASSERT_EQ(clean.status, 0) << clean.err;
    ASSERT_FALSE(Written(trace).empty()) << "o rastro das operações de arquivo está vazio: VELNOR_FILE_TRACE";
    // The homologation documents the clean run read or wrote, and those it removed again.
    const std::set<fs::path> filed = Written(trace);
    std::set<fs::path> kept;  // those it filed and left on file
    std::map<fs::path, std::string> documents;
    std::string anyDocument;
    std::vector<fs::path> removed;
    for (const fs::path& name : Written(trace, true)) {
      if (!fs::exists(name)) {
        if (name.extension() == ".xml" && filed.contains(name)) removed.push_back(name);
        continue;
      }
      if (!fs::is_regular_file(name)) continue;  // a folder entered
      const std::string bytes = ReadBytes(name);
      if (TellsHomologation(bytes)) {
        documents[name] = bytes;
        if (filed.contains(name)) kept.insert(name);
        if (anyDocument.empty() && !bytes.starts_with("%PDF")) anyDocument = bytes;
      }
    }
    // A working copy removed before the run ended is planted as a document of its run.
    if (!anyDocument.empty())
      for (const fs::path& name : removed) documents[name] = anyDocument;

    fs::create_directories(fs::path(VELNOR_BUILD_DIR) / "environment-shelves");
    std::ofstream report(fs::path(VELNOR_BUILD_DIR) / "environment-shelves" / (std::string(c.name) + ".txt"));
    report << c.name << " (código " << c.code << "): execução limpa " << clean.status << ", " << documents.size()
           << " documentos com ambiente\n";
    std::cout << c.name << ": " << documents.size() << " documentos com ambiente\n";
    RecordProperty("documentos", static_cast<int>(documents.size()));

    for (const auto& [name, homologation] : documents) {
      const std::string production = ProductionVersion(homologation);
      const fs::path aside = name.parent_path() / HomologationName(name.filename().string());
      SCOPED_TRACE(Shown(name));
      ASSERT_NE(production, homologation) << "sem versão de produção";
      const bool archived = Shown(name).starts_with("notas/");
      const bool pdf = homologation.starts_with("%PDF");
      // Production filed first, then the homologation run.
      Restore();
      fs::create_directories(name.parent_path());
      WriteBytes(name, production);
      if (archived && !pdf) {
        const std::string element = production.find("<inutNFe") != std::string::npos  ? "infInut"
                                    : production.find("<evento") != std::string::npos ? "infEvento"
                                                                                      : "infNFe";
        EXPECT_EQ(SignatureErrors(name, element), "") << "a versão de produção não confere";
      }
      const RunResult homologationRun = Traced(arguments, trace);
      const std::string homologationAnswer = ReadBytes(Answer());
      EXPECT_EQ(ReadBytes(name), production) << "o documento de produção mudou\n" << homologationRun.err;
      EXPECT_EQ(MadeOf(trace, name, TellsProduction), "") << "a execução em homologação usou o de produção";
      for (const std::string& protocol : Protocols(production))
        EXPECT_EQ(homologationAnswer.find(protocol), std::string::npos) << "protocolo de produção na resposta";
      // A name the run files: it answers as the clean one did, its document
      // aside; or, missing its own document there, it ends above 0 saying so.
      const bool filedHere = filed.contains(name);
      const bool same = homologationRun.status == clean.status && FirstLine(homologationAnswer) == FirstLine(cleanAnswer);
      if (filedHere) {
        EXPECT_TRUE(same || homologationRun.status > 0) << homologationAnswer << "\n" << homologationRun.err;
      }
      // A document the clean run left on file, this one files too: aside.
      const bool filedAside = fs::exists(aside) && TellsHomologation(ReadBytes(aside));
      if (kept.contains(name) && same) {
        EXPECT_TRUE(filedAside) << "a execução em homologação não arquivou o seu ao lado\n" << homologationRun.err;
      }
      // Homologation filed first, then the run in production.
      Restore();
      authority_->Control("producao on");
      Environment("1");
      fs::create_directories(name.parent_path());
      WriteBytes(name, homologation);
      const RunResult productionRun = Traced(arguments, trace);
      Environment("2");
      const bool keptAtName = ReadBytes(name) == homologation;
      const bool keptAside = fs::exists(aside) && ReadBytes(aside) == homologation;
      EXPECT_TRUE(keptAtName || keptAside) << "o documento de homologação se perdeu\n" << productionRun.err;
      // ... and production's at the name.
      if (kept.contains(name) && productionRun.status == clean.status) {
        EXPECT_TRUE(TellsProduction(ReadBytes(name))) << "a execução em produção não arquivou o seu no nome\n"
                                                      << productionRun.err;
      }
      EXPECT_EQ(MadeOf(trace, aside, MadeOfHomologation), "") << "a execução em produção usou o de homologação";
      report << "  " << Shown(name) << (filedHere ? " (arquivado)" : " (lido)")
             << ": produção mantida no nome, homologação "
             << (filedAside ? "ao lado" : same ? "sem arquivo ao fim" : "não encontrada")
             << " (saída " << homologationRun.status << ", limpa " << clean.status
             << "); homologação mantida " << (keptAside ? "ao lado" : "no nome")
             << " na execução em produção (saída " << productionRun.status << ")\n";
    }
  }

  // A run with the file layer's trace in `trace`, made anew.
  RunResult Traced(const std::string& arguments, const fs::path& trace) {
    fs::remove(trace);
    return Fixed(arguments, "VELNOR_FILE_TRACE='" + trace.string() + "' ");
  }
  // The files the traced run wrote that `tells` an environment of, other
  // than the planted one and the name it stepped aside to; empty when none.
  std::string MadeOf(const fs::path& trace, const fs::path& kept, bool (*tells)(const std::string&)) const {
    std::string found;
    for (const fs::path& name : Written(trace))
      if (name != kept && fs::exists(name) && fs::is_regular_file(name) && tells(ReadBytes(name)))
        found += Shown(name) + " ";
    return found;
  }
  // A document the program made of a homologation one: a PDF telling
  // homologation, or a signed document holding its tpAmb (the authority's
  // answers, unsigned, may repeat a homologation protocol the fake holds).
  static bool MadeOfHomologation(const std::string& bytes) {
    return TellsHomologation(bytes) && (bytes.starts_with("%PDF") || bytes.find("<Signature") != std::string::npos);
  }
  static std::vector<std::string> Protocols(const std::string& bytes) {
    std::vector<std::string> found;
    for (std::size_t at = 0; (at = bytes.find("<nProt>", at)) != std::string::npos; ++at)
      found.push_back(bytes.substr(at + 7, bytes.find('<', at + 7) - at - 7));
    return found;
  }

  std::filesystem::path Kept() const { return work_ / "estado"; }
  void Snapshot() {
    fs::remove_all(Kept());
    fs::create_directories(Kept());
    for (const char* folder : {"ret", "xml", "notas"}) fs::copy(work_ / folder, Kept() / folder, fs::copy_options::recursive);
  }
  void Restore() {
    for (const char* folder : {"ret", "xml", "notas"}) {
      fs::remove_all(work_ / folder);
      fs::copy(Kept() / folder, work_ / folder, fs::copy_options::recursive);
    }
    // The authority forgets the runs since: a fresh one, holding the case's note again.
    const std::string key = key_;
    authority_.reset();
    StartAuthority();
    if (!key.empty()) AuthorisedNote();
  }

 public:
  std::string key_;  // the note the authority holds for the case, when it has one

 private:
  std::string nProt_;
};

const ShelfCase kCases[] = {
    {1, "envio",
     [](EnvironmentShelvesTest& t) {
       test::SendLines lines = test::ExampleBlock(test::ExampleNote{.block = 2}, test::TestPki().cnpj);
       for (std::string& line : lines) {
         line = test::OnFixedClocksDay(line);
         if (line.starts_with("02")) test::PutField(line, 532, "4S");  // a PDF
       }
       WriteBytes(t.work_ / "entrada.txt", test::SendFileText({lines}));
       return std::string("entrada.txt 1");
     }},
    {2, "consulta",
     [](EnvironmentShelvesTest& t) {
       t.QueriedNote();
       return std::string("entrada.txt 2");
     }},
    {3, "impressao",
     [](EnvironmentShelvesTest& t) {
       t.QueriedNote();
       t.Before("entrada.txt 2");
       t.Input({FixedWidthLine("14").At(3, t.key_).At(47, "4").At(48, "S").At(49, "N")});
       return std::string("entrada.txt 3");
     }},
    {4, "configuracao", [](EnvironmentShelvesTest&) { return std::string("entrada.txt 4"); }},
    {5, "cancelamento",
     [](EnvironmentShelvesTest& t) {
       t.key_ = t.AuthorisedNote();
       t.Input({FixedWidthLine("15").At(3, t.key_).At(47, t.NProt()).At(62, "SP")
                    .At(64, "Cancelamento pedido pelo cliente, nota em duplicidade").At(448, test::TestPki().cnpj)});
       return std::string("entrada.txt 5");
     }},
    {6, "inutilizacao",
     [](EnvironmentShelvesTest& t) {
       t.Input({FixedWidthLine("16").At(3, test::TestPki().cnpj).At(17, "26").At(19, "SP").At(21, "55").At(23, "1")
                    .At(26, "10").At(35, "12").At(44, "Numeração pulada por falha do sistema")});
       return std::string("entrada.txt 6");
     }},
    {7, "carta",
     [](EnvironmentShelvesTest& t) {
       t.key_ = t.AuthorisedNote();
       t.Input(t.LetterLines(t.key_));
       return std::string("entrada.txt 7");
     }},
    {8, "reimpressao_carta",
     [](EnvironmentShelvesTest& t) {
       t.key_ = t.AuthorisedNote();
       t.Input(t.LetterLines(t.key_));
       t.Before("entrada.txt 7");
       t.Input({FixedWidthLine("42").At(3, t.key_).At(47, "01").At(49, "S").At(50, "4")});
       return std::string("entrada.txt 8");
     }},
    {9, "status", [](EnvironmentShelvesTest&) { return std::string("SP 9"); }},
    {11, "versao",
     [](EnvironmentShelvesTest& t) {
       t.Input({"01VERSAOVELNOR"});
       return std::string("entrada.txt 11");
     }},
    {12, "validade_certificado",
     [](EnvironmentShelvesTest& t) {
       t.Input({"01" + test::TestPki().cnpj});
       return std::string("entrada.txt 12");
     }},
    {21, "cep",
     [](EnvironmentShelvesTest& t) {
       t.Input({"01CEP01310100"});
       return std::string("entrada.txt 21");
     }},
    {22, "logradouro",
     [](EnvironmentShelvesTest& t) {
       t.Input({"01LOGRADOUROSão Paulo", "02LOGRADOUROAvenida", "03LOGRADOUROPaulista", "04LOGRADOUROSP"});
       return std::string("entrada.txt 22");
     }},
    {30, "documentos_recebidos",
     [](EnvironmentShelvesTest& t) {
       t.Input({FixedWidthLine("01").At(12, "SP").At(14, test::TestPki().cnpj)});
       return std::string("entrada.txt 30");
     }},
    {31, "manifestacao",
     [](EnvironmentShelvesTest& t) {
       t.key_ = t.AuthorisedNote();
       t.Input({FixedWidthLine("42").At(3, test::TestPki().cnpj).At(17, t.key_).At(61, "91").At(63, "0"), "99"});
       return std::string("entrada.txt 31");
     }},
};

TEST_P(EnvironmentShelvesTest, NoDocumentOfOneEnvironmentIsReplacedByOneOfTheOther) { RunCase(); }

INSTANTIATE_TEST_SUITE_P(Codigos, EnvironmentShelvesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ShelfCase>& info) { return std::string(info.param.name); });

// The program's operation codes, each asked of the program: a code without an
// operation says so. Every one has its case above, and the cases found shelves.
class OperationCodesTest : public test::AuthorityOperationsTest {};

TEST_F(OperationCodesTest, EveryOperationCodeOfTheProgramHasItsShelfCase) {
  std::set<int> cased;
  for (const ShelfCase& c : kCases) cased.insert(c.code);
  int found = 0;
  for (int code = 0; code <= 99; ++code) {
    const RunResult run = RunVelnor("inexistente.txt " + std::to_string(code));
    // 99 is "no code", as a missing one.
    if (run.err.find(kNoOperation) != std::string::npos || run.err.find(kNoCode) != std::string::npos) continue;
    ++found;
    EXPECT_TRUE(cased.contains(code)) << "código " << code << " sem caso neste teste";
  }
  EXPECT_GE(found, 10) << "o programa não respondeu por seus códigos";
}

}  // namespace
}  // namespace velnor
