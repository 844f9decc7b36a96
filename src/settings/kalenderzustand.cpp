#include "kalenderzustand.h"

#include <algorithm>

void TKalenderZustand::setFTageSorted(const QStringList &v) {
    // sorted ignoring case; a line equal to an earlier one (ignoring case) is dropped.
    // Sorted once: inserting line by line moves the list tens of thousands of times.
    const auto less = [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    };
    m_FTageSorted = v;
    std::stable_sort(m_FTageSorted.begin(), m_FTageSorted.end(), less);
    const auto end = std::unique(
        m_FTageSorted.begin(), m_FTageSorted.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; });
    m_FTageSorted.erase(end, m_FTageSorted.end());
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
