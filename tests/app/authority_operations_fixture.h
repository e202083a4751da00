#pragma once

// The built program against the fake tax authority: installed with the schemas
// and the test CA, the test company's PFX file, its working, archive and return
// folders in the working folder, and notes authorised beforehand with the
// authority's own test messages.

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/windows1252.h"
#include "tests/app/program_runner.h"
#include "tests/fake_authority/messages.h"
#include "tests/fake_authority/soap_client.h"
#include "tests/support/fake_authority.h"
#include "tests/support/fixed_width_line.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/xml_schema.h"
#include "tests/support/test_pki.h"

namespace velnor::test {

class AuthorityOperationsTest : public ::testing::Test, public ProgramRunner {
 protected:
  AuthorityOperationsTest() {
    InstallSchemasAndTestCa();
    for (const char* folder : {"ret", "xml", "notas"}) std::filesystem::create_directory(work_ / folder);
    Settings({});
  }

  // The authority with its clock fixed, and its whole address table.
  void StartAuthority(FakeAuthorityOptions options = {}) {
    options.arguments.insert(options.arguments.end(), {"--clock", kClock});
    authority_ = std::make_unique<FakeAuthority>(options);
    WriteBytes(work_ / "NFeServicos.ini", ReadBytes(authority_->ServicesIni()));
  }

  // "VELNOR.INI": the folders, the company's PFX file, layout 4.00, then `lines`.
  void Settings(const std::vector<std::string>& lines) {
    std::string text = "[Diretórios]\r\nRecibo=" + Folder("ret") + "\r\nXml=" + Folder("xml") +
                       "\r\nXml_Notas=" + Folder("notas") + "\r\nArquivo_PFX=" +
                       TestPki().company_pfx.string() + "\r\nSenha_Arq_PFX=" + TestPki().password +
                       "\r\n[SSL]\r\nSSLLib=OpenSSL\r\n[WebServices]\r\nVersaoLeiaute=4.00\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    WriteBytes(program_ / "VELNOR.INI", text::Utf8ToAnsi(text));
  }
  std::string Folder(const std::string& name) const { return (work_ / name).string() + "/"; }

  // Authorises a note of the test company; its nProt.
  std::string Authorise(const NoteFields& fields) {
    SoapClient client;
    const std::string service = "NFeAutorizacao4";
    const SoapReply reply =
        client.Post(authority_->Url(service), ServiceNamespace(service) + "/nfeAutorizacaoLote",
                    Envelope(service, Batch({SignedNote(fields)}, true)));
    const std::string protocol = reply.Whole("infProt");
    EXPECT_NE(protocol.find("<cStat>100</cStat>"), std::string::npos) << reply.body;
    return SoapReply{0, CURLE_OK, protocol}.Element("nProt");
  }

  // The input file "entrada.txt": the lines given (Windows-1252), each ended by CR LF.
  void Input(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    WriteBytes(work_ / "entrada.txt", bytes);
  }
  RunResult Run(int code) { return RunVelnor("entrada.txt " + std::to_string(code)); }

  // The files of the working and program folders made older than a moment
  // ago (the program and its libraries left as they are): a file changed a
  // moment ago is read anew at each use, so runs after it start alike.
  void AgeFiles() const {
    const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const std::filesystem::path& root : {work_.path(), program_.path()})
      for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && !entry.is_symlink() && entry.path().filename() != "velnor" &&
            !entry.path().string().ends_with(".so"))
          std::filesystem::last_write_time(entry.path(), hourAgo);
  }

  std::filesystem::path Answer() const { return work_ / "ret" / "recibo.txt"; }
  std::string AnswerText() const { return text::AnsiToUtf8(ReadBytes(Answer())); }
  // The journal's texts without their date and time.
  std::vector<std::string> Journal() const {
    std::vector<std::string> texts;
    const std::string bytes = text::AnsiToUtf8(ReadBytes(program_ / "retorno.txt"));
    const std::regex line(R"((\d\d/\d\d/\d{4}( \d\d:\d\d:\d\d)?): (.*)\r)");
    for (std::sregex_iterator it(bytes.begin(), bytes.end(), line), end; it != end; ++it)
      texts.push_back((*it)[3]);
    return texts;
  }
  // Every file under the archive folder, as paths relative to it.
  std::vector<std::string> Archived() const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(work_ / "notas"))
      if (entry.is_regular_file())
        files.push_back(std::filesystem::relative(entry.path(), work_ / "notas").string());
    std::sort(files.begin(), files.end());
    return files;
  }

  // Where the manifestation of `type` ("210210" awareness, "210200"
  // confirmation) for the note of `key`, first of its kind, is kept.
  std::filesystem::path KeptManifestation(const std::string& type, const std::string& key) const {
    const std::string folder = type == "210210"   ? "ManifDestCiencia"
                               : type == "210200" ? "ManifDestConfirmacao"
                               : type == "210220" ? "ManifDestDesconhecimento"
                                                  : "ManifDestOperNaoRealizada";
    return work_ / "xml" / "Evento" / folder / (type + key + "01-procEventoNFe.xml");
  }

  // Schema errors of a filed document against a file of the 4.00 schemas.
  static std::vector<std::string> FiledSchemaErrors(const std::filesystem::path& file, const std::string& xsd) {
    return SchemaErrors(ReadBytes(file), SchemasDir() / "PL_009_V4" / xsd);
  }
  // xmlsec1's complaint about the first signature of a filed document, whose
  // signed element `element` carries the Id; empty when it verifies.
  std::string SignatureErrors(const std::filesystem::path& file, const std::string& element) const {
    const std::string log = (work_ / "xmlsec.log").string();
    const std::string command = "xmlsec1 --verify --trusted-pem '" + TestPki().ca_cert.string() +
                                "' --id-attr:Id http://www.portalfiscal.inf.br/nfe:" + element + " '" +
                                file.string() + "' >'" + log + "' 2>&1";
    return std::system(command.c_str()) == 0 ? std::string() : ReadBytes(log);
  }

  std::unique_ptr<FakeAuthority> authority_;
};

}  // namespace velnor::test
