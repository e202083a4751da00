// Every field of every answer the authority gives, changed in turn: the
// fake's true answer of each service, made wrong as its schema allows
// (tests/support/answer_mutations.h), goes through the web service that asks
// for it and the decisions taken on it. The one invariant: the answer is
// unreadable (the note's query settles it, or the operation ends with exit 1
// and nothing filed), or what the program takes of it is what the fake holds.
// The fields whose change is taken on purpose are listed below with why; a
// status changed to another the authority publishes must be taken as its
// service reads that status: a success only for the statuses listed as such,
// a failure for every other. A field a schema adds is mutated with no test
// written for it.

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "nfe/dfe/answer_lost.h"
#include "nfe/dfe/other_signature.h"
#include "nfe/messages/event_model.h"
#include "nfe/model/nfe_event_codes.h"
#include "platform/time/datetime.h"
#include "tests/support/answer_mutations.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_pki.h"
#include "tests/transport/webservices/operations_fixture.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor::test {
namespace {

// What the program takes of one answer: its decision (statuses, numbers,
// keys, ranges, what is filed where), the texts it passes on as the authority
// wrote them, and the documents it files.
struct Outcome {
  bool unreadable = false;
  std::string decision, told, filed;
  std::string why;  // the reason of an unreadable answer
  // Whether the program took the call as its service's success: the service
  // in operation, the range voided, the event registered, the note processed
  // (authorised or denied), the registry, CSC or distribution answered.
  bool succeeded = false;
};

// The parts of an outcome a field's change may alter.
enum Part : unsigned { kTold = 1, kFiled = 2, kDecision = 4 };

// A field whose change is taken on purpose: the answer's `field` (its path
// without occurrences, ending so), changed by `kinds` (empty: any), may alter
// `parts` of the outcome.
struct Accepted {
  std::string_view field;
  std::vector<MutationKind> kinds;
  unsigned parts;
  std::string_view why;
  // The values it may take; empty: any.
  std::vector<std::string_view> values = {};
};

// The statuses of each service the program takes as the call's success, as
// the service's rules say; any other status the authority publishes is a
// failure, never taken as success.
struct StatusMeaning {
  std::string_view field;
  std::set<std::string> success;
};
const std::vector<StatusMeaning> kStatusMeanings = {
    {"retConsStatServ/cStat", {"107"}},
    {"retInutNFe/infInut/cStat", {"102"}},
    {"retEnvEvento/cStat", {"128"}},
    // Registered; a cancellation registered past its deadline may be answered
    // 151 as well as 155.
    {"retEvento/infEvento/cStat", {"135", "136", "151", "155"}},
    {"retDistDFeInt/cStat", {"137", "138"}},
    {"retConsCad/infCons/cStat", {"111", "112"}},
    {"retAdmCscNFCe/cStat", {"150", "151", "152", "153"}},
    // The note processed: authorised, or its use denied.
    {"retEnviNFe/protNFe/infProt/cStat", {"100", "110", "150", "301", "302", "303"}},
    {"retConsReciNFe/protNFe/infProt/cStat", {"100", "110", "150", "301", "302", "303"}},
};

// The meaning of the status `declared` names; null when it is none of them.
const StatusMeaning* StatusMeaningOf(const std::string& declared) {
  for (const StatusMeaning& meaning : kStatusMeanings)
    if (("/" + declared).ends_with("/" + std::string(meaning.field))) return &meaning;
  return nullptr;
}

using enum MutationKind;

// Texts the authority writes for the user and the program passes on.
constexpr std::string_view kText =
    "texto da SEFAZ, repassado como veio: nenhum outro nível do retorno o diz nem o pedido o nomeia";
// Fields filed in the authority's document as it answered them.
constexpr std::string_view kFiledAsAnswered =
    "arquivado no documento como a SEFAZ o escreveu; nenhum outro nível do retorno o diz nem o pedido o nomeia";
constexpr std::string_view kTheirData =
    "dados do cadastro ou do CSC: a palavra da SEFAZ, que nenhum outro nível repete e nenhuma operação usa";
constexpr std::string_view kMaxNSU =
    "o maior NSU que a SEFAZ guarda para o interessado, dito só ali; a consulta seguinte parte do último documento "
    "recebido, não dele";
constexpr std::string_view kSkippedNSU =
    "os NSU de um interessado podem saltar (um documento que a SEFAZ retirou): um documento deixado de fora não se "
    "distingue de um que não é do interessado";
constexpr std::string_view kCancelledAuthorisation =
    "numa nota cancelada, se a autorização foi no prazo (100) ou fora dele (150) só o protocolo diz; o "
    "cancelamento vale para as duas";

const std::vector<Accepted>& AcceptedFields() {
  static const std::vector<Accepted> accepted = {
      // The texts: the reason and the observations, wherever they stand.
      {"/xMotivo", {}, kTold | kFiled, kText},
      {"/xObs", {}, kTold, kText},
      {"/xMsg", {}, kTold | kFiled, kText},
      {"/cMsg", {}, kFiled, kFiledAsAnswered},
      // What a protocol, a registration or a voiding says of itself beside
      // what the request asked: filed as answered.
      {"/verAplic", {}, kFiled, kFiledAsAnswered},
      {"/dhRecbto", {}, kFiled, kFiledAsAnswered},
      {"/dhRegEvento", {}, kFiled, kFiledAsAnswered},
      {"/infProt/@Id", {}, kFiled, kFiledAsAnswered},
      {"/infInut/@Id", {}, kFiled, kFiledAsAnswered},
      {"/infEvento/@Id", {}, kFiled, kFiledAsAnswered},
      {"/protNFe/@versao", {}, kFiled, kFiledAsAnswered},
      {"/retEvento/@versao", {}, kFiled, kFiledAsAnswered},
      {"/retInutNFe/@versao", {}, kFiled, kFiledAsAnswered},
      {"/xEvento", {}, kFiled, kFiledAsAnswered},
      {"/CNPJDest", {}, kFiled, kFiledAsAnswered},
      {"/CPFDest", {}, kFiled, kFiledAsAnswered},
      {"/emailDest", {}, kFiled, kFiledAsAnswered},
      {"/cOrgaoAutor", {}, kFiled, kFiledAsAnswered},
      {"/chNFePend", {}, kFiled, kFiledAsAnswered},
      {"/retEvento/infEvento/cOrgao", {}, kFiled,
       "o órgão que registrou: sob contingência pode ser outro que o do pedido; arquivado como veio"},
      // The statuses of kStatusMeanings: taken as their service reads them.
      // What the registry and the CSC administration tell, the authority's
      // word alone, used by no operation of the program.
      {"/infCad/*", {}, kTold, kTheirData},
      {"/dadosCsc/*", {}, kTold, kTheirData},
      // The highest number the authority holds for the party, said there only:
      // the next query asks from the last one taken whatever it says.
      {"retDistDFeInt/maxNSU", {kOtherValue}, kDecision, kMaxNSU},
      // A document left out of a batch.
      {"retDistDFeInt/loteDistDFeInt/docZip", {kRemoved, kOtherNamespace}, kDecision | kFiled, kSkippedNSU},
      // The authorisation's own status in a cancelled note's answer: in time
      // or not.
      {"retConsSitNFe/protNFe/infProt/cStat", {kOtherValue}, kDecision | kFiled, kCancelledAuthorisation,
       {"100", "150"}},
  };
  return accepted;
}

// Whether the field `declared` is the entry's: its path ends with the
// entry's, or, for an entry ending with "/*", holds it.
bool Names(std::string_view entry, const std::string& declared) {
  const std::string path = "/" + declared;
  if (entry.ends_with("/*")) {
    const std::string_view group = entry.substr(0, entry.size() - 2);
    return path.ends_with(group) || path.find(std::string(group) + "/") != std::string::npos;
  }
  return path.ends_with(entry);
}

// The entry that takes the change of `mutation` to the parts `changed`.
const Accepted* AcceptedFor(const Mutation& mutation, unsigned changed) {
  for (const Accepted& entry : AcceptedFields()) {
    if (!Names(entry.field, mutation.declared)) continue;
    if (!entry.kinds.empty() &&
        std::find(entry.kinds.begin(), entry.kinds.end(), mutation.kind) == entry.kinds.end())
      continue;
    if (!entry.values.empty() &&
        std::find(entry.values.begin(), entry.values.end(), mutation.value) == entry.values.end())
      continue;
    if ((changed & ~entry.parts) == 0) return &entry;
  }
  return nullptr;
}

class AnswerMutationsTest : public OperationsTest {
 protected:
  static void SetUpTestSuite() { RegisterNFeEventConverter(); }

  void SetUp() override {
    StartAuthority();
    nfe().Configuracoes().WebServices().SetSalvar(false);
  }
  void TearDown() override { nfe().SetOnTransmit({}); }

  // One service's answer: its root, its schema, the service whose answer it is.
  struct Answer {
    std::string root;
    std::filesystem::path xsd;
    std::string service;
  };

  // The true call first, through the fake; then, for every mutation of the
  // answer of `answer`, the same call answered by the mutant (and every other
  // service of the call by its true answer, `truth`: service -> answer).
  void MutateEachField(const Answer& answer, const std::function<void()>& prepare,
                       const std::function<Outcome()>& call, const std::map<std::string, std::string>& truth) {
    ASSERT_TRUE(truth.count(answer.service)) << answer.service;
    const std::string body = truth.at(answer.service);
    const std::string root = RootIn(body, answer.root);
    ASSERT_FALSE(root.empty()) << body;
    const Outcome expected = Answered(prepare, call, truth);  // as the fake itself answered
    ASSERT_FALSE(expected.unreadable) << expected.why;
    ASSERT_TRUE(expected.succeeded) << expected.decision;

    const AnswerMutator mutator(answer.xsd);
    std::map<MutationKind, std::map<std::string, int>> counts;
    for (const Mutation& mutation : mutator.Mutations(root)) {
      const std::optional<std::string> mutant = mutator.Apply(root, mutation);
      if (!mutant) continue;
      std::map<std::string, std::string> answers = truth;
      answers[answer.service] = WithRoot(body, answer.root, *mutant);
      const Outcome got = Answered(prepare, call, answers);
      std::string verdict;
      const StatusMeaning* status =
          mutation.kind == kOtherValue ? StatusMeaningOf(mutation.declared) : nullptr;
      if (got.unreadable) {
        verdict = "ilegível";
      } else if (status != nullptr) {
        // Another status: the call's success only when its service reads it so.
        const bool success = status->success.count(mutation.value) != 0;
        if (got.succeeded == success) {
          verdict = success ? "situação de sucesso, tomada como sucesso" : "situação de falha, tomada como falha";
        } else {
          verdict = "CONTRADIZ";
          ADD_FAILURE() << answer.root << ": " << mutation.field << " '" << mutation.value << "' tomado como "
                        << (got.succeeded ? "sucesso" : "falha") << ":\n  verdade: " << expected.decision
                        << "\n  mutante: " << got.decision << " | " << got.told << "\n" << *mutant;
        }
      } else {
        const unsigned changed = (got.decision != expected.decision ? unsigned{kDecision} : 0U) |
                                 (got.told != expected.told ? unsigned{kTold} : 0U) |
                                 (got.filed != expected.filed ? unsigned{kFiled} : 0U);
        if (changed == 0) {
          verdict = "mesmo resultado";
        } else if (AcceptedFor(mutation, changed) != nullptr) {
          verdict = "aceito de propósito";
        } else {
          verdict = "CONTRADIZ";
          ADD_FAILURE() << answer.root << ": " << mutation.field << " " << NameOf(mutation.kind) << " '"
                        << mutation.value << "' aceito:\n  verdade: " << expected.decision << " | " << expected.told
                        << "\n  mutante: " << got.decision << " | " << got.told << "\n  arquivos iguais: "
                        << (got.filed == expected.filed) << "\n" << *mutant;
        }
      }
      ++counts[mutation.kind][verdict];
    }
    // The counts per kind of mutation, for the closing note.
    for (const auto& [kind, verdicts] : counts) {
      std::string line = answer.root + " | " + std::string(NameOf(kind)) + " |";
      int total = 0;
      for (const auto& [verdict, n] : verdicts) {
        line += " " + verdict + " " + std::to_string(n) + ";";
        total += n;
      }
      std::cout << line << " total " << total << '\n';
    }
    EXPECT_FALSE(counts.empty());
  }

  // The call with each service answered from `answers` (by the last part of
  // the service's address).
  Outcome Answered(const std::function<void()>& prepare, const std::function<Outcome()>& call,
                   const std::map<std::string, std::string>& answers) {
    nfe().SetOnTransmit([&answers](const std::string&, const std::string& url, const std::string&,
                                   const std::string&, std::string& answer, int& http, int& internal) {
      const std::string service = url.substr(url.find_last_of('/') + 1);
      const auto found = answers.find(service);
      answer = found == answers.end() ? std::string() : found->second;
      http = 200;
      internal = 0;
    });
    prepare();
    Outcome outcome;
    try {
      outcome = call();
    } catch (const EOtherSignatureProtocol& e) {
      outcome = {true, "", "", "", e.what()};
    } catch (const EAnswerLost& e) {
      outcome = {true, "", "", "", e.what()};
    } catch (const std::exception& e) {
      outcome.decision = std::string("falha: ") + e.what();
    }
    nfe().SetOnTransmit({});
    return outcome;
  }

  // A note of the test company signed, not sent: its document.
  std::string SignedNote(int nNF, bool toSelf = false) {
    NotaFiscal& nota = AddNote(nNF);
    if (toSelf) nota.NFe().Dest.CNPJCPF = TestPki().cnpj;
    nfe().NotasFiscais().Assinar();
    return nota.XMLOriginal();
  }
  void LoadOnly(const std::string& note) {
    nfe().NotasFiscais().Clear();
    nfe().NotasFiscais().LoadFromString(note, false);
  }

  // What the send took of its answer, from the batch's operation and the note.
  Outcome SendOutcome(bool synchronous) {
    const bool result = WS().Envia(std::string("7"), synchronous, false);
    const NotaFiscal& nota = nfe().NotasFiscais().Items(0);
    const TProcNFe& protocol = nota.NFe().procNFe;
    const int cStat = synchronous ? WS().Enviar().cStat() : WS().Retorno().cStat();
    const std::string nProt = synchronous ? WS().Enviar().Protocolo() : WS().Retorno().Protocolo();
    Outcome outcome;
    outcome.decision = std::to_string(result) + " " + std::to_string(cStat) + " " + nProt + " | " + protocol.chNFe +
                       " " + std::to_string(protocol.cStat) + " " + protocol.nProt + " " + protocol.digVal + " " +
                       TpcnTipoAmbienteToStr(protocol.tpAmb);
    outcome.told = synchronous ? WS().Enviar().xMotivo() : WS().Retorno().xMotivo();
    outcome.filed = nota.XMLOriginal();
    outcome.succeeded = result && nota.Confirmada();
    return outcome;
  }

  // The answers the fake gave to the services of the call just made.
  std::map<std::string, std::string> Recorded(const std::vector<std::pair<std::string, const TDFeWebService*>>& services) {
    std::map<std::string, std::string> answers;
    for (const auto& [service, ws] : services) answers[service] = ws->RetornoWS();
    return answers;
  }

  static std::filesystem::path Xsd(const std::string& file) { return SchemasDir() / "PL_009_V4" / file; }
};

TEST_F(AnswerMutationsTest, StatusAnswer) {
  const auto call = [this] {
    const bool result = WS().StatusServico().Executar();
    const TNFeStatusServico& status = WS().StatusServico();
    return Outcome{false, std::to_string(result) + " " + std::to_string(status.cStat()), status.xMotivo(), "", "",
                   result};
  };
  ASSERT_TRUE(WS().StatusServico().Executar());
  MutateEachField({"retConsStatServ", Xsd("retConsStatServ_v4.00.xsd"), "NFeStatusServico4"}, [] {}, call,
                  Recorded({{"NFeStatusServico4", &WS().StatusServico()}}));
}

TEST_F(AnswerMutationsTest, SynchronousBatchAnswer) {
  const std::string note = SignedNote(41);
  ASSERT_TRUE(WS().Envia(std::string("7"), true, false));
  const auto truth = Recorded({{"NFeAutorizacao4", &WS().Enviar()}});
  MutateEachField({"retEnviNFe", Xsd("retEnviNFe_v4.00.xsd"), "NFeAutorizacao4"}, [&] { LoadOnly(note); },
                  [this] { return SendOutcome(true); }, truth);
}

TEST_F(AnswerMutationsTest, BatchReceivedAndReceiptAnswers) {
  const std::string note = SignedNote(42);
  ASSERT_TRUE(WS().Envia(std::string("7"), false, false));
  const auto truth = Recorded({{"NFeAutorizacao4", &WS().Enviar()}, {"NFeRetAutorizacao4", &WS().Retorno()}});
  const auto prepare = [&] { LoadOnly(note); };
  const auto call = [this] { return SendOutcome(false); };
  MutateEachField({"retEnviNFe", Xsd("retEnviNFe_v4.00.xsd"), "NFeAutorizacao4"}, prepare, call, truth);
  MutateEachField({"retConsReciNFe", Xsd("retConsReciNFe_v4.00.xsd"), "NFeRetAutorizacao4"}, prepare, call, truth);
}

// The note query's answer of a note authorised, then of the same note
// cancelled (its events with it).
TEST_F(AnswerMutationsTest, NoteQueryAnswers) {
  const std::string note = SignedNote(43);
  ASSERT_TRUE(WS().Envia(std::string("7"), true, false));
  const std::string key = nfe().NotasFiscais().Items(0).NumID();
  const std::string nProt = WS().Enviar().Protocolo();
  const auto call = [this, &key] {
    TNFeConsulta& consulta = WS().Consulta();
    consulta.SetNFeChave(key);
    const bool result = consulta.Executar();
    const TProcNFe& protocol = consulta.protNFe();
    // Code 2 files the note only when proven the one the protocol names: of
    // another digest, nothing is filed and the run ends with exit status 1.
    const std::string& digest = nfe().NotasFiscais().Items(0).NFe().signature.DigestValue;
    if (!protocol.digVal.empty() && protocol.digVal != digest)
      return Outcome{true, "", "", "", "protocolo de outro digest: nota não arquivada"};
    Outcome outcome;
    outcome.decision = std::to_string(result) + " " + std::to_string(consulta.cStat()) + " " + consulta.Protocolo() +
                       " | " + protocol.chNFe + " " + std::to_string(protocol.cStat) + " " + protocol.nProt + " " +
                       protocol.digVal + " " + TpcnTipoAmbienteToStr(protocol.tpAmb) + " |";
    for (const TRetEventoNFeCollectionItem* item : consulta.procEventoNFe())
      for (const TRetInfEventoCollectionItem* entry : item->RetEventoNFe.retEvento)
        outcome.decision += " " + TpcnTpEventoToStr(entry->RetInfEvento.tpEvento) + "/" +
                            std::to_string(entry->RetInfEvento.cStat) + "/" + entry->RetInfEvento.nProt;
    outcome.told = consulta.XMotivo();
    outcome.filed = nfe().NotasFiscais().Items(0).XMLOriginal();
    outcome.succeeded = result;
    return outcome;
  };
  const auto prepare = [&] {
    LoadOnly(note);
    nfe().Configuracoes().Geral().SetValidarDigest(false);
  };
  const Answer query{"retConsSitNFe", Xsd("retConsSitNFe_v4.00.xsd"), "NFeConsultaProtocolo4"};
  prepare();
  call();
  MutateEachField(query, prepare, call, Recorded({{"NFeConsultaProtocolo4", &WS().Consulta()}}));

  TInfEvento& cancellation = AddEvent(teCancelamento, key);
  cancellation.detEvento.nProt = nProt;
  cancellation.detEvento.xJust = "Pedido cancelado pelo cliente";
  ASSERT_TRUE(nfe().EnviarEvento(9));
  prepare();
  call();
  ASSERT_EQ(WS().Consulta().cStat(), 101);
  MutateEachField(query, prepare, call, Recorded({{"NFeConsultaProtocolo4", &WS().Consulta()}}));
}

TEST_F(AnswerMutationsTest, EventBatchAnswer) {
  SignedNote(44);
  ASSERT_TRUE(WS().Envia(std::string("7"), true, false));
  const std::string key = nfe().NotasFiscais().Items(0).NumID();
  TInfEvento& cancellation = AddEvent(teCancelamento, key);
  cancellation.detEvento.nProt = WS().Enviar().Protocolo();
  cancellation.detEvento.xJust = "Pedido cancelado pelo cliente";
  const auto call = [this] {
    const bool result = nfe().EnviarEvento(9);
    const TNFeEnvEvento& envio = WS().EnvEvento();
    Outcome outcome;
    outcome.decision = std::to_string(result) + " " + std::to_string(envio.cStat()) + " |";
    // An event without its registration is settled by the note's query.
    std::string missing;
    if (envio.RegistroDoEvento(0, missing) == nullptr) return Outcome{true, "", "", "", missing};
    // Registered: the event's document made with its registration.
    outcome.succeeded = result;
    for (const TInfEventoCollectionItem* item : nfe().EventoNFe().Evento) {
      const TRetInfEvento& registration = item->RetInfEvento;
      outcome.decision += " " + std::to_string(registration.cStat) + "/" + registration.nProt + "/" +
                          TpcnTipoAmbienteToStr(registration.tpAmb);
      outcome.told += registration.xMotivo + ";";
      outcome.filed += registration.XML;
      outcome.succeeded = outcome.succeeded && !registration.XML.empty();
    }
    outcome.told += envio.xMotivo();
    return outcome;
  };
  ASSERT_TRUE(nfe().EnviarEvento(9));
  MutateEachField({"retEnvEvento", Xsd("retEnvEventoCancNFe_v1.00.xsd"), "NFeRecepcaoEvento4"}, [] {}, call,
                  Recorded({{"NFeRecepcaoEvento4", &WS().EnvEvento()}}));
}

TEST_F(AnswerMutationsTest, VoidingAnswer) {
  const auto call = [this] {
    WS().Inutiliza(TestPki().cnpj, "Numeração pulada por falha do sistema", 2026, 55, 1, 70, 71);
    const TNFeInutilizacao& voiding = WS().Inutilizacao();
    // Taken as voided: Inutiliza raises for any other answer.
    return Outcome{false,
                   std::to_string(voiding.cStat()) + " " + voiding.Protocolo() + " " +
                       FormatDateTime("yyyymm", voiding.dhRecbto()),
                   voiding.xMotivo(), voiding.XML_ProcInutNFe(), "", true};
  };
  call();
  MutateEachField({"retInutNFe", Xsd("retInutNFe_v4.00.xsd"), "NFeInutilizacao4"}, [] {}, call,
                  Recorded({{"NFeInutilizacao4", &WS().Inutilizacao()}}));
}

TEST_F(AnswerMutationsTest, RegistryAnswer) {
  const auto call = [this] {
    TNFeConsultaCadastro& registry = WS().ConsultaCadastro();
    registry.SetUF("SP");
    registry.SetCNPJ(TestPki().cnpj);
    const bool result = registry.Executar();
    const TRetConsCad& answer = registry.RetConsCad();
    Outcome outcome{false, std::to_string(result) + " " + std::to_string(registry.cStat()) + " " + answer.UF + " " +
                               answer.CNPJConsultado + " " + answer.IEConsultada,
                    registry.xMotivo(), "", "", result};
    for (const TInfCadCollectionItem* entry : answer.InfCad)
      outcome.told += " | " + entry->IE + " " + entry->CNPJ + " " + entry->xNome + " " + std::to_string(entry->cSit);
    return outcome;
  };
  call();
  MutateEachField({"retConsCad", Xsd("retConsCad_v2.00.xsd"), "CadConsultaCadastro4"}, [] {}, call,
                  Recorded({{"CadConsultaCadastro4", &WS().ConsultaCadastro()}}));
}

TEST_F(AnswerMutationsTest, DistributionAnswer) {
  nfe().Configuracoes().Arquivos().DownloadDFe().SetPathDownload((fDir / "download").string());
  fAuthority->Control("summaries on");
  SignedNote(45, true);
  ASSERT_TRUE(WS().Envia(std::string("7"), true, false));
  const auto call = [this] {
    const bool result = nfe().DistribuicaoDFePorUltNSU(35, TestPki().cnpj, "0");
    const TRetDistDFeInt& answer = WS().DistribuicaoDFe().retDistDFeInt();
    Outcome outcome{false,
                    std::to_string(result) + " " + std::to_string(answer.cStat) + " " + answer.ultNSU + " " +
                        answer.maxNSU + " |",
                    answer.xMotivo, "", "", result};
    for (const TdocZipCollectionItem* item : answer.docZip) {
      outcome.decision += " " + item->NSU + "/" + std::to_string(static_cast<int>(item->schema));
      outcome.filed += item->XML;
    }
    return outcome;
  };
  call();
  MutateEachField({"retDistDFeInt", Xsd("retDistDFeInt_v1.01.xsd"), "NFeDistribuicaoDFe"}, [] {}, call,
                  Recorded({{"NFeDistribuicaoDFe", &WS().DistribuicaoDFe()}}));
}

TEST_F(AnswerMutationsTest, CscAnswer) {
  const auto call = [this] {
    const bool result = nfe().AdministrarCSC(TestPki().cnpj.substr(0, 8), ioConsultaCSC, 0, "");
    const TRetAdmCSCNFCe& answer = WS().AdministrarCSCNFCe().retAdmCSCNFCe();
    Outcome outcome{false, std::to_string(result) + " " + std::to_string(answer.cStat), answer.xMotivo, "", "",
                    result};
    for (const TRetdadosCscCollectionItem* code : answer.dadosCsc)
      outcome.told += " " + std::to_string(code->idCsc) + "/" + code->codigoCsc;
    return outcome;
  };
  call();
  MutateEachField({"retAdmCscNFCe", SourceDir() / "tests" / "data" / "answer_schemas" / "retAdmCscNFCe_v1.00.xsd",
                   "CscNFCe"},
                  [] {}, call, Recorded({{"CscNFCe", &WS().AdministrarCSCNFCe()}}));
}

}  // namespace
}  // namespace velnor::test
