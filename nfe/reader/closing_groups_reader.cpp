/*
 * Fills the last parts of a TNFe, from the intermediary data to the authorisation protocol, out of
 * the text the leitor holds. ReadClosingGroups cuts one level-1 group at a time and, when it
 * exists, has its plain fields read through a table of tags and members, with helpers for lists,
 * codes and text clean-up. Cutting a group replaces the leitor's current one, so a group's own
 * fields are read before anything else is cut. The signature is the exception: it is searched for
 * in the whole document.
 */
#include <string>

#include "nfe/reader/group_readers.h"

namespace velnor {
namespace {

constexpr FieldRule<TinfIntermed> kInfIntermedFields[] = {
    {"CNPJ", &TinfIntermed::CNPJ}, {"idCadIntTran", &TinfIntermed::idCadIntTran}};

// The repeating children obsCont, obsFisco and procRef have no place in a table of single fields;
// ReadInfAdic reads them as lists.
constexpr FieldRule<TInfAdic> kInfAdicFields[] = {{"infAdFisco", &TInfAdic::infAdFisco},
                                                  {"infCpl", &TInfAdic::infCpl}};

// Both the 2.00 and the later export names, in any version.
constexpr FieldRule<TExporta> kExportaFields[] = {
    {"UFEmbarq", &TExporta::UFembarq},       {"xLocEmbarq", &TExporta::xLocEmbarq},
    {"UFSaidaPais", &TExporta::UFSaidaPais}, {"xLocExporta", &TExporta::xLocExporta},
    {"xLocDespacho", &TExporta::xLocDespacho},
};

constexpr FieldRule<TCompra> kCompraFields[] = {
    {"xNEmp", &TCompra::xNEmp}, {"xPed", &TCompra::xPed}, {"xCont", &TCompra::xCont}};

constexpr FieldRule<TCana> kCanaFields[] = {
    {"safra", &TCana::safra},     {"ref", &TCana::ref},         {"qTotMes", &TCana::qTotMes},
    {"qTotAnt", &TCana::qTotAnt}, {"qTotGer", &TCana::qTotGer}, {"vFor", &TCana::vFor},
    {"vTotDed", &TCana::vTotDed}, {"vLiqFor", &TCana::vLiqFor},
};
constexpr FieldRule<TDeducCollectionItem> kDeducFields[] = {
    {"xDed", &TDeducCollectionItem::xDed}, {"vDed", &TDeducCollectionItem::vDed}};

constexpr FieldRule<TinfRespTec> kInfRespTecFields[] = {
    {"CNPJ", &TinfRespTec::CNPJ},     {"xContato", &TinfRespTec::xContato},
    {"email", &TinfRespTec::email},   {"fone", &TinfRespTec::fone},
    {"idCSRT", &TinfRespTec::idCSRT}, {"hashCSRT", &TinfRespTec::hashCSRT},
};

// The URI is not here because it is an attribute, while these rules read element text.
constexpr FieldRule<TSignature> kSignatureFields[] = {
    {"DigestValue", &TSignature::DigestValue},
    {"SignatureValue", &TSignature::SignatureValue},
    {"X509Certificate", &TSignature::X509Certificate},
};

constexpr FieldRule<TinfNFeSupl> kInfNFeSuplFields[] = {{"qrCode", &TinfNFeSupl::qrCode},
                                                        {"urlChave", &TinfNFeSupl::urlChave}};

// dhRecbto is held as a double, so without the explicit kind it would be read as a decimal number.
// tpAmb is an enum, which no FieldRule constructor accepts, so ReadProtocol reads it by itself.
constexpr FieldRule<TProtocolFields> kProtocolFields[] = {
    {"verAplic", &TProtocolFields::verAplic},
    {"chNFe", &TProtocolFields::chNFe},
    {"dhRecbto", &TProtocolFields::dhRecbto, FieldKind::DateTime},
    {"nProt", &TProtocolFields::nProt},
    {"digVal", &TProtocolFields::digVal},
    {"cStat", &TProtocolFields::cStat},
    {"xMotivo", &TProtocolFields::xMotivo},
    {"cMsg", &TProtocolFields::cMsg},
    {"xMsg", &TProtocolFields::xMsg},
};

// The plain fields are read first, while infAdic is still the current group; List then makes each
// occurrence it finds the current one.
void ReadInfAdic(const FieldReader& r, TInfAdic& infAdic) {
  ReadFields(r, infAdic, kInfAdicFields);
  r.List(2, "obsCont", infAdic.obsCont,
         [&](TobsContCollectionItem& obs) { ReadObservation(r, obs); });
  r.List(2, "obsFisco", infAdic.obsFisco,
         [&](TobsFiscoCollectionItem& obs) { ReadObservation(r, obs); });
  r.List(2, "procRef", infAdic.procRef, [&](TprocRefCollectionItem& procRef) {
    procRef.nProc = r.Str("nProc");
    procRef.indProc = r.Code("indProc", StrToTpcnIndicadorProcesso);
    procRef.tpAto = r.Code("tpAto", StrToTtpAto);
  });
}

void ReadCana(const FieldReader& r, TCana& cana) {
  ReadFields(r, cana, kCanaFields);
  r.List(2, "forDia", cana.fordia, [&](TForDiaCollectionItem& day) {
    // The day is an attribute of forDia, not a child element. Text that is not a whole number
    // throws here and ends the read, whereas Int would give 0.
    day.dia = StrToInt(r.Attribute("dia"));
    day.qtde = r.Money("qtde");
  });
  r.List(2, "deduc", cana.deduc,
         [&](TDeducCollectionItem& deduc) { ReadFields(r, deduc, kDeducFields); });
}

// The first values anywhere in the document; empty without a signature.
void ReadSignature(const FieldReader& r, TSignature& signature) {
  // Needs a name so that it lasts to the end of the function; a temporary would be gone before the
  // reads below.
  const DocumentAsGroup document(r.Leitor());
  signature.URI = r.Attribute("Reference URI=");
  ReadFields(r, signature, kSignatureFields);
}

// Removes the first occurrence of `marker`.
void EraseFirst(std::string& text, std::string_view marker) {
  // Text without the marker stays as it is. The test is needed because erase throws
  // std::out_of_range when given npos as its start.
  const std::size_t at = text.find(marker);
  if (at != std::string::npos) text.erase(at, marker.size());
}

// A QR code loses the CDATA markers that its reading left.
void ReadInfNFeSupl(const FieldReader& r, TinfNFeSupl& supl) {
  ReadFields(r, supl, kInfNFeSuplFields);
  // The two calls turn "<![CDATA[abc]]>" into "abc".
  EraseFirst(supl.qrCode, "<![CDATA[");
  EraseFirst(supl.qrCode, "]]>");
}

void ReadProtocol(const FieldReader& r, TProcNFe& proc) {
  proc.tpAmb = r.Code("tpAmb", StrToTpcnTipoAmbiente);
  // The template argument is spelled out because deduction would find TProcNFe from proc and
  // TProtocolFields from the table, and fail.
  ReadFields<TProtocolFields>(r, proc, kProtocolFields);
}

}  // namespace

// A missing group leaves its part of nfe untouched, so a reused note keeps its earlier values
// there. A group that is present sets every field of its table, the absent ones to empty. The
// reader must not be bound to a single group reading, as Group asserts.
void ReadClosingGroups(const FieldReader& r, TNFe& nfe) {
  if (r.Group(1, "infIntermed")) ReadFields(r, nfe.infIntermed, kInfIntermedFields);
  if (r.Group(1, "infAdic")) ReadInfAdic(r, nfe.InfAdic);
  if (r.Group(1, "exporta")) ReadFields(r, nfe.exporta, kExportaFields);
  if (r.Group(1, "compra")) ReadFields(r, nfe.compra, kCompraFields);
  if (r.Group(1, "cana")) ReadCana(r, nfe.cana);
  if (r.Group(1, "infRespTec")) ReadFields(r, nfe.infRespTec, kInfRespTecFields);
  // Runs without a group test, so a document with no signature empties the fields read here.
  ReadSignature(r, nfe.signature);
  if (r.Group(1, "infNFeSupl")) ReadInfNFeSupl(r, nfe.infNFeSupl);
  if (r.Group(1, "protNFe")) ReadProtocol(r, nfe.procNFe);
}

}  // namespace velnor
