/*
 * A Qt table model for the hits of a search: it holds the hits' keys in order and reads their rows
 * from the tag table in chunks, one IN query per chunk. The grid pulls further chunks through
 * canFetchMore and fetchMore. MoveTo reads up to a wanted row and makes it current. ErsteZeilen
 * may run on another thread with its own read-only connection, and its result is handed to Open.
 * open resets the model around reading the columns and first rows, and closes the list again when
 * that throws. data turns the date, category and event columns into display text.
 */
#include "suchliste.h"

#include "optionclass.h"
#include "sqlite.h"
#include "tavolinerror.h"

#include <QSqlError>
#include <QScopeGuard>
#include <QSqlRecord>
#include <QThread>
#include <algorithm>
#include <unordered_map>

namespace {
QString dbMessage(const QSqlError &e) {
    return TSqlite::ErrorText(e);
}

// Enough characters for any column width; eliding a whole long entry on every paint is slow.
constexpr qsizetype kShownChars = 1000;
} // namespace

TSuchListe::TSuchListe(QObject *parent) : QAbstractTableModel(parent) {
    setObjectName(QStringLiteral("suchQry"));
}

TSuchListe::~TSuchListe() = default;

namespace {
// LIMIT 0 returns no rows, but the record still names every column. The table name cannot be
// bound, so it is joined into the SQL text.
QStringList fieldsOf(QSqlDatabase db, const QString &table) {
    QSqlQuery q(db);
    // the columns, in the table's order
    if (!q.exec(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" LIMIT 0")))
        throw TavolinError(dbMessage(q.lastError()));
    const QSqlRecord rec = q.record();
    QStringList fields;
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i);
    return fields;
}

// The column's place, its name compared as SQL does
int columnOf(const QStringList &fields, const QString &name) {
    // Only the first match counts; callers treat -1 as a column the table lacks.
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

// The rows of keys [first, first + n) in their order; a key whose row is gone keeps a row
// with only its key.
std::vector<QVariantList> rowsOf(QSqlDatabase db, const QString &table, const QString &key,
                                 int columns, int colIndex, const std::vector<qint64> &keys,
                                 std::size_t first, std::size_t n) {
    std::vector<QVariantList> rows;
    // Returning here keeps an empty "IN ()" from being sent.
    if (n == 0) return rows;
    // One placeholder per key, so n = 3 gives "IN (?,?,?)" and one query reads the whole chunk.
    QStringList marks;
    for (std::size_t i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + key +
                   QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')')))
        throw TavolinError(dbMessage(q.lastError()));
    for (std::size_t i = 0; i < n; ++i)
        q.bindValue(static_cast<int>(i), keys[first + i]);
    if (!q.exec()) throw TavolinError(dbMessage(q.lastError()));
    // IN returns rows in no given order, so they are looked up by key afterwards to follow the
    // keys' order.
    std::unordered_map<qint64, QVariantList> found;
    found.reserve(n);
    while (q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << q.value(c);
        found.emplace(row.at(colIndex).toLongLong(), std::move(row));
    }
    // next() also returns false on an error, so the error is checked once the loop ends.
    if (q.lastError().isValid()) throw TavolinError(dbMessage(q.lastError()));
    rows.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const qint64 k = keys[first + i];
        auto it = found.find(k);
        if (it != found.end()) {
            rows.push_back(std::move(it->second));
        } else { // gone since the search: only its key is left
            // A row of nulls shows as empty cells, and the key alone still lets Treffer hand the
            // hit back.
            QVariantList row(columns);
            row[colIndex] = k;
            rows.push_back(std::move(row));
        }
    }
    return rows;
}
} // namespace

TSuchListe::TErsteZeilen TSuchListe::ErsteZeilen(const QString &file,
                                                  const std::vector<qint64> &keys,
                                                  const TOptionClass &options) {
    // a connection of this thread's own, gone again before the function returns
    const QString name = QStringLiteral("tavolin_erste_zeilen_%1")
                             .arg(reinterpret_cast<quintptr>(QThread::currentThread()));
    TErsteZeilen z;
    {
        // The guards run in reverse order: the connection is closed, then the local db handle is
        // destroyed, and only then is the connection removed, so no handle is still in use at
        // removal.
        const auto remove = qScopeGuard([&name] { QSqlDatabase::removeDatabase(name); });
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        const auto close = qScopeGuard([&db] { db.close(); });
        db.setDatabaseName(file);
        // the file, or an encrypted calendar's image in memory
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000") +
                             (TSqlite::IstSpeicherName(file) ? QStringLiteral(";QSQLITE_OPEN_URI")
                                                             : QString()));
        // A throw here still runs both guards, so the named connection never outlives the call.
        if (!db.open()) throw TavolinError(dbMessage(db.lastError()));
        TSqlite::SpeicherEinstellen(TSqlite::Handle(db), file);
        z.fields = fieldsOf(db, options.TagTabName());
        // Throws with "table.column" when the key column is missing.
        const int colIndex = columnOf(z.fields, options.TagColIndex());
        if (colIndex < 0)
            throw TavolinError(options.TagTabName() + QLatin1Char('.') + options.TagColIndex());
        // At most one chunk is read: 1000 keys give 256 rows, 100 keys give 100.
        z.rows = rowsOf(db, options.TagTabName(), options.TagColIndex(),
                        static_cast<int>(z.fields.size()), colIndex, keys, 0,
                        std::min<std::size_t>(kChunk, keys.size()));
    }
    return z;
}

void TSuchListe::Open(QSqlDatabase db, std::vector<qint64> keys, const TOptionClass &options) {
    // Only the columns are read here. The rows stay empty, so open reads the first chunk itself
    // unless there are no keys. open calls the lambda before returning, so capturing options by
    // reference holds.
    open(db, std::move(keys), options, [db, &options] {
        TErsteZeilen z;
        z.fields = fieldsOf(db, options.TagTabName());
        return z;
    });
}

void TSuchListe::Open(QSqlDatabase db, std::vector<qint64> keys, const TOptionClass &options,
                      TErsteZeilen first) {
    // first is captured by reference and moved out when open calls the lambda.
    open(db, std::move(keys), options, [&first] { return std::move(first); });
}

void TSuchListe::open(QSqlDatabase db, std::vector<qint64> keys, const TOptionClass &options,
                      const std::function<TErsteZeilen()> &first) {
    // Close runs its own complete reset before this one begins, because resets must not nest.
    Close();
    beginResetModel();
    try {
        m_db = db;
        m_table = options.TagTabName();
        m_key = options.TagColIndex();
        // Runs inside the try, so a throw from fieldsOf also leaves the list closed.
        TErsteZeilen z = first();
        m_fields = std::move(z.fields);
        m_colIndex = columnOf(m_fields, options.TagColIndex());
        m_colDatum = columnOf(m_fields, options.TagColDatum());
        m_colKategorie = columnOf(m_fields, options.TagColKategorie());
        m_colEreignis = columnOf(m_fields, options.TagColEreignis());
        if (m_colIndex < 0) throw TavolinError(m_table + QLatin1Char('.') + m_key);
        m_categories = options.Kategorie();
        m_keys = std::move(keys);
        m_active = true;
        const std::size_t n = std::min<std::size_t>(kChunk, m_keys.size());
        // rows read before stand for the first keys only when there is one for each
        if (z.rows.size() == n)
            m_rows = std::move(z.rows);
        else
            m_rows = readRows(0, n);
    } catch (const TavolinError &) {
        // The open reset is ended first, because Close begins a reset of its own.
        endResetModel();
        Close();
        throw;
    }
    endResetModel();
    // First makes row 0 current and emits AfterScroll.
    if (!m_rows.empty()) First();
}

void TSuchListe::Close() {
    beginResetModel();
    m_db = QSqlDatabase();
    m_rows.clear();
    m_keys.clear();
    // Frees the key vector's memory, which at a million hits is large.
    m_keys.shrink_to_fit();
    m_fields.clear();
    m_active = false;
    // RecNo becomes 0. No AfterScroll is emitted here.
    m_current = -1;
    m_colIndex = m_colDatum = m_colKategorie = m_colEreignis = -1;
    endResetModel();
}

std::vector<TSuchListe::Row> TSuchListe::readRows(std::size_t first, std::size_t n) const {
    return rowsOf(m_db, m_table, m_key, static_cast<int>(m_fields.size()), m_colIndex, m_keys,
                  first, n);
}

void TSuchListe::appendRows(int wanted) {
    // The next keys after those already read, at most as many as remain.
    const std::size_t first = m_rows.size();
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(wanted), m_keys.size() - first);
    if (n == 0) return;
    // Read before beginInsertRows, so a throw leaves the model untouched.
    std::vector<Row> rows = readRows(first, n);
    // The last row is inclusive: first 256 with n 256 inserts rows 256 to 511.
    beginInsertRows(QModelIndex(), static_cast<int>(first), static_cast<int>(first + n) - 1);
    for (Row &r : rows)
        m_rows.push_back(std::move(r));
    endInsertRows();
}

void TSuchListe::MoveTo(int row) {
    if (!m_active || row < 0) return;
    // With 256 rows read, row 300 gives missing 45, which rounds up to one chunk of 256. A row
    // already read gives missing 0 or less.
    const int missing = row - static_cast<int>(m_rows.size()) + 1;
    // read in whole chunks, as scrolling the grid does
    if (missing > 0) appendRows((missing + kChunk - 1) / kChunk * kChunk);
    if (m_rows.empty()) return;
    // A row past the last key is clamped: with 100 keys, row 500 becomes 99.
    row = std::min(row, static_cast<int>(m_rows.size()) - 1);
    // No signal when the row stays the same.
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
    // Dates are stored as ISO text; anything else gives an invalid QDate.
    return QDate::fromString(
        m_rows.at(static_cast<std::size_t>(m_current)).at(m_colDatum).toString(), Qt::ISODate);
}

TSuchTreffer TSuchListe::Treffer() const {
    const QString index = CurrentIndexText();
    // Without a current row the hit is the default one, with Index 0.
    if (index.isEmpty()) return {};
    const QDate datum = CurrentDatum();
    // A missing or unreadable date becomes serial day 0.
    return {datum.isValid() ? datum : TOptionClass::SerialToDate(0), index.toLongLong()};
}

int TSuchListe::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TSuchListe::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_fields.size());
}

bool TSuchListe::canFetchMore(const QModelIndex &parent) const {
    return !parent.isValid() && m_active && m_rows.size() < m_keys.size();
}

void TSuchListe::fetchMore(const QModelIndex &parent) {
    if (!canFetchMore(parent)) return;
    try {
        // The error is dropped, and canFetchMore stays true, so the grid may ask again later.
        appendRows(kChunk);
    } catch (const TavolinError &) {
        // the grid asked while painting; the rows stay unread
    }
}

QString TSuchListe::lineOf(const QString &stored) const {
    // as typed; a character takes at most two stored ones, and one more keeps the last
    // shown character out of a cut pair
    QString line = TOptionClass::UnescapeStored(stored.left(2 * kShownChars + 1)).left(kShownChars);
    for (QChar &c : line)
        if (c.unicode() < 32) c = QLatin1Char(' ');
    return line;
}

QString TSuchListe::datumText(const QVariant &stored) const {
    const QDate d = QDate::fromString(stored.toString(), Qt::ISODate);
    // Text that is not an ISO date is shown as it is stored.
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : stored.toString();
}

QString TSuchListe::kategorieText(const QVariant &stored) const {
    bool ok = false;
    const int k = stored.toInt(&ok);
    // Categories count from 1: stored 1 gives the first name. 0 or an out-of-range number is shown
    // as the number.
    if (ok && k >= 1 && k <= m_categories.size()) return m_categories.at(k - 1);
    return stored.toString();
}

void TSuchListe::ForEachHit(const HitVisitor &visit) const {
    if (!m_active) return;
    // The rows are read afresh on m_db, so m_rows and the grid stay as they are. 600 keys are read
    // as chunks of 256, 256 and 88.
    for (std::size_t first = 0; first < m_keys.size(); first += kChunk) {
        const std::size_t n = std::min<std::size_t>(kChunk, m_keys.size() - first);
        for (const Row &r : readRows(first, n)) {
            const QVariant datum = m_colDatum >= 0 ? r.at(m_colDatum) : QVariant();
            const QVariant kategorie = m_colKategorie >= 0 ? r.at(m_colKategorie) : QVariant();
            const QVariant text = m_colEreignis >= 0 ? r.at(m_colEreignis) : QVariant();
            // Null cells are passed on as empty strings.
            visit(datum.isNull() ? QString() : datumText(datum),
                  kategorie.isNull() ? QString() : kategorieText(kategorie),
                  text.isNull() ? QString() : lineOf(text.toString()));
        }
    }
}

QVariant TSuchListe::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size())) return QVariant();
    const QVariant &v = m_rows.at(static_cast<std::size_t>(index.row())).at(index.column());
    const int col = index.column();
    if (role == Qt::DisplayRole) {
        // Null cells show empty, including those of rows whose entry is gone.
        if (v.isNull()) return QVariant();
        if (col == m_colDatum) return datumText(v);
        if (col == m_colKategorie) return kategorieText(v);
        if (col == m_colEreignis) return lineOf(v.toString());
        // Other columns show the stored value unchanged.
        return v;
    }
    if (role == Qt::ToolTipRole && col == m_colEreignis && !v.isNull())
        return TOptionClass::SplitEscapedLines(v.toString()).join(QLatin1Char('\n'));
    return QVariant();
}

QVariant TSuchListe::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    // Rows are numbered from 1, as RecNo counts.
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= m_fields.size()) return QVariant();
    return m_fields.at(section);
}
