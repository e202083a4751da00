/*
 * Checks the writer of an XML signature element, TSignature. Values are set as fields, GerarXML
 * turns them into markup, and the outcome is read from Gerador: the text in ArquivoFormatoXML and
 * the warnings in ListaDeAlertas. One test takes the values out of signed sample documents with
 * small text helpers and expects the writer to rebuild the element. The others start from a short
 * fixed signature or an empty one and cover algorithms, copying and clearing, empty values, alerts
 * and indentation. Values are compared as text; no digest or signature is verified.
 */
#include "nfe/model/signature.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/text/string_basics.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

// The text between the first <tag> and </tag>, trimmed.
std::string ValueOf(const std::string& xml, const std::string& tag) {
  // The opening tag is matched literally, so an element with attributes is not found and gives an
  // empty string.
  const std::size_t start = xml.find("<" + tag + ">");
  const std::size_t end = xml.find("</" + tag + ">");
  if (start == std::string::npos || end == std::string::npos) return {};
  // Skips the tag name and its two angle brackets: for DigestValue, 11 + 2 = 13 characters.
  const std::size_t from = start + tag.size() + 2;
  return text::Trim(xml.substr(from, end - from));
}

std::string AttributeOf(const std::string& xml, const std::string& name) {
  std::smatch match;
  // The name enters the pattern unescaped, so it must hold no regex characters. It would also
  // match the end of a longer attribute name; the first match in the text wins.
  const std::regex pattern(name + "=\"([^\"]*)\"");
  return std::regex_search(xml, match, pattern) ? match[1].str() : "";
}

// The element without the blanks and line breaks between its tags.
std::string WithoutLayoutBlanks(const std::string& xml) {
  // The inner pass drops blanks after a tag, the outer one those before a tag, so "<a> <b> x </b>"
  // becomes "<a><b>x</b>". Edge blanks inside a value go too, in step with the trimming in
  // ValueOf.
  return std::regex_replace(std::regex_replace(xml, std::regex(">\\s+"), ">"),
                            std::regex("\\s+<"), "<");
}

// Leaves SignatureMethod and DigestMethod untouched, so a test sees the defaults unless it sets
// them.
TSignature ShortSignature() {
  TSignature s;
  s.URI = "#NFe35190311222333000181550010000001231123456703";
  s.DigestValue = "EqYTTcw4JWqY8+nKOnqSvYh+LXA=";
  s.SignatureValue = "oFwbhxezloYMVxUFfyrRE3Ei8hSlHxFg==";
  s.X509Certificate = "MIIHbjCCBVagAwIBAgIIe1Hx";
  return s;
}

// The element written from the four values of an authorised document is that
// document's element.
TEST(Signature, RewritesTheElementOfSignedSamples) {
  for (const char* name : {"2017protocoled.xml", "nfce_com_qrcode.xml", "nfe_layout4_com_prot.xml"}) {
    SCOPED_TRACE(name);
    const std::string document = test::ReadBytes(test::SamplesDir() / name);
    // This prefix also begins SignatureMethod and SignatureValue; the first hit is the right one
    // because the outer element opens before its children.
    const std::size_t start = document.find("<Signature");
    const std::size_t end = document.find("</Signature>");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    // 12 is the length of the closing tag, which find leaves outside the range.
    const std::string element = document.substr(start, end + 12 - start);

    // The algorithm fields keep their SHA-1 defaults, so the comparison holds for samples signed
    // with those algorithms.
    TSignature signature;
    signature.URI = AttributeOf(element, "URI");
    signature.DigestValue = ValueOf(element, "DigestValue");
    signature.SignatureValue = ValueOf(element, "SignatureValue");
    signature.X509Certificate = ValueOf(element, "X509Certificate");
    signature.GerarXML();
    EXPECT_EQ(signature.Gerador.ArquivoFormatoXML, WithoutLayoutBlanks(element));
    // Real certificates are longer than 999 characters: no size alert for them.
    EXPECT_GT(signature.X509Certificate.size(), 999u);
    EXPECT_TRUE(signature.Gerador.ListaDeAlertas.empty());
  }
}

TEST(Signature, WritesTheStoredValuesWithSha1ByDefault) {
  TSignature s = ShortSignature();
  EXPECT_TRUE(s.GerarXML());
  EXPECT_EQ(
      s.Gerador.ArquivoFormatoXML,
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
      "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
      "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
      "<Reference URI=\"#NFe35190311222333000181550010000001231123456703\"><Transforms>"
      "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
      "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
      "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
      "<DigestValue>EqYTTcw4JWqY8+nKOnqSvYh+LXA=</DigestValue></Reference></SignedInfo>"
      "<SignatureValue>oFwbhxezloYMVxUFfyrRE3Ei8hSlHxFg==</SignatureValue>"
      "<KeyInfo><X509Data><X509Certificate>MIIHbjCCBVagAwIBAgIIe1Hx</X509Certificate>"
      "</X509Data></KeyInfo></Signature>");
  // A second run writes the same element afresh.
  const std::string first = s.Gerador.ArquivoFormatoXML;
  EXPECT_TRUE(s.GerarXML());
  EXPECT_EQ(s.Gerador.ArquivoFormatoXML, first);
}

TEST(Signature, KeepsTheAlgorithmsItWasGiven) {
  TSignature s = ShortSignature();
  s.SignatureMethod = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
  s.DigestMethod = "http://www.w3.org/2001/04/xmlenc#sha256";
  EXPECT_TRUE(s.GerarXML());
  const std::string& xml = s.Gerador.ArquivoFormatoXML;
  EXPECT_NE(xml.find("<SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"/>"),
            std::string::npos);
  EXPECT_NE(xml.find("<DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/>"),
            std::string::npos);
  // The namespace, canonicalization and transform addresses do not contain "sha1", so a hit here
  // would mean that a default was written in spite of the value given.
  EXPECT_EQ(xml.find("sha1"), std::string::npos);

  TSignature copy;
  copy.Assign(s);
  EXPECT_EQ(copy.URI, s.URI);
  EXPECT_EQ(copy.DigestValue, s.DigestValue);
  EXPECT_EQ(copy.SignatureValue, s.SignatureValue);
  EXPECT_EQ(copy.X509Certificate, s.X509Certificate);
  EXPECT_EQ(copy.SignatureMethod, s.SignatureMethod);
  EXPECT_EQ(copy.DigestMethod, s.DigestMethod);

  // Clear empties the four values but returns both algorithms to their SHA-1 constants. The copy
  // held SHA-256 before, so a field left untouched would show.
  copy.Clear();
  EXPECT_EQ(copy.URI, "");
  EXPECT_EQ(copy.DigestValue, "");
  EXPECT_EQ(copy.SignatureValue, "");
  EXPECT_EQ(copy.X509Certificate, "");
  EXPECT_EQ(copy.SignatureMethod, kRsaSha1Algorithm);
  EXPECT_EQ(copy.DigestMethod, kSha1DigestAlgorithm);
}

TEST(Signature, EmptyValuesAreWrittenEmptyWithoutAlerts) {
  TSignature s;
  EXPECT_TRUE(s.GerarXML());
  const std::string& xml = s.Gerador.ArquivoFormatoXML;
  // An empty value keeps its place in the element: the attribute stays, and the tags are written
  // as an open and close pair instead of being left out.
  EXPECT_NE(xml.find("<Reference URI=\"\">"), std::string::npos);
  EXPECT_NE(xml.find("<DigestValue></DigestValue>"), std::string::npos);
  EXPECT_NE(xml.find("<SignatureValue></SignatureValue>"), std::string::npos);
  EXPECT_NE(xml.find("<X509Certificate></X509Certificate>"), std::string::npos);
}

TEST(Signature, AlertsOfOneRunDoNotOutliveIt) {
  TSignature s = ShortSignature();
  s.SignatureValue = std::string(1000, 'A');
  EXPECT_FALSE(s.GerarXML());
  ASSERT_EQ(s.Gerador.ListaDeAlertas.size(), 1u);
  EXPECT_NE(s.Gerador.ListaDeAlertas[0].find("XS18"), std::string::npos);
  EXPECT_NE(s.Gerador.ListaDeAlertas[0].find("Tamanho maior que o máximo permitido"),
            std::string::npos);
  // The alert does not shorten or drop the value: all 1000 characters are still written, though
  // GerarXML returned false.
  EXPECT_NE(s.Gerador.ArquivoFormatoXML.find(std::string(1000, 'A')), std::string::npos);

  s.SignatureValue = "AAAA";
  EXPECT_TRUE(s.GerarXML());
  EXPECT_TRUE(s.Gerador.ListaDeAlertas.empty());
}

TEST(Signature, KeepsTheWritersOptions) {
  TSignature s = ShortSignature();
  // The option is set on the writer owned by the signature, so GerarXML must not reset it.
  // Indented output breaks lines with CR LF, indents the first level by three blanks and ends with
  // a line break.
  s.Gerador.Opcoes.IdentarXML = true;
  s.GerarXML();
  const std::string& xml = s.Gerador.ArquivoFormatoXML;
  EXPECT_TRUE(xml.starts_with("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">\r\n   <SignedInfo>\r\n"))
      << xml;
  EXPECT_TRUE(xml.ends_with("</Signature>\r\n"));
}

}  // namespace
}  // namespace velnor
