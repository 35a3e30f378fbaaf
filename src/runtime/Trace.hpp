#pragma once
// The runtime's debug trace: one line per call, no levels, no file.
// Tests capture it with TraceCapture.

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Value.hpp"

namespace rt {

/// Longest trace line in bytes: a longer line is cut and ends in "…",
/// whatever text a server or a file put into it.
inline constexpr std::size_t kMaxTraceLine = 4096;

/// Writes one line to the trace (stderr unless captured), cut to
/// kMaxTraceLine.
void traceLine(std::string_view line);

namespace detail {
inline void traceAppend(std::ostringstream& os, const Value& v) {
    os << (v.isText() ? v.asText() : v.debugString());
}
inline void traceAppend(std::ostringstream& os, std::string_view s) { os << s; }
inline void traceAppend(std::ostringstream& os, const std::string& s) { os << s; }
inline void traceAppend(std::ostringstream& os, const char* s) { os << s; }
template <class T>
    requires std::is_arithmetic_v<T>
void traceAppend(std::ostringstream& os, T v) {
    if constexpr (std::is_same_v<T, bool>)
        os << (v ? "true" : "false");
    else
        os << numberToText(static_cast<double>(v));
}
}  // namespace detail

/// trace(a, b, c) writes "a b c": arguments joined by single spaces, numbers
/// in their shortest text form, texts as they are and other values in their
/// bounded debug form (Value::debugString).
template <class... Args>
void trace(const Args&... args) {
    std::ostringstream os;
    bool first = true;
    ((os << (first ? "" : " "), detail::traceAppend(os, args), first = false), ...);
    traceLine(os.str());
}

/// While alive, trace lines go into `lines` instead of stderr. Captures nest:
/// the innermost one receives the lines.
class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }
    /// True when some line contains `fragment`.
    [[nodiscard]] bool contains(std::string_view fragment) const;
    void clear() { lines_.clear(); }

private:
    friend void traceLine(std::string_view);
    std::vector<std::string> lines_;
    TraceCapture* previous_;
};

}  // namespace rt
