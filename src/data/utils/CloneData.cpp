/*
 * Copies a value by recursion over its kind: lists and plain objects are rebuilt around copied
 * members, data records field by field through their type's field table, and anything else is
 * returned as it is. The filter is asked first at every level and can cut the recursion short.
 * Visited values are not remembered, so something referenced from two places ends up as two
 * separate copies.
 */
#include "data/utils/CloneData.hpp"

#include "data/db/engine/Record.hpp"
#include "data/db/engine/TypedList.hpp"
#include "data/db/engine/Values.hpp"

namespace korvelo::utils {

using rt::Value;

Value cloneData(const Value& object, const CloneFilter& filter, const db::RecordType* type) {
    if (filter) {
        Value answer = filter(object);
        // An answer that does not count as true means "copy normally", so a filter cannot replace
        // a value by null.
        if (db::truthy(answer)) return answer;
    }
    switch (object.kind()) {
        case Value::Kind::List: {
            auto out = db::typedList(object.asList()->elementType);
            // The target type is not passed on, so nested records keep their own type.
            for (const auto& item : object.asList()->items) out->items.push_back(cloneData(item, filter));
            return Value(out);
        }
        case Value::Kind::Object: {
            auto out = std::make_shared<rt::Object>();
            out->className = object.asObject()->className;
            for (const auto& [k, v] : object.asObject()->entries()) out->set(k, cloneData(v, filter));
            return Value(out);
        }
        case Value::Kind::Record: {
            const auto* source = dynamic_cast<const db::DataRecord*>(object.asRecord().get());
            // A record without a field table cannot be rebuilt, so the copy shares it with the
            // source.
            if (!source) return object;
            const db::RecordType& targetType = type ? *type : source->recordType();
            auto copy = targetType.create();
            for (const auto& f : source->recordType().fields()) {
                if (!f.readable() || !f.writable() || !f.serialised) continue;
                // Fields are matched by name in the target type; one that it lacks is dropped.
                const db::FieldInfo* target = copy->recordType().field(f.name);
                if (!target || !target->rawWrite) continue;
                target->rawWrite(*copy, cloneData(f.read(*source), filter));
            }
            return Value(std::static_pointer_cast<rt::Record>(copy));
        }
        default:
            return object;
    }
}

}  // namespace korvelo::utils
