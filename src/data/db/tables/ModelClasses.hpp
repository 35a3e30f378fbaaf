#pragma once
// The model classes that container records name. A container record's
// `modelClass` gives the name ("BaseContainer", "GarmentContainer", …); the
// subsystems that build those models register a factory here under the
// record type, so this layer depends on none of them. A lookup walks the
// record type's bases, so a WaypointData finds the factory of ContainerData
// unless one is registered for WaypointData itself.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "data/db/datas/LayoutRecords.hpp"
#include "data/db/engine/Record.hpp"

namespace korvelo::db {

template <class Model, class... Args>
class ModelClasses {
  public:
    using Factory = std::function<std::shared_ptr<Model>(const std::shared_ptr<ContainerData>&, Args...)>;

    ModelClasses() = delete;

    /// Registers the factory for records of `recordType` (and of types
    /// derived from it that have none of their own).
    static void define(std::string_view recordType, Factory factory) {
        factories().insert_or_assign(std::string(recordType), std::move(factory));
    }

    /// The factory for the record's type, or null.
    static const Factory* find(const ContainerData& record) {
        for (const RecordType* t = &record.recordType(); t; t = t->base()) {
            auto it = factories().find(t->name());
            if (it != factories().end()) return &it->second;
        }
        return nullptr;
    }

    /// Builds the record's model, or null when no factory answers for it.
    static std::shared_ptr<Model> construct(const std::shared_ptr<ContainerData>& record, Args... args) {
        const Factory* f = record ? find(*record) : nullptr;
        return f ? (*f)(record, std::forward<Args>(args)...) : nullptr;
    }

  private:
    static std::map<std::string, Factory, std::less<>>& factories() {
        static std::map<std::string, Factory, std::less<>> m;
        return m;
    }
};

}  // namespace korvelo::db
