#include "sicherung.h"

#include "dateizugriff.h"
#include "kalcheck.h"
#include "kalender.h"
#include "sqlite.h"
#include "tavolinerror.h"
#include "verschluesselung.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sodium.h>
#include <memory>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct SqliteClose {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteClose>;

QByteArray enc(const QString &pfad) {
    return QFile::encodeName(pfad);
}

// What failed, in German where the system or SQLite give a reason a user understands
// ("Der Datenträger ist voll."), SQLite's own words after it.
QString sqliteText(sqlite3 *db, int rc) {
    const QString englisch =
        QString::fromUtf8(db && sqlite3_errcode(db) != SQLITE_OK ? sqlite3_errmsg(db)
                                                                 : sqlite3_errstr(rc));
    const int primaer = rc & 0xff;
    if (db && (primaer == SQLITE_IOERR || primaer == SQLITE_CANTOPEN || primaer == SQLITE_FULL)) {
        const QString grund = TDateiZugriff::ErrnoText(sqlite3_system_errno(db));
        if (!grund.isEmpty()) return grund + QStringLiteral("\n(SQLite: ") + englisch + QLatin1Char(')');
    }
    return TSqlite::ErrorText(rc, englisch);
}

// A regular file of its own, not a link: the only kind of name in a backup folder that is
// ever opened (a pipe would block the program for good).
bool eigeneDatei(const QString &pfad) {
    struct stat st {};
    return ::lstat(enc(pfad).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool gibtEs(const QString &pfad) {
    struct stat st {};
    return ::lstat(enc(pfad).constData(), &st) == 0;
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
const char *const kNebendateien[] = {"-journal", "-wal", "-shm"};

// A file being made: ".Sicherung-XXXXXX.tmp" and what SQLite puts beside it.
const QRegularExpression &restMuster() {
    static const QRegularExpression re(
        QStringLiteral("^\\.Sicherung-.+\\.tmp(-journal|-wal|-shm)?$"));
    return re;
}

// True when no process holds the lock a file in the making keeps on itself. Opened without
// blocking and only when it is a regular file.
bool verlassen(const QString &pfad) {
    const int fd =
        ::open(enc(pfad).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    const bool frei = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                      ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return frei;
}

// Removes stale files of one pattern in one folder: regular files nobody holds locked, and
// side files whose own file is gone.
void restEntfernen(const QString &ordner, const QRegularExpression &muster) {
    const QDir dir(ordner);
    const QStringList namen =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &n : namen) {
        const QRegularExpressionMatch m = muster.match(n);
        if (!m.hasMatch()) continue;
        const QString pfad = dir.filePath(n);
        // a pipe, a device or a link under such a name is not ours
        if (!eigeneDatei(pfad)) continue;
        if (m.captured(1).isEmpty()) {
            // the file's lock shows whether it is still being made
            if (verlassen(pfad)) {
                QFile::remove(pfad);
                for (const char *neben : kNebendateien)
                    if (eigeneDatei(pfad + QLatin1String(neben)))
                        QFile::remove(pfad + QLatin1String(neben));
            }
        } else if (!gibtEs(pfad.chopped(m.capturedLength(1)))) {
            // a journal whose file is gone (made before it, removed after it)
            QFile::remove(pfad);
        }
    }
}

// Runs PRAGMA quick_check on the copy; empty when it is sound, else what it found.
QString pruefe(sqlite3 *db) {
    const TSqlite::QuickCheckResult befund = TSqlite::QuickCheck(db);
    if (!befund.finished) return befund.stopped;
    return befund.findings.join(QLatin1Char('\n'));
}

// A journal or WAL beside a copy: SQLite would play it back before reading.
bool hatNebendatei(const QString &kopie) {
    for (const char *neben : {"-journal", "-wal"}) {
        const QString pfad = kopie + QLatin1String(neben);
        struct stat st {};
        if (::lstat(enc(pfad).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
            return true;
    }
    return false;
}

// Writes the database on quelle into the empty file datei through SQLite's backup and checks
// the result; throws TavolinError.
// The whole content of quelle into ziel in one step of SQLite's backup. Another program
// writing the file, or a check that is just ending, holds it only briefly: wait a little.
void kopiereInhalt(sqlite3 *ziel, sqlite3 *quelle) {
    sqlite3_backup *backup = sqlite3_backup_init(ziel, "main", quelle, "main");
    if (!backup) throw TavolinError(sqliteText(ziel, sqlite3_errcode(ziel)));
    int rc = SQLITE_OK;
    for (int versuch = 0;; ++versuch) {
        rc = sqlite3_backup_step(backup, -1);
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || versuch >= 20) break;
        sqlite3_sleep(100);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) throw TavolinError(sqliteText(ziel, rc));
}

void sichernNach(sqlite3 *quelle, const QString &datei) {
    sqlite3 *roh = nullptr;
    int rc = sqlite3_open_v2(enc(datei).constData(), &roh, SQLITE_OPEN_READWRITE, nullptr);
    SqliteHandle ziel(roh);
    if (rc != SQLITE_OK) throw TavolinError(sqliteText(roh, rc));
    kopiereInhalt(roh, quelle);
    const QString befund = pruefe(roh);
    if (!befund.isEmpty())
        throw TavolinError(
            TSicherung::tr("Die Prüfung der Kopie meldet: %1", "err_sicherung_pruefung").arg(befund));
    rc = sqlite3_close(ziel.release());
    if (rc != SQLITE_OK) throw TavolinError(sqliteText(nullptr, rc));
}

// Copies one regular file byte for byte into an open file; throws with the German reason.
void dateiKopieren(const QString &von, QFile &nach, const std::function<bool()> &abbrechen = {}) {
    QFile quelle(von);
    QString warum;
    if (!TDateiZugriff::OpenRegular(quelle, QIODevice::ReadOnly, &warum))
        throw TavolinError(QStringLiteral("„%1“: %2").arg(von, warum));
    QByteArray puffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        if (abbrechen && abbrechen()) throw TavolinError(QString());
        const qint64 n = quelle.read(puffer.data(), puffer.size());
        if (n < 0) throw TavolinError(QStringLiteral("„%1“: %2").arg(von, TDateiZugriff::ErrorText(quelle)));
        if (n == 0) break;
        errno = 0;
        if (nach.write(puffer.constData(), n) != n) {
            const int err = errno;
            throw TavolinError(QStringLiteral("„%1“: %2").arg(nach.fileName(),
                                                            TDateiZugriff::ErrorText(nach, err)));
        }
    }
    errno = 0;
    if (!nach.flush() || ::fsync(nach.handle()) != 0) {
        const int err = errno;
        throw TavolinError(QStringLiteral("„%1“: %2").arg(nach.fileName(),
                                                        TDateiZugriff::ErrorText(nach, err)));
    }
}

// Removes a temporary file with whatever SQLite left beside it.
struct PrivatLoeschen {
    void operator()(QTemporaryFile *f) const {
        if (!f) return;
        const QString name = f->fileName();
        delete f;
        for (const char *neben : kNebendateien)
            if (eigeneDatei(name + QLatin1String(neben))) QFile::remove(name + QLatin1String(neben));
    }
};

// A private copy of a copy and its journal (or WAL), for SQLite to play that back on: the
// copy itself stays as it is. Made beside the copy (same disk), else in the temporary folder.
std::unique_ptr<QTemporaryFile> privateKopie(const QString &kopie,
                                             const std::function<bool()> &abbrechen = {}) {
    const QStringList orte = {QFileInfo(kopie).absolutePath(), QDir::tempPath()};
    QString letzter;
    for (const QString &ort : orte) {
        auto tmp = std::make_unique<QTemporaryFile>(ort + QStringLiteral("/.Sicherung-XXXXXX.tmp"));
        if (!tmp->open()) {
            letzter = tmp->errorString();
            continue;
        }
        ::flock(tmp->handle(), LOCK_EX | LOCK_NB);
        try {
            dateiKopieren(kopie, *tmp, abbrechen);
            for (const char *neben : {"-journal", "-wal"}) {
                const QString von = kopie + QLatin1String(neben);
                if (!eigeneDatei(von)) continue;
                QFile nach(tmp->fileName() + QLatin1String(neben));
                if (!nach.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                    throw TavolinError(nach.errorString());
                dateiKopieren(von, nach, abbrechen);
            }
        } catch (...) {
            PrivatLoeschen()(tmp.release());
            throw;
        }
        return tmp;
    }
    throw TavolinError(letzter);
}

// Creates the folder and every missing one above it owner-only; a backup folder that is
// there already is made owner-only too (it holds the diary in full).
void ordnerEigen(const QString &pfad, const QStringList &eigene) {
    QStringList fehlend;
    for (QString p = QDir::cleanPath(pfad); !gibtEs(p);) {
        fehlend.prepend(p);
        const QString oben = QFileInfo(p).path();
        if (oben == p) break;
        p = oben;
    }
    for (const QString &p : fehlend) {
        if (::mkdir(enc(p).constData(), 0700) != 0 && errno != EEXIST) {
            const int err = errno;
            throw TavolinError(
                TSicherung::tr("Der Ordner „%1“ für die Sicherungen kann nicht angelegt werden.",
                               "err_sicherung_ordner")
                    .arg(pfad) +
                QLatin1Char('\n') +
                TDateiZugriff::ErrnoText(err, QString::fromLocal8Bit(::strerror(err))));
        }
    }
    for (const QString &p : eigene) {
        struct stat st {};
        if (::lstat(enc(p).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
            st.st_uid == ::geteuid() && (st.st_mode & 0077) != 0)
            ::chmod(enc(p).constData(), 0700);
    }
    if (!QFileInfo(pfad).isDir())
        throw TavolinError(
            TSicherung::tr("Der Ordner „%1“ für die Sicherungen kann nicht angelegt werden.",
                           "err_sicherung_ordner")
                .arg(pfad));
}

// The permission bits of a file, 0600 when it cannot be read.
mode_t rechteVon(const QString &pfad) {
    struct stat st {};
    if (::stat(enc(pfad).constData(), &st) != 0) return 0600;
    return st.st_mode & 0777;
}

void ordnerSync(const QString &ordner) {
    const int fd = ::open(enc(ordner).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Gives a finished file in the making its final name "<stamm> <time><endung>" in its folder;
// rename never replaces a file there: one of the same millisecond takes the next.
QString benennen(QTemporaryFile &tmp, const QString &ordner, const QString &stamm,
                 const QString &endung) {
    QDateTime zeit = QDateTime::currentDateTime();
    for (int n = 0; n < 1000; ++n, zeit = zeit.addMSecs(1)) {
        const QString kandidat = ordner + QLatin1Char('/') + stamm + QLatin1Char(' ') +
                                 zeit.toString(QLatin1String(kZeitFormat)) + endung;
        if (gibtEs(kandidat)) continue;
        if (tmp.rename(kandidat)) {
            tmp.setAutoRemove(false);
            return kandidat;
        }
        if (!gibtEs(kandidat))
            throw TavolinError(
                TSicherung::tr("Die Kopie kann nicht „%1“ genannt werden: %2", "err_sicherung_name")
                    .arg(kandidat, tmp.errorString()));
    }
    throw TavolinError(
        TSicherung::tr("Die Kopie kann nicht „%1“ genannt werden: %2", "err_sicherung_name")
            .arg(ordner, TSicherung::tr("Die Datei gibt es schon.", "err_sicherung_gibtes")));
}

} // namespace

// --- interrupting a check from another thread ---

void TSicherung::Unterbrechung::Unterbrechen() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
    if (m_db) sqlite3_interrupt(m_db);
}

bool TSicherung::Unterbrechung::Setzen(sqlite3 *db) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stop) return false;
    m_db = db;
    return true;
}

void TSicherung::Unterbrechung::Loesen() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_db = nullptr;
}

// --- the copy chosen for a restore ---

TSicherung::Quelle::~Quelle() {
    if (!m_verbindung.isEmpty()) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_verbindung, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_verbindung);
    }
    PrivatLoeschen()(m_privat.release());
}

sqlite3 *TSicherung::Quelle::handle() const {
    return TSqlite::Handle(QSqlDatabase::database(m_verbindung, false));
}

// --- making copies ---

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

QString TSicherung::Sichern(const TKalender &kalender) {
    // a plain copy of an encrypted calendar would put the whole diary on the disk
    if (kalender.Verschluesselt())
        return KopiereVerschluesselt(kalender.Pfad(), kalender.Schluessel().get());
    return Sichern(kalender.Verbindung(), kalender.Pfad());
}

QString TSicherung::SichernDatei(const QString &kalenderDatei,
                                 std::shared_ptr<const TSchluessel> schluessel) {
    if (TDateiZugriff::IsOther(kalenderDatei))
        throw TavolinError(TDateiZugriff::NotRegularText(kalenderDatei));
    if (TVerschluesselung::IstVerschluesselt(kalenderDatei))
        return KopiereVerschluesselt(kalenderDatei, schluessel.get());
    sqlite3 *roh = nullptr;
    const int rc = sqlite3_open_v2(enc(kalenderDatei).constData(), &roh, SQLITE_OPEN_READONLY,
                                   nullptr);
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

QString TSicherung::OrdnerAnlegen(const QString &kalenderDatei) const {
    const QString ordner = KalenderOrdner(kalenderDatei);
    ordnerEigen(ordner, {m_ordner, ordner});
    return ordner;
}

QString TSicherung::Kopiere(sqlite3 *quelle, const QString &kalenderDatei) {
    const QString name = KalenderName(kalenderDatei);
    const QString ordner = OrdnerAnlegen(kalenderDatei);
    Aufraeumen();

    // A hidden name that no calendar's pattern matches, until the copy is known to be sound.
    // The lock on it tells a later clean-up that this copy is still being made; the system
    // drops it when the program ends, however it ends.
    QTemporaryFile tmp(ordner + QStringLiteral("/.Sicherung-XXXXXX.tmp"));
    if (!tmp.open())
        throw TavolinError(
            tr("Im Ordner „%1“ kann keine Datei angelegt werden: %2", "err_sicherung_datei")
                .arg(ordner, TDateiZugriff::ErrorText(tmp)));
    ::flock(tmp.handle(), LOCK_EX | LOCK_NB);
    const QString journal = tmp.fileName() + QStringLiteral("-journal");

    sichernNach(quelle, tmp.fileName());
    if (eigeneDatei(journal)) QFile::remove(journal);
    // the copy may be read by whoever may read the calendar, no one else (its folder is
    // owner-only anyway)
    ::fchmod(tmp.handle(), rechteVon(kalenderDatei));

    const QString kandidat = benennen(tmp, ordner, name, QStringLiteral(".db"));
    Rotieren(kalenderDatei, kandidat);
    return kandidat;
}

QString TSicherung::KopiereVerschluesselt(const QString &kalenderDatei,
                                          const TSchluessel *schluessel) {
    const QString name = KalenderName(kalenderDatei);
    const QString ordner = OrdnerAnlegen(kalenderDatei);
    Aufraeumen();
    QTemporaryFile tmp(ordner + QStringLiteral("/.Sicherung-XXXXXX.tmp"));
    if (!tmp.open())
        throw TavolinError(
            tr("Im Ordner „%1“ kann keine Datei angelegt werden: %2", "err_sicherung_datei")
                .arg(ordner, TDateiZugriff::ErrorText(tmp)));
    ::flock(tmp.handle(), LOCK_EX | LOCK_NB);
    dateiKopieren(kalenderDatei, tmp);
    // the copy must decrypt as a whole with the calendar's key, else it is worth nothing
    if (schluessel) {
        QByteArray image = TVerschluesselung::Lesen(tmp.fileName(), *schluessel);
        sodium_memzero(image.data(), std::size_t(image.size()));
    } else if (!TVerschluesselung::IstVerschluesselt(tmp.fileName())) {
        throw TavolinError(
            tr("Die Prüfung der Kopie meldet: %1", "err_sicherung_pruefung")
                .arg(tr("Die Kopie ist keine verschlüsselte Kalenderdatei.", "err_sicherung_krypt")));
    }
    ::fchmod(tmp.handle(), rechteVon(kalenderDatei));
    const QString kandidat = benennen(tmp, ordner, name, QStringLiteral(".db"));
    Rotieren(kalenderDatei, kandidat);
    return kandidat;
}

void TSicherung::Aufraeumen() const {
    restEntfernen(m_ordner, restMuster());
    for (const QString &unter : QDir(m_ordner).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        restEntfernen(QDir(m_ordner).filePath(unter), restMuster());
}

// --- finding copies ---

QStringList TSicherung::Kopien(const QString &kalenderDatei) const {
    const QRegularExpression muster = kopieMuster(KalenderName(kalenderDatei));
    const QDir dir(KalenderOrdner(kalenderDatei));
    QStringList result;
    // the names sort like the times they carry
    const QStringList namen = dir.entryList(QDir::Files | QDir::Hidden | QDir::System,
                                            QDir::Name | QDir::Reversed);
    for (const QString &n : namen) {
        const QString pfad = dir.filePath(n);
        if (muster.match(n).hasMatch() && eigeneDatei(pfad)) result << pfad;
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
    const QFileInfoList dateien = QDir(m_ordner).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &f : dateien) {
        const QRegularExpressionMatch m = muster.match(f.fileName());
        if (!m.hasMatch() || !eigeneDatei(f.absoluteFilePath())) continue;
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

QList<TSicherung::Kopie> TSicherung::Liste(const QString &kalenderDatei) const {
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
        liste << k;
    };
    for (const QString &pfad : Kopien(kalenderDatei))
        aufnehmen(pfad, false);
    for (const QString &pfad : AlteKopien(kalenderDatei))
        aufnehmen(pfad, true);
    return liste;
}

QList<TSicherung::Kopie> TSicherung::Verzeichnis(const QString &kalenderDatei,
                                                 const TSchluessel *schluessel) const {
    QList<Kopie> liste = Liste(kalenderDatei);
    for (Kopie &k : liste)
        PruefeKopie(k, nullptr, schluessel);
    return liste;
}

// --- checking copies ---

void TSicherung::PruefeKopie(Kopie &kopie, Unterbrechung *unterbrechung,
                             const TSchluessel *schluessel) {
    const auto abgebrochen = [unterbrechung] {
        return unterbrechung && unterbrechung->Unterbrochen();
    };
    kopie.geprueft = false;
    kopie.eintraege = -1;
    kopie.schaden.clear();
    kopie.verschluesselt = false;
    kopie.anderesPasswort = false;
    if (abgebrochen()) return;
    if (!eigeneDatei(kopie.pfad)) {
        kopie.schaden = TDateiZugriff::NotRegularText(kopie.pfad);
        kopie.geprueft = true;
        return;
    }
    if (TVerschluesselung::IstVerschluesselt(kopie.pfad)) {
        PruefeVerschluesselt(kopie, unterbrechung, schluessel);
        return;
    }
    // A journal beside the copy (it was opened as a calendar and the program ended in the
    // middle of a write): read-only, SQLite refuses to read it at all, and reading past the
    // journal would see half the write. A private copy gets the journal played back.
    std::unique_ptr<QTemporaryFile, PrivatLoeschen> privat;
    QString pfad = kopie.pfad;
    int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    if (hatNebendatei(kopie.pfad)) {
        try {
            privat.reset(privateKopie(kopie.pfad, abgebrochen).release());
        } catch (const TavolinError &e) {
            if (abgebrochen()) return;
            kopie.schaden = e.message();
            kopie.geprueft = true;
            return;
        }
        pfad = privat->fileName();
        flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    }
    sqlite3 *roh = nullptr;
    const int rc = sqlite3_open_v2(enc(pfad).constData(), &roh, flags, nullptr);
    SqliteHandle db(roh);
    if (rc != SQLITE_OK) {
        kopie.schaden = sqliteText(roh, rc);
        kopie.geprueft = true;
        return;
    }
    if (unterbrechung && !unterbrechung->Setzen(roh)) return;
    const auto loesen = [unterbrechung] {
        if (unterbrechung) unterbrechung->Loesen();
    };
    const TSqlite::QuickCheckResult befund = TSqlite::QuickCheck(roh);
    if (abgebrochen() || sqlite3_errcode(roh) == SQLITE_INTERRUPT) {
        loesen();
        return;
    }
    kopie.schaden = befund.finished ? befund.findings.join(QLatin1Char('\n')) : befund.stopped;
    if (kopie.schaden.isEmpty()) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(roh, "SELECT COUNT(*) FROM TAGEBUCH", -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            kopie.eintraege = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        // the question before restoring a copy of the former folder names what it holds
        if (kopie.alterOrt && kopie.eintraege > 0) {
            st = nullptr;
            if (sqlite3_prepare_v2(roh, "SELECT MIN(DATUM), MAX(DATUM) FROM TAGEBUCH", -1, &st,
                                   nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW) {
                const auto datum = [st](int col) {
                    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
                    return QDate::fromString(QString::fromUtf8(t ? t : ""), Qt::ISODate);
                };
                kopie.von = datum(0);
                kopie.bis = datum(1);
            }
            sqlite3_finalize(st);
        }
        if (abgebrochen()) {
            loesen();
            return;
        }
        if (kopie.eintraege < 0)
            kopie.schaden = tr("Die Kopie enthält kein Tagebuch.", "err_sicherung_keintagebuch");
    }
    loesen();
    kopie.geprueft = true;
}

void TSicherung::PruefeVerschluesselt(Kopie &kopie, Unterbrechung *unterbrechung,
                                      const TSchluessel *schluessel) {
    kopie.verschluesselt = true;
    // without the key nothing can be told but that it is encrypted, which is no damage
    if (!schluessel) {
        kopie.anderesPasswort = true;
        kopie.geprueft = true;
        return;
    }
    QByteArray image;
    try {
        image = TVerschluesselung::Lesen(kopie.pfad, *schluessel);
    } catch (const TavolinError &e) {
        if (e.art() == TFehlerArt::FalschesPasswort) kopie.anderesPasswort = true;
        else kopie.schaden = e.message();
        kopie.geprueft = true;
        return;
    }
    const auto wischen = qScopeGuard([&image] {
        sodium_memzero(image.data(), std::size_t(image.size()));
    });
    try {
        const TSqlite::AbbildVerbindung privat(image);
        if (unterbrechung && !unterbrechung->Setzen(privat.db())) return;
        const auto loesen = qScopeGuard([unterbrechung] {
            if (unterbrechung) unterbrechung->Loesen();
        });
        const TSqlite::QuickCheckResult befund = TSqlite::QuickCheck(privat.db());
        if ((unterbrechung && unterbrechung->Unterbrochen()) ||
            sqlite3_errcode(privat.db()) == SQLITE_INTERRUPT)
            return;
        kopie.schaden = befund.finished ? befund.findings.join(QLatin1Char('\n')) : befund.stopped;
        if (kopie.schaden.isEmpty()) {
            TSqlite::Statement q(privat.db(), QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH"));
            if (q.next()) kopie.eintraege = q.int64(0);
        }
    } catch (const TavolinError &e) {
        kopie.schaden = e.message();
    }
    kopie.geprueft = true;
}

QString TSicherung::Pruefen(const QString &kopie) {
    if (!eigeneDatei(kopie)) return TDateiZugriff::NotRegularText(kopie);
    sqlite3 *roh = nullptr;
    const int rc =
        sqlite3_open_v2(enc(kopie).constData(), &roh, SQLITE_OPEN_READONLY, nullptr);
    SqliteHandle db(roh);
    if (rc != SQLITE_OK) return sqliteText(roh, rc);
    return pruefe(roh);
}

std::unique_ptr<TSicherung::Quelle> TSicherung::Oeffnen(const QString &kopie, qint64 nutzerId,
                                                        qint64 programmId) {
    static int zaehler = 0;
    std::unique_ptr<Quelle> quelle(new Quelle);
    QString pfad = kopie;
    // chosen a while ago: what stands under its name now must still be a file
    if (!eigeneDatei(kopie)) throw TavolinError(TDateiZugriff::NotRegularText(kopie));
    if (TVerschluesselung::IstVerschluesselt(kopie))
        throw TavolinError(tr("Die Sicherung ist verschlüsselt. Sie lässt sich nur mit ihrem "
                              "Passwort öffnen oder in den geöffneten verschlüsselten Kalender "
                              "zurückholen.",
                              "err_sicherung_verschluesselt"));
    if (hatNebendatei(kopie)) {
        quelle->m_privat.reset(privateKopie(kopie).release());
        pfad = quelle->m_privat->fileName();
    }
    if (!eigeneDatei(pfad)) throw TavolinError(TDateiZugriff::NotRegularText(kopie));
    quelle->m_verbindung = QStringLiteral("tavolin_sicherung_%1").arg(++zaehler);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), quelle->m_verbindung);
    db.setDatabaseName(pfad);
    // the private copy is written once: SQLite plays the journal back on it
    if (!quelle->m_privat) db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) throw TavolinError(TSqlite::ErrorText(db.lastError()));
    const QString schaden = pruefe(TSqlite::Handle(db));
    if (!schaden.isEmpty())
        throw TavolinError(
            tr("Die Sicherung ist beschädigt (SQLite: %1).", "err_sicherung_beschaedigt")
                .arg(schaden));
    QString grund;
    {
        QSqlQuery q(db);
        const auto wert = [&q](const QString &sql) {
            const qint64 w = q.exec(sql) && q.next() ? q.value(0).toLongLong() : qint64(-1);
            q.finish();
            return w;
        };
        if (wert(QStringLiteral("PRAGMA user_version;")) != nutzerId ||
            wert(QStringLiteral("PRAGMA application_id;")) != programmId) {
            grund = tr("Die Datei ist kein Kalender von Tavolin.", "err_sicherung_fremd");
        } else {
            const QString fehlt = TKalenderCheck::MissingSchema(db);
            if (!fehlt.isEmpty())
                grund = tr("Der Sicherung fehlt „%1“.", "err_sicherung_fehlt").arg(fehlt);
        }
    }
    if (!grund.isEmpty()) throw TavolinError(grund);
    return quelle;
}

QString TSicherung::NurLesenGrund(const QString &kopie) {
    if (!eigeneDatei(kopie)) return TDateiZugriff::NotRegularText(kopie);
    // opened with its password into memory: the file is only read
    if (TVerschluesselung::IstVerschluesselt(kopie)) return {};
    sqlite3 *roh = nullptr;
    int rc = sqlite3_open_v2(enc(kopie).constData(), &roh, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    SqliteHandle db(roh);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(roh, 1);
        // the first read finds a journal that would have to be played back
        rc = sqlite3_exec(roh, "SELECT COUNT(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) return {};
    if (rc == SQLITE_READONLY_ROLLBACK || hatNebendatei(kopie))
        return tr("Neben der Sicherung liegt das Journal einer unterbrochenen Änderung. Nur zum "
                  "Lesen kann SQLite sie so nicht öffnen, ohne sie zu verändern.\nMit "
                  "„Wiederherstellen“ lässt sie sich trotzdem verwenden; die Sicherung selbst "
                  "bleibt dabei unverändert.",
                  "err_sicherung_journal");
    return sqliteText(roh, rc);
}

void TSicherung::AlsKalenderSpeichern(QSqlDatabase db, const QString &ziel) {
    sqlite3 *quelle = TSqlite::Handle(db);
    if (!quelle) throw TavolinError(tr("Der Kalender ist nicht geöffnet.", "err_sicherung_offen"));
    const QFileInfo info(ziel);
    if (info.exists() || info.isSymLink())
        throw TavolinError(tr("Die Datei „%1“ gibt es schon.", "err_datei_gibtes").arg(ziel));
    const QString ordner = info.absolutePath();
    QTemporaryFile tmp(ordner + QStringLiteral("/.Kalender-XXXXXX.tmp"));
    if (!tmp.open())
        throw TavolinError(
            tr("Im Ordner „%1“ kann keine Datei angelegt werden: %2", "err_sicherung_datei")
                .arg(ordner, TDateiZugriff::ErrorText(tmp)));
    const QString journal = tmp.fileName() + QStringLiteral("-journal");
    const auto ohneJournal = qScopeGuard([&journal] {
        if (eigeneDatei(journal)) QFile::remove(journal);
    });
    sichernNach(quelle, tmp.fileName());
    // never over a file that appeared meanwhile
    if (!tmp.rename(ziel))
        throw TavolinError(QFileInfo::exists(ziel)
                               ? tr("Die Datei „%1“ gibt es schon.", "err_datei_gibtes").arg(ziel)
                               : QStringLiteral("„%1“: %2").arg(ziel, tmp.errorString()));
    tmp.setAutoRemove(false);
}

QString TSicherung::Tauglich(const QString &kopie, qint64 nutzerId, qint64 programmId) {
    try {
        Oeffnen(kopie, nutzerId, programmId);
        return {};
    } catch (const TavolinError &e) {
        return e.message();
    }
}

// --- restoring ---

void TSicherung::Wiederherstellen(const Quelle &quelle, const QString &kalenderDatei) {
    if (TDateiZugriff::IsOther(kalenderDatei))
        throw TavolinError(TDateiZugriff::NotRegularText(kalenderDatei));
    sqlite3 *roh = nullptr;
    int rc = sqlite3_open_v2(enc(kalenderDatei).constData(), &roh, SQLITE_OPEN_READWRITE, nullptr);
    SqliteHandle ziel(roh);
    if (rc != SQLITE_OK) throw TavolinError(sqliteText(roh, rc));
    sqlite3_busy_timeout(roh, 2000);
    // one step: the whole copy is written in one transaction of the calendar
    kopiereInhalt(roh, quelle.handle());
    rc = sqlite3_close(ziel.release());
    if (rc != SQLITE_OK) throw TavolinError(sqliteText(nullptr, rc));
}

void TSicherung::Wiederherstellen(TKalender &kalender, const QString &kopie) {
    if (!eigeneDatei(kopie)) throw TavolinError(TDateiZugriff::NotRegularText(kopie));
    kalender.Einsetzen(kopie);
}

void TSicherung::Wiederherstellen(const QString &kopie, const QString &kalenderDatei,
                                  qint64 nutzerId, qint64 programmId) {
    const std::unique_ptr<Quelle> quelle = Oeffnen(kopie, nutzerId, programmId);
    Wiederherstellen(*quelle, kalenderDatei);
}

TSicherung::Ersetzt TSicherung::Ersetzen(const Quelle &quelle, const QString &kalenderDatei) {
    // the file itself, not a link to it, is replaced
    const QFileInfo info(kalenderDatei);
    const QString ziel = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    if (TDateiZugriff::IsOther(ziel)) throw TavolinError(TDateiZugriff::NotRegularText(ziel));
    const QString zielOrdner = QFileInfo(ziel).absolutePath();
    const QString ordner = OrdnerAnlegen(kalenderDatei);
    Aufraeumen();
    // what a restore killed before its end left beside the calendar
    const QString tmpStamm = QLatin1Char('.') + QFileInfo(ziel).fileName() +
                             QStringLiteral(".Wiederherstellung-");
    restEntfernen(zielOrdner,
                  QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(tmpStamm) +
                                     QStringLiteral(".+\\.tmp(-journal|-wal|-shm)?$")));
    const mode_t rechte = rechteVon(ziel);
    Ersetzt ergebnis;

    // 1. the file as it is, byte for byte (SQLite may not even read it)
    if (gibtEs(ziel)) {
        QTemporaryFile tmp(ordner + QStringLiteral("/.Sicherung-XXXXXX.tmp"));
        if (!tmp.open())
            throw TavolinError(
                tr("Im Ordner „%1“ kann keine Datei angelegt werden: %2", "err_sicherung_datei")
                    .arg(ordner, TDateiZugriff::ErrorText(tmp)));
        ::flock(tmp.handle(), LOCK_EX | LOCK_NB);
        try {
            dateiKopieren(ziel, tmp);
        } catch (const TavolinError &e) {
            throw TavolinError(tr("Die Kalenderdatei kann nicht aufbewahrt werden:",
                                  "err_wiederherstellen_aufbewahren") +
                               QLatin1Char('\n') + e.message());
        }
        ::fchmod(tmp.handle(), rechte);
        // a name of its own: no copy's pattern matches it, so no rotation removes it
        ergebnis.aufbewahrt = benennen(tmp, ordner, KalenderName(kalenderDatei),
                                       QStringLiteral(" vor Wiederherstellung.db"));
        ordnerSync(ordner);
    }

    // 2. the copy, beside the calendar (the same disk, so the rename is one step), checked
    QTemporaryFile tmp(zielOrdner + QLatin1Char('/') + tmpStamm + QStringLiteral("XXXXXX.tmp"));
    if (!tmp.open())
        throw TavolinError(
            tr("Im Ordner „%1“ kann keine Datei angelegt werden: %2", "err_sicherung_datei")
                .arg(zielOrdner, TDateiZugriff::ErrorText(tmp)));
    ::flock(tmp.handle(), LOCK_EX | LOCK_NB);
    {
        sqlite3 *roh = nullptr;
        int rc = sqlite3_open_v2(enc(tmp.fileName()).constData(), &roh, SQLITE_OPEN_READWRITE,
                                 nullptr);
        SqliteHandle neu(roh);
        if (rc != SQLITE_OK) throw TavolinError(sqliteText(roh, rc));
        kopiereInhalt(roh, quelle.handle());
        const QString befund = pruefe(roh);
        if (!befund.isEmpty())
            throw TavolinError(
                tr("Die Prüfung der Kopie meldet: %1", "err_sicherung_pruefung").arg(befund));
        rc = sqlite3_close(neu.release());
        if (rc != SQLITE_OK) throw TavolinError(sqliteText(nullptr, rc));
    }
    if (eigeneDatei(tmp.fileName() + QStringLiteral("-journal")))
        QFile::remove(tmp.fileName() + QStringLiteral("-journal"));
    ::fchmod(tmp.handle(), rechte);
    if (::fsync(tmp.handle()) != 0) {
        const int err = errno;
        throw TavolinError(TDateiZugriff::ErrnoText(err, QString::fromLocal8Bit(::strerror(err))));
    }

    // 3. the calendar's journal would be played onto the new file: it goes with the old one
    for (const char *neben : kNebendateien) {
        const QString von = ziel + QLatin1String(neben);
        if (!gibtEs(von)) continue;
        const QString nach = (ergebnis.aufbewahrt.isEmpty()
                                  ? ordner + QLatin1Char('/') + QFileInfo(ziel).fileName()
                                  : ergebnis.aufbewahrt) +
                             QLatin1String(neben);
        if (gibtEs(nach))
            throw TavolinError(tr("Die Datei „%1“ gibt es schon.", "err_wiederherstellen_gibtes")
                                   .arg(nach));
        if (::rename(enc(von).constData(), enc(nach).constData()) != 0) {
            int err = errno;
            // another disk: copied, and only then removed
            if (err == EXDEV && eigeneDatei(von)) {
                QFile kopie(nach);
                if (!kopie.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                    throw TavolinError(QStringLiteral("„%1“: %2").arg(nach, TDateiZugriff::ErrorText(kopie)));
                dateiKopieren(von, kopie);
                kopie.close();
                err = ::unlink(enc(von).constData()) == 0 ? 0 : errno;
            }
            if (err != 0)
                throw TavolinError(
                    tr("„%1“ kann nicht beiseitegelegt werden: %2", "err_wiederherstellen_beiseite")
                        .arg(von, TDateiZugriff::ErrnoText(err, QString::fromLocal8Bit(::strerror(err)))));
        }
        ergebnis.verschoben << nach;
    }
    ordnerSync(ordner);

    // 4. one step: the name holds the old file or the whole copy
    if (::rename(enc(tmp.fileName()).constData(), enc(ziel).constData()) != 0) {
        const int err = errno;
        throw TavolinError(
            tr("Die Kalenderdatei kann nicht ersetzt werden: %1", "err_wiederherstellen_ersetzen")
                .arg(TDateiZugriff::ErrnoText(err, QString::fromLocal8Bit(::strerror(err)))));
    }
    tmp.setAutoRemove(false);
    ordnerSync(zielOrdner);
    return ergebnis;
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

// --- checking the listed copies beside the GUI thread ---

TKopienPruefung::TKopienPruefung(QObject *parent) : QObject(parent) {}

TKopienPruefung::~TKopienPruefung() {
    Cancel();
}

void TKopienPruefung::Start(const QList<TSicherung::Kopie> &kopien,
                            std::shared_ptr<const TSchluessel> schluessel) {
    Cancel();
    auto stop = std::make_shared<TSicherung::Unterbrechung>();
    m_stop = stop;
    const quint64 generation = ++m_generation;
    QPointer<TKopienPruefung> self(this);
    // the key stays alive with the thread, even when the calendar is closed meanwhile
    m_thread = QThread::create([stop, kopien, generation, self, schluessel] {
        for (int i = 0; i < kopien.size() && !stop->Unterbrochen(); ++i) {
            TSicherung::Kopie k = kopien.at(i);
            TSicherung::PruefeKopie(k, stop.get(), schluessel.get());
            if (!k.geprueft) break;
            QMetaObject::invokeMethod(
                qApp,
                [self, generation, i, k] {
                    if (self && self->m_generation == generation) emit self->Geprueft(i, k);
                },
                Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(
            qApp,
            [self, generation] {
                if (!self || self->m_generation != generation) return;
                if (self->m_thread) {
                    self->m_thread->wait();
                    delete self->m_thread;
                    self->m_thread = nullptr;
                }
                self->m_stop.reset();
                emit self->Fertig();
            },
            Qt::QueuedConnection);
    });
    m_thread->start(QThread::LowPriority);
}

void TKopienPruefung::Cancel() {
    ++m_generation;
    if (m_stop) m_stop->Unterbrechen();
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_stop.reset();
}
