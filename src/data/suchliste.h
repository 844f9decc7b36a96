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

// The hit list of the search: counted in SQL, its rows read in chunks as the grid asks for
// them, and a current row that the grid and the dialog move. Every change of the current
// row is reported by AfterScroll.
class TSuchListe : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TSuchListe(QObject *parent = nullptr);
    ~TSuchListe() override;

    // Keeps the hits' keys in one scan, counts them in SQL, reads the first rows and makes
    // the first hit current, all in one transaction. Throws TavolinError; the list is closed then.
    void Open(QSqlDatabase db, const TSuchBedingung &b, const TOptionClass &options);
    // Ends the statement and its read transaction; the grid becomes empty.
    void Close();

    bool IsActive() const { return m_active; }
    qint64 RecordCount() const { return m_count; }
    // Record number of the current row from 1; 0 when there is none.
    qint64 RecNo() const { return m_current < 0 ? 0 : m_current + 1; }
    // Makes row (from 0) current, reading rows up to it when needed.
    void MoveTo(int row);
    void First() { MoveTo(0); }

    // The current row's TAGINDEX as text (empty without a current row) and its date.
    QString CurrentIndexText() const;
    QDate CurrentDatum() const;

    // Every hit of the open list in its order: the date as dd.MM.yyyy, the category's name
    // and the text on one line. Read on a statement of its own, so the grid keeps its place.
    // Throws TavolinError.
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
    using Row = QVariantList;
    void endTransaction();
    std::vector<Row> readRows(int wanted);
    void appendRows(int wanted);
    QString lineOf(const QString &stored) const;
    QString datumText(const QVariant &stored) const;
    QString kategorieText(const QVariant &stored) const;

    QSqlDatabase m_db;
    QSqlQuery m_query;
    bool m_active = false;
    bool m_inTransaction = false;
    bool m_atEnd = true;
    qint64 m_count = 0;
    int m_current = -1;
    QStringList m_fields;
    QStringList m_categories;
    QString m_hitsSql; // the hits' rows in their order
    int m_colIndex = -1;
    int m_colDatum = -1;
    int m_colKategorie = -1;
    int m_colEreignis = -1;
    std::vector<Row> m_rows;
};
