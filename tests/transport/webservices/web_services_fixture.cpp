/*
 * Sets up a component that signs with the test company's certificate and talks to a local fake
 * authority, and gives the tests the means to check what was sent. The constructor does everything
 * that needs no authority; StartAuthority then points the services table at a running one, so it
 * has to come before any call that goes out. Configure records model and version, which AddNote
 * reads when it fills a note. The free functions cut an element out of a request and check it
 * against the schemas or with xmlsec1.
 */
#include "tests/transport/webservices/web_services_fixture.h"

#include <cstdlib>

#include "platform/time/clock.h"
#include "tests/nfe/writer/nfe_writer_fixture.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_pki.h"
#include "tests/support/xml_schema.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor::test {

// Every version other than 4.00 gets the 3.10 folder.
std::filesystem::path SchemaFolder(TpcnVersaoDF versao) {
  return SchemasDir() / (versao == ve400 ? "PL_009_V4" : "PL_008i2");
}

WebServicesTest::WebServicesTest() {
  // The fake authority's certificate is issued by the test root.
  std::filesystem::create_directories(fDir / "ICP-Brasil");
  // fDir is also the program folder during the test, so this lands in the component's own
  // ICP-Brasil folder.
  WriteBytes(fDir / "ICP-Brasil" / "raiz-teste.pem", ReadBytes(TestPki().ca_cert));

  fNFe = std::make_unique<TKespNFe>();
  TConfiguracoesNFe& configuracoes = fNFe->Configuracoes();
  configuracoes.Geral().SetSSLCryptLib(cryOpenSSL);
  configuracoes.Geral().SetSSLHttpLib(httpWinHttp);
  configuracoes.Geral().SetSSLXmlSignLib(xsLibXml2);
  configuracoes.Geral().SetSalvar(true);
  configuracoes.Geral().SetIdCSC("1");
  configuracoes.Geral().SetCSC("0123456789ABCDEF0123456789ABCDEF0123");
  configuracoes.Certificados().SetArquivoPFX(TestPki().company_pfx.string());
  configuracoes.Certificados().SetSenha(TestPki().password);
  configuracoes.WebServices().SetUF("SP");
  configuracoes.WebServices().SetAmbiente(taHomologacao);
  configuracoes.WebServices().SetTimeOut(5000);
  configuracoes.Arquivos().SetSalvar(true);
  configuracoes.Arquivos().SetPathSalvar((fDir / "salvar").string());
  configuracoes.Arquivos().SetPathNFe((fDir / "nfe").string());
  configuracoes.Arquivos().SetAdicionarLiteral(true);
  // The constructor does not create this file; StartAuthority replaces the path with the
  // authority's table.
  configuracoes.Arquivos().SetIniServicos((fDir / "sem-servicos.ini").string());
  // Needs fNFe in place, and sets the schema folder along with model and version.
  Configure(moNFe, ve400);
  fNFe->SetOnGerarLog([this](const std::string& linha, bool&) { fLog.push_back(linha); });
}

void WebServicesTest::StartAuthority(FakeAuthorityOptions options) {
  // On a second call the new authority is built before the old one is released.
  fAuthority = std::make_unique<FakeAuthority>(std::move(options));
  fNFe->Configuracoes().Arquivos().SetIniServicos(fAuthority->ServicesIni().string());
}

// Call it before AddNote: notes already added keep the model and version they were filled with.
void WebServicesTest::Configure(TpcnModeloDF modelo, TpcnVersaoDF versao) {
  fModelo = modelo;
  fVersao = versao;
  TConfiguracoesNFe& configuracoes = fNFe->Configuracoes();
  configuracoes.Geral().SetModeloDF(modelo);
  configuracoes.Geral().SetVersaoDF(versao);
  configuracoes.Arquivos().SetPathSchemas(SchemaFolder(versao).string());
}

NotaFiscal& WebServicesTest::AddNote(int nNF) {
  NotaFiscal& nota = fNFe->NotasFiscais().Add();
  TNFe& model = nota.NFe();
  // The note is left unsigned; a test that needs the signature signs through the component.
  FillMinimalNote(model, {.modelo = fModelo == moNFCe ? 65 : 55,
                          .versao = ConvertVersaoDFToNumber(fVersao),
                          .tpAmb = taHomologacao,
                          .dest = true,
                          .assinatura = false});
  // These lines must follow FillMinimalNote so that its values do not replace them. The issuer has
  // to be the company of the signing certificate.
  model.Emit.CNPJCPF = TestPki().cnpj;
  model.Ide.nNF = nNF;
  // Gives each note its own eight-digit code, such as 20000001 for note 1.
  model.Ide.cNF = 20000000 + nNF;
  model.Ide.dEmi = Now() - 1.0 / 1440;
  return nota;
}

std::vector<std::string> WebServicesTest::RequestsOf(const std::string& service) const {
  std::vector<std::string> bodies;
  // Without an authority nothing can have been sent, so the answer is an empty list and not an
  // error.
  if (!fAuthority) return bodies;
  for (const AuthorityRecord& record : fAuthority->Records())
    if (record.service == service)
      bodies.push_back(ReadBytes(fAuthority->RecordFolder() / (record.sequence + "-" + record.service + ".xml")));
  return bodies;
}

std::string Element(const std::string& xml, const std::string& name) {
  // The blank or ">" after the name keeps longer names out: a search for NFe does not stop at
  // <NFeX>. The element ends at the first closing tag after its start, and one without a closing
  // tag, such as <x a="1"/>, yields an empty text.
  std::size_t start = xml.find("<" + name + " ");
  if (start == std::string::npos) start = xml.find("<" + name + ">");
  if (start == std::string::npos) return {};
  const std::string close = "</" + name + ">";
  const std::size_t end = xml.find(close, start);
  return end == std::string::npos ? std::string() : xml.substr(start, end + close.size() - start);
}

std::vector<std::string> RequestSchemaErrors(const std::string& body, const std::string& root, const std::string& xsd,
                                             TpcnVersaoDF versao) {
  const std::string message = Element(body, root);
  // Reported as an error of its own, so a missing root is not mistaken for a schema fault.
  if (message.empty()) return {"no " + root + " in the request"};
  return SchemaErrors(message, SchemaFolder(versao) / xsd);
}

std::string VerifyNoteSignature(const std::string& nfeElement) {
  const TempDir dir;
  WriteBytes(dir / "nfe.xml", nfeElement);
  // xmlsec1 has no DTD to learn from that Id is an identifier. The --id-attr option says so, and
  // without it the reference "#..." to infNFe would not resolve.
  const std::string command = "xmlsec1 --verify --trusted-pem '" + TestPki().ca_cert.string() +
                              "' --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe '" +
                              (dir / "nfe.xml").string() + "' >'" + (dir / "log").string() + "' 2>&1";
  // On failure the log is read while the temporary folder still exists, and the note is appended
  // for the test report.
  return std::system(command.c_str()) == 0 ? std::string() : ReadBytes(dir / "log") + "\n" + nfeElement;
}

}  // namespace velnor::test
