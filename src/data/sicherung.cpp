#include "sicherung.h"

#include "kalcheck.h"
#include "sqlite.h"
#include "tavolinerror.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

struct SqliteClose {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteClose>;

QString sqliteText(sqlite3 *db, int rc) {
    if (db) return TSqlite::ErrorText(db);
    return TSqlite::ErrorText(rc, QString::fromUtf8(sqlite3_errstr(rc)));
}

// "<name> yyyy-MM-dd hh-mm-ss-zzz.db": the names sort in the order the copies were made.
QRegularExpression kopieMuster(const QString &name) {
    return QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(name) +
                              QStringLiteral(" (\\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2}-\\d{3})"
                                             "\\.db$"));
}

// The names of the former common folder: "<name> yyyy-MM-dd hh-mm-ss.db", in the same second
// "... (2).db".
QRegularExpression alteKopieMuster(const QString &name) {
    return QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(name) +
                              QStringLiteral(" (\\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2})"
                                             "(?: \\((\\d+)\\))?\\.db$"));
}

const char kZeitFormat[] = "yyyy-MM-dd hh-mm-ss-zzz";
const char kAlteZeitFormat[] = "yyyy-MM-dd hh-mm-ss";

// A copy being made: ".Sicherung-XXXXXX.tmp" and SQLite's "-journal" beside it.
const QRegularExpression &restMuster() {
    static const QRegularExpression re(QStringLiteral("^\\.Sicherung-.+\\.tmp(-journal)?$"));
    return re;
}

// True when no process holds the lock a copy in the making keeps on its temporary file.
bool verlassen(const QString &pfad) {
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool frei = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return frei;
}

// Runs PRAGMA quick_check on the copy; empty when it is sound, else what it found.
QString pruefe(sqlite3 *db) {
    const TSqlite::QuickCheckResult befund = TSqlite::QuickCheck(db);
    if (!befund.finished) return befund.stopped;
    return befund.findings.join(QLatin1Char('\n'));
}

} // namespace

QString TSicherung::Ordner() {
    QString basis = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (basis.isEmpty()) basis = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(basis) + QStringLiteral("/orvex/Tavolin/Sicherungen");
}

QString TSicherung::KalenderName(const QString &kalenderDatei) {
    return QFileInfo(kalenderDatei).completeBaseName();
}

QString TSicherung::FehlerText(const QString &grund) {
    return tr("Die Sicherungskopie des Kalenders konnte nicht angelegt werden:", "err_sicherung") +
           QLatin1Char('\n') + grund + QLatin1Char('\n') +
           tr("Der Kalender selbst ist unverändert.", "rs_sicherung_unveraendert");
}

TSicherung::TSicherung(const QString &ordner, int behalten)
    : m_ordner(ordner), m_behalten(behalten) {}

QString TSicherung::Sichern(QSqlDatabase db, const QString &kalenderDatei) {
    sqlite3 *quelle = TSqlite::Handle(db);
    if (!quelle) throw TavolinError(tr("Der Kalender ist nicht geöffnet.", "err_sicherung_offen"));
    return Kopiere(quelle, kalenderDatei);
}

QString TSicherung::SichernDatei(const QString &kalenderDatei) {
    sqlite3 *roh = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(kalenderDatei).constData(), &roh,
                                   SQLITE_OPEN_READONLY, nullptr);
    SqliteHandle quelle(roh);
    if (rc != SQLITE_OK) throw TavolinError(sqliteText(roh, rc));
    sqlite3_busy_timeout(roh, 2000);
    return Kopiere(roh, kalenderDatei);
}

QString TSicherung::KalenderOrdner(const QString &kalenderDatei) const {
    const QFileInfo info(kalenderDatei);
    const QString voll = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(voll), QCryptographicHash::Sha256).toHex();
    return m_ordner + QLatin1Char('/') + KalenderName(kalenderDatei) + QLatin1Char(' ') +
           QString::fromLatin1(hash.left(8));
}

QString TSicherung::Kopiere(sqlite3 *quelle, const QString &kalenderDatei) {
    const QString name = KalenderName(kalenderDatei);
    const QString ordner = KalenderOrdner(kalenderDatei);
    if (!QDir().mkpath(ordner) || !QFileInfo(ordner).isDir())
        throw TavolinError(tr("Der Ordner „%1“ für die Sicherungen kann nicht angelegt werden.",
                              "err_sicherung_ordner")
                               .arg(ordner));
    Aufraeumen();

    // A hidden name that no calendar's pattern matches, until the copy is known to be sound.
    // The lock on it tells a later clean-up that this copy is still being made; the system
    // drops it when the program ends, however it ends.
    QTemporaryFile tmp(ordner + QStringLiteral("/.Sicherung-XXXXXX.tmp"));
    if (!tmp.open())
        throw TavolinError(
            tr("Im Ordner „%1“ kann keine Datei angelegt werden: %2", "err_sicherung_datei")
                .arg(ordner, tmp.errorString()));
    ::flock(tmp.handle(), LOCK_EX | LOCK_NB);
    const QString journal = tmp.fileName() + QStringLiteral("-journal");

    {
        sqlite3 *roh = nullptr;
        int rc = sqlite3_open_v2(QFile::encodeName(tmp.fileName()).constData(), &roh,
                                 SQLITE_OPEN_READWRITE, nullptr);
        SqliteHandle ziel(roh);
        if (rc != SQLITE_OK) throw TavolinError(sqliteText(roh, rc));
        sqlite3_backup *backup = sqlite3_backup_init(roh, "main", quelle, "main");
        if (!backup) throw TavolinError(sqliteText(roh, sqlite3_errcode(roh)));
        // Another program writing the calendar holds it only briefly: wait a little for it.
        for (int versuch = 0;; ++versuch) {
            rc = sqlite3_backup_step(backup, -1);
            if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || versuch >= 20) break;
            sqlite3_sleep(100);
        }
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) throw TavolinError(QString::fromUtf8(sqlite3_errstr(rc)));
        const QString befund = pruefe(roh);
        if (!befund.isEmpty())
            throw TavolinError(
                tr("Die Prüfung der Kopie meldet: %1", "err_sicherung_pruefung").arg(befund));
        rc = sqlite3_close(ziel.release());
        if (rc != SQLITE_OK) throw TavolinError(QString::fromUtf8(sqlite3_errstr(rc)));
    }
    QFile::remove(journal);

    // rename never replaces an existing file: a copy of the same millisecond takes the next one
    QDateTime zeit = QDateTime::currentDateTime();
    for (int n = 0; n < 1000; ++n, zeit = zeit.addMSecs(1)) {
        const QString kandidat = ordner + QLatin1Char('/') + name + QLatin1Char(' ') +
                                 zeit.toString(QLatin1String(kZeitFormat)) + QStringLiteral(".db");
        const QFileInfo info(kandidat);
        if (info.exists() || info.isSymLink()) continue;
        if (tmp.rename(kandidat)) {
            tmp.setAutoRemove(false);
            Rotieren(kalenderDatei, kandidat);
            return kandidat;
        }
        if (!QFileInfo(kandidat).exists())
            throw TavolinError(
                tr("Die Kopie kann nicht „%1“ genannt werden: %2", "err_sicherung_name")
                    .arg(kandidat, tmp.errorString()));
    }
    throw TavolinError(tr("Die Kopie kann nicht „%1“ genannt werden: %2", "err_sicherung_name")
                           .arg(ordner, tr("Die Datei gibt es schon.", "err_sicherung_gibtes")));
}

void TSicherung::Aufraeumen() const {
    QStringList ordner{m_ordner};
    for (const QString &unter : QDir(m_ordner).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        ordner << QDir(m_ordner).filePath(unter);
    for (const QString &o : ordner) {
        const QDir dir(o);
        const QStringList namen =
            dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &n : namen) {
            const QRegularExpressionMatch m = restMuster().match(n);
            if (!m.hasMatch()) continue;
            const QString pfad = dir.filePath(n);
            if (QFileInfo(pfad).isSymLink()) continue;
            if (m.captured(1).isEmpty()) {
                // the copy's own file: its lock shows whether it is still being made
                if (verlassen(pfad)) {
                    QFile::remove(pfad);
                    QFile::remove(pfad + QStringLiteral("-journal"));
                }
            } else if (!QFileInfo::exists(pfad.chopped(8))) {
                // a journal whose copy is gone (made before its copy, removed after it)
                QFile::remove(pfad);
            }
        }
    }
}

QStringList TSicherung::Kopien(const QString &kalenderDatei) const {
    const QRegularExpression muster = kopieMuster(KalenderName(kalenderDatei));
    const QDir dir(KalenderOrdner(kalenderDatei));
    QStringList result;
    // the names sort like the times they carry
    const QStringList namen =
        dir.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::Reversed);
    for (const QString &n : namen) {
        const QString pfad = dir.filePath(n);
        if (muster.match(n).hasMatch() && !QFileInfo(pfad).isSymLink()) result << pfad;
    }
    return result;
}

QStringList TSicherung::AlteKopien(const QString &kalenderDatei) const {
    const QRegularExpression muster = alteKopieMuster(KalenderName(kalenderDatei));
    struct Alte {
        QString stempel;
        int nummer;
        QString pfad;
    };
    std::vector<Alte> kopien;
    const QFileInfoList dateien =
        QDir(m_ordner).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &f : dateien) {
        const QRegularExpressionMatch m = muster.match(f.fileName());
        if (!m.hasMatch() || f.isSymLink()) continue;
        kopien.push_back({m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt(),
                          f.absoluteFilePath()});
    }
    std::sort(kopien.begin(), kopien.end(), [](const Alte &a, const Alte &b) {
        return a.stempel != b.stempel ? a.stempel > b.stempel : a.nummer > b.nummer;
    });
    QStringList result;
    for (const Alte &k : kopien)
        result << k.pfad;
    return result;
}

QString TSicherung::Pruefen(const QString &kopie) {
    sqlite3 *roh = nullptr;
    const int rc =
        sqlite3_open_v2(QFile::encodeName(kopie).constData(), &roh, SQLITE_OPEN_READONLY, nullptr);
    SqliteHandle db(roh);
    if (rc != SQLITE_OK) return sqliteText(roh, rc);
    return pruefe(roh);
}

QList<TSicherung::Kopie> TSicherung::Verzeichnis(const QString &kalenderDatei) const {
    QList<Kopie> liste;
    const QString name = KalenderName(kalenderDatei);
    const auto aufnehmen = [&](const QString &pfad, bool alt) {
        Kopie k;
        k.pfad = pfad;
        k.alterOrt = alt;
        const QFileInfo info(pfad);
        k.groesse = info.size();
        const QRegularExpressionMatch m =
            (alt ? alteKopieMuster(name) : kopieMuster(name)).match(info.fileName());
        k.zeit = QDateTime::fromString(m.captured(1),
                                       QLatin1String(alt ? kAlteZeitFormat : kZeitFormat));
        if (!k.zeit.isValid()) k.zeit = info.lastModified();
        k.schaden = Pruefen(pfad);
        if (k.schaden.isEmpty()) {
            sqlite3 *roh = nullptr;
            if (sqlite3_open_v2(QFile::encodeName(pfad).constData(), &roh, SQLITE_OPEN_READONLY,
                                nullptr) == SQLITE_OK) {
                sqlite3_stmt *st = nullptr;
                if (sqlite3_prepare_v2(roh, "SELECT COUNT(*) FROM TAGEBUCH", -1, &st, nullptr) ==
                        SQLITE_OK &&
                    sqlite3_step(st) == SQLITE_ROW)
                    k.eintraege = sqlite3_column_int64(st, 0);
                sqlite3_finalize(st);
            }
            sqlite3_close(roh);
            if (k.eintraege < 0)
                k.schaden = tr("Die Kopie enthält kein Tagebuch.", "err_sicherung_keintagebuch");
        }
        liste << k;
    };
    for (const QString &pfad : Kopien(kalenderDatei))
        aufnehmen(pfad, false);
    for (const QString &pfad : AlteKopien(kalenderDatei))
        aufnehmen(pfad, true);
    return liste;
}

QString TSicherung::Tauglich(const QString &kopie, qint64 nutzerId, qint64 programmId) {
    const QString schaden = Pruefen(kopie);
    if (!schaden.isEmpty())
        return tr("Die Sicherung ist beschädigt (SQLite: %1).", "err_sicherung_beschaedigt")
            .arg(schaden);
    static int zaehler = 0;
    const QString verbindung = QStringLiteral("tavolin_sicherung_%1").arg(++zaehler);
    QString grund;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), verbindung);
        db.setDatabaseName(kopie);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            grund = TSqlite::ErrorText(db.lastError());
        } else {
            QSqlQuery q(db);
            const auto wert = [&q](const QString &sql) {
                return q.exec(sql) && q.next() ? q.value(0).toLongLong() : qint64(-1);
            };
            if (wert(QStringLiteral("PRAGMA user_version;")) != nutzerId ||
                wert(QStringLiteral("PRAGMA application_id;")) != programmId) {
                grund = tr("Die Datei ist kein Kalender von Tavolin.", "err_sicherung_fremd");
            } else {
                q.finish();
                const QString fehlt = TKalenderCheck::MissingSchema(db);
                if (!fehlt.isEmpty())
                    grund = tr("Der Sicherung fehlt „%1“.", "err_sicherung_fehlt").arg(fehlt);
            }
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(verbindung);
    return grund;
}

void TSicherung::Wiederherstellen(const QString &kopie, const QString &kalenderDatei,
                                  qint64 nutzerId, qint64 programmId) {
    const QString grund = Tauglich(kopie, nutzerId, programmId);
    if (!grund.isEmpty()) throw TavolinError(grund);
    sqlite3 *roh = nullptr;
    int rc =
        sqlite3_open_v2(QFile::encodeName(kopie).constData(), &roh, SQLITE_OPEN_READONLY, nullptr);
    SqliteHandle quelle(roh);
    if (rc != SQLITE_OK) throw TavolinError(sqliteText(roh, rc));
    roh = nullptr;
    rc = sqlite3_open_v2(QFile::encodeName(kalenderDatei).constData(), &roh, SQLITE_OPEN_READWRITE,
                         nullptr);
    SqliteHandle ziel(roh);
    if (rc != SQLITE_OK) throw TavolinError(sqliteText(roh, rc));
    sqlite3_busy_timeout(roh, 2000);
    // one step: the whole copy is written in one transaction of the calendar
    sqlite3_backup *backup = sqlite3_backup_init(roh, "main", quelle.get(), "main");
    if (!backup) throw TavolinError(sqliteText(roh, sqlite3_errcode(roh)));
    // a check of the file that is just ending may still read it for a moment
    for (int versuch = 0;; ++versuch) {
        rc = sqlite3_backup_step(backup, -1);
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || versuch >= 20) break;
        sqlite3_sleep(100);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) throw TavolinError(QString::fromUtf8(sqlite3_errstr(rc)));
    rc = sqlite3_close(ziel.release());
    if (rc != SQLITE_OK) throw TavolinError(QString::fromUtf8(sqlite3_errstr(rc)));
}

void TSicherung::Rotieren(const QString &kalenderDatei, const QString &neu) {
    QStringList kopien = Kopien(kalenderDatei);
    // the copy just made stays, even when the clock was set back since the others
    kopien.removeAll(neu);
    if (!m_geschuetzt.isEmpty()) kopien.removeAll(m_geschuetzt);
    // a copy that cannot be removed is no reason to call the new one failed
    for (qsizetype i = std::max(m_behalten - 1, 0); i < kopien.size(); ++i)
        QFile::remove(kopien.at(i));
}
