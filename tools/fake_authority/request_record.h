#pragma once

// A record of the requests received that tests can read: in the record folder,
// "requests.log" gets one line per request (sequence, service, status code,
// SOAP action) and "NNNN-<service>.xml" holds the request's body.

#include <filesystem>
#include <mutex>
#include <string>

namespace fake_authority {

class RequestRecord {
 public:
  explicit RequestRecord(std::filesystem::path folder);
  void Add(const std::string& service, int cStat, const std::string& action, const std::string& body);
  void AddConnection(int clientPort);

 private:
  std::filesystem::path fFolder;
  std::mutex fMutex;
  int fCount = 0;
  int fConnections = 0;
};

}  // namespace fake_authority
