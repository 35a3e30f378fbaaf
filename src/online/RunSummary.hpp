#pragma once
// What a run of the game talks to and as whom, for its first lines on the
// terminal.

#include <string>

namespace korvelo::online {

/// "gateway URL, signed in as NAME (USERNAME)": the gateway of this run's
/// settings and the user the stored user record holds as signed in;
/// "signed in: nobody yet" without such a record, "gateway: none set"
/// without an address.
std::string runSummary();

}  // namespace korvelo::online
