/*
 * Writes the event request and chooses its file name. GerarXML opens the batch and calls
 * WriteEvent for each item, which builds the identifier, writes the fields common to all events,
 * looks up the type in kDetailWriters for the fields of detEvento and adds the signature if there
 * is one. All of them write to the one Gerador, so the order of calls is the order of the
 * elements. Invalid data raises alerts there while the writing goes on. File names come from a
 * second table keyed by event type.
 */
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "fiscal/time/time_zones.h"
#include "fiscal/codes/event_files.h"
#include "fiscal/validators/fiscal_rules.h"
#include "nfe/messages/env_evento.h"
#include "nfe/model/nfe_codes.h"
#include "nfe/model/proc_nfe.h"
#include "platform/text/text_utils.h"

namespace velnor {
namespace {

constexpr std::string_view kCarrierConditionsOfUse =
    "O emitente ou destinatário da NF-e, declara que permite o transportador declarado no campo "
    "CNPJ/CPF deste evento a autorizar os transportadores subcontratados ou redespachados a "
    "terem acesso ao download da NF-e";

// WriteAuthor uses this to leave these four types out of its CPF rule.
bool IsManifestation(TpcnTpEvento type) {
  return type == teManifDestConfirmacao || type == teManifDestCiencia ||
         type == teManifDestDesconhecimento || type == teManifDestOperNaoRealizada;
}

// Begins with a space so that the result can be joined directly to a group name or to another
// attribute.
std::string Attribute(std::string_view name, std::string_view value) {
  return " " + std::string(name) + "=\"" + std::string(value) + "\"";
}

// The author's CPF or CNPJ: the digits given, else the issuer's document in the
// key. Series 910-969 hold a CPF in the 14-digit field, which every event but a
// manifestation carries as a CPF.
void WriteAuthor(TGerador& g, const TInfEvento& event, const std::string& keyDigits) {
  std::string document = KeepDigitsOnly(event.CNPJ);
  if (document.empty()) document = GetIssuerDocumentFromAccessKey(keyDigits);
  const std::int32_t series = GetSeriesFromAccessKey(keyDigits);
  // The CPF fills the last 11 of the 14 digits behind three zeros: 00012345678901 becomes
  // 12345678901. This has to precede the length checks, which then write CPF and not CNPJ.
  if (document.size() == 14 && series >= 910 && series <= 969 && !IsManifestation(event.tpEvento))
    document = document.substr(3, 11);
  if (document.size() == 11) {
    g.wCampo(tcStr, "HP11", "CPF", 11, 11, 1, document, "CPF");
    if (!IsValidCPF(document)) g.wAlerta("HP11", "CPF", "CPF", "Conteúdo inválido");
  } else if (document.size() == 14) {
    g.wCampo(tcStr, "HP10", "CNPJ", 14, 14, 1, document, "CNPJ(MF)");
    if (!IsValidCNPJ(document)) g.wAlerta("HP10", "CNPJ", "CNPJ(MF)", "Conteúdo inválido");
  }
}

// The EPEC recipient's identification: a foreign identifier, or a CPF or CNPJ
// by its number of digits.
void WriteRecipientDocument(TGerador& g, const TDestinatario& dest) {
  // The state "EX" is enough to choose the foreign identifier, even if that is empty and a CNPJCPF
  // is given.
  if (!dest.idEstrangeiro.empty() || dest.UF == "EX") {
    g.wCampo(tcStr, "P30", "idEstrangeiro", 5, 20, 1, dest.idEstrangeiro);
    return;
  }
  const std::string document = KeepDigitsOnly(dest.CNPJCPF);
  if (document.size() == 11) {
    g.wCampo(tcStr, "P29", "CPF", 11, 11, 1, document, "CPF");
    if (!IsValidCPF(document)) g.wAlerta("P29", "CPF", "CPF", "Conteúdo inválido");
  } else if (document.size() == 14) {
    g.wCampo(tcStr, "P28", "CNPJ", 14, 14, 1, document, "CNPJ(MF)");
    if (!IsValidCNPJ(document)) g.wAlerta("P28", "CNPJ", "CNPJ(MF)", "Conteúdo inválido");
  }
}

// Shared opening of the EPEC, delivery proof, delivery proof cancellation and interested party
// details, which write it before their own fields.
void WriteAuthorHeader(TGerador& g, const TDetEvento& det) {
  g.wCampo(tcInt, "P20", "cOrgaoAutor", 1, 2, 1, det.cOrgaoAutor);
  g.wCampo(tcStr, "P21", "tpAutor", 1, 1, 1, TpcnTipoAutorToStr(det.tpAutor));
  g.wCampo(tcStr, "P22", "verAplic", 1, 20, 1, det.verAplic);
}

void WriteCCe(TGerador& g, const TInfEvento& event, std::string_view, const TTimeZoneConf&) {
  g.wCampo(tcStr, "HP20", "xCorrecao", 15, 1000, 1, event.detEvento.xCorrecao);
  g.wCampo(tcStr, "HP20a", "xCondUso", 1, 5000, 1, event.detEvento.xCondUso());
}

void WriteCancellation(TGerador& g, const TInfEvento& event, std::string_view, const TTimeZoneConf&) {
  g.wCampo(tcStr, "HP20", "nProt", 15, 15, 1, event.detEvento.nProt);
  g.wCampo(tcStr, "HP21", "xJust", 15, 255, 1, event.detEvento.xJust);
}

void WriteOperationNotPerformed(TGerador& g, const TInfEvento& event, std::string_view, const TTimeZoneConf&) {
  g.wCampo(tcStr, "HP21", "xJust", 15, 255, 1, event.detEvento.xJust);
}

// The model taken from the access key decides the layout. For moNFe the amounts, vST among them,
// stand inside a dest group that is always written; for other models dest is optional, the amounts
// follow it and vST is left out.
void WriteEPEC(TGerador& g, const TInfEvento& event, std::string_view model, const TTimeZoneConf& zone) {
  const TDetEvento& det = event.detEvento;
  WriteAuthorHeader(g, det);
  // The offset is that of the authoring body in the details, whereas dhEvento in WriteEvent uses
  // the event's own cOrgao.
  g.wCampo(tcStr, "P23", "dhEmi", 1, 50, 1, FormatDateTimeWithUFOffset(zone, det.cOrgaoAutor, det.dhEmi));
  g.wCampo(tcStr, "P24", "tpNF", 1, 1, 1, TpcnTipoNFeToStr(det.tpNF));
  g.wCampo(tcStr, "P25", "IE", 2, 14, 1, det.IE);
  if (IsModelCode(model, moNFe)) {
    g.wGrupo("dest");
    g.wCampo(tcStr, "P27", "UF", 2, 2, 1, det.dest.UF);
    WriteRecipientDocument(g, det.dest);
    if (!det.dest.IE.empty()) g.wCampo(tcStr, "P31", "IE", 2, 14, 1, det.dest.IE);
    g.wCampo(tcDe2, "P32", "vNF", 1, 15, 1, det.vNF, "Valor Total do DF-e");
    g.wCampo(tcDe2, "P33", "vICMS", 1, 15, 1, det.vICMS, "Valor do ICMS");
    g.wCampo(tcDe2, "P34", "vST", 1, 15, 1, det.vST, "Valor TOTAL Icms substituição Tributária");
    g.wGrupo("/dest");
    return;
  }
  // The group appears only if the state is known together with some document; a state alone does
  // not open it.
  if (!det.dest.UF.empty() && (!det.dest.CNPJCPF.empty() || !det.dest.idEstrangeiro.empty())) {
    g.wGrupo("dest");
    g.wCampo(tcStr, "P27", "UF", 2, 2, 1, det.dest.UF);
    WriteRecipientDocument(g, det.dest);
    g.wGrupo("/dest");
  }
  g.wCampo(tcDe2, "P32", "vNF", 1, 15, 1, det.vNF, "Valor Total do DF-e");
  g.wCampo(tcDe2, "P33", "vICMS", 1, 15, 1, det.vICMS, "Valor do ICMS");
}

void WriteExtensionRequest(TGerador& g, const TInfEvento& event, std::string_view, const TTimeZoneConf&) {
  g.wCampo(tcStr, "P19", "nProt", 15, 15, 1, event.detEvento.nProt);
  for (const TitemPedidoCollectionItem* item : event.detEvento.itemPedido) {
    // The item number travels as an attribute of the group, and the quantity is its only element.
    g.wGrupo("itemPedido" + Attribute("numItem", std::to_string(item->numItem)));
    g.wCampo(tcDe2, "P22", "qtdeItem", 1, 15, 1, item->qtdeItem, "***");
    g.wGrupo("/itemPedido");
  }
}

void WriteExtensionCancellation(TGerador& g, const TInfEvento& event, std::string_view, const TTimeZoneConf&) {
  g.wCampo(tcStr, "P19", "idPedidoCancelado", 54, 54, 1, event.detEvento.idPedidoCancelado);
  g.wCampo(tcStr, "P20", "nProt", 15, 15, 1, event.detEvento.nProt);
}

void WriteCancellationBySubstitution(TGerador& g, const TInfEvento& event, std::string_view, const TTimeZoneConf&) {
  const TDetEvento& det = event.detEvento;
  g.wCampo(tcInt, "HP20", "cOrgaoAutor", 1, 2, 1, det.cOrgaoAutor);
  // Written as the constant 1; det.tpAutor is not consulted for this event.
  g.wCampo(tcInt, "HP21", "tpAutor", 1, 1, 1, 1);
  g.wCampo(tcStr, "HP22", "verAplic", 1, 20, 1, det.verAplic);
  g.wCampo(tcStr, "HP23", "nProt", 15, 15, 1, det.nProt);
  g.wCampo(tcStr, "HP30", "xJust", 15, 255, 1, det.xJust);
  g.wCampo(tcStr, "HP31", "chNFeRef", 44, 44, 1, det.chNFeRef, "Chave do DFe");
  if (!IsValidAccessKey(det.chNFeRef))
    g.wAlerta("HP31", "chNFeRef", "", "Chave de NFe Refenciada inválida");
}

void WriteDeliveryProof(TGerador& g, const TInfEvento& event, std::string_view, const TTimeZoneConf& zone) {
  const TDetEvento& det = event.detEvento;
  WriteAuthorHeader(g, det);
  // Minimum and maximum are both 25, the length of a date-time with seconds and offset such as
  // 2024-01-31T10:20:30-03:00.
  g.wCampo(tcStr, "P30", "dhEntrega", 25, 25, 1,
           FormatDateTimeWithUFOffset(zone, det.cOrgaoAutor, det.dhEntrega), "Data de emissão");
  g.wCampo(tcStr, "P31", "nDoc", 2, 20, 1, det.nDoc);
  g.wCampo(tcStr, "P32", "xNome", 2, 60, 1, det.xNome);
  g.wCampo(tcDe6, "P33", "latGPS", 1, 10, 0, det.latGPS);
  g.wCampo(tcDe6, "P34", "longGPS", 1, 11, 0, det.longGPS);
  g.wCampo(tcStr, "P35", "hashComprovante", 28, 28, 1, det.hashComprovante);
  g.wCampo(tcStr, "P36", "dhHashComprovante", 25, 25, 1,
           FormatDateTimeWithUFOffset(zone, det.cOrgaoAutor, det.dhHashComprovante), "Data de emissão");
}

void WriteDeliveryProofCancellation(TGerador& g, const TInfEvento& event, std::string_view, const TTimeZoneConf&) {
  WriteAuthorHeader(g, event.detEvento);
  g.wCampo(tcStr, "P23", "nProtEvento", 15, 15, 1, event.detEvento.nProtEvento);
}

void WriteInterestedParty(TGerador& g, const TInfEvento& event, std::string_view, const TTimeZoneConf&) {
  const TDetEvento& det = event.detEvento;
  WriteAuthorHeader(g, det);
  // One group per party, in list order; an empty list writes none and the event goes on with
  // tpAutorizacao.
  for (const pcnEventoNFe::TautXMLCollectionItem* party : det.autXML) {
    g.wGrupo("autXML");
    g.wCampoCNPJCPF("P24", "P25", party->CNPJCPF);
    g.wGrupo("/autXML");
  }
  g.wCampo(tcStr, "P26", "tpAutorizacao", 1, 1, 1, TAutorizacaoToStr(det.tpAutorizacao));
  // The conditions of use accompany a permission only; with any other value the element is left
  // out.
  if (det.tpAutorizacao == taPermite)
    g.wCampo(tcStr, "P27", "xCondUso", 1, 255, 1, kCarrierConditionsOfUse);
}

using DetailWriter = void (*)(TGerador&, const TInfEvento&, std::string_view model, const TTimeZoneConf& zone);

// One row ties an event type to the function that writes its details. The functions share one
// signature so that WriteEvent can call them through the table, which is why some take a model or
// time zone they do not use.
struct DetailRow {
  TpcnTpEvento type;
  DetailWriter write;
};

// Types without a row write descEvento alone.
constexpr auto kDetailWriters = std::to_array<DetailRow>({
    {teCCe, WriteCCe},
    {teCancelamento, WriteCancellation},
    {teManifDestOperNaoRealizada, WriteOperationNotPerformed},
    {teEPECNFe, WriteEPEC},
    {tePedProrrog1, WriteExtensionRequest},
    {tePedProrrog2, WriteExtensionRequest},
    {teCanPedProrrog1, WriteExtensionCancellation},
    {teCanPedProrrog2, WriteExtensionCancellation},
    {teCancSubst, WriteCancellationBySubstitution},
    {teComprEntregaNFe, WriteDeliveryProof},
    {teCancComprEntregaNFe, WriteDeliveryProofCancellation},
    {teAtorInteressadoNFe, WriteInterestedParty},
});

// 1 becomes "01" and 12 stays "12"; three digits would stay three, making the identifier longer.
std::string TwoDigitsAtLeast(std::int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2d", value);
  return text;
}

// Tells whether a file name starts with the batch number or with the access key of the first
// event.
enum class NameSource { Batch, Key };

struct FileNameRow {
  TpcnTpEvento type;
  NameSource source;
  std::string_view suffix;
};

constexpr auto kFileNames = std::to_array<FileNameRow>({
    {teCCe, NameSource::Batch, "-cce.xml"},
    {teCancelamento, NameSource::Batch, "-can-eve.xml"},
    {teCancSubst, NameSource::Batch, "-can-eve.xml"},
    {teManifDestConfirmacao, NameSource::Batch, "-man-des.xml"},
    {teManifDestCiencia, NameSource::Batch, "-man-des.xml"},
    {teManifDestDesconhecimento, NameSource::Batch, "-man-des.xml"},
    {teManifDestOperNaoRealizada, NameSource::Batch, "-man-des.xml"},
    {teEPECNFe, NameSource::Key, "-ped-epec.xml"},
    {tePedProrrog1, NameSource::Key, "-ped-prorr.xml"},
    {tePedProrrog2, NameSource::Key, "-ped-prorr.xml"},
    {teCanPedProrrog1, NameSource::Key, "-can-prorr.xml"},
    {teCanPedProrrog2, NameSource::Key, "-can-prorr.xml"},
});

}  // namespace

bool TEventoNFe::GerarXML() {
  Gerador.ArquivoFormatoXML.clear();
  Gerador.wGrupo("envEvento" + Attribute("xmlns", kNFeNamespace) + Attribute("versao", Versao));
  Gerador.wCampo(tcInt64, "HP03", "idLote", 1, 15, 1, idLote, "Numero do Lote");
  // Besides writing, each call stores the identifier in the item, so the list itself is changed.
  for (TInfEventoCollectionItem* item : Evento) WriteEvent(*item);
  Gerador.wGrupo("/envEvento");
  return Gerador.ListaDeAlertas.empty();
}

void TEventoNFe::WriteEvent(TInfEventoCollectionItem& item) {
  TGerador& g = Gerador;
  TInfEvento& event = item.InfEvento;
  const std::string keyDigits = KeepDigitsOnly(event.chNFe);
  // In an access key the model is the two digits after the first 20: two of state, four of year
  // and month, 14 of the issuer's document. The size check keeps substr within the text; a shorter
  // key gives an empty model.
  const std::string model = keyDigits.size() >= 22 ? keyDigits.substr(20, 2) : std::string();
  // Built from the digits of the key, while the chNFe element below carries the key as it was
  // given.
  event.id = "ID" + EventIdDigits(event.tpEvento, keyDigits, TwoDigitsAtLeast(event.nSeqEvento));

  g.wGrupo("evento" + Attribute("xmlns", kNFeNamespace) + Attribute("versao", Versao));
  g.wGrupo("infEvento" + Attribute("Id", event.id));
  // The full length is 54: two letters, six digits of event type, 44 of key and two of sequence.
  // An incomplete key makes it shorter and is reported here.
  if (event.id.size() < 54) g.wAlerta("HP07", "ID", "", "ID de Evento inválido");
  g.wCampo(tcInt, "HP08", "cOrgao", 1, 2, 1, event.cOrgao());
  g.wCampo(tcStr, "HP09", "tpAmb", 1, 1, 1, TpcnTipoAmbienteToStr(event.tpAmb),
           "Identificação do Ambiente");
  WriteAuthor(g, event, keyDigits);
  g.wCampo(tcStr, "HP12", "chNFe", 44, 44, 1, event.chNFe, "Chave do DFe");
  if (!IsValidAccessKey(event.chNFe)) g.wAlerta("HP12", "chNFe", "", "Chave de NFe inválida");
  g.wCampo(tcStr, "HP13", "dhEvento", 1, 50, 1,
           FormatDateTimeWithUFOffset(TimeZone, event.cOrgao(), event.dhEvento));
  g.wCampo(tcInt, "HP14", "tpEvento", 6, 6, 1, event.TipoEvento());
  g.wCampo(tcInt, "HP15", "nSeqEvento", 1, 2, 1, event.nSeqEvento);
  g.wCampo(tcStr, "HP16", "verEvento", 1, 4, 1, Versao);
  g.wGrupo("detEvento" + Attribute("versao", Versao));
  g.wCampo(tcStr, "HP19", "descEvento", 4, 60, 1, event.DescEvento());
  // Each type has at most one row, so at most one writer runs, and it runs after descEvento with
  // detEvento still open.
  for (const DetailRow& row : kDetailWriters)
    if (row.type == event.tpEvento) row.write(g, event, model, TimeZone);
  g.wGrupo("/detEvento");
  g.wGrupo("/infEvento");
  // An empty URI means there is no signature to write.
  if (!item.signature.URI.empty()) {
    // The signature is produced by a generator of its own, which needs the same indentation
    // setting. Its text is then placed after infEvento, inside evento.
    item.signature.Gerador.Opcoes.IdentarXML = g.Opcoes.IdentarXML;
    item.signature.GerarXML();
    g.wTexto(item.signature.Gerador.ArquivoFormatoXML);
  }
  g.wGrupo("/evento");
}

std::string TEventoNFe::ObterNomeArquivo(TpcnTpEvento tpEvento) const {
  for (const FileNameRow& row : kFileNames) {
    if (row.type != tpEvento) continue;
    // Batch 7 of correction letters gives 7-cce.xml.
    if (row.source == NameSource::Batch) return std::to_string(idLote) + std::string(row.suffix);
    // Only the first event's key names the file, however many follow; with an empty list the name
    // is just the suffix.
    const std::string key = Evento.Count() > 0 ? Evento.GetItem(0)->InfEvento.chNFe : std::string();
    return key + std::string(row.suffix);
  }
  throw EventoException("Obter nome do arquivo de Evento não Implementado!");
}

}  // namespace velnor
