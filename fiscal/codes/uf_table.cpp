/*
 * Scans kUFTable from either side, acronym or code: "SP" gives 35, and 35 gives "SP".
 */
#include "fiscal/codes/uf_table.h"

namespace velnor {

int UFAcronymToCode(std::string_view acronym) {
  for (const UFRow& row : kUFTable) {
    if (row.acronym == acronym) return row.code;
  }
  return -1;
}

std::string UFCodeToAcronym(int code) {
  for (const UFRow& row : kUFTable) {
    if (row.code == code) return std::string(row.acronym);
  }
  return {};
}

}  // namespace velnor
