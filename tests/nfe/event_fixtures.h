/*
 * Builds ready-filled event requests for tests. AddEvent sets the request's header, appends one
 * event, fills the fields that the types share and then those of the type asked for, and returns
 * the new item so that a test can still change it. Keys come from EventKey, times from EventTime
 * and the signature from SetPlaceholderSignature, all from fixed values, so the same call gives
 * the same event on each run.
 */
#pragma once

// Events of every kind the request writer knows, filled with values that the
// national schemas accept.

#include <string>

#include "nfe/dfe/access_key.h"
#include "nfe/messages/env_evento.h"
#include "platform/time/datetime.h"

namespace velnor::test {

inline constexpr const char* kIssuerCnpj = "11222333000181";
inline constexpr const char* kValidCpf = "12345678909";
inline constexpr const char* kOtherCnpj = "33000167000101";

inline std::string EventKey(int model = 55, int series = 1, std::string_view issuer = kIssuerCnpj,
                            int uf = 35) {
  return BuildAccessKey(uf, issuer, series, EncodeDate(2020, 6, 1), 123, 1, 12345678, model);
}

inline TDateTime EventTime() { return EncodeDate(2020, 6, 10) + EncodeTime(15, 30, 45); }

// A placeholder signature: the schemas check the form of the values only.
inline void SetPlaceholderSignature(TSignature& signature) {
  signature.URI = "#ID";
  signature.DigestValue = "ZGlnZXN0IHZhbHVl";
  signature.SignatureValue = "c2lnbmF0dXJlIHZhbHVl";
  signature.X509Certificate = "Y2VydGlmaWNhdGU=";
}

// One event of the type on a fresh request, with the fields its schema needs.
inline TInfEventoCollectionItem& AddEvent(TEventoNFe& request, TpcnTpEvento type,
                                          int model = 55) {
  // Each call writes the same header again, so further calls on one request just add events to it.
  request.Versao = "1.00";
  request.idLote = 2020061015;
  // The item belongs to the request's list; the reference returned below must not outlive the
  // request.
  TInfEventoCollectionItem& item = *request.Evento.New();
  TInfEvento& e = item.InfEvento;
  e.tpEvento = type;
  e.tpAmb = taHomologacao;
  e.chNFe = EventKey(model);
  e.CNPJ = kIssuerCnpj;
  e.dhEvento = EventTime();
  e.nSeqEvento = 1;
  TDetEvento& d = e.detEvento;
  d.cOrgaoAutor = 35;
  d.tpAutor = taEmpresaEmitente;
  d.verAplic = "Velnor 1.0";
  switch (type) {
    case teCCe:
      d.xCorrecao = "Onde se le rua A, leia-se rua B";
      d.SetxCondUso("");
      break;
    case teCancelamento:
      d.nProt = "135200000012345";
      d.xJust = "Pedido cancelado pelo cliente";
      break;
    case teManifDestOperNaoRealizada:
      d.xJust = "Mercadoria nao foi entregue";
      // This type needs the justification on top of what the recipient's events share, so it runs
      // on into them.
      [[fallthrough]];
    case teManifDestConfirmacao:
    case teManifDestCiencia:
    case teManifDestDesconhecimento:
      // Replaces the issuer's CNPJ set above: these events come from the other party.
      e.CNPJ = kOtherCnpj;
      // Without an explicit value cOrgao() would give 35, the state code that begins the key.
      e.SetcOrgao(91);
      break;
    case teEPECNFe:
      d.dhEmi = EventTime();
      d.tpNF = tnSaida;
      d.IE = "110042490114";
      d.dest.UF = "RJ";
      d.dest.CNPJCPF = kValidCpf;
      d.vNF = Currency::FromRaw(1234500);
      d.vICMS = Currency::FromRaw(222200);
      d.vST = Currency::FromRaw(10000);
      e.SetcOrgao(91);
      break;
    case teCancSubst:
      d.nProt = "135200000012345";
      d.xJust = "Nota substituida por outra";
      // The values 124 and 12345679 differ from EventKey's 123 and 12345678, so the replacing
      // note's key is not the cancelled one's.
      d.chNFeRef = BuildAccessKey(35, kIssuerCnpj, 1, EncodeDate(2020, 6, 1), 124, 1, 12345679,
                                  model);
      break;
    case teComprEntregaNFe:
      d.dhEntrega = EventTime();
      d.nDoc = "123456";
      d.xNome = "Recebedor";
      d.latGPS = -23.5505;
      d.longGPS = -46.633308;
      d.hashComprovante = "ZGlnZXN0IGRvIGNvbXByb3ZhbnQ=";
      d.dhHashComprovante = EventTime();
      break;
    case teCancComprEntregaNFe:
      d.nProtEvento = "135200000054321";
      break;
    case teAtorInteressadoNFe:
      // One 14-digit CNPJ and one 11-digit CPF, so both document forms occur in the list.
      d.autXML.New()->CNPJCPF = kOtherCnpj;
      d.autXML.New()->CNPJCPF = kValidCpf;
      d.tpAutorizacao = taNaoPermite;
      break;
    // The braces are required: without them the later case labels would jump past the
    // initialisation of first.
    case tePedProrrog1: {
      d.nProt = "135200000012345";
      TitemPedidoCollectionItem& first = *d.itemPedido.New();
      first.numItem = 1;
      first.qtdeItem = Currency::FromInteger(5);
      break;
    }
    case teCanPedProrrog1:
      // Uses the same key as e.chNFe above, so model must go to both calls.
      d.idPedidoCancelado = "ID111500" + EventKey(model) + "01";
      d.nProt = "135200000012345";
      break;
    default:
      break;
  }
  SetPlaceholderSignature(item.signature);
  return item;
}

}  // namespace velnor::test
