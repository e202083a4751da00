#pragma once

// The objects the build made for the program (the executable, the two
// libraries it loads and the static libraries they are made of), each with the
// symbols it takes from elsewhere, as nm tells them.

#include <map>
#include <set>
#include <string>
#include <vector>

namespace velnor::test {

// Source (from the project's root, "platform/files/files.cpp") -> the symbols its
// object leaves undefined, demangled. The test programs, the tools, the
// benchmarks and the fuzzers are not the program.
std::map<std::string, std::set<std::string>> ProgramObjectReferences();
// Source -> the functions its object defines, demangled.
std::map<std::string, std::set<std::string>> ProgramObjectFunctions();
// Source -> the data of static storage its object defines and exports, demangled.
std::map<std::string, std::set<std::string>> ProgramObjectData();
// The lines a command writes to its standard output.
std::vector<std::string> CommandLines(const std::string& command);
// Source -> its object's path.
std::map<std::string, std::string> ProgramObjects();

}  // namespace velnor::test
