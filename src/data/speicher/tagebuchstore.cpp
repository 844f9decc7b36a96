/*
 * Wraps the calendar SQLite connection of the data module: it opens and creates calendar files
 * with their checks, reads and writes diary rows, and lists categories, special days, marked days
 * and birthdays. The diary methods first call RequireOpen, which throws TavolinError when no
 * connection is open. Writes go through Change, which runs one autocommitted statement and marks
 * the calendar as changed in the options when rows changed. Each successful write is followed by
 * Sichern, which passes the connection to TKalender::NachAenderung. Most SQL text comes from
 * TOptionClass and is filled in with Format. m_datei is set by setDatei and cleared by Open and
 * Create, and it is the file CheckWritable tests for a calendar held in memory.
 */
#include "tagebuchstore.h"

#include "kalcheck.h"
#include "kalender.h"
#include "optionclass.h"
#include "sqlite.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <limits>
#include <memory>
#include <sqlite3.h>

TTagebuchStore::TTagebuchStore(TOptionClass &options) : m_options(options) {}

QSqlDatabase TTagebuchStore::Connection() const {
    // Without a data module this returns a default QSqlDatabase, which is never open; QPointer
    // also becomes null once the module is destroyed.
    return m_kdmod ? m_kdmod->kalConn() : QSqlDatabase();
}

bool TTagebuchStore::IsOpen() const {
    return m_kdmod && m_kdmod->kalConn().isOpen();
}

QString TTagebuchStore::FileName() const {
    // Taken from the connection, not from m_datei, so a memory-held calendar reports the name the
    // connection uses.
    return IsOpen() ? Connection().databaseName() : QString();
}

void TTagebuchStore::RequireOpen() const {
    if (!IsOpen()) throw TavolinError(tr("Kein Kalender geöffnet."));
}

void TTagebuchStore::Open(const QString &fileName, bool nurLesen) {
    if (!m_kdmod) throw TavolinError(tr("Das Datenmodul fehlt."));
    QSqlDatabase db = m_kdmod->kalConn();
    // Cleared before connecting, so the save path of a previous calendar never carries over to the
    // file now being opened.
    m_datei.clear();
    try {
        Tkdmod::Connect(db, fileName, false, nurLesen);
        const auto value = [&db](const char *pragma) {
            QSqlQuery q = TSqlite::Run(db, QLatin1String(pragma));
            return q.next() ? q.value(0).toLongLong() : qint64(-1);
        };
        const qint64 userVersion = value("PRAGMA user_version;");
        const qint64 appId = value("PRAGMA application_id;");
        // Both header values must match the options; a mismatch in either one rejects the file and
        // disconnects it in the handler below.
        if (appId != m_options.ProgrammID() || userVersion != m_options.NutzerID())
            throw TavolinError(tr("Der Kalender stammt nicht von Tavolin.", "err_wrong_dbversion"));
    } catch (...) {
        Tkdmod::Disconnect(db);
        throw;
    }
}

void TTagebuchStore::Create(const QString &fileName) {
    if (!m_kdmod) throw TavolinError(tr("Das Datenmodul fehlt."));
    QSqlDatabase db = m_kdmod->kalConn();
    m_datei.clear();
    try {
        Tkdmod::Connect(db, fileName, true);
        QStringList statements = {
            m_options.NutzerPragma(), m_options.ProgramPragma(), m_options.SQLTagDrop(),
            m_options.SQLKatDrop(),   m_options.SQLKonDrop(),    m_options.SQLTagCreate(),
            m_options.SQLKatCreate(), m_options.SQLKonCreate(),  m_options.SQLTagIndex(),
            m_options.SQLKatIndex(),  m_options.SQLKonIndex()};
        statements += m_options.SQLKatInsert();
        statements += m_options.SQLTagLookupIndexes();
        QSqlQuery q(db);
        for (const QString &sql : statements)
            TSqlite::Exec(q, sql); // autocommit: each statement is committed at once
    } catch (...) {
        // never leave a half-made calendar connected
        Tkdmod::Disconnect(db);
        throw;
    }
}

void TTagebuchStore::Close() {
    if (m_kdmod) Tkdmod::Disconnect(m_kdmod->kalConn());
}

void TTagebuchStore::CheckSchema() const {
    RequireOpen();
    const QString missing = TKalenderCheck::MissingSchema(Connection());
    if (!missing.isEmpty())
        throw TavolinError(
            tr("Dem Kalender fehlt „%1“. Er wurde nicht geöffnet, die Datei wurde nicht verändert.")
                .arg(missing));
}

bool TTagebuchStore::LookupIndexesMissing() const {
    RequireOpen();
    QSqlQuery q = TSqlite::Run(
        Connection(), QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' "
                                     "AND name IN ('TAGDATUM', 'TAGKATEGORIE', 'TAGBESONDERE', "
                                     "'TAGMONATTAG');"));
    // True when there is no result row or when fewer of the four named indexes exist than there
    // are statements in SQLTagLookupIndexes; with four statements, finding three indexes gives
    // true.
    return !q.next() || q.value(0).toInt() < m_options.SQLTagLookupIndexes().size();
}

void TTagebuchStore::CheckWritable() const {
    RequireOpen();
    // Every change is written at once; a calendar we cannot write to would lose work.
    const QString readOnly = tr("Die Datei ist schreibgeschützt.");
    // A memory-held calendar has no file behind its connection name, so the saved file m_datei and
    // its folder are tested instead.
    if (TSqlite::IstSpeicherName(FileName())) {
        // an encrypted calendar's file is written anew beside and renamed over the old one
        const QFileInfo datei(m_datei);
        if (!datei.isWritable() || !QFileInfo(datei.absolutePath()).isWritable())
            throw TavolinError(readOnly, TFehlerArt::NurLesen);
    } else if (!QFileInfo(FileName()).isWritable()) {
        throw TavolinError(readOnly, TFehlerArt::NurLesen);
    }
    QSqlQuery q(Connection());
    try {
        TSqlite::Exec(q, QStringLiteral("BEGIN IMMEDIATE;"));
        const bool written = q.exec(m_options.NutzerPragma());
        // The error is captured before the ROLLBACK runs, because exec on the same query replaces
        // lastError.
        const TavolinError why = TSqlite::Error(q.lastError());
        q.exec(QStringLiteral("ROLLBACK;"));
        if (!written) throw why;
    } catch (const TavolinError &e) {
        // A locked database is passed on as it is, so the user is not told the file is read-only.
        // Every other failure is reported as NurLesen.
        if (e.art() == TFehlerArt::Gesperrt) throw;
        throw TavolinError(readOnly, TFehlerArt::NurLesen);
    }
}

void TTagebuchStore::CreateLookupIndexes() {
    RequireOpen();
    QSqlQuery q(Connection());
    for (const QString &sql : m_options.SQLTagLookupIndexes())
        TSqlite::Exec(q, sql);
    // The indexes are a change to the calendar, so a memory-held calendar must be saved
    // afterwards.
    Sichern();
}

QStringList TTagebuchStore::Categories() const {
    RequireOpen();
    QSqlQuery q = TSqlite::Run(Connection(), m_options.SelectStar() + m_options.KatTabName());
    QStringList names;
    while (q.next())
        names << q.value(m_options.KatColKategorie()).toString();
    return names;
}

qint64 TTagebuchStore::MaxIndex() const {
    RequireOpen();
    QSqlQuery q = TSqlite::Run(Connection(), m_options.SQLTagMaxIdx());
    const QString maxText = q.next() ? q.value(QStringLiteral("maxIndex")).toString() : QString();
    // MAX on an empty table yields NULL, which arrives as an empty text and maps to 0 rather than
    // failing to parse.
    return maxText.isEmpty() ? 0 : maxText.toLongLong();
}

qint64 TTagebuchStore::Count() const {
    RequireOpen();
    // counted in SQL: a large diary must not be fetched row by row
    QSqlQuery q =
        TSqlite::Run(Connection(), QStringLiteral("SELECT COUNT(*) FROM ") + m_options.TagTabName());
    return q.next() ? q.value(0).toLongLong() : 0;
}

std::vector<TDayEntry> TTagebuchStore::LoadDay(const QDate &date) const {
    RequireOpen();
    std::vector<TDayEntry> rows;
    QSqlQuery q = TSqlite::Run(
        Connection(), TOptionClass::Format(m_options.SQLTagEntries(), {TOptionClass::SqlDate(date)}));
    const qsizetype categories = m_options.Kategorie().size();
    while (q.next()) {
        TDayEntry e;
        e.TagIndex = q.value(m_options.TagColIndex()).toLongLong();
        e.Datum = q.value(m_options.TagColDatum()).toString();
        const QVariant category = q.value(m_options.TagColKategorie());
        bool isNumber = false;
        // NULL gives 0, and a non-numeric text also gives 0 with isNumber false. With 4 categories
        // loaded, a stored 5 gives KategorieKnown false, while 1 to 4 give true.
        e.Kategorie = category.isNull() ? 0 : category.toInt(&isNumber);
        e.KategorieKnown = isNumber && e.Kategorie >= 1 && e.Kategorie <= categories;
        e.Ereignis = q.value(m_options.TagColEreignis()).toString();
        rows.push_back(std::move(e));
    }
    return rows;
}

int TTagebuchStore::Change(const QString &sql) {
    QSqlQuery q(Connection());
    TSqlite::Exec(q, sql); // autocommit: the change is committed by the statement itself
    const int changed = q.numRowsAffected();
    // Only a statement that really changed rows marks the calendar changed; an update matching
    // nothing leaves the flag alone.
    if (changed > 0) m_options.setKalGeaendert(true);
    return changed;
}

void TTagebuchStore::Sichern() {
    TKalender::NachAenderung(Connection());
}

qint64 TTagebuchStore::Insert(const QDate &date) {
    RequireOpen();
    // Guards the increment below: at the largest qint64 the next index would overflow.
    if (m_options.TagMaxIndex() == std::numeric_limits<qint64>::max())
        throw TavolinError(tr("Der Kalender hat keinen freien Index mehr."));
    // Uses the index cached in the options, not MaxIndex(). With a cached 41, the new row gets 42,
    // and the cache is raised only after Change has succeeded.
    const qint64 index = m_options.TagMaxIndex() + 1;
    Change(TOptionClass::Format(m_options.SQLTagInsert(),
                                {QString::number(index), TOptionClass::SqlDate(date),
                                 QStringLiteral("1"),
                                 TOptionClass::QuotedStr(QStringLiteral("Kalendereintrag"))}));
    m_options.setTagMaxIndex(index);
    Sichern();
    return index;
}

void TTagebuchStore::Update(qint64 index, const QString &text, int category) {
    RequireOpen();
    // a NUL or half a surrogate pair carries nothing a user wrote, and SQLite would garble it
    const QString stored =
        TOptionClass::QuotedStr(TOptionClass::EscapeLineBreaks(TSqlite::CleanText(text)));
    const QString indexLit = TOptionClass::QuotedStr(QString::number(index));
    int changed;
    // A positive category is written together with the text; 0 or below writes only EREIGNIS, so
    // the stored category stays.
    if (category > 0) {
        const QString categoryLit = TOptionClass::QuotedStr(QString::number(category));
        changed = Change(
            TOptionClass::Format(m_options.SQLTagUpdate(), {categoryLit, stored, indexLit}));
    } else {
        // a category the list does not know stays as stored until the user picks one
        changed = Change(TOptionClass::Format(
            QStringLiteral("UPDATE \"TAGEBUCH\" SET EREIGNIS = %s WHERE TAGINDEX = %s;"),
            {stored, indexLit}));
    }
    // The calendar is saved only if something was written. ExpectOneRow then receives the row
    // count together with the message for a row that is gone.
    if (changed > 0) Sichern();
    TSqlite::ExpectOneRow(
        changed, index,
        tr("Der Eintrag mit dem Index %1 steht nicht mehr im Kalender.").arg(index));
}

void TTagebuchStore::Delete(qint64 index) {
    RequireOpen();
    const int changed = Change(TOptionClass::Format(
        m_options.SQLTagDelete(), {TOptionClass::QuotedStr(QString::number(index))}));
    // Same pattern as Update: save on a real change, then let ExpectOneRow judge the count.
    if (changed > 0) Sichern();
    TSqlite::ExpectOneRow(
        changed, index,
        tr("Der Eintrag mit dem Index %1 steht nicht mehr im Kalender.").arg(index));
}

namespace {

// A column as text, the way Qt's SQLite driver hands it out: text as SQLite converts it to
// UTF-16, a number as QVariant writes it, NULL as an empty text.
QString ColumnText(sqlite3_stmt *st, int col) {
    // -1 means SpecialDays found no column of that name, and every row then yields empty text.
    if (col < 0) return {};
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(st, col));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, col)).toString();
    case SQLITE_BLOB:
        return QString::fromUtf8(static_cast<const char *>(sqlite3_column_blob(st, col)),
                                 sqlite3_column_bytes(st, col));
    default:
        break;
    }
    // Text is converted to UTF-16 first and its byte length read afterwards. Halving the byte
    // count gives the QChar count, so 10 bytes make 5 characters.
    const auto *text = static_cast<const QChar *>(sqlite3_column_text16(st, col));
    return text ? QString(text, sqlite3_column_bytes16(st, col) / qsizetype(sizeof(QChar)))
                : QString();
}

// Characters pos .. pos + n - 1 of s, fewer (or none) where s is shorter.
QStringView Part(const QString &s, qsizetype pos, qsizetype n) {
    // For a stored date yyyy-mm-dd, position 5 with length 2 is the month, 8 is the day, and 0
    // with length 4 is the year; a shorter text yields short or empty parts instead of reading
    // past its end.
    if (pos >= s.size()) return {};
    return QStringView(s).mid(pos, std::min(n, s.size() - pos));
}

} // namespace

QStringList TTagebuchStore::SpecialDays() const {
    RequireOpen();
    // Tens of thousands of rows: read by column number from SQLite itself and each line built
    // in one piece, which costs a few times the statement instead of ten times.
    sqlite3 *db = TSqlite::Handle(Connection());
    // The raw handle is needed for sqlite3_prepare_v2; without it there is no usable connection.
    if (!db) throw TavolinError(tr("Kein Kalender geöffnet."));
    const QByteArray sql =
        TOptionClass::Format(m_options.SQLTagFeiertage(), {m_options.KatMaxIndex()}).toUtf8();
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK) {
        // prepare_v2 may leave a statement or null in raw; finalizing null does nothing.
        sqlite3_finalize(raw);
        throw TSqlite::Error(db);
    }
    // From here on the statement is finalized on every way out, including the throws below.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> st(raw, sqlite3_finalize);
    int datumCol = -1, textCol = -1;
    // Columns are matched by name, ignoring case, and the first match wins; a missing column stays
    // -1.
    for (int c = 0; c < sqlite3_column_count(raw); ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(raw, c));
        if (datumCol < 0 && name.compare(m_options.TagColDatum(), Qt::CaseInsensitive) == 0)
            datumCol = c;
        if (textCol < 0 && name.compare(m_options.TagColEreignis(), Qt::CaseInsensitive) == 0)
            textCol = c;
    }
    // the year of loading, the same in every line
    const QString loaded = TOptionClass::Format(QStringLiteral("%.4d-"), {m_options.AktJahr()});
    QStringList lines;
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        // stored as yyyy-mm-dd
        const QString datum = ColumnText(raw, datumCol);
        // as typed. Older calendars kept a line end after the text; today's texts end
        // with a word, which must stay whole. A line break inside stays one line.
        QString text = ColumnText(raw, textCol);
        // Unescaping only runs when a backslash is present, which spares most rows the extra pass.
        if (text.contains(QLatin1Char('\\'))) text = TOptionClass::UnescapeStored(text);
        qsizetype end = text.size();
        // Strips trailing spaces and control characters (code below 33), such as the line end
        // older calendars kept; characters inside the text stay.
        while (end > 0 && text.at(end - 1).unicode() < 33)
            --end;
        text.truncate(end);
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // PrivateTage: "%.4d-%s-%s: %s (%s)." with the year of loading, month, day, text, year
        QString line;
        // The fixed parts, month, dash, day, colon and space, space and parenthesis, year, and
        // closing parenthesis and dot, come to 15 characters, so 16 avoids any reallocation.
        line.reserve(loaded.size() + text.size() + 16);
        line.append(loaded)
            .append(Part(datum, 5, 2))
            .append(QLatin1Char('-'))
            .append(Part(datum, 8, 2))
            .append(QLatin1String(": "))
            .append(text)
            .append(QLatin1String(" ("))
            .append(Part(datum, 0, 4))
            .append(QLatin1String(")."));
        lines.append(std::move(line));
    }
    // Any result of sqlite3_step other than DONE is a failed read and is reported with the
    // connection's error.
    if (rc != SQLITE_DONE) throw TSqlite::Error(db);
    return lines;
}

QSet<QDate> TTagebuchStore::MarkedDays(const QDate &first, const QDate &last) const {
    RequireOpen();
    QSet<QDate> days;
    QSqlQuery q = TSqlite::Run(
        Connection(), TOptionClass::Format(m_options.SQLTagMarkedDays(),
                                           {TOptionClass::SqlDate(first), TOptionClass::SqlDate(last)}));
    while (q.next()) {
        // The first column is parsed as an ISO date; NULL or malformed values are skipped, and the
        // set removes duplicate days.
        const QDate d = QDate::fromString(q.value(0).toString(), Qt::ISODate);
        if (d.isValid()) days.insert(d);
    }
    return days;
}

std::vector<TGeburtstag> TTagebuchStore::Birthdays() const {
    RequireOpen();
    // Reading is delegated to TGeburtstage with the same connection and options.
    return TGeburtstage::Lese(Connection(), m_options);
}
