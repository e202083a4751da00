#pragma once

// The environment a fiscal document was made in, production or homologation,
// as the document itself tells it: a document filed in one environment is
// never replaced by one of the other (the file writers of files.h refuse it).

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/errors.h"

namespace velnor {

enum class DocumentEnvironment { kUnknown, kProduction, kHomologation };

// An XML document's first tpAmb of the NF-e namespace ("1" production, "2"
// homologation), read by the parser; a PDF's "/Ambiente" info entry (written
// from its document's tpAmb). kUnknown for anything else, or a document that
// cannot be read.
DocumentEnvironment EnvironmentOf(std::string_view bytes);

// "produção" or "homologação".
std::string_view EnvironmentName(DocumentEnvironment environment);

// What a writer raises when the file at its name holds a document of the
// other environment, left as it is.
class EOtherEnvironmentFiled : public EFileError {
 public:
  using EFileError::EFileError;
};

// Empty when `coming` may replace `earlier` (either tells no environment, or
// both the same); else why not, naming the file `shown`: "O arquivo "<path>"
// guarda um documento de produção e não foi substituído pelo de homologação".
std::string OtherEnvironmentFault(std::string_view earlier, std::string_view coming,
                                  const std::filesystem::path& shown);

// Whether `bytes` may tell an environment at all: a quick look, so that a
// writer reads the file it replaces only for such a document.
bool MayTellEnvironment(std::string_view bytes);
// Whether `bytes` may tell another environment than `environment` (the text
// holds the other's code where a tpAmb or a PDF's entry gives it): when not,
// the document tells `environment` or none, with no parse.
bool MayTellEnvironmentOtherThan(std::string_view bytes, DocumentEnvironment environment);

}  // namespace velnor
