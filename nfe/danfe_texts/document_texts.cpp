/*
 * Writes the short identification lines of the DANFE forms and the entries of the PDF's
 * properties. Numbers, dates and money go through shared formatters, so a line here mostly decides
 * captions, order and what to do when a value is absent. A date of 0 means not filled in where it
 * is tested. No function changes the note or depends on another having run.
 */
#include "nfe/danfe_texts/document_texts.h"

#include "fiscal/codes/number_utils.h"
#include "nfe/danfe_texts/formats.h"
#include "nfe/dfe/access_key.h"
#include "nfe/model/nfe.h"
#include "platform/numbers/number_format.h"
#include "platform/time/date_time_text.h"

namespace velnor::danfe {

namespace {

// Pads to nine digits in groups of three, so 1234 is shown as 000.001.234.
std::string NumberInGroups(int nNF) { return FormatFloat("000,000,000", nNF); }

}  // namespace

std::string NumberText(int nNF) { return "Nº " + FormatDocumentNumber(std::to_string(nNF)); }

std::string SeriesText(int serie, std::size_t digits) {
  std::string text = std::to_string(serie);
  // Pads but never cuts: with 3 digits, 1 becomes "001" and 1000 stays. The test also guards the
  // unsigned subtraction, which would wrap for a longer series.
  if (text.size() < digits) text.insert(0, digits - text.size(), '0');
  return "SÉRIE " + text;
}

std::string NumberAndSeriesLine(const TIde& ide) {
  return "Número: " + NumberInGroups(ide.nNF) + " - Série: " + FormatFloat("000", ide.serie);
}

std::string SimplifiedEmission(const TIde& ide) { return "Emissão: " + FormatDateTimeWithSlashes(ide.dEmi); }

std::string SimplifiedReportName(const TIde& ide) { return "NF-e: " + NumberInGroups(ide.nNF); }

std::string SimplifiedTotals(const TNFe& nfe) {
  // The first line counts item lines, not the quantities sold.
  return std::to_string(nfe.Det.Count()) + "\n" + Money(nfe.Total.ICMSTot.vNF);
}

std::string ExitDate(const TIde& ide) { return ide.dSaiEnt == 0 ? "" : FormatDateWithSlashes(ide.dSaiEnt); }

std::string ExitTime(const TNFe& nfe) {
  bool ok = false;
  const TpcnVersaoDF versao = ConvertNumberToVersaoDF(ok, nfe.infNFe.Versao());
  // Layout 2.00 has a separate field for the exit time. A version that cannot be converted leaves
  // ok false and takes the time from dSaiEnt, as other layouts do.
  return ok && versao == ve200 ? TimeText(nfe.Ide.hSaiEnt) : TimeText(nfe.Ide.dSaiEnt);
}

std::string ProtocolWithTime(const TProcNFe& protocol) {
  // The blank after the protocol stays even when there is no receipt time.
  return protocol.nProt + " " + (protocol.dhRecbto == 0 ? "" : FormatDateTimeWithSlashes(protocol.dhRecbto));
}

std::string PrintedAtBy(double when, const std::string& user) {
  return "DATA / HORA DA IMPRESSÃO: " + FormatDateTimeWithSlashes(when) + " - " + user;
}

std::string ContingencyEntry(const TIde& ide) {
  // Both values are required; with one missing the whole entry is dropped, whereas Contingency
  // prints a blank in its place.
  if (ide.dhCont > 0 && !ide.xJust.empty())
    return "Data / Hora da entrada em contingência: " + FormatDateTimeWithSlashes(ide.dhCont) +
           " Motivo contingência: " + ide.xJust;
  return "";
}

std::string StubSummary(const TNFe& nfe) {
  return "EMISSÃO: " + FormatDateWithSlashes(nfe.Ide.dEmi) + "  -  " + "DEST. / REM.: " + nfe.Dest.xNome + "  -  " +
         "VALOR TOTAL: R$ " + Money(nfe.Total.ICMSTot.vNF);
}

std::string PdfTitle(std::string_view kind, const TNFe& nfe) {
  return std::string(kind) + " - Nota fiscal nº " + NumberInGroups(nfe.Ide.nNF);
}

std::string PdfKeywords(const TNFe& nfe, bool withTotal) {
  std::string keywords = "Número:" + NumberInGroups(nfe.Ide.nNF) +
                         "; Data de emissão: " + FormatDateWithSlashes(nfe.Ide.dEmi) +
                         "; Destinatário: " + nfe.Dest.xNome + "; CNPJ: " + nfe.Dest.CNPJCPF;
  // Added last, so the other keywords read the same with or without the total.
  if (withTotal) keywords += "; Valor total: " + FormatFloatCommaDecimal(nfe.Total.ICMSTot.vNF.ToDouble());
  return keywords;
}

// Every value other than taProducao gives "2".
std::string PdfEnvironment(TpcnTipoAmbiente tpAmb) { return tpAmb == taProducao ? "1" : "2"; }

}  // namespace velnor::danfe
