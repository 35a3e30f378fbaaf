#pragma once
// The command line of a tool: flags, options with values and positional
// arguments, each declared with the variable it fills. Anything the tool
// does not declare, a missing value or a number that does not read stops
// the tool with its usage:
//
//   cli::Args args("korvelo_bmfont", "--ttf FILE --face NAME [--size N]");
//   args.option("--ttf", ttf).option("--face", face).option("--size", size);
//   if (auto status = args.parse(argc, argv)) return *status;
//
// parse() answers an exit status when the tool is to stop: 0 after "--help"
// (usage on standard output), 2 after a fault (the reason and the usage on
// standard error); none when it may go on. fail() reports a later fault the
// same way.

#include <charconv>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cli {

class Args {
public:
    Args(std::string program, std::string usage) : program_(std::move(program)), usage_(std::move(usage)) {}

    /// A switch without a value.
    Args& flag(const std::string& name, bool& on) {
        options_.push_back({name, 0, [&on](const std::vector<std::string>&) {
                                on = true;
                                return std::string();
                            }});
        return *this;
    }
    /// An option followed by one text.
    Args& option(const std::string& name, std::string& value) {
        return values(name, 1, [&value](const std::vector<std::string>& v) {
            value = v[0];
            return std::string();
        });
    }
    /// An option followed by a whole number.
    Args& option(const std::string& name, int& value) {
        return values(name, 1, [&value, name](const std::vector<std::string>& v) {
            return readNumber(v[0], value) ? std::string() : name + " takes a whole number, not '" + v[0] + "'";
        });
    }
    /// An option followed by a number.
    Args& option(const std::string& name, double& value) {
        return values(name, 1, [&value, name](const std::vector<std::string>& v) {
            return readNumber(v[0], value) ? std::string() : name + " takes a number, not '" + v[0] + "'";
        });
    }
    /// An option followed by `count` texts.
    Args& option(const std::string& name, std::vector<std::string>& value, int count) {
        return values(name, count, [&value](const std::vector<std::string>& v) {
            value = v;
            return std::string();
        });
    }
    /// The next argument that is no option; a required one must be given.
    Args& positional(const std::string& name, std::string& value, bool required = true) {
        positionals_.push_back({name, &value, required});
        return *this;
    }
    /// Every argument that is no option after the positional ones.
    Args& rest(std::vector<std::string>& values) {
        rest_ = &values;
        return *this;
    }

    std::optional<int> parse(int argc, char** argv) {
        std::size_t nextPositional = 0;
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--help" || arg == "-h") {
                std::printf("usage: %s %s\n", program_.c_str(), usage_.c_str());
                return 0;
            }
            if (arg.size() > 1 && arg[0] == '-') {
                const Option* option = find(arg);
                if (!option) return fail("unknown option " + arg);
                std::vector<std::string> given;
                for (int k = 0; k < option->count; ++k) {
                    if (i + 1 >= argc) return fail(arg + " needs " + valuesText(option->count));
                    given.emplace_back(argv[++i]);
                }
                if (std::string fault = option->apply(given); !fault.empty()) return fail(fault);
                continue;
            }
            if (nextPositional < positionals_.size())
                *positionals_[nextPositional++].value = arg;
            else if (rest_)
                rest_->push_back(arg);
            else
                return fail("unexpected argument '" + arg + "'");
        }
        for (std::size_t k = nextPositional; k < positionals_.size(); ++k)
            if (positionals_[k].required) return fail("missing " + positionals_[k].name);
        return std::nullopt;
    }

    /// Writes "program: reason" and the usage to standard error; returns 2.
    int fail(const std::string& reason) const {
        std::fprintf(stderr, "%s: %s\nusage: %s %s\n", program_.c_str(), reason.c_str(), program_.c_str(),
                     usage_.c_str());
        return 2;
    }

private:
    using Apply = std::function<std::string(const std::vector<std::string>&)>;
    struct Option {
        std::string name;
        int count;
        Apply apply;
    };
    struct Positional {
        std::string name;
        std::string* value;
        bool required;
    };

    Args& values(const std::string& name, int count, Apply apply) {
        options_.push_back({name, count, std::move(apply)});
        return *this;
    }
    [[nodiscard]] const Option* find(const std::string& name) const {
        for (const auto& o : options_)
            if (o.name == name) return &o;
        return nullptr;
    }
    static std::string valuesText(int count) { return count == 1 ? "a value" : std::to_string(count) + " values"; }
    template <class T>
    static bool readNumber(const std::string& text, T& out) {
        T value{};
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, value);
        if (ec != std::errc() || ptr != end) return false;
        out = value;
        return true;
    }

    std::string program_;
    std::string usage_;
    std::vector<Option> options_;
    std::vector<Positional> positionals_;
    std::vector<std::string>* rest_ = nullptr;
};

}  // namespace cli
