#pragma once

// Which reader takes each record of the send input. The reading driver walks a
// note's records in their fixed order and hands each line to the reader listed
// here; a record whose reader is empty is passed over (its line is consumed and
// the note goes on), so the grammar holds whatever readers exist.
//
// Lines are the input's Windows-1252 bytes; readers cut their fields with
// LineField (field_rules.h).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velnor {

class TxtReader;

struct TxtRecordReaders {
  using LineReader = std::function<void(TxtReader&, std::string_view line)>;
  // Gets the item number (or, for "17", the installment number).
  using NumberedReader = std::function<void(TxtReader&, int number, std::string_view line)>;
  // Gets the item number and the count of the record within the item, from 1.
  using CountedReader =
      std::function<void(TxtReader&, int item, int count, std::string_view line)>;

  struct CodeRoute {
    std::string code;
    NumberedReader read;
  };

  // Note-level records, in the order a note holds them.
  LineReader issuer;               // "01"
  LineReader noteEmission;         // "02", first
  LineReader noteHeader;           // "02", second
  LineReader referencedCoupon;     // "22"
  LineReader referencedKeys;       // "23"
  LineReader producerNote;         // "26"
  LineReader paperNote;            // "30"
  LineReader recipient;            // "03"
  LineReader delivery;             // "25"
  LineReader payment;              // "31"
  LineReader totals;               // "08"
  LineReader carrier;              // "09"
  LineReader freightRetention;     // "18"
  LineReader transportVehicle;     // "19"
  LineReader volumes;              // "20"
  NumberedReader installment;      // "17"
  LineReader additionalInfo;       // "10"
  LineReader taxpayerObservation;  // "10CONT10"
  LineReader exportBoarding;       // "24"
  LineReader technician;           // "33"

  // Item records.
  NumberedReader product;            // "04"
  NumberedReader importDeclaration;  // "27"
  CountedReader importAddition;      // "28"
  NumberedReader vehicle;            // "21"
  NumberedReader fuel;               // "29"
  CountedReader medicine;            // "05"
  NumberedReader batch;              // "32"
  NumberedReader totalTax;           // 06TRIB
  // The item's ICMS or ISS line by its sub-code ("000" ... "090", "CSOSN101" ...
  // "CSOSN900", "ISS"). A sub-code not listed ends the note's item list.
  std::vector<CodeRoute> icms;
  NumberedReader ipiNotTaxed;        // 06IPINT
  NumberedReader ipi;                // 06IPI
  NumberedReader importTax;          // 06II
  NumberedReader icmsUfDest;         // 06ICMSUFDEST
  // PIS ("11") and COFINS ("12"), each choosing its layout by the line's CST.
  NumberedReader pis;
  NumberedReader cofins;
  NumberedReader productText;        // "07"

  // The route of a code; null when the code is not listed.
  static const CodeRoute* Find(const std::vector<CodeRoute>& routes, std::string_view code);
};

// The program's readers.
const TxtRecordReaders& ProgramTxtRecordReaders();

// Every record type a note's lines may have ("03" ... "33"): such a line passed over
// between notes means a note lost some of its records.
bool IsNoteRecordType(std::string_view recordType);

}  // namespace velnor
