/*
 * Turns the body of a request into an XML message and wraps result XML into SOAP 1.2 text.
 * ReadSoapRequest checks the envelope, takes the first element of the body and either unpacks a
 * zipped batch or copies the message out, reporting trouble through the error field. The decoding
 * helpers report failure as an empty string, which then fails to parse, so a broken batch ends in
 * one error whatever step went wrong. Answers are built by joining text, so the XML handed in must
 * be well formed already.
 */
#include "tools/fake_authority/soap_envelope.h"

#include <openssl/evp.h>
#include <zlib.h>

namespace fake_authority {

std::string Base64Decode(std::string_view text) {
  std::string clean;
  for (char c : text)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') clean += c;
  // Base64 comes in groups of four, so text without its padding is refused: "QUI" gives an empty
  // string, "QUI=" gives "AB".
  if (clean.empty() || clean.size() % 4 != 0) return "";
  std::string bytes(clean.size() / 4 * 3, '\0');
  int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                               reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
  if (length < 0) return "";
  // EVP_DecodeBlock counts padding as zero bytes: "QUI=" yields length 3, and one "=" cuts that to
  // 2. At least four characters are left here, so the index cannot wrap.
  std::size_t padding = 0;
  while (padding < 2 && clean[clean.size() - 1 - padding] == '=') ++padding;
  bytes.resize(static_cast<std::size_t>(length) - padding);
  return bytes;
}

std::string Base64Encode(std::string_view bytes) {
  // Four characters per started group of three bytes, plus one for the NUL that EVP_EncodeBlock
  // writes: 2 bytes need 4 * 1 + 1 = 5, and the resize below leaves 4.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                               reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

std::string Gunzip(std::string_view bytes) {
  z_stream stream{};
  // Window bits of 15 take the largest window; adding 32 lets zlib tell a gzip header from a zlib
  // one by itself.
  if (inflateInit2(&stream, 15 + 32) != Z_OK) return "";
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  char chunk[16384];
  int status = Z_OK;
  // Input cut short ends the loop too: with nothing left to read inflate returns Z_BUF_ERROR, and
  // the partial output is dropped.
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    status = inflate(&stream, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - stream.avail_out);
    // Caps the output at 16 MiB, since a small input can unpack to a huge one. It overrides
    // Z_STREAM_END as well, so a complete but oversized stream also gives an empty string.
    if (out.size() > 16 * 1024 * 1024) status = Z_DATA_ERROR;
  }
  inflateEnd(&stream);
  return status == Z_STREAM_END ? out : "";
}

namespace {

// The wrapper follows from windowBits: 15 writes a zlib stream, 15 + 16 a gzip one.
std::string Deflate(std::string_view text, int windowBits) {
  z_stream stream{};
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  // The bound holds for the worst case, so a single deflate call with Z_FINISH has room to end the
  // stream. It depends on the settings, hence after deflateInit2.
  std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace

std::string Gzip(std::string_view text) { return Deflate(text, 15 + 16); }

std::string Zlib(std::string_view text) { return Deflate(text, 15); }

SoapRequest ReadSoapRequest(std::string_view body) {
  SoapRequest request;
  XmlDoc envelope = ParseXml(body);
  xmlNode* root = envelope ? xmlDocGetRootElement(envelope.get()) : nullptr;
  // The namespace tells the SOAP versions apart: a 1.1 envelope has the same element name and is
  // refused here.
  if (!root || Name(root) != "Envelope" || NamespaceOf(root) != kSoap12Namespace) {
    request.error = "O envelope não é SOAP 1.2 bem formado";
    return request;
  }
  // Child and Find both take null, so an envelope without a Header simply leaves hasHeader false.
  if (xmlNode* cabec = Find(Child(root, "Header"), "nfeCabecMsg")) {
    request.hasHeader = true;
    request.headerUF = ChildText(cabec, "cUF");
  }
  auto bodyElements = Children(Child(root, "Body"));
  if (bodyElements.empty()) {
    request.error = "O corpo do envelope está vazio";
    return request;
  }
  xmlNode* element = bodyElements.front();
  request.bodyNamespace = NamespaceOf(element);
  if (Name(element) == "nfeDadosMsgZip") {
    request.zipped = true;
    std::string batch = Gunzip(Base64Decode(Text(element)));
    request.message = ParseXml(batch);
    if (!request.message) request.error = "Lote compactado ilegível";
    return request;
  }
  // The distribution and some registry services wrap nfeDadosMsg in an element of their own.
  if (xmlNode* inner = Child(element, "nfeDadosMsg")) element = inner;
  auto messages = Children(element);
  if (messages.empty()) {
    request.error = "A mensagem está vazia";
    return request;
  }
  // The envelope is freed on return, so the message has to be a copy that owns its nodes.
  request.message = CopyToDocument(messages.front());
  return request;
}

std::string SoapAnswer(const std::string& serviceNamespace, const std::string& resultElement,
                       const std::string& document, const std::string& wrapper) {
  // The outermost element declares the service namespace and the inner ones inherit it: the
  // wrapper when there is one, otherwise the result element.
  std::string result = "<" + resultElement + (wrapper.empty() ? " xmlns=\"" + serviceNamespace + "\"" : "") + ">" +
                       document + "</" + resultElement + ">";
  if (!wrapper.empty())
    result = "<" + wrapper + " xmlns=\"" + serviceNamespace + "\">" + result + "</" + wrapper + ">";
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
         "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
         "<soap:Body>" + result + "</soap:Body></soap:Envelope>";
}

// Only the reason is escaped. The code goes in as it stands after the "soap:" prefix, so "Sender"
// becomes "soap:Sender".
std::string SoapFault(const std::string& code, const std::string& reason) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
         "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><soap:Fault>"
         "<soap:Code><soap:Value>soap:" + code + "</soap:Value></soap:Code>"
         "<soap:Reason><soap:Text xml:lang=\"pt-BR\">" + Escape(reason) + "</soap:Text></soap:Reason>"
         "</soap:Fault></soap:Body></soap:Envelope>";
}

}  // namespace fake_authority
