#pragma once

// SOAP 1.2 envelopes as the authorities read and write them.

#include <string>

#include "tools/fake_authority/xml_tools.h"

namespace fake_authority {

inline constexpr const char* kSoap12Namespace = "http://www.w3.org/2003/05/soap-envelope";

struct SoapRequest {
  std::string error;           // not empty when the envelope cannot be read
  std::string bodyNamespace;   // namespace of the body element (the service's)
  bool hasHeader = false;      // an nfeCabecMsg was sent (layouts before 4.00)
  std::string headerUF;
  bool zipped = false;         // nfeDadosMsgZip: a gzip batch in Base64
  XmlDoc message;              // the message as a document of its own
};

SoapRequest ReadSoapRequest(std::string_view body);

// The answer: `document` inside the result element, whose namespace is the service's.
std::string SoapAnswer(const std::string& serviceNamespace, const std::string& resultElement,
                       const std::string& document, const std::string& wrapper = "");
std::string SoapFault(const std::string& code, const std::string& reason);

// Base64 and gzip (or zlib) of the distribution and the zipped batch.
std::string Base64Decode(std::string_view text);
std::string Base64Encode(std::string_view bytes);
std::string Gunzip(std::string_view bytes);  // empty when the data does not unpack
std::string Gzip(std::string_view text);
std::string Zlib(std::string_view text);  // a zlib stream (RFC 1950)

}  // namespace fake_authority
