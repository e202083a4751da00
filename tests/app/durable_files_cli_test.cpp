// Every operation of the program, traced by its file layer (VELNOR_FILE_TRACE):
// each file it keeps is on the disk (synced before it takes its name and its
// folder after, or its file system synced once for a batch), each folder it
// makes synced into its parent, each append synced, before the return file is
// written again; the return file itself is synced last; a note's signed copy
// is on the disk before the note is sent. The files come from the trace, so a
// file a later change writes is checked as well.

#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/operation_runs.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;

struct Traced {
  std::string kind;
  fs::path path;
};

fs::path Normal(const std::string& path) {
  fs::path normal = fs::weakly_canonical(fs::path(path)).lexically_normal();
  if (!normal.has_filename()) normal = normal.parent_path();
  return normal;
}

std::vector<Traced> ReadTrace(const fs::path& file) {
  std::vector<Traced> trace;
  std::istringstream lines(ReadBytes(file));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t first = line.find(' ');
    const std::size_t second = line.find(' ', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    trace.push_back({line.substr(first + 1, second - first - 1), Normal(line.substr(second + 1))});
  }
  return trace;
}

bool Temporary(const fs::path& path) { return path.filename().string().starts_with(".velnor-tmp-"); }

// The device of the file system that holds `path` (or the nearest folder
// above it that still stands).
dev_t DeviceOf(fs::path path) {
  struct stat found {};
  while (::stat(path.c_str(), &found) != 0 && path.has_parent_path() && path.parent_path() != path)
    path = path.parent_path();
  return found.st_dev;
}

// What a trace breaks of the rule, one line each; `checked` counts the files
// and folders it held to it. The rule holds for what a report depends on: every
// file the run leaves outside the working folder `working` (whose copies of
// requests and answers are conveniences) and each folder it makes. A file the
// run removes later is held to nothing. A file is on the disk when its bytes
// were synced before its rename and its folder after, or when a sync of its
// whole file system ("sincronizar-sistema", a batch's one sync) follows the
// rename; either before the return file is written again.
std::vector<std::string> Breaches(const std::vector<Traced>& trace, const fs::path& answer,
                                  const std::vector<fs::path>& roots, const fs::path& working, int& checked) {
  std::vector<std::string> breaches;
  const auto below = [](const fs::path& path, const fs::path& folder) {
    return path.string().starts_with(folder.string() + "/");
  };
  const auto inRoots = [&](const fs::path& path) {
    for (const fs::path& root : roots)
      if (below(path, root)) return true;
    return false;
  };
  // Index of the first operation at or after `from` of `kind` on `path`; npos when none.
  const auto find = [&](std::size_t from, const std::string& kind, const fs::path& path) {
    for (std::size_t i = from; i < trace.size(); ++i)
      if (trace[i].kind == kind && trace[i].path == path) return i;
    return std::string::npos;
  };
  // Index of the first sync at or after `from` of `path` itself or of the
  // whole file system that holds it.
  const auto synced = [&](std::size_t from, const fs::path& path) {
    for (std::size_t i = from; i < trace.size(); ++i)
      if ((trace[i].kind == "sincronizar" && trace[i].path == path) ||
          (trace[i].kind == "sincronizar-sistema" && DeviceOf(trace[i].path) == DeviceOf(path)))
        return i;
    return std::string::npos;
  };
  // Whether the return file is written between the two operations (excluded).
  const auto answerWrittenBetween = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from + 1; i < to && i < trace.size(); ++i)
      if ((trace[i].kind == "renomear" || trace[i].kind == "gravar") && trace[i].path == answer) return true;
    return false;
  };
  const auto name = [&](std::size_t i) { return trace[i].kind + " " + trace[i].path.string(); };
  for (std::size_t i = 0; i < trace.size(); ++i) {
    const Traced& op = trace[i];
    if (!inRoots(op.path) || Temporary(op.path)) continue;
    const bool kept = op.kind == "criar-pasta" || (find(i + 1, "remover", op.path) == std::string::npos &&
                                                   (op.path == answer || !below(op.path, working)));
    if (!kept) continue;
    if (op.kind == "renomear") {
      ++checked;
      const std::size_t whole = synced(i + 1, op.path);
      const bool batch = whole != std::string::npos && trace[whole].kind == "sincronizar-sistema";
      // Its bytes synced after they were last written, before the rename.
      std::size_t before = std::string::npos;
      for (std::size_t j = i; j-- > 0;) {
        if (trace[j].path != op.path) continue;
        if (trace[j].kind == "sincronizar") before = j;
        if (trace[j].kind == "gravar" || trace[j].kind == "renomear") break;
      }
      // A file the run did not write under this name (a copy put aside) was
      // synced when it was written.
      bool written = false;
      for (std::size_t j = 0; j < i && !written; ++j) written = trace[j].kind == "gravar" && trace[j].path == op.path;
      if (!batch && written && before == std::string::npos)
        breaches.push_back(name(i) + ": renomeado sem ser sincronizado antes");
      const std::size_t folder = batch ? whole : synced(i + 1, op.path.parent_path());
      if (folder == std::string::npos)
        breaches.push_back(name(i) + ": pasta não sincronizada depois");
      else if (op.path != answer && answerWrittenBetween(i, folder))
        breaches.push_back(name(i) + ": retorno gravado antes da pasta sincronizada");
    } else if (op.kind == "gravar") {
      // A write renamed in later is held to the rename; an append is synced.
      const std::size_t renamed = find(i + 1, "renomear", op.path);
      const std::size_t after = synced(i + 1, op.path);
      if (renamed != std::string::npos && (after == std::string::npos || after < renamed ||
                                           trace[after].kind == "sincronizar-sistema"))
        continue;
      ++checked;
      if (after == std::string::npos)
        breaches.push_back(name(i) + ": acréscimo não sincronizado");
      else if (op.path != answer && answerWrittenBetween(i, after))
        breaches.push_back(name(i) + ": retorno gravado antes do acréscimo sincronizado");
    } else if (op.kind == "criar-pasta") {
      ++checked;
      const std::size_t after = synced(i + 1, op.path.parent_path());
      if (after == std::string::npos)
        breaches.push_back(name(i) + ": pasta criada sem sincronizar a que a contém");
      else if (answerWrittenBetween(i, after))
        breaches.push_back(name(i) + ": retorno gravado antes da pasta criada sincronizada");
    }
  }
  return breaches;
}

// The signed working copy of each note a send puts in `working`: on the disk
// before the note's request goes out (its copy, "-env-lot.xml", is written as
// the request is sent).
std::vector<std::string> SignedCopiesNotSyncedBeforeSending(const std::vector<Traced>& trace,
                                                            const fs::path& working, int& checked) {
  std::vector<std::string> breaches;
  std::vector<std::size_t> pending;  // renames of working copies not yet synced
  for (std::size_t i = 0; i < trace.size(); ++i) {
    const Traced& op = trace[i];
    if (op.kind == "renomear" && op.path.parent_path() == working && op.path.filename().string().ends_with("-nfe.xml"))
      pending.push_back(i);
    if ((op.kind == "sincronizar-sistema" && DeviceOf(op.path) == DeviceOf(working)) ||
        (op.kind == "sincronizar" && op.path == working))
      pending.clear();
    if (op.kind == "gravar" && op.path.filename().string().ends_with("-env-lot.xml")) {
      ++checked;
      for (const std::size_t at : pending)
        breaches.push_back(trace[at].path.string() + ": enviada antes de a cópia assinada estar no disco");
      pending.clear();
    }
  }
  return breaches;
}

class DurableFilesCliTest : public test::OperationRunsTest {};

TEST_F(DurableFilesCliTest, EveryFileIsOnTheDiskBeforeTheAnswerThatReportsIt) {
  const std::vector<int> codes = ProgramCodes();
  ASSERT_GE(codes.size(), 10u) << "operações encontradas: " << codes.size();
  std::ostringstream summary;
  int total = 0;
  for (const int code : codes) {
    SCOPED_TRACE("código " + std::to_string(code));
    ASSERT_TRUE(HasInput(code)) << "o código " << code << " não tem entrada neste teste";
    StartAuthorityFor(code);
    const std::string arguments = Prepare(code, 300 + code);
    const fs::path trace = work_ / ("operacoes-" + std::to_string(code) + ".txt");
    const test::RunResult r = RunVelnor(arguments, "VELNOR_FILE_TRACE='" + trace.string() + "' ");
    EXPECT_LT(r.status, 2) << r.err;
    int checked = 0;
    const std::vector<fs::path> roots{Normal(work_.path().string()), Normal(program_.path().string())};
    const fs::path working = Normal((work_ / "xml").string());
    for (const std::string& breach : Breaches(ReadTrace(trace), Normal(Answer().string()), roots, working, checked))
      ADD_FAILURE() << breach;
    int sent = 0;
    for (const std::string& breach : SignedCopiesNotSyncedBeforeSending(ReadTrace(trace), working, sent))
      ADD_FAILURE() << breach;
    if (code == 1) {
      EXPECT_GT(sent, 0) << "nenhum envio de nota no rastro";
    }
    // The answer itself: its last write synced, then its folder.
    const std::vector<Traced> ops = ReadTrace(trace);
    const fs::path answer = Normal(Answer().string());
    std::size_t last = std::string::npos;
    for (std::size_t i = 0; i < ops.size(); ++i)
      if (ops[i].path == answer && (ops[i].kind == "renomear" || ops[i].kind == "gravar")) last = i;
    if (last != std::string::npos) {
      bool synced = false;
      for (std::size_t i = last + 1; i < ops.size(); ++i)
        synced = synced ||
                 (ops[i].kind == "sincronizar" && (ops[i].path == answer || ops[i].path == answer.parent_path())) ||
                 (ops[i].kind == "sincronizar-sistema" && DeviceOf(ops[i].path) == DeviceOf(answer));
      EXPECT_TRUE(synced) << "retorno não sincronizado por último";
    }
    total += checked;
    summary << code << ": " << checked << "; ";
    authority_.reset();
  }
  std::cout << "arquivos e pastas conferidos por código: " << summary.str() << "total " << total << "\n";
  EXPECT_GT(total, 50);
}

// Each operation that reaches the authority in a clean run, run again with a
// folder it answers or files in that cannot take files: nothing is sent, the
// run ends with 2 and says which folder.
TEST_F(DurableFilesCliTest, NothingIsSentWithoutTheFoldersItAnswersIn) {
  const std::vector<int> codes = ProgramCodes();
  ASSERT_GE(codes.size(), 10u);
  // The folders the settings name, each made unusable in turn: missing, a
  // file at its name, or below a file.
  const struct {
    const char* name;
    std::string setting;
    std::string told;
  } faults[] = {
      {"retorno ausente", "Recibo=" + (work_ / "sem-pasta").string() + "/", "Pasta do arquivo de retorno inacessível"},
      {"retorno é um arquivo", "Recibo=" + (work_ / "entrada.txt").string() + "/",
       "Pasta do arquivo de retorno inacessível"},
      {"xml sob um arquivo", "Xml=" + (work_ / "entrada.txt" / "xml").string() + "/",
       "Pasta de gravação dos documentos inacessível"},
  };
  int callers = 0;
  int number = 500;
  for (const int code : codes) {
    SCOPED_TRACE("código " + std::to_string(code));
    ASSERT_TRUE(HasInput(code)) << "o código " << code << " não tem entrada neste teste";
    StartAuthorityFor(code);
    const std::string cleanArguments = Prepare(code, 400 + code);
    const std::size_t prepared = authority_->Records().size();
    RunVelnor(cleanArguments);
    const bool calls = authority_->Records().size() > prepared;
    if (!calls) {
      authority_.reset();
      continue;
    }
    ++callers;
    const std::string settings = ReadBytes(program_ / "VELNOR.INI");
    for (const auto& fault : faults) {
      test::WriteBytes(program_ / "VELNOR.INI", settings);
      SCOPED_TRACE(fault.name);
      const std::string arguments = Prepare(code, ++number);
      // The setting takes the place of the one of its key.
      const std::string key = fault.setting.substr(0, fault.setting.find('=') + 1);
      std::string settings = text::AnsiToUtf8(ReadBytes(program_ / "VELNOR.INI"));
      const std::size_t at = settings.find("\r\n" + key);
      ASSERT_NE(at, std::string::npos) << key;
      settings.replace(at + 2, settings.find("\r\n", at + 2) - at - 2, fault.setting);
      test::WriteBytes(program_ / "VELNOR.INI", text::Utf8ToAnsi(settings));
      const std::size_t from = authority_->Records().size();
      const test::RunResult r = RunVelnor(arguments);
      EXPECT_EQ(authority_->Records().size(), from) << "enviado: " << r.err;
      EXPECT_EQ(r.status, 2) << r.err;
      EXPECT_NE(r.err.find(fault.told), std::string::npos) << r.err;
    }
    authority_.reset();
  }
  std::cout << "operações que chamam a SEFAZ: " << callers << "\n";
  EXPECT_GE(callers, 6);
}

// A folder at the return file's name is someone's: the run leaves it as it was.
TEST_F(DurableFilesCliTest, AFolderAtTheReturnFilesNameIsLeftAsItWas) {
  StartAuthorityFor(5);
  RunSettings();
  const std::string arguments = Prepare(5, 600);
  fs::create_directory(Answer());
  const std::size_t from = authority_->Records().size();
  const test::RunResult r = RunVelnor(arguments);
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_TRUE(fs::is_directory(Answer()));
  EXPECT_EQ(authority_->Records().size(), from) << r.err;
}

}  // namespace
}  // namespace velnor
