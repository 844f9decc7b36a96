// The import engine on large inputs, each beside its floor:
//  (a) merging one calendar of 100 000 entries into another of 100 000 (half of them shared)
//      against SQLite alone: ATTACH + INSERT ... SELECT ... WHERE NOT EXISTS, in the same run;
//  (b) a Day One export of 10 000 entries into an empty calendar against Qt's
//      QJsonDocument::fromJson of the same file plus SQLite's inserts of its entries.
// Each run starts from a fresh copy of the target; copying is not timed.
#include "importabgleich.h"
#include "kaldatmod.h"
#include "optionclass.h"
#include "tagebuchstore.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimeZone>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

namespace {

// Each calendar that makeCalendar builds holds this many TAGEBUCH rows, and the merge floor
// subtracts it from the row count afterwards to get how many rows were added.
constexpr int kEntries = 100000;
// The number of entries written into the generated Day One JSON file.
constexpr int kDayOneEntries = 10000;

// Runs one or more statements and reports only success; SQLite's error message is dropped.
bool exec(sqlite3 *db, const QString &sql) {
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The text is "Eintrag <no>:" followed by 4 to 59 words drawn from the ten listed. Every draw
// advances rng, so two generators in the same state produce the same texts.
QString text(QRandomGenerator &rng, int no) {
    static const char *const words[] = {"Garten", "Wetter", "Arbeit", "Besuch", "Regen",
                                        "Sonne",  "Brief",  "Zug",    "Arzt",   "Einkauf"};
    QString t = QStringLiteral("Eintrag %1:").arg(no);
    const int n = int(rng.bounded(4, 60));
    for (int i = 0; i < n; ++i)
        t += QLatin1Char(' ') + QLatin1String(words[rng.bounded(10)]);
    // About one entry in four gets a literal backslash-n, two characters rather than a newline;
    // dayOneJson turns it into a real newline.
    if (rng.bounded(4) == 0) t += QStringLiteral("\\nNoch eine Zeile.");
    return t;
}

// A calendar with the program's schema and lookup indexes; entries 0 .. shared-1 are the same
// in every calendar made with the same seed for them, the rest are this calendar's own.
bool makeCalendar(TOptionClass &o, const QString &file, int shared, quint32 ownSeed) {
    // Removing the file first makes sqlite3_open create a fresh database instead of adding to an
    // old one.
    QFile::remove(file);
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK) return false;
    // The schema, rows and indexes go into one transaction; once ok turns false, each later step
    // is skipped.
    bool ok = exec(db, QStringLiteral("BEGIN;"));
    QStringList sql = {o.NutzerPragma(), o.ProgramPragma(), o.SQLTagCreate(), o.SQLKatCreate(),
                       o.SQLKonCreate(), o.SQLTagIndex(),   o.SQLKatIndex(),  o.SQLKonIndex()};
    sql += o.SQLKatInsert();
    for (const QString &s : sql)
        ok = ok && exec(db, s);
    sqlite3_stmt *ins = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO TAGEBUCH VALUES(?,?,?,?)", -1, &ins, nullptr) ==
                   SQLITE_OK;
    // Every calendar seeds common with 7, and it is drawn from only for rows below shared, so
    // those rows get the same day, category and text everywhere. For example, with shared=50000,
    // TAGEBUCH rows 1..50000 of A and B are identical, and the rest come from each calendar's own
    // seed.
    QRandomGenerator common(7u);
    QRandomGenerator own(ownSeed);
    for (int i = 0; ok && i < kEntries; ++i) {
        QRandomGenerator &rng = i < shared ? common : own;
        // The day falls within 12000 days of 1990-01-01, and the category lies between 1 and 22.
        const QDate day = QDate(1990, 1, 1).addDays(rng.bounded(12000));
        const int category = int(rng.bounded(1, 23));
        const QByteArray t = text(rng, i).toUtf8();
        const QByteArray d = day.toString(Qt::ISODate).toLatin1();
        // The first column is set explicitly to i+1, so row ids run from 1 to kEntries.
        sqlite3_bind_int64(ins, 1, i + 1);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because d and t go out of scope at the end
        // of the loop body.
        sqlite3_bind_text(ins, 2, d.constData(), int(d.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(ins, 3, category);
        sqlite3_bind_text(ins, 4, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(ins) == SQLITE_DONE;
        // Resetting lets the one prepared statement insert every row; the next iteration binds new
        // values.
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    // There are 200 contacts. The first 100 are named "Name 0".."Name 99" in every calendar, and
    // the rest are offset by the seed: with seed 11, i=150 becomes "Name 161".
    for (int i = 0; ok && i < 200; ++i)
        ok = exec(db, QStringLiteral("INSERT INTO KONTAKTE VALUES(%1,'Name %2','Vorname',1,"
                                     "'1970-01-01',NULL,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL);")
                          .arg(i + 1)
                          .arg(i < 100 ? i : int(ownSeed) + i));
    // The lookup indexes are created after the bulk insert, inside the same transaction.
    for (const QString &s : o.SQLTagLookupIndexes())
        ok = ok && exec(db, s);
    ok = ok && exec(db, QStringLiteral("COMMIT;"));
    sqlite3_close(db);
    return ok;
}

// QFile::copy does not overwrite an existing file, so the target is removed first.
bool copy(const QString &from, const QString &to) {
    QFile::remove(to);
    return QFile::copy(from, to);
}

// Returns -1 when the file cannot be opened or the count query fails.
qint64 count(const QString &file) {
    sqlite3 *db = nullptr;
    qint64 n = -1;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM TAGEBUCH", -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        // sqlite3_finalize and sqlite3_close accept a null handle, so this cleanup also runs after
        // a failed prepare or open.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

// SQLite alone: what the merge must do at least, with an exact text comparison.
bool floorMerge(const QString &target, const QString &source) {
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(target).constData(), &db) == SQLITE_OK;
    const QString attach = QStringLiteral("ATTACH '%1' AS quelle;").arg(source);
    // An entry is skipped only when its date, category and text all match exactly. TAGINDEX is
    // left out, so the target assigns new ids in source order. Contacts compare with IS, so NULL
    // matches NULL, and their id is inserted as NULL.
    ok = ok && exec(db, attach) && exec(db, QStringLiteral("BEGIN IMMEDIATE;")) &&
         exec(db, QStringLiteral(
                      "INSERT INTO main.TAGEBUCH(DATUM, KATEGORIE, EREIGNIS) SELECT s.DATUM, "
                      "s.KATEGORIE, s.EREIGNIS FROM quelle.TAGEBUCH s WHERE NOT EXISTS (SELECT 1 "
                      "FROM main.TAGEBUCH t WHERE t.DATUM = s.DATUM AND t.KATEGORIE = "
                      "s.KATEGORIE AND t.EREIGNIS = s.EREIGNIS) ORDER BY s.TAGINDEX;")) &&
         exec(db, QStringLiteral("INSERT INTO main.KONTAKTE SELECT NULL, KNAME, KVORN, KKATEG, "
                                 "KGEB, KNOTIZ, KFEMME, KPRIVAT, KTEL, KFUNK, KMAIL, KWEB, KPLZ, "
                                 "KORT, KSTRASSE FROM quelle.KONTAKTE k WHERE NOT EXISTS (SELECT "
                                 "1 FROM main.KONTAKTE z WHERE z.KNAME IS k.KNAME AND z.KVORN IS "
                                 "k.KVORN AND z.KGEB IS k.KGEB);")) &&
         exec(db, QStringLiteral("COMMIT;"));
    sqlite3_close(db);
    return ok;
}

// A and B are built with seeds 11 and 23 and share half their entries. Each iteration merges B
// into a fresh copy of A with TImport::Zusammenfuehren, then does the same with floorMerge on
// another fresh copy.
void BM_ImportMergeCalendars(benchmark::State &state) {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tavolin-bench-import-XXXXXX"));
    TOptionClass o;
    const QString a = dir.filePath(QStringLiteral("A.db"));
    const QString b = dir.filePath(QStringLiteral("B.db"));
    const QString work = dir.filePath(QStringLiteral("Arbeit.db"));
    if (!makeCalendar(o, a, kEntries / 2, 11u) || !makeCalendar(o, b, kEntries / 2, 23u)) {
        state.SkipWithError("cannot make the calendars");
        return;
    }
    double ours = 0, floor = 0;
    qint64 added = 0, floorAdded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Copying happens while timing is paused, so only the merge is measured.
        copy(a, work);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        try {
            // Only the last iteration's count is kept for the added counter.
            added = TImport::Zusammenfuehren(o, b, work).Eintraege;
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            return;
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        // With UseManualTime, the benchmark reports this QElapsedTimer value in seconds instead of
        // its own clock.
        state.SetIterationTime(ms / 1000.0);
        ours += ms;

        // The floor runs while timing is paused and is measured only by t, so it feeds the
        // counters but not the reported iteration time.
        state.PauseTiming();
        copy(a, work);
        t.start();
        if (!floorMerge(work, b)) {
            state.SkipWithError("the floor failed");
            return;
        }
        floor += double(t.nsecsElapsed()) / 1e6;
        // The copy started with kEntries rows, so the rows beyond that are the ones the floor took
        // from B.
        floorAdded = count(work) - kEntries;
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["tavolin_ms"] = ours / n;
    state.counters["sqlite_ms"] = floor / n;
    // The ratio compares averages: for example, 300 ms against 200 ms gives 1.5, within the goal
    // of 2 in the label.
    state.counters["ratio_to_sqlite"] = floor > 0 ? ours / floor : 0;
    state.counters["added"] = double(added);
    state.counters["sqlite_added"] = double(floorAdded);
    state.SetLabel("2 x 100000 entries, half shared; goal <= 2 x SQLite");
}

// The generator is seeded with 5, so every run produces the same file. Creation dates fall within
// 300 million seconds, about 9.5 years, after 2015-01-01 UTC. Every third entry, starting at 0,
// uses New York time, every fifth is tagged "anderes", and every tenth has one photo.
QByteArray dayOneJson() {
    QRandomGenerator rng(5u);
    QJsonArray entries;
    const QDateTime start(QDate(2015, 1, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < kDayOneEntries; ++i) {
        QJsonObject e;
        e.insert(QStringLiteral("uuid"), QString::number(i));
        e.insert(QStringLiteral("creationDate"),
                 start.addSecs(qint64(rng.bounded(300000000))).toString(Qt::ISODate));
        e.insert(QStringLiteral("timeZone"), i % 3 ? QStringLiteral("Europe/Berlin")
                                                   : QStringLiteral("America/New_York"));
        // This shares rng with the dates, so each entry's text depends on the draws before it.
        e.insert(QStringLiteral("text"), text(rng, i).replace(QStringLiteral("\\n"),
                                                              QStringLiteral("\n")));
        e.insert(QStringLiteral("tags"), QJsonArray({i % 5 ? QStringLiteral("Urlaub")
                                                           : QStringLiteral("anderes")}));
        if (i % 10 == 0)
            e.insert(QStringLiteral("photos"),
                     QJsonArray({QJsonObject{{QStringLiteral("identifier"), QStringLiteral("p")}}}));
        entries.append(e);
    }
    QJsonObject root;
    root.insert(QStringLiteral("metadata"), QJsonObject{{QStringLiteral("version"), "1.0"}});
    root.insert(QStringLiteral("entries"), entries);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Qt's JSON reader and SQLite's inserts alone: the least a Day One import must do.
bool floorDayOne(const QString &target, const QString &json) {
    QFile f(json);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(target).constData(), &db) == SQLITE_OK &&
              exec(db, QStringLiteral("BEGIN IMMEDIATE;"));
    sqlite3_stmt *ins = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO TAGEBUCH(DATUM, KATEGORIE, EREIGNIS) "
                                      "VALUES(?,?,?)",
                                  -1, &ins, nullptr) == SQLITE_OK;
    // If the file is not valid JSON, doc holds no object, the entry list is empty and only the
    // empty transaction commits.
    const QJsonArray entries = doc.object().value(QStringLiteral("entries")).toArray();
    for (const QJsonValue &v : entries) {
        if (!ok) break;
        const QJsonObject e = v.toObject();
        // The first ten characters of creationDate are the UTC date as written; the timeZone field
        // is ignored, and every entry gets category 1.
        const QByteArray d = e.value(QStringLiteral("creationDate")).toString().left(10).toLatin1();
        const QByteArray t = e.value(QStringLiteral("text")).toString().toUtf8();
        sqlite3_bind_text(ins, 1, d.constData(), int(d.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(ins, 2, 1);
        sqlite3_bind_text(ins, 3, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(ins) == SQLITE_DONE;
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    ok = ok && exec(db, QStringLiteral("COMMIT;"));
    sqlite3_close(db);
    return ok;
}

// The target is a calendar made with no shared entries and then emptied, so every iteration
// imports all 10000 entries into the same schema.
void BM_ImportDayOne(benchmark::State &state) {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tavolin-bench-dayone-XXXXXX"));
    TOptionClass o;
    const QString empty = dir.filePath(QStringLiteral("Leer.db"));
    const QString work = dir.filePath(QStringLiteral("Arbeit.db"));
    const QString json = dir.filePath(QStringLiteral("Journal.json"));
    {
        QFile f(json);
        const QByteArray data = dayOneJson();
        if (!makeCalendar(o, empty, 0, 1u) || !f.open(QIODevice::WriteOnly) ||
            f.write(data) != data.size()) {
            state.SkipWithError("cannot make the files");
            return;
        }
    }
    // the empty calendar: its generated entries go, its schema and indexes stay
    {
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(empty).constData(), &db);
        exec(db, QStringLiteral("DELETE FROM TAGEBUCH; DELETE FROM KONTAKTE; VACUUM;"));
        sqlite3_close(db);
    }
    double ours = 0, floor = 0;
    qint64 added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        copy(empty, work);
        // The store opens outside the timed region, and the import runs on its connection.
        Tkdmod kdmod;
        TTagebuchStore store(o);
        store.setDataModule(&kdmod);
        store.Open(work);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        try {
            TImport imp(o, store.Connection());
            // The preview step falls inside the timed region, so the figure covers loading,
            // previewing and importing.
            imp.Laden(TImportArt::DayOne, json);
            imp.Vorschau();
            added = imp.Importieren().Eintraege;
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            return;
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        ours += ms;

        state.PauseTiming();
        // The store is closed before copy replaces its file with the empty calendar.
        store.Close();
        copy(empty, work);
        t.start();
        if (!floorDayOne(work, json)) {
            state.SkipWithError("the floor failed");
            return;
        }
        floor += double(t.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["tavolin_ms"] = ours / n;
    state.counters["qt_json_and_sqlite_ms"] = floor / n;
    state.counters["ratio_to_floor"] = floor > 0 ? ours / floor : 0;
    state.counters["added"] = double(added);
    state.SetLabel("Day One, 10000 entries; goal <= 1.5 x floor");
}

} // namespace

// Each benchmark runs exactly three iterations and reports the manually set times in milliseconds.
BENCHMARK(BM_ImportMergeCalendars)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ImportDayOne)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
