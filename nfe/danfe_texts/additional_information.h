#pragma once

// The texts of the DANFE's additional-information box: protocol, SUFRAMA,
// payments, referenced documents, the fiscal and the taxpayer's information
// and observations, referenced processes and contingency. Their ";" end lines.

#include <string>

#include "nfe/danfe_texts/text_options.h"

namespace velnor {

class TNFe;

namespace danfe {

// infAdFisco, with "; " after it when infCpl follows and it does not end in ";".
std::string FiscalInformation(const TNFe& nfe);
// "campo: texto" of each observation, joined by ";", then "; "; empty for none.
// The taxpayer's only when they are printed.
std::string TaxpayerObservations(const TNFe& nfe, const TextOptions& options);
std::string FiscalObservations(const TNFe& nfe);
// "PROCESSO OU ATO CONCESSÓRIO Nº: " and " - ORIGEM: " of each referenced
// process, joined by ";", then "; "; empty for none.
std::string ReferencedProcesses(const TNFe& nfe);
// The authorisation's protocol, of a note authorised in contingency only.
std::string Protocol(const TNFe& nfe);
// The recipient's SUFRAMA registration when it has one and it is printed.
std::string Suframa(const TNFe& nfe, const NFeTextOptions& nfeOptions);
// "Pagamento(s): (" each payment's form and value ")" and a separator, when
// payments go in this box.
std::string Payments(const TNFe& nfe, const std::string& separator, const NFeTextOptions& nfeOptions);
// Each referenced document in parentheses after the label of its kind, which
// is written once for a run of documents of one kind; then a separator.
std::string ReferencedDocuments(const TNFe& nfe, const std::string& separator, const NFeTextOptions& nfeOptions);
// Why the note was printed in contingency; empty for a normal emission.
std::string Contingency(const TNFe& nfe);
// The note's duplicates from the zero-based `first` on, each its number, due
// date and value joined by ", ", then "; ", the last "."; empty for none.
std::string DuplicatesFrom(const TNFe& nfe, int first);
// The box's whole text from its texts joined in order (protocol, SUFRAMA,
// payments, referenced documents, fiscal information, fiscal observations,
// referenced processes, taxpayer observations, infCpl, contingency): each ";"
// made a line break.
std::string AdditionalData(const std::string& texts);

}  // namespace danfe

}  // namespace velnor
