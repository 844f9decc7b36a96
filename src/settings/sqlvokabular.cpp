/*
 * Builds every SQL text of the calendar file: table, index and data statements for the diary
 * (TAGEBUCH), the categories and the contacts, most of them templates with %s and %d slots. Format
 * fills the slots in order and inserts text arguments verbatim, so callers pass texts through
 * QuotedStr and dates through SqlDate first. SQLKatInsert alone keeps state: each call rebuilds
 * the member list and hands out a reference to it.
 */
#include "sqlvokabular.h"

#include <QDate>

QString TSqlVokabular::NutzerPragma() const {
    // The quint32 goes through QVariant::toLongLong, so it prints as a positive decimal even above
    // the int range.
    return Format(QStringLiteral("PRAGMA user_version = %d;"), {NutzerID()});
}

QString TSqlVokabular::ProgramPragma() const {
    return Format(QStringLiteral("PRAGMA application_id = %d;"), {ProgrammID()});
}

QString TSqlVokabular::SQLTagDrop() const {
    return QStringLiteral("DROP TABLE IF EXISTS \"TAGEBUCH\";");
}

QString TSqlVokabular::SQLTagCreate() const {
    return QStringLiteral(
        "CREATE TABLE TAGEBUCH(TAGINDEX INTEGER NOT NULL PRIMARY KEY,DATUM DATE NOT "
        "NULL,KATEGORIE INT NOT NULL,EREIGNIS VARCHAR(10000) NOT NULL);");
}

QString TSqlVokabular::SQLTagIndex() const {
    return QStringLiteral("CREATE UNIQUE INDEX \"TAGINDEX\" ON \"TAGEBUCH\" (\"TAGINDEX\" ASC);");
}

// The four %s slots follow the column order TAGINDEX, DATUM, KATEGORIE, EREIGNIS; the date and the
// text must arrive already quoted.
QString TSqlVokabular::SQLTagInsert() const {
    return QStringLiteral("INSERT INTO \"TAGEBUCH\" VALUES(%s,%s,%s,%s);");
}

QString TSqlVokabular::SQLTagMaxIdx() const {
    return QStringLiteral("SELECT MAX(TAGINDEX) AS maxIndex FROM TAGEBUCH");
}

// DATUM is compared as text, so the slot needs the same quoted yyyy-mm-dd form that SqlDate gives
// for rows to match.
QString TSqlVokabular::SQLTagEntries() const {
    return QStringLiteral("SELECT * FROM \"TAGEBUCH\" WHERE DATUM = %s ORDER BY KATEGORIE;");
}

QString TSqlVokabular::SQLTagFeiertage() const {
    return QStringLiteral("SELECT * FROM \"TAGEBUCH\" WHERE KATEGORIE = %d;");
}

// BETWEEN includes both ends, and zero-padded yyyy-mm-dd texts sort in date order, so '2022-07-01'
// and '2022-07-31' cover all of July.
QString TSqlVokabular::SQLTagMarkedDays() const {
    return QStringLiteral("SELECT DISTINCT DATUM FROM \"TAGEBUCH\" WHERE DATUM BETWEEN %s AND %s");
}

// '1899-12-30' is the day a date serial of zero stands for (see DateToSerial), so contacts holding
// that day are skipped like those with no birthday.
QString TSqlVokabular::SQLKonGeburtstage() const {
    return QStringLiteral("SELECT KNAME, KVORN, KGEB FROM \"KONTAKTE\" WHERE KGEB IS NOT NULL "
                          "AND KGEB <> '1899-12-30'");
}

QString TSqlVokabular::SQLTagUpdate() const {
    return QStringLiteral(
        "UPDATE \"TAGEBUCH\" SET KATEGORIE = %s, EREIGNIS = %s WHERE TAGINDEX = %s;");
}

QString TSqlVokabular::SQLTagDelete() const {
    return QStringLiteral("DELETE FROM \"TAGEBUCH\" WHERE TAGINDEX = %s;");
}

// Every statement uses IF NOT EXISTS, so the list can run again on a file that already has these
// indexes.
QStringList TSqlVokabular::SQLTagLookupIndexes() const {
    return {
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"TAGDATUM\" ON \"TAGEBUCH\" (\"DATUM\", \"KATEGORIE\");"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"TAGKATEGORIE\" ON \"TAGEBUCH\" (\"KATEGORIE\");"),
        // The special days with their texts, kept together: read on every open, they would
        // otherwise cost one page read per row of a large diary.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"TAGBESONDERE\" ON \"TAGEBUCH\" "
                       "(\"KATEGORIE\", \"DATUM\", \"EREIGNIS\") WHERE KATEGORIE = 22;"),
        // "An diesem Tag": the same month and day in every year, without reading the table
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"TAGMONATTAG\" ON \"TAGEBUCH\" "
                       "(substr(\"DATUM\", 6, 5), \"DATUM\", \"KATEGORIE\");")};
}

QString TSqlVokabular::SQLKatDrop() const {
    return QStringLiteral("DROP TABLE IF EXISTS \"CATEGORY\";");
}

QString TSqlVokabular::SQLKatCreate() const {
    return QStringLiteral("CREATE TABLE CATEGORY(CATINDEX INTEGER NOT NULL PRIMARY KEY,KATEGORIE "
                          "VARCHAR(50) NOT NULL);");
}

QString TSqlVokabular::SQLKatIndex() const {
    return QStringLiteral("CREATE UNIQUE INDEX \"CATINDEX\" ON \"CATEGORY\" (\"CATINDEX\" ASC);");
}

// Names take CATINDEX 1 to 22 in list order, so "Besondere Tage" gets 22, the category the
// TAGBESONDERE index filters on; the returned reference stays valid until the next call.
QStringList &TSqlVokabular::SQLKatInsert() {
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
    // Without clearing, a second call would append another 22 statements to the first ones.
    m_KatInsert.clear();
    int i = 1;
    for (const char *name : names) {
        // The first arg fills %1 with the index and the second %2 with the quoted UTF-8 name, e.g.
        // INSERT INTO "CATEGORY" VALUES(4,'Ämter');
        m_KatInsert << QStringLiteral("INSERT INTO \"CATEGORY\" VALUES(%1,%2);")
                           .arg(i++)
                           .arg(QuotedStr(QString::fromUtf8(name)));
    }
    return m_KatInsert;
}

QString TSqlVokabular::SQLKonDrop() const {
    return QStringLiteral("DROP TABLE IF EXISTS \"KONTAKTE\";");
}

QString TSqlVokabular::SQLKonCreate() const {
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

QString TSqlVokabular::SQLKonIndex() const {
    return QStringLiteral("CREATE UNIQUE INDEX \"KONINDEX\" ON \"KONTAKTE\" (\"KONINDEX\" ASC);");
}

QString TSqlVokabular::SQLKonMaxIdx() const {
    return QStringLiteral("SELECT MAX(KONINDEX) AS maxIndex FROM KONTAKTE");
}

QString TSqlVokabular::SQLKonEntries() const {
    return QStringLiteral("SELECT * FROM KONTAKTE ORDER BY KNAME, KVORN");
}

// Slots are index (%d), name (%s) and category (%d); the other texts stay NULL and KFEMME and
// KPRIVAT start at 0.
QString TSqlVokabular::SQLKonInsert() const {
    return QStringLiteral(
        "INSERT INTO \"KONTAKTE\" "
        "VALUES(%d,%s,NULL,%d,NULL,NULL,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL);");
}

QString TSqlVokabular::SQLKonUpdate() const {
    return QStringLiteral(
        "UPDATE \"KONTAKTE\" SET KNAME = %s, KVORN = %s, KKATEG = %d, KGEB = %s, "
        "KNOTIZ = %s, KFEMME = %d, KPRIVAT = %d, KTEL = %s, KFUNK = %s, KMAIL = %s, "
        "KWEB = %s, KPLZ = %s, KORT = %s, KSTRASSE = %s");
}

QString TSqlVokabular::SQLKonDelete() const {
    return QStringLiteral("DELETE FROM \"KONTAKTE\" WHERE KONINDEX = %d;");
}

QString TSqlVokabular::SQLKonExport() const {
    return QStringLiteral(
        "INSERT INTO \"KONTAKTE\" VALUES(%d,%s,%s,%d,%s,%s,%d,%d,%s,%s,%s,%s,%s,%s,%s);");
}

// --- statement helpers ---

QString TSqlVokabular::Format(const QString &fmt, std::initializer_list<QVariant> args) {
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
        // "%%" gives one '%' and uses no argument.
        if (fmt.at(j) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            i = j;
            continue;
        }
        int precision = -1;
        // The digits after "%." set the minimum digit count; "%." without digits gives 0, which
        // pads nothing.
        if (fmt.at(j) == QLatin1Char('.')) {
            ++j;
            int n = 0;
            while (j < fmt.size() && fmt.at(j).isDigit())
                n = n * 10 + fmt.at(j++).digitValue();
            precision = n;
        }
        // A '%' followed by any other letter is no slot: the '%' is copied and scanning goes on,
        // so "%x" stays "%x" and uses no argument.
        if (j >= fmt.size() || (fmt.at(j) != QLatin1Char('s') && fmt.at(j) != QLatin1Char('d'))) {
            out += c;
            continue;
        }
        // Too few arguments throw; surplus ones are ignored.
        if (arg == args.end())
            throw TavolinError(QStringLiteral("Format: zu wenige Argumente für \"%1\"").arg(fmt));
        if (fmt.at(j) == QLatin1Char('s')) {
            out += arg->toString();
        } else {
            // The sign is split off so zeros go after it: -5 with %.3d gives "-005", 7 with %.4d
            // gives "0007", 12345 with %.2d stays "12345".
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

// O'Brien becomes 'O''Brien'; an empty text gives ''.
QString TSqlVokabular::QuotedStr(const QString &text) {
    QString s = text;
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// Every part is zero-padded, so 21 July 2022 gives '2022-07-21' and year 999 gives '0999'; this
// fixed width keeps text comparisons in date order.
QString TSqlVokabular::SqlDate(const QDate &date) {
    return QuotedStr(
        Format(QStringLiteral("%.4d-%.2d-%.2d"), {date.year(), date.month(), date.day()}));
}
