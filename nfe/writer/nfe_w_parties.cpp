// Parties and authorised downloaders.

#include "fiscal/validators/fiscal_rules.h"
#include "fiscal/validators/kesp_validador.h"
#include "nfe/writer/nfe_w.h"
#include "nfe/writer/writer_common.h"
#include "platform/text/text_utils.h"

namespace velnor {
namespace {

// Writes the parties of an NF-e: issuer, issuing tax office, recipient, pickup and delivery
// places, and those authorised to download the XML. The four address groups share
// WriteAddressFields, which an AddressLayout steers with the ID letter, the first ID number and
// the issuer's special rules; pickup and delivery also share WritePlace. Where AjustarMunicipioUF
// is called, it works on local copies that are then passed in beside the address, so the address
// in FNFe stays unchanged. GerarDest relies on its address step having run first, since that step
// supplies the state for checking the registration.
constexpr std::string_view kDescIE = "Inscrição Estadual";

// How one address group differs from the others: the letter of its IDs, the
// number of its xLgr ID, and the rules that only the issuer's address has.
struct AddressLayout {
  // Prefix of each ID in the group: C for the issuer, E for the recipient, F for pickup and G for
  // delivery.
  char letter;
  // Number of the xLgr ID; the other address fields follow at fixed offsets from it, up to 10 for
  // fone.
  int first;
  // Turns on the required CEP, the fixed Brazilian country code and the different minimum lengths
  // of xBairro and xPais.
  bool issuer;
};

constexpr AddressLayout kEnderEmit{'C', 6, true};
constexpr AddressLayout kEnderDest{'E', 6, false};
constexpr AddressLayout kRetirada{'F', 3, false};
constexpr AddressLayout kEntrega{'G', 3, false};

// Builds an ID from the layout and a field's offset, padding to two digits. For kEnderEmit, offset
// 0 gives 6 and so "C06", while offset 4 gives 10 and so "C10". For kRetirada, fone at offset 10
// gives "F13", just before the "F14" that WritePlace uses for the e-mail.
std::string LayoutId(const AddressLayout& layout, int offset) {
  const int number = layout.first + offset;
  return std::string(1, layout.letter) + (number < 10 ? "0" : "") + std::to_string(number);
}

// xLgr to fone of an address; municipality code, name and UF as given.
void WriteAddressFields(TGerador& g, const AddressLayout& layout, const TAddressFields& address,
                        std::int32_t cMun, const std::string& xMun, const std::string& UF) {
  // Offsets count up in the order the fields are written, so a field inserted in the middle would
  // shift the IDs of those after it.
  const auto id = [&](int offset) { return LayoutId(layout, offset); };
  g.wCampo(tcStr, id(0), "xLgr", 2, 60, 1, address.xLgr, "Logradouro");
  g.wCampo(tcStr, id(1), "nro", 1, 60, 1, address.nro, "Número");
  g.wCampo(tcStr, id(2), "xCpl", 1, 60, 0, address.xCpl, "Complemento (Endereço)");
  g.wCampo(tcStr, id(3), "xBairro", layout.issuer ? 2 : 1, 60, 1, address.xBairro, "Bairro");
  g.wCampo(tcInt, id(4), "cMun", 1, 7, 1, cMun, "Código do Município");
  if (!IsValidMunicipalityCode(cMun))
    g.wAlerta(id(4), "cMun", "Código do Município", kConteudoInvalido);
  g.wCampo(tcStr, id(5), "xMun", 2, 60, 1, xMun, "Nome do Município");
  g.wCampo(tcStr, id(6), "UF", 2, 2, 1, UF, "Sigla da UF");
  if (!IsValidUFAcronym(UF)) g.wAlerta(id(6), "UF", "Sigla da UF", kConteudoInvalido);
  g.wCampo(tcInt, id(7), "CEP", 8, 8, layout.issuer ? 1 : 0, address.CEP, "CEP");
  if (layout.issuer) {
    // The issuer's country is written as Brazil whatever address.cPais holds, and therefore needs
    // no check.
    g.wCampo(tcInt, id(8), "cPais", 4, 4, 0, kCodigoPaisBrasil, "Código do País");
  } else {
    g.wCampo(tcInt, id(8), "cPais", 2, 4, 0, address.cPais, "Código do País");
    // A zero code means no country was given and is not checked; for a positive one, only a result
    // of 1 from CheckCountryCode is accepted.
    if (address.cPais > 0 && CheckCountryCode(address.cPais) != 1)
      g.wAlerta(id(8), "cPais", "Código do País", kConteudoInvalido);
  }
  g.wCampo(tcStr, id(9), "xPais", layout.issuer ? 1 : 2, 60, 0, address.xPais, "Nome do País");
  g.wCampo(tcStr, id(10), "fone", 6, 14, 0, KeepDigitsOnly(address.fone), "Telefone");
}

}  // namespace

void TNFeW::GerarEmit() {
  const TEmit& emit = FNFe.Emit;
  TGerador& g = Gerador;
  g.wGrupo("emit", "C01");
  g.wCampoCNPJCPF("C02", "C02a", emit.CNPJCPF, true, true);
  g.wCampo(tcStr, "C03", "xNome", 2, 60, 1, emit.xNome, "Razão Social ou Nome");
  g.wCampo(tcStr, "C04", "xFant", 1, 60, 0, emit.xFant, "Nome de Fantasia");
  GerarEmitEnderEmit();
  // The address writer opened a group at C05, so the level returns to the emit group before the
  // remaining fields.
  g.IDNivel = "C01";
  // "ISENTO" has no digits and would become an empty string if filtered, so it passes unchanged.
  // Another value loses its punctuation: "12.345-6" goes out as "123456".
  g.wCampo(tcStr, "C17", "IE", 0, 14, 1, emit.IE == "ISENTO" ? emit.IE : KeepDigitsOnly(emit.IE),
           kDescIE);
  // Checks on the issuer's registration run only when the option is on and the document is not
  // issued as peAvulsaFisco. The state comes from the document's cUF code, not from the issuer's
  // address. An empty registration gets its own message rather than the one for invalid content.
  if (Opcoes.ValidarInscricoes() && FNFe.Ide.procEmi != peAvulsaFisco) {
    if (emit.IE.empty())
      g.wAlerta("C17", "IE", kDescIE, kNenhumValorInformado);
    else if (!IsValidStateRegistration(emit.IE, GetUFAcronymFromCode(FNFe.Ide.cUF)))
      g.wAlerta("C17", "IE", kDescIE, kConteudoInvalido);
  }
  g.wCampo(tcStr, "C18", "IEST", 2, 14, 0, emit.IEST,
           "Inscrição Estadual do Substituto tributário");
  g.wCampo(tcStr, "C19", "IM", 1, 15, 0, emit.IM, "Inscrição Municipal");
  // CNAE accompanies the municipal registration: without an IM it is left out even if it has a
  // value.
  if (!emit.IM.empty())
    g.wCampo(tcStr, "C20", "CNAE", 7, 7, 0, emit.CNAE,
             "Classificação Nacional de Atividades Econômicas");
  if (FNFe.infNFe.Versao() >= 2)
    g.wCampo(tcStr, "C21", "CRT", 1, 1, 1, TpcnCRTToStr(emit.CRT), "Código de Regime Tributário");
  g.wGrupo("/emit");
}

// Municipality and state are copied because AjustarMunicipioUF may change them according to the
// country, which for the issuer is always passed as Brazil.
void TNFeW::GerarEmitEnderEmit() {
  const TenderEmit& ender = FNFe.Emit.EnderEmit;
  std::int32_t cMun = ender.cMun;
  std::string xMun = ender.xMun;
  std::string UF = ender.UF;
  AjustarMunicipioUF(cMun, xMun, UF, kCodigoPaisBrasil);
  Gerador.wGrupo("enderEmit", "C05");
  WriteAddressFields(Gerador, kEnderEmit, ender, cMun, xMun, UF);
  Gerador.wGrupo("/enderEmit");
}

// Writes the avulsa group as one flat run of fields. The state is the only content checked here,
// and the phone is reduced to digits.
void TNFeW::GerarAvulsa() {
  const TAvulsa& avulsa = FNFe.Avulsa;
  TGerador& g = Gerador;
  g.wGrupo("avulsa", "D01");
  g.wCampo(tcStr, "D02", "CNPJ", 14, 14, 1, avulsa.CNPJ, "CNPJ(MF)");
  g.wCampo(tcStr, "D03", "xOrgao", 1, 60, 1, avulsa.xOrgao, "Orgão emitente");
  g.wCampo(tcStr, "D04", "matr", 1, 60, 1, avulsa.matr, "Matrícula do agente");
  g.wCampo(tcStr, "D05", "xAgente", 1, 60, 1, avulsa.xAgente, "Nome do agente");
  g.wCampo(tcStr, "D06", "fone", 6, 14, 0, KeepDigitsOnly(avulsa.fone), "Telefone");
  g.wCampo(tcStr, "D07", "UF", 2, 2, 1, avulsa.UF, "Sigla da UF");
  if (!IsValidUFAcronym(avulsa.UF)) g.wAlerta("D07", "UF", "Sigla da UF", kConteudoInvalido);
  g.wCampo(tcStr, "D08", "nDAR", 1, 60, 0, avulsa.nDAR,
           "Número do Documento Arrecadação de Receita");
  g.wCampo(tcDat, "D09", "dEmi", 10, 10, 0, FieldValue::FromDateTime(avulsa.dEmi),
           "Data de emissão");
  g.wCampo(tcDe2, "D10", "vDAR", 1, 15, 0, avulsa.vDAR,
           "Valor total constante no Documento de arrecadação de Receita");
  g.wCampo(tcStr, "D11", "repEmi", 1, 60, 1, avulsa.repEmi, "Repartição Fiscal emitente");
  g.wCampo(tcDat, "D12", "dPag", 10, 10, 0, FieldValue::FromDateTime(avulsa.dPag),
           "Data de pagamento do Documento de Arrecadação");
  g.wGrupo("/avulsa");
}

// Writes the recipient, with rules that depend on the layout version and on whether the document
// is model 55. It holds dest by non-const reference because indIEDest may be overwritten below.
void TNFeW::GerarDest() {
  TDest& dest = FNFe.Dest;
  const double versao = FNFe.infNFe.Versao();
  const bool modelo55 = FNFe.Ide.modelo == 55;
  TGerador& g = Gerador;

  g.wGrupo("dest", "E01");
  const std::int32_t cPais = dest.EnderDest.cPais;
  // From version 3 a foreign ID, or a country that is set and is not Brazil, selects idEstrangeiro
  // in place of CNPJ/CPF. With a foreign country the field is written even when the ID is empty. A
  // country of 0 counts as not given, so with no foreign ID it leads to the CNPJ/CPF branch.
  if (versao >= 3 && (!dest.idEstrangeiro.empty() || (cPais != 0 && cPais != kCodigoPaisBrasil)))
    g.wCampo(tcStr, "E03a", "idEstrangeiro", 0, 20, 1, dest.idEstrangeiro,
             "Documento de Identificação do Estrangeiro");
  else
    g.wCampoCNPJCPF("E02", "E03", dest.CNPJCPF, modelo55, true);
  g.wCampo(tcStr, "E04", "xNome", 2, 60, modelo55 ? 1 : 0,
           FNFe.Ide.tpAmb == taHomologacao ? std::string(kDestinatarioHomologacao) : dest.xNome,
           "Razão Social ou Nome");
  // Filled by GerarDestEnderDest with the adjusted state. It stays empty when a document other
  // than model 55 has no street and the address is skipped.
  std::string UF;
  if (modelo55 || !dest.EnderDest.xLgr.empty()) GerarDestEnderDest(UF);
  g.IDNivel = "E01";

  // Layouts before 3.10 have no indIEDest field, so the model is set to contributor. This changes
  // FNFe and also keeps a leftover inIsento from suppressing the IE below.
  if (versao < 3.10)
    dest.indIEDest = inContribuinte;
  else
    g.wCampo(tcStr, "E16a", "indIEDest", 1, 1, 1, TpcnindIEDestToStr(dest.indIEDest),
             "Indicador da IE do Destinatário");
  // An exempt recipient gets no IE. Otherwise an empty IE is written only before version 3: under
  // 2.00 it produces an empty field, under 4.00 it produces none.
  if (dest.indIEDest != inIsento && (!dest.IE.empty() || versao < 3)) {
    if (dest.IE.empty() || dest.IE == "ISENTO")
      g.wCampo(tcStr, "E17", "IE", 0, 14, 1, dest.IE, kDescIE);
    else if (!IsBlank(dest.IE) || FNFe.Ide.modelo != 65)
      g.wCampo(tcStr, "E17", "IE", 0, 14, 1, KeepDigitsOnly(dest.IE), kDescIE);
    if (Opcoes.ValidarInscricoes() && !dest.IE.empty() && dest.IE != "ISENTO" &&
        !IsValidStateRegistration(dest.IE, UF))
      g.wAlerta("E17", "IE", kDescIE, kConteudoInvalido);
  }
  g.wCampo(tcStr, "E18", "ISUF", 8, 9, 0, dest.ISUF, "Inscrição na SUFRAMA");
  if (Opcoes.ValidarInscricoes() && !dest.ISUF.empty() && !IsValidSuframa(dest.ISUF))
    g.wAlerta("E18", "ISUF", "Inscrição na SUFRAMA", kConteudoInvalido);
  g.wCampo(tcStr, "E18a", "IM", 1, 15, 0, dest.IM, "Inscrição Municipal");
  g.wCampo(tcStr, "E19", "email", 1, 60, 0, dest.Email, "Endereço de Email");
  g.wGrupo("/dest");
}

// Besides writing the address, returns the adjusted state through UF, which GerarDest uses to
// check the registration. The recipient's own country steers the adjustment.
void TNFeW::GerarDestEnderDest(std::string& UF) {
  const TenderDest& ender = FNFe.Dest.EnderDest;
  std::int32_t cMun = ender.cMun;
  std::string xMun = ender.xMun;
  UF = ender.UF;
  AjustarMunicipioUF(cMun, xMun, UF, ender.cPais);
  Gerador.wGrupo("enderDest", "E05");
  WriteAddressFields(Gerador, kEnderDest, ender, cMun, xMun, UF);
  Gerador.wGrupo("/enderDest");
}

namespace {

// retirada and entrega: the party, the address and the party's contacts.
void WritePlace(TGerador& g, const AddressLayout& layout, const TPlaceFields& place,
                std::int32_t cMun, const std::string& xMun, const std::string& UF) {
  const char letter = layout.letter;
  // Takes the suffix as text, since IDs such as "02a" do not fit the numeric offsets of LayoutId.
  const auto id = [letter](std::string_view suffix) { return std::string(1, letter) + std::string(suffix); };
  g.wCampoCNPJCPF(id("02"), id("02a"), place.CNPJCPF, true, false);
  g.wCampo(tcStr, id("02b"), "xNome", 2, 60, 0, place.xNome, "Razão Social ou Nome");
  WriteAddressFields(g, layout, place, cMun, xMun, UF);
  g.wCampo(tcStr, id("14"), "email", 1, 60, 0, place.Email, "Endereço de Email");
  // The exemption word again bypasses the digit filter, and it is passed as required; other
  // registrations are optional.
  if (place.IE == "ISENTO")
    g.wCampo(tcStr, id("15"), "IE", 0, 14, 1, place.IE, kDescIE);
  else
    g.wCampo(tcStr, id("15"), "IE", 2, 14, 0, KeepDigitsOnly(place.IE), kDescIE);
}

}  // namespace

// Adjusts copies of municipality and state before writing, so FNFe.Retirada is not altered.
void TNFeW::GerarRetirada() {
  const TRetirada& retirada = FNFe.Retirada;
  std::int32_t cMun = retirada.cMun;
  std::string xMun = retirada.xMun;
  std::string UF = retirada.UF;
  AjustarMunicipioUF(cMun, xMun, UF, FNFe.Emit.EnderEmit.cPais);
  Gerador.wGrupo("retirada", "F01");
  WritePlace(Gerador, kRetirada, retirada, cMun, xMun, UF);
  Gerador.wGrupo("/retirada");
}

void TNFeW::GerarEntrega() {
  const TEntrega& entrega = FNFe.Entrega;
  Gerador.wGrupo("entrega", "G01");
  WritePlace(Gerador, kEntrega, entrega, entrega.cMun, entrega.xMun, entrega.UF);
  Gerador.wGrupo("/entrega");
}

// Each authorised party becomes an autXML group holding a single CNPJ or CPF, with 10 given as the
// limit on entries.
void TNFeW::GerarautXML() {
  WriteGroupList(Gerador, FNFe.autXML, "autXML", "G50", 10, "",
                 [this](const TautXMLCollectionItem& aut, int) {
                   Gerador.wCampoCNPJCPF("G51", "G52", aut.CNPJCPF, true, true);
                 });
}

}  // namespace velnor
