/*
 * Fills the header of a note from the whole document: ide and its references, the parties, the
 * pick-up and delivery places and the autXML list. ReadHeaderGroups cuts one level 1 group after
 * another, and the helpers look fields up by name in the group cut last, led by constant tables
 * that pair a tag with a member. That current group is shared state, so a helper has to run right
 * after its cut and take the outer fields before cutting deeper. The version must already be in
 * infNFe, since it selects the date tags and some codes.
 */
#include <string>

#include "nfe/reader/group_readers.h"
#include "platform/text/string_basics.h"

namespace velnor {
namespace {

constexpr std::int32_t kBrazilCountryCode = 1058;
constexpr const char* kBrazilCountryName = "BRASIL";

constexpr FieldRule<TIde> kIdeFields[] = {
    {"cUF", &TIde::cUF},         {"cNF", &TIde::cNF},       {"natOp", &TIde::natOp},
    {"mod", &TIde::modelo},      {"serie", &TIde::serie},   {"nNF", &TIde::nNF},
    {"cMunFG", &TIde::cMunFG},   {"cDV", &TIde::cDV},       {"verProc", &TIde::verProc},
    {"dhCont", &TIde::dhCont, FieldKind::DateTime},         {"xJust", &TIde::xJust},
};
// The newer tags fill the same dEmi and dSaiEnt as the older ones, so users of the model need not
// ask which version was read.
constexpr FieldRule<TIde> kIdeDatesFrom3[] = {
    {"dhEmi", &TIde::dEmi, FieldKind::DateTime},
    {"dhSaiEnt", &TIde::dSaiEnt, FieldKind::DateTime},
};
// The exit hour has its own tag here; from version 3 it comes within dhSaiEnt and hSaiEnt is not
// filled.
constexpr FieldRule<TIde> kIdeDatesBefore3[] = {
    {"dEmi", &TIde::dEmi, FieldKind::Date},
    {"dSaiEnt", &TIde::dSaiEnt, FieldKind::Date},
    {"hSaiEnt", &TIde::hSaiEnt, FieldKind::Time},
};

constexpr FieldRule<TRefNF> kRefNFFields[] = {
    {"cUF", &TRefNF::cUF},     {"AAMM", &TRefNF::AAMM, FieldKind::Esp},
    {"CNPJ", &TRefNF::CNPJ, FieldKind::Esp},
    {"mod", &TRefNF::modelo},  {"serie", &TRefNF::serie}, {"nNF", &TRefNF::nNF},
};
// CNPJCPF and modelo have no row because ReadNFref fills them itself.
constexpr FieldRule<TRefNFP> kRefNFPFields[] = {
    {"cUF", &TRefNFP::cUF},         {"AAMM", &TRefNFP::AAMM, FieldKind::Esp},
    {"IE", &TRefNFP::IE, FieldKind::Esp}, {"serie", &TRefNFP::serie},
    {"nNF", &TRefNFP::nNF},
};
constexpr FieldRule<TNFrefCollectionItem> kNFrefFields[] = {
    {"refNFe", &TNFrefCollectionItem::refNFe, FieldKind::Esp},
    {"refNFeSig", &TNFrefCollectionItem::refNFeSig, FieldKind::Esp},
    {"refCTe", &TNFrefCollectionItem::refCTe, FieldKind::Esp},
};
constexpr FieldRule<TRefECF> kRefECFFields[] = {{"nECF", &TRefECF::nECF},
                                                {"nCOO", &TRefECF::nCOO}};

// Shared by the addresses of emit, dest, retirada and entrega, so a change here reaches all four.
constexpr FieldRule<TAddressFields> kAddressFields[] = {
    {"xLgr", &TAddressFields::xLgr},   {"nro", &TAddressFields::nro},
    {"xCpl", &TAddressFields::xCpl},   {"xBairro", &TAddressFields::xBairro},
    {"cMun", &TAddressFields::cMun},   {"xMun", &TAddressFields::xMun},
    {"UF", &TAddressFields::UF},       {"CEP", &TAddressFields::CEP},
    {"cPais", &TAddressFields::cPais}, {"xPais", &TAddressFields::xPais},
    {"fone", &TAddressFields::fone},
};

constexpr FieldRule<TEmit> kEmitFields[] = {
    {"xNome", &TEmit::xNome}, {"xFant", &TEmit::xFant}, {"IE", &TEmit::IE},
    {"IEST", &TEmit::IEST},   {"IM", &TEmit::IM},       {"CNAE", &TEmit::CNAE},
};

constexpr FieldRule<TAvulsa> kAvulsaFields[] = {
    {"CNPJ", &TAvulsa::CNPJ},     {"xOrgao", &TAvulsa::xOrgao},
    {"matr", &TAvulsa::matr},     {"xAgente", &TAvulsa::xAgente},
    {"fone", &TAvulsa::fone},     {"UF", &TAvulsa::UF},
    {"nDAR", &TAvulsa::nDAR},     {"dEmi", &TAvulsa::dEmi, FieldKind::Date},
    {"vDAR", &TAvulsa::vDAR},     {"repEmi", &TAvulsa::repEmi},
    {"dPag", &TAvulsa::dPag, FieldKind::Date},
};

constexpr FieldRule<TDest> kDestFields[] = {
    {"xNome", &TDest::xNome}, {"IE", &TDest::IE}, {"ISUF", &TDest::ISUF}, {"email", &TDest::Email}};
constexpr FieldRule<TDest> kDestFieldsFrom3[] = {{"idEstrangeiro", &TDest::idEstrangeiro},
                                                 {"IM", &TDest::IM}};

constexpr FieldRule<TPlaceFields> kPlaceFields[] = {
    {"xNome", &TPlaceFields::xNome}, {"email", &TPlaceFields::Email}, {"IE", &TPlaceFields::IE}};

void ReadIde(const FieldReader& r, TNFe& nfe) {
  // InOneReading calls this function again with a reader bound to the ide group, which passes the
  // test and runs the body. The body cuts no group; the nested NFref list is left to the caller.
  if (!r.ReadsOneGroup()) return InOneReading(r, [&](const FieldReader& group) { ReadIde(group, nfe); });
  TIde& ide = nfe.Ide;
  const double versao = nfe.infNFe.Versao();
  ReadFields(r, ide, kIdeFields);
  // -2 makes the key builder write "00000000" again instead of drawing a code.
  if (ide.cNF == 0) ide.cNF = -2;
  // Version 3.10 reads dhEmi and dhSaiEnt; version 2.00 reads dEmi, dSaiEnt and hSaiEnt.
  if (versao >= 3)
    ReadFields(r, ide, kIdeDatesFrom3);
  else
    ReadFields(r, ide, kIdeDatesBefore3);
  ide.indPag = r.Code("indPag", StrToTpcnIndicadorPagamento);
  ide.tpNF = r.Code("tpNF", StrToTpcnTipoNFe);
  ide.tpImp = r.Code("tpImp", StrToTpcnTipoImpressao);
  ide.tpEmis = r.Code("tpEmis", StrToTpcnTipoEmissao);
  ide.tpAmb = r.Code("tpAmb", StrToTpcnTipoAmbiente);
  ide.finNFe = r.Code("finNFe", StrToTpcnFinalidadeNFe);
  ide.procEmi = r.Code("procEmi", StrToTpcnProcessoEmissao);
  // For an older note these codes are not looked up at all, so the model's initial values stay
  // instead of a conversion's fallback.
  if (versao >= 3) {
    ide.idDest = r.Code("idDest", StrToTpcnDestinoOperacao);
    ide.indFinal = r.Code("indFinal", StrToTpcnConsumidorFinal);
    ide.indPres = r.Code("indPres", StrToTpcnPresencaComprador);
  }
  if (versao >= 4) ide.indIntermed = r.Code("indIntermed", StrToTindIntermed);
}

// Each occurrence holds one kind of reference; the fiscal-printer fields are
// read for all of them, so the "mod" of a paper note gives no printer model.
void ReadNFref(const FieldReader& r, TNFrefCollectionItem& ref) {
  ReadFields(r, ref, kNFrefFields);
  // The group's text only tells which kind of reference this is, and blanks alone count as absent.
  // The fields are then looked up in the whole NFref, which works because one occurrence holds one
  // kind.
  if (!text::TrimView(r.Esp("refNF")).empty()) ReadFields(r, ref.RefNF, kRefNFFields);
  if (!text::TrimView(r.Esp("refNFP")).empty()) {
    ReadFields(r, ref.RefNFP, kRefNFPFields);
    ref.RefNFP.CNPJCPF = r.CNPJCPF();
    // Read through its number: "04" is kept as "4".
    ref.RefNFP.modelo = std::to_string(r.Int("mod"));
  }
  ref.RefECF.modelo = r.Code("mod", StrToTpcnECFModRef);
  ReadFields(r, ref.RefECF, kRefECFFields);
}

// The issuer's and the recipient's address: an absent country is Brazil.
void ReadPartyAddress(const FieldReader& r, TAddressFields& address) {
  ReadFields(r, address, kAddressFields);
  // The two defaults are independent: an address with cPais 1058 and no xPais gets only the name.
  if (address.cPais == 0) address.cPais = kBrazilCountryCode;
  if (address.xPais.empty()) address.xPais = kBrazilCountryName;
}

void ReadEmit(const FieldReader& r, TEmit& emit) {
  // The issuer's own fields come before the address, since cutting enderEmit makes the address the
  // current group.
  emit.CNPJCPF = r.CNPJCPF();
  ReadFields(r, emit, kEmitFields);
  emit.CRT = r.Code("CRT", StrToTpcnCRT);
  // Without enderEmit the address stays untouched, so it does not get the country defaults either.
  if (r.Group(1, "emit") && r.Group(2, "enderEmit")) ReadPartyAddress(r, emit.EnderEmit);
}

void ReadDest(const FieldReader& r, TDest& dest, double versao) {
  dest.CNPJCPF = r.CNPJCPF();
  ReadFields(r, dest, kDestFields);
  if (versao >= 3) {
    ReadFields(r, dest, kDestFieldsFrom3);
    dest.indIEDest = r.Code("indIEDest", StrToTpcnindIEDest);
  }
  if (r.Group(1, "dest") && r.Group(2, "enderDest")) ReadPartyAddress(r, dest.EnderDest);
}

// Pick-up and delivery places: no default country.
void ReadPlace(const FieldReader& r, TPlaceFields& place) {
  place.CNPJCPF = r.CNPJCPF();
  ReadFields(r, place, kPlaceFields);
  // The template argument is spelled out because the object is a TPlaceFields and the table is for
  // TAddressFields; deduction would find two different types.
  ReadFields<TAddressFields>(r, place, kAddressFields);
}

}  // namespace

void ReadHeaderGroups(const FieldReader& r, TNFe& nfe) {
  if (r.Group(1, "ide")) {
    ReadIde(r, nfe);
    // Makes ide the level 1 group again after ReadIde, so that the NFref elements are sought
    // inside it.
    r.Group(1, "ide");
    r.List(2, "NFref", nfe.Ide.NFref, [&](TNFrefCollectionItem& ref) { ReadNFref(r, ref); });
  }
  if (r.Group(1, "emit")) ReadEmit(r, nfe.Emit);
  if (r.Group(1, "avulsa")) ReadFields(r, nfe.Avulsa, kAvulsaFields);
  // A note without a recipient gets inNaoContribuinte explicitly, in any version; with a dest, the
  // code is read only from version 3.
  if (r.Group(1, "dest"))
    ReadDest(r, nfe.Dest, nfe.infNFe.Versao());
  else
    nfe.Dest.indIEDest = inNaoContribuinte;
  if (r.Group(1, "retirada")) ReadPlace(r, nfe.Retirada);
  if (r.Group(1, "entrega")) ReadPlace(r, nfe.Entrega);
  r.List(1, "autXML", nfe.autXML, [&](TautXMLCollectionItem& aut) { aut.CNPJCPF = r.CNPJCPF(); });
}

}  // namespace velnor
