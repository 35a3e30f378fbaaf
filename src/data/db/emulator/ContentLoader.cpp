/*
 * Turns a content folder into filled tables and scene trees. The queue is read and its paths
 * resolved first, then the tables are set up, the data files fill them, and the layouts are
 * converted. Each file's text is kept beside its parsed document, because a node knows its offset
 * and the line is counted from that text. Failures of the parser, the reader and the tables are
 * rethrown as ContentError with the file's name, and the first one ends the load.
 */
#include "data/db/emulator/ContentLoader.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "data/db/emulator/XmlEmulator.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/db/tables/Registration.hpp"
#include "runtime/io/Files.hpp"
#include "runtime/io/UnicodeText.hpp"

namespace korvelo::db {

namespace fs = std::filesystem;

namespace {

// Errors name `label`, the url as que.xml gives it, along with the full path. Binary mode keeps
// the bytes unchanged, which UTF-16 input and the later offsets depend on.
std::string readFile(const fs::path& path, const std::string& label) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(label, "cannot open " + path.string());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Counts the newlines before `offset` and adds 1: in "a\nb\nc", offset 4 has two before it, so the
// line is 3. A negative offset, pugixml's sign for "unknown", gives 0, and one past the end is cut
// to the text's length.
std::size_t lineOf(std::string_view text, std::ptrdiff_t offset) {
    if (offset < 0) return 0;
    const auto end = std::min<std::size_t>(static_cast<std::size_t>(offset), text.size());
    return 1 + static_cast<std::size_t>(
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

// Data and layout files pass encoding_utf8, since unicodeText has converted them already and a
// UTF-16 declaration may still stand in the text. The default lets pugixml detect the encoding,
// which que.xml relies on.
void parseInto(pugi::xml_document& doc, const std::string& text, const std::string& label,
               pugi::xml_encoding encoding = pugi::encoding_auto) {
    const pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default, encoding);
    if (!r)
        throw ContentError(label, std::string("XML error at line ") + std::to_string(lineOf(text, r.offset)) +
                                      ": " + r.description());
    // Callers use document_element() without testing it again.
    if (!doc.document_element()) throw ContentError(label, "no root element");
}

// Has to agree with counts() in XmlEmulator.cpp. If the two differed, an element that the reader
// turns into "" could pass the emptiness check here.
bool isCounted(const pugi::xml_node& n) {
    if (n.type() == pugi::node_element) return true;
    if (n.type() != pugi::node_pcdata && n.type() != pugi::node_cdata) return false;
    for (const char* c = n.value(); *c; ++c)
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') return true;
    return false;
}

// A blank text or a comment inside still leaves an element empty, but an attribute with an empty
// value does not: <X a=""/> is enough for the reader to make a record.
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
    // An element is tested before its children and siblings go in order, so the answer is the
    // first one in the file. The types must be registered by now, or no name would be recognised.
    if (DataBase::dataClass(element.name()) && isEmptyElement(element)) return element;
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (pugi::xml_node found = findEmptyRecordElement(c, depth + 1)) return found;
    }
    return {};
}

std::string describe(const pugi::xml_node& element) {
    // Built by appending: GCC 12 sees a false overlap (-Wrestrict) in a
    // short literal put in front of a string once this is inlined.
    std::string where(1, '<');
    where.append(element.name()).append(1, '>');
    // Climbs to the nearest ancestor with one of these attributes, giving for example <CellData>
    // in <ColumnData columnName="c2">. If an ancestor has several, the first in the list wins; if
    // no ancestor has one, the bare tag is returned.
    for (pugi::xml_node p = element.parent(); p && p.type() == pugi::node_element; p = p.parent()) {
        for (const char* key : {"containerName", "layerName", "columnName", "cellName", "sceneId"}) {
            if (pugi::xml_attribute a = p.attribute(key)) {
                where.append(" in <").append(p.name()).append(1, ' ').append(key).append("=\"");
                where.append(a.value()).append("\">");
                return where;
            }
        }
    }
    return where;
}

// `text` must be the text the node's document was parsed from, or the offset points to another
// place.
std::string lineText(std::string_view text, const pugi::xml_node& node) {
    return std::to_string(lineOf(text, node.offset_debug()));
}

std::string emptyElementMessage(const pugi::xml_node& element, std::string_view text) {
    return "empty element " + describe(element) + " at line " + lineText(text, element) +
           ": a record element needs attributes or children";
}

// A file that que.xml lists more than once is read each time: its rows are
// appended again, its scene converted again.
void noteRepeatedFiles(const ContentQueue& queue, std::vector<ContentNote>& notes) {
    // Holds the first row of each path, so a third listing also refers to the first line. Resolved
    // paths are compared across both groups, so a file listed as data and again as layout is noted
    // too. The pointers stay valid because the queue does not change during the call.
    std::vector<const QueueRow*> seen;
    for (const auto* rows : {&queue.datas, &queue.layouts}) {
        for (const QueueRow& row : *rows) {
            const auto first = std::find_if(seen.begin(), seen.end(),
                                            [&](const QueueRow* r) { return r->path == row.path; });
            if (first != seen.end())
                notes.push_back(ContentNote{"que.xml",
                                            row.line,
                                            {},
                                            row.url,
                                            "lists " + row.url + " again (first at line " +
                                                std::to_string((*first)->line) + "): it is read twice"});
            else
                seen.push_back(&row);
        }
    }
}

}  // namespace

std::string unicodeText(std::string bytes, const std::string& file) {
    std::string why;
    std::optional<std::string> text = rt::io::unicodeXmlText(std::move(bytes), &why);
    if (!text) throw ContentError(file, why + " (data and layout files are saved as UTF-8)");
    return std::move(*text);
}

// The row is a node of the parsed document, so this has to be called while that document is alive,
// as the handler in loadContent does.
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
    // Tested before the general message: the reader handed this row over as "", so the table's
    // reason would concern that value and not the lack of attributes.
    if (isEmptyElement(row)) return emptyElementMessage(row, text);
    return "row <" + std::string(row.name()) + "> at line " + lineText(text, row) + ": " + e.what();
}

// `why` is put after "which ", so the text from pathInside has to read on from there.
fs::path resolveContentPath(const fs::path& contentDir, const QueueRow& row) {
    std::string why;
    std::optional<fs::path> path = rt::io::pathInside(contentDir, row.url, &why);
    if (!path)
        throw ContentError("que.xml", "row \"" + row.name + "\" of group \"" + row.group + "\" names \"" +
                                          row.url + "\", which " + why);
    return *path;
}

ContentQueue readQueue(const fs::path& contentDir) {
    const std::string text = readFile(contentDir / "que.xml", "que.xml");
    pugi::xml_document doc;
    parseInto(doc, text, "que.xml");
    ContentQueue q;
    bool sawData = false, sawLayouts = false;
    // Groups with other names are skipped. Two groups of the same name add to one list, in
    // document order.
    for (pugi::xml_node group : doc.document_element().children("group")) {
        const std::string name = group.attribute("name").value();
        std::vector<QueueRow>* into = nullptr;
        // The comma operator puts both assignments under the unbraced if: the target list and the
        // flag.
        if (name == "datasLoader")
            into = &q.datas, sawData = true;
        else if (name == "layoutsLoader")
            into = &q.layouts, sawLayouts = true;
        else
            continue;
        for (pugi::xml_node file : group.children()) {
            if (file.type() != pugi::node_element) continue;
            QueueRow row{name,
                         file.attribute("name").value(),
                         file.attribute("url").value(),
                         {},
                         lineOf(text, file.offset_debug())};
            // Resolved once the row is filled, as the error names its group, name and url. A url
            // that is refused stops the whole queue.
            row.path = resolveContentPath(contentDir, row);
            into->push_back(std::move(row));
        }
    }
    // The flags record that a group was present, not that it had rows, so an empty group is
    // accepted.
    if (!sawData) throw ContentError("que.xml", "no group \"datasLoader\"");
    if (!sawLayouts) throw ContentError("que.xml", "no group \"layoutsLoader\"");
    return q;
}

std::shared_ptr<SceneData> convertLayout(const pugi::xml_document& doc, std::string_view text,
                                         const std::string& file, ReadNotes* notes) {
    const pugi::xml_node root = doc.document_element();
    // Checked before converting, because the reader returns "" for such an element and its place
    // in the file would be lost.
    if (pugi::xml_node empty = findEmptyRecordElement(root))
        throw ContentError(file, emptyElementMessage(empty, text));
    Value converted;
    try {
        converted = XmlEmulator::convertObject(root, notes);
    } catch (const std::exception& e) {
        throw ContentError(file, e.what());
    }
    // Null when the root became something else, such as a text, a plain object or another record
    // type.
    auto scene = converted.recordAs<SceneData>();
    if (!scene) throw ContentError(file, "root element <" + std::string(root.name()) + "> is no SceneData");
    return scene;
}

LoadedContent loadContent(const fs::path& contentDir, std::vector<ContentNote>* notes) {
    LoadedContent out;
    // Comes before the reset, so a bad que.xml throws while the present tables are still
    // untouched.
    out.queue = readQueue(contentDir);

    // The types have to be registered before a file is read, since the reader looks up element
    // names among them. Nothing here restores the old tables, so a later failure leaves rows of
    // the files read so far.
    DataBase::reset();
    registerContentTypes();
    emptyContentTables();

    ReadNotes read;
    // Stays null when the caller wants no notes, and the reader then skips the work of making
    // them.
    ReadNotes* reading = notes ? &read : nullptr;
    // The reader's notes of one file, with their lines.
    auto keep = [&](const std::string& file, std::string_view text) {
        // The notes hold nodes of the current document, so their lines must be worked out before
        // it is destroyed at the end of the loop pass. Clearing the list afterwards keeps them
        // from being counted again under the next file.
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
        // Needs no try block, as convertLayout already names the file in its errors.
        out.scenes.push_back(convertLayout(doc, text, row.url, reading));
        if (notes) keep(row.url, text);
    }
    return out;
}

}  // namespace korvelo::db
