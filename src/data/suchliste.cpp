/*
 * Runs a diary search inside one database transaction. Open stores the matching keys in a
 * temporary table, counts them, and opens a forward-only join that yields the full rows in hit
 * order. Rows are pulled from that statement in chunks and appended to m_rows, either by the view
 * through canFetchMore and fetchMore or by MoveTo; data() and headerData() serve and format them.
 * The current row is an index into m_rows, and each change of it emits AfterScroll. Close must
 * follow every Open, because its rollback drops the temporary table that the next Open creates
 * under the same name.
 */
#include "suchliste.h"

#include "optionclass.h"
#include "tavolinerror.h"

#include <QSqlError>
#include <QSqlRecord>

namespace {
// Prefers the driver's own message; when the driver gives none, falls back to the combined error
// text.
QString dbMessage(const QSqlError &e) {
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// The keys of the current hits, in the connection's own temporary schema.
const QString kTreffer = QStringLiteral("SUCHTREFFER");

// Enough characters for any column width; eliding a whole long entry on every paint is slow.
constexpr qsizetype kShownChars = 1000;
} // namespace

TSuchListe::TSuchListe(QObject *parent) : QAbstractTableModel(parent) {
    setObjectName(QStringLiteral("suchQry"));
}

TSuchListe::~TSuchListe() = default;

void TSuchListe::Open(QSqlDatabase db, const TSuchBedingung &b, const TOptionClass &options) {
    // Close first, so a previous search's transaction is rolled back and its temporary table is
    // gone; otherwise the CREATE below would meet an existing name. Close brackets its own reset,
    // so this one begins afterwards.
    Close();
    beginResetModel();
    try {
        m_db = db;
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("BEGIN;"))) throw TavolinError(dbMessage(q.lastError()));
        m_inTransaction = true;

        // One scan of the diary keeps the hits' keys in their order; the count and the rows
        // come from there, so a rare hit never costs a second scan for the first rows.
        if (!q.prepare(QStringLiteral("CREATE TEMP TABLE ") + kTreffer + QStringLiteral(" AS ") +
                       b.Treffer))
            throw TavolinError(dbMessage(q.lastError()));
        // Values are bound by position in the order of b.Werte, so they must match the
        // placeholders of b.Treffer one for one.
        for (int i = 0; i < b.Werte.size(); ++i)
            q.bindValue(i, b.Werte.at(i));
        if (!q.exec()) throw TavolinError(dbMessage(q.lastError()));
        // Releases the statement before the same QSqlQuery runs the next one.
        q.finish();
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM temp.") + kTreffer) || !q.next())
            throw TavolinError(dbMessage(q.lastError()));
        m_count = q.value(0).toLongLong();
        q.finish();

        const QString key = options.TagColIndex();
        // Joining back on the key column and ordering by the temporary table's rowid gives the
        // rows in the order the scan stored them. The text is kept so that ForEachHit can run it
        // again.
        m_hitsSql = QStringLiteral("SELECT T.* FROM temp.") + kTreffer +
                    QStringLiteral(" AS H JOIN ") + options.TagTabName() +
                    QStringLiteral(" AS T ON T.") + key + QStringLiteral(" = H.") + key +
                    QStringLiteral(" ORDER BY H.rowid");
        m_query = QSqlQuery(db);
        m_query.setForwardOnly(true);
        if (!m_query.exec(m_hitsSql)) throw TavolinError(dbMessage(m_query.lastError()));

        const QSqlRecord rec = m_query.record();
        for (int i = 0; i < rec.count(); ++i)
            m_fields << rec.fieldName(i);
        // indexOf gives -1 for a column the result lacks; the users of these indices check for it
        // or compare against it.
        m_colIndex = rec.indexOf(options.TagColIndex());
        m_colDatum = rec.indexOf(options.TagColDatum());
        m_colKategorie = rec.indexOf(options.TagColKategorie());
        m_colEreignis = rec.indexOf(options.TagColEreignis());
        m_categories = options.Kategorie();
        m_atEnd = false;
        m_active = true;
        // Only the first chunk is read here; m_atEnd is already set if there are fewer than kChunk
        // hits.
        m_rows = readRows(kChunk);
    } catch (const TavolinError &) {
        // The reset begun above is closed before Close starts its own, so begin and end calls stay
        // paired. Close then rolls back, leaving the list inactive and empty before the error is
        // passed on.
        endResetModel();
        Close();
        throw;
    }
    endResetModel();
    // Close reset m_current to -1, so making row 0 current here always emits AfterScroll.
    if (!m_rows.empty()) First();
}

void TSuchListe::Close() {
    beginResetModel();
    // The statement is finished and dropped before the rollback, so no read of the temporary table
    // is still pending when the transaction ends.
    m_query.finish();
    m_query = QSqlQuery();
    endTransaction();
    m_db = QSqlDatabase();
    m_rows.clear();
    m_fields.clear();
    m_active = false;
    m_atEnd = true;
    m_count = 0;
    m_current = -1;
    m_colIndex = m_colDatum = m_colKategorie = m_colEreignis = -1;
    m_hitsSql.clear();
    endResetModel();
}

void TSuchListe::endTransaction() {
    // Clearing the flag first makes later calls return at once.
    if (!m_inTransaction) return;
    m_inTransaction = false;
    // nothing of the file was changed; the hits' keys go with the transaction
    if (m_db.isOpen()) QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK;"));
}

std::vector<TSuchListe::Row> TSuchListe::readRows(int wanted) {
    std::vector<Row> rows;
    const int columns = static_cast<int>(m_fields.size());
    // The end is only noticed when next() fails. A result of exactly wanted rows therefore leaves
    // m_atEnd false until the next read finds nothing.
    for (int n = 0; n < wanted && !m_atEnd; ++n) {
        if (!m_query.next()) {
            m_atEnd = true;
            m_query.finish();
            break;
        }
        Row row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << m_query.value(c);
        rows.push_back(std::move(row));
    }
    return rows;
}

void TSuchListe::appendRows(int wanted) {
    std::vector<Row> rows = readRows(wanted);
    if (rows.empty()) return;
    const int first = static_cast<int>(m_rows.size());
    // Views learn of the new rows as one block; with 256 rows held and 256 read, rows 256 to 511
    // are announced.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    for (Row &r : rows)
        m_rows.push_back(std::move(r));
    endInsertRows();
}

void TSuchListe::MoveTo(int row) {
    if (!m_active || row < 0) return;
    // Rounds the shortfall up to whole chunks. With 256 rows held and row 600 asked for, 345 are
    // missing, 512 are read, and 768 are held if the hits reach that far.
    const int missing = row - static_cast<int>(m_rows.size()) + 1;
    // read in whole chunks, as scrolling the grid does
    if (missing > 0 && !m_atEnd) appendRows((missing + kChunk - 1) / kChunk * kChunk);
    if (m_rows.empty()) return;
    // Past the last hit, the request lands on the final row read.
    row = std::min(row, static_cast<int>(m_rows.size()) - 1);
    if (row == m_current) return;
    m_current = row;
    emit AfterScroll();
}

QString TSuchListe::CurrentIndexText() const {
    if (m_current < 0 || m_colIndex < 0) return QString();
    return m_rows.at(static_cast<std::size_t>(m_current)).at(m_colIndex).toString();
}

QDate TSuchListe::CurrentDatum() const {
    if (m_current < 0 || m_colDatum < 0) return QDate();
    return QDate::fromString(
        m_rows.at(static_cast<std::size_t>(m_current)).at(m_colDatum).toString(), Qt::ISODate);
}

int TSuchListe::rowCount(const QModelIndex &parent) const {
    // Counts only the rows read so far; RecordCount gives the full number.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TSuchListe::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_fields.size());
}

bool TSuchListe::canFetchMore(const QModelIndex &parent) const {
    return !parent.isValid() && m_active && !m_atEnd;
}

void TSuchListe::fetchMore(const QModelIndex &parent) {
    if (!canFetchMore(parent)) return;
    appendRows(kChunk);
}

QString TSuchListe::lineOf(const QString &stored) const {
    // as typed; a character takes at most two stored ones, and one more keeps the last
    // shown character out of a cut pair
    QString line = TOptionClass::UnescapeStored(stored.left(2 * kShownChars + 1)).left(kShownChars);
    // Control characters, line breaks among them, become blanks so that each hit shows on one
    // line.
    for (QChar &c : line)
        if (c.unicode() < 32) c = QLatin1Char(' ');
    return line;
}

QString TSuchListe::datumText(const QVariant &stored) const {
    const QDate d = QDate::fromString(stored.toString(), Qt::ISODate);
    // For example, 2024-03-31 shows as 31.03.2024; text that is not an ISO date shows unchanged.
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : stored.toString();
}

QString TSuchListe::kategorieText(const QVariant &stored) const {
    bool ok = false;
    const int k = stored.toInt(&ok);
    // Categories are numbered from 1, so 2 names the list's second entry. Zero, a number past the
    // list, or a non-number shows as stored.
    if (ok && k >= 1 && k <= m_categories.size()) return m_categories.at(k - 1);
    return stored.toString();
}

void TSuchListe::ForEachHit(const HitVisitor &visit) const {
    if (!m_active || m_hitsSql.isEmpty()) return;
    // Uses a second statement inside the still open transaction, so m_query and the grid's rows
    // keep their place.
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(m_hitsSql)) throw TavolinError(dbMessage(q.lastError()));
    while (q.next()) {
        const QVariant datum = m_colDatum >= 0 ? q.value(m_colDatum) : QVariant();
        const QVariant kategorie = m_colKategorie >= 0 ? q.value(m_colKategorie) : QVariant();
        const QVariant text = m_colEreignis >= 0 ? q.value(m_colEreignis) : QVariant();
        visit(datum.isNull() ? QString() : datumText(datum),
              kategorie.isNull() ? QString() : kategorieText(kategorie),
              text.isNull() ? QString() : lineOf(text.toString()));
    }
    // next() returning false can also mean a read error; this tells that apart from a plain end.
    if (q.lastError().isValid()) throw TavolinError(dbMessage(q.lastError()));
}

QVariant TSuchListe::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size())) return QVariant();
    const QVariant &v = m_rows.at(static_cast<std::size_t>(index.row())).at(index.column());
    const int col = index.column();
    if (role == Qt::DisplayRole) {
        if (v.isNull()) return QVariant();
        if (col == m_colDatum) return datumText(v);
        if (col == m_colKategorie) return kategorieText(v);
        if (col == m_colEreignis) return lineOf(v.toString());
        return v;
    }
    // The tooltip gives the whole text over several lines, while the cell shows one cut line.
    if (role == Qt::ToolTipRole && col == m_colEreignis && !v.isNull())
        return TOptionClass::SplitEscapedLines(v.toString()).join(QLatin1Char('\n'));
    return QVariant();
}

QVariant TSuchListe::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= m_fields.size()) return QVariant();
    return m_fields.at(section);
}
