#pragma once
// The content tables: one template for all of them. Each is a DBTableScheme
// with exactly one instance whose row list takes records of one record type
// (or of types derived from it). Its hooks — table, fill, classType — are
// reachable only with a dorvu_db token, which the registry and the records'
// join getters hold.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "data/db/engine/DBTableScheme.hpp"
#include "data/db/engine/Errors.hpp"
#include "data/db/engine/Record.hpp"
#include "data/db/engine/TypedList.hpp"

namespace korvelo::db {

class DataBase;
struct Joins;
void emptyContentTables();
template <class Rec, auto Name>
class ContentTable;

/// The access scope of the content-table hooks.
class dorvu_db {
    dorvu_db() = default;
    friend class DataBase;
    friend struct Joins;
    friend void emptyContentTables();
    template <class Rec, auto Name>
    friend class ContentTable;
};

/// What the registry keeps of a content table type.
struct TableType {
    std::string shortName;
    std::function<Table(dorvu_db)> table;
    /// Moves the rows in (see ContentTable::fill).
    std::function<Table(dorvu_db, rt::List&& rows)> fill;
    std::function<const RecordType&(dorvu_db)> classType;
};

/// A table name as a template argument: ContentTable<LevelData, "Levels">.
template <std::size_t N>
struct TableName {
    char chars[N]{};
    constexpr TableName(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) chars[i] = s[i];
    }
    [[nodiscard]] constexpr std::string_view view() const { return {chars, N - 1}; }
};

template <class Rec, auto Name>
class ContentTable : public DBTableScheme {
    struct SingletonEnforcer {};

  public:
    using Record = Rec;
    static constexpr std::string_view shortName = Name.view();

    /// Only the table's own hook holds a token; any other construction is
    /// refused.
    explicit ContentTable(const SingletonEnforcer* token) : DBTableScheme(typedList(Rec::schema().name())) {
        if (!token) throw DataError("This is singleton class!");
    }

    /// The single instance, created empty on first call.
    static std::shared_ptr<ContentTable> table(dorvu_db) {
        static const SingletonEnforcer token;
        static const std::shared_ptr<ContentTable> instance = std::make_shared<ContentTable>(&token);
        return instance;
    }

    /// Moves `rows` in, in order (after any rows already there), and returns
    /// the instance. A row of another record type fails with a TypeError; the
    /// rows before it stay in the table.
    static std::shared_ptr<ContentTable> fill(dorvu_db scope, rt::List&& rows) {
        auto t = table(scope);
        auto& items = t->rows()->items;
        // Rows of exactly this record type, as good as all of them, need no
        // lookup of their type's name.
        const auto ownType = [](const Value& row) {
            return row.isRecord() && row.asRecord() && typeid(*row.asRecord()) == typeid(Rec);
        };
        // The first fill of a table, as every content table has, takes the
        // list's storage whole.
        if (items.empty() && std::all_of(rows.items.begin(), rows.items.end(), ownType)) {
            items = std::move(rows.items);
            return t;
        }
        if (const std::size_t needed = items.size() + rows.items.size(); needed > items.capacity())
            items.reserve(std::max(needed, 2 * items.capacity()));
        for (auto& row : rows.items) {
            if (ownType(row))
                items.push_back(std::move(row));
            else
                pushChecked(*t->rows(), std::move(row));
        }
        return t;
    }

    static const RecordType& classType(dorvu_db) { return Rec::schema(); }

    /// The description the registry takes.
    static TableType tableType() {
        return TableType{std::string(shortName), [](dorvu_db s) -> Table { return table(s); },
                         [](dorvu_db s, rt::List&& rows) -> Table { return fill(s, std::move(rows)); },
                         [](dorvu_db s) -> const RecordType& { return classType(s); }};
    }
};

/// The content-table access the records' join getters use.
struct Joins {
    template <class T>
    static std::shared_ptr<T> table() {
        return T::table(dorvu_db{});
    }
};

}  // namespace korvelo::db
