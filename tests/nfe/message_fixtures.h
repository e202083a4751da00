/*
 * Supplies the values and documents that the message tests share: an access key with the CNPJ
 * inside it, a CPF, the namespace attribute, paths into two schema folders and a complete event
 * document. RegisteredEvent nests the result of PlaceholderSignature in its evento element and
 * passes it the Id it has just written, so the signature's Reference names that element.
 * Everything is inline and no function keeps state.
 */
#pragma once

// Values and documents shared by the web-service message tests.

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/test_paths.h"

namespace velnor::test {

// A valid access key of state 35, model 55, and the CNPJ and CPF it may carry.
inline constexpr std::string_view kMessageKey = "35190311222333000181550010000001231123456703";
// Digits 7 to 20 of kMessageKey are this number, so changing one means changing the other and the
// key's check digit.
inline constexpr std::string_view kMessageCNPJ = "11222333000181";
inline constexpr std::string_view kMessageCPF = "12345678909";

// Holds the whole attribute, name and quotes included, ready to be pasted into a start tag after a
// space.
inline constexpr std::string_view kNFeXmlns = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";

// Expects a bare file name: operator/ drops the folder when its right side is an absolute path.
inline std::filesystem::path Xsd4(std::string_view file) {
  return SchemasDir() / "PL_009_V4" / std::string(file);
}
inline std::filesystem::path Xsd310(std::string_view file) {
  return SchemasDir() / "PL_008i2" / std::string(file);
}

// A Signature element with placeholder Base64 values.
inline std::string PlaceholderSignature(std::string_view uri) {
  // Nothing here is computed from a document, so the result cannot pass a signature check. The uri
  // goes in unescaped and must bring its own leading #.
  return "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
         "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
         "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
         "<Reference URI=\"" +
         std::string(uri) +
         "\"><Transforms>"
         "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
         "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
         "</Transforms><DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
         "<DigestValue>AAAA</DigestValue></Reference></SignedInfo>"
         "<SignatureValue>QUJD</SignatureValue><KeyInfo><X509Data>"
         "<X509Certificate>REVG</X509Certificate></X509Data></KeyInfo></Signature>";
}

// A registered event of the note `key` (procEventoNFe, as the authority stores it).
inline std::string RegisteredEvent(std::string_view key, std::string_view tpEvento,
                                   std::string_view description, std::string_view nProt) {
  // Prefix, event type, key and sequence: ID, 110111, 44 digits and 01 make 54 characters. The 01
  // has to match the fixed nSeqEvento of 1 below.
  const std::string id = "ID" + std::string(tpEvento) + std::string(key) + "01";
  // The arguments are not escaped, so a description with & or < would break the XML. The protocol
  // in detEvento is fixed; nProt goes into retEvento.
  return "<procEventoNFe versao=\"1.00\" " + std::string(kNFeXmlns) +
         "><evento versao=\"1.00\"><infEvento Id=\"" + id +
         "\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>" +
         std::string(key) + "</chNFe><dhEvento>2019-03-20T10:00:00-03:00</dhEvento><tpEvento>" +
         std::string(tpEvento) +
         "</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>"
         "<detEvento versao=\"1.00\"><descEvento>" +
         std::string(description) +
         "</descEvento><nProt>135190000000001</nProt><xJust>Cancelamento por erro de digitacao"
         "</xJust></detEvento></infEvento>" +
         PlaceholderSignature("#" + id) +
         "</evento><retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SP-1.0"
         "</verAplic><cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e "
         "vinculado a NF-e</xMotivo><chNFe>" +
         std::string(key) + "</chNFe><tpEvento>" + std::string(tpEvento) + "</tpEvento><xEvento>" +
         std::string(description) +
         "</xEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>2019-03-20T10:00:05-03:00"
         "</dhRegEvento><nProt>" +
         std::string(nProt) +
         "</nProt></infEvento></retEvento>"
         "</procEventoNFe>";
}

}  // namespace velnor::test
