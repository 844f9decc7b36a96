#include "konfliktkopien.h"

#include "dateizugriff.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

struct Muster {
    const char *werkzeug;
    // the part between the calendar's name and its extension; %1 stands for nothing
    const char *mitte;
};

// Checked in this order: Nextcloud's own form before Dropbox's looser one.
const Muster kMuster[] = {
    {"Syncthing", R"(\.sync-conflict-[0-9]{8}-[0-9]{6}-[0-9A-Za-z]{7})"},
    {"Nextcloud", R"( \(conflicted copy [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{6}\))"},
    {"ownCloud", R"(_conflict-[0-9]{8}-[0-9]{6})"},
    {"Dropbox", R"( \([^()/]*conflicted copy[^()/]*(?:\([0-9]+\))?[^()/]*\))"},
    {"Dropbox", R"( \([^()/]*in Konflikt stehende Kopie[^()/]*(?:\([0-9]+\))?[^()/]*\))"},
    {"Dropbox", R"( \([^()/]*copie en conflit[^()/]*(?:\([0-9]+\))?[^()/]*\))"},
    {"Dropbox", R"( \([^()/]*copia en conflicto[^()/]*(?:\([0-9]+\))?[^()/]*\))"},
    {"Dropbox", R"( \([^()/]*copia in conflitto[^()/]*(?:\([0-9]+\))?[^()/]*\))"},
    {"Dropbox", R"( \([^()/]*conflicterende kopie[^()/]*(?:\([0-9]+\))?[^()/]*\))"},
    {"Dropbox", R"( \([^()/]*cópia em conflito[^()/]*(?:\([0-9]+\))?[^()/]*\))"},
};

} // namespace

bool TKonfliktKopien::IstKopieVon(const QString &datei, const QString &kalenderName,
                                  QString *werkzeug) {
    if (datei.isEmpty() || kalenderName.isEmpty() || datei == kalenderName) return false;
    // the name's last extension stays at the end of the copy's name
    const qsizetype dot = kalenderName.lastIndexOf(QLatin1Char('.'));
    const bool hasExt = dot > 0;
    const QString stamm = hasExt ? kalenderName.left(dot) : kalenderName;
    const QString ext = hasExt ? kalenderName.mid(dot) : QString();
    // the user's name is matched literally, never read as a pattern
    const QString vorne = QLatin1Char('^') + QRegularExpression::escape(stamm);
    const QString hinten = QRegularExpression::escape(ext) + QLatin1Char('$');
    for (const Muster &m : kMuster) {
        const QRegularExpression re(vorne + QString::fromUtf8(m.mitte) + hinten,
                                    QRegularExpression::CaseInsensitiveOption |
                                        QRegularExpression::UseUnicodePropertiesOption);
        // the calendar's own name keeps its case; only the fixed words are case-blind
        const QRegularExpressionMatch match = re.match(datei);
        if (!match.hasMatch() || !datei.startsWith(stamm) || !datei.endsWith(ext)) continue;
        if (werkzeug) *werkzeug = QString::fromLatin1(m.werkzeug);
        return true;
    }
    return false;
}

QList<TKonfliktKopien::Kopie> TKonfliktKopien::Finden(const QString &kalenderPfad) {
    const QFileInfo kalender(kalenderPfad);
    const QDir ordner = kalender.absoluteDir();
    const QString name = kalender.fileName();
    QList<Kopie> kopien;
    const QFileInfoList infos =
        ordner.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : infos) {
        QString werkzeug;
        if (!IstKopieVon(info.fileName(), name, &werkzeug)) continue;
        // a FIFO or a device under such a name is no copy of ours
        if (!TDateiZugriff::IsRegular(info.absoluteFilePath())) continue;
        kopien.append({info.absoluteFilePath(), werkzeug, info.lastModified()});
    }
    std::sort(kopien.begin(), kopien.end(), [](const Kopie &a, const Kopie &b) {
        if (a.Geaendert != b.Geaendert) return a.Geaendert > b.Geaendert;
        return a.Pfad < b.Pfad;
    });
    return kopien;
}
