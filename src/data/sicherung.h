#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>

struct sqlite3;
class QTemporaryFile;
class TKalender;
class TSchluessel;

// Safety copies of calendar files. A copy is taken with SQLite's online backup from a
// connection that is open on the calendar (so it is consistent even while the program holds
// the file), checked, and only then given its final name
// "<calendar name> yyyy-MM-dd hh-mm-ss-zzz.db" in the calendar's own folder inside the backup
// folder: "<calendar name> <hash>", the hash taken from the calendar's full path, so two
// calendars of one name keep their copies apart. The newest copies of each calendar are kept,
// older ones of that calendar removed; nothing else is touched, the copies of the former
// common folder neither. The calendar itself is only read. Errors are thrown as TavolinError.
// Only regular files are ever opened: a pipe or a device under a copy's name is passed over.
// A copy of an encrypted calendar is a byte copy of its encrypted file, checked by decrypting
// it with the calendar's key; no plain byte of it is ever written.
class TSicherung {
    Q_DECLARE_TR_FUNCTIONS(TSicherung)

public:
    static constexpr int Behalten = 10;

    // <data home>/orvex/Tavolin/Sicherungen (data home: XDG_DATA_HOME, else ~/.local/share).
    static QString Ordner();
    // The part of a calendar's file name its copies carry: the name without its extension.
    static QString KalenderName(const QString &kalenderDatei);
    // The box text for a copy that could not be made.
    static QString FehlerText(const QString &grund);

    // One copy as a user chooses it.
    struct Kopie {
        QString pfad;
        QDateTime zeit;        // when it was made
        qint64 groesse = 0;    // bytes
        bool geprueft = false; // the fields below are known
        qint64 eintraege = -1; // entries, -1 when they cannot be counted
        QString schaden;       // empty when quick_check finds the copy sound
        bool alterOrt = false; // in the former common folder: may be of another calendar
        QDate von, bis;        // first and last day of its entries (copies of the former folder)
        bool verschluesselt = false;  // a copy of an encrypted calendar
        bool anderesPasswort = false; // encrypted, and the key at hand does not open it (a
                                      // copy from before a password change): not damaged
    };

    // Lets another thread end a check on a connection (sqlite3_interrupt).
    class Unterbrechung {
    public:
        // Ends what runs now and everything that would start after.
        void Unterbrechen();
        bool Unterbrochen() const { return m_stop.load(); }
        // The connection whose work Unterbrechen() ends; false when that came already.
        bool Setzen(sqlite3 *db);
        void Loesen();

    private:
        std::mutex m_mutex;
        sqlite3 *m_db = nullptr;
        std::atomic<bool> m_stop{false};
    };

    // A copy chosen for a restore: opened once, checked, and held open until it is written,
    // so the check is of exactly what is written, even if its name is taken by something else
    // meanwhile.
    class Quelle {
    public:
        Quelle(const Quelle &) = delete;
        Quelle &operator=(const Quelle &) = delete;
        ~Quelle();
        sqlite3 *handle() const;

    private:
        friend class TSicherung;
        Quelle() = default;
        QString m_verbindung;
        std::unique_ptr<QTemporaryFile> m_privat; // the copy with its journal played back
    };

    // What replacing a refused calendar file kept of it.
    struct Ersetzt {
        QString aufbewahrt;      // the file as it was, in the backup folder
        QStringList verschoben;  // its -journal, -wal, -shm, moved beside that
    };

    explicit TSicherung(const QString &ordner = Ordner(), int behalten = Behalten);

    // A copy the rotation must not remove (the one about to be restored).
    void setGeschuetzt(const QString &kopie) { m_geschuetzt = kopie; }

    // Copies the database open on db, which is the calendar file kalenderDatei; returns the
    // path of the copy.
    QString Sichern(QSqlDatabase db, const QString &kalenderDatei);
    // The same for a calendar no connection holds open: the file is opened read-only. An
    // encrypted calendar's file is copied byte for byte and the copy checked with the key
    // (without one, only that it is an encrypted calendar's file).
    QString SichernDatei(const QString &kalenderDatei,
                         std::shared_ptr<const TSchluessel> schluessel = {});
    // The open calendar through its main connection (Sichern of its connection and path); an
    // encrypted one as its encrypted file (what its last save wrote).
    QString Sichern(const TKalender &kalender);

    // The folder of this calendar's copies.
    QString KalenderOrdner(const QString &kalenderDatei) const;
    // The copies of this calendar in its folder, newest first.
    QStringList Kopien(const QString &kalenderDatei) const;
    // Copies of a calendar of this name in the former common folder, newest first.
    QStringList AlteKopien(const QString &kalenderDatei) const;
    // Every copy of this calendar (then the former ones) from names and sizes alone; nothing
    // is opened, geprueft is false.
    QList<Kopie> Liste(const QString &kalenderDatei) const;
    // The same, each copy checked and counted (PruefeKopie).
    QList<Kopie> Verzeichnis(const QString &kalenderDatei,
                             const TSchluessel *schluessel = nullptr) const;
    // Checks and counts one listed copy on the calling thread, read-only; a copy with a
    // journal left beside it is checked as SQLite would find it after playing that back. An
    // encrypted copy is decrypted in memory with the key; one the key does not open is marked
    // anderesPasswort.
    static void PruefeKopie(Kopie &kopie, Unterbrechung *unterbrechung = nullptr,
                            const TSchluessel *schluessel = nullptr);
    // Checks one copy: empty when it is sound, else what SQLite or the program found.
    static QString Pruefen(const QString &kopie);
    // Opens a copy for a restore and checks it as opening checks a calendar (whole, the
    // program's header values, tables and columns); throws TavolinError saying why not.
    static std::unique_ptr<Quelle> Oeffnen(const QString &kopie, qint64 nutzerId,
                                           qint64 programmId);
    // Empty when the copy can be read on a read-only connection with nothing written to it,
    // else why not, in words for the user (a journal left beside it would have to be played
    // back first).
    static QString NurLesenGrund(const QString &kopie);
    // Writes the database open on db into the new file ziel through SQLite's backup: made
    // under a hidden name beside it, checked, and named ziel only when whole; an existing
    // file is never replaced. Throws TavolinError saying why not.
    static void AlsKalenderSpeichern(QSqlDatabase db, const QString &ziel);
    // Empty when the copy may be restored, else why not.
    static QString Tauglich(const QString &kopie, qint64 nutzerId, qint64 programmId);
    // Replaces the content of the calendar file, which no connection may hold, with the copy
    // in one step of SQLite's backup: afterwards the file is the copy, or as it was (SQLite's
    // own journal sees to that).
    static void Wiederherstellen(const Quelle &quelle, const QString &kalenderDatei);
    static void Wiederherstellen(const QString &kopie, const QString &kalenderDatei,
                                 qint64 nutzerId, qint64 programmId);
    // The open encrypted calendar from its encrypted copy (TKalender::Einsetzen): the file is
    // replaced and every connection sees the copy's content.
    static void Wiederherstellen(TKalender &kalender, const QString &kopie);
    // For a calendar file opening refused (damaged, unreadable): the file is kept as it is in
    // its backup folder, its -journal, -wal and -shm moved beside that, and the copy written
    // to a temporary file beside the calendar, checked and renamed over it. At every moment
    // the calendar's name holds the old file or the whole copy.
    Ersetzt Ersetzen(const Quelle &quelle, const QString &kalenderDatei);
    // Removes temporary files of copies that no running copy of the program is making any
    // more (left by a killed program); every copy does it first.
    void Aufraeumen() const;

private:
    QString Kopiere(sqlite3 *quelle, const QString &kalenderDatei);
    QString KopiereVerschluesselt(const QString &kalenderDatei, const TSchluessel *schluessel);
    static void PruefeVerschluesselt(Kopie &kopie, Unterbrechung *unterbrechung,
                                     const TSchluessel *schluessel);
    void Rotieren(const QString &kalenderDatei, const QString &neu);
    // The calendar's folder, made owner-only (and every folder made on the way).
    QString OrdnerAnlegen(const QString &kalenderDatei) const;

    QString m_ordner;
    int m_behalten;
    QString m_geschuetzt;
};

// Checks the listed copies one after another beside the GUI thread; each result arrives on
// the GUI thread as soon as it is known. Cancel() ends a check in the middle of its work.
class TKopienPruefung : public QObject {
    Q_OBJECT

public:
    explicit TKopienPruefung(QObject *parent = nullptr);
    ~TKopienPruefung() override;

    // `schluessel`: the open encrypted calendar's key, for its encrypted copies.
    void Start(const QList<TSicherung::Kopie> &kopien,
               std::shared_ptr<const TSchluessel> schluessel = {});
    // Ends the checks and waits for the thread; results not delivered yet are dropped.
    void Cancel();
    bool isRunning() const { return m_thread != nullptr; }

signals:
    void Geprueft(int zeile, const TSicherung::Kopie &kopie);
    void Fertig();

private:
    std::shared_ptr<TSicherung::Unterbrechung> m_stop;
    QThread *m_thread = nullptr;
    quint64 m_generation = 0;
};
