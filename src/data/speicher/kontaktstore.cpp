/*
 * Reads and writes the open calendar's KONTAKTE table over the data module's kon connection. Open
 * connects and empties the cached rows, Load fills them from SQLKonEntries and makes the first one
 * current, and Insert, Update and Delete build their statements from the option templates and run
 * them through Execute. Execute reports each effective change to TKalender::NachAenderung, so an
 * encrypted calendar writes its file. Update and Delete then demand that exactly one row was hit.
 * setDataModule must come before Open, and any query without an open connection throws
 * TavolinError.
 */
#include "kontaktstore.h"

#include "kaldatmod.h"
#include "kalender.h"
#include "optionclass.h"
#include "sqlite.h"

#include <QSqlQuery>
#include <QVariant>

namespace {
// Day 0 of the date-time count: how an empty birthday is stored.
const QDate kEmptyBirthday(1899, 12, 30);

// Reads KGEB as a yyyy-MM-dd text. A NULL or the stored empty-birthday date yields a null QDate,
// which UpdateStatement writes back as kEmptyBirthday; a text in another form comes back as an
// invalid date.
QDate birthdayFrom(const QVariant &v) {
    if (v.isNull()) return QDate();
    const QDate d = QDate::fromString(v.toString(), QStringLiteral("yyyy-MM-dd"));
    return d == kEmptyBirthday ? QDate() : d;
}

// Stored like a diary text: NUL removed, a broken surrogate replaced, everything else kept.
QString quoted(const QString &text) {
    // Cleaning comes before quoting, so no NUL or lone surrogate ends up inside the quoted text.
    return TOptionClass::QuotedStr(TSqlite::CleanText(text));
}
} // namespace

// Gives "Name, Vorname" when both are set, otherwise whichever one is set, and an empty text when
// both are empty; for example, Name X and Vorname Y give "X, Y".
QString TKontakt::ListText() const {
    if (Name.isEmpty()) return Vorname;
    if (Vorname.isEmpty()) return Name;
    return Name + QStringLiteral(", ") + Vorname;
}

TKontaktStore::TKontaktStore(const TOptionClass &options) : m_options(options) {}

// The cached rows and position are dropped before connecting, so after a failed connect no rows of
// an earlier file remain.
void TKontaktStore::Open(const QString &fileName, bool nurLesen) {
    if (!m_kdmod) throw TavolinError(tr("Das Datenmodul fehlt."));
    m_rows.clear();
    m_current = -1;
    Tkdmod::Connect(m_kdmod->konConn(), fileName, false, nurLesen);
}

// Works without a data module too: the rows are forgotten either way, and only an existing
// module's connection is disconnected.
void TKontaktStore::Close() {
    m_rows.clear();
    m_current = -1;
    if (m_kdmod) Tkdmod::Disconnect(m_kdmod->konConn());
}

bool TKontaktStore::IsOpen() const {
    return m_kdmod && m_kdmod->konConn().isOpen();
}

// Only a statement that changed at least one row triggers the save, so an UPDATE that matched
// nothing writes nothing; the returned count feeds CheckOneRow.
int TKontaktStore::Execute(const QString &sql) {
    if (!IsOpen()) throw TavolinError(tr("Kein Kalender geöffnet."));
    QSqlQuery q(m_kdmod->konConn());
    // autocommit: the change is committed by the statement itself
    TSqlite::Exec(q, sql);
    const int changed = q.numRowsAffected();
    // an encrypted calendar writes its file now; a failure leaves the change in memory
    if (changed > 0) TKalender::NachAenderung(m_kdmod->konConn());
    return changed;
}

// Zero rows throw the missing-contact text, and more than one throws the damaged-file error; by
// then the statement has already run in autocommit.
void TKontaktStore::CheckOneRow(int changed, qint64 konIndex) const {
    TSqlite::ExpectOneRow(
        changed, konIndex,
        tr("Der Kontakt mit dem Index %1 steht nicht mehr im Kalender.", "err_kontakt_fehlt")
            .arg(konIndex));
}

// maxIndex is read as text so that a NULL from an empty table, or no row at all, becomes 0.
qint64 TKontaktStore::MaxIndex() const {
    if (!IsOpen()) throw TavolinError(tr("Kein Kalender geöffnet."));
    QSqlQuery q = TSqlite::Run(m_kdmod->konConn(), m_options.SQLKonMaxIdx());
    const QString text = q.next() ? q.value(QStringLiteral("maxIndex")).toString() : QString();
    return text.isEmpty() ? 0 : text.toLongLong();
}

// A missing result row counts as 0.
int TKontaktStore::Count() const {
    if (!IsOpen()) throw TavolinError(tr("Kein Kalender geöffnet."));
    QSqlQuery q = TSqlite::Run(m_kdmod->konConn(), QStringLiteral("SELECT COUNT(*) FROM KONTAKTE"));
    return q.next() ? q.value(0).toInt() : 0;
}

// The cache is emptied before the open check, so a failed Load, including a query error thrown by
// Run, leaves no rows and no current contact.
void TKontaktStore::Load() {
    m_rows.clear();
    m_current = -1;
    if (!IsOpen()) throw TavolinError(tr("Kein Kalender geöffnet."));
    QSqlQuery q = TSqlite::Run(m_kdmod->konConn(), m_options.SQLKonEntries());
    const auto text = [&q](const char *column) {
        return q.value(QLatin1String(column)).toString();
    };
    // Reads by column name from q's current row; any nonzero integer counts as set, so a stored 2
    // is true as well.
    const auto flag = [&q](const char *column) {
        return q.value(QLatin1String(column)).toLongLong() != 0;
    };
    while (q.next()) {
        TKontakt k;
        k.KonIndex = q.value(QStringLiteral("KONINDEX")).toLongLong();
        k.Name = text("KNAME");
        k.Vorname = text("KVORN");
        k.Kategorie = q.value(QStringLiteral("KKATEG")).toInt();
        k.Geburtstag = birthdayFrom(q.value(QStringLiteral("KGEB")));
        k.Notiz = text("KNOTIZ");
        k.Frau = flag("KFEMME");
        k.Privat = flag("KPRIVAT");
        k.Telefon = text("KTEL");
        k.Funk = text("KFUNK");
        k.Mail = text("KMAIL");
        k.Web = text("KWEB");
        k.PLZ = text("KPLZ");
        k.Ort = text("KORT");
        k.Strasse = text("KSTRASSE");
        m_rows.push_back(std::move(k));
    }
    // An empty table leaves m_current at -1, which CurrentRow turns into null.
    if (!m_rows.empty()) m_current = 0;
}

// This is a linear scan of the loaded rows; if a KONINDEX appears twice, the first position wins.
int TKontaktStore::Find(qint64 konIndex) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].KonIndex == konIndex) return static_cast<int>(i);
    return -1;
}

// An out-of-range position, -1 included, is ignored and the current contact stays.
void TKontaktStore::SetCurrent(int pos) {
    if (pos >= 0 && pos < static_cast<int>(m_rows.size())) m_current = pos;
}

// The pointer points into m_rows and is valid only until the next Load, Open or Close.
const TKontakt *TKontaktStore::CurrentRow() const {
    if (m_current < 0 || m_current >= static_cast<int>(m_rows.size())) return nullptr;
    return &m_rows[static_cast<std::size_t>(m_current)];
}

// Only index, name and category are filled in; the other columns get what the SQLKonInsert
// template or the table gives them.
QString TKontaktStore::InsertStatement(qint64 konIndex, const QString &name, int category) const {
    return TOptionClass::Format(m_options.SQLKonInsert(), {konIndex, quoted(name), category});
}

QString TKontaktStore::UpdateStatement(const TKontakt &k) const {
    // An unset birthday is written as kEmptyBirthday so that birthdayFrom reads it as empty again;
    // 3 May 1990 becomes the text 1990-05-03.
    const QDate born = k.Geburtstag.isValid() ? k.Geburtstag : kEmptyBirthday;
    const QString birthday = TOptionClass::Format(QStringLiteral("%.4d-%.2d-%.2d"),
                                                  {born.year(), born.month(), born.day()});
    // the filled values are not scanned again, so a % in a name stays as typed
    return TOptionClass::Format(m_options.SQLKonUpdate() + QStringLiteral(" WHERE KONINDEX = %d;"),
                                {quoted(k.Name), quoted(k.Vorname), k.Kategorie, quoted(birthday),
                                 quoted(k.Notiz), k.Frau ? 1 : 0, k.Privat ? 1 : 0,
                                 quoted(k.Telefon), quoted(k.Funk), quoted(k.Mail), quoted(k.Web),
                                 quoted(k.PLZ), quoted(k.Ort), quoted(k.Strasse), k.KonIndex});
}

QString TKontaktStore::DeleteStatement(qint64 konIndex) const {
    return TOptionClass::Format(m_options.SQLKonDelete(), {konIndex});
}

// Insert does not check the affected count; it fails only through the error Exec throws.
void TKontaktStore::Insert(qint64 konIndex, const QString &name, int category) {
    Execute(InsertStatement(konIndex, name, category));
}

void TKontaktStore::Update(const TKontakt &k) {
    CheckOneRow(Execute(UpdateStatement(k)), k.KonIndex);
}

void TKontaktStore::Delete(qint64 konIndex) {
    CheckOneRow(Execute(DeleteStatement(konIndex)), konIndex);
}
