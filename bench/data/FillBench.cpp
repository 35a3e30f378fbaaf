// Filling content tables from XML against pugixml's own parse of the same
// bytes, and query by example on a 1,000-row table with an allocation count.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "data/db/datas/Setters.hpp"
#include "data/db/emulator/XmlEmulator.hpp"
#include "data/db/engine/Record.hpp"
#include "data/db/tables/ContentTable.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/db/tables/Registration.hpp"

// Counts heap allocations, so the query benchmark can report them per call.
// (GCC cannot see that every replaced operator pairs malloc with free.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// One thread: a plain counter keeps the replaced operator as cheap as malloc.
static long long gAllocations = 0;
// Every plain and array `new` of the program comes through here, so a reading is only meaningful
// as the difference between two points. Memory taken straight from malloc is not counted. A
// request for zero bytes asks malloc for one, since malloc(0) may answer null and that would be
// taken for a failure.
void* operator new(std::size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
// The sized form must be replaced as well, as the compiler may call it in place of the plain one;
// free needs no size, so it is dropped.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
// Goes through the scalar form, so an array counts as one allocation whatever its length.
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace korvelo::db;
using rt::Value;

// A converter handed to `field`, run on the number read from the attribute: growthLength="120" is
// to be stored as 60.
double halved(double v) {
    return v / 2;
}

// Record shapes like the content's: stock rows, geometry rows, rows with JSON
// (read by the game's own JSON setter) and caption rows.
struct StockRow : RecordOf<StockRow> {
    double garmentId = 0;
    std::string garmentName, garmentType, color, tone;
    double price = 0;
    static const RecordType& schema() {
        // Built on the first call and kept for the program's life, so every caller gets the same
        // object and references to it stay valid. The other row types do the same.
        static const RecordType t = RecordType::of<StockRow>(
            "StockRow",
            {field("garmentId", &StockRow::garmentId), field("garmentName", &StockRow::garmentName),
             field("garmentType", &StockRow::garmentType), field("color", &StockRow::color),
             field("tone", &StockRow::tone), field("price", &StockRow::price)});
        return t;
    }
};
struct SpotRow : RecordOf<SpotRow> {
    double placeHolderId = 0, containerId = 0, x = 0, y = 0, growthLength = 0, zIndex = 0;
    std::string placeHolderName, placeHolderType, growth;
    bool liveUpdate = false;
    std::int32_t numOfInstance = 0;
    static const RecordType& schema() {
        // The generated rows also carry minGarment and maxGarment, which have no field here, so
        // the reader meets attributes that the schema does not name. The three measures x, y and
        // growthLength go through `halved`; zIndex does not.
        static const RecordType t = RecordType::of<SpotRow>(
            "SpotRow",
            {field("placeHolderId", &SpotRow::placeHolderId), field("containerId", &SpotRow::containerId),
             field("placeHolderName", &SpotRow::placeHolderName),
             field("placeHolderType", &SpotRow::placeHolderType), field("liveUpdate", &SpotRow::liveUpdate),
             field("numOfInstance", &SpotRow::numOfInstance), field("x", &SpotRow::x, halved),
             field("y", &SpotRow::y, halved), field("growth", &SpotRow::growth),
             field("growthLength", &SpotRow::growthLength, halved), field("zIndex", &SpotRow::zIndex)});
        return t;
    }
};
struct OptionRow : RecordOf<OptionRow> {
    double optionId = 0, stepId = 0, nextStepId = 0;
    std::string text, instantWarning;
    bool hasCriteria = false;
    Value effects;  // JSON, none until set (as the game's option rows)
    static const RecordType& schema() {
        // `effects` is the one field here with a converter: its attribute holds JSON text, which
        // `jsonValue` turns into a Value. The "parameters" attribute of the generated rows has no
        // field.
        static const RecordType t = RecordType::of<OptionRow>(
            "OptionRow",
            {field("optionId", &OptionRow::optionId), field("stepId", &OptionRow::stepId),
             field("text", &OptionRow::text), field("hasCriteria", &OptionRow::hasCriteria),
             field("nextStepId", &OptionRow::nextStepId), field("instantWarning", &OptionRow::instantWarning),
             field("effects", &OptionRow::effects, jsonValue)});
        return t;
    }
};
struct CaptionRow : RecordOf<CaptionRow> {
    std::string name, caption;
    static const RecordType& schema() {
        static const RecordType t = RecordType::of<CaptionRow>(
            "CaptionRow", {field("name", &CaptionRow::name), field("caption", &CaptionRow::caption)});
        return t;
    }
};

using StockTable = ContentTable<StockRow, TableName("StockTable")>;
using SpotTable = ContentTable<SpotRow, TableName("SpotTable")>;
using OptionTable = ContentTable<OptionRow, TableName("OptionTable")>;
using CaptionTable = ContentTable<CaptionRow, TableName("CaptionTable")>;

// Indexed with `i % 4` in `makeFile`, so the number of entries and that modulus have to change
// together.
const char* kTypes[] = {"pants", "tshirt", "shirt", "sweatshirt"};

// Writes one XML text whose shape follows from `file % 4`, so twenty consecutive numbers give five
// files of each shape. The element names must match the table and record names registered in
// `registerBenchTypes`. `file` itself enters only the stock ids and the caption names; spot and
// option files with the same row count are identical texts.
std::string makeFile(int file, int rows) {
    std::string x = "<?xml version=\"1.0\"?>\n";
    switch (file % 4) {
        case 0:
            x += "<StockTable version=\"3\">\n";
            // Ids stay distinct across files while a file has at most 1,000 rows. Row 85 of file 4
            // gets id 4085, type "tshirt" (85 % 4 = 1), color 4, tone 1 and price 15.95 (10 + 85 %
            // 80).
            for (int i = 0; i < rows; ++i)
                x += "  <StockRow garmentId=\"" + std::to_string(file * 1000 + i) +
                     "\" garmentName=\"Garment " + std::to_string(i) + "\" garmentType=\"" + kTypes[i % 4] +
                     "\" color=\"" + std::to_string(i % 9) + "\" tone=\"" + std::to_string(i % 3) +
                     "\" price=\"" + std::to_string(10 + i % 80) + ".95\"/>\n";
            return x + "</StockTable>\n";
        case 1:
            x += "<SpotTable version=\"4\">\n";
            // Six spots share a container. Row 250 has container 41, x 750, y 550 (1750 % 600) and
            // zIndex 0; after `halved` its position is 375, 275.
            for (int i = 0; i < rows; ++i)
                x += "  <SpotRow placeHolderId=\"" + std::to_string(i) + "\" containerId=\"" +
                     std::to_string(i / 6) + "\" placeHolderName=\"shelf_" + std::to_string(i) +
                     "\" placeHolderType=\"Shelf\" minGarment=\"1\" "
                     "maxGarment=\"6\" liveUpdate=\"0\" numOfInstance=\"4\" x=\"" +
                     std::to_string(i * 3 % 900) + "\" y=\"" + std::to_string(i * 7 % 600) +
                     "\" growth=\"horizontal\" growthLength=\"120\" zIndex=\"" + std::to_string(i % 5) +
                     "\"/>\n";
            return x + "</SpotTable>\n";
        case 2:
            x += "<OptionTable>\n";
            // Three options share a step and lead to the next one: row 7 belongs to step 2 and
            // leads to step 3. The quotes of the JSON are written as entities because the
            // attribute itself is quoted, so the XML parser has to decode them before the JSON can
            // be read.
            for (int i = 0; i < rows; ++i)
                x += "  <OptionRow optionId=\"" + std::to_string(i) + "\" stepId=\"" + std::to_string(i / 3) +
                     "\" text=\"Hemen yardımcı olayım, bedeninizi söyler misiniz?\" parameters=\"\" "
                     "hasCriteria=\"FALSE\" "
                     "nextStepId=\"" +
                     std::to_string(i / 3 + 1) +
                     "\" instantWarning=\"\" "
                     "effects=\"{&quot;satisfaction&quot;:5,&quot;score&quot;:10}\"/>\n";
            return x + "</OptionTable>\n";
        default:
            x += "<CaptionTable version=\"1\">\n";
            for (int i = 0; i < rows; ++i)
                x += "  <CaptionRow name=\"Caption_" + std::to_string(file) + "_" + std::to_string(i) +
                     "\" caption=\"Mağazada düzen çok önemli\"/>\n";
            return x + "</CaptionTable>\n";
    }
}

// Twenty files, 6,000 rows in all.
const std::vector<std::string>& files() {
    // Generated on the first call and shared by the benchmarks, so they all measure the same
    // bytes.
    static const std::vector<std::string> f = [] {
        std::vector<std::string> out;
        for (int i = 0; i < 20; ++i) out.push_back(makeFile(i, 300));
        return out;
    }();
    return f;
}

// The benchmarks share one DataBase within the process, so each one that uses it resets it and
// registers its own types before its first fill, whatever ran before.
void registerBenchTypes() {
    DataBase::reset();
    DataBase::registerTableClasses({StockTable::tableType(), SpotTable::tableType(), OptionTable::tableType(),
                                    CaptionTable::tableType()});
    DataBase::registerDataClasses(
        {&StockRow::schema(), &SpotRow::schema(), &OptionRow::schema(), &CaptionRow::schema()});
}

// Looks the tables up by name, so `registerBenchTypes` has to run first.
void emptyBenchTables() {
    for (const char* n : {"StockTable", "SpotTable", "OptionTable", "CaptionTable"}) DataBase::table(n)->empty();
}

// Counts what the tables hold now. After a loop that empties before each fill, that is the rows of
// a single fill, not the sum over the iterations.
double benchRows() {
    return static_cast<double>(DataBase::table("StockTable")->size() + DataBase::table("SpotTable")->size() +
                               DataBase::table("OptionTable")->size() +
                               DataBase::table("CaptionTable")->size());
}

// Documents parsed from texts, with their root elements.
struct Parsed {
    // `docs` gets its full size before any root is taken, so no document moves while `roots` is
    // being filled. pugixml's load_buffer works on its own copy, so the texts are left unchanged
    // and can be parsed again.
    explicit Parsed(const std::vector<std::string>& texts) : docs(texts.size()) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            docs[i].load_buffer(texts[i].data(), texts[i].size());
            roots.push_back(docs[i].document_element());
        }
    }
    // Owns the nodes; the entries of `roots` are only handles into these documents and are valid
    // no longer than this object lives.
    std::vector<pugi::xml_document> docs;
    std::vector<pugi::xml_node> roots;
};

// The reader alone: fills the tables from documents parsed beforehand,
// `empty` clearing them outside the timing. Answers the heap allocations of
// one fill.
double fillFromParsed(benchmark::State& state, const std::vector<std::string>& texts, void (*empty)()) {
    const Parsed parsed(texts);
    long long allocations = 0;
    for (auto _ : state) {
        // Freeing the previous iteration's rows is kept off the clock, and each fill starts from
        // empty tables.
        state.PauseTiming();
        empty();
        state.ResumeTiming();
        // Read just before the fill and again just after it, so neither the parse, the emptying
        // nor the timer calls add to the count.
        const long long before = gAllocations;
        DataBase::initTables(parsed.roots);
        allocations += gAllocations - before;
    }
    // The mean over all iterations, so one-off allocations of the first fill are spread over the
    // run.
    return static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

std::size_t totalBytes() {
    std::size_t n = 0;
    for (const auto& f : files()) n += f.size();
    return n;
}

void BM_PugixmlParseOnly(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& f : files()) {
            pugi::xml_document doc;
            // The document is destroyed at the end of each pass, so freeing its nodes is part of
            // the measured time.
            benchmark::DoNotOptimize(doc.load_buffer(f.data(), f.size()));
        }
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * totalBytes()));
}
BENCHMARK(BM_PugixmlParseOnly)->Unit(benchmark::kMillisecond);

void BM_ParseAndFillTables(benchmark::State& state) {
    registerBenchTypes();
    for (auto _ : state) {
        state.PauseTiming();
        emptyBenchTables();
        state.ResumeTiming();
        // Parsed inside the timing, unlike in `fillFromParsed`, and destroyed at the end of the
        // body, so the time covers parsing, filling and freeing the documents.
        const Parsed parsed(files());
        DataBase::initTables(parsed.roots);
    }
    state.counters["rows"] = benchRows();
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * totalBytes()));
}
BENCHMARK(BM_ParseAndFillTables)->Unit(benchmark::kMillisecond);

// The reader alone: the documents are parsed once, outside the timing.
void BM_FillFromParsedDocuments(benchmark::State& state) {
    registerBenchTypes();
    state.counters["allocs/row"] = fillFromParsed(state, files(), emptyBenchTables) / benchRows();
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * totalBytes()));
}
BENCHMARK(BM_FillFromParsedDocuments)->Unit(benchmark::kMillisecond);

// The game's own twenty data files, as listed in its que.xml.
const std::vector<std::string>& contentFiles() {
    static const std::vector<std::string> f = [] {
        std::vector<std::string> out;
        pugi::xml_document que;
        // The path is joined from adjacent string literals, so KORVELO_CONTENT_DIR has to be
        // defined as a literal. If the list cannot be loaded, there are no groups to walk and the
        // result is empty.
        que.load_file(KORVELO_CONTENT_DIR "/que.xml");
        for (pugi::xml_node group : que.document_element().children("group")) {
            // The string_view makes this a comparison of text rather than of pointers; a group
            // without a name reads as "" and is passed over.
            if (std::string_view(group.attribute("name").value()) != "datasLoader") continue;
            for (pugi::xml_node file : group.children("file")) {
                // Opened as binary so that the bytes, line ends included, reach the parser as they
                // are on disk.
                std::ifstream in(std::string(KORVELO_CONTENT_DIR "/") + file.attribute("url").value(),
                                 std::ios::binary);
                std::ostringstream text;
                text << in.rdbuf();
                out.push_back(text.str());
            }
        }
        return out;
    }();
    return f;
}

void BM_ContentFilesParseOnly(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& f : contentFiles()) {
            pugi::xml_document doc;
            benchmark::DoNotOptimize(doc.load_buffer(f.data(), f.size()));
        }
    }
    state.counters["files"] = static_cast<double>(contentFiles().size());
}
BENCHMARK(BM_ContentFilesParseOnly)->Unit(benchmark::kMicrosecond);

void BM_ContentFilesParseAndFill(benchmark::State& state) {
    // Replaces the generated tables' registration with the game's own types, which
    // `emptyContentTables` and the fill below work on.
    DataBase::reset();
    registerContentTypes();
    for (auto _ : state) {
        state.PauseTiming();
        emptyContentTables();
        state.ResumeTiming();
        const Parsed parsed(contentFiles());
        DataBase::initTables(parsed.roots);
    }
    // Summed after the loop, when the tables still hold the last iteration's fill.
    double rows = 0;
    for (const auto& name : DataBase::tableNames()) rows += DataBase::table(name)->size();
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ContentFilesParseAndFill)->Unit(benchmark::kMicrosecond);

// What any reader of the parsed documents pays at the least: pugixml's
// accessors over every attribute of every row, measuring each name and value.
std::size_t walkAttributes(const std::vector<pugi::xml_node>& roots) {
    // The sum gives the walk a result that the caller can keep alive, and strlen forces every
    // character to be read: color="4" adds 5 + 1 = 6. Element names are not measured.
    std::size_t sum = 0;
    for (const auto& root : roots)
        for (pugi::xml_node row = root.first_child(); row; row = row.next_sibling())
            for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute())
                sum += std::strlen(a.name()) + std::strlen(a.value());
    return sum;
}

void walkBench(benchmark::State& state, const std::vector<std::string>& texts) {
    // Parsed once before the loop, so only the walk is timed; the DataBase is not involved.
    const Parsed parsed(texts);
    for (auto _ : state) benchmark::DoNotOptimize(walkAttributes(parsed.roots));
}

void BM_PugixmlWalkAttributes(benchmark::State& state) {
    walkBench(state, files());
}
BENCHMARK(BM_PugixmlWalkAttributes)->Unit(benchmark::kMillisecond);

void BM_ContentFilesWalkAttributes(benchmark::State& state) {
    walkBench(state, contentFiles());
}
BENCHMARK(BM_ContentFilesWalkAttributes)->Unit(benchmark::kMicrosecond);

// The reader alone on the game's files, with the heap allocations per row.
void BM_ContentFilesFillFromParsedDocuments(benchmark::State& state) {
    DataBase::reset();
    registerContentTypes();
    // Has to come before the rows are counted, as it is this call that fills the tables.
    const double allocations = fillFromParsed(state, contentFiles(), emptyContentTables);
    double rows = 0;
    for (const auto& name : DataBase::tableNames()) rows += DataBase::table(name)->size();
    state.counters["rows"] = rows;
    state.counters["allocs/row"] = allocations / rows;
}
BENCHMARK(BM_ContentFilesFillFromParsedDocuments)->Unit(benchmark::kMicrosecond);

// Parse-and-fill against the bare parse, both in every iteration: the
// machine's speed drifts by tens of per cent from one minute to the next,
// which the two benchmarks above see as a changing ratio; timed side by side
// it cancels out. `ratio` is the parse-and-fill time over the parse time, in
// all and as the median of the iterations; `readerRatio` the same for the
// reader alone, the `initTables` call within the parse-and-fill.
template <class Empty>
void fillVersusParse(benchmark::State& state, const std::vector<std::string>& texts, Empty empty) {
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double> parse{}, parseAndFill{}, reader{};
    std::vector<double> ratios, readerRatios;
    for (auto _ : state) {
        // Runs before `start` is taken, so it stays out of the manual time without pausing the
        // timer.
        empty();
        const auto start = Clock::now();
        for (const auto& f : texts) {
            pugi::xml_document doc;
            benchmark::DoNotOptimize(doc.load_buffer(f.data(), f.size()));
        }
        const auto parsed = Clock::now();
        // Declared outside the block because `documents` must be gone before `filled` is taken.
        // The bare parse above frees its documents within its own time, so the parse-and-fill has
        // to pay for that as well to be comparable.
        std::chrono::duration<double> r{};
        {
            const Parsed documents(texts);
            const auto reading = Clock::now();
            DataBase::initTables(documents.roots);
            r = Clock::now() - reading;
        }
        const auto filled = Clock::now();
        const std::chrono::duration<double> p = parsed - start, f = filled - parsed;
        parse += p;
        parseAndFill += f;
        reader += r;
        // Dividing two durations gives a plain number: with 2 ms for the parse, 5 ms for the
        // parse-and-fill and 2.5 ms for the reader, `ratio` is 2.5 and `readerRatio` 1.25.
        ratios.push_back(f / p);
        readerRatios.push_back(r / p);
        // The reported time of an iteration is the sum of both halves; the counters below tell
        // them apart.
        state.SetIterationTime((p + f).count());
    }
    // Reorders the vector it is given and needs at least one value, which each iteration supplies.
    // For an even count it takes the upper of the two middle values: of four, the third smallest.
    const auto median = [](std::vector<double>& v) {
        const auto middle = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
        std::nth_element(v.begin(), middle, v.end());
        return *middle;
    };
    const double n = static_cast<double>(state.iterations());
    state.counters["parse_us"] = 1e6 * parse.count() / n;
    state.counters["parseAndFill_us"] = 1e6 * parseAndFill.count() / n;
    state.counters["reader_us"] = 1e6 * reader.count() / n;
    // A ratio of totals, in which slow iterations weigh more: parses of 1 and 3 ms with fills of 2
    // and 9 ms give 11 / 4 = 2.75, while the single ratios are 2 and 3.
    state.counters["ratio"] = parseAndFill / parse;
    state.counters["ratioMedian"] = median(ratios);
    state.counters["readerRatio"] = reader / parse;
    state.counters["readerRatioMedian"] = median(readerRatios);
}

void BM_FillVersusParse(benchmark::State& state) {
    registerBenchTypes();
    fillVersusParse(state, files(), emptyBenchTables);
}
// Manual time is required here, since `fillVersusParse` reports its iterations through
// SetIterationTime.
BENCHMARK(BM_FillVersusParse)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ContentFilesFillVersusParse(benchmark::State& state) {
    DataBase::reset();
    registerContentTypes();
    fillVersusParse(state, contentFiles(), emptyContentTables);
}
BENCHMARK(BM_ContentFilesFillVersusParse)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FindByOn1000Rows(benchmark::State& state) {
    registerBenchTypes();
    auto table = DataBase::table("CaptionTable");
    table->empty();
    // The rows are pushed as records, without any XML, so only the query is under test.
    for (int i = 0; i < 1000; ++i) {
        auto r = std::make_shared<CaptionRow>();
        r->name = "Caption_Long_Name_" + std::to_string(i);
        r->caption = "caption";
        table->push(r);
    }
    // The last row, so every row is visited; a text and a number criterion.
    const Value byName = Value::object({{"name", "Caption_Long_Name_999"}});
    // No row has the name 42, so this query searches the whole table without a match.
    const Value byMiss = Value::object({{"name", 42}});
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = gAllocations;
        // The returned result is released within the statement, but the allocations made for it do
        // count.
        benchmark::DoNotOptimize(table->findBy(byName));
        benchmark::DoNotOptimize(table->findBy(byMiss));
        allocations += gAllocations - before;
    }
    // Divided by two because each iteration makes two queries.
    state.counters["allocs/call"] =
        static_cast<double>(allocations) / (2.0 * static_cast<double>(state.iterations()));
    // Two queries over 1,000 rows make 2,000 rows an iteration; kIsRate divides the total by the
    // elapsed time.
    state.counters["rows/s"] =
        benchmark::Counter(2000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FindByOn1000Rows)->Unit(benchmark::kMicrosecond);

}  // namespace
