// Signing a note of 50 items and validating it against its schema.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "platform/text/base64.h"
#include "tools/testpki/test_pki.h"
#include "transport/security/dfe_ssl.h"
#include "transport/security/schema_cache.h"

namespace velnor {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::filesystem::path SourceDir() { return VELNOR_SOURCE_DIR; }

// The NFC-e sample with its first item repeated to 50 items (in place of all of
// its items), without its signature.
const std::string& FiftyItemNote() {
  static const std::string note = [] {
    std::string xml = ReadFile(SourceDir() / "tests" / "data" / "nfce_com_qrcode.xml");
    xml = std::regex_replace(xml, std::regex(">\\s+<"), "><");
    xml.erase(xml.find("<Signature"), xml.find("</Signature>") + 12 - xml.find("<Signature"));
    const size_t start = xml.find("<det nItem=");
    const size_t end = xml.find("</det>", start) + 6;
    const size_t lastEnd = xml.rfind("</det>") + 6;
    const std::string item = xml.substr(start, end - start);
    std::string items;
    for (int n = 1; n <= 50; ++n)
      items += std::regex_replace(item, std::regex("nItem=\"1\""), "nItem=\"" + std::to_string(n) + "\"");
    return xml.substr(0, start) + items + xml.substr(lastEnd);
  }();
  return note;
}

// Made once per run: key generation is slow.
struct Certificate {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "velnor-bench-pki";
  Certificate() {
    testpki::TestPkiOptions options;
    options.folder = folder;
    testpki::WriteTestPki(options);
  }
  ~Certificate() { std::filesystem::remove_all(folder); }
};

const Certificate& TestCertificate() {
  static const Certificate certificate;
  return certificate;
}

void Configure(TDFeSSL& ssl, const Certificate& certificate) {
  ssl.SetSSLCryptLib(cryOpenSSL);
  ssl.SetSSLXmlSignLib(xsLibXml2);
  ssl.SetArquivoPFX((certificate.folder / testpki::files::kCompanyPfx).string());
  ssl.SetSenha("1234");
}

// The same note with another nature of operation: signed in turn with the
// first, every signing is made anew (the facade gives back the last one's bytes
// for the same text).
const std::string& OtherFiftyItemNote() {
  static const std::string note = [] {
    std::string xml = FiftyItemNote();
    xml.insert(xml.find("<natOp>") + 7, "X");
    return xml;
  }();
  return note;
}

void BM_SignFiftyItemNote(benchmark::State& state) {
  const Certificate& certificate = TestCertificate();
  TDFeSSL ssl;
  Configure(ssl, certificate);
  ssl.CarregarCertificado();
  std::string signedNote;
  bool other = false;
  for (auto _ : state) {
    other = !other;
    const std::string& note = other ? OtherFiftyItemNote() : FiftyItemNote();
    benchmark::DoNotOptimize(signedNote = ssl.Assinar(note, "NFe", "infNFe"));
  }
  std::string message;
  if (!ssl.VerificarAssinatura(signedNote, message, "infNFe"))
    state.SkipWithError(("a assinatura não confere: " + message).c_str());
}
BENCHMARK(BM_SignFiftyItemNote)->Unit(benchmark::kMicrosecond);

void BM_RsaSignatureThroughFacade(benchmark::State& state) {
  const Certificate& certificate = TestCertificate();
  TDFeSSL ssl;
  Configure(ssl, certificate);
  ssl.CarregarCertificado();
  std::string signature;
  for (auto _ : state) benchmark::DoNotOptimize(signature = ssl.CalcHash("<SignedInfo/>", dgstSHA1, outBase64, true));
  if (!ssl.ValidarHash("<SignedInfo/>", dgstSHA1, DecodeBase64(signature), true))
    state.SkipWithError("a assinatura RSA não confere");
}
BENCHMARK(BM_RsaSignatureThroughFacade)->Unit(benchmark::kMicrosecond);

std::string SchemaPath() { return (SourceDir() / "schemas" / "PL_009_V4" / "nfe_v4.00.xsd").string(); }

void BM_ValidateFiftyItemNote(benchmark::State& state) {
  const Certificate& certificate = TestCertificate();
  TDFeSSL ssl;
  Configure(ssl, certificate);
  const std::string signedNote = ssl.Assinar(FiftyItemNote(), "NFe", "infNFe");
  std::string message;
  if (!ssl.Validar(signedNote, SchemaPath(), message)) {  // parses the schema once
    state.SkipWithError(("a nota não passa no esquema: " + message).c_str());
    return;
  }
  bool valid = true;
  for (auto _ : state) benchmark::DoNotOptimize(valid = ssl.Validar(signedNote, SchemaPath(), message) && valid);
  if (!valid) state.SkipWithError(("a nota não passa no esquema: " + message).c_str());
}
BENCHMARK(BM_ValidateFiftyItemNote)->Unit(benchmark::kMicrosecond);

// The first validation of a run, which parses the schema.
void BM_ParseNoteSchema(benchmark::State& state) {
  TDFeSSL ssl;
  ssl.SetSSLXmlSignLib(xsLibXml2);
  std::string message;
  for (auto _ : state) {
    xmlsign::ForgetParsedSchemas();
    benchmark::DoNotOptimize(ssl.Validar("<NFe/>", SchemaPath(), message));
  }
  // "<NFe/>" fails the schema, but only after the schema itself parsed.
  if (message.find("Schema") != std::string::npos) state.SkipWithError(("o esquema não foi lido: " + message).c_str());
}
BENCHMARK(BM_ParseNoteSchema)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velnor
