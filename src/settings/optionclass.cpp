#include "optionclass.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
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
    QString result;
    try {
        QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
        // the program's own folder becomes orvex/Tavolin; a folder called Tavolin further up
        // the configuration home stays where it is
        QString path = QDir::cleanPath(base);
        if (path.endsWith(QLatin1Char('/'))) path.chop(1);
        path += QStringLiteral("/orvex/Tavolin");
        if (!QDir(path).exists() && !QDir().mkpath(path))
            throw TavolinError(
                tr("Fehler beim Erzeugen des Config-Verzeichnisses.", "error_create_loc"));
        result = path;
    } catch (const TavolinError &e) {
        ShowError(e.message());
        result.clear();
    } catch (const std::exception &e) {
        ShowError(QString::fromLocal8Bit(e.what()));
        result.clear();
    }
    return result;
}

void TOptionClass::BindZustand(TKalenderZustand *zustand) {
    TKalenderZustand *target = zustand ? zustand : &m_ownZustand;
    if (target == m_zustand) return;
    *target = *m_zustand;
    m_zustand = target;
}

// --- vocabulary ---

QString TOptionClass::NutzerPragma() const {
    return Format(QStringLiteral("PRAGMA user_version = %d;"), {NutzerID()});
}

QString TOptionClass::ProgramPragma() const {
    return Format(QStringLiteral("PRAGMA application_id = %d;"), {ProgrammID()});
}

QString TOptionClass::SQLTagDrop() const {
    return QStringLiteral("DROP TABLE IF EXISTS \"TAGEBUCH\";");
}

QString TOptionClass::SQLTagCreate() const {
    return QStringLiteral(
        "CREATE TABLE TAGEBUCH(TAGINDEX INTEGER NOT NULL PRIMARY KEY,DATUM DATE NOT "
        "NULL,KATEGORIE INT NOT NULL,EREIGNIS VARCHAR(10000) NOT NULL);");
}

QString TOptionClass::SQLTagIndex() const {
    return QStringLiteral("CREATE UNIQUE INDEX \"TAGINDEX\" ON \"TAGEBUCH\" (\"TAGINDEX\" ASC);");
}

QString TOptionClass::SQLTagInsert() const {
    return QStringLiteral("INSERT INTO \"TAGEBUCH\" VALUES(%s,%s,%s,%s);");
}

QString TOptionClass::SQLTagMaxIdx() const {
    return QStringLiteral("SELECT MAX(TAGINDEX) AS maxIndex FROM TAGEBUCH");
}

QString TOptionClass::SQLTagEntries() const {
    return QStringLiteral("SELECT * FROM \"TAGEBUCH\" WHERE DATUM = %s ORDER BY KATEGORIE;");
}

QString TOptionClass::SQLTagFeiertage() const {
    return QStringLiteral("SELECT * FROM \"TAGEBUCH\" WHERE KATEGORIE = %d;");
}

QString TOptionClass::SQLTagMarkedDays() const {
    return QStringLiteral("SELECT DISTINCT DATUM FROM \"TAGEBUCH\" WHERE DATUM BETWEEN %s AND %s");
}

QString TOptionClass::SQLKonGeburtstage() const {
    return QStringLiteral("SELECT KNAME, KVORN, KGEB FROM \"KONTAKTE\" WHERE KGEB IS NOT NULL "
                          "AND KGEB <> '1899-12-30'");
}

QString TOptionClass::SQLTagUpdate() const {
    return QStringLiteral(
        "UPDATE \"TAGEBUCH\" SET KATEGORIE = %s, EREIGNIS = %s WHERE TAGINDEX = %s;");
}

QString TOptionClass::SQLTagDelete() const {
    return QStringLiteral("DELETE FROM \"TAGEBUCH\" WHERE TAGINDEX = %s;");
}

QStringList TOptionClass::SQLTagLookupIndexes() const {
    return {
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"TAGDATUM\" ON \"TAGEBUCH\" (\"DATUM\", \"KATEGORIE\");"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"TAGKATEGORIE\" ON \"TAGEBUCH\" (\"KATEGORIE\");")};
}

QString TOptionClass::SQLKatDrop() const {
    return QStringLiteral("DROP TABLE IF EXISTS \"CATEGORY\";");
}

QString TOptionClass::SQLKatCreate() const {
    return QStringLiteral("CREATE TABLE CATEGORY(CATINDEX INTEGER NOT NULL PRIMARY KEY,KATEGORIE "
                          "VARCHAR(50) NOT NULL);");
}

QString TOptionClass::SQLKatIndex() const {
    return QStringLiteral("CREATE UNIQUE INDEX \"CATINDEX\" ON \"CATEGORY\" (\"CATINDEX\" ASC);");
}

QStringList &TOptionClass::SQLKatInsert() {
    static const char *const names[] = {"Arbeit",         "Arzt",
                                        "Auto",           "Ämter",
                                        "Bank",           "Bekannte/Verwandte",
                                        "Dienstleistung", "Eigenheim",
                                        "Handel",         "Hardware",
                                        "Software",       "Krankheit",
                                        "Leben",          "Liebe",
                                        "Scheidung",      "Garten/Wetter",
                                        "Urlaub",         "Versicherung/Krankenkasse",
                                        "Wohnung",        "Zeitungen/RF/Tel.",
                                        "Freunde",        "Besondere Tage"};
    m_KatInsert.clear();
    int i = 1;
    for (const char *name : names) {
        m_KatInsert << QStringLiteral("INSERT INTO \"CATEGORY\" VALUES(%1,%2);")
                           .arg(i++)
                           .arg(QuotedStr(QString::fromUtf8(name)));
    }
    return m_KatInsert;
}

QString TOptionClass::SQLKonDrop() const {
    return QStringLiteral("DROP TABLE IF EXISTS \"KONTAKTE\";");
}

QString TOptionClass::SQLKonCreate() const {
    return QStringLiteral(
        "CREATE TABLE KONTAKTE(KONINDEX INTEGER NOT NULL PRIMARY KEY,KNAME VARCHAR(100) NOT NULL,"
        "KVORN VARCHAR(100) DEFAULT NULL,KKATEG INT NOT NULL,KGEB DATE DEFAULT NULL,"
        "KNOTIZ VARCHAR(5000) DEFAULT NULL,KFEMME INTEGER DEFAULT NULL,KPRIVAT INTEGER DEFAULT "
        "NULL,"
        "KTEL VARCHAR(100) DEFAULT NULL,KFUNK VARCHAR(100) DEFAULT NULL,KMAIL VARCHAR(100) DEFAULT "
        "NULL,"
        "KWEB VARCHAR(100) DEFAULT NULL,KPLZ VARCHAR(50) DEFAULT NULL,KORT VARCHAR(100) DEFAULT "
        "NULL,"
        "KSTRASSE VARCHAR(100) DEFAULT NULL);");
}

QString TOptionClass::SQLKonIndex() const {
    return QStringLiteral("CREATE UNIQUE INDEX \"KONINDEX\" ON \"KONTAKTE\" (\"KONINDEX\" ASC);");
}

QString TOptionClass::SQLKonMaxIdx() const {
    return QStringLiteral("SELECT MAX(KONINDEX) AS maxIndex FROM KONTAKTE");
}

QString TOptionClass::SQLKonEntries() const {
    return QStringLiteral("SELECT * FROM KONTAKTE ORDER BY KNAME, KVORN");
}

QString TOptionClass::SQLKonInsert() const {
    return QStringLiteral(
        "INSERT INTO \"KONTAKTE\" "
        "VALUES(%d,%s,NULL,%d,NULL,NULL,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL);");
}

QString TOptionClass::SQLKonUpdate() const {
    return QStringLiteral(
        "UPDATE \"KONTAKTE\" SET KNAME = %s, KVORN = %s, KKATEG = %d, KGEB = %s, "
        "KNOTIZ = %s, KFEMME = %d, KPRIVAT = %d, KTEL = %s, KFUNK = %s, KMAIL = %s, "
        "KWEB = %s, KPLZ = %s, KORT = %s, KSTRASSE = %s");
}

QString TOptionClass::SQLKonDelete() const {
    return QStringLiteral("DELETE FROM \"KONTAKTE\" WHERE KONINDEX = %d;");
}

QString TOptionClass::SQLKonExport() const {
    return QStringLiteral(
        "INSERT INTO \"KONTAKTE\" VALUES(%d,%s,%s,%d,%s,%s,%d,%d,%s,%s,%s,%s,%s,%s,%s);");
}

// --- message boxes ---

static int showBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                   QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, title, text, buttons, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("tavolinMessageBox"));
    return box.exec();
}

void TOptionClass::ShowInfo(const QString &text) {
    showBox(QMessageBox::Information, QStringLiteral("Tavolin"), text, QMessageBox::Ok);
}

void TOptionClass::ShowError(const QString &text) {
    showBox(QMessageBox::Critical, QStringLiteral("Tavolin") + QStringLiteral(" — Fehler"), text,
            QMessageBox::Ok);
}

int TOptionClass::ShowQuestion(const QString &text) {
    const int r = showBox(QMessageBox::Question, QStringLiteral("Tavolin"), text,
                          QMessageBox::Yes | QMessageBox::No);
    return r == QMessageBox::Yes ? 6 : 7;
}

int TOptionClass::ShowQuestionCancel(const QString &text) {
    const int r = showBox(QMessageBox::Question, QStringLiteral("Tavolin"), text,
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    return r == QMessageBox::Yes ? 6 : r == QMessageBox::No ? 7 : 2;
}

// --- text conversions ---

QStringList TOptionClass::FileDialogFilters(const QString &filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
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
            out.append('\\');
        }
    }
}

QStringList TOptionClass::SplitEscapedLines(const QString &text) {
    if (text.isEmpty()) return {};
    QStringList lines = UnescapeStored(text).split(QLatin1Char('\n'));
    // a text ending with a line break has no empty last line
    if (lines.size() > 1 && lines.constLast().isEmpty()) lines.removeLast();
    return lines;
}

QString TOptionClass::EscapeLineBreaks(const QString &text) {
    qsizetype end = text.size();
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
            const bool ambiguous =
                next == QLatin1Char('n') || next == QLatin1Char('\\') || next == QLatin1Char('\n');
            result += ambiguous ? QStringLiteral("\\\\") : QStringLiteral("\\");
        } else {
            result += c;
        }
    }
    return result;
}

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

// --- helpers ---

QString TOptionClass::Format(const QString &fmt, std::initializer_list<QVariant> args) {
    QString out;
    out.reserve(fmt.size() + 32);
    auto arg = args.begin();
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        if (c != QLatin1Char('%') || i + 1 >= fmt.size()) {
            out += c;
            continue;
        }
        qsizetype j = i + 1;
        if (fmt.at(j) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            i = j;
            continue;
        }
        int precision = -1;
        if (fmt.at(j) == QLatin1Char('.')) {
            ++j;
            int n = 0;
            while (j < fmt.size() && fmt.at(j).isDigit())
                n = n * 10 + fmt.at(j++).digitValue();
            precision = n;
        }
        if (j >= fmt.size() || (fmt.at(j) != QLatin1Char('s') && fmt.at(j) != QLatin1Char('d'))) {
            out += c;
            continue;
        }
        if (arg == args.end())
            throw TavolinError(QStringLiteral("Format: zu wenige Argumente für \"%1\"").arg(fmt));
        if (fmt.at(j) == QLatin1Char('s')) {
            out += arg->toString();
        } else {
            const qlonglong v = arg->toLongLong();
            QString digits = QString::number(v < 0 ? -v : v);
            if (precision > digits.size())
                digits = QString(precision - digits.size(), QLatin1Char('0')) + digits;
            out += (v < 0 ? QStringLiteral("-") : QString()) + digits;
        }
        ++arg;
        i = j;
    }
    return out;
}

QString TOptionClass::QuotedStr(const QString &text) {
    QString s = text;
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString TOptionClass::SqlDate(const QDate &date) {
    return QuotedStr(
        Format(QStringLiteral("%.4d-%.2d-%.2d"), {date.year(), date.month(), date.day()}));
}

static const qint64 kSerialEpochJd = QDate(1899, 12, 30).toJulianDay();

double TOptionClass::DateToSerial(const QDate &date) {
    return static_cast<double>(date.toJulianDay() - kSerialEpochJd);
}

QDate TOptionClass::SerialToDate(double serial) {
    return QDate::fromJulianDay(kSerialEpochJd + static_cast<qint64>(std::floor(serial)));
}
