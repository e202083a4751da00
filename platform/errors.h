#pragma once

#include <stdexcept>
#include <string>

namespace velnor {

// A text that does not convert to the number or date asked for.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An index outside a list.
class EListError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

[[noreturn]] inline void RaiseListIndexError(int index) {
  throw EListError("Índice da lista fora dos limites (" + std::to_string(index) + ")");
}

// A stream that ends before the bytes asked for.
class EReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A table operation the table's state does not allow, or a value its field does
// not take.
class EDatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that could not be created, opened or written.
class EFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace velnor
