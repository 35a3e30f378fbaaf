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
#include <vector>

#include <pugixml.hpp>

#include "runtime/Value.hpp"

namespace korvelo::db {

class XmlEmulator {
  public:
    XmlEmulator() = delete;

    /// Converts one element. Throws what a child element's write throws, and
    /// DataError for elements nested deeper than kMaxDepth.
    static rt::Value convertObject(const pugi::xml_node& element);
    /// A new list with one converted item per node, in order.
    static rt::Value convertArray(const std::vector<pugi::xml_node>& nodes);
    /// The nodes the reader sees under `element`: elements and non-blank
    /// texts; comments, processing instructions and blank texts are no nodes.
    static std::vector<pugi::xml_node> childNodes(const pugi::xml_node& element);

    /// Nesting limit of the reader, far above any content file, so that
    /// hostile input reports an error instead of exhausting the stack.
    static constexpr std::size_t kMaxDepth = 200;
};

}  // namespace korvelo::db
