// Codes 21 and 22 run by the built program against the fake ViaCep service,
// reached through the environment's HTTP proxy.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/windows1252.h"
#include "tests/app/program_runner.h"
#include "tests/fiscal/fake_postal_code_service.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// Runs the built program end to end: each test writes an input file, starts the program with its
// HTTP proxy set to a fake server, and compares the receipt file it leaves behind. The fixture's
// fallback handler records every requested target and picks the XML by the target's ending, so one
// run can be checked both by what was asked and by what was answered. Addresses are shared between
// the handler and the expected text, which `Block` lays out. The handler reads the fixture's
// members at request time, so a test may change them between runs.
const test::FakeViaCepAddress kPaulista{"01310-100", "Avenida Paulista", "de 612 a 1510 - lado par",
                                        "Bela Vista", "São Paulo", "SP", "3550308"};
const test::FakeViaCepAddress kAugusta{"01305-000", "Rua Augusta", "até 1000", "Consolação",
                                       "São Paulo", "SP", "3550308"};

// Ten lines for one address, the dashes being the tenth. The street type is expected empty and the
// state's code is fixed at 35, so this only fits addresses whose answer carries 35, as the SP ones
// here do.
std::string Block(const test::FakeViaCepAddress& a) {
  return "CEP: " + a.cep + "\r\nTipo Logradouro: \r\nLogradouro: " + a.logradouro + "\r\nComplemento: " +
         a.complemento + "\r\nBairro: " + a.bairro + "\r\nMunicipio: " + a.localidade +
         "\r\nIBGE Municipio: " + a.ibge + "\r\nUF: " + a.uf + "\r\nIBGE UF: 35\r\n" + std::string(80, '-') +
         "\r\n";
}

class PostalCodeCliTest : public ::testing::Test, public test::ProgramRunner {
 protected:
  PostalCodeCliTest() {
    server_.SetFallback([this](const test::RecordedRequest& request) {
      // Recorded before an answer is chosen, so lookups that end in an error are kept too. The
      // list grows over all runs of a test.
      targets_.push_back(request.target);
      test::CannedResponse answer;
      answer.headers.push_back({"Content-Type", test::kViaCepContentType});
      // Through a proxy the target is the whole URL, host included, hence the match on its ending.
      if (request.target.ends_with("/ws/01310100/xml"))
        answer.body = test::ViaCepAddressXml(kPaulista);
      else if (request.target.ends_with("/ws/01310999/xml"))
        answer.body = test::ViaCepAddressXml(marked_);
      else if (request.target.ends_with("/ws/01310997/xml"))
        answer.body = test::ViaCepAddressXml(broken_);
      else if (request.target.ends_with("/ws/01310998/xml"))
        answer.body = "<xmlcep><cep>01310-998</cep><bairro>Bela Vista</xmlcep>";
      else if (request.target.find("/ws/sp/") != std::string::npos)
        answer.body = test::ViaCepStreetXml(street_);
      else
        answer.body = test::ViaCepErrorXml();
      return answer;
    });
    server_.Start();
    std::filesystem::create_directory(work_ / "ret");
    // The folder for the receipt must exist before this setting is used; the section name has an
    // accent, so the file is written in the ANSI code page.
    WriteBytes(program_ / "VELNOR.INI",
               text::Utf8ToAnsi("[Diretórios]\r\nRecibo=" + work_.folder() + "ret/\r\n"));
  }

  // Writes the lines as an ANSI file with CR LF ends, runs the code on it and returns the receipt
  // as UTF-8, ready to compare with literals. Lookup errors are part of the receipt: the exit
  // status is expected to be 0 for them as well.
  std::string Run(int code, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += text::Utf8ToAnsi(line) + "\r\n";
    WriteBytes(work_ / "entrada.txt", bytes);
    // An old answer is put there first, so a run that leaves the file alone or appends to it can't
    // pass.
    WriteBytes(work_ / "ret" / "recibo.txt", "resposta anterior\r\n");
    const test::RunResult r =
        RunVelnor("entrada.txt " + std::to_string(code), "http_proxy=" + server_.Url());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return text::AnsiToUtf8(ReadBytes(work_ / "ret" / "recibo.txt"));
  }

  test::FakeHttpServer server_;
  std::vector<std::string> targets_;
  // Escaped markup in its texts, as the service's XML carries it.
  test::FakeViaCepAddress marked_{"01310-999", "Avenida &amp;lt;b&amp;gt;Paulista",
                                  "lado &lt;/complemento&gt;&lt;bairro&gt;Falso&lt;/bairro&gt;", "Bela Vista",
                                  "São Paulo", "SP", "3550308"};
  // Kept with a repeated address to show that duplicates and the service's order survive.
  std::vector<test::FakeViaCepAddress> street_{kAugusta, kPaulista, kAugusta};
  // Line breaks and other controls in its texts, as anyone on the way could put there.
  test::FakeViaCepAddress broken_{"01310-997", "Avenida&#13;&#10;CEP: 99999-999&#13;Paulista",
                                  "&#10;&#10;lado par&#9;", "Bela&#13;&#10;&#13;&#10;Vista", "São Paulo&#x85;", "SP",
                                  "3550308"};
};

TEST_F(PostalCodeCliTest, LastPostalCodeLineIsLookedUp) {
  EXPECT_EQ(Run(21, {"01CEP99999999", "01CEP01310100"}), Block(kPaulista) + "\r\n");
  // A single target proves that the earlier line, 99999999, was never asked for.
  EXPECT_EQ(targets_, std::vector<std::string>{"http://viacep.com.br/ws/01310100/xml"});
  // A hyphen within the eight characters cuts the last digit off.
  EXPECT_EQ(Run(21, {"01CEP01310-100"}), "Erro: Nenhum Endereço Encontrado\r\n");
  // The first eight characters, 01310-10, leave the seven digits 0131010, which the fake service
  // answers with its error.
  EXPECT_EQ(targets_.back(), "http://viacep.com.br/ws/0131010/xml");
  // With no digits left, the code counts as missing, just as with an empty input.
  EXPECT_EQ(Run(21, {"01CEP--------"}), "Erro: CEP é obrigatório e deve ser informado!\r\n");
  EXPECT_EQ(Run(21, {}), "Erro: CEP é obrigatório e deve ser informado!\r\n");
}

TEST_F(PostalCodeCliTest, StreetSearchGivesEveryAddressFound) {
  EXPECT_EQ(Run(22, {"01LOGRADOUROCampinas", "01LOGRADOUROSão Paulo", "02LOGRADOURORua",
                     "03LOGRADOUROAugusta", "04LOGRADOUROSP"}),
            Block(kAugusta) + Block(kPaulista) + Block(kAugusta) + "\r\n");
  // The last city line counts.
  EXPECT_EQ(targets_, std::vector<std::string>{"http://viacep.com.br/ws/sp/sao%20paulo/augusta/xml"});

  // The handler now answers with an empty list, which must read as nothing found.
  street_.clear();
  EXPECT_EQ(Run(22, {"01LOGRADOUROSão Paulo", "03LOGRADOUROAugusta", "04LOGRADOUROSP"}),
            "Erro: Nenhum Endereço Encontrado\r\n");
  // From here each run leaves out one required line: 01 is the city, 03 the street, 04 the state.
  EXPECT_EQ(Run(22, {"03LOGRADOUROAugusta", "04LOGRADOUROSP"}),
            "Erro: Município é obrigatório e deve ser informado!\r\n");
  EXPECT_EQ(Run(22, {"01LOGRADOUROSão Paulo", "04LOGRADOUROSP"}),
            "Erro: Logradouro é obrigatório e deve ser informado!\r\n");
  EXPECT_EQ(Run(22, {"01LOGRADOUROSão Paulo", "03LOGRADOUROAugusta"}),
            "Erro: UF é obrigatório e deve ser informado!\r\n");
}

// The answer is read through the parser: a text is the element's own, its
// entities decoded once and never into markup; an answer that does not parse
// is refused.
TEST_F(PostalCodeCliTest, AnswersAreReadThroughTheParser) {
  test::FakeViaCepAddress expected = marked_;
  // One decoding turns &amp;lt; into &lt; and stops there; a second would give a bare <.
  expected.logradouro = "Avenida &lt;b&gt;Paulista";
  expected.complemento = "lado </complemento><bairro>Falso</bairro>";
  EXPECT_EQ(Run(21, {"01CEP01310999"}), Block(expected) + "\r\n");
  // Only the prefix is fixed, as the parser's own message follows. The second run happens only
  // when the check fails, to show the answer.
  EXPECT_TRUE(Run(21, {"01CEP01310998"}).starts_with("Erro: Retorno ilegível: ")) << Run(21, {"01CEP01310998"});
}

// Whatever the service's texts hold, an address is ten lines: its line breaks
// and other controls become blanks.
TEST_F(PostalCodeCliTest, AnAddressIsTenLinesWhateverItsTextsHold) {
  const std::string answer = Run(21, {"01CEP01310997"});
  EXPECT_TRUE(test::WellFormedAnswer(answer)) << answer;
  std::vector<std::string> lines;
  // Splits at each CR LF; text after the last one would not be collected.
  for (std::size_t at = 0, end; (end = answer.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(answer.substr(at, end - at));
  // Ten address lines and the empty closing one. Fatal on a mismatch, because the indexes below
  // rely on the count.
  ASSERT_EQ(lines.size(), 11u) << answer;
  EXPECT_EQ(lines[0], "CEP: 01310-997");
  // CR LF becomes one blank, not two, and a lone CR also becomes one, so the forged CEP stays
  // inside the street's line.
  EXPECT_EQ(lines[2], "Logradouro: Avenida CEP: 99999-999 Paulista");
  // One blank belongs to the label, two come from the two line feeds, and the tab gives the last.
  EXPECT_EQ(lines[3], "Complemento:   lado par ");
  EXPECT_EQ(lines[4], "Bairro: Bela  Vista");
  EXPECT_EQ(lines[9], std::string(80, '-'));
  EXPECT_EQ(lines[10], "");
}

TEST_F(PostalCodeCliTest, UnreadableInputOrServiceDown) {
  WriteBytes(work_ / "ret" / "recibo.txt", "resposta anterior\r\n");
  // The input refused: exit status 1.
  ASSERT_EQ(RunVelnor("sumiu.txt 21").status, 1);
  // Even without an input the error lands in the receipt, replacing the old text.
  EXPECT_EQ(text::AnsiToUtf8(ReadBytes(work_ / "ret" / "recibo.txt")),
            "Erro: Não foi possível abrir o arquivo \"sumiu.txt\": No such file or directory\r\n");
  // The service down: its error as the answer, every line end CR LF.
  const std::string proxy = server_.Url();
  // Stopped after its URL was taken, so the program is sent to an address that no longer answers.
  server_.Stop();
  // These inputs are written as raw bytes, without conversion to ANSI, so the city goes without
  // its accent.
  for (const auto& [code, input] : {std::pair{21, "01CEP01310100\r\n"},
                                    std::pair{22, "01LOGRADOUROSao Paulo\r\n03LOGRADOUROAugusta\r\n04LOGRADOUROSP\r\n"}}) {
    SCOPED_TRACE(code);
    WriteBytes(work_ / "entrada.txt", input);
    ASSERT_EQ(RunVelnor("entrada.txt " + std::to_string(code), "http_proxy=" + proxy).status, 0);
    // One line.
    const std::string answer = ReadBytes(work_ / "ret" / "recibo.txt");
    EXPECT_TRUE(answer.starts_with("Erro: Erro HTTP: ")) << answer;
    // The first CR LF must be the last two bytes; a missing one fails as well.
    EXPECT_EQ(answer.find("\r\n"), answer.size() - 2) << answer;
    EXPECT_TRUE(test::WellFormedAnswer(answer)) << answer;
  }
}

}  // namespace
}  // namespace velnor
