#pragma once

// The staging tables, the reading state of the TXT reader and the run's issuer as
// JSON: every row of every table in the order of addition, fields in their order
// (hidden ones included) with null for unset fields, texts exactly as stored.

#include <string>

#include <nlohmann/json.hpp>

namespace velnor {

class RunContext;
class TxtReader;

// {"tabelas": {"Notas": [{...}, ...], ...}, "campos": {"mRegistro": ..., ...},
//  "avisos": [what the send would tell of the file before sending its notes:
//  an empty line before records not read, no note],
//  "erro": null or the message of the error that ended the reading}
// Without `nulls`, the rows leave out their null fields (for reading by eye).
nlohmann::ordered_json StagingJson(TxtReader& txt, const RunContext& run, const std::string& error,
                                   bool nulls = true);

}  // namespace velnor
