#pragma once

// The environment a fiscal document was made in, production or homologation,
// as the document itself tells it, and the run's own, from its settings.

#include <string_view>

#include "fiscal/codes/document_codes.h"

namespace velnor {

enum class DocumentEnvironment { kUnknown, kProduction, kHomologation };

// An XML document's first tpAmb of the NF-e namespace ("1" production, "2"
// homologation), read by the parser; a PDF's "/Ambiente" info entry (written
// from its document's tpAmb). kUnknown for anything else, or a document that
// cannot be read.
DocumentEnvironment EnvironmentOf(std::string_view bytes);

// The run's environment from its setting "Ambiente": "1", exactly, is
// production; anything else, or nothing, homologation.
DocumentEnvironment EnvironmentOfSetting(std::string_view ambiente);

// The tpAmb of a document made in `environment` (homologation for kUnknown),
// and the environment of a tpAmb.
TpcnTipoAmbiente TpAmbOf(DocumentEnvironment environment);
DocumentEnvironment EnvironmentOfTpAmb(TpcnTipoAmbiente tpAmb);

// Production for homologation, and homologation for production (or kUnknown).
DocumentEnvironment OtherEnvironment(DocumentEnvironment environment);

// "produção" or "homologação".
std::string_view EnvironmentName(DocumentEnvironment environment);

// Whether `bytes` are a PDF.
bool IsPdf(std::string_view bytes);

// Whether `bytes` may tell an environment at all: a quick look, so that a
// writer reads the file it replaces only for such a document.
bool MayTellEnvironment(std::string_view bytes);
// Whether `bytes` may tell another environment than `environment` (the text
// holds the other's code where a tpAmb or a PDF's entry gives it): when not,
// the document tells `environment` or none, with no parse.
bool MayTellEnvironmentOtherThan(std::string_view bytes, DocumentEnvironment environment);

}  // namespace velnor
