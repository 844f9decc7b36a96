#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Files that sync tools made beside a calendar when two machines changed it at once. Only
// names are looked at; nothing is opened.
//
// Recognised names for a calendar NAME.EXT (EXT may be missing):
//   Syncthing           NAME.sync-conflict-YYYYMMDD-HHMMSS-XXXXXXX.EXT
//   Nextcloud/ownCloud  NAME (conflicted copy YYYY-MM-DD HHMMSS).EXT
//                       NAME_conflict-YYYYMMDD-HHMMSS.EXT (older ownCloud clients, "ownCloud")
//   Dropbox             NAME (HOST's conflicted copy YYYY-MM-DD).EXT, also with " (1)" etc.
//                       after the date, and the localized forms
//                       German  NAME (… in Konflikt stehende Kopie …).EXT
//                       French  NAME (copie en conflit de … …).EXT
//                       Spanish NAME (copia en conflicto de … …).EXT
//                       Italian NAME (copia in conflitto di … …).EXT
//                       Dutch   NAME (… conflicterende kopie …).EXT
//                       Portuguese NAME (cópia em conflito de … …).EXT
// Case is ignored in the fixed words. The calendar's own name is matched literally.
namespace TKonfliktKopien {

struct Kopie {
    QString Pfad;
    QString Werkzeug;  // "Syncthing", "Nextcloud", "ownCloud", "Dropbox"
    QDateTime Geaendert; // the file's modification time
};

// True when `datei` (a file name, no folder) is a conflict copy of `kalenderName`.
bool IstKopieVon(const QString &datei, const QString &kalenderName, QString *werkzeug = nullptr);

// The conflict copies beside the calendar file at `kalenderPfad`, newest first. Regular files
// only.
QList<Kopie> Finden(const QString &kalenderPfad);

} // namespace TKonfliktKopien
