/*
 * Keeps one process-wide registry that ties names to tables, table types and record types, and
 * loads XML data into the content tables. Registration comes first: initTables accepts a root only
 * if its name was registered, has XmlEmulator turn the children into rows and moves these into the
 * table. An unknown name gives null from table, tableClass and dataClass but an exception from
 * initTables. The registry shares ownership of its tables, so one that is dropped lives on while
 * someone else holds it.
 */
#include "data/db/tables/DataBase.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

#include "data/db/emulator/XmlEmulator.hpp"
#include "data/db/engine/Errors.hpp"
#include "data/db/engine/Query.hpp"

namespace korvelo::db {

namespace {

// Together with std::equal_to<> the transparent tag lets dataTypes be searched by a string_view
// without building a std::string for each lookup.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Registry {
    std::map<std::string, Table, std::less<>> tables;
    // The type registry, by type key ("__table_" + name, "__data_" + name).
    // Record types are kept by bare name so that the reader finds one per
    // element without building its key; hasType answers for the full keys.
    std::map<std::string, TableType, std::less<>> tableTypes;
    std::unordered_map<std::string, const RecordType*, NameHash, std::equal_to<>> dataTypes;
    std::vector<std::string> tableNames;
};

Registry& registry() {
    static Registry r;
    return r;
}

constexpr std::string_view kTablePrefix = "__table_";
constexpr std::string_view kDataPrefix = "__data_";

std::string key(std::string_view prefix, std::string_view name) {
    std::string k(prefix);
    k += name;
    return k;
}

// Cuts a namespace prefix at the first colon: "a:Levels" gives "Levels", and a name without a
// colon stays whole.
std::string_view localName(std::string_view name) {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace

void DataBase::registerTableClasses(const std::vector<TableType>& types) {
    auto& r = registry();
    for (const auto& t : types) {
        r.tables[t.shortName] = t.table(dorvu_db{});
        r.tableTypes.insert_or_assign(key(kTablePrefix, t.shortName), t);
        r.tableNames.push_back(t.shortName);
    }
}

void DataBase::registerDataClasses(const std::vector<const RecordType*>& types) {
    auto& r = registry();
    for (const RecordType* t : types) r.dataTypes.insert_or_assign(t->name(), t);
}

void DataBase::initTables(const std::vector<pugi::xml_node>& roots, ReadNotes* notes) {
    auto& r = registry();
    for (const auto& root : roots) {
        const std::string_view name = localName(root.name());
        const bool known = std::find(r.tableNames.begin(), r.tableNames.end(), name) != r.tableNames.end();
        const TableType* type = known ? tableClass(name) : nullptr;
        if (!type) throw DataError("Not Found any providers for " + std::string(name));
        const Value rows = XmlEmulator::convertChildren(root, notes);
        const Table table = type->table(dorvu_db{});
        // The table may already hold rows from an earlier root of the same name, so this count is
        // needed to turn the later size into a position within this root.
        const int before = table->size();
        try {
            type->fill(dorvu_db{}, std::move(*rows.asList()));
        } catch (const TypeError& e) {
            // The fill appends in order up to the row it refuses.
            const auto refused = static_cast<std::size_t>(table->size() - before);
            // With 10 rows before and 12 after, refused is 2 and nodes[2] is the row that failed.
            // This relies on childNodes giving the nodes in the order in which convertChildren
            // made the rows.
            const std::vector<pugi::xml_node> nodes = XmlEmulator::childNodes(root);
            if (refused < nodes.size()) throw RowError(e.what(), nodes[refused]);
            throw;
        }
    }
}

Table DataBase::table(std::string_view name) {
    auto& r = registry();
    auto it = r.tables.find(name);
    return it == r.tables.end() ? nullptr : it->second;
}

Table DataBase::createTable(const std::string& name) {
    auto& r = registry();
    auto it = r.tables.find(name);
    if (it != r.tables.end()) return it->second;
    auto t = DBTableScheme::create();
    r.tables.emplace(name, t);
    return t;
}

// Only the lookup by name goes: a content table's type stays registered, so initTables still fills
// its instance.
void DataBase::dropTable(std::string_view name) {
    auto& r = registry();
    auto it = r.tables.find(name);
    if (it != r.tables.end()) r.tables.erase(it);
}

Value DataBase::merge(const std::vector<Value>& objects) {
    Value out = Value::object();
    auto& o = *out.asObject();
    for (const auto& v : objects) {
        // Free keys first: those of a plain object, a list or a table.
        if (auto t = v.recordAs<DBTableScheme>()) {
            // Keys are row positions, so merging a table of three rows and then one of two takes
            // "0" and "1" from the second and "2" from the first.
            for (std::size_t i = 0; i < t->length(); ++i)
                o.set(std::to_string(i), (*t)[static_cast<long long>(i)]);
        } else {
            for (const auto& [k, value] : ownEntries(v)) o.set(k, value);
        }
        // Then every property the type declares with a getter.
        if (auto* d = v.isRecord() ? dynamic_cast<const DataRecord*>(v.asRecord().get()) : nullptr) {
            // Declared properties are set second, so within one object they win over a free key of
            // the same name.
            for (const auto& f : d->recordType().fields())
                if (f.readable()) o.set(f.name, f.read(*d));
        }
    }
    return out;
}

const RecordType* DataBase::dataClass(std::string_view elementName) {
    auto& r = registry();
    auto it = r.dataTypes.find(elementName);
    return it == r.dataTypes.end() ? nullptr : it->second;
}

const TableType* DataBase::tableClass(std::string_view name) {
    auto& r = registry();
    auto it = r.tableTypes.find(key(kTablePrefix, name));
    return it == r.tableTypes.end() ? nullptr : &it->second;
}

bool DataBase::hasType(std::string_view typeKey) {
    auto& r = registry();
    if (r.tableTypes.find(typeKey) != r.tableTypes.end()) return true;
    // "__data_LevelData" is cut to "LevelData" before the search, while a bare "LevelData" fails
    // the prefix test and gives false.
    return typeKey.starts_with(kDataPrefix) &&
           r.dataTypes.find(typeKey.substr(kDataPrefix.size())) != r.dataTypes.end();
}

const std::vector<std::string>& DataBase::tableNames() {
    return registry().tableNames;
}

void DataBase::reset() {
    // Rows in the content tables survive this, so registering and loading again appends to
    // whatever they still hold.
    registry() = Registry{};
}

}  // namespace korvelo::db
