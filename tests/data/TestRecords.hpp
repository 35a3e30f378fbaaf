/*
 * Gives tests record types whose schemas bind field names to C++ members, with tables over three
 * of them. A field may carry a converter, such as JSON parsing or halving, that belongs to the
 * schema; writing the member directly bypasses it. Each schema() builds its RecordType once and
 * returns a reference to that one object, so its address can serve as the identity of the type.
 */
#pragma once
// Small record types and tables for the engine tests: a garment with the
// common field kinds, a spot whose setter halves geometry, a derived spot and
// a holder with a record member and a typed list.

#include <memory>
#include <string>

#include "data/db/engine/Record.hpp"
#include "data/db/tables/ContentTable.hpp"
#include "data/db/tables/DataBase.hpp"
#include "runtime/Value.hpp"

namespace testrec {

using korvelo::db::FieldType;
using korvelo::db::RecordOf;
using korvelo::db::RecordType;
using rt::Value;

// Only text is parsed; a value that is already an object or list goes through unchanged, so
// setting tags from a built Value works too.
inline Value parsedJson(Value v) {
    return v.isText() ? rt::parseJson(v.asText()) : v;
}
// Not idempotent: 14 becomes 7, and a second pass would give 3.5. Code that copies a stored x or y
// must therefore not send it through the converter again.
inline double halved(double v) {
    return v / 2;
}

class Garment : public RecordOf<Garment> {
  public:
    double garmentId = 0;
    std::string garmentName;
    std::string garmentType;
    std::int32_t stock = 0;
    double price = 0;
    bool enabled = false;
    Value tags = Value::object();  // JSON-valued
    Value note = false;            // any value, holding a Boolean until set

    static const RecordType& schema() {
        static const RecordType t =
            RecordType::of<Garment>("Garment", {
                                                   korvelo::db::field("garmentId", &Garment::garmentId),
                                                   korvelo::db::field("garmentName", &Garment::garmentName),
                                                   korvelo::db::field("garmentType", &Garment::garmentType),
                                                   korvelo::db::field("stock", &Garment::stock),
                                                   korvelo::db::field("price", &Garment::price),
                                                   korvelo::db::field("enabled", &Garment::enabled),
                                                   korvelo::db::field("tags", &Garment::tags, parsedJson),
                                                   korvelo::db::field("note", &Garment::note),
                                               });
        return t;
    }
};

class Spot : public RecordOf<Spot> {
  public:
    double x = 0;
    double y = 0;
    std::string label;

    static const RecordType& schema() {
        static const RecordType t =
            RecordType::of<Spot>("Spot", {
                                             korvelo::db::field("x", &Spot::x, halved),
                                             korvelo::db::field("y", &Spot::y, halved),
                                             korvelo::db::field("label", &Spot::label),
                                         });
        return t;
    }
};

// The schema lists only the added field; x, y and label come from the Spot base named in RecordOf.
class CornerSpot : public RecordOf<CornerSpot, Spot> {
  public:
    std::int32_t corner = 0;

    static const RecordType& schema() {
        static const RecordType t =
            RecordType::of<CornerSpot>("CornerSpot", {korvelo::db::field("corner", &CornerSpot::corner)});
        return t;
    }
};

class Holder : public RecordOf<Holder> {
  public:
    std::string holderName;
    // Each new Holder gets a Spot of its own, so tests can write spot->x without creating one
    // first.
    std::shared_ptr<Spot> spot = std::make_shared<Spot>();
    // The element type is given by schema name, so this text must match the name in
    // Spot::schema(). The list may also hold derived records such as CornerSpot.
    std::shared_ptr<rt::List> spots = korvelo::db::typedList("Spot");
    std::shared_ptr<rt::List> cells = korvelo::db::typedList("Spot");

    // Counted on each call, so it follows changes to spots. The result is a double to match the
    // Real type declared for the computed field.
    [[nodiscard]] double spotCount() const { return static_cast<double>(spots->items.size()); }

    static const RecordType& schema() {
        static const RecordType t = RecordType::of<Holder>(
            "Holder", {
                          korvelo::db::field("holderName", &Holder::holderName),
                          korvelo::db::field("spot", &Holder::spot),
                          korvelo::db::listField("spots", &Holder::spots, "Spot"),
                          korvelo::db::listField("cells", &Holder::cells, "Spot"),
                          korvelo::db::computed<Holder>("spotCount", FieldType::Real, &Holder::spotCount),
                      });
        return t;
    }
};

using Garments = korvelo::db::ContentTable<Garment, korvelo::db::TableName("Garments")>;
using Spots = korvelo::db::ContentTable<Spot, korvelo::db::TableName("Spots")>;
using Holders = korvelo::db::ContentTable<Holder, korvelo::db::TableName("Holders")>;

}  // namespace testrec
