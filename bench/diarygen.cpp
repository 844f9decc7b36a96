/*
 * Generates a large test diary through the program's own calendar creation, fills its TAGEBUCH
 * table with random German text in one SQLite transaction, and reads the same figures back from an
 * existing file. One seeded TextMaker supplies every random draw, first to planDays, which fixes
 * how many entries each day gets, then to GenerateDiary, which walks those days and binds each row
 * into the program's insert statement. With the same seed and the same standard library, the same
 * parameters replay the same draws. GenerateDiary and InspectDiary each open a named Qt SQL
 * connection and remove it only after their QSqlDatabase handle has left its scope.
 */
#include "diarygen.h"

#include "optionclass.h"
#include "tavolinerror.h"
#include "tvmain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <random>
#include <vector>

namespace {

// Word pool for entry texts. "und" appears three times, so it is drawn three times as often as any
// single word.
const char *const kWords[] = {
    "heute",       "morgen",      "gestern",      "Müller",     "Straße",    "größer",
    "Übung",       "Ärger",       "schön",        "für",        "über",      "Bürgeramt",
    "Öffnung",     "Frühstück",   "Spaziergang",  "Regen",      "Sonne",     "Kälte",
    "Wärme",       "Gemüse",      "Äpfel",        "Brötchen",   "Bäcker",    "Arzttermin",
    "Zahnärztin",  "Rücken",      "Übelkeit",     "Grüße",      "Schlüssel", "Tür",
    "Fenster",     "Garten",      "Blumen",       "Rosen",      "gießen",    "Nachbarin",
    "Onkel",       "Tante",       "Schwägerin",   "Großmutter", "Enkel",     "Geburtstag",
    "Überweisung", "Kontoauszug", "Versicherung", "Kündigung",  "Vertrag",   "Rechnung",
    "bezahlt",     "Werkstatt",   "Reifen",       "Ölwechsel",  "TÜV",       "Zündkerze",
    "Bahnhof",     "Verspätung",  "Zeitung",      "Rundfunk",   "Telefonat", "Brief",
    "Päckchen",    "Post",        "abgeholt",     "gekauft",    "verkauft",  "repariert",
    "geöffnet",    "geschlossen", "müde",         "fröhlich",   "traurig",   "glücklich",
    "nachmittags", "abends",      "früh",         "spät",       "wieder",    "endlich",
    "leider",      "natürlich",   "vielleicht",   "gemütlich",  "Käse",      "Kuchen",
    "Kaffee",      "Tee",         "Suppe",        "Fußweg",     "Radtour",   "Hügel",
    "Fluss",       "Brücke",      "Gewitter",     "Schnee",     "Glätte",    "Straßenbahn",
    "Büro",        "Besprechung", "Präsentation", "Kollegen",   "Chef",      "Urlaub",
    "Ferien",      "Hotel",       "Strand",       "Meer",       "Berge",     "Wanderung",
    "Hütte",       "geht's",      "gibt's",       "wie's",      "und",       "und",
    "und",         "der",         "die",          "das",        "mit",       "ohne",
    "bei",         "nach",        "vor",          "zum",        "zur",       "im",
    "am",          "war",         "ist",          "hat",        "haben",     "wir",
    "ich",         "sie",         "er",           "es",         "sehr",      "nicht",
    "noch",        "schon",
};
// Element count taken from the array itself. entry() draws indexes 0..kWordCount-1 into m_words,
// which holds the same words in the same order.
const int kWordCount = static_cast<int>(sizeof(kWords) / sizeof(kWords[0]));

// special() joins one occasion with one or more names, e.g. "Taufe von Lena und Ute".
const char *const kOccasions[] = {
    "Geburtstag von", "Hochzeitstag mit", "Namenstag von", "Todestag von",
    "Jahrestag mit",  "Einzug bei",       "Taufe von",     "Kennenlernen mit",
};
const char *const kNames[] = {
    "Anna", "Jürgen", "Käthe", "Sören", "Björn", "Marie",  "Günther", "Lena",
    "Jörg", "Ute",    "Hans",  "Grete", "Till",  "Bärbel", "Özlem",   "Renée",
};

// Holds a single Mersenne Twister. Every call to uniform, unit, entry or special advances it, so
// the order of calls decides the generated file.
class TextMaker {
public:
    // The literals contain umlauts, so they are converted from UTF-8 once here rather than on each
    // draw.
    explicit TextMaker(quint32 seed) : m_rng(seed) {
        for (const char *w : kWords)
            m_words << QString::fromUtf8(w);
        for (const char *o : kOccasions)
            m_occasions << QString::fromUtf8(o);
        for (const char *n : kNames)
            m_names << QString::fromUtf8(n);
    }

    // Both bounds are inclusive: uniform(4, 14) can return 4 and 14. lo must not exceed hi.
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_rng); }

    // Sentences of German words; line breaks already in their stored form (backslash n).
    QString entry(int length) {
        QString text;
        text.reserve(length + 40);
        // Whole sentences are appended until the text reaches at least length; the overshoot is
        // cut off below.
        while (text.size() < length) {
            const int words = uniform(4, 14);
            for (int i = 0; i < words; ++i) {
                QString w = m_words.at(uniform(0, kWordCount - 1));
                // w is a copy, so capitalising the first word of a sentence leaves m_words
                // unchanged.
                if (i == 0) w[0] = w.at(0).toUpper();
                text += w;
                text += (i + 1 < words) ? QLatin1Char(' ') : QLatin1Char('.');
            }
            // About one sentence in five ends in the two characters backslash and n instead of a
            // blank.
            if (unit() < 0.2)
                text += QStringLiteral("\\n");
            else
                text += QLatin1Char(' ');
        }
        // The cut can land on a blank or split the backslash-n pair. Example: "Heute war\" at
        // length 10 loses the backslash and becomes "Heute war", then the padding makes it "Heute
        // war." with exactly 10 characters.
        text.truncate(length);
        // the program never stores trailing blanks or a half escape at the end
        while (!text.isEmpty() && (text.back().unicode() < 33 || text.back() == QLatin1Char('\\')))
            text.chop(1);
        // Pads with periods so the result has exactly length characters, even after trailing
        // characters were chopped.
        while (text.size() < length)
            text += QLatin1Char('.');
        return text;
    }

    // A short anniversary text as a user would write it for a special day.
    QString special(int minLength) {
        QString text = m_occasions.at(uniform(0, int(m_occasions.size()) - 1)) + QLatin1Char(' ') +
                       m_names.at(uniform(0, int(m_names.size()) - 1));
        while (text.size() < minLength)
            text += QStringLiteral(" und ") + m_names.at(uniform(0, int(m_names.size()) - 1));
        return text;
    }

private:
    std::mt19937 m_rng;
    QStringList m_words;
    QStringList m_occasions;
    QStringList m_names;
};

// Prefers the driver's own message and falls back to Qt's text when the driver gave none.
QString dbText(const QSqlError &e) {
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// The failing SQL is put in front of the error so the message shows which statement broke.
void exec(QSqlQuery &q, const QString &sql) {
    if (!q.exec(sql)) throw TavolinError(sql + QStringLiteral(": ") + dbText(q.lastError()));
}

// Entries per day, oldest day first.
std::vector<int> planDays(const TDiaryParams &p, TextMaker &rnd, QDate &firstDay) {
    std::vector<int> perDay;
    if (p.years > 0) {
        firstDay = p.lastDay.addYears(-p.years).addDays(1);
        const qint64 days = firstDay.daysTo(p.lastDay) + 1;
        perDay.assign(static_cast<std::size_t>(days), 0);
        for (int i = 0; i < p.entries; ++i)
            ++perDay[static_cast<std::size_t>(rnd.uniform(0, static_cast<int>(days) - 1))];
        return perDay;
    }
    // With years == 0, daily counts are drawn newest day first, and the last count is capped by
    // what remains. Example: 7 entries with draws 3, 3, 5 give 3, 3, 1.
    int remaining = p.entries;
    while (remaining > 0) {
        const int n = std::min(remaining, rnd.uniform(p.minPerDay, p.maxPerDay));
        perDay.push_back(n);
        remaining -= n;
    }
    // After reversing (1, 3, 3 in the example), the capped count falls on the oldest day, and the
    // vector runs oldest first as the caller walks it.
    std::reverse(perDay.begin(), perDay.end());
    // The span ends at lastDay. Three slots end at lastDay and start two days before it.
    firstDay = p.lastDay.addDays(-static_cast<qint64>(perDay.size()) + 1);
    return perDay;
}

} // namespace

TDiaryInfo GenerateDiary(TtvMainForm &form, TOptionClass &options, const QString &fileName,
                         const TDiaryParams &params) {
    QElapsedTimer clock;
    clock.start();
    const QFileInfo target(fileName);
    // A stale file is removed first, so the creation step below starts from nothing.
    if (target.exists() && !QFile::remove(target.absoluteFilePath()))
        throw TavolinError(QStringLiteral("cannot replace ") + fileName);

    // the program's own way of making a new calendar
    form.CloseCalendar();
    options.setDatenbankVerz(target.absolutePath() + QLatin1Char('/'));
    options.setDatenbankName(target.fileName());
    const bool created = form.CreateCalendar();
    form.CloseCalendar();
    if (!created) throw TavolinError(QStringLiteral("CreateCalendar failed for ") + fileName);

    TextMaker rnd(params.seed);
    TDiaryInfo info;
    info.file = target.absoluteFilePath();
    const std::vector<int> perDay = planDays(params, rnd, info.firstDay);
    info.lastDay = params.lastDay;

    // a new calendar holds the default categories; the highest one holds the special days
    const int special = static_cast<int>(options.SQLKatInsert().size());
    // the program's insert text, its %s slots turned into bound parameters
    QString insertSql = options.SQLTagInsert();
    // The bindings below fill the slots by position 0..3 as index, date, category and text, so
    // they rely on the statement having its slots in that order.
    insertSql.replace(QStringLiteral("%s"), QStringLiteral("?"));

    // A connection name of its own keeps this work apart from any default connection. The name is
    // removed at the end, after db has gone out of scope.
    const QString connName = QStringLiteral("tavolin_bench_generator");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connName);
        db.setDatabaseName(info.file);
        if (!db.open()) throw TavolinError(dbText(db.lastError()));
        // On any failure the connection is closed before the exception is passed on.
        try {
            QSqlQuery q(db);
            // All rows and contacts go into one transaction, so the file receives a single commit.
            exec(q, QStringLiteral("BEGIN;"));
            QSqlQuery ins(db);
            if (!ins.prepare(insertSql)) throw TavolinError(dbText(ins.lastError()));
            // TAGINDEX runs densely from 1 upward, so after the loop it equals the number of rows
            // inserted.
            int index = 0;
            QDate day = info.firstDay;
            for (const int count : perDay) {
                // days counts only days that received at least one entry.
                if (count > 0) ++info.days;
                // Zero-padded yyyy-MM-dd, the same form that InspectDiary parses back.
                const QString datum =
                    QString::asprintf("%.4d-%.2d-%.2d", day.year(), day.month(), day.day());
                for (int k = 0; k < count; ++k) {
                    // Each entry is special with probability specialShare. Special texts only
                    // respect minTextLen and take no length draw from maxTextLen.
                    const bool isSpecial = rnd.unit() < params.specialShare;
                    const int category = isSpecial ? special : rnd.uniform(1, special - 1);
                    const QString text =
                        isSpecial ? rnd.special(params.minTextLen)
                                  : rnd.entry(rnd.uniform(params.minTextLen, params.maxTextLen));
                    ins.bindValue(0, ++index);
                    ins.bindValue(1, datum);
                    ins.bindValue(2, category);
                    ins.bindValue(3, text);
                    if (!ins.exec()) throw TavolinError(dbText(ins.lastError()));
                    if (isSpecial) ++info.specialDays;
                }
                day = day.addDays(1);
            }
            // Releases the prepared insert before the contact inserts and the COMMIT run on the
            // other query.
            ins.finish();
            for (int k = 1; k <= params.contacts; ++k) {
                // Birthdays fall between 1940-01-01 and 60 * 365 = 21900 days later, in late 1999.
                const QDate born = QDate(1940, 1, 1).addDays(rnd.uniform(0, 60 * 365));
                exec(q, QStringLiteral("INSERT INTO KONTAKTE (KONINDEX, KNAME, KVORN, KKATEG, KGEB) "
                                       "VALUES(%1, 'Kontakt %1', 'Vorname', 1, '%2');")
                            .arg(k)
                            .arg(born.toString(Qt::ISODate)));
            }
            exec(q, QStringLiteral("COMMIT;"));
            // The last index used equals the number of rows, since indexes started at 1 with no
            // gaps.
            info.entries = index;
        } catch (...) {
            db.close();
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connName);
    // The size is read after the connection is closed. seconds covers removal, creation and
    // filling.
    info.fileBytes = QFileInfo(info.file).size();
    info.seconds = double(clock.elapsed()) / 1000.0;
    return info;
}

// Opens the file read-only and fills the same TDiaryInfo fields as GenerateDiary, except seconds.
TDiaryInfo InspectDiary(const QString &fileName) {
    TDiaryInfo info;
    info.file = QFileInfo(fileName).absoluteFilePath();
    const QString connName = QStringLiteral("tavolin_bench_inspect");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connName);
        db.setDatabaseName(info.file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) throw TavolinError(dbText(db.lastError()));
        QSqlQuery q(db);
        // One pass gives span, counts and the number of entries in the highest category. As in
        // GenerateDiary, specialDays counts entries, not distinct days.
        exec(q,
             QStringLiteral("SELECT MIN(DATUM), MAX(DATUM), COUNT(*), COUNT(DISTINCT DATUM), "
                            "SUM(KATEGORIE = (SELECT MAX(CATINDEX) FROM CATEGORY)) FROM TAGEBUCH"));
        // On an empty table, MIN and MAX are NULL and give invalid dates, COUNT gives 0 and SUM's
        // NULL becomes 0.
        if (q.next()) {
            info.firstDay = QDate::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-dd"));
            info.lastDay = QDate::fromString(q.value(1).toString(), QStringLiteral("yyyy-MM-dd"));
            info.entries = q.value(2).toInt();
            info.days = q.value(3).toInt();
            info.specialDays = q.value(4).toInt();
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(connName);
    info.fileBytes = QFileInfo(info.file).size();
    return info;
}
