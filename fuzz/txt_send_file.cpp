// The send input file (TXT): staged into the tables as operation 1 does before
// it sends anything.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>

#include "platform/base/format_settings.h"
#include "shell/txt/staging_tables.h"
#include "shell/txt/txt_reader.h"

namespace {

// Built on the first call and kept for the whole process, so every run reuses one file. The
// process id keeps parallel fuzzing processes from overwriting each other's input, and an unset or
// empty TMPDIR falls back to /tmp.
const std::string& InputPath() {
  static const std::string path = [] {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/velnor-fuzz-envio-" + std::to_string(getpid()) +
           ".txt";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    // The block closes the stream, which flushes it, before StageSendFile opens the file;
    // truncation drops the tail of a longer earlier input.
    std::ofstream out(InputPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  velnor::StagingTables tables;
  velnor::TxtReader txt(tables);
  // Input refused with a standard exception counts as handled; anything else still ends the run.
  try {
    txt.StageSendFile(InputPath());
  } catch (const std::exception&) {
  }
  return 0;
}
