// Code 5 run by the built program against the fake authority.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/single_line.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "tests/app/authority_operations_fixture.h"
#include "tests/app/protocol_query_proxy.h"

namespace velnor {
namespace {

using test::FixedWidthLine;
using test::ReadBytes;
using test::WriteBytes;

class CancellationCliTest : public test::AuthorityOperationsTest {
 protected:
  void SetUp() override {
    StartAuthority();
    key_ = test::NoteKey(fields_);
    nProt_ = Authorise(fields_);
  }
  std::string Record(const std::string& key, const std::string& nProt) const {
    return FixedWidthLine("15")
        .At(3, key)
        .At(47, nProt)
        .At(62, "SP")
        .At(64, "Cancelamento pedido pelo cliente, nota em duplicidade")
        .At(448, test::TestPki().cnpj);
  }
  std::filesystem::path Filed() const { return work_ / "notas" / "202603" / "Can" / (key_ + "-ProcCAN.xml"); }
  // The files of the working XML folder, its sub-folders left out.
  std::vector<std::string> WorkingFiles() const {
    std::vector<std::string> files;
    for (const std::string& name : test::FileNames(work_ / "xml"))
      if (std::filesystem::is_regular_file(work_ / "xml" / name)) files.push_back(name);
    return files;
  }
  // The batch number of the one event request kept in the working XML folder.
  std::string BatchOfRequest() const {
    std::string batch;
    for (const std::string& name : WorkingFiles()) {
      if (!name.ends_with("-ped-eve.xml")) continue;
      EXPECT_TRUE(batch.empty()) << name;
      batch = name.substr(0, name.size() - 12);
    }
    EXPECT_FALSE(batch.empty());
    return batch;
  }
  // The batch numbers ("mmddhhnn" without a leading zero) of `count` minutes
  // from the one of `batch`.
  static std::vector<std::string> NextBatches(const std::string& batch, int count) {
    const std::string digits = std::string(8 - batch.size(), '0') + batch;
    const auto part = [&digits](int at) { return std::stoi(digits.substr(at, 2)); };
    const TDateTime minute =
        EncodeDate(DecodeDateTime(Now()).year, part(0), part(2)) + EncodeTime(part(4), part(6), 0);
    std::vector<std::string> batches;
    for (int i = 0; i < count; ++i)
      batches.push_back(std::to_string(std::stoi(FormatDateTime("mmddhhnn", minute + i / 1440.0 + 1 / 86400.0))));
    return batches;
  }

  test::NoteFields fields_;
  std::string key_, nProt_;
};

TEST_F(CancellationCliTest, CancelledNoteIsFiledAndAnsweredWithoutLineEnd) {
  const std::filesystem::path xml = work_ / "xml";
  WriteBytes(xml / (key_ + "11011101-procEventoNFe.xml"), "<procEventoNFe/>");
  Input({Record(key_, nProt_)});
  const test::RunResult r = Run(5);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadBytes(Answer()), "135 - Cancelamento de NFe Homologado");
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Transmissão Iniciada...",
                                                  "135 - Cancelamento de NFe Homologado",
                                                  "Transmissão Finalizada"}));
  EXPECT_EQ(Archived(), std::vector<std::string>{"202603/Can/" + key_ + "-ProcCAN.xml"});
  EXPECT_EQ(FiledSchemaErrors(Filed(), "procEventoCancNFe_v1.00.xsd"), std::vector<std::string>{});
  EXPECT_EQ(SignatureErrors(Filed(), "infEvento"), "");
  // The component keeps its own copy. The batch's answer, the batch's
  // "-ped-evento.xml" and the key's "11011101-procEventoNFe.xml" are deleted;
  // the batch's request, "-ped-eve.xml", stays.
  EXPECT_TRUE(std::filesystem::exists(xml / "Evento" / "Cancelamento" / ("110111" + key_ + "01-procEventoNFe.xml")));
  const std::string batch = BatchOfRequest();
  EXPECT_EQ(WorkingFiles(), std::vector<std::string>{batch + "-ped-eve.xml"});

  // A second cancellation is a duplicate of the first, registered: the note is
  // cancelled, and the document filed first stays. Of the "-ped-evento.xml"
  // files of the next minutes, its batch's goes.
  const std::string first = ReadBytes(Filed());
  std::filesystem::remove(xml / (batch + "-ped-eve.xml"));
  const std::vector<std::string> batches = NextBatches(batch, 4);
  for (const std::string& next : batches) WriteBytes(xml / (next + "-ped-evento.xml"), "<envEvento/>");
  ASSERT_EQ(Run(5).status, 0);
  EXPECT_EQ(ReadBytes(Answer()), "135 - Cancelamento de NFe Homologado");
  EXPECT_EQ(ReadBytes(Filed()), first);
  const std::string second = BatchOfRequest();
  EXPECT_FALSE(std::filesystem::exists(xml / (second + "-ped-evento.xml")));
  for (const std::string& next : batches) {
    if (next != second) {
      EXPECT_TRUE(std::filesystem::exists(xml / (next + "-ped-evento.xml"))) << next;
    }
  }
}

// A run killed once the authority registered the cancellation: the next run is
// answered "duplicate" and takes the registered event from the note's query.
// While the query does not give the event, the duplicate stands, with exit 1.
TEST_F(CancellationCliTest, ACancellationRegisteredBeforeItsRunWasKilledIsRecovered) {
  Settings({"[Configuracoes]", "Gravar Log=1"});
  authority_->Control("kill " + (work_ / "run.pid").string() + " 1 evento");
  Input({Record(key_, nProt_)});
  EXPECT_NE(RunVelnor("entrada.txt 5", "", work_ / "run.pid").status, 0);
  ASSERT_EQ(Archived(), std::vector<std::string>{});

  test::ProtocolQueryProxy proxy(*authority_);
  WriteBytes(work_ / "NFeServicos.ini", proxy.AddressTable());
  const std::string event = "Evento 110111 nº 1 da nota " + key_;
  for (const std::string spoil : {"sem-eventos", "503"}) {
    SCOPED_TRACE(spoil);
    proxy.Spoil(spoil);
    const test::RunResult r = Run(5);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())), "573 - Rejeição: Duplicidade de Evento");
    EXPECT_EQ(Archived(), std::vector<std::string>{});
    const std::string log = text::AnsiToUtf8(ReadBytes(program_ / "LOG_VELNOR.TXT"));
    EXPECT_NE(log.rfind(event + " não recuperado pela consulta da nota: "), std::string::npos) << log;
  }

  proxy.Spoil("");
  std::filesystem::remove(program_ / "retorno.txt");
  const test::RunResult r = Run(5);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadBytes(Answer()), "135 - Cancelamento de NFe Homologado");
  EXPECT_EQ(Archived(), std::vector<std::string>{"202603/Can/" + key_ + "-ProcCAN.xml"});
  EXPECT_EQ(FiledSchemaErrors(Filed(), "procEventoCancNFe_v1.00.xsd"), std::vector<std::string>{});
  EXPECT_EQ(SignatureErrors(Filed(), "infEvento"), "");
  const std::string filed = ReadBytes(Filed());
  EXPECT_NE(filed.find("<cStat>135</cStat>"), std::string::npos) << filed;
  const std::string recovered = event + " já registrado na SEFAZ (573): recuperado pela consulta da nota, protocolo " +
                                filed.substr(filed.rfind("<nProt>") + 7, 15);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Transmissão Iniciada...", recovered,
                                                  "135 - Cancelamento de NFe Homologado", "Transmissão Finalizada"}));
  EXPECT_NE(text::AnsiToUtf8(ReadBytes(program_ / "LOG_VELNOR.TXT")).find(recovered), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(work_ / "xml" / "Evento" / "Cancelamento" /
                                      ("110111" + key_ + "01-procEventoNFe.xml")));
}

// A cancellation the authority registers out of time (151, 155) is a
// cancellation, answered and filed as one.
TEST_F(CancellationCliTest, ACancellationOutOfTimeIsReportedAs135) {
  for (const int late : {151, 155}) {
    SCOPED_TRACE(late);
    test::NoteFields fields = fields_;
    fields.number = late;
    const std::string key = test::NoteKey(fields);
    const std::string nProt = Authorise(fields);
    authority_->Control("cancelamento " + std::to_string(late));
    Input({Record(key, nProt)});
    const test::RunResult r = Run(5);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadBytes(Answer()), "135 - Cancelamento de NFe Homologado");
    const std::filesystem::path filed = work_ / "notas" / "202603" / "Can" / (key + "-ProcCAN.xml");
    EXPECT_NE(ReadBytes(filed).find("<cStat>" + std::to_string(late) + "</cStat>"), std::string::npos);
    EXPECT_EQ(FiledSchemaErrors(filed, "procEventoCancNFe_v1.00.xsd"), std::vector<std::string>{});
    EXPECT_EQ(SignatureErrors(filed, "infEvento"), "");
    EXPECT_EQ(Journal().back(), "Transmissão Finalizada");
    EXPECT_EQ(Journal().end()[-2], "135 - Cancelamento de NFe Homologado");
  }
}

TEST_F(CancellationCliTest, FailuresAndRefusals) {
  const std::string oldAnswer = "135 - Cancelamento de NFe Homologado";
  struct Case {
    const char* name;
    std::string record;
    const char* control;        // test switch of the authority, or none
    std::string answer;         // the return file afterwards
    std::vector<std::string> journal;  // the outcome's line is the answer's
    const char* box;            // the start of the box on stderr
    int status = 0;
  };
  const std::vector<Case> cases{
      // Refused: the refusal replaces the earlier answer.
      {"primeiro registro errado", "13" + key_, nullptr,
       "O primeiro registro informado deve ser o Cancelamento de Notas. Verifique.", {},
       "O primeiro registro informado deve ser o Cancelamento de Notas. Verifique.", 1},
      {"protocolo errado", Record(key_, "135260000000000"), nullptr,
       "222 - Rejeição: Protocolo de Autorização de Uso difere do cadastrado [nProt:" + nProt_ + "]",
       {"Transmissão Iniciada...", "", "Transmissão Finalizada"},
       "Erro na chamada do WS (cancelamento)..."},
      {"chave curta", Record("3526031234", nProt_), nullptr, "Chave \"3526031234" + std::string(34, ' ') + "\" inválida.",
       {"Transmissão Iniciada...", "", "Transmissão Finalizada"}, "Ocorreu um erro: Chave"},
      // Written and not answered (the note's query neither): the authority may hold the event.
      {"conexão cortada", Record(key_, nProt_), "fault drop 9",
       "Erro Interno: 12031\r\nErro HTTP: 0\r\nURL: " + authority_->Url("NFeRecepcaoEvento4") +
           "\r\nErro: 12031 - A conexão com o servidor foi redefinida",
       {"Transmissão Iniciada...", "", "Transmissão Finalizada"}, "Ocorreu um erro: ", 1},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    if (c.control != nullptr) authority_->Control(c.control);
    WriteBytes(Answer(), oldAnswer);
    std::filesystem::remove(program_ / "retorno.txt");
    Input({c.record});
    const std::string input = ReadBytes(work_ / "entrada.txt");
    const test::RunResult r = Run(5);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.journal.size() == 3) c.journal[1] = text::SingleLine(c.answer);
    EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())), c.answer);
    EXPECT_EQ(Journal(), c.journal);
    EXPECT_NE(r.err.find(c.box), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(work_ / "entrada.txt"), input);
    EXPECT_EQ(Archived(), std::vector<std::string>{});
    if (c.control != nullptr) authority_->Control("fault off");
  }
}

}  // namespace
}  // namespace velnor
