/*
 * Sends each line to the innermost live TraceCapture, or to stderr when there is none. Captures
 * form a stack through previous_, so they must be destroyed in reverse order of creation.
 */
#include "runtime/Trace.hpp"

#include <cstdio>

namespace rt {

namespace {
TraceCapture* g_capture = nullptr;
}

void traceLine(std::string_view line) {
    // Declared out here because `line` may view it until the end.
    std::string cut;
    if (line.size() > kMaxTraceLine) {
        cut = std::string(clipUtf8(line, kMaxTraceLine)) + "\u2026";
        line = cut;
    }
    if (g_capture) {
        g_capture->lines_.emplace_back(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

TraceCapture::TraceCapture() : previous_(g_capture) { g_capture = this; }
TraceCapture::~TraceCapture() { g_capture = previous_; }

bool TraceCapture::contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace rt
