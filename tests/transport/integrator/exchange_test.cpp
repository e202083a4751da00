// The folder exchange with the integrator on a clock that moves only by the
// client's waits.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/text/windows1252.h"
#include "tests/support/exception_message.h"
#include "tests/transport/integrator/fake_integrator.h"
#include "transport/integrator/integrador_exceptions.h"

namespace velnor::test {
namespace {

// Sends through Enviar, whose command file is named after the method set here, lower-cased, as in
// metodo-20260501100000-4711.xml.
class IntegratorExchange : public IntegratorTest {
 protected:
  IntegratorExchange() {
    fIntegrador.SetNomeComponente("NFCE");
    fIntegrador.SetNomeMetodo("Metodo");
  }
  // The client matches an answer to its command by the session number inside the file, not by the
  // file's name, so answers carry fSession.
  std::string Answer(std::string_view codigo, std::string_view body) const {
    return FakeIntegrator::Answer(fSession, codigo, body);
  }
  // The lambda holds its own copy of the text, and later commands get the same answer until the
  // next Respond.
  void Respond(std::string answer) {
    fFake.respond = [answer](const TakenCommand&) { return answer; };
  }
};

TEST_F(IntegratorExchange, TheSessionsAnswerIsTakenAndOtherFilesStay) {
  // Another session, one still being written, one without a session, and a
  // file without a value read as 0.
  WriteBytes(fDir / "output" / "outra.xml", FakeIntegrator::Answer(99, "AP", "<retorno>outra</retorno>"));
  // Names the right session but stops in the middle of a tag, so it cannot be parsed and has to
  // stay.
  WriteBytes(fDir / "output" / "parcial.xml", "<Integrador><Identificador><Valor>4711</Valor></Identificador><ret");
  WriteBytes(fDir / "output" / "alheio.XML", "sem xml nenhum");
  WriteBytes(fDir / "output" / "zero.xml", "<Integrador><Identificador></Identificador></Integrador>");
  Respond(Answer("AP", "<Resposta><retorno>a|b||d</retorno></Resposta>"));

  // Enviar gives back the text inside retorno; Respostas is that text cut at each bar, so two bars
  // in a row yield an empty third item.
  EXPECT_EQ(fIntegrador.Enviar(), "a|b||d");
  EXPECT_EQ(fIntegrador.Respostas(), (std::vector<std::string>{"a", "b", "", "d"}));
  // resposta-4711.xml, written by the fake, is missing from this list because the client deletes
  // the answer it took.
  EXPECT_EQ(FileNames(fDir / "output"),
            (std::vector<std::string>{"alheio.XML", "outra.xml", "parcial.xml", "zero.xml"}));
  EXPECT_EQ(FileNames(fDir / "input"), std::vector<std::string>{});
  EXPECT_EQ(fIntegrador.UltimaResposta(), Answer("AP", "<Resposta><retorno>a|b||d</retorno></Resposta>"));
  EXPECT_EQ(fIntegrador.ComandoIntegrador().IntegradorResposta().Identificador, 4711);
  EXPECT_EQ(fIntegrador.ComandoIntegrador().IntegradorResposta().Codigo, "AP");
  EXPECT_EQ(fIntegrador.ComandoIntegrador().IntegradorResposta().Valor, "1");
  EXPECT_FALSE(fIntegrador.ErroTimeout());
}

TEST_F(IntegratorExchange, AFileWithoutSessionIsNeverTakenForSessionZero) {
  WriteBytes(fDir / "output" / "zero.xml",
             "<Integrador><IntegradorResposta><Codigo>AP</Codigo></IntegradorResposta></Integrador>");
  // An empty answer makes the fake write nothing, so zero.xml is the sole candidate when session 0
  // is asked for. If a missing number counted as 0, this file would be taken.
  fFake.respond = [](const TakenCommand&) { return std::string(); };
  EXPECT_EQ(ExceptionMessage([&] { fIntegrador.ComandoIntegrador().EnviaComando(0, "X", "<Integrador/>"); }),
            "Sem Resposta do Integrador");
  EXPECT_EQ(FileNames(fDir / "output"), std::vector<std::string>{"zero.xml"});
}

TEST_F(IntegratorExchange, WhatTheAnswerGivesBack) {
  struct Case {
    std::string body;
    std::string codigo;
    bool whole;  // the whole answer comes back
    std::string expected;
  };
  // The code EE gives the whole answer even though retorno is filled. With AP the text of retorno
  // is used, or else the text of Resposta; when neither holds text the whole answer comes back. A
  // backslash and quote at the start of retorno are dropped.
  const Case cases[] = {
      {"<Resposta><retorno>1|2</retorno></Resposta>", "EE", true, ""},
      {"<Resposta><retorno>1|2</retorno></Resposta>", "AP", false, "1|2"},
      {"<Resposta>sem retorno</Resposta>", "AP", false, "sem retorno"},
      {"<Outro>x</Outro>", "AP", true, ""},
      {"<retorno></retorno>", "AP", true, ""},
      {"<retorno>\\\"7|8</retorno>", "AP", false, "7|8"},
      {"<retorno>ação &amp; cia</retorno>", "AP", false, "ação & cia"},
  };
  for (const Case& c : cases) {
    const std::string answer = Answer(c.codigo, c.body);
    Respond(answer);
    EXPECT_EQ(fIntegrador.Enviar(), c.whole ? answer : c.expected) << c.body;
  }
  // The list belongs to the last command: its text has no bar and makes one item, and nothing is
  // left of the earlier 1|2 or 7|8.
  EXPECT_EQ(fIntegrador.Respostas(), (std::vector<std::string>{"ação & cia"}));
}

// The answer's content is read as the parser reads it; the answer itself is
// kept as it came.
TEST_F(IntegratorExchange, TheAnswerIsReadAsTheParserReadsIt) {
  // The comment holds an older retorno and Erro that a plain text search would find first.
  const std::string answer =
      Answer("AP", "<!--<retorno>velho</retorno><Erro>velho</Erro>--><retorno>caf&#233;|<![CDATA[<b>]]></retorno>");
  Respond(answer);
  EXPECT_EQ(fIntegrador.Enviar(), "café|<b>");
  EXPECT_EQ(fIntegrador.ErroResposta(), "");
  EXPECT_EQ(fIntegrador.UltimaResposta(), answer);
}

// An answer of the session that does not parse is no answer: it stays, and the
// command times out.
TEST_F(IntegratorExchange, AnAnswerThatDoesNotParseIsNoAnswer) {
  fFake.respond = [](const TakenCommand&) { return std::string(); };
  // The first text leaves x open and the second opens with a document type declaration. Both name
  // session 4711, so the session is not what rejects them.
  for (const std::string& text : {Answer("AP", "<retorno>ok</retorno><x>"),
                                  "<!DOCTYPE Integrador>" + Answer("AP", "<retorno>ok</retorno>")}) {
    SCOPED_TRACE(text);
    WriteBytes(fDir / "output" / "r.xml", text);
    EXPECT_EQ(ExceptionMessage([&] { fIntegrador.Enviar(); }), "Sem Resposta do Integrador");
    EXPECT_EQ(ReadBytes(fDir / "output" / "r.xml"), text);
    EXPECT_TRUE(fIntegrador.ErroTimeout());
  }
}

TEST_F(IntegratorExchange, AnErrorGroupFillsErroRespostaAndRaisesWhenNothingElseCame) {
  Respond(Answer("AP", "<Erro><Mensagem>falhou</Mensagem></Erro>"));
  EXPECT_EQ(ExceptionMessage([&] { fIntegrador.Enviar(); }), "<Erro><Mensagem>falhou</Mensagem></Erro>");
  EXPECT_EQ(fLog.back(), "EIntegradorException: <Erro><Mensagem>falhou</Mensagem></Erro>");
  EXPECT_EQ(fIntegrador.ErroResposta(), "<Erro><Mensagem>falhou</Mensagem></Erro>");

  // A retorno came along with the error group this time, so Enviar returns it and the group is
  // just kept in ErroResposta.
  Respond(Answer("AP", "<retorno>ok</retorno><Erro>aviso</Erro>"));
  EXPECT_EQ(fIntegrador.Enviar(), "ok");
  EXPECT_EQ(fIntegrador.ErroResposta(), "<Erro>aviso</Erro>");
  EXPECT_EQ(fLog.back(), "Sessão: 4711, Resposta: ok");
}

TEST_F(IntegratorExchange, AnswersAreReadAsWindows1252UnlessDeclaredUtf8) {
  fFake.respond = [this](const TakenCommand&) { return std::string(); };
  // The file is in place before the command is sent and the fake stays silent, so this text is
  // what gets read. Here ã is one byte; in the declared file below it is two.
  WriteBytes(fDir / "output" / "r.xml", text::Utf8ToAnsi(Answer("AP", "<retorno>pão</retorno>")));
  EXPECT_EQ(fIntegrador.Enviar(), "pão");
  WriteBytes(fDir / "output" / "r.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + Answer("AP", "<retorno>pão</retorno>"));
  EXPECT_EQ(fIntegrador.Enviar(), "pão");
}

TEST_F(IntegratorExchange, AnUntakenCommandIsRewrittenEveryFiveSecondsUntilTheDeadline) {
  fFake.takesCommands = false;
  fIntegrador.SetTimeout(10);
  EXPECT_EQ(ExceptionMessage([&] { fIntegrador.Enviar(); }), "Sem Resposta do Integrador");
  // A 10-second time-out lasts 25 seconds.
  EXPECT_GE(ElapsedMs(), 25000);
  EXPECT_LT(ElapsedMs(), 25200);
  EXPECT_TRUE(fIntegrador.ErroTimeout());
  EXPECT_EQ(FileNames(fDir / "input"), std::vector<std::string>{});

  // The names the integrator would have seen, each kept until replaced.
  std::vector<std::string> names;
  // Passes between two rewrites see the same file, so repeats are folded. One file in each pass
  // means the old command is gone before the new one shows.
  for (const auto& pass : fFake.seen) {
    ASSERT_EQ(pass.size(), 1u);
    if (names.empty() || names.back() != pass[0]) names.push_back(pass[0]);
  }
  // The suffix is the time of the rewrite: 100005 is 10:00:05. At 25 seconds the deadline comes
  // first, so there is no 100025.
  EXPECT_EQ(names,
            (std::vector<std::string>{"metodo-20260501100000-4711.xml", "metodo-20260501100000-4711-100005.xml",
                                      "metodo-20260501100000-4711-100010.xml", "metodo-20260501100000-4711-100015.xml",
                                      "metodo-20260501100000-4711-100020.xml"}));
  EXPECT_NE(std::find(fLog.begin(), fLog.end(),
                      "Apagando arquivo não processado: " + Input() + "metodo-20260501100000-4711.xml"),
            fLog.end());
  EXPECT_EQ(fLog.back(), "EComandoIntegradorException: Sem Resposta do Integrador");
}

TEST_F(IntegratorExchange, TimeOutsBelowTheMinimumAndTheDefault) {
  fFake.takesCommands = false;
  struct Case {
    int argument;
    int timeout;
    std::int64_t lastsMs;
  };
  // An argument of 0 falls back to SetTimeout, and 5 seconds is raised to the minimum of 25. A
  // filled argument wins over the property, as 26 does over 30.
  for (const Case& c : {Case{0, 30, 30000}, Case{0, 5, 25000}, Case{40, 30, 40000}, Case{26, 30, 26000}}) {
    fIntegrador.SetTimeout(c.timeout);
    const std::int64_t before = ElapsedMs();
    EXPECT_THROW(fIntegrador.ComandoIntegrador().EnviaComando(1, "X", "<Integrador/>", c.argument),
                 EComandoIntegradorException);
    EXPECT_GE(ElapsedMs() - before, c.lastsMs) << c.argument << " " << c.timeout;
    EXPECT_LT(ElapsedMs() - before, c.lastsMs + 200) << c.argument << " " << c.timeout;
  }
}

TEST_F(IntegratorExchange, BackupsGoIntoADailyFolder) {
  fIntegrador.SetPastaBackup((fDir / "copias").string());
  Respond(Answer("AP", "<retorno>ok</retorno>"));
  fIntegrador.Enviar();
  const std::filesystem::path day = fDir / "copias" / "20260501";
  EXPECT_EQ(FileNames(day),
            (std::vector<std::string>{"Metodo-20260501100000-resposta-4711.xml", "metodo-20260501100000-4711.xml"}));
  EXPECT_EQ(ReadBytes(day / "Metodo-20260501100000-resposta-4711.xml"), Answer("AP", "<retorno>ok</retorno>"));
  // The backup holds the command's Windows-1252 bytes while the fake keeps it as UTF-8, hence the
  // conversion.
  EXPECT_EQ(text::AnsiToUtf8(ReadBytes(day / "metodo-20260501100000-4711.xml")), fFake.taken[0].xml);
}

TEST_F(IntegratorExchange, AnUnwritableInputFolderRaises) {
  fIntegrador.SetPastaInput((fDir / "falta").string());
  EXPECT_EQ(fIntegrador.PastaInput(), (fDir / "falta").string() + "/");
  // The command is first created as .tmp, a name the fake's pass skips because it looks for .xml.
  const std::string path = (fDir / "falta").string() + "/metodo-20260501100000-4711.tmp";
  EXPECT_EQ(ExceptionMessage([&] { fIntegrador.Enviar(); }), "Erro ao criar o arquivo: " + path);
  EXPECT_EQ(fLog.back(), "EComandoIntegradorException: Erro ao criar o arquivo: " + path);
}

TEST_F(IntegratorExchange, TheLogFileTakesWhatTheHandlerLeaves) {
  const std::filesystem::path logFile = fDir / "integrador.log";
  fIntegrador.SetArqLOG(logFile.string());
  fIntegrador.SetOnGravarLog({});
  fIntegrador.DoLog("Ação");
  // Marks one text as handled; that one must be absent from the file, while livre still goes
  // there.
  fIntegrador.SetOnGravarLog([](const std::string& texto, bool& tratado) { tratado = texto == "tratado"; });
  fIntegrador.DoLog("tratado");
  fIntegrador.DoLog("livre");
  EXPECT_EQ(ReadBytes(logFile), text::Utf8ToAnsi("01/05/26 10:00:00:000 - Ação\r\n01/05/26 10:00:00:000 - livre\r\n"));

  // The folder falta does not exist, and a log that cannot be written must not stop the caller.
  fIntegrador.SetArqLOG((fDir / "falta" / "x.log").string());
  EXPECT_NO_THROW(fIntegrador.DoLog("perdido"));
}

}  // namespace
}  // namespace velnor::test
