/*
 * Checks clip names against a fixed key table, turns them into file paths and plays them on one
 * shared channel. speak() joins prefix and key, getSound() loads the clip if contains() accepts
 * the name, and SoundController starts it. Errors travel as exceptions up to speak(), which traces
 * them and answers null. Since the speakers share the channel, a new line cuts the one before.
 */
#include "media/sound/Voices.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "media/sound/SoundClass.hpp"
#include "media/sound/SoundController.hpp"
#include "runtime/Trace.hpp"

namespace korvelo {

namespace {

// Keys stand without a speaker prefix, and their numbering has gaps: there is no "E01_A06", so
// that clip is refused for every speaker. The array size must grow with the list, as surplus
// entries do not compile.
constexpr std::array<std::string_view, 179> kClipKeys{
    "E01_A01", "E01_A02", "E01_A03", "E01_A04", "E01_A05", "E01_A07", "E01_A09", "E01_A11", "E01_AEND1_R01",
    "E01_AEND1_R02", "E01_AEND1_R03", "E01_AEND1_R04", "E01_AEND2_R01", "E01_AEND2_R02", "E01_AEND2_R03",
    "E01_AEND2_R04", "E01_AEND2_R05", "E01_AEND3_R01", "E01_AEND4_R01", "E02_A02", "E02_A05", "E02_A08",
    "E02_A09", "E02_A10", "E02_A11", "E02_A12", "E02_AEND1", "E02_AEND2", "E02_AEND3", "E02A_A01", "E02A_A02",
    "E02A_A03", "E03_A01", "E03_A02", "E03_A03", "E03_A05", "E03_A06", "E03_A07", "E03_A08", "E03_A09",
    "E03_A10", "E03_AEND1", "E03_AEND2", "E03A_A01", "E03A_A02", "E03A_A03", "E03A_AEND1", "E04_A01",
    "E04_A02", "E04_A03", "E04_A04", "E04_A05", "E04_A06", "E04_A07", "E04_A08", "E04_A09", "E04_A10",
    "E04_A11", "E04_A12", "E04_A13", "E04_AEND1", "E04_AEND2", "E04_AEND3", "E04_AEND4", "E04_AEND5",
    "E05_A02", "E05_A03", "E05_A04", "E05_A05", "E05_A07", "E06_A01", "E06_A02", "E06_A02_A", "E06_A02_B",
    "E06_A03", "E06_A04", "E06_A05", "E06_A06", "E06_A07", "E06_A08", "E06_A09", "E06_A10", "E06_A11",
    "E06_A12", "E06_A13", "E06_A14", "E06_A15", "E06_A16", "E06_AEND1", "E07_A01", "E07_A02", "E07_A03",
    "E07_A04", "E07_A05", "E07_A07", "E07_AEND1", "E08_A01", "E08_A02", "E08_A03", "E08_A04", "E08_A05",
    "E08_A06", "E08_A07", "E08_A08", "E08_A09", "E08_A10", "E08_A11", "E08_A12", "E08_A13", "E09_A02",
    "E09_A03", "E09_A04", "E09_A05", "E09_A07", "E09_A08", "E09_A09", "E09_A10", "E09_A11", "E09_A12",
    "E09_A14", "E09_A15", "E09_A16", "E09_A17", "E09_A18", "E09_A19", "E09_A20", "E09_A21", "E09_A23",
    "E09_A24", "E09_A25", "EFarkEtme_AEND1_R01", "EFarkEtme_AEND1_R02", "EFarkEtme_AEND1_R03",
    "EFarkEtme_AEND1_R04", "EFarkEtme_AEND2_R01", "EFarkEtme_AEND2_R02", "EFarkEtme_AEND2_R03",
    "EFarkEtme_AEND2_R04", "EKarsilama_AEND1_R01", "EKarsilama_AEND1_R02", "EKarsilama_AEND1_R03",
    "EKarsilama_AEND1_R04", "EKarsilama_AEND2_R01", "EKarsilama_AEND2_R02", "EKarsilama_AEND2_R03",
    "EKarsilama_AEND2_R04", "EKarsilama_AEND2_R05", "EKarsilama_AEND2_R06", "EKarsilama_AEND4_R01",
    "EKarsilama_AEND4_R02", "EKarsilama_AEND4_R03", "EKarsilama_AEND4_R04", "EKarsilama_AEND4_R05",
    "EKasa_A03", "EKasa_A05_R01", "EKasa_A05_R02", "EKasa_A06_R01", "EKasa_A06_R02", "EKasa_AASK01",
    "EKasa_AEND1", "EKasa_AETI01", "EKasa_AETI02", "EKasa_AETI03", "EKasa_AETI04", "EKasa_AETI05",
    "EKasa_APAK01", "EKasa_APAK02", "EKasa_APAK03", "EKasa_APAK04", "EKasa_APAK05", "EKasa_ATAK01",
    "EKasa_ATEL03", "callForHelp1", "callForHelp2", "callForHelp3", "callForHelp4", "callForHelp5",
    "eKASAsDEG01", "eKASAsIADE01"
};

// Length of a SPEAKERS entry with its underscore: "F01_" is 4. A prefix of another length could
// not match in contains().
constexpr std::size_t kPrefixLength = 4;

}  // namespace

std::span<const std::string_view> Voices::clipKeys() { return kClipKeys; }

bool Voices::contains(std::string_view name) {
    // A bare prefix such as "F01_" has size 4 and stops here, so the key below has at least one
    // character.
    if (name.size() <= kPrefixLength) return false;
    auto prefix = name.substr(0, kPrefixLength);
    auto key = name.substr(kPrefixLength);
    // Both halves must match exactly, letter case included: "M02_E05_A02" passes, while
    // "M02_E05_A01" fails because the table lacks that key.
    return std::find(SPEAKERS.begin(), SPEAKERS.end(), prefix) != SPEAKERS.end() &&
           std::find(kClipKeys.begin(), kClipKeys.end(), key) != kClipKeys.end();
}

std::string Voices::path(std::string_view name) {
    std::string p = SoundClass::root();
    if (!p.empty() && p.back() != '/') p += '/';
    p += "voices/";
    // The folder is the prefix without its underscore, while the file keeps the full name:
    // "F01_E01_A01" gives voices/F01/F01_E01_A01.ogg.
    p += name.substr(0, std::min<std::size_t>(3, name.size()));
    p += '/';
    p += name;
    p += ".ogg";
    return p;
}

std::shared_ptr<rt::Sound> Voices::getSound(std::string_view name) {
    if (!contains(name)) throw std::out_of_range("no voice clip " + std::string(name));
    return rt::loadSound(path(name));
}

std::shared_ptr<AdvencedSound> Voices::speak(std::string_view speakerPrefix, std::string_view clipKey) {
    std::string name = std::string(speakerPrefix) + std::string(clipKey);
    try {
        // The clip is loaded before play() is entered, so a failed load leaves the line now
        // playing untouched. A successful one stops it, as stopPrevious defaults to true.
        return SoundController::getInstance(CHANNEL)->play(getSound(name), 0);
    } catch (const std::exception& e) {
        rt::trace(name, "error on playing sound", e.what());
        return nullptr;
    }
}

}  // namespace korvelo
