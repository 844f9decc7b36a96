#include "suchabfrage.h"

#include "dateizugriff.h"
#include "optionclass.h"
#include "sqlite.h"
#include "tavolinerror.h"

#include <QFile>
#include <QStringList>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace {

// --- the work on a connection of its own ---

QString sqliteMessage(sqlite3 *db) {
    return TSqlite::ErrorText(db);
}

// One connection to the calendar file, closed with the object.
class TEigeneVerbindung {
public:
    TEigeneVerbindung(const QString &file, bool write, TSuchSteuerung &steuerung)
        : m_steuerung(steuerung) {
        if (TDateiZugriff::IsOther(file)) throw TavolinError(TDateiZugriff::NotRegularText(file));
        const int flags =
            (write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
        // the file, or an encrypted calendar's image in memory
        if (TSqlite::Oeffnen(file, flags, &m_db) != SQLITE_OK) {
            const QString message = sqliteMessage(m_db);
            sqlite3_close(m_db);
            m_db = nullptr;
            throw TavolinError(message);
        }
        sqlite3_busy_timeout(m_db, 5000);
        m_steuerung.Verbinde(m_db);
        // SQLite forgets an interrupt that came while no statement ran
        if (m_steuerung.Abgebrochen()) {
            m_steuerung.Verbinde(nullptr);
            sqlite3_close(m_db);
            m_db = nullptr;
            throw TAbbruch();
        }
    }
    ~TEigeneVerbindung() {
        m_steuerung.Verbinde(nullptr);
        sqlite3_close(m_db);
    }
    TEigeneVerbindung(const TEigeneVerbindung &) = delete;
    TEigeneVerbindung &operator=(const TEigeneVerbindung &) = delete;

    sqlite3 *db() const { return m_db; }

    // A failed step: stopped on request, or an error with SQLite's message.
    [[noreturn]] void Fehler() const {
        if (m_steuerung.Abgebrochen()) throw TAbbruch();
        throw TavolinError(sqliteMessage(m_db));
    }
    void Exec(const char *sql) const {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fehler();
    }

private:
    sqlite3 *m_db = nullptr;
    TSuchSteuerung &m_steuerung;
};

class TAnweisung {
public:
    TAnweisung(const TEigeneVerbindung &c, const QString &sql) : m_conn(c) {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(c.db(), utf8.constData(), static_cast<int>(utf8.size()), &m_st,
                               nullptr) != SQLITE_OK)
            c.Fehler();
    }
    ~TAnweisung() { sqlite3_finalize(m_st); }
    TAnweisung(const TAnweisung &) = delete;
    TAnweisung &operator=(const TAnweisung &) = delete;

    void Bind(int slot, const QVariant &v) {
        int rc = SQLITE_OK;
        const int type = v.metaType().id();
        if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt)
            rc = sqlite3_bind_int64(m_st, slot, v.toLongLong());
        else {
            const QByteArray text = v.toString().toUtf8();
            rc = sqlite3_bind_text(m_st, slot, text.constData(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) m_conn.Fehler();
    }
    void Bind(int slot, qint64 v) {
        if (sqlite3_bind_int64(m_st, slot, v) != SQLITE_OK) m_conn.Fehler();
    }
    // true for a row, false at the end
    bool Step() {
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        m_conn.Fehler();
    }
    void Reset() { sqlite3_reset(m_st); }
    sqlite3_stmt *st() const { return m_st; }

private:
    const TEigeneVerbindung &m_conn;
    sqlite3_stmt *m_st = nullptr;
};

// tavolin_stand(TAGINDEX): true; tells how far a scan in key order has come, and ends it when
// the work was told to stop.
struct TStand {
    TSuchSteuerung *steuerung;
    double hoechster;
};
void standFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    const auto *stand = static_cast<const TStand *>(sqlite3_user_data(ctx));
    if (stand->steuerung->Abgebrochen()) {
        sqlite3_result_error(ctx, "abgebrochen", -1);
        return;
    }
    if (stand->hoechster > 0)
        stand->steuerung->setPromille(
            static_cast<int>(sqlite3_value_double(argv[0]) * 1000.0 / stand->hoechster));
    sqlite3_result_int(ctx, 1);
}

// One hit packed for sorting: DATUM as yyyymmdd and KATEGORIE in the upper half, the key in
// the lower, each with its sign bit flipped, so comparing the halves as unsigned numbers sorts
// by date, category and key. Sixteen bytes a hit keep half a million hits small and quick.
struct TSortTreffer {
    std::uint64_t oben = 0;
    std::uint64_t unten = 0;
    bool operator<(const TSortTreffer &o) const {
        return oben != o.oben ? oben < o.oben : unten < o.unten;
    }
    qint64 key() const { return static_cast<qint64>(unten ^ (std::uint64_t{1} << 63)); }
};

// The hit of the statement's row (key, DATUM, KATEGORIE), when DATUM is an ISO date text and
// KATEGORIE an integer of 32 bits, as the program writes them: the digits of such dates in a
// row compare as their texts do.
std::optional<TSortTreffer> sortTreffer(sqlite3_stmt *st) {
    if (sqlite3_column_type(st, 1) != SQLITE_TEXT || sqlite3_column_type(st, 2) != SQLITE_INTEGER)
        return std::nullopt;
    const unsigned char *d = sqlite3_column_text(st, 1);
    if (sqlite3_column_bytes(st, 1) != 10 || d[4] != '-' || d[7] != '-') return std::nullopt;
    std::uint32_t datum = 0;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (d[i] < '0' || d[i] > '9') return std::nullopt;
        datum = datum * 10 + static_cast<std::uint32_t>(d[i] - '0');
    }
    const qint64 kategorie = sqlite3_column_int64(st, 2);
    if (kategorie < std::numeric_limits<std::int32_t>::min() ||
        kategorie > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    const auto kat = static_cast<std::uint32_t>(static_cast<std::int32_t>(kategorie)) ^ 0x80000000u;
    return TSortTreffer{(std::uint64_t{datum} << 32) | kat,
                        static_cast<std::uint64_t>(sqlite3_column_int64(st, 0)) ^
                            (std::uint64_t{1} << 63)};
}

// Runs one change statement for every key, in one transaction.
qint64 jeSchluessel(const QString &file, const QString &sql, const QVariant &wert,
                    const std::vector<qint64> &keys, TSuchSteuerung &steuerung) {
    TEigeneVerbindung c(file, true, steuerung);
    c.Exec("BEGIN IMMEDIATE;");
    qint64 changed = 0;
    try {
        TAnweisung st(c, sql);
        const int keySlot = 2;
        if (wert.isValid()) st.Bind(1, wert);
        const std::size_t n = keys.size();
        for (std::size_t i = 0; i < n; ++i) {
            st.Bind(keySlot, keys[i]);
            st.Step();
            st.Reset();
            changed += sqlite3_changes(c.db());
            if ((i & 1023) == 0) {
                if (steuerung.Abgebrochen()) throw TAbbruch();
                steuerung.setPromille(static_cast<int>(i * 1000 / n));
            }
        }
        steuerung.setPromille(1000);
        c.Exec("COMMIT;");
    } catch (...) { // an error or a stop: nothing of it stays
        sqlite3_exec(c.db(), "ROLLBACK;", nullptr, nullptr, nullptr);
        throw;
    }
    return changed;
}

} // namespace

QString TSuchAbfrage::TextBedingung(const TOptionClass &options) {
    return options.TagColEreignis() + QStringLiteral(" LIKE ?");
}

TSuchBedingung TSuchAbfrage::BuildWhere(const TOptionClass &options, const TSuchKriterien &k) {
    TSuchBedingung b;
    QStringList parts;
    if (k.Datum) {
        const QString col = options.TagColDatum();
        const QString von = TOptionClass::SqlDate(k.Von);
        switch (k.Vergleich) {
        case TSuchKriterien::VonBis:
            parts << col + QStringLiteral(" >= ") + von + QStringLiteral(" AND ") + col +
                         QStringLiteral(" <= ") + TOptionClass::SqlDate(k.Bis);
            break;
        case TSuchKriterien::Groesser:
            parts << col + QStringLiteral(" > ") + von;
            break;
        case TSuchKriterien::Gleich:
            parts << col + QStringLiteral(" = ") + von;
            break;
        case TSuchKriterien::Kleiner:
            parts << col + QStringLiteral(" < ") + von;
            break;
        }
    }
    if (k.Kategorie)
        parts << options.TagColKategorie() +
                     TOptionClass::Format(QStringLiteral(" = '%d'"), {k.KategoriePos + 1});
    if (k.Ereignis && !k.Text.isEmpty()) {
        parts << TextBedingung(options);
        b.Werte << LikePattern(k.Text);
    }
    b.Where = parts.join(QStringLiteral(" AND "));
    return b;
}

QString TSuchAbfrage::LikePattern(const QString &text) {
    return QLatin1Char('%') + text + QLatin1Char('%');
}
// --- work beside the GUI thread ---

void TSuchSteuerung::Abbrechen() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_abbrechen = true;
    if (m_db) sqlite3_interrupt(m_db);
}

void TSuchSteuerung::Verbinde(sqlite3 *db) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_db = db;
    if (m_db && m_abbrechen) sqlite3_interrupt(m_db);
}

std::vector<qint64> TSuchArbeit::Treffer(const QString &file, const TOptionClass &options,
                                         const TSuchBedingung &b, TSuchSteuerung &steuerung) {
    steuerung.setPromille(0);
    TEigeneVerbindung c(file, false, steuerung);
    // one pass over the table gains nothing from a large page cache, which only costs
    // allocations; a rare sort by SQLite stays in memory. No memory map either: it saves the
    // copies of the pages read but costs as much again in page faults and cache misses.
    c.Exec("PRAGMA temp_store = MEMORY;");
    TSuchAbfrage::RegisterUnicodeLike(c.db());
    const QString key = options.TagColIndex();
    const QString table = options.TagTabName();
    TStand stand{&steuerung, 0};
    {
        TAnweisung max(c, QStringLiteral("SELECT MAX(") + key + QStringLiteral(") FROM ") + table);
        if (max.Step()) stand.hoechster = sqlite3_column_double(max.st(), 0);
    }
    if (sqlite3_create_function_v2(c.db(), "tavolin_stand", 1, SQLITE_UTF8, &stand, &standFunction,
                                   nullptr, nullptr, nullptr) != SQLITE_OK)
        c.Fehler();
    // without a condition the table's own order (TAGINDEX is its row id; a bare key query
    // would use any index)
    // The progress function is asked at every 4096th key only: a call for each row costs more
    // than the test of the key's bits. Stopping does not wait for it (SQLite's interrupt).
    const QString scan = QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ((") + key +
                         QStringLiteral(" & 4095) <> 0 OR tavolin_stand(") + key +
                         QStringLiteral("))");
    if (b.Where.isEmpty()) {
        TAnweisung st(c, QStringLiteral("SELECT ") + key + scan + QStringLiteral(" ORDER BY ") + key);
        std::vector<qint64> keys;
        while (st.Step())
            keys.push_back(sqlite3_column_int64(st.st(), 0));
        steuerung.setPromille(1000);
        return keys;
    }
    // With a condition the hits go in DATUM, KATEGORIE order. One scan is faster than walking
    // the date index and fetching every row on its own (the + keeps SQLite from that), and
    // SQLite's sorter costs about half the scan again, so the hits are sorted here.
    const QString where = QStringLiteral(" AND (") + b.Where + QLatin1Char(')');
    std::vector<TSortTreffer> hits;
    // room for as many hits as the table has keys, up to two million: growing by copies costs
    // page faults and copying that are a tenth of the whole search at half a million hits
    hits.reserve(static_cast<std::size_t>(std::clamp(stand.hoechster, 0.0, 2097152.0)));
    bool gepackt = true;
    {
        TAnweisung st(c, QStringLiteral("SELECT ") + key + QStringLiteral(", ") +
                             options.TagColDatum() + QStringLiteral(", ") +
                             options.TagColKategorie() + scan + where);
        for (int i = 0; i < b.Werte.size(); ++i)
            st.Bind(i + 1, b.Werte.at(i));
        while (gepackt && st.Step()) {
            const std::optional<TSortTreffer> h = sortTreffer(st.st());
            if (h)
                hits.push_back(*h);
            else
                gepackt = false;
        }
        if (!gepackt) hits.clear();
    }
    std::vector<qint64> keys;
    if (!gepackt) {
        // a date or category the program does not write: SQLite's own order for every value
        steuerung.setPromille(0);
        TAnweisung st(c, QStringLiteral("SELECT ") + key + scan + where +
                             QStringLiteral(" ORDER BY +") + options.TagColDatum() +
                             QStringLiteral(", +") + options.TagColKategorie());
        for (int i = 0; i < b.Werte.size(); ++i)
            st.Bind(i + 1, b.Werte.at(i));
        while (st.Step())
            keys.push_back(sqlite3_column_int64(st.st(), 0));
    } else {
        if (steuerung.Abgebrochen()) throw TAbbruch();
        // equal date and category stay in the order of their keys
        std::sort(hits.begin(), hits.end());
        keys.reserve(hits.size());
        for (const TSortTreffer &h : hits)
            keys.push_back(h.key());
    }
    steuerung.setPromille(1000);
    return keys;
}

qint64 TSuchArbeit::Loeschen(const QString &file, const TOptionClass &options,
                             const std::vector<qint64> &keys, TSuchSteuerung &steuerung) {
    return jeSchluessel(file,
                        QStringLiteral("DELETE FROM \"") + options.TagTabName() +
                            QStringLiteral("\" WHERE ") + options.TagColIndex() +
                            QStringLiteral(" = ?2;"),
                        QVariant(), keys, steuerung);
}

qint64 TSuchArbeit::KategorieSetzen(const QString &file, const TOptionClass &options,
                                    const std::vector<qint64> &keys, int category,
                                    TSuchSteuerung &steuerung) {
    return jeSchluessel(file,
                        QStringLiteral("UPDATE \"") + options.TagTabName() +
                            QStringLiteral("\" SET ") + options.TagColKategorie() +
                            QStringLiteral(" = ?1 WHERE ") + options.TagColIndex() +
                            QStringLiteral(" = ?2;"),
                        QVariant(category), keys, steuerung);
}
