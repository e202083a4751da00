#pragma once

// Where each environment's document of a name lies in a folder. The names
// belong to production: a homologation document that meets production's at
// its name stands aside, at HomologationName, and production's takes the
// name. A folder only ever used by one environment holds the names alone.
// A document that tells no environment is a production one when it is a PDF
// (one printed before PDFs told it stands on production's name), and none
// otherwise: either environment's document replaces it.

#include <filesystem>
#include <string>

#include "fiscal/files/document_environment.h"
#include "platform/files/entered_folder.h"

namespace velnor {

// The name of homologation's document beside production's: "-homologacao"
// before the extension ("<key>-ProcNFE-homologacao.xml").
std::string HomologationName(const std::string& name);

// The name `runs` files its document under, taken from the folder as it
// stands: production, the name, a homologation document found there first
// renamed to HomologationName (over an older one of its own environment);
// homologation, the name unless production's is there, else
// HomologationName. Any file at the name counts, whoever owns it and however
// many names it has; one that cannot be read raises EFileError, nothing moved.
std::string NameToFile(const EnteredFolder& folder, const std::string& name, DocumentEnvironment runs);

// The path a document of `runs` is written at for `path`: in its folder, the
// name NameToFile gives; `path` itself when the folder is missing (nothing
// stands at the name), or when it cannot be entered: the writer then tells why.
std::string PathToFile(const std::filesystem::path& path, DocumentEnvironment runs);

// The name that holds `runs`'s document of that name: for homologation the
// aside name when production's stands at the name. Empty when the other
// environment's document alone is there.
std::string NameToRead(const EnteredFolder& folder, const std::string& name, DocumentEnvironment runs);

// Removes `runs`'s file of that name (NameToRead); the other environment's
// stays. UnlinkAt's result: -1 with EEXIST when only the other's is there.
int RemoveOwnEnvironmentsFile(const EnteredFolder& folder, const std::string& name, DocumentEnvironment runs);

}  // namespace velnor
