#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

#include "suchabfrage.h"

class TOptionClass;

// A hit of the search: its entry's date and TAGINDEX. Index 0: no hit. A row without a valid
// date has day 0 of the date-time count (30 December 1899), as the search's SuchDatum 0.
struct TSuchTreffer {
    QDate Datum;
    qint64 Index = 0;
};

// The hit list of the search: the hits' keys, found beside the GUI thread, and their rows
// read in chunks as the grid asks for them, and a current row that the grid and the dialog
// move. Every change of the current row is reported by AfterScroll.
class TSuchListe : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TSuchListe(QObject *parent = nullptr);
    ~TSuchListe() override;

    using Row = QVariantList;
    // The table's columns and the first rows of a hit list.
    struct TErsteZeilen {
        QStringList fields;
        std::vector<Row> rows;
    };
    // Reads them on a read-only connection of its own to the file, so it may run beside the
    // GUI thread (at a million entries the rows' pages are no longer in any cache). Throws
    // TavolinError.
    static TErsteZeilen ErsteZeilen(const QString &file, const std::vector<qint64> &keys,
                                    const TOptionClass &options);

    // Shows these hits, in this order: reads the first rows on db and makes the first hit
    // current. Throws TavolinError; the list is closed then.
    void Open(QSqlDatabase db, std::vector<qint64> keys, const TOptionClass &options);
    // The same with the columns and first rows read before (ErsteZeilen of these keys); db
    // reads the rows further down.
    void Open(QSqlDatabase db, std::vector<qint64> keys, const TOptionClass &options,
              TErsteZeilen first);
    // The grid becomes empty.
    void Close();
    // The hits' keys in their order.
    const std::vector<qint64> &Keys() const { return m_keys; }

    bool IsActive() const { return m_active; }
    qint64 RecordCount() const { return static_cast<qint64>(m_keys.size()); }
    // Record number of the current row from 1; 0 when there is none.
    qint64 RecNo() const { return m_current < 0 ? 0 : m_current + 1; }
    // Makes row (from 0) current, reading rows up to it when needed.
    void MoveTo(int row);
    void First() { MoveTo(0); }

    // The current row's TAGINDEX as text (empty without a current row) and its date.
    QString CurrentIndexText() const;
    QDate CurrentDatum() const;
    // The current row as the hit handed back; Index 0 without a current row.
    TSuchTreffer Treffer() const;

    // Every hit of the open list in its order: the date as dd.MM.yyyy, the category's name
    // and the text on one line, as typed. The grid keeps its place. Throws TavolinError.
    using HitVisitor =
        std::function<void(const QString &datum, const QString &kategorie, const QString &text)>;
    void ForEachHit(const HitVisitor &visit) const;

    // Rows per read.
    static constexpr int kChunk = 256;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    void AfterScroll();

private:
    // Reads the rows of keys [first, first + n) in their order.
    std::vector<Row> readRows(std::size_t first, std::size_t n) const;
    // Open's work once the columns and first rows are there.
    void open(QSqlDatabase db, std::vector<qint64> keys, const TOptionClass &options,
              const std::function<TErsteZeilen()> &first);
    void appendRows(int wanted);
    QString lineOf(const QString &stored) const;
    QString datumText(const QVariant &stored) const;
    QString kategorieText(const QVariant &stored) const;

    QSqlDatabase m_db;
    bool m_active = false;
    std::vector<qint64> m_keys;
    int m_current = -1;
    QStringList m_fields;
    QStringList m_categories;
    QString m_table;
    QString m_key;
    int m_colIndex = -1;
    int m_colDatum = -1;
    int m_colKategorie = -1;
    int m_colEreignis = -1;
    std::vector<Row> m_rows;
};
