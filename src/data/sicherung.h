#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct sqlite3;

// Safety copies of calendar files. A copy is taken with SQLite's online backup from a
// connection that is open on the calendar (so it is consistent even while the program holds
// the file), checked, and only then given its final name
// "<calendar name> yyyy-MM-dd hh-mm-ss-zzz.db" in the calendar's own folder inside the backup
// folder: "<calendar name> <hash>", the hash taken from the calendar's full path, so two
// calendars of one name keep their copies apart. The newest copies of each calendar are kept,
// older ones of that calendar removed; nothing else is touched, the copies of the former
// common folder neither. The calendar itself is only read. Errors are thrown as TavolinError.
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
        QDateTime zeit;      // when it was made
        qint64 groesse = 0;  // bytes
        qint64 eintraege = -1; // entries, -1 when they cannot be counted
        QString schaden;     // empty when quick_check finds the copy sound
        bool alterOrt = false; // in the former common folder: may be of another calendar
    };

    explicit TSicherung(const QString &ordner = Ordner(), int behalten = Behalten);

    // A copy the rotation must not remove (the one about to be restored).
    void setGeschuetzt(const QString &kopie) { m_geschuetzt = kopie; }

    // Copies the database open on db, which is the calendar file kalenderDatei; returns the
    // path of the copy.
    QString Sichern(QSqlDatabase db, const QString &kalenderDatei);
    // The same for a calendar no connection holds open: the file is opened read-only.
    QString SichernDatei(const QString &kalenderDatei);

    // The folder of this calendar's copies.
    QString KalenderOrdner(const QString &kalenderDatei) const;
    // The copies of this calendar in its folder, newest first.
    QStringList Kopien(const QString &kalenderDatei) const;
    // Copies of a calendar of this name in the former common folder, newest first.
    QStringList AlteKopien(const QString &kalenderDatei) const;
    // Every copy of this calendar (then the former ones), with what the list shows; opens
    // each one read-only for its count and quick_check.
    QList<Kopie> Verzeichnis(const QString &kalenderDatei) const;
    // Checks one copy: empty when it is sound, else what SQLite or the program found.
    static QString Pruefen(const QString &kopie);
    // Checks a copy as opening checks a calendar (whole, the program's header values, tables
    // and columns); empty when it may be restored, else why not.
    static QString Tauglich(const QString &kopie, qint64 nutzerId, qint64 programmId);
    // Replaces the content of the calendar file, which no connection may hold, with the copy
    // in one step of SQLite's backup: afterwards the file is the copy, or as it was.
    static void Wiederherstellen(const QString &kopie, const QString &kalenderDatei,
                                 qint64 nutzerId, qint64 programmId);
    // Removes temporary files of copies that no running copy of the program is making any
    // more (left by a killed program); every copy does it first.
    void Aufraeumen() const;

private:
    QString Kopiere(sqlite3 *quelle, const QString &kalenderDatei);
    void Rotieren(const QString &kalenderDatei, const QString &neu);

    QString m_ordner;
    int m_behalten;
    QString m_geschuetzt;
};
