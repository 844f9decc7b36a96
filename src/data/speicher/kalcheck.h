#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QThread>
#include <functional>
#include <memory>
#include <mutex>

#include "kalstand.h"

struct sqlite3;

// Checks of a calendar file that need no window: is it whole, does it have what the
// program reads and writes, are its rows usable.
namespace TKalenderCheck {

// The tables and columns the program works with; the first one missing as "TABLE" or
// "TABLE.COLUMN", empty when the calendar has all of them.
QString MissingSchema(const QSqlDatabase &db);

// Diary rows whose date is not a valid yyyy-mm-dd: such a row belongs to no day.
struct BadDates {
    qint64 count = 0;
    qint64 firstIndex = 0;
};

// Result of the whole-file check.
struct Result {
    bool finished = false; // false when interrupted or the file could not be read
    QString damage;        // empty when SQLite found nothing wrong
    BadDates badDates;
};

// Runs PRAGMA quick_check and the date check on an own read-only connection. Thread-safe
// apart from the handle hand-over, which `Interruptible` guards.
class Interruptible {
public:
    Result Run(const QString &fileName, const std::function<void()> &tick = {});
    // Ends a running check as soon as SQLite looks at its interrupt flag.
    void Interrupt();

private:
    std::mutex m_mutex;
    sqlite3 *m_db = nullptr;
    bool m_interrupted = false;
};

// The same on the calling thread; for small files, where the check takes no noticeable time.
// `tick`, when given, is called every few thousand SQLite steps, so a caller on the GUI
// thread can keep its window painted while a large file is checked.
Result Run(const QString &fileName, const std::function<void()> &tick = {});

// Calls `tick` every few thousand steps of the statements run on `db` until it is removed
// with `tick` empty. The handler swallows every exception of `tick`.
void SetProgress(sqlite3 *db, const std::function<void()> *tick);

} // namespace TKalenderCheck

Q_DECLARE_METATYPE(TKalenderCheck::Result)

// Runs the whole-file check of a large calendar beside the GUI thread, so the window
// stays usable; `Finished` arrives on the GUI thread.
class TKalenderPruefung : public QObject {
    Q_OBJECT

public:
    explicit TKalenderPruefung(QObject *parent = nullptr);
    ~TKalenderPruefung() override;

    // Starts checking `fileName`; a check still running is ended first.
    void Start(const QString &fileName);
    // Ends a running check; its result is dropped.
    void Cancel();
    bool isRunning() const { return m_thread != nullptr; }

signals:
    void Finished(const QString &fileName, const TKalenderCheck::Result &result);

private:
    std::shared_ptr<TKalenderCheck::Interruptible> m_check;
    QThread *m_thread = nullptr;
    quint64 m_generation = 0;
};
