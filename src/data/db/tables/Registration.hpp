#pragma once
// The registration the application root makes before filling the tables:
// the 21 content tables and the 33 record types, in the game's order.

#include <vector>

#include "data/db/engine/Record.hpp"
#include "data/db/tables/ContentTable.hpp"

namespace korvelo::db {

/// The 21 content table types, in registration order.
std::vector<TableType> contentTableTypes();
/// The 33 record types the reader creates by element name, in order.
std::vector<const RecordType*> contentRecordTypes();

/// DataBase::registerTableClasses and registerDataClasses with the two
/// lists above.
void registerContentTypes();

/// Empties every content table (their instances stay). For tools and tests
/// that load content more than once in one run.
void emptyContentTables();

}  // namespace korvelo::db
