#pragma once

// The component against the fake authority for the operations after the send:
// authorised notes to query, cancel, correct and fetch, an address table with
// marked copies of sections, and the independent signature check.

#include <string>

#include "nfe/messages/event_model.h"
#include "tests/transport/webservices/web_services_fixture.h"
#include "transport/webservices/web_services.h"

namespace velnor::test {

class OperationsTest : public WebServicesTest {
 protected:
  TWebServices& WS() { return nfe().WebServices(); }

  // Sends note `nNF` synchronously; its key. With `toSelf` the test company is
  // also its recipient.
  std::string SendNote(int nNF, bool toSelf = false);
  // An event of the test company for the key, added to the component's batch.
  TInfEvento& AddEvent(TpcnTpEvento tipo, const std::string& chave, int sequencia = 1);
  // The protocol of the loaded note of the key.
  std::string ProtocolOf(const std::string& chave);

  // Uses the fake's address table with section `from` copied as `to` (both of
  // the NF-e in homologation), its addresses under "/homologacao/<marker>/";
  // the same name marks the section in place. Before the first call: the
  // component reads its table once.
  void CopySection(const std::string& from, const std::string& to, const std::string& marker);
  // Uses the fake's address table aimed at a loopback port nothing listens on.
  void ClosePort();
};

// The output of xmlsec1 verifying the signature of the element `idElement`
// (its Id attribute) in the document; empty when it verifies.
std::string VerifySignature(const std::string& xml, const std::string& idElement);
// The files of a folder and its sub-folders whose names end with `suffix`.
std::vector<std::filesystem::path> FilesEndingWith(const std::filesystem::path& folder, const std::string& suffix);

}  // namespace velnor::test
