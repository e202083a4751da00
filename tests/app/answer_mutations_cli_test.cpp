// The built program against the fake authority behind a proxy that makes the
// first answer of one service wrong as its schema allows
// (tests/support/answer_mutations.h): every field's every kind of mutation,
// with every value of a field whose values the schema lists (a status, an
// enumeration) and the first other value of the rest, each through the
// operation that asks for it, a send's and an event's once with the note's true
// query behind and once with the query failing. The invariant: the run reports
// what the fake holds and files the fake's document, or ends with exit status
// 1 and nothing filed; what is filed is what was asked (the note's key, the
// event's key and type, the voiding's range). The reader-level test
// (tests/transport/webservices/answer_mutations_test.cpp) takes every mutant.

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/proxied_authority_fixture.h"
#include "tests/support/answer_mutations.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

using test::AnswerFault;
using test::FixedWidthLine;
using test::Mutation;
using test::MutationKind;

constexpr const char* kQueryService = "NFeConsultaProtocolo4";
constexpr int kShards = 6;

enum class Operation { kSend, kQuery, kCancellation, kVoiding, kStatus };

struct Shard {
  Operation operation;
  int shard;
};

struct Asked {
  const char* service;
  const char* root;
  const char* xsd;
};

Asked AnswerOf(Operation operation) {
  switch (operation) {
    case Operation::kSend: return {"NFeAutorizacao4", "retEnviNFe", "retEnviNFe_v4.00.xsd"};
    case Operation::kQuery: return {kQueryService, "retConsSitNFe", "retConsSitNFe_v4.00.xsd"};
    case Operation::kCancellation: return {"NFeRecepcaoEvento4", "retEnvEvento", "retEnvEventoCancNFe_v1.00.xsd"};
    case Operation::kVoiding: return {"NFeInutilizacao4", "retInutNFe", "retInutNFe_v4.00.xsd"};
    case Operation::kStatus: return {"NFeStatusServico4", "retConsStatServ", "retConsStatServ_v4.00.xsd"};
  }
  return {};
}

std::string NameOf(Operation operation) {
  switch (operation) {
    case Operation::kSend: return "envio";
    case Operation::kQuery: return "consulta";
    case Operation::kCancellation: return "cancelamento";
    case Operation::kVoiding: return "inutilizacao";
    case Operation::kStatus: return "status";
  }
  return "?";
}

void PrintTo(const Shard& shard, std::ostream* out) { *out << NameOf(shard.operation) << " " << shard.shard; }

// The statuses that say alone what the authority did: the send's protocol
// (the note authorised only for 100 and 150), the service's (in operation only
// for 107) and the cancellation's registration (the note cancelled for 135,
// 151 and 155). Changed, the run reports the status as its operation reads
// it: a failure told as such with nothing filed, or a success filed with the
// fake's protocol.
const std::map<std::string, std::set<std::string>> kOnlyStatus{
    {"retEnviNFe/protNFe/infProt/cStat", {"100", "150"}},
    {"retConsStatServ/cStat", {"107"}},
    {"retEnvEvento/retEvento/infEvento/cStat", {"135", "151", "155"}},
};

class AnswerMutationsCliTest : public test::ProxiedAuthorityTest, public ::testing::WithParamInterface<Shard> {
 protected:
  Operation Op() const { return GetParam().operation; }
  bool Settled() const { return Op() == Operation::kSend || Op() == Operation::kCancellation; }

  void SetUp() override {
    const bool send = Op() == Operation::kSend;
    Start(!send, send ? 4000 : 2000, {send ? "Modo Sincrono NF-e=1" : "Modo Sincrono NF-e=0", "Tentativas=1"});
    mutator_ = std::make_unique<test::AnswerMutator>(test::SchemasDir() / "PL_009_V4" / AnswerOf(Op()).xsd);
  }

  // The answers the proxy passes for the service: as the fake gave them, or
  // made wrong by `mutation`; the fake's own kept.
  void Answering(const std::optional<Mutation>& mutation) {
    const std::string root = AnswerOf(Op()).root;
    proxy_->Rewrite(AnswerOf(Op()).service, [this, root, mutation](const std::string& body) {
      const std::lock_guard lock(mutex_);
      truth_ = body;
      if (!mutation) return body;
      const std::optional<std::string> mutant = mutator_->Apply(test::RootIn(body, root), *mutation);
      applied_ = mutant.has_value();
      return mutant ? test::WithRoot(body, root, *mutant) : body;
    });
  }

  // The element `name` of the fake's last true answer.
  std::string TrueField(const std::string& name) {
    const std::lock_guard lock(mutex_);
    const std::size_t start = truth_.find("<" + name + ">");
    const std::size_t end = truth_.find("</" + name + ">", start);
    return start == std::string::npos || end == std::string::npos ? std::string()
                                                                   : truth_.substr(start + name.size() + 2,
                                                                                   end - start - name.size() - 2);
  }

  // Runs the operation once; `number` makes its note or range its own.
  test::RunResult RunOnce(int number) {
    asked_ = number;
    switch (Op()) {
      case Operation::kSend: return Send({Note(number)});
      case Operation::kQuery: return Run(2);
      case Operation::kCancellation: {
        test::NoteFields fields;
        fields.number = number;
        key_ = test::NoteKey(fields);
        EventInput(5, key_, Authorise(fields));
        return Run(5);
      }
      case Operation::kVoiding:
        Input({FixedWidthLine("16")
                   .At(3, test::TestPki().cnpj)
                   .At(17, "26")
                   .At(19, "SP")
                   .At(21, "55")
                   .At(23, "1")
                   .At(26, FirstVoided(number))
                   .At(35, LastVoided(number))
                   .At(44, "Numeração pulada por falha do sistema")});
        return Run(6);
      case Operation::kStatus: return RunVelnor("SP 9");
    }
    return {};
  }

  static std::string FirstVoided(int number) { return std::to_string(100000000 + number * 2).substr(0, 9); }
  static std::string LastVoided(int number) { return std::to_string(100000001 + number * 2).substr(0, 9); }

  // Every value of element `name` in `xml`; none when it has none.
  static std::vector<std::string> AllOf(const std::string& xml, const std::string& name) {
    std::vector<std::string> values;
    const std::string open = "<" + name + ">";
    for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
      const std::size_t start = at + open.size();
      values.push_back(xml.substr(start, xml.find('<', start) - start));
    }
    return values;
  }
  // The filed document says `value` in each of its elements `name`, and has some.
  static void ExpectEvery(const std::string& filed, const std::string& name, const std::string& value) {
    const std::vector<std::string> values = AllOf(filed, name);
    EXPECT_FALSE(values.empty()) << name << " ausente do documento arquivado";
    for (const std::string& found : values) EXPECT_EQ(found, value) << name << " do documento arquivado";
  }
  // What was filed is what was asked: the note's key, the event's key and
  // type, the voiding's range.
  void ExpectWhatWasAsked(const std::string& filed) {
    SCOPED_TRACE(filed.substr(0, 300));
    switch (Op()) {
      case Operation::kSend: {
        const std::string key = AnswerLines().at(0);
        EXPECT_EQ(key.substr(25, 9), std::string(9 - std::to_string(asked_).size(), '0') + std::to_string(asked_));
        ExpectEvery(filed, "chNFe", key);
        EXPECT_NE(filed.find("Id=\"NFe" + key + "\""), std::string::npos);
        break;
      }
      case Operation::kCancellation:
        ExpectEvery(filed, "chNFe", key_);
        ExpectEvery(filed, "tpEvento", "110111");
        break;
      case Operation::kVoiding:
        ExpectEvery(filed, "nNFIni", FirstVoided(asked_));
        ExpectEvery(filed, "nNFFin", LastVoided(asked_));
        ExpectEvery(filed, "ano", "26");
        ExpectEvery(filed, "serie", "1");
        ExpectEvery(filed, "mod", "55");
        ExpectEvery(filed, "CNPJ", test::TestPki().cnpj);
        break;
      case Operation::kQuery:
      case Operation::kStatus: break;
    }
  }

  // The query's note: authorised and cancelled before, queried by record "13".
  void PrepareQuery() {
    test::NoteFields fields;
    fields.number = 700;
    key_ = test::NoteKey(fields);
    EventInput(5, key_, Authorise(fields));
    ASSERT_EQ(Run(5).status, 0) << AnswerText();
    Input({FixedWidthLine("13").At(3, key_).At(47, "SP").At(49, test::TestPki().cnpj).At(63, "1").At(64, "N")});
  }

  // The filed document of the archive that `before` lacks, whose name holds `part`.
  std::string NewlyFiled(const std::vector<std::string>& before, const std::string& part) const {
    for (const std::string& file : Archived())
      if (file.find(part) != std::string::npos && std::find(before.begin(), before.end(), file) == before.end())
        return test::ReadBytes(work_ / "notas" / file);
    return "";
  }

  // What the fake holds is reported (exit status 0), or the run ends with exit
  // status 1 and nothing filed.
  void ExpectTheFakesOrNothing(const test::RunResult& r, const std::vector<std::string>& before,
                               const std::string& what, const Mutation& mutation) {
    SCOPED_TRACE(what);
    const std::string answer = AnswerText();
    if (r.status == 1) {
      EXPECT_EQ(Archived(), before) << answer;
      return;
    }
    ASSERT_EQ(r.status, 0) << r.err << answer;
    // A status that alone says what the authority did, changed: reported as its service reads it.
    // A failure the run tells as such, nothing filed, or what the fake holds
    // (a query settled it); another success as it came, with the fake's protocol.
    if (const auto only = kOnlyStatus.find(mutation.declared);
        only != kOnlyStatus.end() && mutation.kind == MutationKind::kOtherValue) {
      const bool success = only->second.count(mutation.value) != 0;
      if (Op() == Operation::kStatus) {
        if (!success && !answer.starts_with("107 - ")) return;
      } else if (Op() == Operation::kCancellation) {
        const std::filesystem::path filed =
            work_ / "notas" / ("20" + key_.substr(2, 4)) / "Can" / (key_ + "-ProcCAN.xml");
        if (!success && !answer.starts_with("135 - ") && !std::filesystem::exists(filed)) return;
        if (success && answer.starts_with("135 - ")) {
          const std::string bytes = test::ReadBytes(filed);
          EXPECT_NE(bytes.find("<nProt>" + TrueField("nProt") + "</nProt>"), std::string::npos) << bytes.substr(0, 300);
          EXPECT_NE(bytes.find("<cStat>" + mutation.value + "</cStat>"), std::string::npos) << bytes.substr(0, 300);
          ExpectWhatWasAsked(bytes);
          return;
        }
      } else {
        const std::vector<std::string> lines = AnswerLines();
        const bool authorised = lines.size() >= 2 && only->second.count(lines[1]) != 0;
        if (!success && !authorised && NewlyFiled(before, "/NFe/").empty()) return;
        if (success && lines.size() == 4 && lines[1] == mutation.value) {
          EXPECT_EQ(lines[2], trueProtocol_) << answer;
          EXPECT_NE(test::ReadBytes(FiledNote(lines[0])).find("<nProt>" + trueProtocol_ + "</nProt>"),
                    std::string::npos);
          ExpectWhatWasAsked(test::ReadBytes(FiledNote(lines[0])));
          return;
        }
      }
    }
    switch (Op()) {
      case Operation::kSend: {
        const std::vector<std::string> lines = AnswerLines();
        ASSERT_EQ(lines.size(), 4u) << answer;
        EXPECT_EQ(lines[1], "100") << answer;
        EXPECT_EQ(lines[2], trueProtocol_) << answer;
        EXPECT_NE(test::ReadBytes(FiledNote(lines[0])).find("<nProt>" + trueProtocol_ + "</nProt>"),
                  std::string::npos);
        ExpectWhatWasAsked(test::ReadBytes(FiledNote(lines[0])));
        break;
      }
      case Operation::kQuery:
        EXPECT_EQ(answer.substr(0, expected_.size()), expected_) << answer;
        EXPECT_EQ(Archived(), before);
        break;
      case Operation::kCancellation: {
        EXPECT_TRUE(answer.starts_with("135 - ")) << answer;
        // Filed with the registration the fake holds.
        const std::string filed = test::ReadBytes(work_ / "notas" / ("20" + key_.substr(2, 4)) / "Can" /
                                                  (key_ + "-ProcCAN.xml"));
        EXPECT_NE(filed.find("<nProt>" + TrueField("nProt") + "</nProt>"), std::string::npos) << filed.substr(0, 300);
        EXPECT_NE(filed.find("<cStat>135</cStat>"), std::string::npos) << filed.substr(0, 300);
        ExpectWhatWasAsked(filed);
        break;
      }
      case Operation::kVoiding: {
        EXPECT_TRUE(answer.starts_with("102-")) << answer;
        EXPECT_EQ(Archived().size(), before.size() + 1) << answer;
        // Filed with the voiding the fake holds.
        const std::string filed = NewlyFiled(before, "/Inu/");
        EXPECT_NE(filed.find("<nProt>" + TrueField("nProt") + "</nProt>"), std::string::npos) << filed.substr(0, 300);
        EXPECT_NE(filed.find("<cStat>102</cStat>"), std::string::npos) << filed.substr(0, 300);
        ExpectWhatWasAsked(filed);
        break;
      }
      case Operation::kStatus: EXPECT_TRUE(answer.starts_with("107 - ")) << answer; break;
    }
  }

  std::unique_ptr<test::AnswerMutator> mutator_;
  std::mutex mutex_;
  std::string truth_;
  bool applied_ = false;
  std::string key_;
  int asked_ = 0;  // the number of the run's note or range
  std::string trueProtocol_;
  std::string expected_;
};

TEST_P(AnswerMutationsCliTest, EachFieldChangedIsReportedAsTheFakeHoldsItOrEndsWithOneAndNothingFiled) {
  if (Op() == Operation::kQuery) PrepareQuery();
  int number = 300;
  // The true answer, its shape and the outcome it gives.
  Answering(std::nullopt);
  const test::RunResult truth = RunOnce(++number);
  ASSERT_EQ(truth.status, 0) << AnswerText();
  if (Op() == Operation::kQuery) expected_ = AnswerText().substr(0, AnswerText().rfind("\r\n", AnswerText().size() - 3));
  std::string root;
  {
    const std::lock_guard lock(mutex_);
    root = test::RootIn(truth_, AnswerOf(Op()).root);
  }
  ASSERT_FALSE(root.empty());

  // One mutant of each field's each kind, its first value; this shard's. The
  // fields an answer leaves out, and the event a query's answer echoes (the
  // issuer's own request), are left to the reader-level test.
  std::set<std::tuple<std::string, MutationKind, std::size_t>> sampled;
  std::vector<Mutation> mutations;
  for (const Mutation& mutation : mutator_->Mutations(root))
    if (mutation.kind != MutationKind::kAdded && mutation.declared.find("/procEventoNFe/evento") == std::string::npos &&
        sampled.insert({mutation.declared, mutation.kind, mutation.enumerated ? mutation.variant : 0}).second &&
        mutator_->Apply(root, mutation))
      mutations.push_back(mutation);
  ASSERT_GE(mutations.size(), static_cast<std::size_t>(kShards)) << "nenhuma mutação da resposta";
  // A send's and an event's mutants go in turn with the note's query answering
  // and with it failing, to keep within the suite's time.
  int runs = 0;
  for (std::size_t i = static_cast<std::size_t>(GetParam().shard); i < mutations.size(); i += kShards) {
    const Mutation& mutation = mutations[i];
    {
      const bool queryAnswers = !Settled() || (i / kShards) % 2 == 0;
      proxy_->Spoil(kQueryService, queryAnswers ? std::vector<AnswerFault>{}
                                                : std::vector<AnswerFault>(3, AnswerFault::kServerError));
      Answering(mutation);
      applied_ = false;
      const std::vector<std::string> before = Archived();
      const test::RunResult r = RunOnce(++number);
      if (Op() == Operation::kSend) trueProtocol_ = TrueField("nProt");
      ++runs;
      const std::string what = mutation.field + " " + std::string(test::NameOf(mutation.kind)) + " '" +
                               mutation.value + "'" + (queryAnswers ? "" : ", consulta 500");
      EXPECT_TRUE(applied_) << what << ": a mutação não foi aplicada à resposta";
      ExpectTheFakesOrNothing(r, before, what, mutation);
    }
  }
  EXPECT_GT(runs, 0) << "nenhuma execução neste lote";
  RecordProperty("execucoes", runs);
}

std::vector<Shard> Shards() {
  std::vector<Shard> shards;
  for (const Operation operation :
       {Operation::kSend, Operation::kQuery, Operation::kCancellation, Operation::kVoiding, Operation::kStatus})
    for (int shard = 0; shard < kShards; ++shard) shards.push_back({operation, shard});
  return shards;
}

INSTANTIATE_TEST_SUITE_P(Sample, AnswerMutationsCliTest, ::testing::ValuesIn(Shards()),
                         [](const ::testing::TestParamInfo<Shard>& info) {
                           return NameOf(info.param.operation) + "_" + std::to_string(info.param.shard);
                         });

}  // namespace
}  // namespace velnor
