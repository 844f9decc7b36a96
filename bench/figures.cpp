// Figures of the interactive actions as a user meets them: medians and p99 over many runs,
// each beside SQLite's floor for the same statements, measured in the same run on the same
// file through SQLite's own interface.
#include "benchcontext.h"
#include "figurestats.h"

#include "dtavolin.h"
#include "kalcheck.h"
#include "optionclass.h"
#include "tavolinerror.h"
#include "tvmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <sqlite3.h>
#include <sys/resource.h>
#include <vector>

namespace {

using figures::Clock;
using figures::msSince;
using figures::Stats;
using figures::stats;

// One line a script can read: name, median, p90, p99, samples, floor median, ratio.
void figure(const char *name, const Stats &program, const Stats &floor) {
    // A floor median of 0, as with the empty Stats of the journal figures, prints ratio 0.
    // Example: median 12 ms over a floor median of 4 ms prints ratio=3.00.
    const double ratio = floor.median > 0 ? program.median / floor.median : 0;
    std::printf("FIGURE %s median_ms=%.3f p90_ms=%.3f p99_ms=%.3f n=%zu floor_median_ms=%.3f "
                "floor_p99_ms=%.3f ratio=%.2f\n",
                name, program.median, program.p90, program.p99, program.n, floor.median, floor.p99,
                ratio);
    // Flushing after every line lets a script reading through a pipe see each figure at once.
    std::fflush(stdout);
}

// Owns a sqlite3 connection of its own to the same file, beside the window's connection. It
// measures SQLite floors and checks the window's counts against the file. Copying is deleted
// because the destructor closes the handle.
class TRaw {
public:
    explicit TRaw(const QString &file) {
        // Read-write without the create flag, so a missing file throws instead of being created
        // empty.
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK)
            throw TavolinError(QStringLiteral("cannot open ") + file);
        // Waits up to 2 s for a lock held by the window's connection instead of failing at once
        // with a busy error.
        sqlite3_busy_timeout(m_db, 2000);
    }
    ~TRaw() { sqlite3_close(m_db); }
    TRaw(const TRaw &) = delete;
    TRaw &operator=(const TRaw &) = delete;

    // Runs a statement to its end, reading every column of every row as text, as a caller
    // that shows the rows would. Returns the number of rows.
    int exec(const QString &sql) {
        const QByteArray text = sql.toUtf8();
        const char *tail = text.constData();
        int rows = 0;
        while (tail && *tail) {
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(m_db, tail, -1, &st, &tail) != SQLITE_OK)
                throw TavolinError(QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral(": ") +
                                   sql);
            // A tail of only blanks or comments prepares to no statement, which ends the loop.
            if (!st) break;
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                ++rows;
                // Every column is read as text and summed into benchmarkSink, so the floor
                // includes the conversion a caller showing the rows would pay, and the reads have
                // a visible result.
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    benchmarkSink +=
                        sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) != nullptr);
            }
            sqlite3_finalize(st);
            // Any end other than SQLITE_DONE throws. The statement is finalised first.
            if (rc != SQLITE_DONE)
                throw TavolinError(QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral(": ") +
                                   sql);
        }
        return rows;
    }
    // Returns 0 when preparing fails, when there is no row, or when the value is NULL. So
    // MAX(TAGINDEX) of an empty table reads 0.
    qint64 scalar(const QString &sql) {
        sqlite3_stmt *st = nullptr;
        qint64 v = 0;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return v;
    }
    // Returns an empty string under the same conditions, and for a NULL value.
    QString text(const QString &sql) {
        sqlite3_stmt *st = nullptr;
        QString v;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            v = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return v;
    }
    // One counter per process, shared by all TRaw objects.
    static inline qint64 benchmarkSink = 0;

private:
    sqlite3 *m_db = nullptr;
};

// The window's own day statement, formatted with the program's SQL date form.
QString dayQuery(const QDate &d) {
    return TOptionClass::Format(Options().SQLTagEntries(), {TOptionClass::SqlDate(d)});
}

// The whole-file check of a large calendar runs beside the GUI thread after opening; the
// figures wait for it, so it does not disturb them.
void waitForCheck() {
    // With no check object, the loop is skipped. Otherwise events are processed every 20 ms, for
    // at most 600000 ms, so the check's signals to the window are delivered while waiting.
    auto *check = Form().findChild<TKalenderPruefung *>();
    QElapsedTimer t;
    t.start();
    while (check && check->isRunning() && t.elapsed() < 600000) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
}

// One event pass, so pending paint and queued work are done before the clock is read.
void paint() {
    QCoreApplication::processEvents();
}

// Everything the open runs against SQLite, on a fresh connection.
double openFloor(const QString &file) {
    const auto t0 = Clock::now();
    TRaw raw(file);
    raw.exec(QStringLiteral("PRAGMA user_version;"));
    raw.exec(QStringLiteral("PRAGMA application_id;"));
    for (const char *t : {"TAGEBUCH", "CATEGORY", "KONTAKTE"})
        raw.exec(QStringLiteral("PRAGMA table_info(\"%1\");").arg(QLatin1String(t)));
    raw.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                            "('TAGDATUM', 'TAGKATEGORIE', 'TAGBESONDERE');"));
    raw.exec(QStringLiteral("BEGIN IMMEDIATE;"));
    raw.exec(Options().NutzerPragma());
    raw.exec(QStringLiteral("ROLLBACK;"));
    raw.exec(QStringLiteral("SELECT * FROM CATEGORY"));
    raw.exec(Options().SQLTagMaxIdx());
    raw.exec(QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH"));
    raw.exec(TOptionClass::Format(Options().SQLTagFeiertage(), {Options().KatMaxIndex()}));
    // Ends with loading the day the window currently shows.
    raw.exec(dayQuery(Form().dtval->KalDatum()));
    return msSince(t0);
}

// The order of steps each timed open runs: commit a pending edit, open, start the sequence, show
// the status, paint. OpenCalendar's result is stored in isDBOpen, which ShowStatus and the return
// value read.
bool openProgram() {
    Form().CommitPendingEdit();
    Options().setisDBOpen(Form().OpenCalendar());
    Form().OpenSequence(0, true);
    Form().ShowStatus(Options().isDBOpen());
    paint();
    return Options().isDBOpen();
}

// The body of "löschen" after the user answered Yes.
void deleteShownEntry() {
    if (!Form().DeleteEntry()) throw TavolinError(QStringLiteral("DeleteEntry failed"));
    Options().setMaxIndexLoaded(Form().EntryCountChanged(-1));
    Options().setTagAktIndex(0);
    Options().setTagLoaded(Form().LoadDayEntries(0));
    Form().ShowStatus(Options().isDBOpen());
    paint();
}

// Throws when the window's entry count or highest index differs from the file, naming the stage in
// when.
void checkCount(TRaw &raw, const char *when) {
    const qint64 counted = raw.scalar(QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH"));
    const qint64 maxIndex = raw.scalar(QStringLiteral("SELECT MAX(TAGINDEX) FROM TAGEBUCH"));
    if (counted != Options().TagSaetze() || maxIndex != Options().TagMaxIndex())
        throw TavolinError(QStringLiteral("%1: the window counts %2 entries (max %3), the file %4 "
                                          "(max %5)")
                               .arg(QLatin1String(when))
                               .arg(Options().TagSaetze())
                               .arg(Options().TagMaxIndex())
                               .arg(counted)
                               .arg(maxIndex));
}

// Walks the sample days in a circle from position from. With 30 samples and from 19, it tries
// 19..29, then 0..18. An empty list throws at once.
QDate dayWithEntries(TRaw &raw, std::size_t from) {
    const auto &days = BenchContext().days;
    for (std::size_t i = from; i < from + days.size(); ++i) {
        const QDate d = days[i % days.size()];
        if (raw.exec(dayQuery(d)) > 0) return d;
    }
    throw TavolinError(QStringLiteral("no sample day with entries"));
}

void selectDay(const QDate &day) {
    // When day is already shown, the window first moves one day on, so the final set is always a
    // change of date.
    if (Form().dtval->KalDatum() == day) Form().dtval->setKalDatum(day.addDays(1));
    Form().dtval->setKalDatum(day);
    paint();
}

// An unset or non-numeric variable gives fallback. An explicit 0 is kept.
int envInt(const char *name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

// The first open of a calendar made before the program built its lookup indexes: how long
// it takes, whether the progress window showed, and the longest time the window went
// without its event loop turning (a frozen window).
void oldCalendarFigures(const QString &file) {
    // A copy of the diary with the three lookup indexes dropped stands for a calendar from before
    // those indexes.
    const QString old = file + QStringLiteral(".ohne-indizes.db");
    QFile::remove(old);
    if (!QFile::copy(file, old)) throw TavolinError(QStringLiteral("cannot copy to ") + old);
    {
        TRaw raw(old);
        raw.exec(
            QStringLiteral("DROP INDEX IF EXISTS TAGDATUM; DROP INDEX IF EXISTS TAGKATEGORIE; "
                           "DROP INDEX IF EXISTS TAGBESONDERE;"));
    }
    // Saved here and restored after the copy is closed, so the figures that follow use the diary
    // again.
    const QString verz = Options().DatenbankVerz(), name = Options().DatenbankName();
    const QFileInfo fi(old);
    Options().setDatenbankVerz(fi.absolutePath() + QLatin1Char('/'));
    Options().setDatenbankName(fi.fileName());
    bool dialogSeen = false;
    double longestGap = 0;
    auto last = Clock::now();
    QTimer beat;
    // Ticks only fire when the event loop turns. The longest gap between ticks is the longest
    // freeze: an open that blocks for 800 ms without events yields a gap of about 800 ms.
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, msSince(last));
        last = Clock::now();
        auto *dlg = Form().findChild<QProgressDialog *>(QStringLiteral("dlgKalenderPruefen"));
        if (dlg && dlg->isVisible()) dialogSeen = true;
    });
    beat.start();
    // Reset just before the open, so setting up the timer is not counted as a freeze.
    last = Clock::now();
    const auto t0 = Clock::now();
    const bool opened = openProgram();
    const double ms = msSince(t0);
    // The gap still open when the open returns counts as well.
    longestGap = std::max(longestGap, msSince(last));
    beat.stop();
    waitForCheck();
    Form().CloseCalendar();
    Options().setDatenbankVerz(verz);
    Options().setDatenbankName(name);
    QFile::remove(old);
    // Thrown only after the window was closed, the options restored and the copy removed.
    if (!opened) throw TavolinError(QStringLiteral("the older calendar did not open"));
    std::printf("FIRSTOPEN_OLD ms=%.1f longest_freeze_ms=%.1f progress_window=%s\n", ms, longestGap,
                dialogSeen ? "yes" : "no");
    std::fflush(stdout);
}

// The first open may build the lookup indexes and starts the whole-file check.
void firstOpen(const QString &file) {
    const QFileInfo fi(file);
    Options().setDatenbankVerz(fi.absolutePath() + QLatin1Char('/'));
    Options().setDatenbankName(fi.fileName());
    const auto t0 = Clock::now();
    if (!openProgram()) throw TavolinError(QStringLiteral("the calendar did not open"));
    std::printf("FIRSTOPEN ms=%.1f\n", msSince(t0));
    // The check runs beside the GUI thread. Waiting here keeps it from loading the timings that
    // follow.
    waitForCheck();
}

void interactiveFigures() {
    const QString file = BenchContext().diary.file;
    const int entries = BenchContext().diary.entries;
    // With 500000 entries or more, the default drops from 41 to 21 opens. The environment variable
    // overrides either default.
    const int opens = envInt("TAVOLIN_BENCH_OPENS", entries >= 500000 ? 21 : 41);
    const int dayChanges = envInt("TAVOLIN_BENCH_DAYS", 1000);
    // Rounded down to an even count, e.g. 201 becomes 200, so the alternating add and remove of a
    // letter leaves the memo as it was.
    const int writes = envInt("TAVOLIN_BENCH_WRITES", 200) / 2 * 2;

    std::printf("DIARY entries=%d days=%d special_days=%d mbytes=%.0f\n", entries,
                BenchContext().diary.days, BenchContext().diary.specialDays,
                static_cast<double>(BenchContext().diary.fileBytes) / 1e6);
    std::fflush(stdout);

    // Runs before the repeated opens, so index building and the first check stay out of the open
    // figures.
    firstOpen(file);

    oldCalendarFigures(file);

    // open
    std::vector<double> prog, floor;
    for (int i = 0; i < opens; ++i) {
        // Each floor sample directly precedes a program open of the same file.
        floor.push_back(openFloor(file));
        const auto t0 = Clock::now();
        if (!openProgram()) throw TavolinError(QStringLiteral("the calendar did not open"));
        prog.push_back(msSince(t0));
    }
    figure("open", stats(prog), stats(floor));

    // Opened after the open loop and kept for all later figures and count checks.
    TRaw raw(file);
    checkCount(raw, "after open");

    // day change: a click on a day until the window is painted
    std::mt19937 rng(4711u);
    const QDate first = BenchContext().diary.firstDay;
    const int span = static_cast<int>(first.daysTo(BenchContext().diary.lastDay));
    std::vector<QDate> days;
    for (int i = 0; i < dayChanges; ++i)
        days.push_back(first.addDays(std::uniform_int_distribution<int>(0, span)(rng)));
    prog.clear();
    floor.clear();
    for (const QDate &d : days) {
        // A day already shown is skipped, since setting it would change nothing. The program can
        // therefore have fewer samples than the floor.
        if (Form().dtval->KalDatum() == d) continue;
        const auto t0 = Clock::now();
        Form().dtval->setKalDatum(d);
        paint();
        prog.push_back(msSince(t0));
    }
    for (const QDate &d : days) {
        const auto t0 = Clock::now();
        raw.exec(dayQuery(d));
        floor.push_back(msSince(t0));
    }
    figure("day_change", stats(prog), stats(floor));

    // save: the shown entry written back unchanged, then the day loaded again
    const QDate saveDay = dayWithEntries(raw, 19);
    selectDay(saveDay);
    prog.clear();
    floor.clear();
    auto *memo = Form().findChild<QPlainTextEdit *>(QStringLiteral("mem_Tageseintrag"));
    if (!memo) throw TavolinError(QStringLiteral("no memo"));
    for (int i = 0; i < writes; ++i) {
        // typed: a letter added, the next time taken away again, so the diary ends as it was
        QTextCursor cursor(memo->document());
        cursor.movePosition(QTextCursor::End);
        if (i % 2 == 0)
            cursor.insertText(QStringLiteral("x"));
        else
            cursor.deletePreviousChar();
        // Ensures the memo counts as modified, so the save has work to do.
        if (!Form().MemoModified()) throw TavolinError(QStringLiteral("the edit was not seen"));
        const auto t0 = Clock::now();
        Form().bbt_SaveEntryClick();
        paint();
        prog.push_back(msSince(t0));
    }
    {
        // the same statement text the window runs, with the stored values
        const QString index = QString::number(Options().TagAktIndex());
        const QString where = QStringLiteral(" FROM TAGEBUCH WHERE TAGINDEX = ") + index;
        const QString update = TOptionClass::Format(
            Options().SQLTagUpdate(),
            {TOptionClass::QuotedStr(raw.text(QStringLiteral("SELECT KATEGORIE") + where)),
             TOptionClass::QuotedStr(raw.text(QStringLiteral("SELECT EREIGNIS") + where)),
             TOptionClass::QuotedStr(index)});
        for (int i = 0; i < writes; ++i) {
            const auto t0 = Clock::now();
            raw.exec(update);
            raw.exec(dayQuery(saveDay));
            floor.push_back(msSince(t0));
        }
    }
    figure("save", stats(prog), stats(floor));

    // add: the button's handler; the new entry is deleted again outside the timing
    const QDate addDay = dayWithEntries(raw, 11);
    selectDay(addDay);
    std::vector<double> addProg, delProg, addFloor, delFloor;
    for (int i = 0; i < writes; ++i) {
        auto t0 = Clock::now();
        Form().bbt_AddEntryClick();
        paint();
        addProg.push_back(msSince(t0));
        // The entry just added must be the shown one, or the deletion below would remove a
        // different entry.
        if (Options().TagAktIndex() != Options().TagMaxIndex())
            throw TavolinError(QStringLiteral("the added entry is not the shown one"));
        if (i == 0) checkCount(raw, "after add");
        t0 = Clock::now();
        deleteShownEntry();
        delProg.push_back(msSince(t0));
        if (i == 0) checkCount(raw, "after delete");
    }
    checkCount(raw, "after adds and deletes");
    // One index above the highest. Each round deletes its row again, so the same index is reused
    // every time.
    const qint64 next = Options().TagMaxIndex() + 1;
    for (int i = 0; i < writes; ++i) {
        auto t0 = Clock::now();
        raw.exec(TOptionClass::Format(
            Options().SQLTagInsert(),
            {QString::number(next), TOptionClass::SqlDate(addDay), QStringLiteral("1"),
             TOptionClass::QuotedStr(QStringLiteral("Kalendereintrag"))}));
        raw.exec(dayQuery(addDay));
        addFloor.push_back(msSince(t0));
        t0 = Clock::now();
        raw.exec(TOptionClass::Format(Options().SQLTagDelete(),
                                      {TOptionClass::QuotedStr(QString::number(next))}));
        raw.exec(dayQuery(addDay));
        delFloor.push_back(msSince(t0));
    }
    figure("add", stats(addProg), stats(addFloor));
    figure("delete", stats(delProg), stats(delFloor));
    checkCount(raw, "at the end");
}

// The journal modes on SQLite alone: an insert and a delete, each committed, as "neu" and
// "löschen" write them; then what leaving WAL on close costs.
void journalFigures() {
    const QString file = BenchContext().diary.file;
    const int writes = envInt("TAVOLIN_BENCH_WRITES", 200);
    // Closes the window's calendar, so this connection is the only one on the file while journal
    // modes change.
    Form().CloseCalendar();
    TRaw raw(file);
    const qint64 next = raw.scalar(QStringLiteral("SELECT MAX(TAGINDEX) FROM TAGEBUCH")) + 1;
    const QDate day = BenchContext().diary.lastDay;
    const auto cycle = [&](std::vector<double> &ins, std::vector<double> &del) {
        for (int i = 0; i < writes; ++i) {
            auto t0 = Clock::now();
            raw.exec(TOptionClass::Format(
                Options().SQLTagInsert(),
                {QString::number(next), TOptionClass::SqlDate(day), QStringLiteral("1"),
                 TOptionClass::QuotedStr(QStringLiteral("Kalendereintrag"))}));
            ins.push_back(msSince(t0));
            t0 = Clock::now();
            raw.exec(TOptionClass::Format(Options().SQLTagDelete(),
                                          {TOptionClass::QuotedStr(QString::number(next))}));
            del.push_back(msSince(t0));
        }
    };
    std::vector<double> insRollback, delRollback, insWal, delWal;
    // Rollback journal first, then WAL with synchronous NORMAL, on the same connection and index.
    raw.exec(QStringLiteral("PRAGMA journal_mode=DELETE;"));
    cycle(insRollback, delRollback);
    raw.exec(QStringLiteral("PRAGMA journal_mode=WAL;"));
    raw.exec(QStringLiteral("PRAGMA synchronous=NORMAL;"));
    cycle(insWal, delWal);
    // The cost of leaving WAL is the checkpoint with truncation plus the switch back. It is a
    // single sample, so its line is printed directly with n=1.
    const auto t0 = Clock::now();
    raw.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);"));
    raw.exec(QStringLiteral("PRAGMA journal_mode=DELETE;"));
    const double leave = msSince(t0);
    // An empty Stats prints floor 0 and ratio 0.
    const Stats none;
    figure("journal_rollback_insert", stats(insRollback), none);
    figure("journal_rollback_delete", stats(delRollback), none);
    figure("journal_wal_insert", stats(insWal), none);
    figure("journal_wal_delete", stats(delWal), none);
    std::printf("FIGURE journal_wal_leave median_ms=%.3f p90_ms=%.3f p99_ms=%.3f n=1 "
                "floor_median_ms=0 floor_p99_ms=0 ratio=0\n",
                leave, leave, leave);
    std::fflush(stdout);
}

// Start-up to the first shown window, the program beside a bare Qt window, each a process
// of its own; the child prints its peak memory when its window is first exposed. Beside the
// wall time each child's CPU time (user + system), which other load on the machine inflates
// far less.
double childrenCpuMs() {
    // Sums user and system time of children that have been waited for, in milliseconds.
    rusage r{};
    ::getrusage(RUSAGE_CHILDREN, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 +
           double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
}

void startupFigures() {
    const QString dir = QCoreApplication::applicationDirPath();
    const int runs = envInt("TAVOLIN_BENCH_STARTS", 15);
    // Private config and runtime folders keep the children away from the user's settings. The
    // runtime folder is owner-only, as XDG requires.
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/tavolin-start-XXXXXX"));
    QDir(tmp.path()).mkpath(QStringLiteral("config"));
    QDir(tmp.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(tmp.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), tmp.filePath(QStringLiteral("runtime")));
    const QString platform = qEnvironmentVariable("TAVOLIN_BENCH_START_PLATFORM");
    // Without TAVOLIN_BENCH_START_PLATFORM, the children use the offscreen platform.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"),
               platform.isEmpty() ? QStringLiteral("offscreen") : platform);
    struct Probe {
        const char *name;
        QString program;
        QStringList args;
        std::vector<double> ms, kb, cpu;
    };
    const QString bare = dir + QStringLiteral("/tavolin_bare");
    // The same bare binary runs twice, once plain and once with --text.
    Probe probes[] = {
        {"startup_program", dir + QStringLiteral("/tavolin_startprobe"), {}, {}, {}, {}},
        {"startup_bare_qt", bare, {}, {}, {}, {}},
        // the bare window with a menu bar and a line of text: the floor of any window with text
        {"startup_text_floor", bare, {QStringLiteral("--text")}, {}, {}, {}}};
    // One extra round is run and dropped. In each round the probes start one after another.
    for (int i = 0; i < runs + 1; ++i) {
        for (Probe &p : probes) {
            QProcess proc;
            proc.setProcessEnvironment(env);
            const double cpu0 = childrenCpuMs();
            const auto t0 = Clock::now();
            proc.start(p.program, p.args);
            if (!proc.waitForStarted(10000))
                throw TavolinError(QStringLiteral("cannot start ") + p.program);
            QByteArray out;
            // The time is taken when the first full line has arrived, at most 20 s per wait. That
            // line is expected to be "shown" followed by the peak memory in kB.
            while (!out.contains('\n') && proc.waitForReadyRead(20000))
                out += proc.readAllStandardOutput();
            const double ms = msSince(t0);
            proc.waitForFinished(10000);
            out += proc.readAllStandardOutput();
            const QList<QByteArray> fields = out.trimmed().split(' ');
            if (fields.size() < 2 || fields[0] != "shown")
                throw TavolinError(p.program + QStringLiteral(" did not report its window: ") +
                                   QString::fromLocal8Bit(out + proc.readAllStandardError()));
            if (i == 0) continue; // the first start warms the file cache
            p.cpu.push_back(childrenCpuMs() - cpu0);
            p.ms.push_back(ms);
            // The kB value is divided by 1024 when printed as max_rss_mb.
            p.kb.push_back(fields[1].toDouble());
        }
    }
    for (Probe &p : probes) {
        const Stats t = stats(p.ms), m = stats(p.kb), c = stats(p.cpu);
        std::printf("STARTUP %s median_ms=%.1f p90_ms=%.1f cpu_median_ms=%.1f max_rss_mb=%.1f "
                    "n=%zu\n",
                    p.name, t.median, t.p90, c.median, m.median / 1024.0, t.n);
    }
    std::printf("STARTUP platform=%s\n", qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"))));
    std::fflush(stdout);
}

} // namespace

void PartFigures(int opens, int days);

int RunFigures() {
    // A value containing "startup" runs only the start-up figures, one containing "steps" runs the
    // first open and PartFigures, and anything else runs the full set.
    const QString what = qEnvironmentVariable("TAVOLIN_BENCH_FIGURES");
    try {
        if (what.contains(QLatin1String("startup"))) {
            startupFigures();
            return 0;
        }
        const int opens = envInt("TAVOLIN_BENCH_OPENS", 11);
        // PartFigures gets a fifth of the day changes, e.g. 200 of the default 1000.
        const int days = envInt("TAVOLIN_BENCH_DAYS", 1000) / 5;
        if (what.contains(QLatin1String("steps"))) {
            // only where the time goes, for a quick look
            firstOpen(BenchContext().diary.file);
            PartFigures(opens, days);
        } else {
            interactiveFigures();
            PartFigures(opens, days);
            journalFigures();
        }
        // A message box that was closed by the watcher still fails the run, with exit code 1.
        if (UnexpectedBoxes() > 0)
            throw TavolinError(QStringLiteral("a message box showed: ") + LastBoxText());
        return 0;
    } catch (const TavolinError &e) {
        std::fprintf(stderr, "tavolin_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
}
