/*
 * Reads diaries exported by other programs into TImportDaten: Day One JSON files or zip archives
 * of them, jrnl JSON files, folders of dated text files, and RedNotebook folders of month files.
 * Each reader first checks that the source as a whole has its kind's shape and throws TavolinError
 * when it does not. After that, each entry that cannot be taken becomes a problem (where, why and,
 * when known, the year), and reading goes on with the next entry. Lesen picks the reader for a
 * given kind, Erkennen guesses the kind from a path, and KategorieZu maps tag or category names to
 * category numbers. Every reader reports through step, whose callback can stop the job with
 * TAbbruch.
 */
#include "importquellen.h"

#include "abbruch.h"
#include "dateizugriff.h"
#include "importtext.h"
#include "sqlite.h"
#include "tavolinerror.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <yaml-cpp/yaml.h>

namespace {

// Only provides tr() with the context TImportQuellen to the helpers of this anonymous namespace.
class Texte {
    Q_DECLARE_TR_FUNCTIONS(TImportQuellen)
};

using TImportQuellen::Progress;

// An empty callback means nothing is reported. A false answer throws TAbbruch, so a reader ends at
// once and its local TImportDaten is dropped together with everything read so far.
void step(const Progress &progress, qint64 done, qint64 total) {
    if (progress && !progress(done, total)) throw TAbbruch();
}

// Reads a whole regular file; a FIFO or a device is never opened for good.
QByteArray readFile(const QString &path) {
    QFile file;
    file.setFileName(path);
    QString why;
    // When the open fails, a path that TDateiZugriff::IsOther recognises gets that helper's own
    // message. Any other failure is reported as unreadable, with the reason from the open.
    if (!TDateiZugriff::OpenRegular(file, QIODevice::ReadOnly, &why)) {
        if (TDateiZugriff::IsOther(path)) throw TavolinError(TDateiZugriff::NotRegularText(path));
        throw TavolinError(Texte::tr("Die Datei „%1“ kann nicht gelesen werden: %2",
                                     "err_import_lesen")
                               .arg(path, why),
                           TFehlerArt::Unlesbar);
    }
    QByteArray data = file.readAll();
    // A read error after a successful open throws as well, so partly read data is never returned.
    if (file.error() != QFileDevice::NoError)
        throw TavolinError(Texte::tr("Die Datei „%1“ kann nicht gelesen werden: %2",
                                     "err_import_lesen")
                               .arg(path, TDateiZugriff::ErrorText(file)),
                           TFehlerArt::Unlesbar);
    return data;
}

QString fileName(const QString &path) {
    return QFileInfo(path).fileName();
}

// Builds only the message. The check itself is ImportText::JahrOk, which the callers apply first.
QString outOfRange(const QDate &d) {
    return Texte::tr("Das Datum %1 liegt nicht in den Jahren 1583 bis 9999.", "err_import_jahr")
        .arg(d.toString(Qt::ISODate));
}

// A Day One or jrnl file as JSON; a broken one is no export of either.
QJsonObject jsonObject(const QByteArray &data, const QString &name, const QString &kind) {
    // Valid JSON whose top level is an array or a scalar is refused too, with a message that names
    // the expected kind.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        throw TavolinError(Texte::tr("„%1“ ist keine gültige JSON-Datei (%2 bei Zeichen %3) und "
                                     "damit keine %4-Ausgabe.",
                                     "err_import_json")
                               .arg(name, error.errorString())
                               .arg(error.offset)
                               .arg(kind));
    if (!doc.isObject())
        throw TavolinError(
            Texte::tr("„%1“ ist keine %2-Ausgabe.", "err_import_nicht_art").arg(name, kind));
    return doc.object();
}

// Only the first entry is inspected. For example, {"entries":[{"creationDate":"…"}]} passes, while
// {"entries":[]} passes only when "metadata" is an object.
bool looksLikeDayOne(const QJsonObject &root) {
    const QJsonValue entries = root.value(QLatin1String("entries"));
    if (!entries.isArray()) return false;
    const QJsonArray a = entries.toArray();
    if (a.isEmpty()) return root.value(QLatin1String("metadata")).isObject();
    return a.first().toObject().contains(QLatin1String("creationDate"));
}

// The first entry must have "date" and lack "creationDate", so a file with entries never counts as
// both Day One and jrnl. An empty export needs a "tags" key.
bool looksLikeJrnl(const QJsonObject &root) {
    const QJsonValue entries = root.value(QLatin1String("entries"));
    if (!entries.isArray()) return false;
    const QJsonArray a = entries.toArray();
    if (a.isEmpty()) return root.contains(QLatin1String("tags"));
    const QJsonObject first = a.first().toObject();
    return first.contains(QLatin1String("date")) && !first.contains(QLatin1String("creationDate"));
}

// Values that are not strings turn into empty strings and are dropped. With dropAt, one leading
// '@' is cut: "@work" gives "work", and a lone "@" gives nothing.
QStringList stringList(const QJsonValue &v, bool dropAt) {
    QStringList out;
    for (const QJsonValue &x : v.toArray()) {
        QString s = x.toString();
        if (dropAt && s.startsWith(QLatin1Char('@'))) s.remove(0, 1);
        if (!s.isEmpty()) out << s;
    }
    return out;
}

// One Day One journal (the JSON of Journal.json) into `out`.
void readDayOneJournal(const QJsonObject &root, const QString &name, const QStringList &kategorien,
                       TImportDaten &out) {
    // The running number counts every entry, skipped ones too, so "Eintrag 3" always points at the
    // third element of the file's array.
    const QJsonArray entries = root.value(QLatin1String("entries")).toArray();
    QHash<QString, QTimeZone> zones;
    qint64 no = 0;
    for (const QJsonValue &v : entries) {
        ++no;
        const QString wo = Texte::tr("%1, Eintrag %2", "rs_import_wo_eintrag").arg(name).arg(no);
        const QJsonObject e = v.toObject();
        // Media are counted before any check, so an entry that is skipped later still adds its
        // attachments to the count.
        for (const char *media : {"photos", "videos", "audios", "pdfAttachments"})
            out.MedienNichtUebernommen += e.value(QLatin1String(media)).toArray().size();
        QDateTime when = QDateTime::fromString(e.value(QLatin1String("creationDate")).toString(),
                                               Qt::ISODateWithMs);
        if (!when.isValid()) {
            out.Probleme.push_back(
                {wo, Texte::tr("Das Erstellungsdatum (creationDate) fehlt oder ist ungültig.",
                               "err_import_dayone_datum")});
            continue;
        }
        // the day as the writer saw it: in the time zone where the entry was written (a zone
        // is read from the system's database once per name, not once per entry)
        const QString zoneName = e.value(QLatin1String("timeZone")).toString();
        // One QTimeZone per name. An empty name, or one the system does not know, gives an invalid
        // zone, which is cached as well and makes the time fall back to UTC.
        auto zone = zones.constFind(zoneName);
        if (zone == zones.constEnd())
            zone = zones.insert(zoneName, zoneName.isEmpty() ? QTimeZone()
                                                            : QTimeZone(zoneName.toUtf8()));
        // Example: a creationDate of 2023-05-01T22:30:00Z with timeZone "Europe/Berlin" becomes
        // 00:30 on 2 May, so the entry goes to 2 May. Without a zone it stays on 1 May.
        when = zone->isValid() ? when.toTimeZone(*zone) : when.toUTC();
        const QDate day = when.date();
        // The year is checked before the text, so a problem about an out-of-range date still
        // carries its year.
        if (!ImportText::JahrOk(day)) {
            out.Probleme.push_back({wo, outOfRange(day), day.year()});
            continue;
        }
        // Emptiness is judged on the text after ImportText::Rein has processed it, not on the raw
        // JSON value.
        const QString text = ImportText::Rein(e.value(QLatin1String("text")).toString());
        if (ImportText::Leer(text)) {
            out.Probleme.push_back(
                {wo, Texte::tr("Der Eintrag hat keinen Text.", "err_import_leer"), day.year()});
            continue;
        }
        // Tags are matched to categories by KategorieZu without dropping an '@'. The first tag
        // that matches decides, and an entry without a match gets category 1.
        out.Eintraege.push_back(
            {day,
             TImportQuellen::KategorieZu(stringList(e.value(QLatin1String("tags")), false),
                                         kategorien),
             text, wo});
    }
}

// Accepts the local-file-header signature and also the end-of-central-directory signature that an
// empty archive starts with.
bool isZip(const QByteArray &head) {
    return head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06");
}

} // namespace

// The names are tried in their order, each trimmed, against every category, ignoring case. The
// result is the 1-based position of the first hit. Example: names {"Reise","work"} and categories
// {"Allgemein","Work"} give 2. No hit, or empty lists, give 1. The category names themselves are
// not trimmed.
int TImportQuellen::KategorieZu(const QStringList &namen, const QStringList &kategorien) {
    for (const QString &n : namen) {
        const QString wanted = n.trimmed();
        for (qsizetype i = 0; i < kategorien.size(); ++i)
            if (kategorien.at(i).compare(wanted, Qt::CaseInsensitive) == 0) return int(i) + 1;
    }
    return 1;
}

TImportDaten TImportQuellen::DayOne(const QString &pfad, const QStringList &kategorien,
                                    const Progress &progress) {
    TImportDaten out;
    // The whole file is read before the first progress call, so a stop can only happen after the
    // read.
    const QByteArray data = readFile(pfad);
    const QString kind = QStringLiteral("Day-One");
    step(progress, 0, 1);
    // The first four bytes decide between an archive and a single JSON journal.
    if (!isZip(data.left(4))) {
        const QJsonObject root = jsonObject(data, fileName(pfad), kind);
        if (!looksLikeDayOne(root))
            throw TavolinError(Texte::tr("„%1“ ist keine %2-Ausgabe.", "err_import_nicht_art")
                                   .arg(fileName(pfad), kind));
        readDayOneJournal(root, fileName(pfad), kategorien, out);
        step(progress, 1, 1);
        return out;
    }
    // the zip is read from memory: the file was opened as a regular file above
    QByteArray zipData = data;
    QBuffer buffer(&zipData);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        throw TavolinError(Texte::tr("„%1“ ist kein lesbares Zip-Archiv.", "err_import_zip")
                               .arg(fileName(pfad)));
    // Sorting fixes the order in which journals and their entries are read. The ".json" test
    // ignores case, and names ending in '/' are folders inside the archive.
    QStringList names = zip.getFileNameList();
    names.sort();
    QStringList journals;
    for (const QString &n : names)
        if (n.endsWith(QLatin1String(".json"), Qt::CaseInsensitive) && !n.endsWith(QLatin1Char('/')))
            journals << n;
    qint64 done = 0;
    int read = 0;
    for (const QString &n : journals) {
        // Progress is reported before each member, so a stop comes between journals, never in the
        // middle of one.
        step(progress, done++, journals.size());
        // A name that cannot be selected is skipped without recording a problem.
        if (!zip.setCurrentFile(n)) continue;
        QuaZipFile member(&zip);
        if (!member.open(QIODevice::ReadOnly)) {
            out.Probleme.push_back({n, Texte::tr("Die Datei im Archiv lässt sich nicht entpacken.",
                                                 "err_import_zip_eintrag")});
            continue;
        }
        const QByteArray json = member.readAll();
        // The zip error is checked both after reading and after closing. A member counts only when
        // both show UNZ_OK, otherwise it becomes a problem.
        const bool whole = member.getZipError() == UNZ_OK;
        member.close();
        if (!whole || member.getZipError() != UNZ_OK) {
            out.Probleme.push_back({n, Texte::tr("Die Datei im Archiv lässt sich nicht entpacken.",
                                                 "err_import_zip_eintrag")});
            continue;
        }
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
        // A member that is not a Day One journal is recorded as a problem, and the other members
        // are still read.
        if (error.error != QJsonParseError::NoError || !doc.isObject() ||
            !looksLikeDayOne(doc.object())) {
            out.Probleme.push_back(
                {n, Texte::tr("Diese Datei ist kein Day-One-Journal.", "err_import_kein_journal")});
            continue;
        }
        readDayOneJournal(doc.object(), n, kategorien, out);
        ++read;
    }
    zip.close();
    // read counts journals that were accepted, even ones without entries. The archive is refused
    // only when none of its .json members was a Day One journal.
    if (read == 0)
        throw TavolinError(
            Texte::tr("Das Archiv „%1“ enthält kein Day-One-Journal (eine .json-Datei mit den "
                      "Einträgen).",
                      "err_import_zip_ohne_journal")
                .arg(fileName(pfad)));
    step(progress, journals.size(), journals.size());
    return out;
}

TImportDaten TImportQuellen::Jrnl(const QString &pfad, const QStringList &kategorien,
                                  const Progress &progress) {
    TImportDaten out;
    const QString name = fileName(pfad);
    const QString kind = QStringLiteral("jrnl");
    // Unlike DayOne, the start is reported before the file is read.
    step(progress, 0, 1);
    const QJsonObject root = jsonObject(readFile(pfad), name, kind);
    if (!looksLikeJrnl(root))
        throw TavolinError(
            Texte::tr("„%1“ ist keine %2-Ausgabe.", "err_import_nicht_art").arg(name, kind));
    qint64 no = 0;
    for (const QJsonValue &v : root.value(QLatin1String("entries")).toArray()) {
        ++no;
        const QString wo = Texte::tr("%1, Eintrag %2", "rs_import_wo_eintrag").arg(name).arg(no);
        const QJsonObject e = v.toObject();
        const QString dateText = e.value(QLatin1String("date")).toString();
        // Strict ISO date. "2023-02-30" or "30.01.2023" give an invalid day and a problem that
        // quotes the text.
        const QDate day = QDate::fromString(dateText, Qt::ISODate);
        if (!day.isValid()) {
            out.Probleme.push_back(
                {wo, Texte::tr("Das Datum „%1“ ist kein gültiger Tag (erwartet JJJJ-MM-TT).",
                               "err_import_datum")
                         .arg(dateText)});
            continue;
        }
        if (!ImportText::JahrOk(day)) {
            out.Probleme.push_back({wo, outOfRange(day), day.year()});
            continue;
        }
        const QString title = e.value(QLatin1String("title")).toString();
        const QString body = e.value(QLatin1String("body")).toString();
        // Title and body are joined by a line break when the body is not empty. Example: "Walk"
        // and "Sunny" give "Walk\nSunny", and an empty title gives "\nSunny" before Rein.
        QString text = title;
        if (!ImportText::Leer(body)) text += QLatin1Char('\n') + body;
        text = ImportText::Rein(text);
        if (ImportText::Leer(text)) {
            out.Probleme.push_back(
                {wo, Texte::tr("Der Eintrag hat keinen Text.", "err_import_leer"), day.year()});
            continue;
        }
        out.Eintraege.push_back(
            {day, KategorieZu(stringList(e.value(QLatin1String("tags")), true), kategorien), text,
             wo});
    }
    step(progress, 1, 1);
    return out;
}

namespace {

// Only a folder is read as a folder: a FIFO or a file under that name is no import.
void requireFolder(const QString &ordner) {
    // A missing path is classed Fehlt and a folder that cannot be listed is classed Unlesbar.
    // Anything else that is not a folder gets its own message.
    const QFileInfo info(ordner);
    if (!info.exists())
        throw TavolinError(Texte::tr("Den Ordner „%1“ gibt es nicht.", "err_import_kein_ordner")
                               .arg(ordner),
                           TFehlerArt::Fehlt);
    if (!info.isDir())
        throw TavolinError(
            Texte::tr("„%1“ ist kein Ordner.", "err_import_nicht_ordner").arg(ordner));
    if (!info.isReadable() || !info.isExecutable())
        throw TavolinError(Texte::tr("Der Ordner „%1“ kann nicht gelesen werden.",
                                     "err_import_ordner_lesen")
                               .arg(ordner),
                           TFehlerArt::Unlesbar);
}

// The names in a folder (no subfolders), sorted; a hundred thousand are no burden.
QStringList namesIn(const QString &ordner) {
    // Hidden and system entries are listed too, so a FIFO inside the folder reaches readFile,
    // which refuses it. The plain sort puts names that start with a date in date order.
    QStringList names;
    QDirIterator it(ordner, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        names << it.fileName();
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A file's text: valid UTF-8 only (nothing is guessed), a byte-order mark dropped.
bool utf8Text(const QByteArray &data, QString &text) {
    // A UTF-8 byte-order mark is skipped. On invalid UTF-8 the function returns false and leaves
    // text untouched.
    QByteArrayView v(data);
    if (v.startsWith("\xEF\xBB\xBF")) v = v.sliced(3);
    if (!v.isValidUtf8()) return false;
    text = QString::fromUtf8(v);
    return true;
}

QString notUtf8() {
    return Texte::tr("Die Datei ist kein gültiger UTF-8-Text; sie wurde nicht übernommen.",
                     "err_import_utf8");
}

} // namespace

TImportDaten TImportQuellen::Textordner(const QString &ordner, const Progress &progress) {
    requireFolder(ordner);
    TImportDaten out;
    // Example: "2021-03-07 Ausflug.md" gives year 2021, month 3, day 7. Anything may follow the
    // date before the extension.
    static const QRegularExpression dated(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2}).*\\.(txt|md)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression text(QStringLiteral("\\.(txt|md)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QStringList names = namesIn(ordner);
    const QDir dir(ordner);
    qint64 considered = 0;
    qint64 done = 0;
    for (const QString &n : names) {
        // Reports once every 256 names. The count is taken before the increment, so the reports
        // fall on names 1, 257, 513 and so on.
        if ((done++ & 255) == 0) step(progress, done, names.size());
        // Only .txt and .md names count towards considered. Other files are passed over without
        // any problem.
        if (!text.match(n).hasMatch()) continue; // pictures and the like belong to no entry
        ++considered;
        const QRegularExpressionMatch m = dated.match(n);
        if (!m.hasMatch()) {
            out.Probleme.push_back({n, Texte::tr("Der Name beginnt nicht mit einem Datum "
                                                 "(JJJJ-MM-TT).",
                                                 "err_import_name_datum")});
            continue;
        }
        // The digits are only checked for shape by the pattern, so "2021-02-30" reaches here and
        // fails isValid.
        const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (!day.isValid()) {
            out.Probleme.push_back(
                {n, Texte::tr("Das Datum „%1“ ist kein gültiger Tag (erwartet JJJJ-MM-TT).",
                              "err_import_datum")
                        .arg(n.left(10))});
            continue;
        }
        if (!ImportText::JahrOk(day)) {
            out.Probleme.push_back({n, outOfRange(day), day.year()});
            continue;
        }
        QByteArray data;
        // A file that cannot be read becomes a problem for that name alone, and the remaining
        // files are still read.
        try {
            data = readFile(dir.filePath(n));
        } catch (const TavolinError &e) {
            out.Probleme.push_back({n, e.message(), day.year()});
            continue;
        }
        QString content;
        if (!utf8Text(data, content)) {
            out.Probleme.push_back({n, notUtf8(), day.year()});
            continue;
        }
        content = ImportText::Rein(content);
        if (ImportText::Leer(content)) {
            out.Probleme.push_back(
                {n, Texte::tr("Die Datei ist leer.", "err_import_datei_leer"), day.year()});
            continue;
        }
        // Every text file becomes one entry in category 1, with the file name as its place.
        out.Eintraege.push_back({day, 1, content, n});
    }
    // considered also counts text files that became problems. A folder of badly named .txt files
    // therefore yields problems instead of this error.
    if (considered == 0)
        throw TavolinError(Texte::tr("Der Ordner „%1“ enthält keine Textdateien (.txt, .md).",
                                     "err_import_ordner_leer")
                               .arg(ordner));
    step(progress, names.size(), names.size());
    return out;
}

namespace {

// Maps, sequences and null nodes give an empty string.
QString yamlScalar(const YAML::Node &n) {
    return n.IsScalar() ? QString::fromStdString(n.Scalar()) : QString();
}

// yaml-cpp counts lines from zero. The +1 matches the line numbers a person sees.
int yamlLine(const YAML::Node &n) {
    return n.Mark().line + 1;
}

} // namespace

TImportDaten TImportQuellen::RedNotebook(const QString &ordner, const QStringList &kategorien,
                                         const Progress &progress) {
    requireFolder(ordner);
    TImportDaten out;
    // Any two digits pass here. An impossible month such as "2020-13.txt" is reported as a problem
    // below instead of being ignored.
    static const QRegularExpression monthFile(QStringLiteral("^([0-9]{4})-([0-9]{2})\\.txt$"));
    QStringList months;
    for (const QString &n : namesIn(ordner))
        if (monthFile.match(n).hasMatch()) months << n;
    if (months.isEmpty())
        throw TavolinError(Texte::tr("Der Ordner „%1“ ist kein RedNotebook-Datenordner: Er "
                                     "enthält keine Monatsdateien (JJJJ-MM.txt).",
                                     "err_import_rednotebook")
                               .arg(ordner));
    const QDir dir(ordner);
    qint64 done = 0;
    for (const QString &n : months) {
        step(progress, done++, months.size());
        const QRegularExpressionMatch m = monthFile.match(n);
        const int year = m.captured(1).toInt();
        const int month = m.captured(2).toInt();
        const auto problem = [&out, &n, year](int line, const QString &why) {
            out.Probleme.push_back(
                {line > 0 ? Texte::tr("%1, Zeile %2", "rs_import_wo_zeile").arg(n).arg(line) : n,
                 why, year});
        };
        if (month < 1 || month > 12) {
            problem(0, Texte::tr("Einen Monat %1 gibt es nicht.", "err_import_monat").arg(month));
            continue;
        }
        // The first of the month stands for the month in the year check.
        if (!ImportText::JahrOk(QDate(year, month, 1))) {
            problem(0, outOfRange(QDate(year, month, 1)));
            continue;
        }
        QString content;
        try {
            if (!utf8Text(readFile(dir.filePath(n)), content)) {
                problem(0, notUtf8());
                continue;
            }
        } catch (const TavolinError &e) {
            problem(0, e.message());
            continue;
        }
        YAML::Node root;
        try {
            // When the exception has no mark, the problem points at the file without a line.
            root = YAML::Load(content.toStdString());
        } catch (const YAML::Exception &e) {
            problem(e.mark.is_null() ? 0 : e.mark.line + 1,
                    Texte::tr("Die Monatsdatei ist kein gültiges YAML: %1", "err_import_yaml")
                        .arg(QString::fromStdString(e.msg)));
            continue;
        }
        // An empty month file yields neither entries nor problems.
        if (root.IsNull()) continue; // an empty month
        if (!root.IsMap()) {
            problem(0, Texte::tr("Die Monatsdatei enthält keine Tage.", "err_import_keine_tage"));
            continue;
        }
        try {
            for (const auto &dayPair : root) {
                const QString key = yamlScalar(dayPair.first);
                bool isNumber = false;
                const int dayNo = key.toInt(&isNumber);
                // A key that is not a number becomes day 0, which is invalid. A real number can be
                // invalid as well, such as "31" in April.
                const QDate day(year, month, isNumber ? dayNo : 0);
                if (!isNumber || !day.isValid()) {
                    problem(yamlLine(dayPair.first),
                            Texte::tr("Einen Tag „%1“ gibt es in diesem Monat nicht.",
                                      "err_import_tag")
                                .arg(key));
                    continue;
                }
                const YAML::Node &value = dayPair.second;
                // A day with an empty value is skipped silently.
                if (value.IsNull()) continue;
                if (!value.IsMap()) {
                    problem(yamlLine(value), Texte::tr("Der Tag %1 hat keinen lesbaren Inhalt.",
                                                       "err_import_tag_inhalt")
                                                 .arg(dayNo));
                    continue;
                }
                const auto where = [&n](int line) {
                    return Texte::tr("%1, Zeile %2", "rs_import_wo_zeile").arg(n).arg(line);
                };
                for (const auto &part : value) {
                    const QString name = yamlScalar(part.first);
                    const YAML::Node &inner = part.second;
                    // The day's own text goes to category 1. When it is empty after Rein, it is
                    // dropped without a problem.
                    if (name == QLatin1String("text") && (inner.IsScalar() || inner.IsNull())) {
                        const QString text = ImportText::Rein(yamlScalar(inner));
                        if (!ImportText::Leer(text))
                            out.Eintraege.push_back({day, 1, text, where(yamlLine(inner))});
                        continue;
                    }
                    // Every other key must hold a map, since it is read as a category. Otherwise
                    // the key is reported and left out.
                    if (name.isEmpty() || !inner.IsMap()) {
                        problem(yamlLine(part.first),
                                Texte::tr("Unbekannter Schlüssel „%1“; er wurde nicht übernommen.",
                                          "err_import_schluessel")
                                    .arg(name));
                        continue;
                    }
                    // a category: each of its lines becomes an entry "Category: line"
                    const int category = KategorieZu({name}, kategorien);
                    for (const auto &line : inner) {
                        const QString entry = yamlScalar(line.first);
                        const QString text =
                            ImportText::Rein(entry.isEmpty() ? name : name + QStringLiteral(": ") + entry);
                        out.Eintraege.push_back({day, category, text, where(yamlLine(line.first))});
                    }
                }
            }
        } catch (const YAML::Exception &e) {
            problem(e.mark.is_null() ? 0 : e.mark.line + 1,
                    Texte::tr("Die Monatsdatei ist kein gültiges YAML: %1", "err_import_yaml")
                        .arg(QString::fromStdString(e.msg)));
        }
    }
    step(progress, months.size(), months.size());
    return out;
}

TImportDaten TImportQuellen::Lesen(TImportArt art, const QString &pfad,
                                   const QStringList &kategorien, const Progress &progress) {
    // Textordner takes no categories, and its entries are always category 1.
    switch (art) {
    case TImportArt::DayOne:
        return DayOne(pfad, kategorien, progress);
    case TImportArt::Jrnl:
        return Jrnl(pfad, kategorien, progress);
    case TImportArt::Textordner:
        return Textordner(pfad, progress);
    case TImportArt::RedNotebook:
        return RedNotebook(pfad, kategorien, progress);
    case TImportArt::Tavolin:
        break;
    }
    // The Tavolin kind, and any value the switch does not name, end here.
    throw TavolinError(Texte::tr("Ein Tavolin-Kalender wird nicht als Text gelesen.",
                                 "err_import_art"));
}

TImportArt TImportQuellen::Erkennen(const QString &pfad) {
    const QFileInfo info(pfad);
    if (!info.exists())
        throw TavolinError(
            Texte::tr("„%1“ gibt es nicht.", "err_import_fehlt").arg(pfad), TFehlerArt::Fehlt);
    // Any file named like a month file marks a RedNotebook folder, and the first such name
    // decides. Unlike namesIn, system entries are not listed here.
    if (info.isDir()) {
        static const QRegularExpression monthFile(QStringLiteral("^[0-9]{4}-[0-9]{2}\\.txt$"));
        QDirIterator it(pfad, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            if (monthFile.match(it.fileName()).hasMatch()) return TImportArt::RedNotebook;
        }
        return TImportArt::Textordner;
    }
    // A path that TDateiZugriff::IsOther recognises is refused before any open is tried.
    if (TDateiZugriff::IsOther(pfad)) throw TavolinError(TDateiZugriff::NotRegularText(pfad));
    QByteArray head;
    {
        QFile file;
        file.setFileName(pfad);
        QString why;
        if (!TDateiZugriff::OpenRegular(file, QIODevice::ReadOnly, &why))
            throw TavolinError(Texte::tr("Die Datei „%1“ kann nicht gelesen werden: %2",
                                         "err_import_lesen")
                                   .arg(pfad, why),
                               TFehlerArt::Unlesbar);
        head = file.read(16);
    }
    // The view of 16 bytes includes the trailing NUL of the SQLite header string, so the whole
    // header is compared.
    if (head.startsWith(QByteArrayView("SQLite format 3\0", 16))) return TImportArt::Tavolin;
    if (isZip(head.left(4))) return TImportArt::DayOne;
    QJsonParseError error{};
    // For JSON the whole file is read again, through readFile with its own checks.
    const QJsonDocument doc = QJsonDocument::fromJson(readFile(pfad), &error);
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        // Day One is tried first. A file that passes neither test falls through to the error
        // below.
        if (looksLikeDayOne(doc.object())) return TImportArt::DayOne;
        if (looksLikeJrnl(doc.object())) return TImportArt::Jrnl;
    }
    throw TavolinError(Texte::tr("„%1“ ist weder ein Tavolin-Kalender noch eine Ausgabe von Day "
                                 "One oder jrnl.",
                                 "err_import_unbekannt")
                           .arg(info.fileName()));
}
