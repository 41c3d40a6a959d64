/*
 * Takes --typ and its value out of argv before the remaining arguments are answered.
 * take_kind_option finds out the locale's character set and lets take_kind sort argv in place; it
 * then hands kind and argc back to main, or prints the refusal and leaves both variables as they
 * were.
 */
#include "terminal/kind_option.hpp"

#include "terminal/arguments.hpp"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <langinfo.h>
#include <optional>

namespace prozent {

namespace {

// What is wrong, then the kinds there are, a line each.
std::string refused(std::string_view why) {
    std::string text = "prozent: ";
    text.append(why).append(" Es gibt:\n");
    for (const Kind kind : {Kind::Prozentwert, Kind::Grundwert, Kind::Prozentsatz}) {
        text.append("  --typ ").append(1, static_cast<char>('0' + static_cast<int>(kind)));
        text.append("  ").append(kind_name(kind));
        text.append(kind == Kind::Prozentwert ? " (ohne --typ)\n" : "\n");
    }
    return text;
}

} // namespace

KindAnswer take_kind(int argc, char** argv, bool utf8_locale) {
    KindAnswer answer;
    int kept = argc > 0 ? 1 : 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        std::string_view value;
        if (argument == kKindOption) {
            if (i + 1 < argc) value = argv[++i];
        } else if (argument.starts_with(kKindOption) && argument[kKindOption.size()] == '=') {
            value = argument.substr(kKindOption.size() + 1);
        } else {
            // Moves what stays to the front: kept never passes i, so no argument is overwritten
            // before it is read. From p --typ 2 x, x goes to place 1, kept ends at 2 and argv[2]
            // becomes null.
            argv[kept++] = argv[i];
            continue;
        }
        const std::optional<Kind> kind = kind_named(value);
        if (!kind) {
            const std::string why =
                value.empty()
                    ? "Nach --typ fehlt die Nummer des Typs."
                    : "Einen Typ „" + shown_argument(value, utf8_locale) + "“ gibt es nicht.";
            answer.err = for_locale(refused(why), utf8_locale);
            return answer;
        }
        // Where the option is repeated, the last value counts.
        answer.kind = *kind;
    }
    if (kept < argc) argv[kept] = nullptr;
    answer.argc = kept;
    return answer;
}

int take_kind_option(int& argc, char** argv, Kind& kind) {
    // Until this call the C locale is in force, and nl_langinfo would not name the user's
    // character set.
    std::setlocale(LC_CTYPE, "");
    const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    const KindAnswer answer = take_kind(argc, argv, utf8);
    if (!answer.err.empty()) {
        std::fputs(answer.err.c_str(), stderr);
        return 2;
    }
    kind = answer.kind;
    argc = answer.argc;
    return -1;
}

} // namespace prozent
