// The NFC-e QR code and consultation address, and the contingency key that a
// DANFE prints for documents issued in contingency.

#include <algorithm>
#include <array>
#include <cctype>

#include "fiscal/codes/math_utils.h"
#include "fiscal/codes/uf_table.h"
#include "fiscal/time/time_zones.h"
#include "nfe/dfe/digest.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/model/nfe.h"
#include "platform/numbers/number_format.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "transport/webservices/kesp_nfe.h"

namespace velnor {

namespace {

constexpr std::string_view kModeloNFCe = "NFCe";

std::string Minusculas(std::string texto) {
  // tolower needs an unsigned char value; a negative char would be undefined behaviour.
  std::transform(texto.begin(), texto.end(), texto.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return texto;
}

// These states read the hexadecimal date and digest in lower case.
bool HexMinusculo(int CUF) { return CUF == 35 || CUF == 41 || CUF == 50; }

// Longer text comes back uncut, so callers that need an exact width also take a substring.
std::string PreencherZerosEsquerda(std::string texto, std::size_t largura) {
  if (texto.size() < largura) texto.insert(0, largura - texto.size(), '0');
  return texto;
}

// Cents of a currency value, half to even.
std::int64_t Centavos(Currency valor) {
  const std::int64_t raw = valor.Raw();
  // Raw units in one cent. If kScale is 10000, that is 100: raw 12350 is a tie on odd 123 and
  // becomes 124, while 12450 stays 124.
  constexpr std::int64_t passo = Currency::kScale / 100;
  std::int64_t centavos = raw / passo;
  std::int64_t resto = raw % passo;
  if (resto < 0) resto = -resto;
  const bool impar = (centavos % 2) != 0;
  if (resto * 2 > passo || (resto * 2 == passo && impar)) centavos += raw < 0 ? -1 : 1;
  return centavos;
}

// From the right the weights run 2 to 9 and start over; 35 positions leave 4, 3, 2 at the left
// end.
constexpr std::array<int, 35> kPesosContingencia = {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3,
                                                    2, 9, 8, 7, 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};

// Modulo 11 over the first 35 digits; true when the text had exactly 35.
bool CalculateContingencyKeyDigit(int& Digito, const std::string& Chave) {
  const std::string digitos = KeepDigitsOnly(Chave);
  int soma = 0;
  for (std::size_t i = 0; i < digitos.size() && i < kPesosContingencia.size(); ++i)
    soma += (digitos[i] - '0') * kPesosContingencia[i];
  const int resto = soma % 11;
  // A sum of 102 leaves 3 and gives 8. Remainders 0 and 1 would give 11 and 10, which are not
  // single digits, so they become 0.
  Digito = resto <= 1 ? 0 : 11 - resto;
  return digitos.size() == kPesosContingencia.size();
}

}  // namespace

TpcnVersaoQrCode TKespNFe::AjustarVersaoQRCode(TpcnVersaoQrCode AVersaoQRCode, TpcnVersaoDF AVersaoXML) const {
  // Relies on the enumerators being in version order. From layout 4.00 on, a configured version
  // below veqr100 is raised to it; older layouts get veqr000 whatever is configured.
  if (AVersaoXML >= ve400) return std::max(AVersaoQRCode, veqr100);
  return veqr000;
}

std::string TKespNFe::GetURLQRCode(int CUF, TpcnTipoAmbiente TipoAmbiente, const std::string& AChaveNFe,
                                   const std::string& Destinatario, TDateTime DataHoraEmissao,
                                   Currency ValorTotalNF, Currency ValorTotalICMS,
                                   const std::string& DigestValue, double Versao) {
  const TGeralConfNFe& geral = Configuracoes().Geral();
  const int idToken = StrToIntDef(geral.IdCSC(), 0);
  // No substitute token: a made-up one never matches the authority's.
  if (geral.CSC().empty() || idToken <= 0) throw EKespNFeException("CSC/IdCSC não informado");

  bool ok = false;
  const TpcnVersaoQrCode versaoQR = AjustarVersaoQRCode(geral.VersaoQRCode(), ConvertNumberToVersaoDF(ok, Versao));
  const std::string urlBase = LerURLDeParams(std::string(kModeloNFCe), UFCodeToAcronym(CUF), TipoAmbiente,
                                             "URL-QRCode", ConvertVersaoQrCodeToNumber(versaoQR));
  const std::string chave = KeepDigitsOnly(AChaveNFe);
  const std::string destinatario = text::Trim(Destinatario);

  const TTimeZoneConf& zone = Configuracoes().WebServices().TimeZoneConf();
  // The date text is encoded byte by byte, so ':' becomes 3A. The hash covers these characters,
  // and 3A and 3a would give different hashes.
  std::string dataHex = BytesToHex(FormatDateTimeWithUFOffset(zone, CUF, DataHoraEmissao));
  std::string digestHex = BytesToHex(DigestValue);
  if (HexMinusculo(CUF)) {
    dataHex = Minusculas(std::move(dataHex));
    digestHex = Minusculas(std::move(digestHex));
  }

  // Token 1 is written as 1 in version 2 and as 000001 in the older form.
  const std::string idTokenTexto = versaoQR == veqr200
                                       ? std::to_string(idToken)
                                       : IntToZeroPaddedStr(idToken % 1000000, 6);
  const std::string ambiente = TpcnTipoAmbienteToStr(TipoAmbiente);
  const std::string valorNF = ValorTotalNF.ToString(2, '.');

  std::string parametros;
  if (versaoQR == veqr200) {
    // Online documents need no more than this. The digit at index 34, the 35th of the key, decides
    // whether day, total and digest follow, as in 05|12.30| and the digest.
    parametros = chave + "|2|" + ambiente + "|";
    // Offline contingency: the emission type in the key is 9.
    if (chave.size() > 34 && chave[34] == '9')
      parametros += IntToZeroPaddedStr(DecodeDateTime(DataHoraEmissao).day, 2) + "|" + valorNF + "|" +
                    digestHex + "|";
  } else {
    // Also serves veqr000, with 100 written as the version. An empty recipient leaves cDest out
    // altogether.
    parametros = "chNFe=" + chave + "&nVersao=100&tpAmb=" + ambiente;
    if (!destinatario.empty()) parametros += "&cDest=" + destinatario;
    parametros += "&dhEmi=" + dataHex + "&vNF=" + valorNF + "&vICMS=" + ValorTotalICMS.ToString(2, '.') +
                  "&digVal=" + digestHex + "&cIdToken=";
  }

  // The CSC goes into the hash input only and must not appear in the address. Both returns repeat
  // parametros and idTokenTexto unchanged, since any difference would make the hash wrong.
  const std::string hash = BytesToHex(Sha1Digest(parametros + idTokenTexto + geral.CSC()));

  if (versaoQR == veqr200) {
    // A configured address may already contain the parameter marker; adding a second would break
    // the query.
    const std::string separador = urlBase.find("?p=") == std::string::npos ? "?p=" : "";
    return urlBase + separador + parametros + idTokenTexto + "|" + hash;
  }
  const std::string separador = urlBase.find('?') == std::string::npos ? "?" : "&";
  return urlBase + separador + parametros + idTokenTexto + "&cHashQRCode=" + hash;
}

std::string TKespNFe::GetURLConsultaNFCe(int CUF, TpcnTipoAmbiente TipoAmbiente, double Versao) {
  bool ok = false;
  // Adjusted as in GetURLQRCode, so that both addresses are looked up for the same QR code
  // version.
  const TpcnVersaoQrCode versaoQR =
      AjustarVersaoQRCode(Configuracoes().Geral().VersaoQRCode(), ConvertNumberToVersaoDF(ok, Versao));
  return LerURLDeParams(std::string(kModeloNFCe), UFCodeToAcronym(CUF), TipoAmbiente, "URL-ConsultaNFCe",
                        ConvertVersaoQrCodeToNumber(versaoQR));
}

// Builds 35 digits and a check digit: state 2, emission type 1, recipient 14, total 14, ICMS flag
// 1, ST flag 1 and day 2.
std::string TKespNFe::GerarChaveContingencia(const TNFe& FNFe) {
  const bool exterior = FNFe.Dest.EnderDest.UF == "EX";

  std::string chave;
  if (exterior) {
    chave = "99";
  } else {
    const std::int32_t cMun =
        FNFe.Ide.tpNF == tnSaida ? FNFe.Dest.EnderDest.cMun : FNFe.Emit.EnderEmit.cMun;
    // Municipality codes begin with the state's code: 3550308 gives 35.
    chave = PreencherZerosEsquerda(std::to_string(cMun), 2).substr(0, 2);
  }

  switch (FNFe.Ide.tpEmis) {
    case teContingencia:
    case teFSDA:
    case teSVCAN:
    case teSVCRS: chave += TpcnTipoEmissaoToStr(FNFe.Ide.tpEmis); break;
    default: chave += "0"; break;
  }

  chave += exterior ? std::string(14, '0')
                    : PreencherZerosEsquerda(text::Trim(FNFe.Dest.CNPJCPF), 14).substr(0, 14);

  // A total of 1234.56 becomes 00000000123456; of a longer number the last 14 digits are kept.
  const std::string centavos = PreencherZerosEsquerda(std::to_string(Centavos(FNFe.Total.ICMSTot.vNF)), 14);
  chave += centavos.substr(centavos.size() - 14);
  chave += FNFe.Total.ICMSTot.vICMS.Raw() != 0 ? "1" : "2";
  chave += FNFe.Total.ICMSTot.vST.Raw() != 0 ? "1" : "2";
  chave += IntToZeroPaddedStr(DecodeDateTime(FNFe.Ide.dEmi).day, 2);

  int digito = 0;
  CalculateContingencyKeyDigit(digito, chave);
  return chave + std::to_string(digito);
}

}  // namespace velnor
