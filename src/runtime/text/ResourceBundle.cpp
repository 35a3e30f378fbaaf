/*
 * Looks strings up in nested maps of locale, bundle and key, and fills in their numbered
 * placeholders. getString() reads the maps and the locale chain, while addBundle(), removeBundle()
 * and setLocaleChain() alter them and then go through changed(). The event goes out after the new
 * state is in place, so a listener that asks for a string again gets the new one.
 */
#include "runtime/text/ResourceBundle.hpp"

#include <memory>

namespace rt {

ResourceManager& ResourceManager::instance() {
    // Owned by a shared_ptr so that it can take part in event dispatch.
    static std::shared_ptr<ResourceManager> m(new ResourceManager());
    return *m;
}

std::optional<std::string> ResourceManager::getString(const std::string& bundle, const std::string& key,
                                                      const std::vector<std::string>& params,
                                                      const std::optional<std::string>& locale) const {
    // A locale passed in is the only one searched, with no fallback to the chain.
    std::vector<std::string> order = locale ? std::vector<std::string>{*locale} : chain_;
    for (const auto& loc : order) {
        auto l = bundles_.find(loc);
        if (l == bundles_.end()) continue;
        auto b = l->second.find(bundle);
        if (b == l->second.end()) continue;
        auto k = b->second.find(key);
        if (k == b->second.end()) continue;
        const std::string& s = k->second;
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '{') {
                std::size_t close = s.find('}', i);
                if (close != std::string::npos && close > i + 1) {
                    std::string num = s.substr(i + 1, close - i - 1);
                    // At most five digits keep std::stoul within range. Other text in braces, such
                    // as "{name}", and an index without a parameter, such as "{2}" with two
                    // parameters, are copied as they stand.
                    bool digits = num.find_first_not_of("0123456789") == std::string::npos && num.size() < 6;
                    if (digits) {
                        std::size_t n = std::stoul(num);
                        if (n < params.size()) {
                            // The parameter goes to the output only, so braces inside it are not
                            // expanded again.
                            out += params[n];
                            i = close;
                            continue;
                        }
                    }
                }
            }
            out += s[i];
        }
        return out;
    }
    return std::nullopt;
}

void ResourceManager::addBundle(const std::string& locale, const std::string& bundle,
                                std::map<std::string, std::string> strings) {
    bundles_[locale][bundle] = std::move(strings);
    changed();
}

void ResourceManager::removeBundle(const std::string& locale, const std::string& bundle) {
    auto l = bundles_.find(locale);
    // erase() returns how many entries went, so removing an unknown bundle raises no event.
    if (l == bundles_.end() || !l->second.erase(bundle)) return;
    changed();
}

void ResourceManager::setLocaleChain(std::vector<std::string> chain) {
    chain_ = std::move(chain);
    changed();
}

void ResourceManager::clear() {
    bundles_.clear();
    chain_ = {"tr_TR"};
}

void ResourceManager::changed() {
    Event e(CHANGE);
    dispatchEvent(e);
}

}  // namespace rt
