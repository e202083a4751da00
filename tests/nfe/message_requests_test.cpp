// The web-service requests: each validates against its national schema, and
// the field checks raise their alerts while the XML is still written.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "nfe/messages/batch_receipt.h"
#include "nfe/messages/csc_administration.h"
#include "nfe/messages/distribution_request.h"
#include "nfe/messages/note_query.h"
#include "nfe/messages/registry_query.h"
#include "nfe/messages/service_status.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "tests/nfe/message_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xml_schema.h"

namespace velnor {
namespace {

using test::kMessageCNPJ;
using test::kMessageCPF;
using test::kMessageKey;
using test::kNFeXmlns;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// One row of the schema suite. The request is built by a callable, so GerarXML runs inside the
// test body and not while the suite is being registered.
struct RequestCase {
  const char* name;
  std::function<std::string()> write;  // the request's XML; empty when GerarXML failed
  std::filesystem::path xsd;
};

// The third constructor argument is a suffix for the group name, empty here, and the last one asks
// for the cUF element. A failed GerarXML becomes an empty string, because the writer may hold text
// even then.
std::string StatusRequest(const char* version) {
  TConsStatServ request(version, kNFeXmlns, "", true);
  request.tpAmb = taHomologacao;
  request.cUF = 35;
  return request.GerarXML() ? request.Gerador.ArquivoFormatoXML : "";
}

// The receipt number has 15 digits; the 11 digits used in a later test are too few and raise the
// size alert.
std::string ReceiptRequest(const char* version) {
  TConsReciDFe request(version, kNFeXmlns, "NFe");
  request.tpAmb = taHomologacao;
  request.nRec = "351000012345678";
  return request.GerarXML() ? request.Gerador.ArquivoFormatoXML : "";
}

// Uses the production environment, while the status, receipt and distribution builders use
// homologation, so both values go through a schema.
std::string NoteQueryRequest(const char* version) {
  TConsSitNFe request;
  request.Versao = version;
  request.tpAmb = taProducao;
  request.chNFe = kMessageKey;
  return request.GerarXML() ? request.Gerador.ArquivoFormatoXML : "";
}

// Passes all three identifiers on as given, which lets the same builder serve the
// single-identifier cases and the test of their precedence.
std::string RegistryRequest(std::string_view ie, std::string_view cnpj, std::string_view cpf) {
  TConsCad request;
  request.Versao = "2.00";
  request.UF = "SP";
  request.IE = ie;
  request.CNPJ = cnpj;
  request.CPF = cpf;
  return request.GerarXML() ? request.Gerador.ArquivoFormatoXML : "";
}

// The true asks for cUFAutor; the next two arguments name the key element and the group around it;
// the empty one stands for no outer wrapper element.
TDistDFeInt NFeDistribution() {
  return TDistDFeInt("1.01", true, "chNFe", "consChNFe", "", kNFeXmlns);
}

// fill runs after the defaults, so a case can override them as well as add to them. When it sets
// neither NSU nor Chave, the request is written as a distNSU query.
std::string DistributionRequest(const std::function<void(TDistDFeInt&)>& fill) {
  TDistDFeInt request = NFeDistribution();
  request.tpAmb = taHomologacao;
  request.cUFAutor = 35;
  request.CNPJCPF = kMessageCNPJ;
  fill(request);
  return request.GerarXML() ? request.Gerador.ArquivoFormatoXML : "";
}

class RequestSchemaTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestSchemaTest, ValidatesAgainstItsSchema) {
  const std::string xml = GetParam().write();
  // An ASSERT, so that a failed build ends the test here and is not followed by schema errors
  // about an empty document.
  ASSERT_FALSE(xml.empty()) << "GerarXML raised alerts";
  EXPECT_THAT(test::SchemaErrors(xml, GetParam().xsd), IsEmpty()) << xml;
}

// The lambda at the end makes each case name part of the test name, so names must be unique and
// hold only letters, digits and underscores. Some messages with the same version number are split
// between the two schema folders, which keeps both copies of those schemas in use.
INSTANTIATE_TEST_SUITE_P(
    Messages, RequestSchemaTest,
    ::testing::Values(
        RequestCase{"StatusV4", [] { return StatusRequest("4.00"); },
                    test::Xsd4("consStatServ_v4.00.xsd")},
        RequestCase{"StatusV310", [] { return StatusRequest("3.10"); },
                    test::Xsd310("consStatServ_v3.10.xsd")},
        RequestCase{"ReceiptV4", [] { return ReceiptRequest("4.00"); },
                    test::Xsd4("consReciNFe_v4.00.xsd")},
        RequestCase{"ReceiptV310", [] { return ReceiptRequest("3.10"); },
                    test::Xsd310("consReciNFe_v3.10.xsd")},
        RequestCase{"NoteQueryV4", [] { return NoteQueryRequest("4.00"); },
                    test::Xsd4("consSitNFe_v4.00.xsd")},
        RequestCase{"NoteQueryV310", [] { return NoteQueryRequest("3.10"); },
                    test::Xsd310("consSitNFe_v3.10.xsd")},
        RequestCase{"RegistryByIE", [] { return RegistryRequest("110042490114", "", ""); },
                    test::Xsd4("consCad_v2.00.xsd")},
        RequestCase{"RegistryByCNPJ", [] { return RegistryRequest("", kMessageCNPJ, ""); },
                    test::Xsd4("consCad_v2.00.xsd")},
        RequestCase{"RegistryByCPF", [] { return RegistryRequest("", "", kMessageCPF); },
                    test::Xsd310("consCad_v2.00.xsd")},
        RequestCase{"DistributionByLastNSU",
                    [] { return DistributionRequest([](TDistDFeInt& r) { r.ultNSU = "123"; }); },
                    test::Xsd4("distDFeInt_v1.01.xsd")},
        RequestCase{
            "DistributionByNSU",
            [] { return DistributionRequest([](TDistDFeInt& r) { r.NSU = "999999999999999"; }); },
            test::Xsd310("distDFeInt_v1.01.xsd")},
        RequestCase{"DistributionByKey",
                    [] {
                      // Replacing the CNPJ from the builder sends an eleven-digit identifier
                      // through the schema, which the other two distribution cases do not.
                      return DistributionRequest([](TDistDFeInt& r) {
                        r.Chave = kMessageKey;
                        r.CNPJCPF = kMessageCPF;
                      });
                    },
                    test::Xsd4("distDFeInt_v1.01.xsd")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServiceStatusRequest, WritesCUFOnlyWhenAsked) {
  TConsStatServ withoutUF("4.00", kNFeXmlns, "", false);
  withoutUF.tpAmb = taHomologacao;
  // Set although it must not appear, so that its absence below is due to the constructor flag and
  // not to a zero value.
  withoutUF.cUF = 35;
  ASSERT_TRUE(withoutUF.GerarXML());
  EXPECT_EQ(withoutUF.Gerador.ArquivoFormatoXML,
            "<consStatServ " + std::string(kNFeXmlns) +
                " versao=\"4.00\"><tpAmb>2</tpAmb><xServ>STATUS</xServ></consStatServ>");

  // The builder passes true for the flag, and cUF then stands between tpAmb and xServ.
  EXPECT_THAT(StatusRequest("4.00"), HasSubstr("<tpAmb>2</tpAmb><cUF>35</cUF><xServ>"));
}

TEST(ServiceStatusRequest, GroupSuffixAndFileName) {
  TConsStatServ request("4.00", "", "NFe", true);
  request.cUF = 35;
  ASSERT_TRUE(request.GerarXML());
  // With an empty namespace argument, versao follows the group name directly. The suffix has to
  // reach the end tag too, or the XML would not be well formed.
  EXPECT_THAT(request.Gerador.ArquivoFormatoXML, ::testing::StartsWith("<consStatServNFe versao="));
  EXPECT_THAT(request.Gerador.ArquivoFormatoXML, ::testing::EndsWith("</consStatServNFe>"));

  // The file name comes from the clock, with each part padded to its full width: 7:05:03 on 9
  // February 2024 gives 20240209070503. Fixing the clock makes the expected name constant.
  ScopedClock clock(EncodeDate(2024, 2, 9) + EncodeTime(7, 5, 3));
  EXPECT_EQ(request.ObterNomeArquivo(), "20240209070503-ped-sta.xml");
}

TEST(ReceiptRequest, ShortReceiptRaisesTheSizeAlertAndIsWritten) {
  TConsReciDFe request("4.00", kNFeXmlns, "NFe");
  request.nRec = "35100001234";
  EXPECT_FALSE(request.GerarXML());
  // One matcher in ElementsAre also demands that there is exactly one alert.
  EXPECT_THAT(request.Gerador.ListaDeAlertas,
              ElementsAre(HasSubstr("nRec(Numero do recibo) - Tamanho menor que o mínimo")));
  // A false result does not mean that there is no XML: the short number is written all the same,
  // and it also goes into the file name.
  EXPECT_THAT(request.Gerador.ArquivoFormatoXML, HasSubstr("<nRec>35100001234</nRec>"));
  EXPECT_EQ(request.ObterNomeArquivo(), "35100001234-ped-rec.xml");
}

TEST(NoteQueryRequest, KeyOf43DigitsRaisesTheSizeAlert) {
  TConsSitNFe request;
  request.Versao = "4.00";
  request.chNFe = std::string(kMessageKey.substr(0, 43));
  EXPECT_FALSE(request.GerarXML());
  // The 43-digit key must raise the size alert and no other here, whereas the distribution request
  // further down ends its list with an alert on the key's validity.
  EXPECT_THAT(request.Gerador.ListaDeAlertas,
              ElementsAre(HasSubstr("chNFe(Chave da NFe) - Tamanho menor que o mínimo")));
  EXPECT_EQ(request.ObterNomeArquivo(), request.chNFe + "-ped-sit.xml");
}

TEST(RegistryRequest, WritesOneIdentifierInOrder) {
  // IE wins over CNPJ; a CPF given as CNPJ is written as CPF.
  const std::string byIE = RegistryRequest("110042490114", kMessageCNPJ, "");
  // The end of infCons right after IE shows that the CNPJ was left out, not merely written later.
  EXPECT_THAT(byIE, HasSubstr("<UF>SP</UF><IE>110042490114</IE></infCons>"));
  EXPECT_THAT(RegistryRequest("", kMessageCPF, ""),
              HasSubstr("<CPF>" + std::string(kMessageCPF) + "</CPF></infCons>"));
  EXPECT_THAT(RegistryRequest("", "", kMessageCPF), HasSubstr("<CPF>"));
  // No identifier at all is accepted: the builder would have returned an empty string if GerarXML
  // had failed.
  const std::string none = RegistryRequest("", "", "");
  EXPECT_THAT(none, HasSubstr("<UF>SP</UF></infCons>"));
}

TEST(DistributionRequest, NSUIsZeroPaddedTo15Digits) {
  struct Case {
    const char* given;
    const char* written;
  };
  // Text that is not a number counts as zero as a whole, so 12a gives fifteen zeros and not 12.
  // 2147483648 is one more than a signed 32-bit integer can hold, and the last case already fills
  // all fifteen digits.
  for (const Case& c :
       {Case{"123", "000000000000123"}, Case{"", "000000000000000"}, Case{"12a", "000000000000000"},
        // Beyond 32 bits: written as given.
        Case{"2147483648", "000002147483648"}, Case{"999999999999999", "999999999999999"}}) {
    const std::string last = DistributionRequest([&](TDistDFeInt& r) { r.ultNSU = c.given; });
    EXPECT_THAT(last, HasSubstr("<distNSU><ultNSU>" + std::string(c.written) + "</ultNSU>"))
        << c.given;
  }
  // With both fields set, NSU takes precedence: the expected text closes distDFeInt right after
  // consNSU, so no key group follows. 4294967296 is 2 to the power of 32 and would become zero if
  // cut to 32 bits.
  const std::string one = DistributionRequest([](TDistDFeInt& r) {
    r.NSU = "4294967296";
    r.Chave = kMessageKey;
  });
  EXPECT_THAT(one, HasSubstr("<consNSU><NSU>000004294967296</NSU></consNSU></distDFeInt>"));
}

TEST(DistributionRequest, InvalidKeyIsWrittenWithItsAlert) {
  TDistDFeInt request = NFeDistribution();
  request.CNPJCPF = kMessageCNPJ;
  request.Chave = std::string(kMessageKey.substr(0, 43));
  EXPECT_FALSE(request.GerarXML());
  EXPECT_THAT(request.Gerador.ListaDeAlertas, Not(IsEmpty()));
  // Looks at the last alert and leaves open how many came before it.
  EXPECT_THAT(request.Gerador.ListaDeAlertas.back(),
              HasSubstr("A12/chNFe(Chave do DFe) - Chave do DFe inválida"));
  EXPECT_THAT(request.Gerador.ArquivoFormatoXML,
              HasSubstr("<consChNFe><chNFe>" + request.Chave + "</chNFe></consChNFe>"));
}

TEST(DistributionRequest, OptionalWrapperAndCUFAutorSwitch) {
  TDistDFeInt request("1.01", false, "chNFe", "consChNFe", "nfeDadosMsg", kNFeXmlns);
  request.tpAmb = taHomologacao;
  // Given a value so that its absence from the text below proves the effect of the false argument.
  request.cUFAutor = 35;
  request.CNPJCPF = kMessageCNPJ;
  ASSERT_TRUE(request.GerarXML());
  // With neither NSU nor key given, the query falls back to distNSU with fifteen zeros. The
  // wrapper goes around the whole request and carries no namespace itself.
  EXPECT_EQ(request.Gerador.ArquivoFormatoXML,
            "<nfeDadosMsg><distDFeInt " + std::string(kNFeXmlns) +
                " versao=\"1.01\"><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><distNSU>"
                "<ultNSU>000000000000000</ultNSU></distNSU></distDFeInt></nfeDadosMsg>");
  ScopedClock clock(EncodeDate(2023, 12, 31) + EncodeTime(23, 59, 58));
  EXPECT_EQ(request.ObterNomeArquivo(), "20231231235958-con-dist-dfe.xml");
}

TEST(CscAdministrationRequest, RevocationMatchesTheGoldenFile) {
  TAdmCSCNFCe request;
  request.Versao = "1.00";
  request.tpAmb = taHomologacao;
  request.indOP = ioRevogaCSC;
  request.raizCNPJ = "11222333";
  request.idCsc = 3;
  request.codigoCsc = "A1B2C3D4E5F6G7H8";
  ASSERT_TRUE(request.GerarXML());
  // The number is padded to six digits, so 3 becomes 000003.
  EXPECT_THAT(request.Gerador.ArquivoFormatoXML, HasSubstr("<idCsc>000003</idCsc>"));
  // The comparison covers the entire file, so even a line break added at its end by an editor
  // makes this fail.
  EXPECT_EQ(request.Gerador.ArquivoFormatoXML,
            test::ReadBytes(test::SourceDir() / "tests/data/messages/admCscNFCe_revoke.xml"));
}

TEST(CscAdministrationRequest, QueryWritesNoCodeGroup) {
  TAdmCSCNFCe request;
  request.Versao = "1.00";
  request.indOP = ioConsultaCSC;
  request.raizCNPJ = "11222333";
  // A query must not write the code's number, so it is filled in here to show that indOP decides
  // and not an empty field.
  request.idCsc = 3;
  ASSERT_TRUE(request.GerarXML());
  // tpAmb is not set in this test; the 1 is the default of a new request.
  EXPECT_EQ(request.Gerador.ArquivoFormatoXML,
            "<admCscNFCe " + std::string(kNFeXmlns) +
                " versao=\"1.00\"><tpAmb>1</tpAmb><indOp>1</indOp><raizCNPJ>11222333</raizCNPJ>"
                "</admCscNFCe>");
  ScopedClock clock(EncodeDate(2024, 1, 2) + EncodeTime(3, 4, 5));
  EXPECT_EQ(request.ObterNomeArquivo(), "20240102030405-ped-csc.xml");
}

}  // namespace
}  // namespace velnor
