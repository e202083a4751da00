#pragma once

// An authorisation protocol (protNFe/infProt) and the builder of the authorised
// document nfeProc: the signed NFe element, copied byte for byte, joined with its
// protocol.

#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/codes/document_codes.h"
#include "fiscal/time/time_zones.h"
#include "fiscal/xml/gerador.h"
#include "platform/time/datetime.h"

namespace velnor {

inline constexpr std::string_view kNFeNamespace = "http://www.portalfiscal.inf.br/nfe";

// The values TProcNFe copies in Assign: everything but its element writer.
class TProtocolFields {
 public:
  bool operator==(const TProtocolFields&) const = default;

  // The fields of infProt taken from `source`: tpAmb, verAplic, chNFe,
  // dhRecbto, nProt, digVal, cStat, xMotivo, cMsg and xMsg.
  void TakeInfProt(const TProtocolFields& source);

  // Sources of the file mode: the NF-e, and a receipt-query or a note-query answer.
  std::string PathNFe;
  std::string PathRetConsReciNFe;
  std::string PathRetConsSitNFe;

  TpcnTipoAmbiente tpAmb{};
  // Its first two letters name the authorising state.
  std::string verAplic;
  std::string chNFe;
  TDateTime dhRecbto = 0;
  std::string nProt;
  std::string digVal;
  std::int32_t cStat = 0;
  std::string xMotivo;
  // Of the protocol and of nfeProc, such as "4.00".
  std::string Versao;
  std::int32_t cMsg = 0;
  std::string xMsg;

  // The NFe XML to wrap and the protNFe element to append.
  std::string XML_NFe;
  std::string XML_prot;
};

class TProcNFe : public TProtocolFields {
 public:
  TProcNFe() = default;
  TProcNFe(const TProcNFe&) = delete;
  TProcNFe& operator=(const TProcNFe&) = delete;

  void Assign(const TProcNFe& source) { TProtocolFields::operator=(source); }
  // The fields; the writer is not compared.
  bool operator==(const TProcNFe& other) const { return TProtocolFields::operator==(other); }

  // Builds nfeProc into Gerador.ArquivoFormatoXML, the writer started over first. With
  // XML_NFe and XML_prot both empty, the NF-e is read from PathNFe and the
  // protocol taken from PathRetConsReciNFe, from PathRetConsSitNFe, or from the
  // fields when neither is named; both are then stored in XML_NFe and XML_prot.
  // True when no alert was raised; nothing is written when one was.
  bool GerarXML();
  // GerarXML with XML_NFe the signed note without its XML declaration; a note
  // that opens with it is read where it stands, not copied (XML_NFe is then
  // left as it was).
  bool BuildFromSignedNote(const std::string& signedNote);

  // Receives nfeProc and the alerts.
  TGerador Gerador;
  // The time zone of a protocol written from the fields (the component's setting).
  TTimeZoneConf TimeZone;

 private:
  std::string LoadNFeText();
  std::string ProtocolFromReceiptFile();
  std::string ProtocolFromQueryFile();
  std::string ProtocolFromFields() const;
  void WriteNfeProc(std::string_view nfeText);
  // GerarXML with `nfe` in place of XML_NFe, and nothing read from files.
  bool BuildFromNote(std::string_view nfe);
};

// The first NFe element of the text, from "<NFe" (followed by a blank or ">") to
// the end of the next "</NFe>", within the text; empty when there is none.
std::string_view ExtractNFeElement(std::string_view xml);

}  // namespace velnor
