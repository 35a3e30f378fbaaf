#pragma once
// A resource of the program: one file of the content folder, named by its
// path relative to the content root and read through rt::io when loaded.

#include <string_view>

namespace korvelo {

struct Resource {
    std::string_view path;
};

}  // namespace korvelo
