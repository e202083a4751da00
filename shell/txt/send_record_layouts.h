#pragma once

// The send's records of each reader file, for the send input's table
// (SendInputRecords, input_records.h).

#include <vector>

#include "shell/txt/input_records.h"

namespace velnor::send_records {

void AddNoteHeader(std::vector<InputRecord>& records);        // issuer_records.cpp
void AddParties(std::vector<InputRecord>& records);           // recipient_records.cpp
void AddItems(std::vector<InputRecord>& records);             // item_records.cpp
void AddItemTaxes(std::vector<InputRecord>& records);         // item_tax_records.cpp
void AddIcms(std::vector<InputRecord>& records);              // icms_records.cpp, icms_sn_records.cpp
void AddContributions(std::vector<InputRecord>& records);     // pis_cofins_records.cpp
void AddTotalsAndTexts(std::vector<InputRecord>& records);    // totals_records.cpp
void AddTransport(std::vector<InputRecord>& records);         // transport_records.cpp

}  // namespace velnor::send_records
