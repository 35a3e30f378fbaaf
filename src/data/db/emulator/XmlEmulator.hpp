#pragma once
// The reader that turns one XML element of a data or layout file into a
// value: a record (when a record type is registered under the element's
// name), a list (for "assets", "containers", "layers", "cells", "columns"),
// a plain object, or a text.
//
// Children are converted before attributes. A child text ends the element:
// its value is that text. A child element goes into the member named like
// it with a lower-case first letter (a list member takes its items). An
// attribute that cannot be applied is skipped; a child that a member cannot
// take fails. An element with neither children nor attributes is "".

#include <cstddef>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "runtime/Value.hpp"

namespace korvelo::db {

/// Something the reader passed over without a word: an attribute that reaches
/// no field, or whose text its field refuses, reads as no number or wraps as
/// a whole number, a Boolean word of another spelling that reads false, a
/// child element no member takes, attributes or children that an element's
/// text or list shape leaves unread. Collected for a content check only.
struct ReadNote {
    pugi::xml_node element;  // where it stands
    std::string record;      // the element's record type, if it has one
    std::string name;        // the attribute or child element concerned, if any
    std::string message;
};
using ReadNotes = std::vector<ReadNote>;

class XmlEmulator {
  public:
    XmlEmulator() = delete;

    /// Converts one element. Throws what a child element's write throws, and
    /// DataError for elements nested deeper than kMaxDepth. With `notes`, also
    /// tells what it passed over.
    static rt::Value convertObject(const pugi::xml_node& element, ReadNotes* notes = nullptr);
    /// A new list with one converted item per node, in order.
    static rt::Value convertArray(const std::vector<pugi::xml_node>& nodes, ReadNotes* notes = nullptr);
    /// The same as convertArray(childNodes(element)), without collecting the
    /// nodes first: a data file's rows.
    static rt::Value convertChildren(const pugi::xml_node& element, ReadNotes* notes = nullptr);
    /// The nodes the reader sees under `element`: elements and non-blank
    /// texts; comments, processing instructions and blank texts are no nodes.
    static std::vector<pugi::xml_node> childNodes(const pugi::xml_node& element);

    /// Nesting limit of the reader, far above any content file, so that
    /// hostile input reports an error instead of exhausting the stack.
    static constexpr std::size_t kMaxDepth = 200;
};

}  // namespace korvelo::db
