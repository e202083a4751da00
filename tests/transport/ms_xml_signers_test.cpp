// The MsXml signers: signing with libxmlsec1 (checked by xmlsec1 against the
// test root), schema validation and signature checks with their own texts.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_pki.h"
#include "tests/transport/webservices/web_services_fixture.h"
#include "transport/security/dfe_ssl.h"
#include "transport/security/dfe_ssl_xml_sign_ms_xml.h"
#include "transport/security/signature_template.h"

namespace velnor {
namespace {

using test::ExceptionMessage;
using test::TestPki;

constexpr const char* kDs = "xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"";

// The search resumes one character after each hit, so overlapping occurrences would be counted
// separately.
size_t Count(const std::string& text, std::string_view what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// The authorised sample on one line, without its signature.
std::string SampleNote() {
  // Only whitespace between a closing and an opening bracket is removed, so text inside elements
  // keeps its spaces. The second expression uses [\s\S] because a dot does not match line breaks,
  // and it is greedy, running to the last closing tag.
  const std::string compact = std::regex_replace(test::ReadBytes(test::SamplesDir() / "nfe_layout4_com_prot.xml"),
                                                 std::regex(">\\s+<"), "><");
  return std::regex_replace(compact, std::regex("<Signature[\\s\\S]*</Signature>"), "");
}

// Returns an empty string when either mark is missing. For "<a>xy</a>" with the marks "<a>" and
// "</a>", start is 0 and end is 5, so 5 - 0 - 3 leaves the two characters "xy".
std::string Between(const std::string& text, const std::string& open, const std::string& close) {
  const size_t start = text.find(open);
  const size_t end = text.find(close, start);
  return start == std::string::npos || end == std::string::npos ? "" : text.substr(start + open.size(), end - start - open.size());
}

// A facade on a crypto back-end and a signer, with the company's PFX file.
struct SignerFacade {
  TDFeSSL ssl;
  // The constructor only configures and never loads the certificate. Tests can call Assinar
  // straight away, but reading DadosCertificado is preceded by an explicit CarregarCertificado
  // below.
  SignerFacade(TSSLCryptLib crypt, TSSLXmlSignLib signer, TSSLDgst digest = dgstSHA1) {
    ssl.SetSSLCryptLib(crypt);
    ssl.SetSSLXmlSignLib(signer);
    ssl.SetArquivoPFX(TestPki().company_pfx.string());
    ssl.SetSenha(TestPki().password);
    ssl.SetSSLDgst(digest);
  }
};

// The company certificate as the store back-end writes it.
const std::string& CompanyCertificateBase64() {
  // The lambda runs once, on the first call, and later calls reuse the text. It goes through
  // cryWinCrypt and xsLibXml2, so the expected value does not come from the MsXml signers being
  // tested.
  static const std::string der = [] {
    SignerFacade facade(cryWinCrypt, xsLibXml2);
    facade.ssl.CarregarCertificado();
    return facade.ssl.DadosCertificado().DERBase64();
  }();
  return der;
}

TEST(MsXmlSigners, TheNamesGetTheXmlDsigDeclaration) {
  const struct {
    std::string node, namespaces, expectedNode, expectedNamespaces;
  } cases[] = {
      {"", "", ".//ds:Signature", kDs},
      {".//x:Assinatura", "xmlns:x=\"urn:x\"", ".//x:Assinatura", std::string(kDs) + " xmlns:x=\"urn:x\""},
      {"", std::string(kDs) + " xmlns:x=\"urn:x\"", ".//ds:Signature", std::string(kDs) + " xmlns:x=\"urn:x\""},
      {"", "xmlns:ds='http://www.w3.org/2000/09/xmldsig#'", ".//ds:Signature",
       std::string(kDs) + " xmlns:ds='http://www.w3.org/2000/09/xmldsig#'"},
  };
  for (const auto& c : cases) {
    std::string node = c.node, namespaces = c.namespaces;
    // AjustarNomes changes both arguments in place, hence the copies. An empty node gets the
    // default path and a given one is kept. The declaration is put in front unless its exact text
    // is present, so the single-quoted form still receives the double-quoted one.
    TDFeSSLXmlSignMsXml::AjustarNomes(node, namespaces);
    EXPECT_EQ(node, c.expectedNode);
    EXPECT_EQ(namespaces, c.expectedNamespaces);
  }
}

struct SignerCase {
  // The name becomes the suffix of the generated test, so it must be unique and made of letters,
  // digits or underscores, as GoogleTest requires.
  const char* name;
  TSSLCryptLib crypt;
  TSSLXmlSignLib signer;
  TSSLDgst digest;
};

class MsXmlSigning : public ::testing::TestWithParam<SignerCase> {};

TEST_P(MsXmlSigning, ANoteSignedOnceAndAgainHasOneSignatureXmlsecAccepts) {
  SignerFacade facade(GetParam().crypt, GetParam().signer, GetParam().digest);
  const std::string note = SampleNote();
  const std::string id = ExtractReferenceUri(note, "infNFe", "Id");
  const std::string once = facade.ssl.Assinar(note, "NFe", "infNFe");
  // Both texts are produced before the first pass of the loop. Signing the already signed note
  // must replace its signature: with a second one added, the counts of 1 would fail.
  for (const std::string& signedXml : {once, facade.ssl.Assinar(once, "NFe", "infNFe")}) {
    EXPECT_EQ(Count(signedXml, "<Signature "), 1u);
    EXPECT_EQ(Count(signedXml, "<X509Certificate>"), 1u);
    EXPECT_NE(signedXml.find("<Reference URI=\"#" + id + "\">"), std::string::npos);
    EXPECT_NE(signedXml.find("</Signature></NFe>"), std::string::npos) << "last child of NFe";
    // The sample is already on one line, so this checks that signing adds no breaks of its own,
    // for example inside the Base64 values.
    EXPECT_EQ(signedXml.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(Between(signedXml, "<X509Certificate>", "</X509Certificate>"), CompanyCertificateBase64());
    // An empty result means that xmlsec1 accepted the signature. The facade's own check follows,
    // so a mistake shared by its signing and checking code cannot pass unnoticed.
    EXPECT_EQ(test::VerifyNoteSignature(signedXml), "");
    std::string message;
    EXPECT_TRUE(facade.ssl.VerificarAssinatura(signedXml, message, "infNFe")) << message;
  }
  EXPECT_EQ(once.find("<?xml"), 0u) << "the UTF-8 declaration stays";
  if (GetParam().digest == dgstSHA256) {
    EXPECT_NE(once.find("xmldsig-more#rsa-sha256"), std::string::npos);
  }
}

// xsMsXmlCapicom is paired only with cryCapicom because it refuses other back-ends, as the refusal
// test below shows. xsMsXml works with both and therefore appears twice.
INSTANTIATE_TEST_SUITE_P(
    Choices, MsXmlSigning,
    ::testing::Values(SignerCase{"Capicom", cryCapicom, xsMsXmlCapicom, dgstSHA1},
                      SignerCase{"CapicomSha256", cryCapicom, xsMsXmlCapicom, dgstSHA256},
                      SignerCase{"MsXmlStore", cryWinCrypt, xsMsXml, dgstSHA1},
                      SignerCase{"MsXmlCapicom", cryCapicom, xsMsXml, dgstSHA1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MsXmlSigners, IndentedTextIsSignedAsItIsSent) {
  SignerFacade facade(cryCapicom, xsMsXmlCapicom);
  std::string indented = test::ReadBytes(test::SamplesDir() / "nfce_com_qrcode.xml");
  // Line ends are forced to CRLF whatever the sample file holds, and the optional \r keeps
  // existing pairs from being doubled.
  indented = std::regex_replace(indented, std::regex("\r?\n"), "\r\n");
  const std::string signedXml = facade.ssl.Assinar(indented, "NFe", "infNFe");
  // Line breaks count in the digest, so a valid signature on text without them means they were
  // removed before the digest was computed. Removing them afterwards would invalidate it.
  EXPECT_EQ(signedXml.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(test::VerifyNoteSignature(signedXml), "");
}

TEST(MsXmlSigners, SigningRefusalsHaveTheirTexts) {
  const std::string note = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe1\"><a>1</a></infNFe></NFe>";
  // An empty node selects the default signature path. The two ".//ds:Nenhum" rows differ only in
  // the signer, and each signer reports the missing node with its own text.
  const struct {
    const char* what;
    TSSLCryptLib crypt;
    TSSLXmlSignLib signer;
    std::string xml, node, message;
  } cases[] = {
      {"another crypto back-end", cryWinCrypt, xsMsXmlCapicom, note, "",
       "Erro de configuração. SSLCryptClass não é TDFeCapicom"},
      {"no signature node (Capicom)", cryCapicom, xsMsXmlCapicom, note, ".//ds:Nenhum",
       "É preciso carregar o template antes de assinar."},
      {"no signature node", cryCapicom, xsMsXml, note, ".//ds:Nenhum", "Erro ao encontrar nó para Assinatura"},
      {"no end of the element", cryCapicom, xsMsXmlCapicom, "<NFe><infNFe Id=\"NFe1\"/>", "",
       "Não encontrei final do elemento: </NFe>"},
  };
  for (const auto& c : cases) {
    SignerFacade facade(c.crypt, c.signer);
    EXPECT_EQ(ExceptionMessage([&] { facade.ssl.Assinar(c.xml, "NFe", "infNFe", c.node); }), c.message) << c.what;
  }
  // A text the tree cannot load comes back in the message, template included.
  SignerFacade facade(cryCapicom, xsMsXmlCapicom);
  const std::string message =
      ExceptionMessage([&] { facade.ssl.Assinar("<NFe><infNFe Id=\"NFe1\"><a></infNFe></NFe>", "NFe", "infNFe"); });
  // Calling rfind with position 0 tests for a prefix. The unclosed <a> gets past the search for
  // </NFe>, so the template is already inserted before that tag when loading fails, and the
  // message shows it there.
  EXPECT_EQ(message.rfind("Não foi possível carregar XML\r\n<NFe><infNFe Id=\"NFe1\"><a></infNFe><Signature ", 0), 0u)
      << message;
}

TEST(MsXmlSigners, ValidationReportsTheReasonOrWhereTheTextBreaks) {
  SignerFacade facade(cryCapicom, xsMsXmlCapicom);
  const std::string schema = (test::SchemasDir() / "PL_009_V4" / "procNFe_v4.00.xsd").string();
  // Signing puts back the Signature element that SampleNote strips, so the text validated is a
  // complete signed document.
  const std::string signedNote = facade.ssl.Assinar(SampleNote(), "NFe", "infNFe");
  std::string message = "antes";
  EXPECT_TRUE(facade.ssl.Validar(signedNote, schema, message)) << message;
  EXPECT_EQ(message, "");

  std::string wrong = signedNote;
  // The number 16 is the length of "<tpAmb>2</tpAmb>". The text stays well formed, so the failure
  // comes from the schema and not from loading.
  wrong.replace(wrong.find("<tpAmb>2</tpAmb>"), 16, "<tpAmb>7</tpAmb>");
  EXPECT_FALSE(facade.ssl.Validar(wrong, schema, message));
  EXPECT_NE(message.find("tpAmb"), std::string::npos) << message;
  EXPECT_EQ(message.find(" --> "), std::string::npos) << "the reason alone: " << message;

  // The unclosed <NFe> sits after the line break, hence "Lin: 2". The error number only has to be
  // nonzero and the position is left open, since both depend on the parser.
  EXPECT_FALSE(facade.ssl.Validar("<nfeProc>\n<NFe></nfeProc>", schema, message));
  EXPECT_TRUE(std::regex_match(message, std::regex("Não foi possível carregar o arquivo\\.\r\nErr: [1-9][0-9]*, "
                                                   "Lin: 2, Pos: [0-9]+ - .+")))
      << message;
}

TEST(MsXmlSigners, SignatureChecksReportWhatIsMissingOrWrong) {
  SignerFacade facade(cryCapicom, xsMsXmlCapicom);
  const std::string signedNote = facade.ssl.Assinar(SampleNote(), "NFe", "infNFe");
  const auto withCertificate = [&](const std::string& text) {
    std::string changed = signedNote;
    // The 17 skips the opening tag itself, so only the certificate text is replaced. The change is
    // made on a copy, leaving signedNote intact for the other cases.
    const size_t start = changed.find("<X509Certificate>") + 17;
    changed.replace(start, changed.find("</X509Certificate>") - start, text);
    return changed;
  };
  std::string changedNote = signedNote;
  // Replacing one letter after the 7 characters of "<natOp>" keeps the XML loadable and the
  // signature block whole, so only the digest comparison can fail.
  changedNote.replace(changedNote.find("<natOp>") + 7, 1, "X");
  std::string withoutData = signedNote;
  // The added 11 is the length of "</X509Data>", so the element goes together with its closing tag
  // and the rest of the signature remains.
  withoutData.erase(withoutData.find("<X509Data>"),
                    withoutData.find("</X509Data>") + 11 - withoutData.find("<X509Data>"));
  // Each failing row gets one step further than the row before it: loading, finding the signature,
  // reading X509Data, obtaining the public key, and finally verifying.
  const struct {
    const char* what;
    std::string xml;
    bool valid;
    std::string message;
  } cases[] = {
      {"signed", signedNote, true, ""},
      {"not XML", "<NFe>", false, "Não foi possível carregar o arquivo."},
      {"unsigned", SampleNote(), false, "Não foi possível ler o nó de Assinatura (.//ds:Signature)"},
      {"no X509Data", withoutData, false, "Erro ao ler <X509Data> da Assinatura"},
      {"no certificate", withCertificate("QUJD"), false, "Erro obter a Chave Publica de <X509Certificate>"},
      {"changed after signing", changedNote, false, "Erro ao verificar assinatura do arquivo: Assinatura inválida"},
  };
  for (const auto& c : cases) {
    // The message starts as "antes" in each case, so the valid row also proves that success clears
    // it.
    std::string message = "antes";
    EXPECT_EQ(facade.ssl.VerificarAssinatura(c.xml, message, "infNFe"), c.valid) << c.what;
    EXPECT_EQ(message, c.message) << c.what;
  }
}

}  // namespace
}  // namespace velnor
