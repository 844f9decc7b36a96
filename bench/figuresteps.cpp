// Where the time of an open and of a day change goes: each step the window takes, timed on
// its own in the order the window runs it, beside the statements' cost in plain SQLite.
#include "benchcontext.h"
#include "figurestats.h"

#include "dtavolin.h"
#include "optionclass.h"
#include "tavolinerror.h"
#include "tvmain.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <map>
#include <random>
#include <sqlite3.h>
#include <string>
#include <time.h>

namespace {

using figures::Clock;
using figures::msSince;

struct TSteps {
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> ms;
    void add(const std::string &name, double v) {
        if (!ms.count(name)) order.push_back(name);
        ms[name].push_back(v);
    }
    template <typename F> void time(const std::string &name, F &&step) {
        const auto t0 = Clock::now();
        step();
        add(name, msSince(t0));
    }
    void print(const char *what) const {
        for (const std::string &name : order) {
            const figures::Stats s = figures::stats(ms.at(name));
            std::printf("STEP %s %s median_ms=%.3f p90_ms=%.3f p99_ms=%.3f n=%zu\n", what,
                        name.c_str(), s.median, s.p90, s.p99, s.n);
        }
        std::fflush(stdout);
    }
};

// One statement run to its last row on a connection of its own, every column read.
double rawMs(sqlite3 *db, const QString &sql) {
    const auto t0 = Clock::now();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw TavolinError(QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(": ") + sql);
    qint64 sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            sink += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) != nullptr);
    sqlite3_finalize(st);
    const double ms = msSince(t0);
    return sink < 0 ? -ms : ms;
}

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void paint() {
    QCoreApplication::processEvents();
}

void openSteps(int runs) {
    TSteps steps;
    for (int i = 0; i < runs; ++i) {
        steps.time("CloseCalendar", [] { Form().CloseCalendar(); });
        steps.time("OpenCalendar", [] { Options().setisDBOpen(Form().OpenCalendar()); });
        if (!Options().isDBOpen()) throw TavolinError(QStringLiteral("the calendar did not open"));
        // the steps of OpenSequence(0, true)
        steps.time("LoadCategories", [] { Options().setKatLoaded(Form().LoadCategories()); });
        steps.time("LoadMaxIndex", [] { Options().setMaxIndexLoaded(Form().LoadMaxIndex()); });
        const double specialCpu0 = threadCpuMs();
        steps.time("LoadSpecialDays", [] { Options().setFTageLoaded(Form().LoadSpecialDays()); });
        steps.add("LoadSpecialDays_cpu", threadCpuMs() - specialCpu0);
        steps.time("LoadBirthdays", [] { Form().LoadBirthdays(); });
        steps.time("LoadDayEntries", [] {
            Options().setTagAktIndex(0);
            Options().setTagLoaded(Form().LoadDayEntries(0));
        });
        steps.time("HolidayNote", [] {
            Form().ShowHolidayNote(Form().HolidayNote(Form().dtval->KalDatum()));
        });
        steps.time("RefreshMarkedDays", [] { Form().RefreshMarkedDays(); });
        steps.time("ShowStatus", [] { Form().ShowStatus(Options().isDBOpen()); });
        steps.time("paint", [] { paint(); });
    }
    steps.print("open");
}

void openFloorSteps(int runs) {
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(BenchContext().diary.file).constData(), &db,
                        SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw TavolinError(QStringLiteral("cannot open the diary"));
    }
    TSteps steps;
    try {
        for (int i = 0; i < runs; ++i) {
            steps.add("MAX", rawMs(db, Options().SQLTagMaxIdx()));
            steps.add("COUNT", rawMs(db, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH")));
            const double cpu0 = threadCpuMs();
            steps.add("special_days", rawMs(db, TOptionClass::Format(Options().SQLTagFeiertage(),
                                                                     {Options().KatMaxIndex()})));
            steps.add("special_days_cpu", threadCpuMs() - cpu0);
            steps.add("birthdays", rawMs(db, Options().SQLKonGeburtstage()));
        }
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
    steps.print("open_floor");
}

// A click on a day: the month calendar asks its two mark sources when the month changes,
// then the window loads the day (OnChange), then the window is painted.
void daySteps(int runs) {
    TSteps steps;
    double marks = 0, dayMarks = 0;
    TDTavolin *cal = Form().dtval;
    cal->setMarkSource([&marks](const QDate &first, const QDate &last) {
        const auto t0 = Clock::now();
        QSet<QDate> days = Form().LoadMarkedDays(first, last);
        marks += msSince(t0);
        return days;
    });
    cal->setDayMarkSource([&dayMarks](const QDate &first, const QDate &last) {
        const auto t0 = Clock::now();
        QHash<QDate, TDayMark> m = Form().LoadDayMarks(first, last);
        dayMarks += msSince(t0);
        return m;
    });
    std::mt19937 rng(815u);
    const QDate first = BenchContext().diary.firstDay;
    const int span = static_cast<int>(first.daysTo(BenchContext().diary.lastDay));
    for (int i = 0; i < runs; ++i) {
        const QDate d = first.addDays(std::uniform_int_distribution<int>(0, span)(rng));
        if (cal->KalDatum() == d) continue;
        marks = dayMarks = 0;
        const double clickCpu0 = threadCpuMs();
        const auto t0 = Clock::now();
        cal->setKalDatum(d);
        const double change = msSince(t0);
        steps.add("marked_days_query", marks);
        steps.add("day_marks", dayMarks);
        steps.add("load_and_show_day", change - marks - dayMarks);
        steps.time("paint", [] { paint(); });
        // the whole click to the painted window, wall and CPU time of the window's thread
        steps.add("click_to_painted", msSince(t0));
        steps.add("click_to_painted_cpu", threadCpuMs() - clickCpu0);
        // the pieces of loading the day, again on the same day
        steps.time("HolidayNote", [cal] { Form().HolidayNote(cal->KalDatum()); });
        steps.time("LoadDayEntries", [] { Form().LoadDayEntries(0); });
        steps.time("ShowStatus", [] { Form().ShowStatus(true); });
        steps.time("paint_after_reload", [] { paint(); });
        // the holiday note alone: the next day's note shown and painted, then this day's again
        const QString next = Form().HolidayNote(cal->KalDatum().addDays(1));
        const QString own = Form().HolidayNote(cal->KalDatum());
        const double cpu0 = threadCpuMs();
        steps.time("note_changed_and_painted", [&next] {
            Form().ShowHolidayNote(next);
            paint();
        });
        // the same in CPU time of the window's thread, which the machine's load disturbs less
        steps.add("note_changed_and_painted_cpu", threadCpuMs() - cpu0);
        Form().ShowHolidayNote(own);
        paint();
    }
    cal->setMarkSource(
        [](const QDate &from, const QDate &to) { return Form().LoadMarkedDays(from, to); });
    cal->setDayMarkSource(
        [](const QDate &from, const QDate &to) { return Form().LoadDayMarks(from, to); });
    steps.print("day_change");
}

} // namespace

// Prints lines "STEP <action> <step> median_ms=... p90_ms=... p99_ms=... n=...".
void PartFigures(int opens, int days) {
    openSteps(opens);
    openFloorSteps(opens);
    daySteps(days);
}
