#pragma once

// Enumerations of the security facade and its back-ends.

#include <string_view>

#include "fiscal/http/tls/client_tls.h"

namespace velnor {

// Settings-level choice of the three back-ends.
enum TSSLLib { libNone, libOpenSSL, libCapicom, libCapicomSoap, libWinCrypt, libCustom };
enum TSSLCryptLib { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt };
enum TSSLHttpLib { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };
enum TSSLXmlSignLib { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };
enum TSSLDgst { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };
enum TSSLHashOutput { outHexa, outBase64, outBinary };
enum TSSLStoreLocation { slMemory, slLocalMachine, slCurrentUser, slActiveDirectory, slSmartCard };
enum TSSLTipoCertificado { tpcDesconhecido, tpcA1, tpcA3 };

// The value's name as declared ("dgstSHA256").
std::string_view DigestName(TSSLDgst digest);
// OpenSSL's name of the digest algorithm ("SHA1" for dgstSHA and dgstSHA1).
std::string_view DigestAlgorithm(TSSLDgst digest);

}  // namespace velnor
