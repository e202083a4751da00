// Service status, number voiding, DF-e distribution, registry query and CSC
// administration.

#include "tools/fake_authority/access_key.h"
#include "tools/fake_authority/authority.h"
#include "tools/fake_authority/clock_text.h"
#include "tools/fake_authority/reasons.h"
#include "tools/fake_authority/signature_check.h"
#include "tools/fake_authority/soap_envelope.h"

namespace fake_authority {
namespace {

// Upper limit for one distNSU answer. The client fetches the rest by asking again from the ultNSU
// it was given.
constexpr std::size_t kDocumentsPerAnswer = 50;

// Begins with a space so that it can follow an element name directly.
std::string Namespace() { return std::string(" xmlns=\"") + kNfeNamespace + "\""; }

}  // namespace

Authority::Result Authority::ServiceStatus(Call& call) {
  if (Environment(call) != call.environment) return StatusOnly(call, 252);
  std::string xml = "<retConsStatServ" + Namespace() + " versao=\"" + call.version + "\">" +
                    Tag("tpAmb", call.environment) + Tag("verAplic", kVerAplic) + Tag("cStat", "107") +
                    Tag("xMotivo", Reason(107)) + Tag("cUF", call.cUF) + Tag("dhRecbto", BrasiliaDateTime(call.now)) +
                    Tag("tMed", "1") + "</retConsStatServ>";
  return {107, xml};
}

// A range is recorded only after the signature, the issuer, the earlier voidings and the numbers
// in use have all been checked, so a refused request leaves fVoidings as it was.
Authority::Result Authority::VoidNumbers(Call& call) {
  xmlNode* inf = Child(call.message, "infInut");
  SignatureResult signature = CheckSignature(call.message, "infInut");
  if (signature.cStat != 0) return StatusOnly(call, signature.cStat);
  if (!signature.signerTrusted) return StatusOnly(call, 290);
  if (Environment(call) != call.environment) return StatusOnly(call, 252);
  std::string cnpj = ChildText(inf, "CNPJ");
  // Three zeros bring a CPF to fourteen digits, the form in which the access key holds the issuer.
  // The comparisons with fNumbers below depend on it.
  if (cnpj.empty()) cnpj = "000" + ChildText(inf, "CPF");
  if (int cStat = CheckClientRoot(call, cnpj)) return StatusOnly(call, cStat);
  if (signature.signerCnpj.substr(0, 8) != cnpj.substr(0, 8)) return StatusOnly(call, 213);
  // The last field, the answer, stays empty until the protocol number is known.
  Voiding wanted{cnpj, ChildText(inf, "mod"), ChildText(inf, "serie"), std::stol(ChildText(inf, "nNFIni")),
                 std::stol(ChildText(inf, "nNFFin")), ""};
  if (wanted.last < wanted.first) return StatusOnly(call, 999, Reason(999) + " [nNFFin menor que nNFIni]");
  for (const auto& voided : fVoidings) {
    if (voided.cnpj != wanted.cnpj || voided.model != wanted.model || std::stol(voided.series) != std::stol(wanted.series))
      continue;
    // The same range again is a repeat, answered with the first answer and its original protocol
    // under status 563. The change is made on a copy, so the stored text keeps the 102 that the
    // next repeat searches for. The 18 is the length of "<cStat>102</cStat>".
    if (voided.first == wanted.first && voided.last == wanted.last) {
      std::string answer = voided.answer;
      answer.replace(answer.find("<cStat>102</cStat>"), 18, "<cStat>563</cStat>");
      answer.replace(answer.find(Reason(102)), Reason(102).size(), Reason(563));
      return {563, answer};
    }
    // Two ranges overlap when each begins no later than the other ends: 10 to 20 and 15 to 25 do,
    // 10 to 20 and 21 to 30 don't. The exact match must be tested first, since it would also pass
    // this test.
    if (voided.first <= wanted.last && wanted.first <= voided.last) return StatusOnly(call, 256);
  }
  // Numbers taken by a note, authorised or denied.
  for (const auto& [index, key] : fNumbers) {
    // Issuer, model, series and number are read back from the key, so the index text never has to
    // be parsed.
    AccessKey fields = AccessKey::Split(key);
    long number = std::stol(fields.number);
    if (fields.cnpj == wanted.cnpj && fields.model == wanted.model &&
        std::stol(fields.series) == std::stol(wanted.series) && number >= wanted.first && number <= wanted.last)
      return StatusOnly(call, 241);
  }
  std::string nProt = NextProtocol(call, call.cUF);
  // The answer names the issuer by the element the request used, because cnpj may hold a padded
  // CPF.
  std::string issuer = ChildText(inf, "CNPJ").empty() ? Tag("CPF", ChildText(inf, "CPF")) : Tag("CNPJ", cnpj);
  // The whole answer is kept with the range, as a repeated request is answered from it.
  wanted.answer = "<retInutNFe" + Namespace() + " versao=\"" + call.version + "\"><infInut Id=\"ID" + nProt + "\">" +
                  Tag("tpAmb", call.environment) + Tag("verAplic", kVerAplic) + Tag("cStat", "102") +
                  Tag("xMotivo", Reason(102)) + Tag("cUF", call.cUF) + Tag("ano", ChildText(inf, "ano")) + issuer +
                  Tag("mod", wanted.model) + Tag("serie", wanted.series) + Tag("nNFIni", ChildText(inf, "nNFIni")) +
                  Tag("nNFFin", ChildText(inf, "nNFFin")) + Tag("dhRecbto", BrasiliaDateTime(call.now)) +
                  Tag("nProt", nProt) + "</infInut></retInutNFe>";
  fVoidings.push_back(wanted);
  return {102, wanted.answer};
}

// Takes one of three queries: a single NSU, an access key, or everything after a given NSU. All
// three choose only documents whose parties include the asker, so a document held for others looks
// the same as none, 137.
Authority::Result Authority::Distribute(Call& call) {
  if (Environment(call) != call.environment) return StatusOnly(call, 252);
  std::string party = ChildText(call.message, "CNPJ");
  if (party.empty()) party = ChildText(call.message, "CPF");
  // For a CNPJ only the eight-digit root has to agree with the client's, so one branch may ask for
  // another.
  if (party.size() == 14 && party.substr(0, 8) != call.client.cnpj.substr(0, 8)) return StatusOnly(call, 593);

  std::vector<const HeldDocument*> chosen;
  long lastNsu = 0;
  if (xmlNode* one = Child(call.message, "consNSU")) {
    long nsu = std::stol(ChildText(one, "NSU"));
    // fNsu is the highest number in use, so asking beyond it is an error and not an empty result.
    if (nsu > fNsu) return StatusOnly(call, 589);
    for (const auto& held : fHeld)
      if (held.nsu == nsu && held.parties.count(party)) chosen.push_back(&held);
    lastNsu = nsu;
  } else if (xmlNode* byKey = Child(call.message, "consChNFe")) {
    // The complete note when the party may have it, else its summary.
    std::string key = ChildText(byKey, "chNFe");
    if (!ValidAccessKey(key)) return StatusOnly(call, 236);
    // The schema is matched by its beginning because the stored name goes on with a version, as in
    // "resNFe_v1.01.xsd". The search stops at the first kind that gives a match, so the two are
    // never mixed.
    for (const char* schema : {"procNFe", "resNFe"}) {
      for (const auto& held : fHeld)
        if (held.key == key && held.parties.count(party) && held.schema.rfind(schema, 0) == 0) chosen.push_back(&held);
      if (!chosen.empty()) break;
    }
  } else {
    lastNsu = std::stol(ChildText(Child(call.message, "distNSU"), "ultNSU"));
    if (lastNsu > fNsu) return StatusOnly(call, 589);
    // Taking the first fifty matches and reporting the NSU of the last needs fHeld in ascending
    // NSU order; otherwise the next query would skip documents.
    for (const auto& held : fHeld)
      if (held.nsu > lastNsu && held.parties.count(party) && chosen.size() < kDocumentsPerAnswer) chosen.push_back(&held);
  }
  // With documents 1 to 120 all held for the party, queries starting from 0 report 50, then 100,
  // then 120.
  if (!chosen.empty()) lastNsu = chosen.back()->nsu;
  // When nothing is left for the party, ultNSU moves up to maxNSU. This tells the client that it
  // has caught up, even if the last numbers belong to other parties.
  if (Child(call.message, "distNSU") && chosen.empty()) lastNsu = fNsu;
  int cStat = chosen.empty() ? 137 : 138;
  std::string xml = "<retDistDFeInt" + Namespace() + " versao=\"" + call.version + "\">" +
                    Tag("tpAmb", call.environment) + Tag("verAplic", kVerAplic) + Tag("cStat", std::to_string(cStat)) +
                    Tag("xMotivo", Reason(cStat)) + Tag("dhResp", BrasiliaDateTime(call.now)) +
                    Tag("ultNSU", NsuText(lastNsu)) + Tag("maxNSU", NsuText(fNsu));
  if (!chosen.empty()) {
    xml += "<loteDistDFeInt>";
    for (const HeldDocument* held : chosen)
      xml += "<docZip NSU=\"" + NsuText(held->nsu) + "\" schema=\"" + held->schema + "\">" +
             Packed(held->xml, held->nsu) + "</docZip>";
    xml += "</loteDistDFeInt>";
  }
  return {cStat, xml + "</retDistDFeInt>"};
}

// There is no registry behind this: a taxpayer is known when it is the client itself or appears in
// a stored note. The registration data in the answer is fixed, with a name built from the number
// asked for.
Authority::Result Authority::QueryRegistry(Call& call) {
  xmlNode* infCons = Child(call.message, "infCons");
  std::string uf = ChildText(infCons, "UF");
  std::string cnpj = ChildText(infCons, "CNPJ");
  std::string cpf = ChildText(infCons, "CPF");
  bool known = false;
  if (!cnpj.empty()) {
    // The check digits matter only for the client's own number; the loop below accepts a number
    // because a note already holds it.
    known = ValidCnpj(cnpj) && cnpj == call.client.cnpj;
    for (const auto& [key, note] : fNotes) known = known || note.cnpj == cnpj || note.destination == cnpj;
  } else if (!cpf.empty()) {
    for (const auto& [key, note] : fNotes) known = known || note.destination == cpf;
  }
  if (!known) return StatusOnly(call, 259);
  std::string id = cnpj.empty() ? Tag("CPF", cpf) : Tag("CNPJ", cnpj);
  std::string xml = "<retConsCad" + Namespace() + " versao=\"2.00\"><infCons>" + Tag("verAplic", kVerAplic) +
                    Tag("cStat", "111") + Tag("xMotivo", Reason(111)) + Tag("UF", uf) + id +
                    Tag("dhCons", BrasiliaDateTime(call.now)) + Tag("cUF", call.cUF) + "<infCad>" +
                    Tag("IE", "ISENTO") + id + Tag("UF", uf) + Tag("cSit", "1") + Tag("indCredNFe", "1") +
                    Tag("indCredCTe", "4") + Tag("xNome", "CONTRIBUINTE " + (cnpj.empty() ? cpf : cnpj)) +
                    "</infCad></infCons></retConsCad>";
  return {111, xml};
}

// Operation 1 lists the codes, 2 adds one and 3 revokes one. The variable shown collects what the
// answer will list: all codes for 1, the single code concerned for 2 and 3.
Authority::Result Authority::AdministerCsc(Call& call) {
  std::string tpAmb = ChildText(call.message, "tpAmb");
  std::string indOp = ChildText(call.message, "indOp");
  std::string root = ChildText(call.message, "raizCNPJ");
  if ((tpAmb != "1" && tpAmb != "2") || (indOp != "1" && indOp != "2" && indOp != "3") || root.size() != 8 ||
      !AllDigits(root))
    return StatusOnly(call, 215);
  // dadosCsc goes with a revocation only.
  if ((indOp == "3") != (Child(call.message, "dadosCsc") != nullptr)) return StatusOnly(call, 215);
  if (tpAmb != call.environment) return StatusOnly(call, 252);
  if (root != call.client.cnpj.substr(0, 8)) return StatusOnly(call, 213);
  // Each company root has separate codes for each environment.
  auto& codes = fCsc[root + call.environment];
  // An empty set gets code 1 before any operation, so a first listing isn't empty and rbegin below
  // has an element to read. The same happens on the next request after the last code was revoked.
  if (codes.empty()) codes[1] = "CSC" + root + "0000000001";
  int cStat = 150;
  std::map<int, std::string> shown = codes;
  if (indOp == "2") {
    // The new id is one above the highest present: with 1 and 3 it is 4, and the gap isn't filled.
    int id = codes.rbegin()->first + 1;
    codes[id] = "CSC" + root + NsuText(id).substr(5);
    shown = {{id, codes[id]}};
    cStat = 151;
  } else if (indOp == "3") {
    xmlNode* data = Child(call.message, "dadosCsc");
    // Leading zeros are accepted, so "000002" finds 2. Missing or non-numeric text gives 0, which
    // matches no code because ids start at 1.
    int id = std::atoi(ChildText(data, "idCsc").c_str());
    auto found = codes.find(id);
    // A revocation has to name both the id and its code.
    if (found == codes.end() || found->second != ChildText(data, "codigoCsc"))
      return StatusOnly(call, 999, Reason(999) + " [CSC não encontrado]");
    // The entry is copied before the erase, which makes the iterator invalid.
    shown = {*found};
    codes.erase(found);
    cStat = 152;
  }
  std::string xml = "<retAdmCscNFCe" + Namespace() + " versao=\"" + call.version + "\">" +
                    Tag("tpAmb", call.environment) + Tag("indOp", indOp) + Tag("cStat", std::to_string(cStat)) +
                    Tag("xMotivo", Reason(cStat));
  for (const auto& [id, code] : shown) {
    std::string idText = std::to_string(id);
    // Ids are written with six digits, 12 as "000012". The subtraction needs an id of no more than
    // six digits.
    xml += "<dadosCsc>" + Tag("idCsc", std::string(6 - idText.size(), '0') + idText) + Tag("codigoCsc", code) +
           "</dadosCsc>";
  }
  return {cStat, xml + "</retAdmCscNFCe>"};
}

}  // namespace fake_authority
