#include "kalenderzustand.h"

#include <algorithm>
#include <vector>

namespace {

// The first ten characters of a line as a number, when they are all digits and hyphens (the
// date "YYYY-MM-DD"): such characters have no case, so comparing the numbers compares the
// characters as the case-blind text order does. 0 for any other line.
quint64 DateKey(const QString &line) {
    if (line.size() < 10) return 0;
    quint64 key = 1;
    for (qsizetype i = 0; i < 10; ++i) {
        const char16_t c = line.at(i).unicode();
        if (c == u'-')
            key = key * 11;
        else if (c >= u'0' && c <= u'9')
            key = key * 11 + (c - u'0' + 1);
        else
            return 0;
    }
    return key;
}

// Characters 10 to 25 of a line as two numbers, one byte each, that order as the case-blind
// text order does: ASCII folded to lower case, 0 past the end (a shorter text comes first),
// 0xFF for the first other character (it folds above ASCII) and 0 after it. Lines of one date
// mostly differ in these; where the numbers are equal the lines themselves decide.
void TextKeys(const QString &line, quint64 &first, quint64 &second) {
    first = second = 0;
    bool stopped = false;
    for (qsizetype i = 10; i < 26; ++i) {
        quint64 c = 0;
        if (!stopped && i < line.size()) {
            char16_t u = line.at(i).unicode();
            if (u >= 128) {
                c = 0xFF;
                stopped = true;
            } else {
                if (u >= u'A' && u <= u'Z') u += 32;
                c = u;
            }
        }
        quint64 &word = i < 18 ? first : second;
        word = (word << 8) | c;
    }
}

struct TKeyed {
    quint64 key;
    quint64 text1, text2; // characters 10-17 and 18-25, only where key is set
    const QString *line;
};

// QString's case-blind order of two texts from position `from` on; plain ASCII letters are
// folded here, the first other character hands the rest to QString.
int CompareFrom(const QString &a, const QString &b, qsizetype from) {
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = from;
    for (; i < n; ++i) {
        char16_t x = a.at(i).unicode(), y = b.at(i).unicode();
        if (x >= 128 || y >= 128) break;
        if (x >= u'A' && x <= u'Z') x += 32;
        if (y >= u'A' && y <= u'Z') y += 32;
        if (x != y) return x < y ? -1 : 1;
    }
    if (i == n) return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    return QStringView(a).sliced(i).compare(QStringView(b).sliced(i), Qt::CaseInsensitive);
}

// The case-blind text order, the ten date characters and the next sixteen compared as
// numbers where both lines have a date.
int Compare(const TKeyed &a, const TKeyed &b) {
    if (a.key && b.key) {
        if (a.key != b.key) return a.key < b.key ? -1 : 1;
        if (a.text1 != b.text1) return a.text1 < b.text1 ? -1 : 1;
        if (a.text2 != b.text2) return a.text2 < b.text2 ? -1 : 1;
        return CompareFrom(*a.line, *b.line, 10);
    }
    return CompareFrom(*a.line, *b.line, 0);
}

} // namespace

void TKalenderZustand::setFTageSorted(const QStringList &v) {
    // sorted ignoring case; a line equal to an earlier one (ignoring case) is dropped.
    // Sorted once: inserting line by line moves the list tens of thousands of times.
    std::vector<TKeyed> keyed;
    keyed.reserve(size_t(v.size()));
    for (const QString &line : v) {
        TKeyed k{DateKey(line), 0, 0, &line};
        if (k.key) TextKeys(line, k.text1, k.text2);
        keyed.push_back(k);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const TKeyed &a, const TKeyed &b) { return Compare(a, b) < 0; });
    const auto end = std::unique(keyed.begin(), keyed.end(), [](const TKeyed &a, const TKeyed &b) {
        return Compare(a, b) == 0;
    });
    QStringList sorted;
    sorted.reserve(end - keyed.begin());
    for (auto it = keyed.begin(); it != end; ++it)
        sorted.append(*it->line);
    m_FTageSorted = std::move(sorted);
    m_FTageByDay.clear();
    const auto twoDigits = [](const QString &s, int at) {
        const char16_t a = s.at(at).unicode(), b = s.at(at + 1).unicode();
        if (a < u'0' || a > u'9' || b < u'0' || b > u'9') return -1;
        return (a - u'0') * 10 + (b - u'0');
    };
    for (const QString &line : std::as_const(m_FTageSorted)) {
        // "YYYY-MM-DD: text"; a line whose month and day are no two digits each matches no day
        if (line.size() < 10 || line.at(4) != u'-' || line.at(7) != u'-') continue;
        const int month = twoDigits(line, 5), day = twoDigits(line, 8);
        if (month < 0 || day < 0) continue;
        m_FTageByDay[month * 100 + day] << line.mid(12);
    }
}
