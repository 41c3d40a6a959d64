/*
 * Decides from the command line whether the drill starts or a text is printed and the program
 * ends. answer_arguments works this out without any I/O, from argv and a flag for the locale's
 * character set; answer_command_line finds that character set, writes the result and passes the
 * exit code on. The help and error texts stand here in UTF-8 with slots in braces, which are
 * filled first and spelled for the locale afterwards.
 */
#include "terminal/arguments.hpp"

#include "console/stand_in.hpp"
#include "console/unicode.hpp"
#include "terminal/locale.hpp"

#include <cstdio>
#include <vector>

namespace prozent {
namespace {

// The slots must match the names answer_arguments hands to fill, and each may stand only once,
// since fill replaces just the first one it finds.
constexpr std::string_view kHelp =
    R"(prozent {version} – Übungsprogramm zur Prozentrechnung ab Klasse 7

Aufruf: prozent              startet die Übung im Terminal
        prozent --zeilen     startet sie im Zeilenmodus (siehe unten)
        prozent --kontrast   zeigt sie in Farben mit hohem Kontrast
        prozent --help       zeigt diese Hilfe (auch -h)
        prozent --version    zeigt die Versionsnummer

Drei Typen von Aufgaben (ohne --typ gilt Typ 1; auch --typ=2 geht):
        prozent --typ 1    Prozentwert gesucht: aus dem Prozentsatz p und
                           dem Grundwert G den Prozentwert W = p/100 · G
        prozent --typ 2    Grundwert gesucht: aus p und W den Grundwert G
        prozent --typ 3    Prozentsatz gesucht: aus G und W den Prozentsatz p

G und W sind in kg, p in %. Eine Antwort gilt als richtig, wenn sie um
weniger als 0.2 kg von W abweicht, bei Typ 2 um weniger als 0.2 kg von G
und bei Typ 3 um weniger als 0.2 % von p; sonst zeigt das Programm den
Lösungsweg. Nach jeder Serie folgt eine Bewertung, die alle Aufgaben seit
dem Start des Programms zählt, nicht nur die der letzten Serie: richtige
und falsche, Punkte (0 bis 10) und die Arbeitszeit seit dem Start.

Bedienung: den Vornamen eingeben, dann die Zahl der Aufgaben (1 bis 10),
dann jedes Ergebnis in kg oder % mit Dezimalpunkt (etwa 12.5), jeweils mit der
Eingabetaste abschließen. Die Rücktaste löscht ein Zeichen, Esc die ganze
Eingabe. Nach dem Lösungsweg geht es mit der Eingabetaste weiter, nach der
Bewertung mit j (noch eine Serie) oder n (Ende). Strg+C bricht jederzeit ab.

Den ganzen Bildschirm zeigt die Übung in einem Terminal ab 80 x 24 Zeichen,
das die üblichen ANSI-Steuerzeichen versteht, wie jedes heutige Terminal.
Sonst läuft sie von selbst im Zeilenmodus: mit TERM nicht gesetzt oder
„dumb“ (etwa in Emacs) und in einem kleineren Fenster (etwa auf dem Handy).
Dann kommt dieselbe Übung als Zeilen, die nach oben rollen, ohne Sprünge
des Cursors, für Bildschirmleser und Braillezeilen, der Lösungsweg mit einer
Zeile je Schritt. Wählen lässt sich der Zeilenmodus mit --zeilen oder auf
Dauer mit der Umgebungsvariablen PROZENT_ZEILEN=1 (etwa im Profil, auch über
SSH).

Farben: In einem Terminal mit 256 Farben oder mit Direktfarben
(COLORTERM=truecolor) zeigt die Übung genau die Farben, die sie meint, wie
im Browser; in einem mit 8 oder 16 Farben die seines Farbschemas.
--kontrast oder auf Dauer PROZENT_KONTRAST=1 wählt Farben mit hohem
Kontrast: jeder Text steht mindestens 4,5 : 1 gegen seinen Hintergrund; mit
8 oder 16 Farben zeigt das Terminal dann nur seine eigenen Farben. NO_COLOR=1
schaltet alle Farben ab, auch im Zeilenmodus; die Teile des Bildschirms
unterscheiden sich dann durch Umkehrung, Fettdruck und Unterstreichung.

Der Vorname darf Buchstaben jeder Schrift enthalten, die ein Terminal in
einer Zelle zeigt, etwa lateinische mit allen Akzenten, griechische und
kyrillische. Im Browser läuft dieselbe Übung als Seite:
  {page}

Dort liegt sie nach der Installation (mit „make install“ oder dem Paket).
Wer das Programm aus dem Quelltext baut, findet sie nach „make web“ unter
build-web/prozent.html im Ordner des Quelltexts.

Rückgabewert: 0 nach der Verabschiedung, 1 wenn das Terminal verloren geht,
2 ohne geeignetes Terminal oder bei einem unbekannten Argument, 128 + n
nach dem Signal n (etwa 130 nach Strg+C).

Freie Software unter der MIT-Lizenz.
)";

constexpr std::string_view kVersion =
    "prozent {version}\nCopyright 2026 the prozent authors; Lizenz: MIT\n";

constexpr std::string_view kUnknown =
    "prozent: Unbekanntes Argument „{argument}“. Hilfe: prozent --help\n";

// Puts `value` in place of `{name}`.
std::string fill(std::string_view text, std::string_view name, std::string_view value) {
    std::string result(text);
    std::string key = "{";
    key.append(name).append("}");
    const std::size_t at = result.find(key);
    // A text without the slot comes back unchanged. With the name "version" and the value "1.0.0",
    // "prozent {version}" becomes "prozent 1.0.0".
    if (at != std::string::npos) result.replace(at, key.size(), value);
    return result;
}

// A character of UTF-8 text and the bytes it takes; one byte for one that is broken.
struct Decoded {
    char32_t code = 0;
    std::size_t length = 0;
};

Decoded decoded(std::string_view text, std::size_t at) {
    const std::size_t from = at;
    const char32_t code = next_code_point(text, at);
    return {code, at - from};
}

// Characters that a terminal takes as commands, or that show nothing or turn the text
// around: never written as they are.
bool hidden(char32_t code) {
    // Besides the C0 and C1 controls and DEL these are zero-width characters, direction marks,
    // line separators, the byte order mark and the like.
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0xAD || code == 0x061C ||
           (code >= 0x200B && code <= 0x200F) || (code >= 0x2028 && code <= 0x202E) ||
           (code >= 0x2060 && code <= 0x206F) || code == 0xFEFF ||
           (code >= 0xFFF9 && code <= 0xFFFB);
}

std::string hex(std::string_view prefix, unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(prefix);
    // Highest digit first, leading zeros kept: for 0x1b with two digits the shift is 4, then 0,
    // giving 1 and b. Higher bits would be dropped.
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        text += kDigits[(value >> shift) & 0xFu];
    return text;
}

} // namespace

// Works in two passes, because whether the ellipsis needs room is known only once the widths are
// added up: the first cuts the argument into pieces, the second joins as many whole ones as fit.
std::string shown_argument(std::string_view argument, bool utf8_locale) {
    // The argument as pieces, each shown whole or not at all, with the columns it takes.
    struct Piece {
        std::string text;
        std::size_t columns;
    };
    std::vector<Piece> pieces;
    std::size_t total = 0;
    // Once the total is past the limit the argument will be cut in any case, so the rest is not
    // read, however long it is.
    for (std::size_t at = 0; at < argument.size() && total <= kShownArgumentColumns;) {
        const auto byte = static_cast<unsigned char>(argument[at]);
        Piece piece;
        std::size_t length = 1;
        if (byte == '\\') {
            // Doubled, so that a backslash the user typed cannot be taken for the start of an
            // escape made below.
            piece = {"\\\\", 2};
        } else if (byte >= 0x20 && byte < 0x7F) {
            piece = {std::string(1, static_cast<char>(byte)), 1};
        } else if (const Decoded d = decoded(argument, at); utf8_locale && d.length > 1) {
            length = d.length;
            if (hidden(d.code)) {
                piece.text = hex("\\u", static_cast<unsigned>(d.code), d.code > 0xFFFF ? 6 : 4);
                piece.columns = piece.text.size();
            } else {
                piece = {std::string(argument.substr(at, length)), 1};
            }
        } else {
            // Outside a UTF-8 locale each byte of a longer character lands here: ä gives \xc3\xa4,
            // two pieces of four columns.
            piece.text = hex("\\x", byte, 2);
            piece.columns = piece.text.size();
        }
        total += piece.columns;
        pieces.push_back(std::move(piece));
        at += length;
    }

    const bool cut = total > kShownArgumentColumns;
    const std::string_view ellipsis = utf8_locale ? "…" : "...";
    // 24 letters are shown whole; of 25, 23 stay in front of the one-column ellipsis, or 21 in
    // front of three dots.
    const std::size_t room = kShownArgumentColumns - (cut ? (utf8_locale ? 1 : 3) : 0);
    std::string shown;
    std::size_t used = 0;
    for (const Piece& piece : pieces) {
        // Stops at the first piece that does not fit; a shorter one after it would hide the gap.
        // After 22 letters an escape of four columns is left out whole.
        if (used + piece.columns > room) break;
        shown += piece.text;
        used += piece.columns;
    }
    if (cut) shown += ellipsis;
    return shown;
}

std::string for_locale(std::string_view utf8, bool utf8_locale) {
    if (utf8_locale) return std::string(utf8);
    std::string ascii;
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t code = next_code_point(utf8, at);
        if (code < 0x80) {
            ascii += static_cast<char>(code);
        } else {
            ascii += ascii_stand_in(code).spelled;
        }
    }
    return ascii;
}

// An unknown argument wins over --help wherever it stands, so "--help --foo" ends with code 2.
Answer answer_arguments(int argc, const char* const* argv, const About& about, bool utf8_locale) {
    Answer answer;
    if (argc <= 1) {
        answer.run_drill = true;
        return answer;
    }
    // Every argument must be known; the first one decides, --zeilen and --kontrast only
    // when nothing else is asked.
    std::string_view first;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h" || argument == "--version") {
            // Empty stands for nothing asked yet, which works because only the options compared
            // above are stored. The loop goes on so that a later unknown argument is still found.
            if (first.empty()) first = argument;
            continue;
        }
        if (argument == kLinesOption) {
            answer.choices.in_lines = true;
            continue;
        }
        if (argument == kContrastOption) {
            answer.choices.contrast = true;
            continue;
        }
        // An empty argument ends here too, as it equals none of the options.
        answer.exit_code = 2;
        answer.choices = {};
        answer.err = for_locale(fill(kUnknown, "argument", shown_argument(argument, utf8_locale)),
                                utf8_locale);
        return answer;
    }
    if (first.empty()) {
        answer.run_drill = true;
        return answer;
    }
    // For "--zeilen --help" in_lines was set in the loop; the help ends the program, so the caller
    // gets the defaults.
    answer.choices = {};
    if (first == "--version") {
        answer.out = fill(kVersion, "version", about.version);
    } else {
        // Filled before the conversion, so that a page path with non-ASCII characters is spelled
        // for the locale as well.
        answer.out = for_locale(fill(fill(kHelp, "version", about.version), "page", about.page),
                                utf8_locale);
    }
    return answer;
}

// The -1 cannot be mistaken for an exit code, which is 0, 1 or 2 here. `choices` is overwritten
// even when the drill does not start, then with the defaults.
int answer_command_line(int argc, const char* const* argv, const About& about, Choices& choices) {
    const bool utf8 = locale_charset() == Charset::Utf8;
    const Answer answer = answer_arguments(argc, argv, about, utf8);
    choices = answer.choices;
    if (answer.run_drill) return -1;
    if (!answer.err.empty()) std::fputs(answer.err.c_str(), stderr);
    if (!answer.out.empty()) {
        std::fputs(answer.out.c_str(), stdout);
        // fputs may only have filled the buffer; a full disk can show up first in fflush, while
        // ferror reports a failure from an earlier write.
        if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
            std::fputs(
                for_locale("prozent: Die Ausgabe ließ sich nicht schreiben.\n", utf8).c_str(),
                stderr);
            return 1;
        }
    }
    return answer.exit_code;
}

} // namespace prozent
