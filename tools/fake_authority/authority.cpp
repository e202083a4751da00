/*
 * Plays the tax authority for a client under test: Control sets the test switches, and Handle
 * turns one HTTP request into one SOAP answer. Handle reads the envelope, Answer settles time,
 * state and client certificate, Dispatch validates the message and hands it to its service, and
 * Wrap puts the result back into SOAP. Refusals along the way are built by StatusOnly in the
 * layout of the service asked. Switches, counters and held documents are shared between requests
 * and guarded by fMutex, which is not held during the artificial delay.
 */
#include "tools/fake_authority/authority.h"

#include <chrono>
#include <sstream>
#include <thread>

#include "tools/fake_authority/access_key.h"
#include "tools/fake_authority/address_table.h"
#include "tools/fake_authority/clock_text.h"
#include "tools/fake_authority/reasons.h"
#include "tools/fake_authority/soap_envelope.h"

namespace fake_authority {
namespace {

// The four transmitter codes refuse the client certificate; Answer tests for them before it looks
// at the message.
constexpr int kTransmitterInvalid = 280;
constexpr int kTransmitterExpired = 281;
constexpr int kTransmitterChain = 283;
constexpr int kTransmitterWithoutCnpj = 282;
constexpr int kVersionNotSupported = 239;
constexpr int kSchemaFailure = 215;
constexpr int kBatchSchemaFailure = 225;
constexpr int kMessageTooLarge = 214;
// The limit is 512000 bytes and is compared with the whole HTTP body, SOAP envelope included.
constexpr std::size_t kMaxMessageBytes = 500 * 1024;

// The fake receives as a homologation service, at its "/homologacao/<service>"
// addresses and at its "/producao/<service>" ones alike: a program set for
// production that reaches it is refused (252) as a homologation service refuses
// it, and registers nothing. Tests may switch the "/producao/" addresses to
// receive as production ("producao on").
constexpr const char* kReceivingEnvironment = "2";
constexpr const char* kProductionEnvironment = "1";

bool Served(const std::string& target) {
  // rfind with position 0 can match only at the start, which makes it a prefix test.
  return target.rfind("/producao/", 0) == 0 || target.rfind("/homologacao/", 0) == 0;
}

// Dispatch refuses a message whose version fails here, and StatusOnly uses the same test to decide
// whether the version may be echoed in the answer.
bool VersionServed(Service service, const std::string& version) {
  switch (service) {
    case Service::Event: return version == "1.00";
    case Service::Distribution: return version == "1.00" || version == "1.01";
    case Service::Registry: return version == "2.00";
    case Service::Csc: return version == "1.00";
    default: return version == "3.10" || version == "4.00";
  }
}

}  // namespace

// `record` may be null; Handle then records nothing.
Authority::Authority(std::vector<std::filesystem::path> schemaFolders, std::string defaultUF, RequestRecord* record)
    : fSchemas(std::move(schemaFolders)), fDefaultUF(std::move(defaultUF)), fRecord(record) {}

// Returns an empty text when the command was carried out, else the message to show. The lock
// covers the whole command, so a request never sees a switch half set.
std::string Authority::Control(const std::string& line) {
  std::istringstream words(line);
  std::string command, value;
  words >> command >> value;
  std::lock_guard lock(fMutex);
  try {
    std::string faultError;
    // The answer faults get the first look at the command, and they parse the complete line again
    // because some take more than one value.
    if (ControlAnswerFaults(fAnswerFaults, command, line, faultError)) return faultError;
    if (command == "clock") {
      if (value == "off") {
        fSwitches.fixedClock.reset();
      } else {
        // The time is parsed before the switch is touched, so an invalid one leaves the clock as
        // it was.
        auto when = ParseDateTime(value);
        if (!when) return "data-hora inválida: " + value;
        fSwitches.fixedClock = *when;
      }
    } else if (command == "processing") {
      fSwitches.processingAnswers = std::stoi(value);
    } else if (command == "delay") {
      fSwitches.delayMilliseconds = std::stoi(value);
    } else if (command == "fault") {
      if (value == "off") {
        fSwitches.fault.clear();
        fSwitches.faultCount = 0;
      } else if (value == "500" || value == "drop") {
        std::string count;
        words >> count;
        fSwitches.fault = value;
        // "fault 500 3" fails the next three requests; without a number only the next one fails.
        fSwitches.faultCount = count.empty() ? 1 : std::stoi(count);
      } else {
        return "falha desconhecida: " + value;
      }
    } else if (command == "reject") {
      // The value is the cStat the next request is to be refused with; 0 stands for no refusal.
      fSwitches.rejectNext = value == "off" ? 0 : std::stoi(value);
    } else if (command == "deny") {
      fSwitches.denyNext = value == "off" ? 0 : std::stoi(value);
    } else if (command == "producao") {
      fSwitches.production = value == "on";
    } else if (command == "sync103") {
      fSwitches.syncAnswer103 = value == "on";
    } else if (command == "summaries") {
      fSwitches.summaries = value == "on";
    } else if (command == "compression") {
      if (value != "gzip" && value != "zlib" && value != "alternate") return "compressão desconhecida: " + value;
      fSwitches.compression = value;
    } else if (command == "nsu") {
      long nsu = std::stol(value);
      // Held documents already carry the numbers up to fNsu, so the counter may only stay or rise.
      // After "nsu 100" the next document held gets 101.
      if (nsu < fNsu) return "NSU menor que o último emitido: " + value;
      fNsu = nsu;
    } else {
      return "comando desconhecido: " + command;
    }
  } catch (const std::exception&) {
    // std::stoi and std::stol throw on text that is no number or does not fit, and that ends here
    // as an ordinary message.
    return "valor inválido: " + value;
  }
  return "";
}

// Each path records the request once. A cStat of 0 in the record means that the request was
// answered, or dropped, before any service status was decided.
HttpResponse Authority::Handle(const HttpRequest& request) {
  std::string fault;
  int delay = 0, reject = 0;
  bool production = false;
  {
    // The switches meant for this request are copied out under the lock, and the lock is released
    // before the delay so that other requests are not held up by it.
    std::lock_guard lock(fMutex);
    production = fSwitches.production;
    if (fSwitches.faultCount > 0) {
      fault = fSwitches.fault;
      --fSwitches.faultCount;
    }
    delay = fSwitches.delayMilliseconds;
    reject = fSwitches.rejectNext;
    // The forced refusal is used up by this request, even when a fault or a certificate refusal
    // answers it first.
    fSwitches.rejectNext = 0;
  }
  if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));

  HttpResponse response;
  const ServiceEntry* entry = ServiceNamedIn(request.soapAction);
  // Until the body has been read the label comes from the SOAP action, so faults and bad addresses
  // are recorded under the service the client named.
  std::string label = entry ? std::string(entry->label) : "desconhecido";
  auto record = [&](int cStat) {
    if (fRecord) fRecord->Add(label, cStat, request.soapAction, request.body);
  };
  if (fault == "drop") {
    // Drops and 500 faults come before the envelope is read, so they register nothing, whatever
    // the message holds.
    record(0);
    response.drop = true;
    return response;
  }
  if (fault == "500") {
    record(0);
    response.status = 500;
    response.body = SoapFault("Receiver", "Falha interna do servidor");
    return response;
  }
  if (request.method != "POST" || !Served(request.target)) {
    record(0);
    response.status = request.method != "POST" ? 405 : 404;
    response.contentType = "text/plain; charset=utf-8";
    response.body = "Serviço não encontrado\n";
    return response;
  }

  SoapRequest soap = ReadSoapRequest(request.body);
  const ServiceEntry* byBody = ServiceNamedIn(soap.bodyNamespace);
  if (soap.error.empty() && !byBody) soap.error = "Elemento do corpo fora dos serviços atendidos";
  // A SOAP action that names no known service is let through, since the body decides. One that
  // does must lead to the same table entry; the entries are compared by pointer.
  if (soap.error.empty() && entry && entry != byBody) soap.error = "A ação SOAP e o corpo nomeiam serviços diferentes";
  if (!soap.error.empty()) {
    record(0);
    response.status = 500;
    response.body = SoapFault("Sender", soap.error);
    return response;
  }
  // From here byBody is not null, because a body outside the table has already been answered with
  // a fault.
  entry = byBody;
  label = entry->label;

  Call call;
  call.service = entry->service;
  // Both the switch and the path are needed to receive as production; "/homologacao/" addresses
  // stay homologation even with the switch on.
  call.environment = production && request.target.rfind("/producao/", 0) == 0 ? kProductionEnvironment
                                                                               : kReceivingEnvironment;
  call.zipped = soap.zipped;
  call.headerUF = soap.headerUF;
  // Only borrowed: `soap` owns the document and has to outlive `call`, whose message node points
  // into it.
  call.doc = soap.message.get();
  call.message = xmlDocGetRootElement(call.doc);
  call.version = Attribute(call.message, "versao");
  call.client = request.client;
  call.messageBytes = request.body.size();

  Result result = Answer(call, reject);
  record(result.cStat);
  response.body = Wrap(call, soap, result.xml);
  // Answer has released its lock by now, and the answer faults are shared too, so it is taken
  // again until the response is returned.
  std::lock_guard lock(fMutex);
  // The service has done its work at this point, so a client killed here leaves behind a
  // registered result it never read. Refused requests count as well.
  KillClientOnSend(fAnswerFaults, label);
  response.body = GarbleAnswer(fAnswerFaults, response.body);
  return response;
}

Authority::Result Authority::Answer(Call& call, int reject) {
  std::lock_guard lock(fMutex);
  // The time is fixed once per request, so all the dates in one answer agree, whether it comes
  // from the switch or the system clock.
  call.now = fSwitches.fixedClock ? *fSwitches.fixedClock : std::time(nullptr);
  call.cUF = ChildText(call.message, "cUF");
  // The state is looked for in the message, then in the voiding block, the registry query, the
  // SOAP header and the default; the first one found wins.
  if (call.cUF.empty()) call.cUF = ChildText(Child(call.message, "infInut"), "cUF");
  // The registry of the state the query names answers.
  if (call.cUF.empty()) call.cUF = StateCode(ChildText(Child(call.message, "infCons"), "UF"));
  if (call.cUF.empty()) call.cUF = call.headerUF;
  if (call.cUF.empty()) call.cUF = fDefaultUF;
  // Certificate checks run in this order and before the forced refusal, so a client without a
  // certificate gets 280 even when "reject" was set.
  if (!call.client.present) return StatusOnly(call, kTransmitterInvalid);
  if (call.client.expired) return StatusOnly(call, kTransmitterExpired);
  if (!call.client.trusted) return StatusOnly(call, kTransmitterChain);
  if (call.client.cnpj.empty()) return StatusOnly(call, kTransmitterWithoutCnpj);
  if (reject != 0) return StatusOnly(call, reject);
  try {
    return Dispatch(call);
  } catch (const std::exception& error) {
    // An exception from a service becomes status 999 with its text in brackets, so the client
    // still receives a well-formed answer.
    return StatusOnly(call, 999, Reason(999) + " [" + error.what() + "]");
  }
}

// The result element: the distribution's own, the old names of the layouts
// with a header, nfeResultMsg for 4.00.
std::string Authority::Wrap(const Call& call, const SoapRequest& soap, const std::string& document) {
  if (call.service == Service::Distribution)
    return SoapAnswer(soap.bodyNamespace, "nfeDistDFeInteresseResult", document, "nfeDistDFeInteresseResponse");
  // A request with a header gets the older result name of its service, with a separate one for a
  // compressed batch.
  if (soap.hasHeader)
    return SoapAnswer(soap.bodyNamespace,
                      call.zipped ? "nfeAutorizacaoLoteZipResult" : std::string(EntryOf(call.service).legacyResult),
                      document);
  return SoapAnswer(soap.bodyNamespace, "nfeResultMsg", document);
}

// An empty name tells Dispatch to skip schema validation. The version goes into the file name only
// after VersionServed has accepted it, so text from the message cannot choose another file.
std::string Authority::SchemaFile(const Call& call) const {
  switch (call.service) {
    case Service::Status: return "consStatServ_v" + call.version + ".xsd";
    case Service::Authorisation: return "enviNFe_v" + call.version + ".xsd";
    case Service::Receipt: return "consReciNFe_v" + call.version + ".xsd";
    case Service::Protocol: return "consSitNFe_v" + call.version + ".xsd";
    case Service::Voiding: return "inutNFe_v" + call.version + ".xsd";
    case Service::Distribution: return "distDFeInt_v" + call.version + ".xsd";
    case Service::Registry: return "consCad_v" + call.version + ".xsd";
    case Service::Event: return "";  // by event type, in ReceiveEvents
    case Service::Csc: return "";    // no national schema: checked by hand
  }
  return "";
}

// The checks go from root element and namespace to version, size and schema, and the first failure
// answers. The services can therefore rely on the expected root and, where a schema is named, on a
// valid structure.
Authority::Result Authority::Dispatch(Call& call) {
  const ServiceEntry& entry = EntryOf(call.service);
  if (Name(call.message) != entry.messageRoot || NamespaceOf(call.message) != kNfeNamespace)
    return StatusOnly(call, call.service == Service::Authorisation ? kBatchSchemaFailure : kSchemaFailure);
  if (!VersionServed(call.service, call.version)) return StatusOnly(call, kVersionNotSupported);
  if (call.messageBytes > kMaxMessageBytes) return StatusOnly(call, kMessageTooLarge);
  std::string schema = SchemaFile(call);
  if (!schema.empty()) {
    // An empty text from Validate means the document conforms; anything else is added to the
    // reason in brackets.
    std::string error = fSchemas.Validate(call.doc, schema);
    if (!error.empty()) {
      int code = call.service == Service::Authorisation ? kBatchSchemaFailure : kSchemaFailure;
      return StatusOnly(call, code, Reason(code) + " [" + error + "]");
    }
  }
  switch (call.service) {
    case Service::Status: return ServiceStatus(call);
    case Service::Authorisation: return Authorise(call);
    case Service::Receipt: return QueryReceipt(call);
    case Service::Protocol: return QueryProtocol(call);
    case Service::Event: return ReceiveEvents(call);
    case Service::Voiding: return VoidNumbers(call);
    case Service::Distribution: return Distribute(call);
    case Service::Registry: return QueryRegistry(call);
    case Service::Csc: return AdministerCsc(call);
  }
  return StatusOnly(call, 999);
}

std::string Authority::Environment(const Call& call) const {
  // The environment the message states is used when it is 1 or 2, wherever the layout keeps it;
  // otherwise the one this request was received in.
  std::string tpAmb = ChildText(call.message, "tpAmb");
  if (tpAmb.empty()) tpAmb = ChildText(Child(call.message, "infInut"), "tpAmb");
  return tpAmb == "1" || tpAmb == "2" ? tpAmb : call.environment;
}

// Builds the smallest answer of the service asked for, carrying a status and no result. It can run
// before the message was validated, so each value echoed from it is checked or replaced first.
Authority::Result Authority::StatusOnly(const Call& call, int cStat, const std::string& reason) {
  std::string xMotivo = reason.empty() ? Reason(cStat) : reason;
  // 252 bytes and three dots make 255, the longest reason let through.
  if (xMotivo.size() > 255) xMotivo = xMotivo.substr(0, 252) + "...";
  std::string version = call.version;
  std::string tpAmb = Tag("tpAmb", call.environment);
  std::string head = tpAmb + Tag("verAplic", kVerAplic);
  std::string status = Tag("cStat", std::to_string(cStat)) + Tag("xMotivo", xMotivo);
  std::string when = BrasiliaDateTime(call.now);
  std::string ns = std::string(" xmlns=\"") + kNfeNamespace + "\"";
  // A version the service does not serve is not echoed: a status query with "9.99" is answered as
  // "4.00".
  auto versioned = [&](const char* fallback) { return VersionServed(call.service, version) ? version : fallback; };
  Result result{cStat, ""};
  switch (call.service) {
    case Service::Status:
      result.xml = "<retConsStatServ" + ns + " versao=\"" + versioned("4.00") + "\">" + head + status +
                   Tag("cUF", call.cUF) + Tag("dhRecbto", when) + "</retConsStatServ>";
      break;
    case Service::Authorisation:
      result.xml = "<retEnviNFe" + ns + " versao=\"" + versioned("4.00") + "\">" + head + status + Tag("cUF", call.cUF) +
                   Tag("dhRecbto", when) + "</retEnviNFe>";
      break;
    case Service::Receipt: {
      std::string nRec = ChildText(call.message, "nRec");
      // Fifteen zeros keep the element in its numeric form when the receipt number is missing or
      // malformed.
      if (nRec.size() != 15 || !AllDigits(nRec)) nRec = std::string(15, '0');
      result.xml = "<retConsReciNFe" + ns + " versao=\"" + versioned("4.00") + "\">" + head + Tag("nRec", nRec) +
                   status + Tag("cUF", call.cUF) + Tag("dhRecbto", when) + "</retConsReciNFe>";
      break;
    }
    case Service::Protocol: {
      std::string key = ChildText(call.message, "chNFe");
      if (key.size() != 44 || !AllDigits(key)) key = std::string(44, '0');
      result.xml = "<retConsSitNFe" + ns + " versao=\"" + versioned("4.00") + "\">" + head + status +
                   Tag("cUF", call.cUF) + Tag("dhRecbto", when) + Tag("chNFe", key) + "</retConsSitNFe>";
      break;
    }
    case Service::Event: {
      std::string idLote = ChildText(call.message, "idLote");
      if (idLote.empty() || !AllDigits(idLote) || idLote.size() > 15) idLote = "0";
      result.xml = "<retEnvEvento" + ns + " versao=\"1.00\">" + Tag("idLote", idLote) + tpAmb +
                   Tag("verAplic", kVerAplic) + Tag("cOrgao", call.cUF) + status + "</retEnvEvento>";
      break;
    }
    case Service::Voiding:
      result.xml = "<retInutNFe" + ns + " versao=\"" + versioned("4.00") + "\"><infInut>" + head + status +
                   Tag("cUF", call.cUF) + Tag("dhRecbto", when) + "</infInut></retInutNFe>";
      break;
    case Service::Distribution:
      // The last NSU is given as 0 since no documents are delivered here, while the highest one
      // still tells how far the numbering has come.
      result.xml = "<retDistDFeInt" + ns + " versao=\"" + versioned("1.01") + "\">" + head + status +
                   Tag("dhResp", when) + Tag("ultNSU", NsuText(0)) + Tag("maxNSU", NsuText(fNsu)) + "</retDistDFeInt>";
      break;
    case Service::Registry: {
      xmlNode* infCons = Child(call.message, "infCons");
      std::string uf = ChildText(infCons, "UF");
      if (uf.size() != 2) uf = "EX";
      std::string id;
      // The first identifier present wins, in the order IE, CNPJ, CPF. Without one the
      // certificate's CNPJ is used, or zeros when it has none.
      for (const char* name : {"IE", "CNPJ", "CPF"})
        if (id.empty() && !ChildText(infCons, name).empty()) id = Tag(name, ChildText(infCons, name));
      if (id.empty()) id = Tag("CNPJ", call.client.cnpj.empty() ? "00000000000000" : call.client.cnpj);
      result.xml = "<retConsCad" + ns + " versao=\"2.00\"><infCons>" + Tag("verAplic", kVerAplic) + status +
                   Tag("UF", uf) + id +
                   Tag("dhCons", when) + Tag("cUF", call.cUF) + "</infCons></retConsCad>";
      break;
    }
    case Service::Csc: {
      std::string indOp = ChildText(call.message, "indOp");
      if (indOp != "1" && indOp != "2" && indOp != "3") indOp = "1";
      result.xml = "<retAdmCscNFCe" + ns + " versao=\"1.00\">" + tpAmb + Tag("indOp", indOp) + status +
                   "</retAdmCscNFCe>";
      break;
    }
  }
  return result;
}

std::string Authority::NsuText(long nsu) {
  std::string digits = std::to_string(nsu);
  // Pads with zeros to 15 digits: 42 becomes "000000000000042".
  return std::string(15 - digits.size(), '0') + digits;
}

std::string Authority::NextProtocol(const Call& call, const std::string& cUF) {
  // The counter is shared with NextReceipt, so a protocol and a receipt never carry the same
  // sequence. With state 35, year 2024 and sequence 7 the protocol is "135240000000007", 15
  // digits.
  std::string sequence = std::to_string(++fSequence);
  // Kind of authoriser (1), state, year, then a sequence of ten digits.
  return "1" + cUF + BrasiliaDateTime(call.now).substr(2, 2) + std::string(10 - sequence.size(), '0') + sequence;
}

std::string Authority::NextReceipt(const std::string& cUF) {
  std::string sequence = std::to_string(++fSequence);
  // Two digits of state, a 1 and twelve of sequence make the 15 digits that StatusOnly expects of
  // a receipt number.
  return cUF + "1" + std::string(12 - sequence.size(), '0') + sequence;
}

int Authority::CheckClientRoot(const Call& call, const std::string& cnpj) const {
  constexpr int kRootDiffers = 213;
  // The first eight digits are the company's root, so a branch may send with the certificate of
  // another branch. A number that is not 14 long, such as a CPF, is not compared.
  if (cnpj.size() == 14 && call.client.cnpj.substr(0, 8) != cnpj.substr(0, 8)) return kRootDiffers;
  return 0;
}

std::string Authority::Packed(const std::string& xml, long nsu) const {
  // "alternate" packs even NSUs with zlib and odd ones with gzip, so a client reading a run of
  // documents meets both formats.
  bool zlib = fSwitches.compression == "zlib" || (fSwitches.compression == "alternate" && nsu % 2 == 0);
  return Base64Encode(zlib ? Zlib(xml) : Gzip(xml));
}

std::string Authority::NoteSummary(const Call& call, xmlNode* inf, const std::string& key, const std::string& digest,
                                   const std::string& nProt) {
  xmlNode* ide = Child(inf, "ide");
  xmlNode* emit = Child(inf, "emit");
  // An issuer has either a CNPJ or a CPF; the CPF is taken when the CNPJ is absent.
  std::string issuer = ChildText(emit, "CNPJ").empty() ? Tag("CPF", ChildText(emit, "CPF"))
                                                       : Tag("CNPJ", ChildText(emit, "CNPJ"));
  std::string issued = ChildText(ide, "dhEmi");
  // Notes with only a date in dEmi get midnight at -03:00, because the summary needs a full date
  // and time.
  if (issued.empty()) issued = ChildText(ide, "dEmi") + "T00:00:00-03:00";
  return "<resNFe xmlns=\"" + std::string(kNfeNamespace) + "\" versao=\"1.01\">" + Tag("chNFe", key) + issuer +
         Tag("xNome", ChildText(emit, "xNome")) + Tag("IE", ChildText(emit, "IE")) + Tag("dhEmi", issued) +
         Tag("tpNF", ChildText(ide, "tpNF")) + Tag("vNF", ChildText(Child(Child(inf, "total"), "ICMSTot"), "vNF")) +
         OptionalTag("digVal", digest) + Tag("dhRecbto", BrasiliaDateTime(call.now)) + Tag("nProt", nProt) +
         Tag("cSitNFe", "1") + "</resNFe>";
}

std::string Authority::EventSummary(const Call& call, xmlNode* inf, const std::string& nProt) {
  // The author is chosen as in NoteSummary, CNPJ first; the remaining fields are copied from the
  // event itself, apart from the receipt time and protocol.
  std::string author = ChildText(inf, "CNPJ").empty() ? Tag("CPF", ChildText(inf, "CPF"))
                                                      : Tag("CNPJ", ChildText(inf, "CNPJ"));
  return "<resEvento xmlns=\"" + std::string(kNfeNamespace) + "\" versao=\"1.01\">" +
         Tag("cOrgao", ChildText(inf, "cOrgao")) + author + Tag("chNFe", ChildText(inf, "chNFe")) +
         Tag("dhEvento", ChildText(inf, "dhEvento")) + Tag("tpEvento", ChildText(inf, "tpEvento")) +
         Tag("nSeqEvento", ChildText(inf, "nSeqEvento")) +
         Tag("xEvento", ChildText(Child(inf, "detEvento"), "descEvento")) + Tag("dhRecbto", BrasiliaDateTime(call.now)) +
         Tag("nProt", nProt) + "</resEvento>";
}

std::string Authority::NoteProcess(const Note& note) {
  // Both parts are inserted as stored text, so they must be bare elements without an XML
  // declaration of their own.
  return "<nfeProc xmlns=\"" + std::string(kNfeNamespace) + "\" versao=\"" + note.version + "\">" + note.nfeXml +
         note.protXml + "</nfeProc>";
}

void Authority::Hold(const std::string& schema, const std::string& xml, std::set<std::string> parties,
                     const std::string& key) {
  // The distribution carries NF-e (model 55) documents only.
  if (AccessKey::Split(key).model != "55") return;
  // Absent CNPJs and CPFs arrive as empty texts and are removed; a document with nobody left to
  // receive it is not held.
  parties.erase("");
  if (parties.empty()) return;
  // The number is taken only after the early returns, so skipped documents leave no gap and fHeld
  // stays in ascending NSU order.
  fHeld.push_back({++fNsu, schema, xml, std::move(parties), key});
}

}  // namespace fake_authority
