#pragma once

// The platform layers' exception classes.

#include <stdexcept>
#include <string>

namespace velnor {

// The root of the platform layers' exceptions; the message is the text that
// reaches the user.
class EPlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that does not convert to the number or date asked for.
class EConvertError : public EPlatformError {
 public:
  using EPlatformError::EPlatformError;
};

// An index outside a list.
class EListError : public EPlatformError {
 public:
  using EPlatformError::EPlatformError;
};

[[noreturn]] inline void RaiseListIndexError(int index) {
  throw EListError("Índice da lista fora dos limites (" + std::to_string(index) + ")");
}

// A stream that ends before the bytes asked for.
class EReadError : public EPlatformError {
 public:
  using EPlatformError::EPlatformError;
};

// A table operation the table's state does not allow, or a value its field does
// not take.
class EDatabaseError : public EPlatformError {
 public:
  using EPlatformError::EPlatformError;
};

// A file that could not be created, opened or written.
class EFileError : public EPlatformError {
 public:
  using EPlatformError::EPlatformError;
};

}  // namespace velnor
