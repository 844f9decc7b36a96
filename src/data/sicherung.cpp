#include "sicherung.h"

#include "tavolinerror.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>
#include <memory>
#include <sqlite3.h>

namespace {

struct SqliteClose {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteClose>;

QString sqliteText(sqlite3 *db, int rc) {
    const char *msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return QString::fromUtf8(msg ? msg : sqlite3_errstr(rc));
}

// "<name> yyyy-MM-dd hh-mm-ss.db", a second copy in the same second "... (2).db".
QRegularExpression kopieMuster(const QString &name) {
    return QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(name) +
                              QStringLiteral(" (\\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2})"
                                             "(?: \\((\\d+)\\))?\\.db$"));
}

// Runs PRAGMA quick_check on the copy; empty when it is sound, else what it found.
QString pruefe(sqlite3 *db) {
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return sqliteText(db, rc);
    QStringList zeilen;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        zeilen << QString::fromUtf8(text ? text : "");
    }
    const QString fehler = rc == SQLITE_DONE ? QString() : sqliteText(db, rc);
    sqlite3_finalize(stmt);
    if (!fehler.isEmpty()) return fehler;
    if (zeilen == QStringList{QStringLiteral("ok")}) return QString();
    return zeilen.isEmpty() ? QStringLiteral("?") : zeilen.join(QLatin1Char('\n'));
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
    const QVariant handle = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw TavolinError(tr("Der Kalender ist nicht geöffnet.", "err_sicherung_offen"));
    sqlite3 *quelle = *static_cast<sqlite3 *const *>(handle.constData());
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

QString TSicherung::Kopiere(sqlite3 *quelle, const QString &kalenderDatei) {
    const QString name = KalenderName(kalenderDatei);
    if (!QDir().mkpath(m_ordner) || !QFileInfo(m_ordner).isDir())
        throw TavolinError(tr("Der Ordner „%1“ für die Sicherungen kann nicht angelegt werden.",
                              "err_sicherung_ordner")
                               .arg(m_ordner));

    // A hidden name that no calendar's pattern matches, until the copy is known to be sound.
    QTemporaryFile tmp(m_ordner + QStringLiteral("/.Sicherung-XXXXXX.tmp"));
    if (!tmp.open())
        throw TavolinError(
            tr("Im Ordner „%1“ kann keine Datei angelegt werden: %2", "err_sicherung_datei")
                .arg(m_ordner, tmp.errorString()));
    tmp.close();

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

    const QString basis =
        m_ordner + QLatin1Char('/') + name + QLatin1Char(' ') +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss"));
    // rename never replaces an existing file: a copy of the same second gets the next number
    for (int n = 1; n < 1000; ++n) {
        const QString kandidat =
            n == 1 ? basis + QStringLiteral(".db") : basis + QStringLiteral(" (%1).db").arg(n);
        const QFileInfo info(kandidat);
        if (info.exists() || info.isSymLink()) continue;
        if (tmp.rename(kandidat)) {
            tmp.setAutoRemove(false);
            Aufraeumen(kalenderDatei);
            return kandidat;
        }
        if (!QFileInfo(kandidat).exists())
            throw TavolinError(
                tr("Die Kopie kann nicht „%1“ genannt werden: %2", "err_sicherung_name")
                    .arg(kandidat, tmp.errorString()));
    }
    throw TavolinError(tr("Die Kopie kann nicht „%1“ genannt werden: %2", "err_sicherung_name")
                           .arg(basis + QStringLiteral(".db"),
                                tr("Die Datei gibt es schon.", "err_sicherung_gibtes")));
}

QStringList TSicherung::Kopien(const QString &kalenderDatei) const {
    const QRegularExpression muster = kopieMuster(KalenderName(kalenderDatei));
    struct Kopie {
        QString stempel;
        int nummer;
        QString pfad;
    };
    std::vector<Kopie> kopien;
    const QFileInfoList dateien =
        QDir(m_ordner).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &f : dateien) {
        const QRegularExpressionMatch m = muster.match(f.fileName());
        if (!m.hasMatch() || f.isSymLink()) continue;
        kopien.push_back({m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt(),
                          f.absoluteFilePath()});
    }
    // the stamp sorts like the time it stands for; within one second the number counts on
    std::sort(kopien.begin(), kopien.end(), [](const Kopie &a, const Kopie &b) {
        return a.stempel != b.stempel ? a.stempel > b.stempel : a.nummer > b.nummer;
    });
    QStringList result;
    for (const Kopie &k : kopien)
        result << k.pfad;
    return result;
}

void TSicherung::Aufraeumen(const QString &kalenderDatei) {
    const QStringList kopien = Kopien(kalenderDatei);
    // a copy that cannot be removed is no reason to call the new one failed
    for (qsizetype i = m_behalten; i < kopien.size(); ++i)
        QFile::remove(kopien.at(i));
}
