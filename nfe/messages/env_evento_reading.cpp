/*
 * Fills the event list from a stored XML text or from INI content. The XML path hands the text to
 * TRetEventoNFe and appends one item made from what it found, keeping the events already there.
 * The INI path empties the list first and then reads numbered sections until one has no key. For
 * each section an IniEventReader turns keys into typed values, with fallbacks for missing ones,
 * and ReadEventFromIni picks the fields that the event type uses.
 */
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "fiscal/files/ini_text.h"
#include "fiscal/xml/field_value.h"
#include "fiscal/xml/leitor.h"
#include "nfe/messages/env_evento.h"
#include "nfe/messages/ret_env_evento.h"
#include "nfe/model/nfe_event_codes.h"
#include "platform/ini/ini_file.h"
#include "platform/text/text_utils.h"
#include "platform/time/date_time_text.h"

namespace velnor {
namespace {

// The precision pads with zeros and never cuts: number 1 with 3 digits gives EVENTO001, and 1000
// gives EVENTO1000.
std::string NumberedSection(std::string_view prefix, int number, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%.*d", digits, number);
  return std::string(prefix) + text;
}

// Reads the keys of one INI section into an event.
class IniEventReader {
 public:
  // The INI file is held by reference and must outlive the reader; the section name is the
  // reader's own copy.
  IniEventReader(const MemIniFile& ini, std::string section)
      : ini_(ini), section_(std::move(section)) {}

  std::string Text(std::string_view key, std::string_view fallback = "") const {
    return ini_.ReadString(section_, key, fallback);
  }
  std::int32_t Integer(std::string_view key, std::int32_t fallback = 0) const {
    return ini_.ReadInteger(section_, key, fallback);
  }
  TDateTime DateTime(std::string_view key) const { return ParseDateTimeFlexible(Text(key)); }
  Currency Amount(std::string_view key) const {
    Currency value;
    // A missing key is read as "0", and a text that is no amount also becomes zero, without an
    // error.
    return Currency::TryParseAnySeparator(Text(key, "0"), value) ? value : Currency();
  }
  double Number(std::string_view key) const {
    double value = 0;
    return FieldValue(Text(key, "0")).TryAsDouble(value) ? value : 0;
  }
  // The fallback is a code text and goes through the same converter as a value from the file. The
  // converter's success flag is not passed on.
  template <typename Convert>
  auto Code(std::string_view key, std::string_view fallback, Convert convert) const {
    bool ok = false;
    return convert(ok, Text(key, fallback));
  }

  void ReadAuthor(TDetEvento& det) const {
    det.cOrgaoAutor = Integer("cOrgaoAutor");
    det.tpAutor = Code("tpAutor", "1", StrToTpcnTipoAutor);
    det.verAplic = Text("verAplic", "1.0");
  }

 private:
  const MemIniFile& ini_;
  std::string section_;
};

void ReadEventFromIni(const MemIniFile& ini, const IniEventReader& in, bool CCe,
                      TInfEvento& event) {
  event.chNFe = in.Text("chNFe");
  event.SetcOrgao(in.Integer("cOrgao"));
  event.CNPJ = in.Text("CNPJ");
  event.dhEvento = in.DateTime("dhEvento");
  // With CCe the section's own tpEvento is ignored.
  event.tpEvento = CCe ? teCCe : in.Code("tpEvento", "", StrToTpcnTpEvento);
  event.nSeqEvento = in.Integer("nSeqEvento", 1);
  event.versaoEvento = in.Text("versaoEvento", "1.00");

  TDetEvento& det = event.detEvento;
  if (event.tpEvento == teEPECNFe) {
    in.ReadAuthor(det);
    det.dhEmi = in.DateTime("dhEmi");
    det.tpNF = in.Code("tpNF", "1", StrToTpcnTipoNFe);
    det.IE = in.Text("IE");
    // DEST carries no number, so each EPEC event of the file takes its recipient and amounts from
    // this one section.
    const IniEventReader recipient(ini, "DEST");
    det.dest.UF = recipient.Text("DestUF");
    det.dest.CNPJCPF = recipient.Text("DestCNPJCPF");
    det.dest.IE = recipient.Text("DestIE");
    det.vNF = recipient.Amount("vNF");
    det.vICMS = recipient.Amount("vICMS");
    det.vST = recipient.Amount("vST");
  } else {
    // These fields are read for every type except EPEC, whether or not the type uses them. The
    // switch below then adds to them or overwrites them through ReadAuthor.
    det.xCorrecao = in.Text("xCorrecao");
    det.SetxCondUso(in.Text("xCondUso"));
    det.nProt = in.Text("nProt");
    det.xJust = in.Text("xJust");
    det.cOrgaoAutor = in.Integer("cOrgaoAutor");
    det.verAplic = in.Text("verAplic", "1.0");
    det.chNFeRef = in.Text("chNFeRef");
    det.nProtEvento = in.Text("nProtEvento");
  }

  switch (event.tpEvento) {
    case teComprEntregaNFe:
      in.ReadAuthor(det);
      det.dhEntrega = in.DateTime("dhEntrega");
      det.nDoc = in.Text("nDoc");
      det.xNome = in.Text("xNome");
      det.latGPS = in.Number("latGPS");
      det.longGPS = in.Number("longGPS");
      det.hashComprovante = in.Text("hashComprovante");
      det.dhHashComprovante = in.DateTime("dhHashComprovante");
      break;
    case teCancComprEntregaNFe:
      in.ReadAuthor(det);
      break;
    case teAtorInteressadoNFe:
      in.ReadAuthor(det);
      det.tpAutorizacao = in.Code("tpAutorizacao", "0", StrToTAutorizacao);
      // Reads autXML01, autXML02 and so on, and stops at the first section whose CNPJCPF holds no
      // digits. A gap in the numbering therefore ends the list, and the sections are not tied to
      // an event number.
      for (int m = 1;; ++m) {
        const std::string digits =
            KeepDigitsOnly(ini.ReadString(NumberedSection("autXML", m, 2), "CNPJCPF", ""));
        if (digits.empty()) break;
        det.autXML.New()->CNPJCPF = digits;
      }
      break;
    default:
      break;
  }
}

}  // namespace

bool TEventoNFe::LerXML(std::string_view CaminhoArquivo) {
  TLeitor file;
  file.CarregarArquivo(CaminhoArquivo);
  return LerXMLFromString(file.Arquivo);
}

bool TEventoNFe::LerXMLFromString(std::string_view AXML) {
  TRetEventoNFe reader;
  reader.Arquivo = std::string(AXML);
  const bool result = reader.LerXml();

  // The item is appended only after the reader has returned, so an exception while reading leaves
  // the list as it was.
  TInfEventoCollectionItem& item = *Evento.New();
  item.XML = std::string(AXML);
  // The reader fills no more than the item keeps; an event without details
  // still gets the correction letter's conditions of use.
  item.InfEvento.Assign(reader.InfEvento);
  item.InfEvento.detEvento.SetxCondUso(reader.InfEvento.detEvento.xCondUso());
  item.signature.Assign(reader.signature);
  // Only the first answer is kept, as an item has room for one.
  if (reader.retEvento.Count() > 0) {
    item.RetInfEvento.Assign(reader.retEvento.GetItem(0)->RetInfEvento);
    item.RetInfEvento.chNFePend.Clear();
  }
  return result;
}

bool TEventoNFe::LerFromIni(std::string_view AIniString, bool CCe) {
  // Happens before the INI is loaded, so a load error leaves the list empty and not with the
  // former events.
  Evento.Clear();
  MemIniFile ini;
  LoadIniFromTextOrFile(AIniString, ini);

  // The number from CCE serves as the default for the one in EVENTO, so EVENTO wins when both
  // exist: 5 and 7 give 7, while 5 in CCE alone gives 5.
  idLote = ini.ReadInteger("CCE", "idLote", 0);
  idLote = ini.ReadInteger("EVENTO", "idLote", static_cast<int>(idLote));

  for (int n = 1;; ++n) {
    const std::string section = NumberedSection("EVENTO", n, 3);
    const std::string key = ini.ReadString(section, "chNFe", "FIM");
    // A missing section yields the default FIM and ends the loop, as does an empty key. With
    // EVENTO001 and EVENTO003 present but no EVENTO002, only the first is read.
    if (key.empty() || key == "FIM") break;
    ReadEventFromIni(ini, IniEventReader(ini, section), CCe, Evento.New()->InfEvento);
  }
  return true;
}

}  // namespace velnor
