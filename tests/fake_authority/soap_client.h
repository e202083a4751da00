#pragma once

// Plain libcurl SOAP 1.2 requests to the fake authority, with the test
// company's certificate unless told otherwise; one connection kept alive.

#include <string>
#include <string_view>

#include <curl/curl.h>

namespace velnor::test {

struct SoapReply {
  long httpStatus = 0;
  CURLcode curlCode = CURLE_OK;
  std::string body;
  // The text of the first element named `name` in the body ("" when absent).
  std::string Element(std::string_view name) const;
  // The element's whole XML, from "<name" to its end tag.
  std::string Whole(std::string_view name) const;
  int cStat() const;
};

class SoapClient {
 public:
  // `certificate` false: no client certificate is offered.
  explicit SoapClient(bool certificate = true);
  // Offers the certificate of a PKCS#12 file instead of the company's.
  SoapClient(const std::string& pfx, const std::string& password);
  ~SoapClient();
  SoapClient(const SoapClient&) = delete;
  SoapClient& operator=(const SoapClient&) = delete;

  // Posts `envelope` as application/soap+xml with the action parameter.
  SoapReply Post(const std::string& url, const std::string& action, const std::string& envelope);

 private:
  CURL* fCurl;
};

// The envelope of the 4.00 services: `message` inside `bodyElement` of the
// service namespace ".../wsdl/<service>"; `header` adds the 3.10 nfeCabecMsg.
std::string Envelope(std::string_view service, std::string_view message, std::string_view bodyElement = "nfeDadosMsg",
                     std::string_view headerUF = "", std::string_view headerVersion = "");
std::string ServiceNamespace(std::string_view service);

}  // namespace velnor::test
