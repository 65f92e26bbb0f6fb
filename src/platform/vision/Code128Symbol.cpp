#include "platform/vision/Code128Symbol.h"

#include <array>

namespace Code128Symbol {

namespace {

// Bar and space widths of each symbol value; 106 is the stop, whose last bar is the
// terminating bar.
constexpr std::array<const char *, 107> widths = {
    "212222",
    "222122",
    "222221",
    "121223",
    "121322",
    "131222",
    "122213",
    "122312",
    "132212",
    "221213",
    "221312",
    "231212",
    "112232",
    "122132",
    "122231",
    "113222",
    "123122",
    "123221",
    "223211",
    "221132",
    "221231",
    "213212",
    "223112",
    "312131",
    "311222",
    "321122",
    "321221",
    "312212",
    "322112",
    "322211",
    "212123",
    "212321",
    "232121",
    "111323",
    "131123",
    "131321",
    "112313",
    "132113",
    "132311",
    "211313",
    "231113",
    "231311",
    "112133",
    "112331",
    "132131",
    "113123",
    "113321",
    "133121",
    "313121",
    "211331",
    "231131",
    "213113",
    "213311",
    "213131",
    "311123",
    "311321",
    "331121",
    "312113",
    "312311",
    "332111",
    "314111",
    "221411",
    "431111",
    "111224",
    "111422",
    "121124",
    "121421",
    "141122",
    "141221",
    "112214",
    "112412",
    "122114",
    "122411",
    "142112",
    "142211",
    "241211",
    "221114",
    "413111",
    "241112",
    "134111",
    "111242",
    "121142",
    "121241",
    "114212",
    "124112",
    "124211",
    "411212",
    "421112",
    "421211",
    "212141",
    "214121",
    "412121",
    "111143",
    "111341",
    "131141",
    "114113",
    "114311",
    "411113",
    "411311",
    "113141",
    "114131",
    "311141",
    "411131",
    "211412",
    "211214",
    "211232",
    "2331112",
};

constexpr int codeA = 101;
constexpr int codeB = 100;
constexpr int codeC = 99;
constexpr int startA = 103;
constexpr int startB = 104;
constexpr int startC = 105;
constexpr int stop = 106;

enum class Set { a, b, c };

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits in a row from `from`.
int digitRun(const QByteArray &text, qsizetype from)
{
    int count = 0;
    while (from + count < text.size() && isDigit(text[from + count]))
        ++count;
    return count;
}

// Set C pays off for four digits or more, or for a whole text of two.
bool startsInC(const QByteArray &text, qsizetype at, bool atStart)
{
    const int run = digitRun(text, at);
    if (atStart && run == text.size())
        return run >= 2 && run % 2 == 0;
    const bool reachesEnd = at + run == text.size();
    return run >= (reachesEnd || atStart ? 4 : 6);
}

Set textSetFor(char c)
{
    return static_cast<unsigned char>(c) < 32 ? Set::a : Set::b;
}

int valueIn(Set set, char c)
{
    const int code = static_cast<unsigned char>(c);
    if (set == Set::a)
        return code < 32 ? code + 64 : code - 32;
    return code - 32;
}

bool fitsIn(Set set, char c)
{
    const int code = static_cast<unsigned char>(c);
    return set == Set::a ? code < 96 : code >= 32;
}

} // namespace

std::vector<int> values(const QByteArray &ascii)
{
    if (ascii.isEmpty())
        return {};
    for (const char c : ascii) {
        if (static_cast<unsigned char>(c) > 127)
            return {};
    }
    std::vector<int> symbols;
    Set set;
    qsizetype at = 0;
    if (startsInC(ascii, 0, true)) {
        set = Set::c;
        symbols.push_back(startC);
    } else {
        set = textSetFor(ascii[0]);
        symbols.push_back(set == Set::a ? startA : startB);
    }
    while (at < ascii.size()) {
        if (set == Set::c) {
            if (digitRun(ascii, at) >= 2) {
                symbols.push_back((ascii[at] - '0') * 10 + (ascii[at + 1] - '0'));
                at += 2;
                continue;
            }
            set = textSetFor(ascii[at]);
            symbols.push_back(set == Set::a ? codeA : codeB);
            continue;
        }
        // An odd run goes into C after its first digit, so C always takes pairs.
        if (startsInC(ascii, at, false) && digitRun(ascii, at) % 2 == 0) {
            set = Set::c;
            symbols.push_back(codeC);
            continue;
        }
        if (!fitsIn(set, ascii[at])) {
            set = set == Set::a ? Set::b : Set::a;
            symbols.push_back(set == Set::a ? codeA : codeB);
        }
        symbols.push_back(valueIn(set, ascii[at]));
        ++at;
    }
    long long checksum = symbols.front();
    for (std::size_t i = 1; i < symbols.size(); ++i)
        checksum += static_cast<long long>(i) * symbols[i];
    symbols.push_back(int(checksum % 103));
    return symbols;
}

std::vector<bool> modules(const QByteArray &ascii)
{
    std::vector<int> symbols = values(ascii);
    if (symbols.empty())
        return {};
    symbols.push_back(stop);
    std::vector<bool> bars;
    bars.reserve(symbols.size() * 11 + 2);
    for (const int symbol : symbols) {
        bool bar = true;
        for (const char *width = widths[std::size_t(symbol)]; *width; ++width) {
            bars.insert(bars.end(), std::size_t(*width - '0'), bar);
            bar = !bar;
        }
    }
    return bars;
}

} // namespace Code128Symbol
