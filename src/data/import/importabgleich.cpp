/*
 * Compares the entries and contacts of another source with the open calendar and adds those the
 * calendar lacks. A load step (Laden, LadenDaten, LadenKalender or LadenKopie) attaches the source
 * as the schema quelle and records its unusable rows as problems; Vorschau then fills temp tables
 * with the source rows that have no match in main, and Importieren copies exactly those in one
 * transaction with indexes above the current highest. Progress runs in thousandths: loading up to
 * 300, comparing up to 600, writing up to 1000, with SQLite's progress handler moving it inside
 * long statements. Verwerfen, reached from every load and from the destructor, clears the state,
 * drops the temp tables and detaches the source; Zusammenfuehren runs the three steps on a
 * connection of its own to a target file.
 */
#include "importabgleich.h"

#include "dateizugriff.h"
#include "importtext.h"
#include "kalcheck.h"
#include "kaldatmod.h"
#include "optionclass.h"
#include "sqlite.h"

#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <sqlite3.h>

// Appends the comparable form of a stored text to out: stored escapes are undone, NUL bytes
// dropped, CR and CRLF each become one LF, and trailing bytes below 33 (controls and blanks) are
// cut. The trim stops at the size out had on entry, so only what this call appended is touched.
// Example: "a\r\nb \r" gives "a\nb \n" and then "a\nb".
void ImportText::Norm(QByteArrayView stored, QByteArray &out) {
    const qsizetype start = out.size();
    QByteArray plain;
    TOptionClass::UnescapeStoredUtf8(stored, plain);
    out.reserve(start + plain.size());
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const char c = plain.at(i);
        if (c == '\0') continue;
        if (c == '\r') {
            out.append('\n');
            // The LF of a CRLF is skipped, so CRLF and a lone CR both give exactly one LF.
            if (i + 1 < plain.size() && plain.at(i + 1) == '\n') ++i;
            continue;
        }
        out.append(c);
    }
    qsizetype end = out.size();
    while (end > start && static_cast<unsigned char>(out.at(end - 1)) < 33)
        --end;
    out.truncate(end);
}

namespace {

// tavolin_norm(text): the comparable form of a stored text. Most texts are already in it.
void normFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    // NULL, numbers and blobs pass through unchanged, so comparisons on them stay as SQLite makes
    // them.
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    // A text without backslash, CR or NUL whose last byte is not a control or blank is taken as
    // already in normal form and returned without copying; the n == 0 test keeps p[n - 1] from
    // being read on an empty text.
    const bool plain = n == 0 || (static_cast<unsigned char>(p[n - 1]) >= 33 &&
                                  !std::memchr(p, '\\', size_t(n)) &&
                                  !std::memchr(p, '\r', size_t(n)) && !std::memchr(p, 0, size_t(n)));
    if (plain) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    QByteArray out;
    ImportText::Norm(QByteArrayView(p, n), out);
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the local QByteArray is freed.
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// tavolin_rein(text): a text without NUL, which SQLite would keep but the program drops.
void reinFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    // Only texts that really hold a NUL are copied; all others are returned as they are.
    if (!std::memchr(p, 0, size_t(n))) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    QByteArray out;
    out.reserve(n);
    // Every byte but NUL is kept: the 3-byte text "a", NUL, "b" becomes "ab".
    for (int i = 0; i < n; ++i)
        if (p[i]) out.append(p[i]);
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// One statement on the native connection.
class Anweisung {
public:
    // Prepares at construction and throws the connection's error on failure; the destructor
    // finalizes, so the statement is freed also when a later step throws.
    Anweisung(sqlite3 *db, const QString &sql) : m_db(db) {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_st, nullptr) !=
            SQLITE_OK) {
            // Whatever prepare left is finalized here, because a constructor that throws never
            // runs the destructor.
            sqlite3_finalize(m_st);
            m_st = nullptr;
            throw TSqlite::Error(db);
        }
    }
    ~Anweisung() { sqlite3_finalize(m_st); }
    Anweisung(const Anweisung &) = delete;
    Anweisung &operator=(const Anweisung &) = delete;
    void bind(int slot, qint64 v) { sqlite3_bind_int64(m_st, slot, v); }
    // SQLITE_TRANSIENT makes SQLite keep its own copy, so a temporary QByteArray may be passed.
    void bind(int slot, const QByteArray &text) {
        sqlite3_bind_text(m_st, slot, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    // True for a row, false at the end; any other result, including the interrupt caused by the
    // progress handler, is thrown as the connection's error.
    bool next() {
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw TSqlite::Error(m_db);
    }
    // Steps once and resets, so a statement without result rows can be bound and run again, as the
    // insert loop in LadenDaten does.
    void run() {
        next();
        sqlite3_reset(m_st);
    }
    void reset() { sqlite3_reset(m_st); }
    qint64 int64(int col) const { return sqlite3_column_int64(m_st, col); }
    bool isNull(int col) const { return sqlite3_column_type(m_st, col) == SQLITE_NULL; }
    // A NULL column gives a null QString.
    QString text(int col) const {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_st, col));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_st, col)) : QString();
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_st = nullptr;
};

// First column of the first row as an integer; no row gives 0, and a NULL value also reads as 0.
qint64 zahl(sqlite3 *db, const QString &sql) {
    Anweisung a(db, sql);
    return a.next() ? a.int64(0) : 0;
}

// A source entry the calendar can take: a real day of the years 1583 to 9999 in the stored
// form, a category the calendar has. `s` is the source's alias.
QString gueltig(qint64 kategorien) {
    // date(x, '+0 days') IS x holds only when x already is a real day written as YYYY-MM-DD, so
    // '2023-02-30' or '2023-2-3' fail. The category must be stored as an integer from 1 to the
    // given number: with 22, the value 23 or the text '5' fails.
    return QStringLiteral("(typeof(s.DATUM) = 'text' AND date(s.DATUM, '+0 days') IS s.DATUM "
                          "AND s.DATUM >= '1583-01-01' AND typeof(s.KATEGORIE) = 'integer' "
                          "AND s.KATEGORIE BETWEEN 1 AND %1)")
        .arg(kategorien);
}

// The contact columns Importieren copies besides the index; the same list serves as target columns
// and, prefixed with k., as source columns.
const char *const kKontaktSpalten =
    "KNAME, KVORN, KKATEG, KGEB, KNOTIZ, KFEMME, KPRIVAT, KTEL, KFUNK, KMAIL, KWEB, KPLZ, KORT, "
    "KSTRASSE";

// German digit grouping: 12345 becomes "12.345".
QString counted(qint64 n) {
    return QLocale(QLocale::German).toString(n);
}

// The problems of one year: counted, the first few kept as reasons.
void zumJahr(std::map<int, TImportJahr> &jahre, const TImportProblem &p) {
    // The year's record is made on first use; problems without a known year are filed under year
    // 0.
    TImportJahr &j = jahre[p.Jahr];
    j.Jahr = p.Jahr;
    ++j.Unlesbar;
    // Every problem is counted, but only the first GruendeProJahr of a year are kept as text.
    if (j.Gruende.size() < TImport::GruendeProJahr)
        j.Gruende << (p.Wo.isEmpty() ? p.Warum : p.Wo + QStringLiteral(": ") + p.Warum);
}

// Steps of the whole job, in thousandths.
constexpr qint64 kGanz = 1000;

// Own connection to a calendar file that the merge writes, checked as opening checks.
class ZielVerbindung {
public:
    // The connection name contains the object's address, so two target connections at once do not
    // clash.
    ZielVerbindung(const TOptionClass &options, const QString &datei)
        : m_name(QStringLiteral("import_ziel_%1").arg(quintptr(this), 0, 16)) {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        try {
            Tkdmod::Connect(m_db, datei, false, false);
            sqlite3 *h = TSqlite::Handle(m_db);
            // A file with another user_version or application_id, or with a missing part of the
            // schema, is refused before anything is written to it.
            if (zahl(h, QStringLiteral("PRAGMA user_version;")) != options.NutzerID() ||
                zahl(h, QStringLiteral("PRAGMA application_id;")) != options.ProgrammID())
                throw TavolinError(
                    TImport::tr("„%1“ ist kein Kalender von Tavolin; es wurde nichts verändert.",
                                "err_import_ziel_kein_kalender")
                        .arg(QFileInfo(datei).fileName()),
                    TFehlerArt::KeinKalender);
            const QString missing = TKalenderCheck::MissingSchema(m_db);
            if (!missing.isEmpty())
                throw TavolinError(TImport::tr("Dem Kalender „%1“ fehlt „%2“; es wurde nichts "
                                               "verändert.",
                                               "err_import_ziel_schema")
                                       .arg(QFileInfo(datei).fileName(), missing));
        } catch (...) {
            // Closes and removes the connection before rethrowing, since the destructor does not
            // run when the constructor throws.
            schliessen();
            throw;
        }
    }
    ~ZielVerbindung() { schliessen(); }
    ZielVerbindung(const ZielVerbindung &) = delete;
    ZielVerbindung &operator=(const ZielVerbindung &) = delete;
    const QSqlDatabase &db() const { return m_db; }

private:
    // The handle is reset before removeDatabase, because Qt keeps a connection and warns while a
    // QSqlDatabase still refers to it.
    void schliessen() {
        if (m_db.isOpen()) m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    QString m_name;
    QSqlDatabase m_db;
};

} // namespace

// SQLite's progress handler while a statement of the import runs: moves the progress on and
// stops the statement when the caller says so.
class TImportFortschritt {
public:
    // The handler is active for the lifetime of this object; SQLite calls it about every 2000
    // virtual machine instructions of any statement on the connection, and the destructor removes
    // it.
    explicit TImportFortschritt(TImport &imp) : m_imp(imp) {
        if (sqlite3 *h = m_imp.Handle()) sqlite3_progress_handler(h, 2000, &handler, &m_imp);
    }
    ~TImportFortschritt() {
        if (sqlite3 *h = m_imp.Handle()) sqlite3_progress_handler(h, 0, nullptr, nullptr);
    }
    TImportFortschritt(const TImportFortschritt &) = delete;
    TImportFortschritt &operator=(const TImportFortschritt &) = delete;

private:
    static int handler(void *user) {
        auto *imp = static_cast<TImport *>(user);
        // Without a callback a statement is never stopped.
        if (!imp->m_progress) return 0;
        ++imp->m_ticks;
        // no end is known inside a statement: approach the step's end without reaching it
        const qint64 span = imp->m_bis - imp->m_von;
        // Example: in the step from 300 to 600, 64 ticks give 600 − 150 = 450 and 192 ticks give
        // 600 − 75 = 525; the value keeps rising but never reaches the step's end.
        const qint64 done = imp->m_von + span - span * 64 / (64 + imp->m_ticks);
        try {
            // An exception must not cross SQLite's C frames, so one thrown by the callback is
            // swallowed and taken as a stop.
            if (imp->m_progress(done, kGanz)) return 0;
        } catch (...) {
        }
        // A non-zero return makes SQLite abort the statement with an interrupt; m_gestoppt lets
        // Fehlschlag and Importieren turn that error into TAbbruch.
        imp->m_gestoppt = true;
        return 1;
    }
    TImport &m_imp;
};

// Needs an open connection and registers tavolin_norm and tavolin_rein on it, which the comparison
// and the insert statements call.
TImport::TImport(const TOptionClass &options, const QSqlDatabase &ziel)
    : m_options(options), m_db(ziel) {
    sqlite3 *h = Handle();
    if (!h) throw TavolinError(tr("Kein Kalender geöffnet.", "err_import_nicht_offen"));
    // SQLITE_DETERMINISTIC tells SQLite that equal inputs give equal results, which holds for both
    // functions.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (sqlite3_create_function_v2(h, "tavolin_norm", 1, flags, nullptr, &normFunction, nullptr,
                                   nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(h, "tavolin_rein", 1, flags, nullptr, &reinFunction, nullptr,
                                   nullptr, nullptr) != SQLITE_OK)
        throw TSqlite::Error(h);
}

TImport::~TImport() {
    try {
        // Verwerfen may throw from Exec, and a destructor must not, so such errors are dropped.
        Verwerfen();
    } catch (...) {
        // the connection keeps a temporary table at worst, which goes with it
    }
    // Registering null function pointers removes the two functions from the connection again.
    if (sqlite3 *h = Handle()) {
        sqlite3_create_function_v2(h, "tavolin_norm", 1, SQLITE_UTF8, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
        sqlite3_create_function_v2(h, "tavolin_rein", 1, SQLITE_UTF8, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
    }
}

sqlite3 *TImport::Handle() const {
    return TSqlite::Handle(m_db);
}

// sqlite3_exec runs several statements separated by semicolons in order and stops at the first
// error; its own message is preferred over the connection's last error.
void TImport::Exec(const QString &sql) {
    sqlite3 *h = Handle();
    if (!h) throw TavolinError(tr("Kein Kalender geöffnet.", "err_import_nicht_offen"));
    char *error = nullptr;
    if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const TavolinError e =
            error ? TSqlite::Error(sqlite3_extended_errcode(h), QString::fromUtf8(error))
                  : TSqlite::Error(h);
        sqlite3_free(error);
        Fehlschlag(e);
    }
}

void TImport::Fehlschlag(const TavolinError &error) const {
    // After a stop the SQLite error is only an interrupt, so the caller gets TAbbruch instead of a
    // database error; an error of kind Abgebrochen is handled the same way.
    if (m_gestoppt || error.art() == TFehlerArt::Abgebrochen) throw TAbbruch();
    throw error;
}

// Sets the range the progress handler moves within and restarts its tick count, then reports the
// range's start, so a cancel here comes before any work of the phase.
void TImport::Phase(qint64 from, qint64 to) {
    m_von = from;
    m_bis = to;
    m_ticks = 0;
    Step(from);
}

// Reports done out of kGanz; a false answer marks the stop and throws TAbbruch.
void TImport::Step(qint64 done) const {
    if (m_progress && !m_progress(done, kGanz)) {
        m_gestoppt = true;
        throw TAbbruch();
    }
}

// Fields are cleared before any SQL runs, so even when a DROP or DETACH below fails no earlier
// source or preview is left in use.
void TImport::Verwerfen() {
    m_probleme.clear();
    m_medien = 0;
    m_quelle.clear();
    m_quelleKontakte.clear();
    m_verglichen = false;
    m_vorschau = TImportVorschau();
    m_gestoppt = false;
    // Without a connection nothing can be attached, so only the flag is reset.
    if (!Handle()) {
        m_angehaengt = false;
        return;
    }
    Exec(QStringLiteral("DROP TABLE IF EXISTS "
                        "temp.import_neu; DROP TABLE IF EXISTS temp.import_kneu; DROP TABLE IF "
                        "EXISTS temp.import_ziel;"));
    // The flag is cleared before the DETACH, so a failing DETACH is not tried again by a later
    // call.
    if (m_angehaengt) {
        m_angehaengt = false;
        Exec(QStringLiteral("DETACH DATABASE quelle;"));
    }
}

// Calendars of the program are attached directly; other kinds are read by TImportQuellen with the
// calendar's category names in CATINDEX order, then stored through LadenDaten.
void TImport::Laden(TImportArt art, const QString &pfad) {
    if (art == TImportArt::Tavolin) {
        LadenKalender(pfad);
        return;
    }
    Verwerfen();
    Phase(0, 300);
    // the reader's own steps fill the first part of the job
    const TImportQuellen::Progress reader = [this](qint64 done, qint64 total) {
        if (!m_progress) return true;
        const qint64 at = total > 0 ? 250 * std::clamp(done, qint64(0), total) / total : 0;
        return m_progress(at, kGanz);
    };
    sqlite3 *h = Handle();
    if (!h) throw TavolinError(tr("Kein Kalender geöffnet.", "err_import_nicht_offen"));
    QStringList kategorien;
    {
        Anweisung a(h, QStringLiteral("SELECT KATEGORIE FROM main.CATEGORY ORDER BY CATINDEX"));
        while (a.next())
            kategorien << a.text(0);
    }
    LadenDaten(TImportQuellen::Lesen(art, pfad, kategorien, reader));
}

// Stores the entries in a fresh in-memory quelle; entries outside the years or empty after
// cleaning become problems instead of rows.
void TImport::LadenDaten(const TImportDaten &daten) {
    Verwerfen();
    Phase(250, 300);
    sqlite3 *h = Handle();
    if (!h) throw TavolinError(tr("Kein Kalender geöffnet.", "err_import_nicht_offen"));
    // The highest category index is the upper bound for categories taken as they are.
    const qint64 kategorien = zahl(h, QStringLiteral("SELECT MAX(CATINDEX) FROM main.CATEGORY"));
    // held in memory beside the calendar, never in a file; the same column types as the
    // calendar's, so values compare as they do there
    Exec(QStringLiteral("ATTACH DATABASE ':memory:' AS quelle;"));
    m_angehaengt = true;
    Exec(QStringLiteral("CREATE TABLE quelle.TAGEBUCH(TAGINDEX INTEGER PRIMARY KEY, DATUM DATE "
                        "NOT NULL, KATEGORIE INT NOT NULL, EREIGNIS VARCHAR(10000) NOT NULL);"));
    m_quelle = QStringLiteral("quelle.TAGEBUCH");
    m_probleme = daten.Probleme;
    m_medien = daten.MedienNichtUebernommen;
    // The savepoint makes the inserts one unit: on any error they are undone and the exception
    // passed on, while the attached schema stays until the next Verwerfen.
    Exec(QStringLiteral("SAVEPOINT import_laden;"));
    try {
        Anweisung ins(h, QStringLiteral("INSERT INTO quelle.TAGEBUCH(DATUM, KATEGORIE, EREIGNIS) "
                                        "VALUES(?1, ?2, ?3)"));
        qint64 no = 0;
        for (const TImportEintrag &e : daten.Eintraege) {
            // Progress every 1024 entries, from 250 to 300: entry 2048 of 4096 reports 250 + 25 =
            // 275.
            if ((++no & 1023) == 0)
                Step(250 + 50 * no / qint64(daten.Eintraege.size()));
            if (!ImportText::JahrOk(e.Datum)) {
                m_probleme.push_back(
                    {e.Wo,
                     tr("Das Datum %1 liegt nicht in den Jahren 1583 bis 9999.", "err_import_jahr")
                         .arg(e.Datum.toString(Qt::ISODate)),
                     e.Datum.isValid() ? e.Datum.year() : 0});
                continue;
            }
            // Text is cleaned by ImportText::Rein and its line breaks escaped as the calendar
            // stores them; nothing left means the entry is reported and skipped.
            const QString stored =
                TOptionClass::EscapeLineBreaks(ImportText::Rein(e.Text));
            if (stored.isEmpty()) {
                m_probleme.push_back(
                    {e.Wo, tr("Der Eintrag hat keinen Text.", "err_import_leer"), e.Datum.year()});
                continue;
            }
            ins.bind(1, e.Datum.toString(Qt::ISODate).toLatin1());
            // A category outside 1 to the highest index falls back to 1: 30 with 22 categories is
            // stored as 1.
            ins.bind(2, qint64(e.Kategorie >= 1 && e.Kategorie <= kategorien ? e.Kategorie : 1));
            ins.bind(3, stored.toUtf8());
            ins.run();
        }
        Exec(QStringLiteral("RELEASE import_laden;"));
    } catch (...) {
        // Called directly rather than through Exec, so a failing rollback cannot replace the
        // exception being passed on.
        sqlite3_exec(h, "ROLLBACK TO import_laden; RELEASE import_laden;", nullptr, nullptr,
                     nullptr);
        throw;
    }
    Step(300);
}

// Runs the checks opening a calendar makes before attaching the file read-only, so a file that is
// no calendar, or a damaged one, is refused before any of it is read.
void TImport::LadenKalender(const QString &pfad) {
    Verwerfen();
    Phase(0, 300);
    sqlite3 *h = Handle();
    if (!h) throw TavolinError(tr("Kein Kalender geöffnet.", "err_import_nicht_offen"));
    const QString name = QFileInfo(pfad).fileName();
    if (TDateiZugriff::IsOther(pfad)) throw TavolinError(TDateiZugriff::NotRegularText(pfad));
    if (!QFileInfo(pfad).isFile())
        throw TavolinError(tr("Die Datei „%1“ gibt es nicht.", "err_import_datei_fehlt").arg(pfad),
                           TFehlerArt::Fehlt);
    // The source is refused when its Tkdmod::Kennung equals that of the main database file; a
    // calendar without a file name is not compared.
    const TDateiKennung quelle = Tkdmod::Kennung(pfad);
    const char *own = sqlite3_db_filename(h, "main");
    if (own && *own && quelle.valid && Tkdmod::Kennung(QString::fromUtf8(own)) == quelle)
        throw TavolinError(tr("„%1“ ist der geöffnete Kalender selbst.", "err_import_selbst")
                               .arg(name));

    // what opening checks: the program's header values, tables and columns, and a whole file
    {
        // A temporary named connection used only for header and schema checks; it is closed and
        // removed before the attach, both on success and on error.
        const QString conn = QStringLiteral("import_quelle_%1").arg(quintptr(this), 0, 16);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
            const auto weg = [&db]() { Tkdmod::Disconnect(db); };
            try {
                Tkdmod::Connect(db, pfad, false, true);
                sqlite3 *q = TSqlite::Handle(db);
                if (zahl(q, QStringLiteral("PRAGMA user_version;")) != m_options.NutzerID() ||
                    zahl(q, QStringLiteral("PRAGMA application_id;")) != m_options.ProgrammID())
                    throw TavolinError(
                        tr("„%1“ ist kein Kalender von Tavolin (oder ein verschlüsselter) und "
                           "wurde nicht gelesen.",
                           "err_import_kein_kalender")
                            .arg(name),
                        TFehlerArt::KeinKalender);
                const QString missing = TKalenderCheck::MissingSchema(db);
                if (!missing.isEmpty())
                    throw TavolinError(
                        tr("Dem Kalender „%1“ fehlt „%2“; er wurde nicht gelesen.",
                           "err_import_schema")
                            .arg(name, missing),
                        TFehlerArt::KeinKalender);
            } catch (const TavolinError &e) {
                weg();
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(conn);
                // A damage error that does not name the file is rethrown with the file's name,
                // keeping its kind.
                if (e.beschaedigt() && e.message().indexOf(name) < 0)
                    throw TavolinError(tr("„%1“ ist kein Kalender von Tavolin oder beschädigt: %2",
                                          "err_import_beschaedigt")
                                           .arg(name, e.message()),
                                       e.art());
                throw;
            }
            weg();
            db = QSqlDatabase();
        }
        QSqlDatabase::removeDatabase(conn);
    }
    Step(50);
    // The full check runs on the file; an unfinished check or any damage ends the load with
    // nothing attached.
    const TKalenderCheck::Result check = TKalenderCheck::Run(pfad);
    if (!check.finished)
        throw TavolinError(tr("Der Kalender „%1“ ließ sich nicht vollständig prüfen und wurde "
                              "nicht gelesen.",
                              "err_import_nicht_geprueft")
                               .arg(name),
                           TFehlerArt::Unlesbar);
    if (!check.damage.isEmpty())
        throw TavolinError(tr("Der Kalender „%1“ ist beschädigt und wurde nicht gelesen: %2",
                              "err_import_kalender_beschaedigt")
                               .arg(name, check.damage),
                           TFehlerArt::Beschaedigt);
    Step(250);

    // read-only: a sync tool's copy is never changed by looking at it
    const QByteArray uri =
        QUrl::fromLocalFile(QFileInfo(pfad).absoluteFilePath()).toEncoded() + "?mode=ro";
    {
        Anweisung attach(h, QStringLiteral("ATTACH DATABASE ?1 AS quelle;"));
        attach.bind(1, uri);
        attach.run();
    }
    // Source names are set only after the attach succeeds; UnlesbareZeilen then records the rows
    // gueltig rejects.
    m_angehaengt = true;
    m_quelle = QStringLiteral("quelle.TAGEBUCH");
    m_quelleKontakte = QStringLiteral("quelle.KONTAKTE");
    UnlesbareZeilen();
    Step(300);
}

// Copies the main database of another connection into an in-memory quelle with the backup
// interface, 256 pages a step, so the source is read as one whole snapshot.
void TImport::LadenKopie(sqlite3 *quelle) {
    Verwerfen();
    Phase(0, 300);
    sqlite3 *h = Handle();
    if (!quelle) throw TavolinError(tr("Kein Kalender geöffnet.", "err_import_nicht_offen"));
    Exec(QStringLiteral("ATTACH DATABASE ':memory:' AS quelle;"));
    m_angehaengt = true;
    sqlite3_backup *b = sqlite3_backup_init(h, "quelle", quelle, "main");
    if (!b) throw TSqlite::Error(h);
    int rc;
    // Progress from 0 to 250 by pages copied: 300 of 1200 pages gives 62.
    while ((rc = sqlite3_backup_step(b, 256)) == SQLITE_OK) {
        const int total = sqlite3_backup_pagecount(b);
        if (m_progress && total > 0 &&
            !m_progress(250 * qint64(total - sqlite3_backup_remaining(b)) / total, kGanz)) {
            // The backup is finished before throwing, which releases both connections from it.
            sqlite3_backup_finish(b);
            m_gestoppt = true;
            throw TAbbruch();
        }
    }
    sqlite3_backup_finish(b);
    // Any end other than SQLITE_DONE is an error; the copy's header values are checked only once
    // it is complete.
    if (rc != SQLITE_DONE) throw TSqlite::Error(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    if (zahl(h, QStringLiteral("PRAGMA quelle.user_version;")) != m_options.NutzerID() ||
        zahl(h, QStringLiteral("PRAGMA quelle.application_id;")) != m_options.ProgrammID())
        throw TavolinError(tr("Die Quelle ist kein Kalender von Tavolin.",
                              "err_import_quelle_kein_kalender"),
                           TFehlerArt::KeinKalender);
    m_quelle = QStringLiteral("quelle.TAGEBUCH");
    m_quelleKontakte = QStringLiteral("quelle.KONTAKTE");
    UnlesbareZeilen();
    Step(300);
}

// Records each source row gueltig rejects: a bad date under year 0, otherwise an unknown category
// under the year from the date's first four characters.
void TImport::UnlesbareZeilen() {
    sqlite3 *h = Handle();
    const qint64 kategorien = zahl(h, QStringLiteral("SELECT MAX(CATINDEX) FROM main.CATEGORY"));
    Anweisung a(h, QStringLiteral("SELECT s.TAGINDEX, s.DATUM, s.KATEGORIE, "
                                  "date(s.DATUM, '+0 days') IS s.DATUM AND s.DATUM >= "
                                  "'1583-01-01' AND typeof(s.DATUM) = 'text' FROM ") +
                       m_quelle + QStringLiteral(" s WHERE NOT ") + gueltig(kategorien));
    while (a.next()) {
        const QString wo = tr("Eintrag mit dem Index %1", "rs_import_wo_index").arg(a.int64(0));
        const QString datum = a.text(1);
        bool isYear = false;
        // '2024-05-01' gives 2024; four characters that are no number leave isYear false and the
        // year 0.
        const int jahr = datum.left(4).toInt(&isYear);
        if (a.int64(3) == 0)
            m_probleme.push_back(
                {wo,
                 tr("Das Datum „%1“ ist kein gültiger Tag der Jahre 1583 bis 9999.",
                    "err_import_kalender_datum")
                     .arg(datum),
                 0});
        else
            m_probleme.push_back({wo,
                                  tr("Die Kategorie „%1“ gibt es im Kalender nicht.",
                                     "err_import_kategorie")
                                      .arg(a.text(2)),
                                  isYear ? jahr : 0});
    }
}

// Needs a loaded source. Fills temp.import_neu with source entries that have no counterpart in
// main and temp.import_kneu with unmatched contacts, then counts per year; the result is kept for
// Importieren.
TImportVorschau TImport::Vorschau() {
    if (m_quelle.isEmpty()) throw TavolinError(tr("Es wurde nichts zum Importieren gelesen.", "err_import_nichts"));
    sqlite3 *h = Handle();
    if (!h) throw TavolinError(tr("Kein Kalender geöffnet.", "err_import_nicht_offen"));
    // Cleared first, so a preview that fails makes Importieren compare again.
    m_verglichen = false;
    Phase(300, 600);
    const qint64 kategorien = zahl(h, QStringLiteral("SELECT MAX(CATINDEX) FROM main.CATEGORY"));
    // The handler covers every statement of the preview and is removed when the function returns
    // or throws.
    TImportFortschritt fortschritt(*this);
    try {
        // the calendar's day index finds the few entries of a day and category; a calendar
        // without it gets one on a copy of its keys, beside it and only for now
        QString ziel = QStringLiteral("main.TAGEBUCH");
        if (zahl(h, QStringLiteral("SELECT COUNT(*) FROM main.sqlite_master WHERE type = 'index' "
                                   "AND name = 'TAGDATUM' COLLATE NOCASE")) == 0) {
            // A temp copy of date, category and text with its own index; the calendar itself is
            // not changed by the comparison.
            Exec(QStringLiteral(
                "DROP TABLE IF EXISTS temp.import_ziel; CREATE TEMP TABLE import_ziel AS SELECT "
                "DATUM, KATEGORIE, EREIGNIS FROM main.TAGEBUCH; CREATE INDEX temp.import_ziel_tag "
                "ON import_ziel(DATUM, KATEGORIE);"));
            ziel = QStringLiteral("temp.import_ziel");
        }
        // numbered in the source's order: the new indexes follow that order
        Exec(QStringLiteral("DROP TABLE IF EXISTS temp.import_neu; CREATE TEMP TABLE "
                            "import_neu(nr INTEGER PRIMARY KEY, id INTEGER NOT NULL);"));
        // An entry counts as present when main has one on the same day and category whose text is
        // equal, either as stored or after tavolin_norm, so a text differing only by CR line ends
        // or trailing blanks is not added again.
        Exec(QStringLiteral("INSERT INTO temp.import_neu(id) SELECT s.TAGINDEX FROM ") + m_quelle +
             QStringLiteral(" s WHERE ") + gueltig(kategorien) +
             QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") + ziel +
             QStringLiteral(" t WHERE t.DATUM = s.DATUM AND t.KATEGORIE = s.KATEGORIE AND "
                            "(t.EREIGNIS = s.EREIGNIS OR tavolin_norm(t.EREIGNIS) = "
                            "tavolin_norm(s.EREIGNIS))) ORDER BY s.TAGINDEX;"));
        // From here the handler's value tends towards 550 instead of 600, leaving the rest of the
        // phase for the counts.
        m_bis = 550;
        if (!m_quelleKontakte.isEmpty()) {
            Exec(QStringLiteral("DROP TABLE IF EXISTS temp.import_kneu; CREATE TEMP TABLE "
                                "import_kneu(nr INTEGER PRIMARY KEY, id INTEGER NOT NULL);"));
            // A contact is present when KNAME matches by IS, so two NULLs match, and KVORN and
            // KGEB match with NULL taken as empty text.
            Exec(QStringLiteral("INSERT INTO temp.import_kneu(id) SELECT k.KONINDEX FROM ") +
                 m_quelleKontakte +
                 QStringLiteral(" k WHERE NOT EXISTS (SELECT 1 FROM main.KONTAKTE z WHERE "
                                "z.KNAME IS k.KNAME AND coalesce(z.KVORN, '') = "
                                "coalesce(k.KVORN, '') AND coalesce(z.KGEB, '') = "
                                "coalesce(k.KGEB, '')) ORDER BY k.KONINDEX;"));
        }

        TImportVorschau v;
        std::map<int, TImportJahr> jahre;
        {
            // All valid source entries per year, the year taken from the date's first four
            // characters.
            Anweisung alle(h, QStringLiteral("SELECT CAST(substr(s.DATUM, 1, 4) AS INTEGER), "
                                             "COUNT(*) FROM ") +
                                  m_quelle + QStringLiteral(" s WHERE ") + gueltig(kategorien) +
                                  QStringLiteral(" GROUP BY 1"));
            while (alle.next()) {
                TImportJahr &j = jahre[int(alle.int64(0))];
                j.Jahr = int(alle.int64(0));
                j.Vorhanden = alle.int64(1);
            }
        }
        {
            Anweisung neu(h, QStringLiteral("SELECT CAST(substr(s.DATUM, 1, 4) AS INTEGER), "
                                            "COUNT(*), SUM(s.KATEGORIE = %1) FROM temp.import_neu "
                                            "n JOIN ")
                                     .arg(kategorien) +
                                 m_quelle +
                                 QStringLiteral(" s ON s.TAGINDEX = n.id GROUP BY 1"));
            while (neu.next()) {
                TImportJahr &j = jahre[int(neu.int64(0))];
                j.Neu = neu.int64(1);
                // Present is valid minus new: 120 valid entries of 2023 with 30 new leave 90
                // present.
                j.Vorhanden -= j.Neu;
                v.NeueBesondereTage += neu.int64(2);
            }
        }
        // Problems are counted into their years, which can add years that have no valid entries.
        for (const TImportProblem &p : m_probleme)
            zumJahr(jahre, p);
        // std::map keeps the years ascending, so Jahre is sorted and the totals are sums over the
        // years.
        for (auto &[jahr, j] : jahre) {
            v.Neu += j.Neu;
            v.Vorhanden += j.Vorhanden;
            v.Unlesbar += j.Unlesbar;
            v.Jahre.push_back(j);
        }
        if (!m_quelleKontakte.isEmpty()) {
            v.NeueKontakte = zahl(h, QStringLiteral("SELECT COUNT(*) FROM temp.import_kneu"));
            // Present contacts are all source contacts minus the new ones.
            v.VorhandeneKontakte =
                zahl(h, QStringLiteral("SELECT COUNT(*) FROM ") + m_quelleKontakte) -
                v.NeueKontakte;
        }
        v.MedienNichtUebernommen = m_medien;
        v.Probleme = m_probleme;
        m_vorschau = v;
        m_verglichen = true;
    } catch (const TavolinError &e) {
        Fehlschlag(e);
    }
    Step(600);
    return m_vorschau;
}

// Adds what the last preview found, running a preview first if none is current. All inserts and
// the counts happen in one transaction that is rolled back on any error or stop.
TImportErgebnis TImport::Importieren(const Sichern &sichern) {
    if (!m_verglichen) Vorschau();
    sqlite3 *h = Handle();
    if (!h) throw TavolinError(tr("Kein Kalender geöffnet.", "err_import_nicht_offen"));
    TImportErgebnis r;
    r.Vorhanden = m_vorschau.Vorhanden;
    r.Unlesbar = m_vorschau.Unlesbar;
    r.MedienNichtUebernommen = m_vorschau.MedienNichtUebernommen;
    Phase(600, 650);
    // nothing to add: the calendar is not touched, not even copied
    if (m_vorschau.Neu == 0 && m_vorschau.NeueKontakte == 0) {
        Step(kGanz);
        return r;
    }
    // The backup callback runs only when something will be added, and before the transaction
    // starts; its result is passed back in the summary.
    if (sichern) r.Sicherung = sichern();
    Phase(650, 980);
    TImportFortschritt fortschritt(*this);
    // IMMEDIATE takes the write lock at once, so a busy calendar fails here before anything is
    // inserted.
    Exec(QStringLiteral("BEGIN IMMEDIATE;"));
    try {
        const qint64 kategorien =
            zahl(h, QStringLiteral("SELECT MAX(CATINDEX) FROM main.CATEGORY"));
        const qint64 hoechster =
            zahl(h, QStringLiteral("SELECT coalesce(MAX(TAGINDEX), 0) FROM main.TAGEBUCH"));
        // New indexes are highest + nr with nr running from 1 to Neu; the check keeps highest +
        // Neu within qint64.
        if (hoechster > std::numeric_limits<qint64>::max() - m_vorschau.Neu)
            throw TavolinError(tr("Der Kalender hat keinen freien Index mehr.", "err_import_index"));
        {
            // With highest 500 and three new rows they get 501, 502 and 503 in the source's order;
            // tavolin_rein drops NUL bytes from the text.
            Anweisung ins(h, QStringLiteral("INSERT INTO main.TAGEBUCH(TAGINDEX, DATUM, "
                                            "KATEGORIE, EREIGNIS) SELECT ?1 + n.nr, s.DATUM, "
                                            "s.KATEGORIE, tavolin_rein(s.EREIGNIS) FROM "
                                            "temp.import_neu n JOIN ") +
                                 m_quelle +
                                 QStringLiteral(" s ON s.TAGINDEX = n.id ORDER BY n.nr;"));
            ins.bind(1, hoechster);
            ins.run();
            // The rows this INSERT added.
            r.Eintraege = sqlite3_changes(h);
        }
        // Rows above the old highest index are exactly those just inserted, so this counts the new
        // entries in the highest category.
        r.BesondereTage = zahl(h, QStringLiteral("SELECT COUNT(*) FROM main.TAGEBUCH WHERE "
                                                 "TAGINDEX > %1 AND KATEGORIE = %2")
                                      .arg(hoechster)
                                      .arg(kategorien));
        if (!m_quelleKontakte.isEmpty() && m_vorschau.NeueKontakte > 0) {
            const qint64 hoechsterKontakt =
                zahl(h, QStringLiteral("SELECT coalesce(MAX(KONINDEX), 0) FROM main.KONTAKTE"));
            if (hoechsterKontakt > std::numeric_limits<qint64>::max() - m_vorschau.NeueKontakte)
                throw TavolinError(tr("Der Kalender hat keinen freien Index mehr.", "err_import_index"));
            // The select list is the same columns with k. before each: "KNAME, KVORN" becomes
            // "k.KNAME, k.KVORN".
            Anweisung ins(h, QStringLiteral("INSERT INTO main.KONTAKTE(KONINDEX, %1) SELECT ?1 + "
                                            "n.nr, %2 FROM temp.import_kneu n JOIN ")
                                     .arg(QLatin1String(kKontaktSpalten),
                                          QString::fromLatin1(kKontaktSpalten)
                                              .replace(QLatin1String(", "), QLatin1String(", k."))
                                              .prepend(QLatin1String("k."))) +
                                 m_quelleKontakte +
                                 QStringLiteral(" k ON k.KONINDEX = n.id ORDER BY n.nr;"));
            ins.bind(1, hoechsterKontakt);
            ins.run();
            r.Kontakte = sqlite3_changes(h);
        }
        {
            // The distinct days of the new entries, ascending, read inside the transaction.
            Anweisung tage(h, QStringLiteral("SELECT DISTINCT DATUM FROM main.TAGEBUCH WHERE "
                                             "TAGINDEX > ?1 ORDER BY DATUM"));
            tage.bind(1, hoechster);
            while (tage.next())
                r.NeueTage << QDate::fromString(tage.text(0), Qt::ISODate);
        }
        // Last chance to cancel before the commit.
        Step(990);
        Exec(QStringLiteral("COMMIT;"));
    } catch (...) {
        // Rolls back only while a transaction is still open.
        if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "ROLLBACK;", nullptr, nullptr, nullptr);
        // A rethrown error after a stop becomes TAbbruch.
        if (m_gestoppt) throw TAbbruch();
        throw;
    }
    Step(kGanz);
    return r;
}

// Merges an open calendar into another file: its main database is copied into memory, compared
// with the target and added on a target connection of its own.
TImportErgebnis TImport::Zusammenfuehren(const TOptionClass &options, const QSqlDatabase &quelle,
                                         const QString &zielDatei, const Sichern &sichern,
                                         const Progress &progress) {
    sqlite3 *q = TSqlite::Handle(quelle);
    if (!q) throw TavolinError(tr("Kein Kalender geöffnet.", "err_import_nicht_offen"));
    ZielVerbindung ziel(options, zielDatei);
    TImport imp(options, ziel.db());
    imp.setProgress(progress);
    imp.LadenKopie(q);
    imp.Vorschau();
    return imp.Importieren(sichern);
}

TImportErgebnis TImport::Zusammenfuehren(const TOptionClass &options, const QString &quelleDatei,
                                         const QString &zielDatei, const Sichern &sichern,
                                         const Progress &progress) {
    // imp is declared after ziel, so it is destroyed first and can still drop its tables and
    // detach on the open target connection.
    ZielVerbindung ziel(options, zielDatei);
    TImport imp(options, ziel.db());
    imp.setProgress(progress);
    imp.LadenKalender(quelleDatei);
    imp.Vorschau();
    return imp.Importieren(sichern);
}

// One line per result with German-grouped numbers; lines with zero counts are left out except the
// entries line, and the backup line appears only when a backup was made.
QString TImportErgebnis::Zusammenfassung() const {
    QStringList s;
    s << TImport::tr("Übernommene Einträge: %1 (davon besondere Tage: %2).", "rs_import_eintraege")
             .arg(counted(Eintraege), counted(BesondereTage));
    if (Kontakte > 0)
        s << TImport::tr("Übernommene Kontakte: %1.", "rs_import_kontakte").arg(counted(Kontakte));
    if (Vorhanden > 0)
        s << TImport::tr("Schon im Kalender und daher ausgelassen: %1.", "rs_import_vorhanden")
                 .arg(counted(Vorhanden));
    if (Unlesbar > 0)
        s << TImport::tr("Nicht lesbar: %1.", "rs_import_unlesbar").arg(counted(Unlesbar));
    if (MedienNichtUebernommen > 0)
        s << TImport::tr("Fotos, Videos, Tonaufnahmen und PDF-Anhänge nicht übernommen: %1.",
                         "rs_import_medien")
                 .arg(counted(MedienNichtUebernommen));
    if (!Sicherung.isEmpty())
        s << TImport::tr("Der Stand davor ist gesichert in „%1“.", "rs_import_sicherung")
                 .arg(Sicherung);
    return s.join(QLatin1Char('\n'));
}
