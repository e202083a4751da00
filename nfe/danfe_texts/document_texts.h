#pragma once

// The lines of a note's identification the DANFE forms print: number and
// series, emission and exit, the authorisation's protocol with its time, the
// entry into contingency, the receipt stub's summary, the simplified DANFE's
// name and totals, and the PDF's title, keywords and environment.

#include <cstddef>
#include <string>
#include <string_view>

#include "fiscal/codes/document_codes.h"

namespace velnor {

class TNFe;
class TIde;
class TProcNFe;

namespace danfe {

// "Nº 000.165.439".
std::string NumberText(int nNF);
// "SÉRIE " and the series, padded with zeros to `digits`.
std::string SeriesText(int serie, std::size_t digits);
// The simplified DANFE's "Número: 000.001.234 - Série: 001".
std::string NumberAndSeriesLine(const TIde& ide);
// The simplified DANFE's "Emissão: " and the emission's date and time.
std::string SimplifiedEmission(const TIde& ide);
// The simplified DANFE's report name: "NF-e: " and the number in groups of three.
std::string SimplifiedReportName(const TIde& ide);
// The simplified DANFE's count of items, a line break and the note's total.
std::string SimplifiedTotals(const TNFe& nfe);
// The exit's date; empty when it is 0.
std::string ExitDate(const TIde& ide);
// The exit's time: of hSaiEnt on layout 2.00, else of dSaiEnt; empty when its
// time part is 0.
std::string ExitTime(const TNFe& nfe);
// The protocol, a blank and its receipt time; no time when it is 0.
std::string ProtocolWithTime(const TProcNFe& protocol);
// When and why the note went into contingency; empty without the time or the
// reason.
std::string ContingencyEntry(const TIde& ide);
// The footer's "DATA / HORA DA IMPRESSÃO: ", the time of the print and the user.
std::string PrintedAtBy(double when, const std::string& user);
// The stub's summary: emission date, recipient and the note's total.
std::string StubSummary(const TNFe& nfe);
// `kind`, " - Nota fiscal nº " and the number in groups of three.
std::string PdfTitle(std::string_view kind, const TNFe& nfe);
// Number, emission date, recipient and CNPJ as stored, and the note's total
// when `withTotal`, each after its caption and joined by "; ".
std::string PdfKeywords(const TNFe& nfe, bool withTotal);
// The PDF's "Ambiente" entry of a document of `tpAmb`: "1" or "2".
std::string PdfEnvironment(TpcnTipoAmbiente tpAmb);

}  // namespace danfe
}  // namespace velnor
