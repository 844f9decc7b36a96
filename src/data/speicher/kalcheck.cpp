/*
 * Checks a calendar database in the background: that it has the program's tables and columns, that
 * SQLite's quick_check finds it sound, and how many diary dates do not read back unchanged.
 * Interruptible::Run opens the file read-only on its own connection and registers it under a
 * mutex, so Interrupt() from another thread can end the running statement. TKalenderPruefung runs
 * one check on a QThread and hands the Result to the GUI thread. A generation counter drops the
 * results of cancelled or replaced checks.
 */
#include "kalcheck.h"

#include "dateizugriff.h"
#include "sqlite.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sys/stat.h>
#include <sqlite3.h>

namespace TKalenderCheck {

namespace {
struct TableColumns {
    const char *table;
    std::initializer_list<const char *> columns;
};

// The tables and columns a calendar must have, all upper-case, because column names read from the
// file are upper-cased before they are compared.
const TableColumns kSchema[] = {
    {"TAGEBUCH", {"TAGINDEX", "DATUM", "KATEGORIE", "EREIGNIS"}},
    {"CATEGORY", {"CATINDEX", "KATEGORIE"}},
    {"KONTAKTE",
     {"KONINDEX", "KNAME", "KVORN", "KKATEG", "KGEB", "KNOTIZ", "KFEMME", "KPRIVAT", "KTEL",
      "KFUNK", "KMAIL", "KWEB", "KPLZ", "KORT", "KSTRASSE"}},
};

// A date the program wrote reads back unchanged through SQLite's own date().
const char *const kBadDatesSql =
    "SELECT COUNT(*), MIN(TAGINDEX) FROM \"TAGEBUCH\" WHERE DATUM IS NULL "
    "OR typeof(DATUM) <> 'text' OR date(DATUM, '+0 days') IS NOT DATUM";
} // namespace

// Returns the first missing table, or "TABLE.COLUMN" for the first missing column, or empty when
// everything is there; a failing query counts as missing. For example, a KONTAKTE table without
// KMAIL gives "KONTAKTE.KMAIL".
QString MissingSchema(const QSqlDatabase &db) {
    for (const TableColumns &t : kSchema) {
        const QString table = QLatin1String(t.table);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // a view of that name has the columns but takes no row
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND "
                                   "name = '%1' COLLATE NOCASE")
                        .arg(table)) ||
            !q.next() || q.value(0).toInt() == 0)
            return table;
        q.finish();
        if (!q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table))) return table;
        QStringList present;
        while (q.next())
            present << q.value(1).toString().toUpper();
        if (present.isEmpty()) return table;
        for (const char *c : t.columns)
            if (!present.contains(QLatin1String(c)))
                return table + QLatin1Char('.') + QLatin1String(c);
    }
    return {};
}

namespace {
int progressHandler(void *context) {
    try {
        (*static_cast<const std::function<void()> *>(context))();
    } catch (...) {
        // an exception must not unwind through SQLite; the statement just goes on
    }
    // Returning 0 lets the statement go on; a nonzero value would make SQLite abort it as
    // interrupted.
    return 0;
}
} // namespace

// SQLite keeps only the pointer, so tick must outlive the connection's use of it; it is called
// about every 20000 virtual machine steps. A null or empty tick removes the handler.
void SetProgress(sqlite3 *db, const std::function<void()> *tick) {
    if (tick && *tick)
        sqlite3_progress_handler(db, 20000, &progressHandler,
                                 const_cast<std::function<void()> *>(tick));
    else
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
}

// valid stays false when stat fails. The time is in nanoseconds: 2 s and 500 ns give 2000000500.
Stand StandOf(const QString &fileName) {
    Stand s;
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0) return s;
    s.device = static_cast<quint64>(st.st_dev);
    s.inode = static_cast<quint64>(st.st_ino);
    s.size = static_cast<qint64>(st.st_size);
    s.mtimeNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.valid = true;
    return s;
}

// finished stays false when the file is not a regular file, cannot be opened, or the check was
// interrupted before it had an answer.
Result Interruptible::Run(const QString &fileName, const std::function<void()> &tick) {
    Result result;
    sqlite3 *db = nullptr;
    // a read-only open of a FIFO waits for a writer that never comes
    if (TDateiZugriff::IsOther(fileName)) return result;
    // the file, or an encrypted calendar's image in memory
    if (TSqlite::Oeffnen(fileName, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, &db) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return result;
    }
    // Waits up to 5 seconds for a lock held by another connection instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    SetProgress(db, &tick);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // An Interrupt() that came before the connection was registered must still stop the check.
        if (m_interrupted) {
            sqlite3_close(db);
            return result;
        }
        m_db = db;
    }
    const TSqlite::QuickCheckResult befund = TSqlite::QuickCheck(db);
    bool ok = befund.finished;
    // the first finding says enough; the others follow from it
    if (!befund.findings.isEmpty()) result.damage = befund.findings.first();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_errcode(db) == SQLITE_INTERRUPT) ok = false;
    // The date check runs only on a file that quick_check found sound and finished.
    if (ok && result.damage.isEmpty()) {
        st = nullptr;
        if (sqlite3_prepare_v2(db, kBadDatesSql, -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            result.badDates.count = sqlite3_column_int64(st, 0);
            result.badDates.firstIndex = sqlite3_column_int64(st, 1);
        } else if (sqlite3_errcode(db) == SQLITE_INTERRUPT) {
            ok = false;
        }
        sqlite3_finalize(st);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Unregistered under the lock before closing, so Interrupt() never reaches a closed
        // handle.
        m_db = nullptr;
        if (m_interrupted) ok = false;
    }
    sqlite3_close(db);
    // A damage finding is a complete answer even if the check was interrupted afterwards.
    result.finished = ok || !result.damage.isEmpty();
    return result;
}

void Interruptible::Interrupt() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_interrupted = true;
    if (m_db) sqlite3_interrupt(m_db);
}

Result Run(const QString &fileName, const std::function<void()> &tick) {
    Interruptible check;
    return check.Run(fileName, tick);
}

} // namespace TKalenderCheck

TKalenderPruefung::TKalenderPruefung(QObject *parent) : QObject(parent) {}

TKalenderPruefung::~TKalenderPruefung() {
    Cancel();
}

// The check object is shared with the thread, so it stays alive after Cancel() resets m_check; the
// captured generation identifies this run.
void TKalenderPruefung::Start(const QString &fileName) {
    Cancel();
    auto check = std::make_shared<TKalenderCheck::Interruptible>();
    m_check = check;
    const quint64 generation = ++m_generation;
    QPointer<TKalenderPruefung> self(this);
    m_thread = QThread::create([check, fileName, generation, self] {
        const TKalenderCheck::Result result = check->Run(fileName);
        // hand the result to the GUI thread; a cancelled or replaced check is dropped there
        QMetaObject::invokeMethod(
            qApp,
            [self, generation, fileName, result] {
                // Runs on the GUI thread; self is null when the object was deleted, and a changed
                // generation means the run was cancelled or replaced.
                if (!self || self->m_generation != generation) return;
                self->m_thread->wait();
                delete self->m_thread;
                self->m_thread = nullptr;
                self->m_check.reset();
                emit self->Finished(fileName, result);
            },
            Qt::QueuedConnection);
    });
    m_thread->start(QThread::LowPriority);
}

// Raising the generation drops any result already queued; waiting means no Run is still working
// when Cancel() returns.
void TKalenderPruefung::Cancel() {
    ++m_generation;
    if (m_check) m_check->Interrupt();
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_check.reset();
}
