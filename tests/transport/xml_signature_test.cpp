// Enveloped XML signatures made with the test certificate, checked by the
// program's own verifier and, independently, by xmlsec1.

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "nfe/dfe/kesp_exceptions.h"
#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_pki.h"
#include "tests/support/xml_schema.h"
#include "transport/security/dfe_ssl.h"
#include "transport/security/signature_template.h"

namespace velnor {
namespace {

constexpr std::string_view kNFeNamespace = "http://www.portalfiscal.inf.br/nfe";

// A facade on the OpenSSL back-end with the test company certificate.
struct SigningFacade {
  TDFeSSL ssl;
  // Each facade starts with nothing signed, which the tests use to compare a first signing with a
  // repeated one.
  explicit SigningFacade(TSSLDgst digest = dgstSHA1) {
    ssl.SetSSLCryptLib(cryOpenSSL);
    ssl.SetSSLXmlSignLib(xsLibXml2);
    ssl.SetArquivoPFX(test::TestPki().company_pfx.string());
    ssl.SetSenha(test::TestPki().password);
    ssl.SetSSLDgst(digest);
  }
  // "NFe" is the element that receives the signature and "infNFe" the one it covers.
  std::string SignNote(const std::string& xml) { return ssl.Assinar(xml, "NFe", "infNFe"); }
};

// Callers search for "<Signature " with the blank, which leaves out <SignatureMethod and
// <SignatureValue>.
size_t Count(const std::string& text, std::string_view what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// Removes blanks that stand between two tags, including an element's content when it is blank
// only; text with other characters is untouched.
std::string Compact(const std::string& xml) { return std::regex_replace(xml, std::regex(">\\s+<"), "><"); }

// xmlsec1's verdict on the file, with the test root as the only trusted CA.
bool VerifiedByXmlsec(const std::string& signedXml) {
  const test::TempDir dir;
  test::WriteBytes(dir / "signed.xml", signedXml);
  const std::string command = "xmlsec1 --verify --trusted-pem '" +
                              test::TestPki().ca_cert.string() + "' --id-attr:Id " +
                              std::string(kNFeNamespace) + ":infNFe '" +
                              (dir / "signed.xml").string() + "' >'" + (dir / "log").string() +
                              "' 2>&1";
  const bool ok = std::system(command.c_str()) == 0;
  if (!ok) ADD_FAILURE() << test::ReadBytes(dir / "log");
  return ok;
}

struct Sample {
  const char* file;
  const char* schema;  // of the whole document
};

// Three samples times two digests, six runs.
class SampleSigning : public ::testing::TestWithParam<std::tuple<Sample, TSSLDgst>> {};

TEST_P(SampleSigning, ResignedNoteHasOneSignatureThatXmlsecAccepts) {
  const auto& [sample, digest] = GetParam();
  SigningFacade facade(digest);
  const std::string original = Compact(test::ReadBytes(test::SamplesDir() / sample.file));
  // Read from the text before signing, so the reference is compared with the input's own Id and
  // not with something the signer wrote.
  const std::string id = ExtractReferenceUri(original, "infNFe", "Id");
  const std::string signedXml = facade.SignNote(original);

  EXPECT_EQ(Count(signedXml, "<Signature "), 1u);
  EXPECT_NE(signedXml.find("<Reference URI=\"#" + id + "\">"), std::string::npos);
  // Searched anywhere and not at the end, because in a document with a protocol more text follows
  // </NFe>.
  EXPECT_NE(signedXml.find("</Signature></NFe>"), std::string::npos) << "last child of NFe";
  EXPECT_EQ(signedXml.find_first_of("\r\n"), std::string::npos);
  // The signature template is written with " />" elements, so this also shows that they were
  // expanded to start and end tags.
  EXPECT_EQ(signedXml.find("/>"), std::string::npos) << "no self-closing element";
  if (digest == dgstSHA256) {
    EXPECT_NE(signedXml.find("xmldsig-more#rsa-sha256"), std::string::npos);
    EXPECT_NE(signedXml.find("xmlenc#sha256"), std::string::npos);
  }
  EXPECT_TRUE(VerifiedByXmlsec(signedXml));
  // The layouts fix the signature to RSA-SHA1, so only that digest validates.
  if (digest == dgstSHA1) {
    EXPECT_EQ(test::SchemaErrors(signedXml, test::SchemasDir() / sample.schema),
              std::vector<std::string>{});
  }

  // The second opinion: the program's own verifier must agree with xmlsec1.
  std::string message;
  EXPECT_TRUE(facade.ssl.VerificarAssinatura(signedXml, message, "infNFe")) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Samples, SampleSigning,
    ::testing::Combine(
        ::testing::Values(Sample{"nfe_layout4_com_prot.xml", "PL_009_V4/procNFe_v4.00.xsd"},
                          Sample{"nfce_com_qrcode.xml", "PL_009_V4/nfe_v4.00.xsd"},
                          Sample{"2017protocoled.xml", "PL_008i2/procNFe_v3.10.xsd"}),
        ::testing::Values(dgstSHA1, dgstSHA256)),
    [](const auto& info) {
      // A test name may hold only letters, digits and underscores, so the extension is cut:
      // nfce_com_qrcode.xml with SHA-1 becomes nfce_com_qrcode_sha1.
      std::string name = std::get<0>(info.param).file;
      name = name.substr(0, name.find('.'));
      return name + (std::get<1>(info.param) == dgstSHA1 ? "_sha1" : "_sha256");
    });

TEST(XmlSigning, IndentedInputWithCrLfSignsOnceEvenWhenSignedTwice) {
  SigningFacade facade;
  std::string indented = test::ReadBytes(test::SamplesDir() / "nfce_com_qrcode.xml");
  // The optional \r in the pattern keeps line ends that are already CR LF from becoming CR CR LF.
  indented = std::regex_replace(indented, std::regex("\r?\n"), "\r\n");
  const std::string once = facade.SignNote(indented);
  const std::string twice = facade.SignNote(once);
  EXPECT_EQ(Count(twice, "<Signature "), 1u);
  // The line breaks of the indented input must be gone before the digest is taken, otherwise
  // removing them later would change the signed content.
  EXPECT_EQ(twice.find_first_of("\r\n"), std::string::npos);
  EXPECT_TRUE(VerifiedByXmlsec(twice));
}

// A text, or its signed result, signed again gives the same bytes on a fresh
// facade; a facade that signed it gives them back, unless the digest or the
// certificate changed.
TEST(XmlSigning, SigningAgainGivesTheSameBytesUnlessTheChoicesChanged) {
  const std::string note = Compact(test::ReadBytes(test::SamplesDir() / "nfe_layout4_com_prot.xml"));
  SigningFacade facade;
  const std::string once = facade.SignNote(note);
  // Two paths must agree: a new facade has to compute the signature, while the one that already
  // signed may give back its result. Equal bytes are possible because this RSA signature has no
  // random part.
  EXPECT_EQ(SigningFacade().SignNote(once), once);
  EXPECT_EQ(SigningFacade().SignNote(note), once);
  EXPECT_EQ(facade.SignNote(once), once);
  EXPECT_EQ(facade.SignNote(note), once);
  // The result with its signature's empty elements closed in their start tags.
  const size_t start = once.rfind("<Signature ");
  // Turns <Transform Algorithm="..."></Transform> into <Transform Algorithm="..."/>. The meaning
  // is the same but the bytes differ, and signing must still arrive at the first result.
  const std::string shortTags =
      once.substr(0, start) + std::regex_replace(once.substr(start), std::regex("<(\\w+)([^<>]*)></\\1>"), "<$1$2/>");
  // Without a real difference the two checks below would prove nothing.
  ASSERT_NE(shortTags, once);
  EXPECT_EQ(SigningFacade().SignNote(shortTags), once);
  EXPECT_EQ(facade.SignNote(shortTags), once);
  // Anything else changed is signed anew.
  std::string changed = once;
  // 7 is the length of "<natOp>", so the first character of its text is replaced and the length of
  // the document stays the same.
  changed.replace(changed.find("<natOp>") + 7, 1, "X");
  EXPECT_NE(facade.SignNote(changed), once);

  // The same facade and the same note: a remembered SHA-1 result must not be given back now. The
  // comparison with a new SHA-256 facade shows that nothing of the earlier choice remains.
  facade.ssl.SetSSLDgst(dgstSHA256);
  const std::string sha256 = facade.SignNote(note);
  EXPECT_NE(sha256.find("xmldsig-more#rsa-sha256"), std::string::npos);
  EXPECT_EQ(sha256, SigningFacade(dgstSHA256).SignNote(note));

  // Only the certificate changes here; the digest stays SHA-256 and the password set at
  // construction also opens this file.
  facade.ssl.SetArquivoPFX(test::TestPki().person_pfx.string());
  const std::string person = facade.SignNote(note);
  EXPECT_NE(person, sha256);
  std::string message;
  EXPECT_TRUE(facade.ssl.VerificarAssinatura(person, message, "infNFe")) << message;
}

TEST(XmlSigning, DeclarationIsKeptOnlyWhenTheInputDeclaresUtf8) {
  SigningFacade facade;
  const std::string note = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe1\"><a>x</a></infNFe></NFe>";
  // rfind with position 0 looks only at the start, so 0 means "begins with". The input had no
  // declaration and none is added.
  EXPECT_EQ(facade.SignNote(note).rfind("<NFe ", 0), 0u);
  const std::string declared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + note;
  EXPECT_EQ(facade.SignNote(declared).rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe ", 0), 0u);
}

// A document in the library's written form is signed from its text; with a
// declaration the text signer leaves to the tree ("standalone") the same
// document is signed in the tree. Both give the same bytes after the
// declaration, and the signatures verify.
TEST(XmlSigning, WrittenFormSignsAsTheTreeDoes) {
  std::string sample = Compact(test::ReadBytes(test::SamplesDir() / "nfce_com_qrcode.xml"));
  // 12 is the length of "</Signature>", so the erased part runs through the end of the closing
  // tag.
  sample.erase(sample.find("<Signature"), sample.find("</Signature>") + 12 - sample.find("<Signature"));
  // Drops the sample's own declaration, since the loop puts a different one before each body. The
  // sample has to have one.
  sample = sample.substr(sample.find("?>") + 2);
  const std::string ns = "xmlns=\"" + std::string(kNFeNamespace) + "\"";
  struct Case {
    std::string body, docElement, infElement;
    TSSLDgst digest = dgstSHA1;
  };
  // The bodies exercise what canonical form rewrites: attributes out of order, entities (a="&gt;"
  // is digested as a=">"), a namespace that infNFe inherits from lote, empty elements and siblings
  // after the signed one. Blanks around the root and empty element names are covered too.
  const Case cases[] = {
      {sample, "NFe", "infNFe"},
      {sample, "NFe", "infNFe", dgstSHA256},
      {"<NFe " + ns + " z=\"1\"><infNFe versao=\"4.00\" Id=\"NFe1\"><a b=\"x &amp; &lt; &gt; &quot;y\" a=\"\">"
       "t &amp; &lt; &gt; \"q\" 'a' \xC3\xA9\t</a><e></e></infNFe><depois>1</depois></NFe>  ",
       "NFe", "infNFe"},
      {"  <lote " + ns + "><x></x><NFe><infNFe Id=\"NFe2\" versao=\"4.00\"><b>1</b></infNFe></NFe></lote>", "",
       "infNFe"},
      {"<doc z=\"1\" a=\"2\"><a>1</a></doc>", "", ""},
      {"<lote " + ns + " v=\"1\"><x q=\"1\"></x><NFe><infNFe Id=\"NFe3\"><b c=\"2\" a=\"&gt;\">1</b><d></d>"
       "<e><f g=\"3\"></f></e></infNFe><y r=\"4\"></y></NFe></lote>",
       "", "infNFe"},
  };
  for (const Case& c : cases) {
    // A new facade for each case, so no result of another body or digest can be reused.
    SigningFacade facade(c.digest);
    const std::string text = facade.ssl.Assinar("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + c.body,
                                                c.docElement, c.infElement);
    const std::string tree = facade.ssl.Assinar(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>" + c.body, c.docElement, c.infElement);
    // The caller's own declaration is given back; the rest is the same.
    EXPECT_EQ(text.substr(text.find("?>")), tree.substr(tree.find("?>"))) << c.body.substr(0, 80);
    std::string message;
    EXPECT_TRUE(facade.ssl.VerificarAssinatura(text, message, c.infElement)) << message;

    // Signed again, the earlier signature gives way to the new one.
    const std::string body = text.substr(text.find("?>") + 2);
    const std::string again = facade.ssl.Assinar("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body,
                                                 c.docElement, c.infElement);
    const std::string againTree = facade.ssl.Assinar(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>" + body, c.docElement, c.infElement);
    EXPECT_EQ(again.substr(again.find("?>")), againTree.substr(againTree.find("?>"))) << c.body.substr(0, 80);
    // One signature also means that the earlier one was removed and not merely followed by
    // another.
    EXPECT_EQ(Count(again, "<Signature "), 1u);
    EXPECT_TRUE(facade.ssl.VerificarAssinatura(again, message, c.infElement)) << message;
  }
}

TEST(XmlSigning, DocumentWithoutIdIsDigestedWholeWithAnEmptyUri) {
  SigningFacade facade;
  // With no Id to point at, the reference is an empty URI, which stands for the whole document.
  // The enveloped-signature transform leaves the signature itself out of the digest.
  const std::string signedXml = facade.ssl.Assinar("<doc><a>1</a></doc>", "", "");
  EXPECT_NE(signedXml.find("<Reference URI=\"\">"), std::string::npos);
  std::string message;
  EXPECT_TRUE(facade.ssl.VerificarAssinatura(signedXml, message, "")) << message;
}

TEST(XmlSigning, ChangedContentFailsVerification) {
  SigningFacade facade;
  std::string signedXml = facade.SignNote(Compact(test::ReadBytes(test::SamplesDir() / "nfce_com_qrcode.xml")));
  // 5 is the length of "<nNF>". A 9 becomes 8 and anything else becomes 9, so the character is
  // sure to change while the XML stays well formed.
  const size_t at = signedXml.find("<nNF>") + 5;
  signedXml[at] = signedXml[at] == '9' ? '8' : '9';
  std::string message;
  EXPECT_FALSE(facade.ssl.VerificarAssinatura(signedXml, message, "infNFe"));
  // The digest is what fails here, and the message names the signed element.
  EXPECT_EQ(message, "DigestValue não confere. Conteúdo de \"infNFe\" foi alterado");
}

TEST(XmlSigning, UnreadableSignatureValuesFailVerificationWithoutRaising) {
  SigningFacade facade;
  const std::string signedXml =
      facade.SignNote(Compact(test::ReadBytes(test::SamplesDir() / "nfce_com_qrcode.xml")));
  // Builds a copy with the content of one element replaced. The + 2 counts "<" and ">": for
  // DigestValue the content begins 13 characters after the start of the tag.
  const auto withValue = [&](const std::string& tag, const std::string& value) {
    const size_t start = signedXml.find("<" + tag + ">") + tag.size() + 2;
    return signedXml.substr(0, start) + value + signedXml.substr(signedXml.find("</" + tag + ">"));
  };
  std::string message;
  // A digest that cannot be decoded, or is empty, is treated as one that does not match and gives
  // the same message as altered content.
  EXPECT_FALSE(facade.ssl.VerificarAssinatura(withValue("DigestValue", "@@@@"), message, "infNFe"));
  EXPECT_EQ(message, "DigestValue não confere. Conteúdo de \"infNFe\" foi alterado");
  EXPECT_FALSE(facade.ssl.VerificarAssinatura(withValue("DigestValue", ""), message, "infNFe"));
  EXPECT_EQ(message, "DigestValue não confere. Conteúdo de \"infNFe\" foi alterado");
  // The digest is still right here, so verification gets as far as the signature value, and its
  // Base64 error comes back as the message instead of an exception.
  EXPECT_FALSE(facade.ssl.VerificarAssinatura(withValue("SignatureValue", "@@@@"), message, "infNFe"));
  EXPECT_EQ(message.rfind("Conteúdo Base64 inválido", 0), 0u) << message;
}

TEST(XmlSigning, FailuresRaiseTheirTexts) {
  SigningFacade facade;
  // Only the start is compared, since the parser's own detail follows the arrow.
  EXPECT_EQ(test::ExceptionMessage([&] { facade.SignNote("<NFe><infNFe Id=\"a\">"); })
                .rfind("Erro: Falha ao interpretar o XML \"xmlParseDoc\" --> ", 0),
            0u);
  // The covered element exists but the one that should receive the signature does not.
  EXPECT_EQ(test::ExceptionMessage(
                [&] { facade.ssl.Assinar("<x><infNFe Id=\"a\"/></x>", "NFe", "infNFe"); }),
            "Nenhum elemento encontrado");
  // The reverse: NFe is there, but "inf" is not accepted for infNFe.
  EXPECT_EQ(test::ExceptionMessage(
                [&] { facade.ssl.Assinar("<NFe><inf Id=\"a\"/></NFe>", "NFe", "infNFe"); }),
            "Erro: Falha ao localizar o nó de Assinatura");
}

TEST(SignatureTemplate, BytesForEachDigest) {
  // Compared byte for byte, with the blank before each "/>" and the three values still empty:
  // digest, signature and certificate.
  EXPECT_EQ(BuildSignatureTemplate("NFe1", true, "", dgstSHA1),
            "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
            "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
            "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />"
            "<Reference URI=\"#NFe1\"><Transforms>"
            "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
            "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
            "</Transforms><DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" />"
            "<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue>"
            "<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>");
  // The other choices at once: without an Id the URI is empty, with no "#"; false leaves KeyInfo
  // without X509Data; and the extra attribute is inserted as given, so it has to bring its own
  // leading blank.
  const std::string sha512 = BuildSignatureTemplate("", false, " Id=\"s\"", dgstSHA512);
  EXPECT_EQ(sha512.rfind("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"s\"><SignedInfo>", 0), 0u);
  EXPECT_NE(sha512.find("#rsa-sha512\" />"), std::string::npos);
  EXPECT_NE(sha512.find("xmlenc#sha512\" />"), std::string::npos);
  EXPECT_NE(sha512.find("<Reference URI=\"\">"), std::string::npos);
  EXPECT_NE(sha512.find("<KeyInfo></KeyInfo>"), std::string::npos);
}

TEST(SignatureTemplate, ReferenceUriAndSignedTest) {
  // The search begins at the named element, so the outer Id "x" is passed over. An empty attribute
  // name means Id, and an empty element name takes the first one in the text.
  EXPECT_EQ(ExtractReferenceUri("<a Id=\"x\"><infEvento Id=\"ID1\"/></a>", "infEvento", ""), "ID1");
  EXPECT_EQ(ExtractReferenceUri("<a Id=\"x\"/>", "", ""), "x");
  // Attribute names are compared with case: ID is not Id, and an absent attribute gives an empty
  // text and no error.
  EXPECT_EQ(ExtractReferenceUri("<a ID=\"x\"/>", "a", "Id"), "");
  EXPECT_EQ(ExtractReferenceUri("<a key=\"x\"/>", "a", "key"), "x");
  // Only double quotes delimit the value. A missing opening and a missing closing quote each raise
  // their own text.
  EXPECT_EQ(test::ExceptionMessage([] { ExtractReferenceUri("<a Id='x'/>", "a", ""); }),
            "Não encontrei inicio do URI: aspas inicial");
  EXPECT_EQ(test::ExceptionMessage([] { ExtractReferenceUri("<a Id=\"x/>", "a", ""); }),
            "Não encontrei inicio do URI: aspas final");
  // Any element named signature in any case, wherever it stands.
  for (const std::string_view xml : {"<a><SIGNATURE/></a>", "<Signature>x</Signature><a><b/></a>",
                                     "<a><ds:x/><b/><sigNature Id=\"s\"/></a>", "<signature",
                                     "<siGnature/><a>gg</a>", "<a>Gg<g><SignatureG/></a>"})
    EXPECT_TRUE(IsXmlSigned(xml)) << xml;
  // Near misses: a name cut short, the word without "<" right before it, a prefix as in
  // ds:Signature, and a match broken off by a second "<". In the list above "<signature" without
  // an end and SignatureG do count, so only the beginning of the name is compared.
  for (const std::string_view xml : {"<a><Sign/></a>", "", "<", "<a>signature</a><", "<a><signatur",
                                     "<a><ds:Signature/></a>", "Signature<a/>", "g", "<g>G</g>", "<sig<signat"})
    EXPECT_FALSE(IsXmlSigned(xml)) << xml;
}

}  // namespace
}  // namespace velnor
