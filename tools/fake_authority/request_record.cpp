/*
 * Writes each request and connection to the record folder, numbering the two kinds separately from
 * 1.
 */
#include "tools/fake_authority/request_record.h"

#include <cstdio>
#include <fstream>

namespace fake_authority {

RequestRecord::RequestRecord(std::filesystem::path folder) : fFolder(std::move(folder)) {
  std::filesystem::create_directories(fFolder);
}

void RequestRecord::Add(const std::string& service, int cStat, const std::string& action, const std::string& body) {
  // Held until both files are written, so numbers stay unique and log lines follow their order
  // even when requests arrive on several threads.
  std::lock_guard lock(fMutex);
  char sequence[16];
  // Four digits keep the files sorted by name up to 9999.
  std::snprintf(sequence, sizeof sequence, "%04d", ++fCount);
  std::ofstream(fFolder / (std::string(sequence) + "-" + service + ".xml"), std::ios::binary) << body;
  std::ofstream(fFolder / "requests.log", std::ios::app)
      << sequence << '\t' << service << '\t' << cStat << '\t' << action << '\n';
}

void RequestRecord::AddConnection(int clientPort) {
  std::lock_guard lock(fMutex);
  char sequence[16];
  std::snprintf(sequence, sizeof sequence, "%04d", ++fConnections);
  std::ofstream(fFolder / "connections.log", std::ios::app) << sequence << '\t' << clientPort << '\n';
}

}  // namespace fake_authority
