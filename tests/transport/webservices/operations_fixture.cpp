/*
 * Prepares authorised notes, events and altered address tables for tests that run the component
 * against the local fake authority. The table helpers read the authority's services file, write a
 * changed copy into the fixture's folder and point the configuration at that copy, so the
 * authority must be started first and its own file stays as it was. The free functions at the end
 * use no fixture state and serve to check what an operation sent or stored.
 */
#include "tests/transport/webservices/operations_fixture.h"

#include <cstdlib>
#include <regex>

#include "platform/time/clock.h"
#include "tests/support/loopback_port.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_pki.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor::test {

std::string OperationsTest::SendNote(int nNF, bool toSelf) {
  NotaFiscal& nota = AddNote(nNF);
  if (toSelf) nota.NFe().Dest.CNPJCPF = TestPki().cnpj;
  nfe().Enviar(nNF, false, true);
  return nota.NumID();
}

TInfEvento& OperationsTest::AddEvent(TpcnTpEvento tipo, const std::string& chave, int sequencia) {
  // The reference points at the batch's own entry, so a caller can still fill in the event's
  // details before the batch is sent.
  TInfEvento& evento = nfe().EventoNFe().Evento.New()->InfEvento;
  evento.tpEvento = tipo;
  evento.chNFe = chave;
  evento.nSeqEvento = sequencia;
  evento.CNPJ = TestPki().cnpj;
  evento.dhEvento = Now();
  evento.versaoEvento = "1.00";
  return evento;
}

// Empty both when no loaded note has the key and when the note found carries no protocol.
std::string OperationsTest::ProtocolOf(const std::string& chave) {
  for (int i = 0; i < nfe().NotasFiscais().Count(); ++i)
    if (nfe().NotasFiscais().Items(i).NumID() == chave) return nfe().NotasFiscais().Items(i).NFe().procNFe.nProt;
  return {};
}

void OperationsTest::CopySection(const std::string& from, const std::string& to, const std::string& marker) {
  const std::string table = ReadBytes(fAuthority->ServicesIni());
  const std::string header = "[NFe_" + from + "_H]";
  const std::size_t start = table.find(header);
  // A fatal assertion leaves only this function: the failure is recorded, but the configuration
  // keeps its former table and the calling test runs on.
  ASSERT_NE(start, std::string::npos) << header;
  // The section ends before the line break of the next header; for the last section the result is
  // npos and the rest of the table is taken.
  const std::size_t end = table.find("\r\n[", start + header.size());
  std::string section = table.substr(start, end == std::string::npos ? std::string::npos : end - start);
  section.replace(0, header.size(), "[NFe_" + to + "_H]");
  section = std::regex_replace(section, std::regex("/homologacao/"), "/homologacao/" + marker + "/");
  const std::filesystem::path file = fDir / ("servicos-" + marker + ".ini");
  // In place, the text from `end` on still begins with its line break, so the next header stays on
  // a line of its own. Under another name the copy is appended and the source section remains.
  if (from == to)
    WriteBytes(file, table.substr(0, start) + section + (end == std::string::npos ? "" : table.substr(end)));
  else
    WriteBytes(file, table + "\r\n" + section + "\r\n");
  nfe().Configuracoes().Arquivos().SetIniServicos(file.string());
}

void OperationsTest::ClosePort() {
  const std::string table = ReadBytes(fAuthority->ServicesIni());
  // The colon and the slash keep the same digits elsewhere in the table from being replaced.
  const std::string port = ":" + std::to_string(fAuthority->Port()) + "/";
  WriteBytes(fDir / "fechado.ini",
             std::regex_replace(table, std::regex(port), ":" + std::to_string(test::UnusedLoopbackPort()) + "/"));
  nfe().Configuracoes().Arquivos().SetIniServicos((fDir / "fechado.ini").string());
}

std::string VerifySignature(const std::string& xml, const std::string& idElement) {
  const TempDir dir;
  WriteBytes(dir / "doc.xml", xml);
  // Without a DTD xmlsec1 does not know that Id is an identifier, so the signature's reference to
  // the element could not be resolved without --id-attr.
  const std::string command = "xmlsec1 --verify --trusted-pem '" + TestPki().ca_cert.string() +
                              "' --id-attr:Id http://www.portalfiscal.inf.br/nfe:" + idElement + " '" +
                              (dir / "doc.xml").string() + "' >'" + (dir / "log").string() + "' 2>&1";
  return std::system(command.c_str()) == 0 ? std::string() : ReadBytes(dir / "log") + "\n" + xml;
}

std::vector<std::filesystem::path> FilesEndingWith(const std::filesystem::path& folder, const std::string& suffix) {
  std::vector<std::filesystem::path> files;
  // The directory iterator would throw on a missing folder; here that simply means no files.
  if (!std::filesystem::exists(folder)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // The length test comes first because the subtraction is unsigned and would wrap for a name
    // shorter than the suffix.
    if (entry.is_regular_file() && name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      files.push_back(entry.path());
  }
  // Directory order is unspecified, so sorting gives callers a stable index.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace velnor::test
