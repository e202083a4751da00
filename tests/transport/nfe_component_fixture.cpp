/*
 * Sets up an NF-e component for tests that need no services file, and supplies notes that its test
 * certificate can sign. The constructor fixes model, layout, security code and schemas, and turns
 * file saving off, so a test that expects files must turn it on. Address lookups pass through an
 * override that records them before answering. Signing needs UseTestCertificate first, and the
 * signed text can then go to xmlsec1 for an independent verdict.
 */
#include "tests/transport/nfe_component_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/nfe/writer/nfe_writer_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_pki.h"

namespace velnor::test {

TestNFeComponent::TestNFeComponent(int modelo_, double versao_) : modelo(modelo_), versao(versao_) {
  TConfiguracoesNFe& conf = Configuracoes();
  conf.Geral().SetModeloDF(modelo == 65 ? moNFCe : moNFe);
  bool ok = false;
  conf.Geral().SetVersaoDF(ConvertNumberToVersaoDF(ok, versao));
  conf.Geral().SetIdCSC("1");
  conf.Geral().SetCSC("0123456789ABCDEF0123456789ABCDEF");
  conf.Arquivos().SetPathSchemas((SchemasDir() / (versao >= 4 ? "PL_009_V4" : "PL_008i2")).string());
  conf.Arquivos().SetSalvar(false);
  conf.Geral().SetSSLLib(libOpenSSL);
  // The built-in address table, never a services file lying around.
  conf.Arquivos().SetIniServicos("/nonexistent/NFeServicos.ini");
}

std::string TestNFeComponent::LerURLDeParams(const std::string& ModeloDFe, const std::string& UF,
                                             TpcnTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                             double VersaoBase) {
  lookups.push_back({ModeloDFe, UF, TipoAmbiente, NomeServico, VersaoBase});
  if (usarTabela) return TKespNFe::LerURLDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, VersaoBase);
  // A service name other than "URL-QRCode" gets the consultation address.
  return NomeServico == "URL-QRCode" ? urlQRCode : urlConsulta;
}

void TestNFeComponent::UseTestCertificate() {
  Configuracoes().Certificados().SetArquivoPFX(TestPki().company_pfx.string());
  Configuracoes().Certificados().SetSenha(TestPki().password);
}

NotaFiscal& TestNFeComponent::AddNote(int nNF) {
  NotaFiscal& nota = NotasFiscais().Add();
  // An NF-e has its recipient, an NFC-e none.
  FillMinimalNote(nota.NFe(), {modelo, versao, taHomologacao, modelo == 55, false});
  nota.NFe().Ide.nNF = nNF;
  // Signing refuses a certificate of another company, so the issuer takes the certificate's CNPJ.
  nota.NFe().Emit.CNPJCPF = TestPki().cnpj;
  return nota;
}

bool VerifiedByXmlsec(const std::string& signedXml) {
  const TempDir dir;
  WriteBytes(dir / "signed.xml", signedXml);
  // The id-attr option tells xmlsec1 that Id on infNFe is an ID attribute; without it the
  // signature's "#NFe..." reference would not resolve.
  const std::string command = "xmlsec1 --verify --trusted-pem '" + TestPki().ca_cert.string() +
                              "' --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe '" +
                              (dir / "signed.xml").string() + "' >'" + (dir / "log").string() + "' 2>&1";
  const bool ok = std::system(command.c_str()) == 0;
  if (!ok) ADD_FAILURE() << ReadBytes(dir / "log");
  return ok;
}

}  // namespace velnor::test
