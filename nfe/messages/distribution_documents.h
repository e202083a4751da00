#pragma once

// Readers of the documents a distribution answer delivers. Each takes a reader
// whose Arquivo is the unpacked document and the document kind ("NFe"), and
// returns the document's element, or the empty text when the document is not
// of its sort (the fields are then left alone).

#include <string>
#include <string_view>

#include "fiscal/xml/leitor.h"
#include "nfe/messages/distribution_answer.h"

namespace velnor {

// resNFe: the summary of a note.
std::string ReadDocumentSummary(TLeitor& document, std::string_view kind, TresDFe& out);
// resEvento: the summary of an event.
std::string ReadEventSummary(TLeitor& document, std::string_view kind, TresEvento& out);
// nfeProc (or another kind's authorised document): its header into a summary.
std::string ReadCompleteDocument(TLeitor& document, std::string_view kind, TresDFe& out);
// procEventoNFe: the event and its registration.
std::string ReadCompleteEvent(TLeitor& document, std::string_view kind, TprocEvento& out);

}  // namespace velnor
