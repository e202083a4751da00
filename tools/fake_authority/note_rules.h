#pragma once

// The content rules the states apply to a note before authorising it: valid
// CNPJs and CPFs of the parties, the homologation texts, the totals against
// the items, and the NFC-e QR code (present, pointing at the state's published
// address, its hash made with a CSC the taxpayer registered).

#include <map>
#include <string>

#include <libxml/tree.h>

#include "tools/fake_authority/published_addresses.h"

namespace fake_authority {

struct NoteRules {
  PublishedAddresses addresses;
  std::map<int, std::string> csc;  // registered CSC by its identifier; none: the QR hash is not checked
};

// The rejection code for the note's infNFe and infNFeSupl, 0 when it passes.
int CheckNoteRules(const NoteRules& rules, const xmlNode* infNFe, const xmlNode* infNFeSupl);

// "ID:CSC" into `rules`; false when the text is not of that form.
bool RegisterCsc(NoteRules& rules, const std::string& text);

}  // namespace fake_authority
