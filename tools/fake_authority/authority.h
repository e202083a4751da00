#pragma once

// The authority itself: it takes each SOAP request, picks the service by its
// action and body element, checks the message as the states' services do and
// answers with their codes. Everything it holds lives in memory.

#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/fake_authority/answer_faults.h"
#include "tools/fake_authority/note_rules.h"
#include "tools/fake_authority/request_record.h"
#include "tools/fake_authority/schema_cache.h"
#include "tools/fake_authority/service_table.h"
#include "tools/fake_authority/soap_envelope.h"
#include "tools/fake_authority/tls_server.h"
#include "tools/fake_authority/xml_tools.h"

namespace fake_authority {

// What tests may change while it runs.
struct Switches {
  std::optional<std::time_t> fixedClock;
  int processingAnswers = 0;  // 105 answers to a receipt before its 104
  int delayMilliseconds = 0;
  std::string fault;          // "500" or "drop" for the next requests
  int faultCount = 0;
  int rejectNext = 0;         // a status code for the next request
  bool syncAnswer103 = false; // a synchronous send is answered as received (103)
  // Distribution as before the parties' roles: issuer and recipient get the
  // complete documents at once, the recipient also their summaries.
  bool summaries = false;
  std::string compression = "gzip";  // of docZip: "gzip", "zlib" or "alternate" by NSU
  int denyNext = 0;           // use denied (110, 301, 302) for the next note that would be authorised
  // For tests alone: the "/producao/" addresses receive as production ("1").
  // Off, the default, every address receives as homologation.
  bool production = false;
};

// One request as the services see it.
struct Call {
  Service service = Service::Status;
  std::string environment;  // of reception: "2", homologation, unless the production switch is on
  bool zipped = false;
  std::string headerUF;          // cUF of the 3.10 header
  xmlDoc* doc = nullptr;         // the message as a document of its own
  xmlNode* message = nullptr;    // its root (consStatServ, enviNFe, ...)
  std::string version;           // versao of the message
  std::size_t messageBytes = 0;  // size of the request's body (500 KB at the most)
  std::string cUF;               // state of the message, else of the header, else the default
  ClientCertificate client;
  std::time_t now = 0;
};

class Authority {
 public:
  static constexpr const char* kVerAplic = "VELNOR-FAKE-1.00";

  // `defaultUF`: the IBGE code answered when a message names no state.
  Authority(std::vector<std::filesystem::path> schemaFolders, std::string defaultUF, RequestRecord* record);

  // The content rules notes must pass; set before serving.
  void UseNoteRules(NoteRules rules) { fRules = std::move(rules); }

  HttpResponse Handle(const HttpRequest& request);
  // A line of the control channel ("reject 656", "clock 2026-...", ...);
  // empty when done, else the error.
  std::string Control(const std::string& line);

 private:
  struct Note {
    std::string key, version, cnpj, destination, nProt, nRec;
    std::string nfeXml;  // the signed NFe element
    std::string protXml;
    int cStat = 100;
    bool released = false;  // the recipient manifested: the complete note is held for it
    std::set<std::string> events;  // tpEvento + nSeqEvento
    std::vector<std::string> eventXml;  // procEventoNFe
  };
  struct Receipt {
    std::string cUF;
    int pending = 0;  // 105 answers still to give
    std::vector<std::string> protocols;
  };
  struct Voiding {
    std::string cnpj, model, series;
    long first = 0, last = 0;
    std::string answer;  // the infInut answer of the first voiding
  };
  struct HeldDocument {
    long nsu = 0;
    std::string schema, xml;
    std::set<std::string> parties;  // CNPJs that may fetch it
    std::string key;                // access key of the note it belongs to
  };
  struct Result {
    int cStat = 0;
    std::string xml;  // the answer document
  };

  // Under the lock: the transmitter's certificate, a given rejection, then the service.
  Result Answer(Call& call, int reject);
  Result Dispatch(Call& call);
  static std::string Wrap(const Call& call, const SoapRequest& soap, const std::string& document);
  // An answer of the service holding only a status.
  Result StatusOnly(const Call& call, int cStat, const std::string& reason = "");
  std::string SchemaFile(const Call& call) const;
  // tpAmb of the message when it has a valid one, else the address's.
  std::string Environment(const Call& call) const;
  static std::string NsuText(long nsu);
  // 213 when the transmitter's company root differs from that of `cnpj`.
  int CheckClientRoot(const Call& call, const std::string& cnpj) const;

  Result ServiceStatus(Call& call);
  Result Authorise(Call& call);
  Result QueryReceipt(Call& call);
  Result QueryProtocol(Call& call);
  Result ReceiveEvents(Call& call);
  Result VoidNumbers(Call& call);
  Result Distribute(Call& call);
  Result QueryRegistry(Call& call);
  Result AdministerCsc(Call& call);

  // One note of a batch: its protocol (protNFe), authorised or rejected.
  std::string ProcessNote(Call& call, xmlNode* nfe, const std::string& nRec);
  std::string ProtocolXml(const Call& call, const std::string& version, const std::string& key,
                          const std::string& digest, const std::string& nProt, int cStat, const std::string& reason);
  int CheckEvent(Call& call, xmlNode* evento, std::string& reason);
  // The summaries a recipient gets of a note and of an event registered for it.
  std::string NoteSummary(const Call& call, xmlNode* inf, const std::string& key, const std::string& digest,
                          const std::string& nProt);
  std::string EventSummary(const Call& call, xmlNode* inf, const std::string& nProt);
  std::string Packed(const std::string& xml, long nsu) const;
  // The note with its authorisation protocol (nfeProc).
  static std::string NoteProcess(const Note& note);
  // Keeps a document for the distribution under the next NSU; nothing when no
  // party may fetch it.
  void Hold(const std::string& schema, const std::string& xml, std::set<std::string> parties, const std::string& key);
  std::string NextProtocol(const Call& call, const std::string& cUF);
  std::string NextReceipt(const std::string& cUF);

  std::mutex fMutex;
  SchemaCache fSchemas;
  std::string fDefaultUF;
  RequestRecord* fRecord;
  Switches fSwitches;
  AnswerFaults fAnswerFaults;
  std::map<std::string, std::string> fDenials;  // key -> protNFe of its denial
  long fSequence = 0;
  long fNsu = 0;
  std::map<std::string, Note> fNotes;                 // by key
  std::map<std::string, std::string> fNumbers;        // CNPJ|model|series|number -> key, authorised or denied
  std::map<std::string, Receipt> fReceipts;           // by nRec
  std::vector<Voiding> fVoidings;
  std::vector<HeldDocument> fHeld;
  std::set<std::string> fEpecs;  // key|tpEvento|nSeqEvento
  std::map<std::string, std::map<int, std::string>> fCsc;  // CNPJ root and tpAmb -> id -> code
  NoteRules fRules;
};

}  // namespace fake_authority
