// Event reception: cancellation, correction letter, the recipient's
// manifestations and EPEC, checked against the notes the authority holds.

#include <cstdlib>

#include "tools/fake_authority/access_key.h"
#include "tools/fake_authority/authority.h"
#include "tools/fake_authority/clock_text.h"
#include "tools/fake_authority/reasons.h"
#include "tools/fake_authority/signature_check.h"

namespace fake_authority {
namespace {

constexpr const char* kCancellation = "110111";
constexpr const char* kCorrection = "110110";
constexpr const char* kEpec = "110140";
constexpr const char* kConfirmation = "210200";
constexpr const char* kAwareness = "210210";
constexpr const char* kNonRecognition = "210220";
constexpr const char* kNotCarriedOut = "210240";

bool IsManifestation(const std::string& type) {
  return type == kConfirmation || type == kAwareness || type == kNonRecognition || type == kNotCarriedOut;
}

// The manifestations after which the recipient may no longer declare mere awareness.
bool IsFinalManifestation(const std::string& type) {
  // Awareness is the only manifestation left out.
  return type == kConfirmation || type == kNonRecognition || type == kNotCarriedOut;
}

// The request schema of a batch whose events are all of `type`.
std::string EventSchema(const std::string& type) {
  if (type == kCorrection) return "envCCe_v1.00.xsd";
  if (type == kCancellation) return "envEventoCancNFe_v1.00.xsd";
  if (IsManifestation(type)) return "envConfRecebto_v1.00.xsd";
  if (type == kEpec) return "envEPEC_v1.00.xsd";
  // Also reached with an empty type, which is how ReceiveEvents marks a batch of mixed types.
  return "envEvento_v1.00.xsd";
}

std::string Author(const xmlNode* inf) {
  std::string cnpj = ChildText(inf, "CNPJ");
  return cnpj.empty() ? ChildText(inf, "CPF") : cnpj;
}

}  // namespace

// Returns 135 or 136 when the event is accepted, otherwise the rejection code. `reason` is filled
// only when the standard text needs a detail added. The checks run from the event alone
// (signature, environment, key, author) to those that depend on the note held, and the first
// failure decides the answer.
int Authority::CheckEvent(Call& call, xmlNode* evento, std::string& reason) {
  xmlNode* inf = Child(evento, "infEvento");
  std::string key = ChildText(inf, "chNFe");
  std::string type = ChildText(inf, "tpEvento");
  std::string sequence = ChildText(inf, "nSeqEvento");
  std::string author = Author(inf);
  SignatureResult signature = CheckSignature(evento, "infEvento");
  if (signature.cStat != 0) return signature.cStat;
  if (!signature.signerTrusted) return 290;
  if (ChildText(inf, "tpAmb") != call.environment) return 252;
  if (!ValidAccessKey(key)) return 236;
  // Only a 14-character author, a CNPJ, is compared with the client; an author given by CPF skips
  // this.
  if (author.size() == 14) {
    if (int cStat = CheckClientRoot(call, author)) return cStat;
  }
  std::string eventKey = type + "|" + sequence;
  if (type == kEpec) {
    // The first eight digits are the CNPJ's root, so any branch of the issuer may send the event.
    if (AccessKey::Split(key).cnpj.substr(0, 8) != author.substr(0, 8)) return 574;
    // An EPEC is accepted without looking for the note, hence 136 below. The insert both tests for
    // a duplicate and records the EPEC, so it has to stay the last check of this branch.
    if (!fEpecs.insert(key + "|" + eventKey).second) return 573;
    return 136;
  }
  auto found = fNotes.find(key);
  if (found == fNotes.end()) return 494;
  Note& note = found->second;
  if (type == kCancellation || type == kCorrection) {
    if (author.substr(0, 8) != note.cnpj.substr(0, 8)) return 574;
    // The key is type and sequence, such as "110110|1", so a second correction letter needs
    // sequence 2.
    if (note.events.count(eventKey) != 0) return 573;
    if (type == kCancellation) {
      // A note already cancelled also answers 573, which catches a repeated cancellation sent with
      // another sequence number.
      if (note.cStat != 100) return 573;
      if (ChildText(Child(inf, "detEvento"), "nProt") != note.nProt) {
        reason = Reason(222) + " [nProt:" + note.nProt + "]";
        return 222;
      }
    } else if (note.cStat != 100) {
      return 580;
    }
  } else if (IsManifestation(type)) {
    // Unlike the issuer's events, the whole number must match here, not just the root.
    if (author != note.destination) return 575;
    if (std::atoi(sequence.c_str()) > 1) return 594;  // one of each kind
    if (note.events.count(eventKey) != 0) return 573;
    if (note.cStat == 101 && type == kAwareness) return 650;
    if (note.cStat == 101 && type == kNonRecognition) return 651;
    // Entries look like "210200|1"; the part before the bar is the type. One confirmation,
    // non-recognition or not-carried-out event is enough to refuse a later awareness.
    if (type == kAwareness)
      for (const std::string& registered : note.events)
        if (IsFinalManifestation(registered.substr(0, registered.find('|')))) return 655;
  } else {
    return 491;
  }
  return 135;
}

// Validates the batch as a whole, then judges and registers its events one after another. A schema
// error rejects the batch with 215; after that each event gets its own retEvento, accepted or not.
Authority::Result Authority::ReceiveEvents(Call& call) {
  auto events = Children(call.message, "evento");
  std::string type = ChildText(Child(events.empty() ? nullptr : events.front(), "infEvento"), "tpEvento");
  for (xmlNode* evento : events)
    if (ChildText(Child(evento, "infEvento"), "tpEvento") != type) type.clear();
  std::string schema = EventSchema(type);
  std::string error = fSchemas.Validate(call.doc, schema);
  if (!error.empty()) return StatusOnly(call, 215, Reason(215) + " [" + error + "]");

  std::string cOrgao = ChildText(Child(events.front(), "infEvento"), "cOrgao");
  std::string answers;
  for (xmlNode* evento : events) {
    xmlNode* inf = Child(evento, "infEvento");
    std::string key = ChildText(inf, "chNFe");
    std::string eventType = ChildText(inf, "tpEvento");
    std::string reason;
    // Each event is registered before the next is checked, so the same cancellation twice in one
    // batch gets 135 and then 573.
    int cStat = CheckEvent(call, evento, reason);
    std::string description = ChildText(Child(inf, "detEvento"), "descEvento");  // xEvento takes 5 or more
    bool registered = cStat == 135 || cStat == 136;
    // A protocol number is drawn only for registered events, so rejected ones use none up. The
    // key's first two digits are its state code.
    std::string nProt = registered ? NextProtocol(call, key.substr(0, 2)) : "";
    std::string retEvento =
        "<retEvento versao=\"1.00\"><infEvento" + (nProt.empty() ? "" : " Id=\"ID" + nProt + "\"") + ">" +
        Tag("tpAmb", call.environment) + Tag("verAplic", kVerAplic) + Tag("cOrgao", ChildText(inf, "cOrgao")) +
        Tag("cStat", std::to_string(cStat)) + Tag("xMotivo", reason.empty() ? Reason(cStat) : reason) +
        Tag("chNFe", key) + Tag("tpEvento", eventType) +
        OptionalTag("xEvento", description.size() >= 5 ? description : "") +
        Tag("nSeqEvento", ChildText(inf, "nSeqEvento")) +
        // The EPEC answer names the state of its author.
        (eventType == kEpec ? Tag("cOrgaoAutor", ChildText(Child(inf, "detEvento"), "cOrgaoAutor")) : "") +
        Tag("dhRegEvento", BrasiliaDateTime(call.now)) +
        OptionalTag("nProt", nProt) + "</infEvento></retEvento>";
    answers += retEvento;
    // Rejected events have their answer in the batch by now, but must not change the note or reach
    // the parties.
    if (!registered) continue;

    XmlDoc own = CopyToDocument(evento);
    std::string proc = "<procEventoNFe xmlns=\"" + std::string(kNfeNamespace) + "\" versao=\"1.00\">" +
                       Serialize(own.get(), xmlDocGetRootElement(own.get())) + retEvento + "</procEventoNFe>";
    // The note's parties get the event; its author too only with the summaries switch.
    std::set<std::string> parties{Author(inf), AccessKey::Split(key).cnpj};
    // Stays null for an EPEC whose note is not held; the event is still distributed below.
    Note* note = nullptr;
    if (auto found = fNotes.find(key); found != fNotes.end()) {
      note = &found->second;
      // Must have the same form as eventKey in CheckEvent, or duplicates would no longer be found.
      note->events.insert(eventType + "|" + ChildText(inf, "nSeqEvento"));
      note->eventXml.push_back(proc);
      // From here on CheckEvent refuses a further cancellation with 573 and a correction with 580.
      if (eventType == kCancellation) note->cStat = 101;
      parties.insert(note->destination);
      if (fSwitches.summaries && !note->destination.empty())
        Hold("resEvento_v1.01.xsd", EventSummary(call, inf, nProt), {note->destination}, key);
    }
    // Without summaries a recipient's manifestation goes to the issuer alone, since the recipient
    // is its author.
    if (!fSwitches.summaries) parties.erase(Author(inf));
    Hold("procEventoNFe_v1.00.xsd", proc, std::move(parties), key);
    // Awareness or confirmation releases the complete note to the recipient.
    if (note != nullptr && !fSwitches.summaries && !note->released &&
        (eventType == kAwareness || eventType == kConfirmation)) {
      // Set so that a confirmation following an awareness does not queue the complete note a
      // second time.
      note->released = true;
      Hold("procNFe_v" + note->version + ".xsd", NoteProcess(*note), {note->destination}, key);
    }
  }
  // The batch status is 128 even when every event in it was rejected; the outcomes are in the
  // answers.
  std::string xml = "<retEnvEvento xmlns=\"" + std::string(kNfeNamespace) + "\" versao=\"1.00\">" +
                    Tag("idLote", ChildText(call.message, "idLote")) + Tag("tpAmb", call.environment) +
                    Tag("verAplic", kVerAplic) + Tag("cOrgao", cOrgao) + Tag("cStat", "128") +
                    Tag("xMotivo", Reason(128)) + answers + "</retEnvEvento>";
  return {128, xml};
}

}  // namespace fake_authority
