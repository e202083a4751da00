// Authorisation (synchronous, asynchronous and zipped), receipt and protocol queries.

#include <utility>

#include "tools/fake_authority/access_key.h"
#include "tools/fake_authority/authority.h"
#include "tools/fake_authority/clock_text.h"
#include "tools/fake_authority/reasons.h"
#include "tools/fake_authority/signature_check.h"

namespace fake_authority {
namespace {

// ProcessNote rejects with 228 a note issued more than this many seconds, thirty days, before
// call.now.
constexpr std::time_t kOldestIssue = 30 * 24 * 3600;
// A note may be dated up to five minutes ahead of call.now, which absorbs small differences
// between clocks. Anything later gets 703.
constexpr std::time_t kFutureTolerance = 5 * 60;
// Answer to a key that was denied earlier and is sent again. The denial's own status is chosen by
// fSwitches.denyNext.
constexpr int kDeniedKey = 205;

// Text already as wide as asked comes back whole and is never cut, so "7" in width 3 gives "007"
// and "1234" stays "1234".
std::string PadLeft(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), '0') + text;
}

// The key the note's own fields make.
std::string KeyOfFields(const xmlNode* inf) {
  xmlNode* ide = Child(inf, "ide");
  xmlNode* emit = Child(inf, "emit");
  std::string issuer = ChildText(emit, "CNPJ");
  // A CPF has eleven digits, so it takes three leading zeros to fill the fourteen positions that a
  // CNPJ has in the key.
  if (issuer.empty()) issuer = PadLeft(ChildText(emit, "CPF"), 14);
  std::string issued = ChildText(ide, "dhEmi");
  if (issued.empty()) issued = ChildText(ide, "dEmi");
  // The key holds year and month as four digits: "2024-05-17" gives "24" and "05". A date shorter
  // than seven characters adds nothing, which leaves the key too short to match.
  std::string yearMonth = issued.size() >= 7 ? issued.substr(2, 2) + issued.substr(5, 2) : "";
  // Series and number stand in the XML without leading zeros and are padded here. The other fields
  // go in as written, so one of the wrong width makes the whole key differ and ends in 502.
  return ChildText(ide, "cUF") + yearMonth + issuer + ChildText(ide, "mod") + PadLeft(ChildText(ide, "serie"), 3) +
         PadLeft(ChildText(ide, "nNF"), 9) + ChildText(ide, "tpEmis") + ChildText(ide, "cNF") + ChildText(ide, "cDV");
}

// Converting the series to a number drops its zeros, so "001" and "1" share one index such as
// "11222333000181|55|1|42". Year and month are left out, so a number stays taken in later months
// too. The series must be numeric, as std::stol throws otherwise.
std::string NumberIndex(const std::string& cnpj, const std::string& model, const std::string& series, long number) {
  return cnpj + "|" + model + "|" + std::to_string(std::stol(series)) + "|" + std::to_string(number);
}

}  // namespace

// Serves rejections, denials and authorisations alike. An empty nProt leaves out the Id attribute,
// and an empty reason takes the standard text of cStat.
std::string Authority::ProtocolXml(const Call& call, const std::string& version, const std::string& key,
                                   const std::string& digest, const std::string& nProt, int cStat,
                                   const std::string& reason) {
  return "<protNFe versao=\"" + version + "\"><infProt" + (nProt.empty() ? "" : " Id=\"ID" + nProt + "\"") + ">" +
         Tag("tpAmb", call.environment) + Tag("verAplic", kVerAplic) + Tag("chNFe", key) +
         Tag("dhRecbto", BrasiliaDateTime(call.now)) + OptionalTag("nProt", nProt) + OptionalTag("digVal", digest) +
         Tag("cStat", std::to_string(cStat)) + Tag("xMotivo", reason.empty() ? Reason(cStat) : reason) +
         "</infProt></protNFe>";
}

// Returns a protNFe for every outcome. The checks run in a fixed order and the first failure
// decides the cStat, so moving one changes the answer to a note with several errors. The note,
// number and denial maps are written only after the last rejection. An empty nRec means that the
// note came without a receipt.
std::string Authority::ProcessNote(Call& call, xmlNode* nfe, const std::string& nRec) {
  xmlNode* inf = Child(nfe, "infNFe");
  // The Id is a three-character prefix followed by the key. It has to be at least that long,
  // because substr throws when it starts past the end.
  std::string key = Attribute(inf, "Id").substr(3);
  std::string version = Attribute(inf, "versao");
  auto reject = [&](int cStat, const std::string& digest = "", const std::string& reason = "") {
    return ProtocolXml(call, version, key, digest, "", cStat, reason);
  };

  SignatureResult signature = CheckSignature(nfe, "infNFe");
  if (signature.cStat != 0) return reject(signature.cStat);
  const std::string& digest = signature.digestValue;
  // An authorisation names the key's check digit 253; queries and events 236.
  if (!ValidAccessKey(key)) return reject(253, digest);
  // Once this holds, the parts split from the key equal the note's own fields, and the checks
  // below can use them in their place.
  if (KeyOfFields(inf) != key) return reject(502, digest);
  xmlNode* ide = Child(inf, "ide");
  if (ChildText(ide, "tpAmb") != call.environment) return reject(252, digest);
  AccessKey fields = AccessKey::Split(key);
  // CheckClientRoot and CheckNoteRules return zero to let the note pass and otherwise the cStat of
  // the rejection.
  if (int cStat = CheckClientRoot(call, fields.cnpj)) return reject(cStat, digest);
  // CheckSignature reports trust apart from its cStat, so a signature that verifies can still come
  // from a certificate outside the trusted roots.
  if (!signature.signerTrusted) return reject(290, digest);
  // The first eight digits of a CNPJ are shared by all branches of a company, so one branch's
  // certificate may sign for another.
  if (signature.signerCnpj.substr(0, 8) != fields.cnpj.substr(0, 8)) return reject(213, digest);
  if (int cStat = CheckNoteRules(fRules, inf, Child(nfe, "infNFeSupl"))) return reject(cStat, digest);
  std::string issued = ChildText(ide, "dhEmi");
  // A bare date gets midnight added so that it has the form of a date and time. When ParseDateTime
  // yields no value, neither limit is applied.
  if (issued.empty()) issued = ChildText(ide, "dEmi") + "T00:00:00";
  if (auto when = ParseDateTime(issued)) {
    if (*when < call.now - kOldestIssue) return reject(228, digest);
    if (*when > call.now + kFutureTolerance) return reject(703, digest);
  }
  long number = std::stol(fields.number);
  // Voided ranges include both ends, and the series are compared as numbers so that leading zeros
  // don't matter.
  for (const auto& voided : fVoidings)
    if (voided.cnpj == fields.cnpj && voided.model == fields.model && std::stol(voided.series) == std::stol(fields.series) &&
        number >= voided.first && number <= voided.last)
      return reject(206, digest);
  // The answer to a duplicate points to the first submission: by receipt when the note came in a
  // batch with one, otherwise by protocol.
  if (auto found = fNotes.find(key); found != fNotes.end())
    return reject(204, digest,
                  Reason(204) + (found->second.nRec.empty() ? " [nProt:" + found->second.nProt + "]"
                                                              : " [nRec:" + found->second.nRec + "]"));
  if (fDenials.count(key) != 0) return reject(kDeniedKey, digest);
  std::string index = NumberIndex(fields.cnpj, fields.model, fields.series, number);
  // A repeated key has been answered above, so an entry found here belongs to a different key with
  // the same issuer, model, series and number.
  if (auto found = fNumbers.find(index); found != fNumbers.end())
    return reject(539, digest, Reason(539) + " [chNFe:" + found->second + "]");
  // A denial carries a protocol of its own and takes the key and its number for good.
  if (const int denial = std::exchange(fSwitches.denyNext, 0)) {
    fNumbers[index] = key;
    return fDenials[key] = ProtocolXml(call, version, key, digest, NextProtocol(call, fields.cUF), denial, "");
  }

  Note& note = fNotes[key];
  note.key = key;
  note.version = version;
  note.cnpj = fields.cnpj;
  xmlNode* dest = Child(inf, "dest");
  note.destination = ChildText(dest, "CNPJ").empty() ? ChildText(dest, "CPF") : ChildText(dest, "CNPJ");
  note.nProt = NextProtocol(call, fields.cUF);
  note.nRec = nRec;
  // The stored text is made from a copy in which the note is the root, apart from the batch it
  // arrived in.
  XmlDoc own = CopyToDocument(nfe);
  note.nfeXml = Serialize(own.get(), xmlDocGetRootElement(own.get()));
  note.protXml = ProtocolXml(call, version, key, digest, note.nProt, 100, "");
  fNumbers[index] = key;
  // The recipient gets the summary; the complete note once it manifests.
  if (fSwitches.summaries) Hold("procNFe_v" + version + ".xsd", NoteProcess(note), {note.cnpj, note.destination}, key);
  Hold("resNFe_v1.01.xsd", NoteSummary(call, inf, key, digest, note.nProt), {note.destination}, key);
  return note.protXml;
}

// Both ways process the notes during this call. The synchronous answer, 104, carries the protocol
// itself; the other, 103, carries a receipt number under which QueryReceipt later finds the
// protocols.
Authority::Result Authority::Authorise(Call& call) {
  auto notes = Children(call.message, "NFe");
  bool synchronous = ChildText(call.message, "indSinc") == "1";
  std::string ns = std::string(" xmlns=\"") + kNfeNamespace + "\"";
  if (synchronous && notes.size() > 1) return StatusOnly(call, 452);
  // The parts common to both answers are split where cStat and xMotivo go, which keeps the
  // elements in order.
  std::string head = "<retEnviNFe" + ns + " versao=\"" + call.version + "\">" + Tag("tpAmb", call.environment) +
                     Tag("verAplic", kVerAplic);
  std::string tail = Tag("cUF", call.cUF) + Tag("dhRecbto", BrasiliaDateTime(call.now));

  // With syncAnswer103 set, a request for a synchronous answer is treated as an asynchronous one
  // and gets a receipt.
  if (synchronous && !fSwitches.syncAnswer103) {
    std::string protocol = ProcessNote(call, notes.front(), "");
    return {104, head + Tag("cStat", "104") + Tag("xMotivo", Reason(104)) + tail + protocol + "</retEnviNFe>"};
  }
  std::string nRec = NextReceipt(call.cUF);
  Receipt& receipt = fReceipts[nRec];
  receipt.cUF = call.cUF;
  // Number of queries to be answered 105 before the result is given: with 2, the third query gets
  // the protocols.
  receipt.pending = fSwitches.processingAnswers;
  // Protocols keep the order of the notes. If a batch holds the same note twice and the first is
  // authorised, the second gets 204 with this batch's own nRec.
  for (xmlNode* nfe : notes) receipt.protocols.push_back(ProcessNote(call, nfe, nRec));
  return {103, head + Tag("cStat", "103") + Tag("xMotivo", Reason(103)) + tail + "<infRec>" + Tag("nRec", nRec) +
                   Tag("tMed", "1") + "</infRec></retEnviNFe>"};
}

Authority::Result Authority::QueryReceipt(Call& call) {
  std::string nRec = ChildText(call.message, "nRec");
  if (Environment(call) != call.environment) return StatusOnly(call, 252);
  auto found = fReceipts.find(nRec);
  if (found == fReceipts.end()) return StatusOnly(call, 106);
  Receipt& receipt = found->second;
  // The query is answered with the cUF kept when the receipt was made, and this has to be set
  // before the 105 answer.
  call.cUF = receipt.cUF;
  if (receipt.pending > 0) {
    --receipt.pending;
    return StatusOnly(call, 105);
  }
  // The outer 104 says only that the batch was processed; each protocol has its own cStat, which
  // may be a rejection. The receipt is kept, so the query can be repeated.
  std::string xml = "<retConsReciNFe xmlns=\"" + std::string(kNfeNamespace) + "\" versao=\"" + call.version + "\">" +
                    Tag("tpAmb", call.environment) + Tag("verAplic", kVerAplic) + Tag("nRec", nRec) +
                    Tag("cStat", "104") + Tag("xMotivo", Reason(104)) + Tag("cUF", receipt.cUF) +
                    Tag("dhRecbto", BrasiliaDateTime(call.now));
  for (const auto& protocol : receipt.protocols) xml += protocol;
  return {104, xml + "</retConsReciNFe>"};
}

Authority::Result Authority::QueryProtocol(Call& call) {
  std::string key = ChildText(call.message, "chNFe");
  // The first two digits of the key are its cUF. They are taken before any check so that call.cUF
  // is already set for the error answers.
  call.cUF = key.substr(0, 2);
  if (Environment(call) != call.environment) return StatusOnly(call, 252);
  if (!ValidAccessKey(key)) return StatusOnly(call, 236);
  auto found = fNotes.find(key);
  // A denied key is in fDenials and not in fNotes. Only the finished protNFe text is stored, so
  // the status is cut from it: three digits after the seven characters of "<cStat>".
  if (auto denied = fDenials.find(key); found == fNotes.end() && denied != fDenials.end()) {
    const std::string cStat = denied->second.substr(denied->second.find("<cStat>") + 7, 3);
    return {std::stoi(cStat), "<retConsSitNFe xmlns=\"" + std::string(kNfeNamespace) + "\" versao=\"" + call.version +
                                  "\">" + Tag("tpAmb", call.environment) + Tag("verAplic", kVerAplic) +
                                  Tag("cStat", cStat) + Tag("xMotivo", Reason(std::stoi(cStat))) + Tag("cUF", call.cUF) +
                                  Tag("dhRecbto", BrasiliaDateTime(call.now)) + Tag("chNFe", key) + denied->second +
                                  "</retConsSitNFe>"};
  }
  if (found == fNotes.end()) return StatusOnly(call, 217);
  const Note& note = found->second;
  // The outer status comes from the note's record, while protXml is the protocol stored for it,
  // written by ProcessNote with 100.
  std::string xml = "<retConsSitNFe xmlns=\"" + std::string(kNfeNamespace) + "\" versao=\"" + call.version + "\">" +
                    Tag("tpAmb", call.environment) + Tag("verAplic", kVerAplic) +
                    Tag("cStat", std::to_string(note.cStat)) + Tag("xMotivo", Reason(note.cStat)) +
                    Tag("cUF", call.cUF) + Tag("dhRecbto", BrasiliaDateTime(call.now)) + Tag("chNFe", key) +
                    note.protXml;
  for (const auto& event : note.eventXml) xml += event;
  return {note.cStat, xml + "</retConsSitNFe>"};
}

}  // namespace fake_authority
