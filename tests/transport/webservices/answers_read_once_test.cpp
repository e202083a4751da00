// Each answer of the authority is parsed once, whatever reads it: the send's
// (synchronous, a synchronous batch received for later, asynchronous with its
// receipt query), the event's and the note query's. The parser's entries are
// wrapped at link time (-Wl,--wrap, see tests/CMakeLists.txt): every text the
// program hands to libxml2 is recorded.

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/xml/outside_xml.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_pki.h"
#include "tests/transport/webservices/operations_fixture.h"
#include "transport/webservices/notas_fiscais.h"

namespace {

std::mutex parsedGuard;
std::vector<std::string> parsed;

void Record(const char* buffer, int size) {
  const std::lock_guard<std::mutex> lock(parsedGuard);
  parsed.emplace_back(buffer, size > 0 ? static_cast<std::size_t>(size) : 0);
}

void Forget() {
  const std::lock_guard<std::mutex> lock(parsedGuard);
  parsed.clear();
}

// How many texts parsed since the last Forget hold the element `root`.
std::size_t ParsesOf(const std::string& root) {
  const std::lock_guard<std::mutex> lock(parsedGuard);
  return static_cast<std::size_t>(std::count_if(parsed.begin(), parsed.end(), [&](const std::string& text) {
    return text.find("<" + root) != std::string::npos || text.find(":" + root) != std::string::npos;
  }));
}

}  // namespace

extern "C" {
xmlDocPtr __real_xmlCtxtReadMemory(xmlParserCtxtPtr context, const char* buffer, int size, const char* url,
                                   const char* encoding, int options);
xmlDocPtr __real_xmlReadMemory(const char* buffer, int size, const char* url, const char* encoding, int options);

xmlDocPtr __wrap_xmlCtxtReadMemory(xmlParserCtxtPtr context, const char* buffer, int size, const char* url,
                                   const char* encoding, int options) {
  Record(buffer, size);
  return __real_xmlCtxtReadMemory(context, buffer, size, url, encoding, options);
}

xmlDocPtr __wrap_xmlReadMemory(const char* buffer, int size, const char* url, const char* encoding, int options) {
  Record(buffer, size);
  return __real_xmlReadMemory(buffer, size, url, encoding, options);
}
}

namespace velnor::test {
namespace {

class AnswersReadOnceTest : public OperationsTest {
 protected:
  void SetUp() override {
    StartAuthority();
    Forget();
  }
};

TEST_F(AnswersReadOnceTest, EachSendAnswerIsParsedOnce) {
  struct Case {
    const char* name;
    bool synchronous;
    const char* control;  // the authority's switch, or none
  };
  const Case cases[] = {
      {"synchronous", true, nullptr},
      {"synchronous, received for later", true, "sync103 on"},
      {"asynchronous", false, nullptr},
  };
  int number = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.control) fAuthority->Control(c.control);
    nfe().NotasFiscais().Clear();
    NotaFiscal& nota = AddNote(number);
    const std::size_t queriesBefore = RequestsOf("retautorizacao").size();
    Forget();
    ASSERT_TRUE(nfe().Enviar(number++, false, c.synchronous));
    ASSERT_TRUE(nota.Confirmada());
    EXPECT_EQ(ParsesOf("retEnviNFe"), 1u);
    const std::size_t queries = RequestsOf("retautorizacao").size() - queriesBefore;
    EXPECT_EQ(queries, c.synchronous && !c.control ? 0u : 1u);
    EXPECT_EQ(ParsesOf("retConsReciNFe"), queries);
  }
}

TEST_F(AnswersReadOnceTest, TheEventsAndTheQuerysAnswersAreParsedOnce) {
  const std::string chave = SendNote(1);
  TInfEvento& evento = AddEvent(teCancelamento, chave);
  evento.detEvento.nProt = ProtocolOf(chave);
  evento.detEvento.xJust = "Cancelamento por erro de digitação";
  Forget();
  ASSERT_TRUE(nfe().EnviarEvento(1));
  EXPECT_EQ(ParsesOf("retEnvEvento"), 1u);

  // The cancelled note's query answer holds the event's procEventoNFe too.
  TNFeConsulta& consulta = WS().Consulta();
  consulta.SetNFeChave(chave);
  Forget();
  consulta.Executar();
  EXPECT_EQ(consulta.cStat(), 101);
  EXPECT_EQ(ParsesOf("retConsSitNFe"), 1u);
}

// The other services' answers, each read by its reader from the one parse:
// the status, a voiding, the registry, the distribution and the CSC's.
TEST_F(AnswersReadOnceTest, EveryOtherServicesAnswerIsParsedOnce) {
  struct Case {
    const char* name;
    std::function<void()> run;
    const char* root;
  };
  const std::vector<Case> cases = {
      {"status", [&] { WS().StatusServico().Executar(); }, "retConsStatServ"},
      {"voiding",
       [&] { WS().Inutiliza(TestPki().cnpj, "Numeração pulada por falha no sistema", 2026, 55, 1, 100, 110); },
       "retInutNFe"},
      {"registry",
       [&] {
         WS().ConsultaCadastro().SetCNPJ(TestPki().cnpj);
         WS().ConsultaCadastro().Executar();
       },
       "retConsCad"},
      {"distribution", [&] { nfe().DistribuicaoDFePorUltNSU(35, TestPki().cnpj, "0"); }, "retDistDFeInt"},
      {"csc",
       [&] {
         Configure(moNFCe, ve400);
         nfe().AdministrarCSC(TestPki().cnpj.substr(0, 8), ioConsultaCSC, 0, "");
       },
       "retAdmCscNFCe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Forget();
    c.run();
    EXPECT_EQ(ParsesOf(c.root), 1u);
  }
}

// Text from outside reaches the parser whatever entry reads it; only a text
// the program composed of its own writing may be read by hand.
TEST(OneReaderOfOutsideXml, EveryEntryForOutsideTextHandsItToTheParser) {
  const std::string document = ReadBytes(SamplesDir() / "nfe_layout4_com_prot.xml");
  const xml::ValueAt wanted[] = {{{"protNFe", "infProt", "cStat"}, ""}};
  const std::vector<std::pair<const char*, std::function<void()>>> outside = {
      {"values", [&] { EXPECT_TRUE(xml::ReadValuesQuickly(document, wanted)); }},
      {"values and the plain form",
       [&] {
         std::string plain;
         EXPECT_TRUE(xml::ReadValuesQuickly(document, wanted, &plain));
         EXPECT_EQ(plain, xml::PlainXml(std::string_view(document)));
       }},
      {"the plain form", [&] { xml::PlainXml(std::string_view(document)); }},
      {"the index", [&] { xml::IndexXml(document); }},
  };
  for (const auto& [what, read] : outside) {
    Forget();
    read();
    EXPECT_GE(ParsesOf("nfeProc"), 1u) << what;
  }
  Forget();
  std::string plain;
  const std::optional<xml::QuickValues> own = xml::ReadValuesOfOwnText(document, wanted, &plain);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->values[0], "100");
  EXPECT_EQ(ParsesOf("nfeProc"), 0u);
  EXPECT_EQ(plain, xml::PlainXml(std::string_view(document)));
}

}  // namespace
}  // namespace velnor::test
