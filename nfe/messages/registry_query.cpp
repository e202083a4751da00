/*
 * Builds the request that asks a taxpayer registry about one taxpayer, and turns the reply into
 * header fields plus a list of entries. The reader wipes the earlier result, takes the header from
 * infCons, then adds one list item per infCad. Header and entries share the CNPJ and CPF members
 * as working fields, so the order of the copies matters: the query's identifiers are set aside
 * before the first entry is read.
 */
#include "nfe/messages/registry_query.h"

#include "nfe/messages/message_io.h"
#include "nfe/model/writer_restart.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"

namespace velnor {
namespace {

// The trimmed text of the child `tag`, padded with zeros on the left to `width` when shorter.
std::string PaddedNumber(const AnswerPlaces& places, AnswerPlaces::Element parent, std::string_view tag, int width) {
  // An absent or blank child stays empty rather than becoming a row of zeros, so absence can still
  // be told. With width 11, "1234567890" becomes "01234567890"; a text already that long is
  // returned uncut.
  const std::string number = text::Trim(places.Text(parent, tag));
  if (number.empty() || TextLength(number) >= width) return number;
  return PadLeftWithZeros(number, width);
}

}  // namespace

bool TConsCad::GerarXML() {
  RestartWriter(Gerador);
  Gerador.wGrupo(RootTag("ConsCad", kNFeNamespaceAttribute, Versao));
  Gerador.wGrupo("infCons");
  Gerador.wCampo(tcStr, "GP04", "xServ", 8, 8, 1, "CONS-CAD", "Descrição do serviço");
  Gerador.wCampo(tcStr, "GP05", "UF", 2, 2, 1, UF, "Sigla da UF");
  if (!IE.empty())
    Gerador.wCampo(tcStr, "GP06", "IE", 2, 14, 1, IE, "Inscrição Estadual");
  else if (!CNPJ.empty())
    Gerador.wCampoCNPJCPF("GP07", "CNPJ", CNPJ);
  else if (!CPF.empty())
    Gerador.wCampoCNPJCPF("GP08", "CPF", CPF);
  Gerador.wGrupo("/infCons");
  Gerador.wGrupo("/ConsCad");
  return Gerador.ListaDeAlertas.empty();
}

bool TRetConsCad::LerXML() { return LerXML(ReadXmlText(Arquivo)); }

bool TRetConsCad::LerXML(const xml::IndexedXml& read) {
  // Nothing of an earlier reading stays.
  static_cast<TAnswerStatus&>(*this) = TAnswerStatus{};
  UF.clear();
  IE.clear();
  CNPJ.clear();
  CPF.clear();
  IEConsultada.clear();
  CNPJConsultado.clear();
  CPFConsultado.clear();
  dhCons = 0;
  InfCad.Clear();
  return ReadWithoutRaising([this, &read] {
    const AnswerPlaces places(read);
    const AnswerPlaces::Element answer = places.Root("retConsCad");
    if (answer == AnswerPlaces::kNone) return false;
    versao = places.Attribute(answer, "versao");
    const AnswerPlaces::Element info = places.Child(answer, "infCons");
    if (info == AnswerPlaces::kNone) return false;
    RequireEachOnce(places, answer);
    RequireEachOnce(places, info, {"infCad"});
    ReadCNPJAndCPF(places, info);
    // Copied before the entries are read: ReadEntry goes through ReadCNPJAndCPF too and overwrites
    // both members each time.
    CNPJConsultado = CNPJ;
    CPFConsultado = CPF;
    IEConsultada = places.Text(info, "IE");
    // The group has no tpAmb: it stays as it reads absent.
    ReadAnswerStatus(places, info, *this);
    UF = places.Text(info, "UF");
    IE = places.Text(info, "IE");
    dhCons = places.DateTime(info, "dhCons");
    // Positions count from 1, so after the loop i is one more than the number of entries: two
    // infCad leave it at 3, none leaves it at 1.
    std::size_t i = 1;
    for (AnswerPlaces::Element entry; (entry = places.Child(info, "infCad", i)) != AnswerPlaces::kNone; ++i)
      ReadEntry(places, entry, *InfCad.New());
    // The empty entry also guarantees that Items(0), used just below, exists.
    if (i == 1) InfCad.New();
    // A query by CNPJ or CPF gives no IE of its own: the first entry's stands for it.
    if (IE.empty()) IE = InfCad.Items(0)->IE;
    return true;
  });
}

// Writes the object's members, not a result, so a caller must copy what has to outlast the next
// call.
void TRetConsCad::ReadCNPJAndCPF(const AnswerPlaces& places, AnswerPlaces::Element parent) {
  CNPJ = PaddedNumber(places, parent, "CNPJ", 14);
  CPF = PaddedNumber(places, parent, "CPF", 11);
}

void TRetConsCad::ReadEntry(const AnswerPlaces& places, AnswerPlaces::Element entry, TInfCadCollectionItem& item) {
  RequireEachOnce(places, entry);
  // The address is looked up without a test for kNone, so an entry without ender relies on the
  // helpers taking an absent parent.
  RequireEachOnce(places, places.Child(entry, "ender"));
  ReadCNPJAndCPF(places, entry);
  item.CNPJ = CNPJ;
  item.CPF = CPF;
  item.IE = places.Text(entry, "IE");
  item.UF = places.Text(entry, "UF");
  item.cSit = places.Int(entry, "cSit");
  item.indCredNFe = places.Int(entry, "indCredNFe");
  item.indCredCTe = places.Int(entry, "indCredCTe");
  item.xNome = places.Text(entry, "xNome");
  item.xFant = places.Text(entry, "xFant");
  item.xRegApur = places.Text(entry, "xRegApur");
  item.CNAE = places.Int(entry, "CNAE");
  item.dIniAtiv = places.Date(entry, "dIniAtiv");
  item.dUltSit = places.Date(entry, "dUltSit");
  item.dBaixa = places.Date(entry, "dBaixa");
  item.IEUnica = places.Text(entry, "IEUnica");
  item.IEAtual = places.Text(entry, "IEAtual");
  const AnswerPlaces::Element address = places.Child(entry, "ender");
  item.xLgr = places.Text(address, "xLgr");
  item.nro = places.Text(address, "nro");
  item.xCpl = places.Text(address, "xCpl");
  item.xBairro = places.Text(address, "xBairro");
  item.cMun = places.Int(address, "cMun");
  item.xMun = places.Text(address, "xMun");
  item.CEP = places.Int(address, "CEP");
}

}  // namespace velnor
