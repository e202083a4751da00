/*
 * Sends SOAP requests over one reused libcurl handle and picks elements out of the replies by
 * plain text search, without an XML parser. The constructors set what stays the same for the
 * handle's life, namely trust, client certificate, timeout and the write callback, while Post sets
 * what belongs to one request. Envelope builds the text that callers pass to Post, and the reply's
 * cStat goes through Element, which in turn uses Whole.
 */
#include "tests/fake_authority/soap_client.h"

#include <cstdlib>

#include "tests/support/test_pki.h"

namespace velnor::test {
namespace {

// libcurl aborts the transfer if the returned count differs from what it handed over, so the full
// size is reported.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

}  // namespace

// The character after the match must end the name: looking for "ret" passes over
// "<retConsStatServ" because "C" follows. A prefix counts as part of the name, so "Body" does not
// find "<soap12:Body".
std::string SoapReply::Whole(std::string_view name) const {
  std::string open = "<" + std::string(name);
  std::size_t at = 0;
  while ((at = body.find(open, at)) != std::string::npos) {
    char next = at + open.size() < body.size() ? body[at + open.size()] : '\0';
    if (next == '>' || next == ' ') break;
    at += open.size();
  }
  if (at == std::string::npos) return "";
  std::string close = "</" + std::string(name) + ">";
  auto end = body.find(close, at);
  return end == std::string::npos ? "" : body.substr(at, end + close.size() - at);
}

// In "<cStat>107</cStat>" the first ">" is at 6 and the last "</" at 10, so 3 characters from 7
// are returned. Inner markup and entities stay as they are.
std::string SoapReply::Element(std::string_view name) const {
  std::string whole = Whole(name);
  auto start = whole.find('>');
  auto end = whole.rfind("</");
  return whole.empty() ? "" : whole.substr(start + 1, end - start - 1);
}

// Gives 0 when the element is absent or not a number, so a reply without a status matches none of
// the expected codes.
int SoapReply::cStat() const { return std::atoi(Element("cStat").c_str()); }

SoapClient::SoapClient(bool certificate) : fCurl(curl_easy_init()) {
  const TestPkiFiles& pki = TestPki();
  curl_easy_setopt(fCurl, CURLOPT_CAINFO, pki.ca_cert.c_str());
  curl_easy_setopt(fCurl, CURLOPT_SSLVERSION, CURL_SSLVERSION_TLSv1_2);
  if (certificate) {
    curl_easy_setopt(fCurl, CURLOPT_SSLCERT, pki.company_cert.c_str());
    curl_easy_setopt(fCurl, CURLOPT_SSLKEY, pki.company_key.c_str());
  }
  curl_easy_setopt(fCurl, CURLOPT_TIMEOUT_MS, 10000L);
  curl_easy_setopt(fCurl, CURLOPT_WRITEFUNCTION, Collect);
}

// Delegates with false so that the common options are set but the company's PEM certificate is
// not; the PKCS#12 file brings both certificate and key.
SoapClient::SoapClient(const std::string& pfx, const std::string& password) : SoapClient(false) {
  curl_easy_setopt(fCurl, CURLOPT_SSLCERTTYPE, "P12");
  curl_easy_setopt(fCurl, CURLOPT_SSLCERT, pfx.c_str());
  curl_easy_setopt(fCurl, CURLOPT_KEYPASSWD, password.c_str());
}

SoapClient::~SoapClient() { curl_easy_cleanup(fCurl); }

// A failed transfer does not throw: it shows in `curlCode`, and `httpStatus` stays 0 if no
// response came.
SoapReply SoapClient::Post(const std::string& url, const std::string& action, const std::string& envelope) {
  SoapReply reply;
  std::string contentType = "Content-Type: application/soap+xml; charset=utf-8; action=\"" + action + "\"";
  curl_slist* headers = curl_slist_append(nullptr, contentType.c_str());
  curl_easy_setopt(fCurl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(fCurl, CURLOPT_HTTPHEADER, headers);
  // libcurl keeps this pointer without copying the text, so `envelope` must live until the
  // transfer is over.
  curl_easy_setopt(fCurl, CURLOPT_POSTFIELDS, envelope.c_str());
  curl_easy_setopt(fCurl, CURLOPT_POSTFIELDSIZE, static_cast<long>(envelope.size()));
  curl_easy_setopt(fCurl, CURLOPT_WRITEDATA, &reply.body);
  reply.curlCode = curl_easy_perform(fCurl);
  curl_easy_getinfo(fCurl, CURLINFO_RESPONSE_CODE, &reply.httpStatus);
  // The list may be freed only after the transfer. The handle still holds its address, so each
  // request must set its own headers and write target first, as above.
  curl_slist_free_all(headers);
  return reply;
}

std::string ServiceNamespace(std::string_view service) {
  return "http://www.portalfiscal.inf.br/nfe/wsdl/" + std::string(service);
}

// `message` goes in unescaped, so it must be well-formed XML without a declaration. `headerUF`
// counts only when `headerVersion` is given: "35" and "3.10" yield a header with cUF 35 and
// versaoDados 3.10.
std::string Envelope(std::string_view service, std::string_view message, std::string_view bodyElement,
                     std::string_view headerUF, std::string_view headerVersion) {
  std::string ns = ServiceNamespace(service);
  std::string envelope =
      "<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">";
  if (!headerVersion.empty())
    envelope += "<soap12:Header><nfeCabecMsg xmlns=\"" + ns + "\"><cUF>" + std::string(headerUF) +
                "</cUF><versaoDados>" + std::string(headerVersion) + "</versaoDados></nfeCabecMsg></soap12:Header>";
  envelope += "<soap12:Body><" + std::string(bodyElement) + " xmlns=\"" + ns + "\">" + std::string(message) + "</" +
              std::string(bodyElement) + "></soap12:Body></soap12:Envelope>";
  return envelope;
}

}  // namespace velnor::test
