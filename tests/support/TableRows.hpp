#pragma once
// Content tables filled from data files written inside a test: each text is
// one data file, whose root element names the table its rows go to (after
// the rows already there). The parsed documents go to `docs`, which the
// caller keeps while the rows are read.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <initializer_list>
#include <memory>
#include <vector>

#include "data/db/tables/DataBase.hpp"

namespace testing_support {

using Documents = std::vector<std::unique_ptr<pugi::xml_document>>;

template <class Texts>
void fillTables(Documents& docs, const Texts& texts) {
    std::vector<pugi::xml_node> roots;
    for (const char* xml : texts) {
        docs.emplace_back(std::make_unique<pugi::xml_document>());
        ASSERT_TRUE(docs.back()->load_string(xml)) << xml;
        roots.push_back(docs.back()->document_element());
    }
    korvelo::db::DataBase::initTables(roots);
}

inline void fillTables(Documents& docs, std::initializer_list<const char*> texts) {
    fillTables<std::initializer_list<const char*>>(docs, texts);
}

}  // namespace testing_support
