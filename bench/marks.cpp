// The days with entries that the month calendar draws bold: what a month change adds, next to
// SQLite's own time for the same statement on a connection of its own, in the same run.
#include "benchcontext.h"

#include "dtavolin.h"
#include "kalender.h"
#include "optionclass.h"
#include "tavolinapp.h"
#include "tvmain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

const QDate &monthDay(std::size_t i) {
    const auto &days = BenchContext().days;
    return days[i % days.size()];
}

// The statement for the shown days, run to its last row with SQLite's C interface.
double sqliteSeconds(sqlite3 *db, const QByteArray &sql, int *rows) {
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *stmt = nullptr;
    *rows = 0;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) return -1;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        ++*rows;
    sqlite3_finalize(stmt);
    return double(t.nsecsElapsed()) / 1e9;
}

// Per iteration: the calendar turns to another month (untimed), then the program reads that
// month's marks through the calendar's own path (source, query, repaint request), timed.
// SQLite runs the same statement on a read-only connection of its own.
void BM_MonthMarks(benchmark::State &state) {
    const std::string error = EnsureOpen(kProgramSchema);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const QString file = BenchContext().app->kalender().Pfad();
    sqlite3 *raw = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(raw);
        state.SkipWithError("sqlite3_open_v2 failed");
        return;
    }
    const int boxes = UnexpectedBoxes();
    TDTavolin *cal = Form().dtval;
    double ours = 0;
    double sqlite = 0;
    qint64 marked = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        QDate day = monthDay(i++);
        if (day.year() == cal->KalDatum().year() && day.month() == cal->KalDatum().month())
            day = day.addMonths(1);
        cal->setKalDatum(day);
        QCoreApplication::processEvents();
        const QByteArray sql = TOptionClass::Format(Options().SQLTagMarkedDays(),
                                                    {TOptionClass::SqlDate(cal->FirstShownDay()),
                                                     TOptionClass::SqlDate(cal->LastShownDay())})
                                   .toUtf8();
        // taking turns at going first, so neither is always the one that warms the pages
        int rows = 0;
        const bool sqliteFirst = i % 2 == 0;
        if (sqliteFirst) sqlite += sqliteSeconds(raw, sql, &rows);
        QElapsedTimer t;
        t.start();
        cal->RefreshMarks();
        const double s = double(t.nsecsElapsed()) / 1e9;
        if (!sqliteFirst) sqlite += sqliteSeconds(raw, sql, &rows);
        ours += s;
        state.SetIterationTime(s);
        int shown = 0;
        for (QDate d = cal->FirstShownDay(); d <= cal->LastShownDay(); d = d.addDays(1))
            shown += cal->IsMarked(d) ? 1 : 0;
        marked += shown;
        if (shown != rows) state.SkipWithError("the calendar marks other days than SQLite finds");
    }
    sqlite3_close(raw);
    const double n = static_cast<double>(state.iterations());
    state.counters["marked_days"] = static_cast<double>(marked) / n;
    state.counters["ours_ms"] = ours / n * 1000;
    state.counters["sqlite_ms"] = sqlite / n * 1000;
    state.counters["ratio_to_sqlite"] = sqlite > 0 ? ours / sqlite : 0;
    state.SetLabel(std::to_string(Options().TagSaetze()) + " entries");
    if (UnexpectedBoxes() != boxes) state.SkipWithError("a message box popped up");
}

// Per iteration: the holidays, special days and contacts' birthdays of a shown month (the
// note text of each of its 42 days included), as a month turn reads them; beside SQLite's
// time for the month's days with entries, which the same turn reads anyway.
void BM_DayMarks(benchmark::State &state) {
    const std::string error = EnsureOpen(kProgramSchema);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const QString file = BenchContext().app->kalender().Pfad();
    sqlite3 *raw = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(raw);
        state.SkipWithError("sqlite3_open_v2 failed");
        return;
    }
    const int boxes = UnexpectedBoxes();
    double ours = 0;
    double sqlite = 0;
    qint64 marked = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        const QDate day = monthDay(i++);
        const QDate first = QDate(day.year(), day.month(), 1).addDays(-6);
        const QDate last = first.addDays(41);
        const QByteArray sql = TOptionClass::Format(Options().SQLTagMarkedDays(),
                                                    {TOptionClass::SqlDate(first),
                                                     TOptionClass::SqlDate(last)})
                                   .toUtf8();
        int rows = 0;
        sqlite += sqliteSeconds(raw, sql, &rows);
        QElapsedTimer t;
        t.start();
        const QHash<QDate, TDayMark> marks = Form().LoadDayMarks(first, last);
        const double s = double(t.nsecsElapsed()) / 1e9;
        ours += s;
        state.SetIterationTime(s);
        marked += marks.size();
    }
    sqlite3_close(raw);
    const double n = static_cast<double>(state.iterations());
    state.counters["marked_days"] = static_cast<double>(marked) / n;
    state.counters["ours_ms"] = ours / n * 1000;
    state.counters["sqlite_ms"] = sqlite / n * 1000;
    state.counters["ratio_to_sqlite"] = sqlite > 0 ? ours / sqlite : 0;
    state.SetLabel(std::to_string(Options().TagSaetze()) + " entries");
    if (UnexpectedBoxes() != boxes) state.SkipWithError("a message box popped up");
}

} // namespace

BENCHMARK(BM_MonthMarks)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_DayMarks)->Unit(benchmark::kMillisecond)->UseManualTime();
