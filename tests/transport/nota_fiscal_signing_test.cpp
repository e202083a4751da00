// Signing notes with the test certificate: the NF-e alone, the NFC-e with its
// QR code, and the signed text checked by xmlsec1 and the national schema.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "nfe/dfe/kesp_exceptions.h"
#include "tests/nfe/writer/note_schema_helpers.h"
#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xml_schema.h"
#include "tests/transport/nfe_component_fixture.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor {
namespace {

using test::ElementText;
using test::TestNFeComponent;

struct SigningCase {
  const char* name;
  int modelo;
  double versao;
  // Whether the signed text must hold a qrCode element; the model decides this.
  bool qrCode;
  // Whether it must hold urlChave, which the NFC-e carries in layout 4.00 but not in 3.10.
  bool urlChave;
};

class NoteSigning : public ::testing::TestWithParam<SigningCase> {};

TEST_P(NoteSigning, SignedNoteCarriesTheSupplementOfItsModelAndVerifies) {
  const SigningCase& c = GetParam();
  TestNFeComponent kesp(c.modelo, c.versao);
  kesp.UseTestCertificate();
  NotaFiscal& nota = kesp.AddNote();

  // No XML was generated beforehand: signing writes the note itself when it has no text yet.
  nota.Assinar();
  const std::string xml = nota.XMLAssinado();

  EXPECT_EQ(xml, nota.XMLOriginal());
  EXPECT_EQ(ElementText(xml, "qrCode").empty(), !c.qrCode);
  EXPECT_EQ(ElementText(xml, "urlChave").empty(), !c.urlChave);
  // The supplement must also reach the model, not just the text, or writing the note again would
  // depend on a value the model lacks.
  EXPECT_EQ(nota.NFe().infNFeSupl.qrCode.empty(), !c.qrCode);
  if (c.qrCode) {
    // The schema fixes this order: the supplement comes before the signature.
    EXPECT_NE(xml.find("</infNFeSupl><Signature"), std::string::npos) << "Signature after infNFeSupl";
  }
  EXPECT_NE(xml.find("</Signature></NFe>"), std::string::npos);
  // The reference names the Id of infNFe, which is "NFe" followed by the 44-digit key, so the
  // signature covers that element and not the supplement.
  EXPECT_EQ(nota.NFe().signature.URI, "#NFe" + nota.NumID());
  EXPECT_FALSE(nota.NFe().signature.DigestValue.empty());
  // The same text is checked four ways: by xmlsec1, by the schema, and by the component's own
  // validation and signature check.
  EXPECT_TRUE(test::VerifiedByXmlsec(xml));
  EXPECT_EQ(test::SchemaErrors(xml, test::NoteSchema(c.versao)), std::vector<std::string>{});
  EXPECT_NO_THROW(nota.Validar());
  EXPECT_TRUE(nota.VerificarAssinatura()) << nota.ErroValidacao();
}

INSTANTIATE_TEST_SUITE_P(Models, NoteSigning,
                         ::testing::Values(SigningCase{"NFe400", 55, 4.00, false, false},
                                           SigningCase{"NFCe310", 65, 3.10, true, false},
                                           SigningCase{"NFCe400", 65, 4.00, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NoteSigning, NfceAddressesComeFromTheAddressTable) {
  TestNFeComponent kesp(65, 4.00);
  kesp.usarTabela = true;
  kesp.UseTestCertificate();
  NotaFiscal& nota = kesp.AddNote();
  nota.Assinar();
  const std::string xml = nota.XMLAssinado();
  // The qualified call bypasses the fixture's override, so it reads the built-in table directly
  // and adds nothing to the recorded lookups. The fields after the key are QR version 2, test
  // environment 2 and token id 1.
  EXPECT_EQ(nota.NFe().infNFeSupl.qrCode.rfind(
                kesp.TKespNFe::LerURLDeParams("NFCe", "SP", taHomologacao, "URL-QRCode", 2.00) + "?p=" + nota.NumID() +
                    "|2|2|1|",
                0),
            0u)
      << nota.NFe().infNFeSupl.qrCode;
  EXPECT_EQ(nota.NFe().infNFeSupl.urlChave,
            kesp.TKespNFe::LerURLDeParams("NFCe", "SP", taHomologacao, "URL-ConsultaNFCe", 2.00));
  EXPECT_TRUE(test::VerifiedByXmlsec(xml));
  EXPECT_EQ(test::SchemaErrors(xml, test::NoteSchema(4.00)), std::vector<std::string>{});
}

TEST(NoteSigning, Sha256NfceKeepsItsAlgorithmsWhenWrittenAgain) {
  TestNFeComponent kesp(65, 4.00);
  kesp.UseTestCertificate();
  kesp.SSL().SetSSLDgst(dgstSHA256);
  NotaFiscal& nota = kesp.AddNote();
  nota.Assinar();
  const std::string xml = nota.XMLAssinado();
  // The first name is the signature method and the second the digest method; both must change
  // together with the one setting.
  EXPECT_NE(xml.find("xmldsig-more#rsa-sha256"), std::string::npos);
  EXPECT_NE(xml.find("xmlenc#sha256"), std::string::npos);
  EXPECT_TRUE(test::VerifiedByXmlsec(xml));
}

TEST(NoteSigning, NfceWithoutSecurityCodeIsRefusedBeforeSigning) {
  // The id and the code are each left out in turn, since either one missing must stop the signing.
  for (const auto& [idCSC, csc] : {std::pair{"", "ABC"}, std::pair{"1", ""}}) {
    TestNFeComponent kesp(65, 4.00);
    kesp.UseTestCertificate();
    kesp.Configuracoes().Geral().SetIdCSC(idCSC);
    kesp.Configuracoes().Geral().SetCSC(csc);
    NotaFiscal& nota = kesp.AddNote();
    EXPECT_EQ(test::ExceptionMessage([&] { nota.Assinar(); }), "CSC/IdCSC não informado");
    EXPECT_TRUE(nota.XMLOriginal().empty()) << "nothing generated or signed";
  }
}

TEST(NoteSigning, CertificateOfAnotherCompanyIsRefusedUnlessAHookSigns) {
  TestNFeComponent kesp;
  kesp.UseTestCertificate();
  NotaFiscal& nota = kesp.AddNote();
  nota.NFe().Emit.CNPJCPF = "11444777000161";
  EXPECT_THROW(nota.Assinar(), EKespDFeException);
  // The refusal comes before any text is stored, so a failed signing leaves the note without XML.
  EXPECT_TRUE(nota.XMLOriginal().empty());

  // Once a hook is assigned, the same note with the foreign CNPJ no longer throws. The hook leaves
  // its string arguments as they are; the test only counts its calls.
  int chamadas = 0;
  kesp.SetOnAntesDeAssinar([&](std::string&, std::string&, std::string&, std::string&, std::string&,
                               std::string&) { ++chamadas; });
  EXPECT_NO_THROW(nota.Assinar());
  EXPECT_EQ(chamadas, 1);
}

TEST(NoteSigning, ReadingTheSignedTextOfAnUnsignedNoteSignsIt) {
  TestNFeComponent kesp;
  kesp.UseTestCertificate();
  NotaFiscal& nota = kesp.AddNote();
  nota.GerarXML();
  EXPECT_FALSE(nota.XMLOriginal().empty());
  // The stored text has no signature at this point, so the getter signs as a side effect and needs
  // the certificate to be set.
  const std::string assinado = nota.XMLAssinado();
  EXPECT_NE(assinado.find("<Signature"), std::string::npos);
}

TEST(NoteSigning, ProgramSettingsSaveTheSignedNoteUnderTheModelFolder) {
  for (const int modelo : {55, 65}) {
    const test::TempDir dir;
    TestNFeComponent kesp(modelo, 4.00);
    kesp.UseTestCertificate();
    TArquivosConfNFe& arquivos = kesp.Configuracoes().Arquivos();
    arquivos.SetSalvar(true);
    arquivos.SetAdicionarLiteral(true);
    arquivos.SetEmissaoPathNFe(true);
    arquivos.SetPathNFe(dir.path().string());
    NotaFiscal& nota = kesp.AddNote();
    nota.Assinar();

    // The literal setting adds a folder named after the model below the configured path, and the
    // file name is the key plus "-nfe.xml".
    const std::string esperado =
        dir.folder() + (modelo == 65 ? "NFCe/" : "NFe/") + nota.NumID() + "-nfe.xml";
    EXPECT_EQ(test::ReadBytes(esperado), nota.XMLAssinado()) << esperado;
    EXPECT_TRUE(nota.NomeArq().empty()) << "signing does not name the note";
    // An explicit save sets the note's file name to the same path that signing had already written
    // to.
    EXPECT_TRUE(nota.GravarXML());
    EXPECT_EQ(nota.NomeArq(), esperado);
  }
}

TEST(NoteSigning, OnlyProcessedNotesSavedMeansNoFileWhenSigning) {
  const test::TempDir dir;
  TestNFeComponent kesp;
  kesp.UseTestCertificate();
  kesp.Configuracoes().Arquivos().SetSalvar(true);
  // This setting overrides SetSalvar for a note that is signed but not yet processed, so the
  // folder stays empty.
  kesp.Configuracoes().Arquivos().SetSalvarApenasNFeProcessadas(true);
  kesp.Configuracoes().Arquivos().SetPathNFe(dir.path().string());
  kesp.AddNote().Assinar();
  EXPECT_TRUE(test::FileNames(dir.path()).empty());
}

struct AgainCase {
  const char* name;
  int modelo;
  double versao;
  bool identar;
};

class SigningAgain : public ::testing::TestWithParam<AgainCase> {};

// A note signed and left as it was is not written again: its text is the one
// writing it again and signing would give.
TEST_P(SigningAgain, AnUnchangedNoteKeepsTheTextWritingAndSigningAgainGives) {
  // Comparing bytes is possible because the RSA signature methods used here are deterministic: the
  // same text and key give the same signature.
  const AgainCase& c = GetParam();
  TestNFeComponent kesp(c.modelo, c.versao);
  kesp.UseTestCertificate();
  kesp.Configuracoes().Geral().SetIdentarXML(c.identar);
  NotaFiscal& nota = kesp.AddNote();
  nota.Assinar();
  const std::string primeiro = nota.XMLAssinado();

  // The second signing finds nothing changed and must leave both the signed and the stored text as
  // they were.
  nota.Assinar();
  EXPECT_EQ(nota.XMLAssinado(), primeiro);
  EXPECT_EQ(nota.XMLOriginal(), primeiro);

  // Written again from the signed model, then signed: the same bytes.
  nota.GerarXML();
  nota.Assinar();
  EXPECT_EQ(nota.XMLAssinado(), primeiro);
  EXPECT_TRUE(test::VerifiedByXmlsec(nota.XMLAssinado()));
}

INSTANTIATE_TEST_SUITE_P(Models, SigningAgain,
                         ::testing::Values(AgainCase{"NFe400", 55, 4.00, false},
                                           AgainCase{"NFe400Indented", 55, 4.00, true},
                                           AgainCase{"NFCe310", 65, 3.10, false},
                                           AgainCase{"NFCe400", 65, 4.00, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ChangeCase {
  const char* name;
  int modelo;
  // Changes the note or what signing it depends on, after the first signing.
  std::function<void(TestNFeComponent&, NotaFiscal&)> change;
  // What the text signed again holds.
  std::string expected;
};

// This is the other side of keeping an unchanged text: a change in the note, the writer's
// settings, the digest or the QR code's token id must be noticed. In the last case "000002" is
// written as 2, because version 2 drops the leading zeros.
TEST(SigningAgain, WhatChangedAfterSigningIsWrittenAndSignedAgain) {
  const ChangeCase cases[] = {
      {"an item", 55, [](TestNFeComponent&, NotaFiscal& n) { n.NFe().Det.Items(0)->Prod.xProd = "OUTRO PRODUTO"; },
       "<xProd>OUTRO PRODUTO</xProd>"},
      {"the additional information", 55,
       [](TestNFeComponent&, NotaFiscal& n) { n.NFe().InfAdic.infCpl = "ENTREGA NA PORTARIA"; },
       "<infCpl>ENTREGA NA PORTARIA</infCpl>"},
      {"the writer's settings", 55,
       [](TestNFeComponent& k, NotaFiscal&) { k.Configuracoes().Geral().SetIdentarXML(true); }, ">   <infNFe"},
      {"the digest algorithm", 55, [](TestNFeComponent& k, NotaFiscal&) { k.SSL().SetSSLDgst(dgstSHA256); },
       "xmlenc#sha256"},
      {"the security code of the QR code", 65,
       [](TestNFeComponent& k, NotaFiscal&) { k.Configuracoes().Geral().SetIdCSC("000002"); }, "|2|2|2|"},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestNFeComponent kesp(c.modelo, 4.00);
    kesp.UseTestCertificate();
    NotaFiscal& nota = kesp.AddNote();
    nota.Assinar();
    const std::string primeiro = nota.XMLAssinado();
    // The first text must not hold the expected piece already, or finding it later would prove
    // nothing.
    ASSERT_EQ(primeiro.find(c.expected), std::string::npos);

    c.change(kesp, nota);
    nota.Assinar();
    EXPECT_NE(nota.XMLAssinado().find(c.expected), std::string::npos) << nota.XMLAssinado();
    EXPECT_TRUE(test::VerifiedByXmlsec(nota.XMLAssinado()));
  }
}

// Sets the machine's zone for the test's life.
class MachineZone {
 public:
  explicit MachineZone(const char* zone) {
    // The value is copied because the pointer from getenv may no longer be valid after setenv.
    if (const char* saved = std::getenv("TZ")) saved_ = saved;
    Set(zone);
  }
  ~MachineZone() {
    // An unset TZ is removed again and not set to an empty string, which the C library treats
    // differently.
    if (saved_)
      Set(saved_->c_str());
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  static void Set(const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
  }

 private:
  // Empty when TZ was not set at all, as opposed to set to an empty text.
  std::optional<std::string> saved_;
};

TEST(SigningAgain, TheMachinesOffsetChangedAfterSigningIsWrittenAgain) {
  const MachineZone zone("UTC+3");  // POSIX sign: three hours west
  TestNFeComponent kesp;
  kesp.UseTestCertificate();
  // Only with the system mode does the written offset come from the machine's zone.
  kesp.Configuracoes().WebServices().TimeZoneConf().SetModoDeteccao(tzSistema);
  NotaFiscal& nota = kesp.AddNote();
  nota.Assinar();
  ASSERT_NE(nota.XMLAssinado().find("-03:00</dhEmi>"), std::string::npos) << nota.XMLAssinado();

  // The POSIX sign is reversed, so this is five and a half hours east. The static call leaves the
  // saved value alone, and the guard still restores the original zone.
  MachineZone::Set("UTC-5:30");
  nota.Assinar();
  EXPECT_NE(nota.XMLAssinado().find("+05:30</dhEmi>"), std::string::npos) << nota.XMLAssinado();
  EXPECT_TRUE(test::VerifiedByXmlsec(nota.XMLAssinado()));
}

TEST(SigningAgain, AHookAssignedAfterSigningIsCalled) {
  TestNFeComponent kesp;
  kesp.UseTestCertificate();
  NotaFiscal& nota = kesp.AddNote();
  nota.Assinar();
  int chamadas = 0;
  kesp.SetOnAntesDeAssinar([&](std::string&, std::string&, std::string&, std::string&, std::string&,
                               std::string&) { ++chamadas; });
  // The note itself is unchanged, so its text could have been kept; the new hook must nevertheless
  // force a real signing.
  nota.Assinar();
  EXPECT_EQ(chamadas, 1);
}

}  // namespace
}  // namespace velnor
