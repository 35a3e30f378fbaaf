#pragma once
// Localised strings by bundle and key.
//
// Strings are kept per locale ("tr_TR") and bundle ("default"); a lookup
// walks the locale chain (or the one locale asked for) and answers the first
// string found, with "{0}", "{1}", … replaced by the parameters, or none
// when no locale holds the key. Adding bundles or changing the chain raises
// "change" on the manager.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Events.hpp"

namespace rt {

class ResourceManager : public EventDispatcher {
public:
    static constexpr const char* CHANGE = "change";

    /// The process's lookup (created on first use).
    static ResourceManager& instance();

    [[nodiscard]] std::optional<std::string> getString(const std::string& bundle, const std::string& key,
                                                       const std::vector<std::string>& params = {},
                                                       const std::optional<std::string>& locale = std::nullopt) const;

    /// Adds (or replaces) the strings of a bundle in a locale.
    void addBundle(const std::string& locale, const std::string& bundle, std::map<std::string, std::string> strings);
    void removeBundle(const std::string& locale, const std::string& bundle);
    [[nodiscard]] const std::vector<std::string>& localeChain() const { return chain_; }
    void setLocaleChain(std::vector<std::string> chain);
    /// Drops every bundle and the chain (tests).
    void clear();

private:
    ResourceManager() = default;
    void changed();
    std::map<std::string, std::map<std::string, std::map<std::string, std::string>>> bundles_;  // locale → bundle → key
    std::vector<std::string> chain_{"tr_TR"};
};

}  // namespace rt
