// A note read back is proven the one a protocol authorised: its content, its
// signature under its own certificate, that certificate's trust for the note's
// issuer at its emission time, and the protocol's digest.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/base64.h"
#include "platform/time/date_time_reading.h"
#include "platform/time/datetime.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_pki.h"
#include "tests/transport/nfe_component_fixture.h"
#include "tools/testpki/test_pki.h"
#include "transport/security/evp_digest.h"
#include "transport/security/libxml2_document.h"
#include "transport/security/signed_note_proof.h"

namespace velnor {
namespace {

// Takes what lies between the first `open` and the next `close` after it: "<a>x</a>" with "<a>"
// and "</a>" starts at 3 and gives "x". `open` must occur in the text, as its absence is not
// reported.
std::string Between(const std::string& text, const std::string& open, const std::string& close) {
  const std::size_t start = text.find(open) + open.size();
  return text.substr(start, text.find(close, start) - start);
}

// Changes the first occurrence and fails the test when there is none; otherwise a case could run
// on a document that was not altered. EXPECT_NE does not stop the function, hence the second check
// before the replacement.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The test PKI's certificates: its root, as the authorities' folder holds it.
const NoteSignerTrust& TestRoots() {
  // Made on the first call and kept for the rest of the run, so the tests share one trust.
  static const NoteSignerTrust trust = FolderNoteSignerTrust(test::TestPki().folder.string());
  return trust;
}

// The note's signed XML without its declaration, signed with the PFX file
// `pfx` (the test company's when empty), issued at `issued` when given.
std::string Signed(int modelo, const std::filesystem::path& pfx = {}, const std::string& issued = {}) {
  test::TestNFeComponent kesp(modelo, 4.00);
  kesp.UseTestCertificate();
  // Has to follow UseTestCertificate, which would put the company's certificate back.
  if (!pfx.empty()) kesp.Configuracoes().Certificados().SetArquivoPFX(pfx.string());
  NotaFiscal& nota = kesp.AddNote();
  if (!issued.empty()) {
    TDateTime at = 0;
    EXPECT_TRUE(TryStrToDateTime(issued, at)) << issued;
    // The emission time is part of the signed content, so it is set before Assinar; set
    // afterwards, it would break the digest.
    nota.NFe().Ide.dEmi = at;
  }
  nota.Assinar();
  std::string xml = nota.XMLAssinado();
  // XML allows a declaration only at the very start of a document, and the tests put the note
  // inside nfeProc or after a DOCTYPE. Erasing up to the first "?>" plus its two characters leaves
  // the text at the NFe element.
  if (xml.starts_with("<?xml")) xml.erase(0, xml.find("?>") + 2);
  return xml;
}

// The note's own namespace declaration is dropped because nfeProc declares the same one. NFe
// inherits it, the canonical form of infNFe stays the same, and so the signature still holds.
std::string Proc(const std::string& note, const std::string& digVal) {
  return "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">" +
         Replaced(note, "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">", "<NFe>") +
         "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP</verAplic><chNFe>1</chNFe>"
         "<dhRecbto>2026-12-15T10:00:00-03:00</dhRecbto><nProt>135260000000001</nProt><digVal>" +
         digVal + "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>"
         "</nfeProc>";
}

// The Base64 SHA-1 digest of the canonical infNFe of `xml`.
std::string DigestOfContent(const std::string& xml) {
  // The XML library must be ready before the first parse.
  xmlsign::EnsureLibraryReady();
  const xmlsign::Document doc = xmlsign::ParseDocument(xml);
  xmlNode* infNFe = xmlsign::FindElement(xmlDocGetRootElement(doc.get()), "infNFe");
  // The element is canonicalised within its document, since the namespace declared on NFe belongs
  // to the canonical text of infNFe. Hashing the raw substring would give another digest.
  return EncodeBase64(DigestBytes(FetchDigest("SHA1"), xmlsign::Canonicalize(doc.get(), infNFe)));
}

// Starts from properly signed notes and alters them case by case. SignedNoteFault returns an empty
// text for a proven note and a reason otherwise; matching a part of that reason makes a refusal on
// other grounds fail the test.
TEST(SignedNoteFault, OnlyTheUnchangedNoteSignedByItsCertificateUnderTheProtocolsDigestHolds) {
  const std::string note = Signed(55);
  const std::string nfce = Signed(65);
  const std::string digest = Between(note, "<DigestValue>", "</DigestValue>");
  const std::string name = Between(note, "<xNome>", "</xNome>");
  // Changes the first name in the note and leaves the signature block as it was, so DigestValue
  // still describes the old content.
  const std::string edited = Replaced(note, "<xNome>" + name, "<xNome>Outro nome");
  const std::string server = test::ReadBytes(test::TestPki().server_cert);
  // The body of a PEM file is Base64 of the certificate, the same encoding X509Certificate holds,
  // so it can be put into the note as it stands.
  const std::string serverDer = Between(server, "-----BEGIN CERTIFICATE-----", "-----END CERTIFICATE-----");
  struct Case {
    const char* what;
    std::string document, digVal;
    std::string fault;  // a part of the reason; empty when proven
  };
  // The two edited notes fail at different steps. With the old DigestValue the content no longer
  // matches it. With the digest made again the content matches, but DigestValue is itself under
  // the signature, so SignatureValue fails. Putting "AAAA" in front adds three bytes to the
  // signature, and a swapped certificate brings a key that did not make it.
  const std::vector<Case> cases{
      {"the note as signed", note, digest, ""},
      {"the NFC-e with its QR code", nfce, Between(nfce, "<DigestValue>", "</DigestValue>"), ""},
      {"filed with its protocol", Proc(note, digest), digest, ""},
      {"content changed after signing", edited, digest, "alterado depois de assinado"},
      {"content changed, digest made again, signature left",
       Replaced(edited, "<DigestValue>" + digest, "<DigestValue>" + DigestOfContent(edited)),
       DigestOfContent(edited), "SignatureValue"},
      {"signature value changed", Replaced(note, "<SignatureValue>", "<SignatureValue>AAAA"), digest,
       "SignatureValue"},
      {"another certificate", Replaced(note, Between(note, "<X509Certificate>", "</X509Certificate>"), serverDer),
       digest, "SignatureValue"},
      {"another signature's digest in the protocol", note, "AAAAAAAAAAAAAAAAAAAAAAAAAAA=", "não é a que o protocolo"},
      {"no digest in the protocol", note, "", "não é a que o protocolo"},
      {"a reference to another element", Replaced(note, "<Reference URI=\"#NFe", "<Reference URI=\"#Outro"), digest,
       "não se refere"},
      {"a transform of its own",
       Replaced(note, "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\">",
                "<Transform Algorithm=\"http://www.w3.org/TR/1999/REC-xpath-19991116\">"),
       digest, "transformações"},
      {"a second infNFe", Replaced(note, "<Signature", "<infNFe Id=\"x\"/><Signature"), digest, "NF-e assinada"},
      {"a signature of another namespace",
       Replaced(note, "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">", "<Signature xmlns=\"urn:x\">"),
       digest, "NF-e assinada"},
      {"no note", "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>", digest, "NF-e assinada"},
      {"a DTD", "<!DOCTYPE NFe>" + note, digest, "DTD"},
      {"cut", note.substr(0, note.size() / 2), digest, "legível"},
  };
  for (const Case& c : cases) {
    const std::string fault = SignedNoteFault(c.document, c.digVal, TestRoots());
    // The two outcomes need separate checks: searching for an empty text succeeds in every string,
    // so a proven case would pass even with a fault reported.
    if (c.fault.empty()) {
      EXPECT_EQ(fault, "") << c.what;
    } else {
      EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": " << fault;
    }
  }
}

// The digest is not passed in here but comes from the protocol inside the document, so a bare note
// cannot be proven. In the last check the protocol still carries the original digest while the
// name has changed.
TEST(FiledNoteFault, AFiledNoteIsProvenAgainstItsOwnProtocol) {
  const std::string note = Signed(55);
  const std::string digest = Between(note, "<DigestValue>", "</DigestValue>");
  EXPECT_EQ(FiledNoteFault(Proc(note, digest), TestRoots()), "");
  EXPECT_NE(FiledNoteFault(Proc(note, "AAAAAAAAAAAAAAAAAAAAAAAAAAA="), TestRoots()), "");
  EXPECT_NE(FiledNoteFault(note, TestRoots()), "") << "a note with no protocol";
  const std::string name = Between(note, "<xNome>", "</xNome>");
  EXPECT_NE(FiledNoteFault(Proc(Replaced(note, "<xNome>" + name, "<xNome>Outro"), digest), TestRoots()), "");
}

// Besides its digest and signature, a note is proven by a certificate the
// program trusts: one that chains, at the note's emission time, to a root of
// the authorities' folder and names the issuer (its CNPJ's first eight digits,
// or its CPF); or the run's own certificate, whatever its chain.
TEST(SignedNoteFault, OnlyACertificateOfATrustedRootForTheIssuerAtTheEmissionTimeProvesTheNote) {
  // Another CA for the same company.
  test::TempDir otherCa;
  // The second authority issues for the same CNPJ, so its company certificate differs from the
  // usual one in its root and not in the issuer it names.
  testpki::WriteTestPki({otherCa.path(), test::TestPki().cnpj});
  const std::string note = Signed(55);
  const std::string ofOtherCa = Signed(55, otherCa / "company.pfx");
  const std::string ofAPerson = Signed(55, test::TestPki().person_pfx);
  const std::string early = Signed(55, {}, "10/03/2000 10:00:00");
  // Each note is checked against its own DigestValue as the protocol's digest, which leaves the
  // certificate as the one possible ground for refusal.
  const auto digest = [](const std::string& xml) { return Between(xml, "<DigestValue>", "</DigestValue>"); };
  const std::string ownCertificate = Between(ofOtherCa, "<X509Certificate>", "</X509Certificate>");
  // A folder without certificates, so no chain can end in a trusted root.
  test::TempDir empty;
  struct Case {
    const char* what;
    std::string document;
    NoteSignerTrust trust;
    std::string fault;  // a part of the reason; empty when proven
  };
  // The note of the other authority appears twice: refused under the test roots, yet proven with
  // no root when its certificate is given as the run's own. The last case gives that same
  // certificate with a note signed by another, and the refusal shows that the exception holds for
  // the matching certificate alone.
  const std::vector<Case> cases{
      {"the test company under the test root", note, TestRoots(), ""},
      {"the same CNPJ under a root the folder lacks", ofOtherCa, TestRoots(), "autoridade certificadora confiável"},
      {"a person's certificate of the trusted root for a company's note", ofAPerson, TestRoots(), "não é do emitente"},
      {"issued before the certificate was valid", early, TestRoots(), "data de emissão"},
      {"no root at all", note, FolderNoteSignerTrust(empty.path().string()), "autoridade certificadora confiável"},
      {"the run's own certificate, of no trusted root", ofOtherCa,
       FolderNoteSignerTrust(empty.path().string(), ownCertificate), ""},
      {"another run's certificate is not this run's", note, FolderNoteSignerTrust(empty.path().string(), ownCertificate),
       "autoridade certificadora confiável"},
  };
  for (const Case& c : cases) {
    const std::string fault = SignedNoteFault(c.document, digest(c.document), c.trust);
    if (c.fault.empty()) {
      EXPECT_EQ(fault, "") << c.what;
    } else {
      EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": " << fault;
    }
  }
}

}  // namespace
}  // namespace velnor
