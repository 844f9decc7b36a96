/*
 * Holds the program's fixed texts and configuration folder, switches which calendar state object
 * the options use, and supplies static conversions. These cover file dialog filters, the escaping
 * of line breaks in stored texts, "DD.MM.YYYY" dates, day serial numbers and the starting folder
 * of file dialogs. EscapeLineBreaks and UnescapeStored or UnescapeStoredUtf8 are a pair: a text
 * escaped by the first comes back from the others, apart from the trailing whitespace that
 * escaping cuts. Failures to create the folder or parse a date are thrown as TavolinError.
 */
#include "optionclass.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <cstring>

TOptionClass::TOptionClass() : m_sqlitelib(QStringLiteral("/lib64/libsqlite3.so.0.8.6")) {}

TOptionClass::~TOptionClass() = default;

QString TOptionClass::ProgErstellt() const {
    return QStringLiteral("Erstellt mit %1, 64-Bit").arg(QStringLiteral(TAVOLIN_COMPILER));
}

QString TOptionClass::ProgHilfe1() const {
    return QStringLiteral("Entwickelt mit Qt %1 und CMake, 64-Bit")
        .arg(QStringLiteral(TAVOLIN_QT_VERSION));
}

QString TOptionClass::ProgDesc() const {
    return tr("Ein Kalender als Tagebuch\nmit eigener Kalenderkomponente\nund umfangreichen "
              "Suchfunktionen.",
              "prog_desc");
}

QString TOptionClass::NotYetProgrammed() const {
    return tr("Noch nicht programmiert.", "error_not_progr");
}

QString TOptionClass::ErrMaxIdx() const {
    return tr("Fehler beim Laden des höchsten Index:", "error_max_index");
}

QString TOptionClass::AppRoaming() const {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    // the program's own folder becomes orvex/Tavolin; a folder called Tavolin further up
    // the configuration home stays where it is
    QString path = QDir::cleanPath(base);
    // cleanPath of the root gives "/", which is chopped here so that the result is
    // "/orvex/Tavolin" and not "//orvex/Tavolin".
    if (path.endsWith(QLatin1Char('/'))) path.chop(1);
    path += QStringLiteral("/orvex/Tavolin");
    if (!QDir(path).exists() && !QDir().mkpath(path))
        throw TavolinError(tr("Fehler beim Erzeugen des Config-Verzeichnisses.", "error_create_loc"));
    return path;
}

void TOptionClass::BindZustand(TKalenderZustand *zustand) {
    TKalenderZustand *target = zustand ? zustand : &m_ownZustand;
    // The current values are copied into the new target before the switch, so they carry over;
    // binding the object already in use does nothing, and a null argument goes back to the own
    // instance.
    if (target == m_zustand) return;
    *target = *m_zustand;
    m_zustand = target;
}

// --- text conversions ---

QStringList TOptionClass::FileDialogFilters(const QString &filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // Parts come in name and pattern pairs: "Text|*.txt|Alle|*.*" gives "Text (*.txt)" and "Alle
    // (*)"; an odd last name without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts.at(i + 1);
        if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
        result << QStringLiteral("%1 (%2)").arg(parts.at(i), pattern);
    }
    return result;
}

QString TOptionClass::UnescapeStored(const QString &text) {
    // Left to right: backslash-backslash is one backslash, backslash-n a line feed, any
    // other backslash stays as it is.
    QString out;
    out.reserve(text.size());
    // The four characters a, backslash, backslash, n give a, backslash, n: the doubled backslash
    // is consumed first, so the n stays a letter. A lone backslash at the end is kept.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text.at(i + 1);
            if (next == QLatin1Char('\\')) {
                out += next;
                ++i;
                continue;
            }
            if (next == QLatin1Char('n')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

void TOptionClass::UnescapeStoredUtf8(QByteArrayView text, QByteArray &out) {
    // the same rule as UnescapeStored; the runs between backslashes are copied whole
    const char *p = text.data();
    const char *const end = p + text.size();
    while (p < end) {
        // memchr jumps straight to the next backslash, and the text before it is appended in one
        // piece.
        const auto *slash = static_cast<const char *>(std::memchr(p, '\\', size_t(end - p)));
        if (!slash) {
            out.append(p, end - p);
            break;
        }
        out.append(p, slash - p);
        p = slash + 1;
        if (p < end && *p == '\\') {
            out.append('\\');
            ++p;
        } else if (p < end && *p == 'n') {
            out.append('\n');
            ++p;
        } else {
            // The character after a lone backslash is not consumed here; it starts the next copied
            // run.
            out.append('\\');
        }
    }
}

QStringList TOptionClass::SplitEscapedLines(const QString &text) {
    if (text.isEmpty()) return {};
    // The stored text "a\nb\n", with escaped breaks, gives "a" and "b".
    QStringList lines = UnescapeStored(text).split(QLatin1Char('\n'));
    // a text ending with a line break has no empty last line
    if (lines.size() > 1 && lines.constLast().isEmpty()) lines.removeLast();
    return lines;
}

QString TOptionClass::EscapeLineBreaks(const QString &text) {
    qsizetype end = text.size();
    // Trailing characters below code 33 (spaces, tabs, line breaks, control characters) are cut
    // before escaping.
    while (end > 0 && text.at(end - 1).unicode() < 33)
        --end;
    QString result;
    result.reserve(end + 16);
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n')) {
            result += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\\')) {
            // doubled only where the stored text would otherwise show it before an n or a
            // backslash, so texts without such a pair are stored as they always were
            const QChar next = i + 1 < end ? text.at(i + 1) : QChar();
            // "C:\new" is stored as "C:\\new" and unescapes back to "C:\new"; "C:\x" is stored
            // unchanged, since a lone backslash survives unescaping.
            const bool ambiguous =
                next == QLatin1Char('n') || next == QLatin1Char('\\') || next == QLatin1Char('\n');
            result += ambiguous ? QStringLiteral("\\\\") : QStringLiteral("\\");
        } else {
            result += c;
        }
    }
    return result;
}

// Fixed positions for "DD.MM.YYYY": characters 0-1, 3-4 and 6-9, with the separators not checked;
// "05.03.2024" gives 5 March 2024, and " 5.03.2024" works as well because each part is trimmed.
QDate TOptionClass::TextToDatum(const QString &text) {
    bool okD = false, okM = false, okY = false;
    const int d = text.mid(0, 2).trimmed().toInt(&okD);
    const int m = text.mid(3, 2).trimmed().toInt(&okM);
    const int y = text.mid(6, 4).trimmed().toInt(&okY);
    const QDate date(y, m, d);
    if (!okD || !okM || !okY || !date.isValid())
        throw TavolinError(tr("\"%1\" ist kein gültiges Datum.", "error_conv_date").arg(text));
    return date;
}

// Serial 0 is 1899-12-30, so 1899-12-31 is 1 and 1900-01-01 is 2.
static const qint64 kSerialEpochJd = QDate(1899, 12, 30).toJulianDay();

double TOptionClass::DateToSerial(const QDate &date) {
    return static_cast<double>(date.toJulianDay() - kSerialEpochJd);
}

QDate TOptionClass::SerialToDate(double serial) {
    // floor drops a time-of-day fraction in both directions: 2.75 gives 1900-01-01, and -0.5 gives
    // -1, that is 1899-12-29.
    return QDate::fromJulianDay(kSerialEpochJd + static_cast<qint64>(std::floor(serial)));
}

// The last folder used wins if it still exists, then the documents folder, then the home folder.
QString TOptionClass::StartVerz(const QString &zuletzt) {
    if (!zuletzt.isEmpty() && QFileInfo(zuletzt).isDir()) return zuletzt;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}
