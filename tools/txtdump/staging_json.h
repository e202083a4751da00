#pragma once

// The staging tables and the reading state of the main form as JSON: every row of
// every table in the order of addition, fields in their order (hidden ones
// included) with null for unset fields, texts exactly as stored.

#include <string>

#include <nlohmann/json.hpp>

namespace velnor {

class TFrmPrincipal;

// {"tabelas": {"Notas": [{...}, ...], ...}, "campos": {"mRegistro": ..., ...},
//  "erro": null or the message of the error that ended the reading}
// Without `nulls`, the rows leave out their null fields (for reading by eye).
nlohmann::ordered_json StagingJson(TFrmPrincipal& form, const std::string& error,
                                   bool nulls = true);

}  // namespace velnor
