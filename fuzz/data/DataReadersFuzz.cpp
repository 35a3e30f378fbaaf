// Feeds arbitrary bytes, as one XML document, to the text decoding of data
// and layout files, then to the data-file reader (the fill of the content
// tables) and to the layout reader. Whatever the bytes,
// each either loads or raises an error; a crash, a sanitizer report, a leak
// or a hang is a finding. Seeded with the content folder's files.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "data/db/emulator/ContentLoader.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/db/tables/Registration.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        korvelo::db::registerContentTypes();
        return true;
    }();
    (void)registered;

    std::string text;
    try {
        text = korvelo::db::unicodeText(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    } catch (const korvelo::db::ContentError&) {
        return 0;
    }
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8) ||
        !doc.document_element())
        return 0;
    try {
        korvelo::db::DataBase::initTables({doc.document_element()});
    } catch (const std::exception&) {
    }
    korvelo::db::emptyContentTables();
    try {
        (void)korvelo::db::convertLayout(doc, text, "fuzz");
    } catch (const std::exception&) {
    }
    return 0;
}
