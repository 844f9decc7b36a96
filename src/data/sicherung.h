#pragma once

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct sqlite3;

// Safety copies of calendar files. A copy is taken with SQLite's online backup from a
// connection that is open on the calendar (so it is consistent even while the program holds
// the file), checked, and only then given its final name
// "<calendar name> yyyy-MM-dd hh-mm-ss.db" in the backup folder. The newest copies of each
// calendar are kept, older ones of that calendar removed; nothing else in the folder is
// touched. The calendar itself is only read. Errors are thrown as TavolinError.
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

    explicit TSicherung(const QString &ordner = Ordner(), int behalten = Behalten);

    // Copies the database open on db, which is the calendar file kalenderDatei; returns the
    // path of the copy.
    QString Sichern(QSqlDatabase db, const QString &kalenderDatei);
    // The same for a calendar no connection holds open: the file is opened read-only.
    QString SichernDatei(const QString &kalenderDatei);

    // The copies of this calendar in the folder, newest first.
    QStringList Kopien(const QString &kalenderDatei) const;

private:
    QString Kopiere(sqlite3 *quelle, const QString &kalenderDatei);
    void Aufraeumen(const QString &kalenderDatei);

    QString m_ordner;
    int m_behalten;
};
