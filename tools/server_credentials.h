#pragma once

// The certificates and key a test server (the fake authority, the SMTP sink)
// serves with, read as the program reads a file a user names
// (platform/files/named_file.h): never through a link, never another user's file in
// a folder others may write.

#include <openssl/ssl.h>

#include <string>
#include <vector>

#include "platform/tls/openssl_ptr.h"

namespace velnor::tools {

// Every certificate of the PEM file; raises std::runtime_error naming the file
// and why when it is refused, missing or holds none.
std::vector<X509Ptr> CertificatesOfFile(const std::string& path);

// The server's certificate (with the chain the file holds after it) and its
// key, set on `context`; raises as CertificatesOfFile.
void UseServerCredentials(SSL_CTX* context, const std::string& certificateFile, const std::string& keyFile);

}  // namespace velnor::tools
