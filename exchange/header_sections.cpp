/*
 * Converts the header of an NF-e between the TNFe model and INI sections: identification,
 * referenced documents, issuer, recipient, pick-up and delivery places, and the autXML list. A
 * table per group binds INI keys to model fields, and WriteFields and ReadFields both run over
 * that same table, so changing a row changes both directions. References and autXML entries live
 * in numbered sections counted from 1, and reading stops at the first number that yields nothing.
 * ReadHeader depends on order: the issuer's address has to be read before the state code and city
 * of Ide can fall back to it.
 */
#include <array>

#include "exchange/ini_values.h"
#include "exchange/nfe_ini_groups.h"
#include "fiscal/validators/fiscal_rules.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/model/nfe_codes.h"
#include "platform/text/string_basics.h"

namespace velnor::exchange {
namespace {

// Rows are written in this order. cUF is written here but not read here, because ReadHeader takes
// it from the issuer's section; hSaiEnt is the reverse, read but not written. Where a second
// string is given, its first present key wins: with both dhEmi and Emissao in the section, dhEmi
// is used. indIntermed has no default, so an absent key hands an empty text to its codec.
constexpr auto kIde = std::to_array<Field<TIde>>({
    {"cUF", "", Kind::Integer, At<&TIde::cUF>, "", kNotRead},
    {"cNF", "cNF|Codigo", Kind::Integer, At<&TIde::cNF>},
    {"natOp", "natOp|NaturezaOperacao", Kind::Text, At<&TIde::natOp>},
    {"indPag", "indPag|FormaPag", Kind::Code, At<&TIde::indPag>, "0"},
    {"Modelo", "mod|Modelo", Kind::Integer, At<&TIde::modelo>, ReadCodeOf(kTpcnModeloDFCodes, moNFCe)},
    {"Serie", "Serie", Kind::Integer, At<&TIde::serie>, "1"},
    {"nNF", "nNF|Numero", Kind::Integer, At<&TIde::nNF>},
    {"dhEmi", "dhEmi|dEmi|Emissao", Kind::DateTime, At<&TIde::dEmi>, "0"},
    {"dhSaiEnt", "dhSaiEnt|dSaiEnt|Saida", Kind::DateTime, At<&TIde::dSaiEnt>, "0"},
    {"hSaiEnt", "", Kind::DateTime, At<&TIde::hSaiEnt>, "0", kNotWritten},
    {"tpNF", "tpNF|Tipo", Kind::Code, At<&TIde::tpNF>, "1"},
    {"idDest", "", Kind::Code, At<&TIde::idDest>, "1"},
    {"cMunFG", "", Kind::Integer, At<&TIde::cMunFG>},
    {"tpAmb", "", Kind::Code, At<&TIde::tpAmb>, kDefaultEnvironment},
    {"tpImp", "", Kind::Code, At<&TIde::tpImp>, "1"},
    {"tpemis", "tpEmis", Kind::Code, At<&TIde::tpEmis>, kDefaultEmission},
    {"finNFe", "finNFe|Finalidade", Kind::Code, At<&TIde::finNFe>, "0"},
    {"indFinal", "", Kind::Code, At<&TIde::indFinal>, "0"},
    {"indPres", "", Kind::Code, At<&TIde::indPres>, "0"},
    {"indIntermed", "", Kind::Code, At<&TIde::indIntermed>},
    {"procEmi", "", Kind::Code, At<&TIde::procEmi>, "0"},
    {"verProc", "", Kind::Text, At<&TIde::verProc>, "KespNFe"},
    {"dhCont", "", Kind::DateTime, At<&TIde::dhCont>, "0"},
    {"xJust", "", Kind::Text, At<&TIde::xJust>},
});

// WriteReferences uses this group only when its CNPJ is not blank. It has no IE row, and that
// absence is how ReferenceKind tells it from a kRefNFP section that has no Tipo.
constexpr auto kRefNF = std::to_array<Field<TRefNF>>({
    {"cUF", "", Kind::Integer, At<&TRefNF::cUF>},
    {"AAMM", "", Kind::Text, At<&TRefNF::AAMM>},
    {"CNPJ", "", Kind::Text, At<&TRefNF::CNPJ>},
    {"Modelo", "mod|Modelo", Kind::Integer, At<&TRefNF::modelo>},
    {"Serie", "", Kind::Integer, At<&TRefNF::serie>},
    {"nNF", "", Kind::Integer, At<&TRefNF::nNF>},
});

// Modelo is Kind::Text here but Kind::Integer in kRefNF, so a value such as 04 keeps its leading
// zero in this group. The kind has to match the type of the field, since the accessors pick the
// pointer by kind.
constexpr auto kRefNFP = std::to_array<Field<TRefNFP>>({
    {"cUF", "", Kind::Integer, At<&TRefNFP::cUF>},
    {"AAMM", "", Kind::Text, At<&TRefNFP::AAMM>},
    {"CNPJ", "CNPJ|CPF|CNPJCPF", Kind::Text, At<&TRefNFP::CNPJCPF>},
    {"IE", "", Kind::Text, At<&TRefNFP::IE>},
    {"Modelo", "mod|Modelo", Kind::Text, At<&TRefNFP::modelo>},
    {"Serie", "", Kind::Integer, At<&TRefNFP::serie>},
    {"nNF", "", Kind::Integer, At<&TRefNFP::nNF>},
});

// Writing is decided by nCOO, while reading a section without Tipo recognises the group by nECF.
constexpr auto kRefECF = std::to_array<Field<TRefECF>>({
    {"modelo", "mod|ModECF|modelo", Kind::Code, At<&TRefECF::modelo>},
    {"nECF", "", Kind::Text, At<&TRefECF::nECF>},
    {"nCOO", "", Kind::Text, At<&TRefECF::nCOO>},
});

// Shares the issuer's section with kAddress, so no key may appear in both tables: a section keeps
// only the first value of a repeated key.
constexpr auto kEmit = std::to_array<Field<TEmit>>({
    {"CNPJCPF", "CNPJ|CNPJCPF|CPF", Kind::Text, At<&TEmit::CNPJCPF>},
    {"xNome", "xNome|Razao", Kind::Text, At<&TEmit::xNome>},
    {"xFant", "xFant|Fantasia", Kind::Text, At<&TEmit::xFant>},
    {"IE", "", Kind::Text, At<&TEmit::IE>},
    {"IEST", "", Kind::Text, At<&TEmit::IEST>},
    {"IM", "", Kind::Text, At<&TEmit::IM>},
    {"CNAE", "", Kind::Text, At<&TEmit::CNAE>},
    {"CRT", "", Kind::Code, At<&TEmit::CRT>, "3"},
});

// idEstrangeiro is left out of the text when empty, whereas the other rows are written even
// without a value. The section is shared with kAddress, as for the issuer.
constexpr auto kDest = std::to_array<Field<TDest>>({
    {"idEstrangeiro", "", Kind::Text, At<&TDest::idEstrangeiro>, "", kWrittenWhenSet},
    {"CNPJCPF", "CNPJ|CNPJCPF|CPF", Kind::Text, At<&TDest::CNPJCPF>},
    {"xNome", "xNome|NomeRazao", Kind::Text, At<&TDest::xNome>},
    {"indIEDest", "", Kind::Code, At<&TDest::indIEDest>, "1"},
    {"IE", "", Kind::Text, At<&TDest::IE>},
    {"ISUF", "", Kind::Text, At<&TDest::ISUF>},
    {"IM", "", Kind::Text, At<&TDest::IM>},
    {"Email", "", Kind::Text, At<&TDest::Email>},
});

// The issuer's and the recipient's address.
constexpr auto kAddress = std::to_array<Field<TAddressFields>>({
    {"xLgr", "xLgr|Logradouro", Kind::Text, At<&TAddressFields::xLgr>},
    {"nro", "nro|Numero", Kind::Text, At<&TAddressFields::nro>, "", kKeepWhenEmpty},
    {"xCpl", "xCpl|Complemento", Kind::Text, At<&TAddressFields::xCpl>, "", kKeepWhenEmpty},
    {"xBairro", "xBairro|Bairro", Kind::Text, At<&TAddressFields::xBairro>},
    {"cMun", "cMun|CidadeCod", Kind::Integer, At<&TAddressFields::cMun>},
    {"xMun", "xMun|Cidade", Kind::Text, At<&TAddressFields::xMun>},
    {"UF", "", Kind::Text, At<&TAddressFields::UF>},
    {"CEP", "", Kind::Integer, At<&TAddressFields::CEP>},
    {"cPais", "cPais|PaisCod", Kind::Integer, At<&TAddressFields::cPais>, "1058"},
    {"xPais", "xPais|Pais", Kind::Text, At<&TAddressFields::xPais>, "BRASIL"},
    {"Fone", "", Kind::Text, At<&TAddressFields::fone>},
});

constexpr auto kAvulsa = std::to_array<Field<TAvulsa>>({
    {"CNPJ", "", Kind::Text, At<&TAvulsa::CNPJ>},
    {"xOrgao", "", Kind::Text, At<&TAvulsa::xOrgao>},
    {"matr", "", Kind::Text, At<&TAvulsa::matr>},
    {"xAgente", "", Kind::Text, At<&TAvulsa::xAgente>},
    {"fone", "", Kind::Text, At<&TAvulsa::fone>},
    {"UF", "", Kind::Text, At<&TAvulsa::UF>},
    {"nDAR", "", Kind::Text, At<&TAvulsa::nDAR>},
    {"dEmi", "", Kind::Date, At<&TAvulsa::dEmi>, "0"},
    {"vDAR", "", Kind::Money, At<&TAvulsa::vDAR>},
    {"repEmi", "", Kind::Text, At<&TAvulsa::repEmi>},
    {"dPag", "", Kind::Date, At<&TAvulsa::dPag>, "0"},
});

// The pick-up and the delivery place.
constexpr auto kPlace = std::to_array<Field<TPlaceFields>>({
    {"CNPJCPF", "CNPJ|CPF|CNPJCPF", Kind::Text, AtIn<TPlaceFields, &TPlaceFields::CNPJCPF>},
    {"xNome", "", Kind::Text, AtIn<TPlaceFields, &TPlaceFields::xNome>},
    {"xLgr", "", Kind::Text, AtIn<TPlaceFields, &TPlaceFields::xLgr>},
    {"nro", "", Kind::Text, AtIn<TPlaceFields, &TPlaceFields::nro>},
    {"xCpl", "", Kind::Text, AtIn<TPlaceFields, &TPlaceFields::xCpl>},
    {"xBairro", "", Kind::Text, AtIn<TPlaceFields, &TPlaceFields::xBairro>},
    {"cMun", "", Kind::Integer, AtIn<TPlaceFields, &TPlaceFields::cMun>},
    {"xMun", "", Kind::Text, AtIn<TPlaceFields, &TPlaceFields::xMun>},
    {"UF", "", Kind::Text, AtIn<TPlaceFields, &TPlaceFields::UF>},
    {"CEP", "", Kind::Integer, AtIn<TPlaceFields, &TPlaceFields::CEP>},
    {"cPais", "cPais|PaisCod", Kind::Integer, AtIn<TPlaceFields, &TPlaceFields::cPais>, "1058"},
    {"xPais", "xPais|Pais", Kind::Text, AtIn<TPlaceFields, &TPlaceFields::xPais>, "BRASIL"},
    {"Fone", "", Kind::Text, AtIn<TPlaceFields, &TPlaceFields::fone>},
    {"Email", "", Kind::Text, AtIn<TPlaceFields, &TPlaceFields::Email>},
    {"IE", "", Kind::Text, AtIn<TPlaceFields, &TPlaceFields::IE>},
});

// Text made only of whitespace counts as blank, so such a reference field does not select a kind
// when writing.
bool Blank(const std::string& s) { return text::TrimView(s).empty(); }

// Writes each reference as the first kind whose identifying field is filled, tested in the order
// of the branches, so an item with both refNFe and refCTe comes out as NFe only. An item with
// nothing filled is skipped.
void WriteReferences(const WriteContext& ctx, const TNFrefCollection& refs) {
  int number = 0;
  for (const TNFrefCollectionItem* ref : refs) {
    // The number advances only when a section is really opened. With three items of which the
    // second is blank, the sections are 001 and 002; a gap would make ReadReferences stop early.
    const auto begin = [&](std::string_view tipo) {
      ++number;
      // Checked while numbering, because skipped items do not count towards the limit. Sections
      // already written stay in the output when this throws.
      CheckListSize(number, kMaxEntries3, "NFRef");
      ctx.out.Begin(SectionName("NFRef", {{number, 3}}));
      ctx.out.Key("Tipo", tipo);
    };
    if (!Blank(ref->refNFe)) {
      begin("NFe");
      ctx.out.Key("refNFe", ref->refNFe);
    } else if (!Blank(ref->refNFeSig)) {
      begin("NFe");
      ctx.out.Key("refNFeSig", ref->refNFeSig);
    } else if (!Blank(ref->RefNF.CNPJ)) {
      begin("NF");
      WriteFields<TRefNF>(ctx, ref->RefNF, kRefNF);
    } else if (!Blank(ref->RefNFP.CNPJCPF)) {
      begin("NFP");
      WriteFields<TRefNFP>(ctx, ref->RefNFP, kRefNFP);
    } else if (!Blank(ref->refCTe)) {
      begin("CTe");
      ctx.out.Key("refCTe", ref->refCTe);
    } else if (!Blank(ref->RefECF.nCOO)) {
      begin("ECF");
      WriteFields<TRefECF>(ctx, ref->RefECF, kRefECF);
    }
  }
}

// The reference's kind: its "Tipo", or what its keys show; empty ends the list.
std::string ReferenceKind(const IniSection* section) {
  // An empty Tipo or FIM is not taken as a kind; the keys below then decide, and a section with
  // none of them yields the empty kind that ends the list.
  const std::string* tipo = section != nullptr ? section->Value("Tipo") : nullptr;
  if (tipo != nullptr && !tipo->empty() && *tipo != "FIM") return text::AsciiUpperCase(*tipo);
  if (Filled(section, "refNFe") || Filled(section, "refNFeSig")) return "NFE";
  if (Filled(section, "refCTe")) return "CTE";
  if (Filled(section, "nECF")) return "ECF";
  // IE has to be tested before CNPJ, since a producer reference carries both keys and would
  // otherwise be read as NF.
  if (Filled(section, "IE")) return "NFP";
  if (Filled(section, "CNPJ")) return "NF";
  return {};
}

void ReadReferences(const ReadContext& ctx, TNFrefCollection& refs) {
  for (int n = 1; n <= kMaxEntries3; ++n) {
    // Section lookup ignores ASCII case, so this finds the NFRef001 that WriteReferences produces.
    // Numbers must have three digits: NFref1 is not found.
    const IniSection* section = ctx.ini.Find(SectionName("NFref", {{n, 3}}));
    const std::string kind = ReferenceKind(section);
    if (kind.empty()) return;
    // The item is added before its kind is matched, so a Tipo that no branch handles still leaves
    // an item with no field read into it.
    TNFrefCollectionItem& ref = *refs.New();
    // Both the key and its Sig variant are read, as WriteReferences gives them the same Tipo.
    if (kind == "NFE" || kind == "SAT") {
      ref.refNFe = ValueOr(section, "refNFe", "");
      ref.refNFeSig = ValueOr(section, "refNFeSig", "");
    } else if (kind == "NF") {
      ReadFields<TRefNF>(ctx, section, ref.RefNF, kRefNF);
    } else if (kind == "NFP") {
      ReadFields<TRefNFP>(ctx, section, ref.RefNFP, kRefNFP);
    } else if (kind == "CTE") {
      ref.refCTe = ValueOr(section, "refCTe", "");
    } else if (kind == "ECF") {
      ReadFields<TRefECF>(ctx, section, ref.RefECF, kRefECF);
    }
  }
}

// Leaves the place untouched unless its document number is filled. Without this check ReadFields
// would put defaults such as 1058 and BRASIL into a place the input does not mention.
void ReadPlace(const ReadContext& ctx, std::string_view name, TPlaceFields& place) {
  const IniSection* section = ctx.ini.Find(name);
  const std::string* cnpjcpf = FirstPresent(section, "CNPJ|CPF|CNPJCPF");
  if (cnpjcpf == nullptr || cnpjcpf->empty()) return;
  ReadFields<TPlaceFields>(ctx, section, place, kPlace);
}

// Mirrors ReadPlace: a place without a document number gets no section, because reading would
// ignore it anyway.
void WritePlace(const WriteContext& ctx, std::string_view name, const TPlaceFields& place) {
  if (place.CNPJCPF.empty()) return;
  ctx.out.Begin(std::string(name));
  WriteFields<TPlaceFields>(ctx, place, kPlace);
}

// Drops everything but ASCII digits, so 12.345-6 becomes 123456. A null pointer, meaning an absent
// key, gives an empty string.
std::string DigitsOf(const std::string* value) {
  std::string digits;
  if (value != nullptr)
    for (char c : *value)
      if (c >= '0' && c <= '9') digits += c;
  return digits;
}

}  // namespace

// A count equal to the limit passes: with a limit of 99, 99 items are accepted and 100 throw
// EKespNFeException.
void CheckListSize(int count, int limit, std::string_view section) {
  if (count > limit)
    throw EKespNFeException("Lista " + std::string(section) + " com mais de " +
                            std::to_string(limit) + " itens: o INI não numera os seguintes.");
}

// FIM is compared exactly, in upper case and without trimming here.
bool IsListEnd(const std::string* value) {
  return value == nullptr || value->empty() || *value == "FIM";
}

// Each Begin directs the following keys to a new section, so the order of calls decides where a
// key lands.
void WriteHeader(const WriteContext& ctx, const TNFe& nfe) {
  ctx.out.Begin("infNFe");
  ctx.out.Key("ID", nfe.infNFe.ID);
  ctx.out.Key("Versao", FormatDecimal(nfe.infNFe.Versao(), ctx.fs));
  ctx.out.Begin("Identificacao");
  WriteFields<TIde>(ctx, nfe.Ide, kIde);
  // Must follow all keys of Identificacao, because each reference opens its own section and a
  // later key would fall into the last of them.
  WriteReferences(ctx, nfe.Ide.NFref);
  ctx.out.Begin("Emitente");
  WriteFields<TEmit>(ctx, nfe.Emit, kEmit);
  // No Begin in between, so the address keys join the issuer's own section, where ReadHeader looks
  // for them.
  WriteFields<TAddressFields>(ctx, nfe.Emit.EnderEmit, kAddress);
  if (!nfe.Avulsa.CNPJ.empty()) {
    ctx.out.Begin("Avulsa");
    WriteFields<TAvulsa>(ctx, nfe.Avulsa, kAvulsa);
  }
  ctx.out.Begin("Destinatario");
  WriteFields<TDest>(ctx, nfe.Dest, kDest);
  WriteFields<TAddressFields>(ctx, nfe.Dest.EnderDest, kAddress);
  WritePlace(ctx, "Retirada", nfe.Retirada);
  WritePlace(ctx, "Entrega", nfe.Entrega);
}

// Runs the tables even when a section is missing: ReadFields accepts null and then stores the
// defaults, so an absent recipient section still sets cPais to 1058. Avulsa and the two places are
// the exceptions and stay as they were.
void ReadHeader(const ReadContext& ctx, TNFe& nfe) {
  const IniSection* infNFe = ctx.ini.Find("infNFe");
  const std::string* versao = FirstPresent(infNFe, "Versao");
  // A version that does not parse falls back to the configured one, and to 0 if that does not
  // parse either.
  nfe.infNFe.SetVersao(ParseDecimal(versao != nullptr ? *versao : ctx.defaults.versao)
                           .value_or(ParseDecimal(ctx.defaults.versao).value_or(0)));

  ReadFields<TIde>(ctx, ctx.ini.FindEither("Identificacao", "ide"), nfe.Ide, kIde);
  ReadReferences(ctx, nfe.Ide.NFref);

  const IniSection* emit = ctx.ini.FindEither("Emitente", "emit");
  ReadFields<TEmit>(ctx, emit, nfe.Emit, kEmit);
  ReadFields<TAddressFields>(ctx, emit, nfe.Emit.EnderEmit, kAddress);
  // Needs the address read just above; the acronym's numeric code becomes the default for cUF when
  // the issuer's section has no usable cUF key.
  const std::string uf = std::to_string(GetUFCodeFromAcronym(nfe.Emit.EnderEmit.UF));
  ReadValue(emit, "cUF", "", Kind::Integer, &nfe.Ide.cUF, uf, 0, ctx);
  // Zero means Identificacao gave no city. The issuer's section is then searched, and last comes
  // the issuer's own cMun: with only cMun=3550308 present, cMunFG becomes 3550308.
  if (nfe.Ide.cMunFG == 0) {
    const std::string cMun = std::to_string(nfe.Emit.EnderEmit.cMun);
    ReadValue(emit, "cMunFG", "cMunFG|CidadeCod", Kind::Integer, &nfe.Ide.cMunFG, cMun, 0, ctx);
  }

  const IniSection* avulsa = ctx.ini.Find("Avulsa");
  if (Filled(avulsa, "CNPJ")) ReadFields<TAvulsa>(ctx, avulsa, nfe.Avulsa, kAvulsa);

  const IniSection* dest = ctx.ini.FindEither("Destinatario", "dest");
  ReadFields<TDest>(ctx, dest, nfe.Dest, kDest);
  ReadFields<TAddressFields>(ctx, dest, nfe.Dest.EnderDest, kAddress);
  ReadPlace(ctx, "Retirada", nfe.Retirada);
  ReadPlace(ctx, "Entrega", nfe.Entrega);
}

// The size is checked before the first section is opened, so a list that is too long writes
// nothing here.
void WriteAutXML(const WriteContext& ctx, const TNFe& nfe) {
  CheckListSize(nfe.autXML.Count(), kMaxEntries2, "autXML");
  int n = 0;
  for (const TautXMLCollectionItem* entry : nfe.autXML) {
    ctx.out.Begin(SectionName("autXML", {{++n, 2}}));
    ctx.out.Key("CNPJCPF", entry->CNPJCPF);
  }
}

// Accepts three-digit and two-digit numbering, trying autXML001 before autXML01 for each entry.
// The first number without any digits in either form ends the list, so entries after a gap are not
// read.
void ReadAutXML(const ReadContext& ctx, TNFe& nfe) {
  constexpr std::string_view kKeys = "CNPJ|CPF|CNPJCPF";
  for (int n = 1; n <= kMaxEntries3; ++n) {
    std::string digits = DigitsOf(FirstPresent(ctx.ini.Find(SectionName("autXML", {{n, 3}})), kKeys));
    // The two-digit form is tried only up to its own limit; this is the form WriteAutXML produces.
    if (digits.empty() && n <= kMaxEntries2)
      digits = DigitsOf(FirstPresent(ctx.ini.Find(SectionName("autXML", {{n, 2}})), kKeys));
    if (digits.empty()) return;
    nfe.autXML.New()->CNPJCPF = digits;
  }
}

}  // namespace velnor::exchange
