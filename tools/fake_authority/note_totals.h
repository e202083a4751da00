#pragma once

// The states' check of a note's totals: each total of ICMSTot against the sum
// of its items' values, and vNF against the totals that make it up, within one
// cent.

#include <libxml/tree.h>

namespace fake_authority {

// The rejection code of the first total of infNFe that differs, 0 when all agree.
int CheckNoteTotals(const xmlNode* infNFe);

}  // namespace fake_authority
