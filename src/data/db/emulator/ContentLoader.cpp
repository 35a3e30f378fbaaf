#include "data/db/emulator/ContentLoader.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include "data/db/emulator/XmlEmulator.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/db/tables/Registration.hpp"
#include "runtime/io/Files.hpp"

namespace korvelo::db {

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path, const std::string& label) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(label, "cannot open " + path.string());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::size_t lineOf(std::string_view text, std::ptrdiff_t offset) {
    if (offset < 0) return 0;
    const auto end = std::min<std::size_t>(static_cast<std::size_t>(offset), text.size());
    return 1 + static_cast<std::size_t>(
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

void parseInto(pugi::xml_document& doc, const std::string& text, const std::string& label,
               pugi::xml_encoding encoding = pugi::encoding_auto) {
    const pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default, encoding);
    if (!r)
        throw ContentError(label, std::string("XML error at line ") + std::to_string(lineOf(text, r.offset)) +
                                      ": " + r.description());
    if (!doc.document_element()) throw ContentError(label, "no root element");
}

// ---- text encoding ------------------------------------------------------------

constexpr const char* kUtf8Only = "data and layout files are saved as UTF-8";

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// UTF-16 (after its byte-order mark) as UTF-8; a lone surrogate or an odd
// byte at the end is refused.
std::string fromUtf16(std::string_view bytes, bool bigEndian, const std::string& file) {
    auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<std::uint32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    std::string out;
    out.reserve(bytes.size() / 2 + bytes.size() / 8);
    std::size_t line = 1;
    auto refuse = [&](const char* what) {
        return ContentError(file, std::string(what) + " in the UTF-16 text at line " + std::to_string(line));
    };
    if (bytes.size() % 2) throw refuse("a byte left over at the end");
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        std::uint32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            throw refuse("a lone surrogate");
        }
        if (c == 0) throw refuse("a NUL character");
        if (c == '\n') ++line;
        appendUtf8(out, c);
    }
    return out;
}

// Where the first byte is that starts no well-formed UTF-8 sequence (or is
// NUL, which would cut a value short), or npos.
std::size_t firstBadUtf8Byte(std::string_view s) {
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        // Markup is mostly ASCII: eight bytes at a time.
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, s.data() + i, 8);
            const bool ascii = (word & 0x8080808080808080ull) == 0;
            const bool hasNul = ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0;
            if (ascii && !hasNul) {
                i += 8;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == 0) return i;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The ranges of well-formed sequences: no overlong forms, no
        // surrogates, nothing above U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF)
            length = 3, low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        else if (c >= 0xF0 && c <= 0xF4)
            length = 4, low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
        else
            return i;
        if (i + length > n) return i;
        const auto second = static_cast<unsigned char>(s[i + 1]);
        if (second < low || second > high) return i;
        for (std::size_t k = 2; k < length; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return i;
        i += length;
    }
    return std::string_view::npos;
}

// The encoding an XML declaration at the start of `text` names, if any.
std::string declaredEncoding(std::string_view text) {
    if (!startsWith(text, "<?xml") || text.size() < 6 || !std::strchr(" \t\r\n", text[5])) return {};
    const std::string_view decl = text.substr(0, text.find("?>"));
    std::size_t at = decl.find("encoding");
    if (at == std::string_view::npos) return {};
    at += 8;
    auto skipBlanks = [&] {
        while (at < decl.size() && std::strchr(" \t\r\n", decl[at])) ++at;
    };
    skipBlanks();
    if (at >= decl.size() || decl[at] != '=') return {};
    ++at;
    skipBlanks();
    if (at >= decl.size() || (decl[at] != '"' && decl[at] != '\'')) return {};
    const char quote = decl[at++];
    const std::size_t end = decl.find(quote, at);
    return std::string(decl.substr(at, end == std::string_view::npos ? decl.size() - at : end - at));
}

bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// ---- record elements ------------------------------------------------------------

bool isCounted(const pugi::xml_node& n) {
    if (n.type() == pugi::node_element) return true;
    if (n.type() != pugi::node_pcdata && n.type() != pugi::node_cdata) return false;
    for (const char* c = n.value(); *c; ++c)
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') return true;
    return false;
}

bool isEmptyElement(const pugi::xml_node& element) {
    if (element.first_attribute()) return false;
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling())
        if (isCounted(c)) return false;
    return true;
}

// The first element that names a record type but holds nothing: the reader
// would turn it into "" and the list or field receiving it would refuse it.
pugi::xml_node findEmptyRecordElement(const pugi::xml_node& element, std::size_t depth = 0) {
    // Deeper than the reader goes: it reports that itself.
    if (depth > XmlEmulator::kMaxDepth) return {};
    if (DataBase::dataClass(element.name()) && isEmptyElement(element)) return element;
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (pugi::xml_node found = findEmptyRecordElement(c, depth + 1)) return found;
    }
    return {};
}

std::string describe(const pugi::xml_node& element) {
    std::string where = "<" + std::string(element.name()) + ">";
    for (pugi::xml_node p = element.parent(); p && p.type() == pugi::node_element; p = p.parent()) {
        for (const char* key : {"containerName", "layerName", "columnName", "cellName", "sceneId"}) {
            if (pugi::xml_attribute a = p.attribute(key)) {
                where += " in <" + std::string(p.name()) + " " + key + "=\"" + a.value() + "\">";
                return where;
            }
        }
    }
    return where;
}

std::string lineText(std::string_view text, const pugi::xml_node& node) {
    return std::to_string(lineOf(text, node.offset_debug()));
}

std::string emptyElementMessage(const pugi::xml_node& element, std::string_view text) {
    return "empty element " + describe(element) + " at line " + lineText(text, element) +
           ": a record element needs attributes or children";
}

// Where a refused row of a data file stands, and why it was refused.
std::string refusedRowMessage(const RowError& e, std::string_view text) {
    const pugi::xml_node row = e.row();
    if (row.type() != pugi::node_element) {
        // A text's node starts at the blanks after the previous row.
        const std::string_view value = row.value();
        const std::size_t lead = std::min(value.find_first_not_of(" \t\r\n"), value.size());
        return "text between rows at line " +
               std::to_string(lineOf(text, row.offset_debug() + static_cast<std::ptrdiff_t>(lead))) + ": " +
               e.what();
    }
    if (isEmptyElement(row)) return emptyElementMessage(row, text);
    return "row <" + std::string(row.name()) + "> at line " + lineText(text, row) + ": " + e.what();
}

// A file that que.xml lists more than once is read each time: its rows are
// appended again, its scene converted again.
void noteRepeatedFiles(const ContentQueue& queue, std::vector<ContentNote>& notes) {
    std::vector<const QueueRow*> seen;
    for (const auto* rows : {&queue.datas, &queue.layouts}) {
        for (const QueueRow& row : *rows) {
            const auto first = std::find_if(seen.begin(), seen.end(), [&](const QueueRow* r) { return r->path == row.path; });
            if (first != seen.end())
                notes.push_back(ContentNote{"que.xml", row.line, {}, row.url,
                                            "lists " + row.url + " again (first at line " +
                                                std::to_string((*first)->line) + "): it is read twice"});
            else
                seen.push_back(&row);
        }
    }
}

}  // namespace

std::string unicodeText(std::string bytes, const std::string& file) {
    std::string text;
    bool fromSixteen = false;
    if (startsWith(bytes, "\xEF\xBB\xBF")) {
        text = bytes.substr(3);
    } else if (startsWith(bytes, "\xFF\xFE") || startsWith(bytes, "\xFE\xFF")) {
        text = fromUtf16(std::string_view(bytes).substr(2), bytes[0] == '\xFE', file);
        fromSixteen = true;
    } else {
        text = std::move(bytes);
    }
    const std::string declared = declaredEncoding(text);
    if (!declared.empty() && !sameLetters(declared, "UTF-8") && !(fromSixteen && sameLetters(declared, "UTF-16")))
        throw ContentError(file, "the XML declaration at line 1 names the encoding \"" + declared + "\" (" +
                                     kUtf8Only + ")");
    if (const std::size_t bad = firstBadUtf8Byte(text); bad != std::string_view::npos) {
        static const char* hex = "0123456789ABCDEF";
        const auto b = static_cast<unsigned char>(text[bad]);
        throw ContentError(file, std::string("byte 0x") + hex[b >> 4] + hex[b & 15] + " at line " +
                                     std::to_string(lineOf(text, static_cast<std::ptrdiff_t>(bad))) +
                                     " is not UTF-8 text (" + kUtf8Only + ")");
    }
    return text;
}

fs::path resolveContentPath(const fs::path& contentDir, const QueueRow& row) {
    std::string why;
    std::optional<fs::path> path = rt::io::pathInside(contentDir, row.url, &why);
    if (!path)
        throw ContentError("que.xml", "row \"" + row.name + "\" of group \"" + row.group + "\" names \"" + row.url +
                                          "\", which " + why);
    return *path;
}

ContentQueue readQueue(const fs::path& contentDir) {
    const std::string text = readFile(contentDir / "que.xml", "que.xml");
    pugi::xml_document doc;
    parseInto(doc, text, "que.xml");
    ContentQueue q;
    bool sawData = false, sawLayouts = false;
    for (pugi::xml_node group : doc.document_element().children("group")) {
        const std::string name = group.attribute("name").value();
        std::vector<QueueRow>* into = nullptr;
        if (name == "datasLoader")
            into = &q.datas, sawData = true;
        else if (name == "layoutsLoader")
            into = &q.layouts, sawLayouts = true;
        else
            continue;
        for (pugi::xml_node file : group.children()) {
            if (file.type() != pugi::node_element) continue;
            QueueRow row{name, file.attribute("name").value(), file.attribute("url").value(), {},
                         lineOf(text, file.offset_debug())};
            row.path = resolveContentPath(contentDir, row);
            into->push_back(std::move(row));
        }
    }
    if (!sawData) throw ContentError("que.xml", "no group \"datasLoader\"");
    if (!sawLayouts) throw ContentError("que.xml", "no group \"layoutsLoader\"");
    return q;
}

std::shared_ptr<SceneData> convertLayout(const pugi::xml_document& doc, std::string_view text,
                                         const std::string& file, ReadNotes* notes) {
    const pugi::xml_node root = doc.document_element();
    if (pugi::xml_node empty = findEmptyRecordElement(root)) throw ContentError(file, emptyElementMessage(empty, text));
    Value converted;
    try {
        converted = XmlEmulator::convertObject(root, notes);
    } catch (const std::exception& e) {
        throw ContentError(file, e.what());
    }
    auto scene = converted.recordAs<SceneData>();
    if (!scene) throw ContentError(file, "root element <" + std::string(root.name()) + "> is no SceneData");
    return scene;
}

LoadedContent loadContent(const fs::path& contentDir, std::vector<ContentNote>* notes) {
    LoadedContent out;
    out.queue = readQueue(contentDir);

    DataBase::reset();
    registerContentTypes();
    emptyContentTables();

    ReadNotes read;
    ReadNotes* reading = notes ? &read : nullptr;
    // The reader's notes of one file, with their lines.
    auto keep = [&](const std::string& file, std::string_view text) {
        for (auto& n : read)
            notes->push_back(ContentNote{file, lineOf(text, n.element.offset_debug()), std::move(n.record),
                                         std::move(n.name), std::move(n.message)});
        read.clear();
    };
    if (notes) noteRepeatedFiles(out.queue, *notes);

    for (const auto& row : out.queue.datas) {
        const std::string text = unicodeText(readFile(row.path, row.url), row.url);
        pugi::xml_document doc;
        parseInto(doc, text, row.url, pugi::encoding_utf8);
        try {
            DataBase::initTables({doc.document_element()}, reading);
        } catch (const RowError& e) {
            throw ContentError(row.url, refusedRowMessage(e, text));
        } catch (const std::exception& e) {
            throw ContentError(row.url, e.what());
        }
        if (notes) keep(row.url, text);
    }
    for (const auto& row : out.queue.layouts) {
        const std::string text = unicodeText(readFile(row.path, row.url), row.url);
        pugi::xml_document doc;
        parseInto(doc, text, row.url, pugi::encoding_utf8);
        out.scenes.push_back(convertLayout(doc, text, row.url, reading));
        if (notes) keep(row.url, text);
    }
    return out;
}

}  // namespace korvelo::db
