#pragma once
// The static registry of named tables and of the record types the reader may
// create. Content tables are kept under their short names ("Levels"); the
// type registry keeps table types under "__table_" + name and record types
// under "__data_" + name.

#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "data/db/emulator/XmlEmulator.hpp"
#include "data/db/engine/DBTableScheme.hpp"
#include "data/db/engine/Record.hpp"
#include "data/db/tables/ContentTable.hpp"

namespace korvelo::db {

/// A row that its content table refused (a type error), with the node it was
/// read from, so that a loader can tell where it stands in its file.
class RowError : public TypeError {
  public:
    RowError(const std::string& message, pugi::xml_node row) : TypeError(message), row_(row) {}
    [[nodiscard]] pugi::xml_node row() const { return row_; }

  private:
    pugi::xml_node row_;
};

class DataBase {
  public:
    DataBase() = delete;

    /// For each type in order: creates its single instance (empty), keeps it
    /// under the short name, enters the type under "__table_" + name and
    /// accepts data files whose root bears that name.
    static void registerTableClasses(const std::vector<TableType>& types);
    /// Enters each record type under "__data_" + its name.
    static void registerDataClasses(const std::vector<const RecordType*>& types);
    /// Fills the content tables from the data files' root elements, in
    /// order. A root naming no registered table stops the fill with
    /// "Not Found any providers for " + name; earlier files stay filled. A
    /// row the table cannot take stops it with a RowError. With `notes`, also
    /// tells what the reader passed over.
    static void initTables(const std::vector<pugi::xml_node>& roots, ReadNotes* notes = nullptr);

    /// The table kept under exactly `name`, or null.
    static Table table(std::string_view name);
    /// The table kept under `name`, created as an empty plain table first
    /// when there is none.
    static Table createTable(const std::string& name);
    /// Forgets the table kept under `name`; the table itself is untouched.
    static void dropTable(std::string_view name);
    /// A plain object merging the arguments' free keys and declared
    /// properties in turn, later arguments winning.
    static Value merge(const std::vector<Value>& objects);

    /// The record type registered under "__data_" + `elementName`, or null.
    static const RecordType* dataClass(std::string_view elementName);
    /// The table type registered under "__table_" + `name`, or null.
    static const TableType* tableClass(std::string_view name);
    /// Whether `typeKey` ("__table_…" or "__data_…") is registered.
    static bool hasType(std::string_view typeKey);
    /// The registered table names, in registration order.
    static const std::vector<std::string>& tableNames();

    /// Forgets every registration and every kept table (the content tables'
    /// instances live on). For tests and tools that load more than once.
    static void reset();
};

}  // namespace korvelo::db
