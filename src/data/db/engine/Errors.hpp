#pragma once
// Errors raised by the data layer. They carry the message callers and logs see.

#include <stdexcept>
#include <string>

namespace korvelo::db {

/// Any failure of a table, the registry or the reader.
class DataError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// A value that a typed list or a typed field cannot take.
class TypeError : public DataError {
  public:
    using DataError::DataError;
};

}  // namespace korvelo::db
