/*
 * Builds the XML requests the tests send by joining and replacing text, without an XML parser. A
 * note begins as a sample element that is read once and cached; its key fields are then
 * overwritten, and the signing functions pass the finished text to SignAsCompany. Signing comes
 * last, because a later change inside the signed element would no longer match its digest. The key
 * and the fields it repeats are both taken from one NoteFields, which keeps them in agreement.
 * Values go in as given, with no XML escaping, so callers must pass text that is valid as element
 * content.
 */
#include "tests/fake_authority/messages.h"

#include <openssl/evp.h>

#include <regex>
#include <stdexcept>

#include "tests/fake_authority/xml_signer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_pki.h"
#include "tests/support/access_key_digit.h"

namespace velnor::test {
namespace {

// Text already as wide as `width` comes back whole, not cut, and the comparison keeps the unsigned
// subtraction from wrapping. Pad("7", 3) gives "007" and Pad("1234", 3) gives "1234".
std::string Pad(const std::string& text, std::size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, '0') + text;
}

std::string Company(const std::string& cnpj) { return cnpj.empty() ? TestPki().cnpj : cnpj; }

// <CNPJ> of the party, or <CPF> when it has 11 digits; the test company when empty.
std::string PartyTag(const std::string& party) {
  const std::string digits = Company(party);
  // Only the length decides the tag: the digits are not checked here, so a test can pass a party
  // with wrong check digits.
  const char* tag = digits.size() == 11 ? "CPF" : "CNPJ";
  return std::string("<") + tag + ">" + digits + "</" + tag + ">";
}

// The NFe element of an authorised sample, on one line and without its signature.
std::string LoadSampleNote(const char* file) {
  std::string text = ReadBytes(SamplesDir() / file);
  auto start = text.find("<NFe");
  auto end = text.find("</NFe>");
  if (start == std::string::npos || end == std::string::npos) throw std::runtime_error("amostra sem NFe");
  // The 6 is the length of "</NFe>", so the closing tag is kept and whatever surrounds the note in
  // the sample file is dropped.
  text = text.substr(start, end + 6 - start);
  // Only white space between two tags goes; spaces inside a value stay.
  text = std::regex_replace(text, std::regex(">\\s+<"), "><");
  // The sample's own signature could not match a note whose fields are replaced, and signing adds
  // a new one later.
  text = std::regex_replace(text, std::regex("<Signature[\\s\\S]*</Signature>"), "");
  // The start tag is rewritten whole, so the note declares the namespace itself even if the sample
  // had it on an outer element.
  return std::regex_replace(text, std::regex("^<NFe[^>]*>"), std::string("<NFe xmlns=\"") + kNfeNs + "\">");
}

// Both samples are loaded at the first call, whichever layout is asked for, so both files must be
// present. Any layout other than "3.10" gets the layout 4 note. The result is a reference to the
// cached text, which callers copy before editing.
const std::string& SampleNote(const std::string& layout) {
  static const std::string note4 = LoadSampleNote("nfe_layout4_com_prot.xml");
  static const std::string note3 = LoadSampleNote("2017protocoled.xml");
  return layout == "3.10" ? note3 : note4;
}

// Replaces the content of the first element `tag` at or after `from` and keeps its tags. Only a
// start tag without attributes matches. With tag "nNF" and value "12", "<nNF>5</nNF>" becomes
// "<nNF>12</nNF>". A missing element throws, so a sample that lacks a field stops the test instead
// of going out unchanged.
std::string ReplaceFirst(const std::string& text, const std::string& tag, const std::string& value,
                         std::size_t from = 0) {
  std::string open = "<" + tag + ">";
  auto at = text.find(open, from);
  // When the start tag is missing, `at` is npos and this search finds nothing either, so one test
  // below covers both cases.
  auto end = text.find("</" + tag + ">", at);
  if (at == std::string::npos || end == std::string::npos) throw std::runtime_error("amostra sem " + tag);
  return text.substr(0, at + open.size()) + value + text.substr(end);
}

}  // namespace

std::string NoteKey(const NoteFields& fields) {
  // Takes the year's last two digits and the month by position: "2026-03-10T09:55:00-03:00" gives
  // "2603". dhEmi must therefore start with YYYY-MM.
  std::string yearMonth = fields.dhEmi.substr(2, 2) + fields.dhEmi.substr(5, 2);
  // The parts make 43 digits: 2 of cUF, 4 of year and month, 14 of CNPJ, 2 of model, 3 of series,
  // 9 of number, the fixed "1" and 8 of code. Only series and number are padded, so the other
  // fields must come at full width.
  std::string body = fields.cUF + yearMonth + Company(fields.cnpj) + fields.model +
                     Pad(std::to_string(fields.series), 3) +
                     Pad(std::to_string(fields.number), 9) + "1" + fields.code;
  return test::WithCheckDigit(body);
}

std::string UnsignedNote(const NoteFields& fields) {
  std::string key = NoteKey(fields);
  std::string note = SampleNote(fields.layout);
  // The key is also the note's Id, which the signature refers to. The pattern needs exactly 44
  // digits in the sample; without a match the text stays as it was, with no exception.
  note = std::regex_replace(note, std::regex("Id=\"NFe[0-9]{44}\""), "Id=\"NFe" + key + "\"");
  note = ReplaceFirst(note, "cUF", fields.cUF);
  note = ReplaceFirst(note, "cNF", fields.code);
  note = ReplaceFirst(note, "mod", fields.model);
  note = ReplaceFirst(note, "serie", std::to_string(fields.series));
  note = ReplaceFirst(note, "nNF", std::to_string(fields.number));
  note = ReplaceFirst(note, "dhEmi", fields.dhEmi);
  // The exit time follows the issue time; otherwise the sample's older date would remain beside
  // the new one.
  note = ReplaceFirst(note, "dhSaiEnt", fields.dhEmi);
  // Index 43 is the last of the key's 44 digits, the check digit that cDV repeats.
  note = ReplaceFirst(note, "cDV", key.substr(43));
  note = ReplaceFirst(note, "tpAmb", fields.tpAmb);
  // The search starts at the issuer's element, so a CNPJ that stands earlier in the note is left
  // alone.
  note = ReplaceFirst(note, "CNPJ", Company(fields.cnpj), note.find("<emit>"));
  if (!fields.recipient.empty()) {
    // The whole element is replaced, not just its content, because an 11-digit recipient turns
    // CNPJ into CPF. The 7 is the length of "</CNPJ>". The sample's recipient must be identified
    // by a CNPJ for this to find it.
    const std::size_t start = note.find("<CNPJ>", note.find("<dest>"));
    note.replace(start, note.find("</CNPJ>", start) + 7 - start, PartyTag(fields.recipient));
  }
  return note;
}

std::string SignedNote(const NoteFields& fields) { return SignAsCompany(UnsignedNote(fields), "infNFe"); }

std::string SignedNfce(NoteFields fields, const std::string& qrCode, const std::string& firstItem) {
  // `fields` is a copy, so the caller's model is untouched. The model is part of the key and has
  // to be set before UnsignedNote; a QR code passed in must likewise be made from a key with model
  // 65.
  fields.model = "65";
  std::string note = ReplaceFirst(UnsignedNote(fields), "xProd", firstItem);
  if (!qrCode.empty()) {
    // The supplement goes right after "</infNFe>" (9 characters), beside the signed element and
    // not inside it. CDATA lets the address carry characters such as & without escaping.
    const std::size_t end = note.find("</infNFe>") + 9;
    note.insert(end, "<infNFeSupl><qrCode><![CDATA[" + qrCode +
                         "]]></qrCode><urlChave>www.nfce.fazenda.sp.gov.br/consulta</urlChave></infNFeSupl>");
  }
  return SignAsCompany(note, "infNFe");
}

std::string NfceQrCode(const std::string& address, const std::string& key, const std::string& tpAmb, int idToken,
                       const std::string& csc) {
  // The CSC is appended to the hashed text only, with no separator, and is not part of the
  // returned address. For tpAmb "2" and identifier 1 the parameters read key|2|2|1.
  const std::string parameters = key + "|2|" + tpAmb + "|" + std::to_string(idToken);
  const std::string hashed = parameters + csc;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(hashed.data(), hashed.size(), digest, &size, EVP_sha1(), nullptr);
  std::string hash;
  for (unsigned int i = 0; i < size; ++i) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // High half first, in upper case: a byte 0xAF becomes "AF". The 20 bytes of a SHA-1 digest
    // give 40 characters.
    hash += kHex[digest[i] >> 4];
    hash += kHex[digest[i] & 15];
  }
  return address + "?p=" + parameters + "|" + hash;
}

std::string Batch(const std::vector<std::string>& notes, bool synchronous, const std::string& idLote,
                  const std::string& layout) {
  std::string batch = std::string("<enviNFe xmlns=\"") + kNfeNs + "\" versao=\"" + layout + "\"><idLote>" + idLote +
                      "</idLote><indSinc>" + (synchronous ? "1" : "0") + "</indSinc>";
  // Notes go in exactly as signed, since reformatting them would break their signatures. Their
  // layout is not compared with `layout`, so the caller keeps the two equal.
  for (const auto& note : notes) batch += note;
  return batch + "</enviNFe>";
}

std::string StatusRequest(const std::string& tpAmb, const std::string& version) {
  return std::string("<consStatServ xmlns=\"") + kNfeNs + "\" versao=\"" + version + "\"><tpAmb>" + tpAmb +
         "</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>";
}

std::string ReceiptQuery(const std::string& nRec, const std::string& tpAmb) {
  return std::string("<consReciNFe xmlns=\"") + kNfeNs + "\" versao=\"4.00\"><tpAmb>" + tpAmb + "</tpAmb><nRec>" +
         nRec + "</nRec></consReciNFe>";
}

std::string ProtocolQuery(const std::string& key, const std::string& tpAmb) {
  return std::string("<consSitNFe xmlns=\"") + kNfeNs + "\" versao=\"4.00\"><tpAmb>" + tpAmb +
         "</tpAmb><xServ>CONSULTAR</xServ><chNFe>" + key + "</chNFe></consSitNFe>";
}

std::string SignedEvent(const std::string& key, const std::string& tpEvento, int sequence, const std::string& detail,
                        const std::string& tpAmb, const std::string& cOrgao, const std::string& author) {
  // The Id needs two digits while nSeqEvento takes the plain number: sequence 1 ends the Id with
  // "01" and fills the element with "1".
  std::string seq = Pad(std::to_string(sequence), 2);
  std::string event = std::string("<evento xmlns=\"") + kNfeNs + "\" versao=\"1.00\"><infEvento Id=\"ID" + tpEvento +
                      key + seq + "\"><cOrgao>" + cOrgao + "</cOrgao><tpAmb>" + tpAmb + "</tpAmb>" +
                      PartyTag(author) + "<chNFe>" + key + "</chNFe><dhEvento>" + kIssued +
                      "</dhEvento><tpEvento>" + tpEvento + "</tpEvento><nSeqEvento>" + std::to_string(sequence) +
                      "</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">" + detail +
                      "</detEvento></infEvento></evento>";
  return SignAsCompany(event, "infEvento");
}

std::string EventBatch(const std::vector<std::string>& events, const std::string& idLote) {
  std::string batch = std::string("<envEvento xmlns=\"") + kNfeNs + "\" versao=\"1.00\"><idLote>" + idLote + "</idLote>";
  for (const auto& event : events) batch += event;
  return batch + "</envEvento>";
}

std::string CancellationDetail(const std::string& nProt) {
  return "<descEvento>Cancelamento</descEvento><nProt>" + nProt + "</nProt><xJust>Pedido cancelado pelo cliente</xJust>";
}

std::string CorrectionDetail(const std::string& text) {
  return "<descEvento>Carta de Correcao</descEvento><xCorrecao>" + text +
         "</xCorrecao><xCondUso>A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, "
         "de 15 de dezembro de 1970 e pode ser utilizada para regularizacao de erro ocorrido na emissao de documento "
         "fiscal, desde que o erro nao esteja relacionado com: I - as variaveis que determinam o valor do imposto "
         "tais como: base de calculo, aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; "
         "II - a correcao de dados cadastrais que implique mudanca do remetente ou do destinatario; III - a data de "
         "emissao ou de saida.</xCondUso>";
}

// Codes other than the two tested here, such as 210220, get the non-recognition text.
std::string ManifestationDetail(const std::string& tpEvento) {
  if (tpEvento == "210210") return "<descEvento>Ciencia da Operacao</descEvento>";
  if (tpEvento == "210200") return "<descEvento>Confirmacao da Operacao</descEvento>";
  return "<descEvento>Desconhecimento da Operacao</descEvento>";
}

std::string SignedVoiding(long first, long last, const std::string& tpAmb) {
  std::string cnpj = TestPki().cnpj;
  // The Id repeats the values of cUF, ano, CNPJ, mod and serie below, so they must change
  // together. The series is "001" here and "1" in its element. For 10 to 20 the Id ends in
  // "000000010000000020".
  std::string id = "ID3526" + cnpj + "55001" + Pad(std::to_string(first), 9) + Pad(std::to_string(last), 9);
  std::string request = std::string("<inutNFe xmlns=\"") + kNfeNs + "\" versao=\"4.00\"><infInut Id=\"" + id +
                        "\"><tpAmb>" + tpAmb + "</tpAmb><xServ>INUTILIZAR</xServ><cUF>35</cUF><ano>26</ano><CNPJ>" +
                        cnpj + "</CNPJ><mod>55</mod><serie>1</serie><nNFIni>" + std::to_string(first) +
                        "</nNFIni><nNFFin>" + std::to_string(last) +
                        "</nNFFin><xJust>Numeros pulados por falha no sistema</xJust></infInut></inutNFe>";
  return SignAsCompany(request, "infInut");
}

std::string DistributionRequest(const std::string& byWhat, const std::string& value, const std::string& cnpj,
                                const std::string& tpAmb) {
  // An NSU is padded to 15 digits, so "2" becomes "000000000000002"; a key is sent as given. Any
  // other `byWhat` is taken as a query by key.
  std::string query = byWhat == "distNSU"   ? "<distNSU><ultNSU>" + Pad(value, 15) + "</ultNSU></distNSU>"
                      : byWhat == "consNSU" ? "<consNSU><NSU>" + Pad(value, 15) + "</NSU></consNSU>"
                                            : "<consChNFe><chNFe>" + value + "</chNFe></consChNFe>";
  return std::string("<nfeDadosMsg><distDFeInt xmlns=\"") + kNfeNs + "\" versao=\"1.01\"><tpAmb>" + tpAmb +
         "</tpAmb><cUFAutor>35</cUFAutor>" + PartyTag(cnpj) + query + "</distDFeInt></nfeDadosMsg>";
}

// Unlike the requests that use PartyTag, this one has no default: an empty `cnpj` is sent empty.
std::string RegistryRequest(const std::string& cnpj) {
  return std::string("<ConsCad xmlns=\"") + kNfeNs + "\" versao=\"2.00\"><infCons><xServ>CONS-CAD</xServ><UF>SP</UF><CNPJ>" +
         cnpj + "</CNPJ></infCons></ConsCad>";
}

std::string CscRequest(const std::string& indOp, const std::string& root, const std::string& idCsc,
                       const std::string& code) {
  std::string request = std::string("<admCscNFCe xmlns=\"") + kNfeNs + "\" versao=\"1.00\"><tpAmb>2</tpAmb><indOp>" +
                        indOp + "</indOp><raizCNPJ>" + root + "</raizCNPJ>";
  // `code` is used only together with `idCsc`; without an identifier the whole dadosCsc group is
  // left out.
  if (!idCsc.empty()) request += "<dadosCsc><idCsc>" + idCsc + "</idCsc><codigoCsc>" + code + "</codigoCsc></dadosCsc>";
  return request + "</admCscNFCe>";
}

}  // namespace velnor::test
