/*
 * Converts between state acronyms and codes, and writes the INI text that points a client at the
 * local authority. Each environment gets an NF-e section for the state, one for "AN" and an NFC-e
 * section for the state, all filled from the shared service table. The paths start with
 * "/producao/" or "/homologacao/", the two prefixes the authority serves.
 */
#include "tools/fake_authority/address_table.h"

#include <map>

#include "tools/fake_authority/service_table.h"

namespace fake_authority {

namespace {

const std::map<std::string, std::string>& StateCodes() {
  static const std::map<std::string, std::string> codes = {
      {"RO", "11"}, {"AC", "12"}, {"AM", "13"}, {"RR", "14"}, {"PA", "15"}, {"AP", "16"}, {"TO", "17"},
      {"MA", "21"}, {"PI", "22"}, {"CE", "23"}, {"RN", "24"}, {"PB", "25"}, {"PE", "26"}, {"AL", "27"},
      {"SE", "28"}, {"BA", "29"}, {"MG", "31"}, {"ES", "32"}, {"RJ", "33"}, {"SP", "35"}, {"PR", "41"},
      {"SC", "42"}, {"RS", "43"}, {"MS", "50"}, {"MT", "51"}, {"GO", "52"}, {"DF", "53"}};
  return codes;
}

}  // namespace

std::string StateCode(const std::string& uf) {
  auto found = StateCodes().find(uf);
  return found != StateCodes().end() ? found->second : "";
}

std::string StateAcronym(const std::string& code) {
  // The map is ordered by acronym, so the reverse lookup walks through it comparing codes.
  for (const auto& [uf, number] : StateCodes())
    if (number == code) return uf;
  return "";
}

std::string AddressTableText(const std::string& uf, int port, const PublishedAddresses& published) {
  const std::string base = "https://127.0.0.1:" + std::to_string(port) + "/";
  std::string text = "; Addresses of the fake tax authority on 127.0.0.1:" + std::to_string(port) + "\r\n";
  struct Environment {
    const char* letter;
    const char* path;
  };
  for (const Environment& environment : {Environment{"P", "producao"}, Environment{"H", "homologacao"}}) {
    for (const std::string& model : {std::string("NFe"), std::string("NFCe")}) {
      for (const std::string& authority : {uf, std::string("AN")}) {
        // NFC-e gets no national section; its only section is the state's.
        if (model == "NFCe" && authority == "AN") continue;
        text += "\r\n[" + model + "_" + authority + "_" + environment.letter + "]\r\n";
        for (const auto& entry : Services()) {
          std::string url = base + environment.path + "/" + std::string(entry.wsdlNames.front());
          for (auto key : entry.tableKeys) text += std::string(key) + "=" + url + "\r\n";
        }
        if (model == "NFCe") {
          // The published addresses are looked up by environment code, "1" for production and "2"
          // for homologation, not by the letter used in the section name.
          const std::string code = environment.letter == std::string("P") ? "1" : "2";
          std::string qrCode = published.QrCode(uf, code);
          std::string consultation = published.Consultation(uf, code);
          // Each address falls back to a local one on its own, so both keys are written with a
          // value even when only one is published.
          if (qrCode.empty()) qrCode = base + environment.path + "/qrcode";
          if (consultation.empty()) consultation = base + environment.path + "/consulta";
          text += "URL-QRCode=" + qrCode + "\r\n";
          text += "URL-ConsultaNFCe=" + consultation + "\r\n";
        }
      }
    }
  }
  return text;
}

}  // namespace fake_authority
