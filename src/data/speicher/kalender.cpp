#include "kalender.h"

#include "dateizugriff.h"
#include "optionclass.h"
#include "sicherung.h"
#include "sqlite.h"
#include "suchliste.h"
#include "tavolinerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QTemporaryFile>
#include <QVariant>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An image serialized from a connection. A memory database hands out its own buffer (valid
// while the caller's read transaction lasts): no copy of a large diary on every save. Else a
// copy in SQLite's memory, wiped before it is given back.
class TAbbild {
public:
    // Tries `SQLITE_SERIALIZE_NOCOPY` first, which gives a buffer only when the database already
    // lies in contiguous memory, as a memdb image does; otherwise it falls back to a copy that
    // this object owns.
    explicit TAbbild(sqlite3 *db) {
        sqlite3_int64 groesse = 0;
        m_daten = sqlite3_serialize(db, "main", &groesse, SQLITE_SERIALIZE_NOCOPY);
        if (m_daten) {
            m_geliehen = true;
            m_groesse = groesse;
            return;
        }
        m_daten = sqlite3_serialize(db, "main", &groesse, 0);
        m_groesse = groesse;
        // With a copy requested, a null buffer and a positive size mean the allocation failed; any
        // other null result reports the connection's own error.
        if (!m_daten && groesse > 0) throw TSqlite::Error(SQLITE_NOMEM, QString::fromUtf8(sqlite3_errstr(SQLITE_NOMEM)));
        if (!m_daten) throw TSqlite::Error(db);
    }
    ~TAbbild() {
        // A borrowed buffer belongs to the memory database and is left alone; a copy holds
        // plaintext, so it is zeroed before SQLite frees it.
        if (!m_daten || m_geliehen) return;
        sodium_memzero(m_daten, std::size_t(m_groesse));
        sqlite3_free(m_daten);
    }
    TAbbild(const TAbbild &) = delete;
    TAbbild &operator=(const TAbbild &) = delete;
    // The view is valid only while this object lives, and for a borrowed buffer only while the
    // caller's read transaction keeps the image still.
    QByteArrayView view() const {
        return QByteArrayView(reinterpret_cast<const char *>(m_daten), qsizetype(m_groesse));
    }

private:
    unsigned char *m_daten = nullptr;
    sqlite3_int64 m_groesse = 0;
    bool m_geliehen = false; // the memory database's own buffer
};

// Wipes a decrypted image when it goes out of scope.
struct TWischen {
    // A reference, so the wiper must be declared after the array it clears and is destroyed before
    // it.
    QByteArray &bytes;
    ~TWischen() {
        if (!bytes.isEmpty()) sodium_memzero(bytes.data(), std::size_t(bytes.size()));
        bytes.clear();
    }
};

// The whole of quelle into ziel (SQLite's backup in one step); a failure throws in words for
// the user, a content that is no database as damaged.
void uebertragen(sqlite3 *ziel, sqlite3 *quelle) {
    sqlite3_backup *b = sqlite3_backup_init(ziel, "main", quelle, "main");
    if (!b) throw TSqlite::Error(ziel);
    int rc = SQLITE_OK;
    // A busy or locked step is tried again up to 21 times with 100 ms sleeps between, about 2
    // seconds in all; any other result ends the loop at once.
    for (int versuch = 0;; ++versuch) {
        rc = sqlite3_backup_step(b, -1);
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || versuch >= 20) break;
        sqlite3_sleep(100);
    }
    // Finish always runs so the backup object is released; the result of the last step alone
    // decides success.
    sqlite3_backup_finish(b);
    if (rc == SQLITE_DONE) return;
    const TavolinError e = TSqlite::Error(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    // An error the error class rates as damage is reworded as damage of the decrypted content;
    // every other error is passed on unchanged.
    if (e.beschaedigt())
        throw TavolinError(TKalender::tr("Der entschlüsselte Kalender ist beschädigt:\n%1",
                                         "err_krypt_inhalt")
                               .arg(e.message()),
                           TFehlerArt::Beschaedigt);
    throw e;
}

bool gleicheDatei(const QString &a, const QString &b) {
    const QFileInfo ia(a), ib(b);
    // When both files exist, canonical paths resolve symlinks; otherwise the absolute paths are
    // compared after cleaning, so "/a/./b/../k.db" matches "/a/k.db".
    if (ia.exists() && ib.exists()) return ia.canonicalFilePath() == ib.canonicalFilePath();
    return QDir::cleanPath(ia.absoluteFilePath()) == QDir::cleanPath(ib.absoluteFilePath());
}

void ordnerSync(const QString &ordner) {
    // Syncing the directory makes a preceding rename durable; a directory that cannot be opened is
    // skipped silently.
    const int fd = ::open(QFile::encodeName(ordner).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Atomic, so two calendars never draw the same memory name, even from different threads.
std::atomic<int> s_speicherNummer{0};

} // namespace

TKalender::TKalender(TOptionClass &options)
    : m_options(options), m_tagebuch(options), m_kontakte(options) {
    // The options read and write their state in this calendar's `m_zustand`; the destructor
    // unbinds only while the binding still points here.
    m_options.BindZustand(&m_zustand);
}

TKalender::~TKalender() {
    if (m_verschluesselt) {
        // the program ends: whatever could not be saved is gone, but nothing may stay behind
        SpeicherFreigeben();
    }
    if (m_options.ZustandBoundTo(&m_zustand)) m_options.BindZustand(nullptr);
}

void TKalender::setDataModule(Tkdmod *kdmod) {
    m_kdmod = kdmod;
    m_tagebuch.setDataModule(kdmod);
    m_kontakte.setDataModule(kdmod);
}

QString TKalender::Pfad() const {
    // `setPfad` always ends the directory with '/', so plain concatenation gives the full path.
    return m_zustand.DatenbankVerz() + m_zustand.DatenbankName();
}

QString TKalender::SqlName() const {
    // An encrypted calendar's connections open the memory image, not the file on disk.
    return m_verschluesselt ? m_sqlName : Pfad();
}

void TKalender::setPfad(const QString &datei) {
    const QFileInfo info(datei);
    // Example: "kal/a.db" relative to "/home/u" gives the directory "/home/u/kal/" and the name
    // "a.db".
    QString verz = info.absolutePath();
    if (!verz.endsWith(QLatin1Char('/'))) verz += QLatin1Char('/');
    m_zustand.setDatenbankVerz(verz);
    m_zustand.setDatenbankName(info.fileName());
}

bool TKalender::Ersetzt() const {
    // True only when an identity was recorded; a file that has since vanished yields an invalid
    // identity, which differs from the recorded one and so counts as replaced.
    return m_kennung.valid && KennungAmPfad() != m_kennung;
}

void TKalender::Oeffnen() {
    // Cleared first, so a failed open leaves no identity from an earlier file.
    m_kennung = TDateiKennung();
    // SQLite would call it "not a database", which reads as damaged; it is sound and only
    // wants its password
    if (TVerschluesselung::IstVerschluesselt(Pfad()))
        throw TavolinError(tr("Der Kalender „%1“ ist verschlüsselt. Er lässt sich nur mit "
                              "seinem Passwort öffnen.",
                              "err_krypt_ohnepasswort")
                               .arg(Pfad()));
    m_tagebuch.Open(Pfad(), NurLesen());
    // Taken from the file the diary store actually opened.
    m_kennung = Tkdmod::Kennung(m_tagebuch.FileName());
}

void TKalender::Anlegen() {
    m_kennung = TDateiKennung();
    m_tagebuch.Create(Pfad());
    m_kennung = Tkdmod::Kennung(m_tagebuch.FileName());
}

void TKalender::Schliessen() {
    if (m_verschluesselt) {
        // If saving throws, nothing is released, so the calendar and its unsaved changes stay
        // open.
        Speichern(); // throws and stays open: the user must hear that changes are not saved
        SpeicherFreigeben();
        m_kennung = TDateiKennung();
        return;
    }
    m_tagebuch.Close();
    m_kennung = TDateiKennung();
}

void TKalender::KontakteOeffnen() {
    m_kontakte.Open(SqlName(), NurLesen());
    // Tagging the contacts connection lets its changes reach `NachAenderung` and be saved.
    if (m_verschluesselt) Zuordnen(m_kdmod->konConn());
}

QSqlDatabase TKalender::SucheVerbinden() {
    if (!m_kdmod) throw TavolinError(tr("Das Datenmodul fehlt."));
    QSqlDatabase db = m_kdmod->suchConn();
    try {
        // Never creates a file; on failure the connection is closed again so no half-open state
        // remains.
        Tkdmod::Connect(db, SqlName(), false, NurLesen());
    } catch (...) {
        Tkdmod::Disconnect(db);
        throw;
    }
    if (m_verschluesselt) Zuordnen(db);
    return db;
}

void TKalender::SucheTrennen() {
    if (!m_kdmod) return;
    m_kdmod->suchQry()->Close();
    Tkdmod::Disconnect(m_kdmod->suchConn());
}

QSqlDatabase TKalender::SuchVerbindung() const {
    return m_kdmod ? m_kdmod->suchConn() : QSqlDatabase();
}

TSuchListe *TKalender::SuchListe() const {
    return m_kdmod ? m_kdmod->suchQry() : nullptr;
}

// --- encrypted calendars ---

TKdfKosten TKalender::Kosten() const {
    return m_kdfKosten ? *m_kdfKosten : TKdfKosten::Standard();
}

void TKalender::Zuordnen(const QSqlDatabase &db) {
    // Stores a raw pointer to this calendar; `SpeicherFreigeben` and `Tkdmod::Connect` clear it,
    // so no connection keeps it once the calendar is released.
    if (db.driver())
        db.driver()->setProperty(kKalenderEigenschaft,
                                 QVariant::fromValue(static_cast<void *>(this)));
}

void TKalender::NachAenderung(const QSqlDatabase &db) {
    // A connection without the property serves a plain calendar, and nothing is done; otherwise
    // the tagged calendar saves, and any error of that save reaches the caller.
    if (!db.isOpen() || !db.driver()) return;
    const QVariant v = db.driver()->property(kKalenderEigenschaft);
    if (!v.isValid()) return;
    if (auto *kalender = static_cast<TKalender *>(v.value<void *>())) kalender->Speichern();
}

void TKalender::SpeicherAnlegen() {
    SpeicherFreigeben();
    // one name per image and process: a calendar opened again never meets an old image
    m_sqlName = QStringLiteral("file:/tavolin-%1?vfs=memdb").arg(++s_speicherNummer);
    const int rc = TSqlite::Oeffnen(
        m_sqlName, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &m_halter);
    // On failure the handle is still closed and the name cleared, leaving the calendar as before.
    if (rc != SQLITE_OK) {
        const TavolinError e = TSqlite::Error(m_halter);
        sqlite3_close(m_halter);
        m_halter = nullptr;
        m_sqlName.clear();
        throw e;
    }
    sqlite3_extended_result_codes(m_halter, 1);
    sqlite3_busy_timeout(m_halter, 5000);
}

void TKalender::SpeicherLaden(QByteArrayView image) {
    // The decrypted bytes go into a private connection of their own; SQLite's backup then copies
    // them into the shared image.
    const TSqlite::AbbildVerbindung privat(image);
    uebertragen(m_halter, privat.db());
}

void TKalender::SpeicherFreigeben() {
    // Dialog connections and their tags go first, the diary next, and the holder last, since the
    // image lives as long as its last connection.
    if (m_kdmod) {
        m_kontakte.Close();
        SucheTrennen();
        for (const QSqlDatabase &db : {m_kdmod->kalConn(), m_kdmod->konConn(), m_kdmod->suchConn()})
            if (db.driver()) db.driver()->setProperty(kKalenderEigenschaft, QVariant());
    }
    m_tagebuch.Close();
    // the last connection takes the image with it
    if (m_halter) sqlite3_close_v2(m_halter);
    m_halter = nullptr;
    m_sqlName.clear();
    m_schluessel.reset();
    m_verschluesselt = false;
    // -1 matches no data version, so nothing counts as saved until a new baseline is read.
    m_gespeichert = -1;
}

qint64 TKalender::DatenVersion() const {
    // `data_version` changes when another connection commits to the image, so the Qt connections'
    // changes show up here; -1 when there is no holder.
    if (!m_halter) return -1;
    TSqlite::Statement q(m_halter, QStringLiteral("PRAGMA data_version;"));
    return q.next() ? q.int64(0) : -1;
}

bool TKalender::Ungespeichert() const {
    if (!m_verschluesselt || !m_halter || NurLesen()) return false;
    try {
        return DatenVersion() != m_gespeichert;
    } catch (const TavolinError &) {
        // A version that cannot be read counts as unsaved, so the user is warned rather than
        // losing changes.
        return true;
    }
}

void TKalender::RequireVerschluesselt() const {
    if (!m_verschluesselt || !m_halter || !m_schluessel)
        throw TavolinError(tr("Es ist kein verschlüsselter Kalender geöffnet.", "err_krypt_keiner"));
}

void TKalender::Speichern() {
    if (!m_verschluesselt || NurLesen()) return;
    // Skips the write when the data version still equals the one last saved.
    Schreiben(false);
}

// The image as the holder sees it now, encrypted into the file. Within one read transaction
// the version read is the one of the image written.
void TKalender::Schreiben(bool immer) {
    RequireVerschluesselt();
    if (!immer && DatenVersion() == m_gespeichert) return;
    // writing over a file someone else put there would destroy theirs
    if (Ersetzt())
        throw TavolinError(TSqlite::Sentence(SQLITE_READONLY_DBMOVED), TFehlerArt::NurLesen);
    if (TDateiZugriff::IsOther(Pfad()))
        throw TavolinError(TDateiZugriff::NotRegularText(Pfad()));
    // The guard below commits on every way out, including throws, which ends the read transaction.
    if (sqlite3_exec(m_halter, "BEGIN;", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw TSqlite::Error(m_halter);
    const auto ende = qScopeGuard([this] {
        sqlite3_exec(m_halter, "COMMIT;", nullptr, nullptr, nullptr);
    });
    // the read transaction starts with the first read; it holds the buffer still while saving
    if (sqlite3_exec(m_halter, "SELECT count(*) FROM sqlite_schema;", nullptr, nullptr,
                     nullptr) != SQLITE_OK)
        throw TSqlite::Error(m_halter);
    const qint64 version = DatenVersion();
    const TAbbild abbild(m_halter);
    TVerschluesselung::Schreiben(Pfad(), abbild.view(), *m_schluessel);
    // Recorded only after the encrypted file has been written; a failed write leaves the old
    // version, so the change still counts as unsaved.
    m_gespeichert = version;
    // the save made a new file: it is ours, not a replacement by someone else
    m_kennung = Tkdmod::Kennung(Pfad());
}

void TKalender::Oeffnen(const TPasswort &passwort) {
    m_kennung = TDateiKennung();
    if (!m_kdmod) throw TavolinError(tr("Das Datenmodul fehlt."));
    if (m_verschluesselt) SpeicherFreigeben();
    TSchluessel schluessel;
    // Decrypting also yields the derived key, kept for later saves so the password is not needed
    // again.
    QByteArray image = TVerschluesselung::Lesen(Pfad(), passwort, &schluessel);
    const TWischen wischen{image};
    try {
        // Holder first, then its contents, then the diary on the memory name, with the file path
        // set on the store; any failure releases everything via the catch.
        SpeicherAnlegen();
        SpeicherLaden(image);
        m_verschluesselt = true;
        m_schluessel = std::make_shared<TSchluessel>(std::move(schluessel));
        m_tagebuch.Open(m_sqlName, NurLesen());
        m_tagebuch.setDatei(Pfad());
        Zuordnen(m_kdmod->kalConn());
        // The version just after loading is the baseline: no changes yet.
        m_gespeichert = DatenVersion();
        m_kennung = Tkdmod::Kennung(Pfad());
    } catch (...) {
        SpeicherFreigeben();
        m_kennung = TDateiKennung();
        throw;
    }
}

void TKalender::Anlegen(const TPasswort &passwort) {
    m_kennung = TDateiKennung();
    if (!m_kdmod) throw TavolinError(tr("Das Datenmodul fehlt."));
    // All checks come before releasing an open calendar, so a rejected request leaves it open.
    if (passwort.leer())
        throw TavolinError(tr("Das Passwort darf nicht leer sein.", "err_krypt_leer"));
    if (TDateiZugriff::IsOther(Pfad()))
        throw TavolinError(TDateiZugriff::NotRegularText(Pfad()));
    if (m_verschluesselt) SpeicherFreigeben();
    // The key is derived before any state changes; this may take a while with high costs.
    TSchluessel schluessel = TSchluessel::Neu(passwort, Kosten());
    const bool gabEs = QFileInfo::exists(Pfad());
    try {
        SpeicherAnlegen();
        m_verschluesselt = true;
        m_schluessel = std::make_shared<TSchluessel>(std::move(schluessel));
        m_tagebuch.Create(m_sqlName);
        m_tagebuch.setDatei(Pfad());
        Zuordnen(m_kdmod->kalConn());
        // Forced, so the new file exists at once even though nothing has changed yet.
        Schreiben(true);
    } catch (...) {
        SpeicherFreigeben();
        m_kennung = TDateiKennung();
        // a new file that is not whole must not stay as a calendar nobody can open
        if (!gabEs && TVerschluesselung::IstVerschluesselt(Pfad())) QFile::remove(Pfad());
        throw;
    }
}

void TKalender::VerschluesseltSpeichern(const QString &ziel, const TPasswort &passwort) {
    if (!IsOpen() || m_verschluesselt)
        throw TavolinError(tr("Es ist kein unverschlüsselter Kalender geöffnet.",
                              "err_krypt_keinoffener"));
    if (passwort.leer())
        throw TavolinError(tr("Das Passwort darf nicht leer sein.", "err_krypt_leer"));
    const QFileInfo info(ziel);
    if (gleicheDatei(ziel, Pfad()))
        throw TavolinError(tr("Der Kalender kann nicht über sich selbst gespeichert werden.",
                              "err_krypt_selbst"));
    // `isSymLink` also catches a dangling link, which `exists` reports as missing.
    if (info.exists() || info.isSymLink())
        throw TavolinError(
            TSicherung::tr("Die Datei „%1“ gibt es schon.", "err_datei_gibtes").arg(ziel));
    sqlite3 *db = TSqlite::Handle(Verbindung());
    if (!db) throw TavolinError(tr("Kein Kalender geöffnet."));
    const TSchluessel schluessel = TSchluessel::Neu(passwort, Kosten());
    const TAbbild abbild(db);
    try {
        // The written file is decrypted again and compared byte for byte with the image before it
        // counts as done.
        TVerschluesselung::Schreiben(ziel, abbild.view(), schluessel);
        QByteArray zurueck = TVerschluesselung::Lesen(ziel, schluessel);
        const TWischen wischen{zurueck};
        if (QByteArrayView(zurueck) != abbild.view())
            throw TavolinError(tr("Die verschlüsselte Datei gibt den Kalender nicht unverändert "
                                  "wieder.",
                                  "err_krypt_pruefung"));
    } catch (...) {
        // Removes only an encrypted file, which this call wrote, since the target was checked to
        // be absent.
        if (TVerschluesselung::IstVerschluesselt(ziel)) QFile::remove(ziel);
        throw;
    }
}

void TKalender::UnverschluesseltSpeichern(const QString &ziel) {
    RequireVerschluesselt();
    if (gleicheDatei(ziel, Pfad()))
        throw TavolinError(tr("Der Kalender kann nicht über sich selbst gespeichert werden.",
                              "err_krypt_selbst"));
    // SQLite's backup into a hidden file beside it, checked, named only when whole
    TSicherung::AlsKalenderSpeichern(Verbindung(), ziel);
}

void TKalender::PasswortAendern(const TPasswort &neu) {
    RequireVerschluesselt();
    if (NurLesen())
        throw TavolinError(tr("Die Datei ist schreibgeschützt."), TFehlerArt::NurLesen);
    if (neu.leer())
        throw TavolinError(tr("Das Passwort darf nicht leer sein.", "err_krypt_leer"));
    if (Ersetzt())
        throw TavolinError(TSqlite::Sentence(SQLITE_READONLY_DBMOVED), TFehlerArt::NurLesen);
    TSchluessel schluessel = TSchluessel::Neu(neu, Kosten());
    // a name of its own beside the calendar: the rename below is one step on the same disk
    QTemporaryFile neben(Verz() + QLatin1Char('.') + Name() + QStringLiteral(".Passwort-XXXXXX.tmp"));
    if (!neben.open())
        throw TavolinError(
            TSicherung::tr("Im Ordner „%1“ kann keine Datei angelegt werden: %2",
                           "err_sicherung_datei")
                .arg(Verz(), TDateiZugriff::ErrorText(neben)));
    const QString tmp = neben.fileName();
    // the file keeps who may read it
    struct stat st {};
    // Copies the calendar's permission bits; if the calendar cannot be examined, the temporary
    // file keeps its default mode.
    if (::stat(QFile::encodeName(Pfad()).constData(), &st) == 0)
        ::fchmod(neben.handle(), st.st_mode & 07777);
    // Closing keeps the file; `QTemporaryFile` still removes it on any throw before the rename
    // succeeds.
    neben.close();
    if (sqlite3_exec(m_halter, "BEGIN;", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw TSqlite::Error(m_halter);
    const auto ende = qScopeGuard([this] {
        sqlite3_exec(m_halter, "COMMIT;", nullptr, nullptr, nullptr);
    });
    const qint64 version = DatenVersion();
    const TAbbild abbild(m_halter);
    TVerschluesselung::Schreiben(tmp, abbild.view(), schluessel);
    {
        QByteArray zurueck = TVerschluesselung::Lesen(tmp, schluessel);
        const TWischen wischen{zurueck};
        if (QByteArrayView(zurueck) != abbild.view())
            throw TavolinError(tr("Die verschlüsselte Datei gibt den Kalender nicht unverändert "
                                  "wieder.",
                                  "err_krypt_pruefung"));
    }
    // The rename replaces the calendar in one step: a reader sees either the old file or the new
    // one.
    if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(Pfad()).constData()) != 0) {
        const int err = errno;
        throw TavolinError(
            tr("Die Kalenderdatei kann nicht ersetzt werden: %1", "err_krypt_ersetzen")
                .arg(TDateiZugriff::ErrnoText(err, QString::fromLocal8Bit(::strerror(err)))));
    }
    // After the rename the temporary name no longer exists, so automatic removal is turned off.
    neben.setAutoRemove(false);
    ordnerSync(Verz());
    // The new key replaces the old one only after the file is replaced, so a failure earlier
    // leaves key and file matching.
    m_schluessel = std::make_shared<TSchluessel>(std::move(schluessel));
    m_gespeichert = version;
    m_kennung = Tkdmod::Kennung(Pfad());
}

void TKalender::Einsetzen(const QString &kopie) {
    RequireVerschluesselt();
    if (NurLesen())
        throw TavolinError(tr("Die Datei ist schreibgeschützt."), TFehlerArt::NurLesen);
    QByteArray image;
    try {
        // A copy must be encrypted with the calendar's own key; a wrong-password error is reworded
        // to say so.
        image = TVerschluesselung::Lesen(kopie, *m_schluessel);
    } catch (const TavolinError &e) {
        if (e.art() != TFehlerArt::FalschesPasswort) throw;
        throw TavolinError(tr("Die Sicherung ist mit einem anderen Passwort verschlüsselt als "
                              "der Kalender.",
                              "err_krypt_anderespasswort"),
                           TFehlerArt::FalschesPasswort);
    }
    const TWischen wischen{image};
    const TSqlite::AbbildVerbindung privat(image);
    // what opening checks: whole, and one of the program's calendars
    const TSqlite::QuickCheckResult befund = TSqlite::QuickCheck(privat.db());
    // An unfinished check reports why it stopped; a finished one with findings lists them.
    if (!befund.finished || !befund.findings.isEmpty())
        throw TavolinError(
            TSicherung::tr("Die Sicherung ist beschädigt (SQLite: %1).", "err_sicherung_beschaedigt")
                .arg(befund.finished ? befund.findings.join(QLatin1Char('\n')) : befund.stopped),
            TFehlerArt::Beschaedigt);
    const auto wert = [&privat](const char *sql) {
        TSqlite::Statement q(privat.db(), QString::fromLatin1(sql));
        return q.next() ? q.int64(0) : qint64(-1);
    };
    // The copy must carry the same user and application IDs as the options expect.
    if (wert("PRAGMA user_version;") != m_options.NutzerID() ||
        wert("PRAGMA application_id;") != m_options.ProgrammID())
        throw TavolinError(
            TSicherung::tr("Die Datei ist kein Kalender von Tavolin.", "err_sicherung_fremd"));
    // every connection sees the copy at once; the file follows (a failure there leaves the
    // copy in memory as a change not saved yet)
    uebertragen(m_halter, privat.db());
    // -1 marks the image as differing from the file until the forced write below succeeds.
    m_gespeichert = -1;
    Schreiben(true);
}
