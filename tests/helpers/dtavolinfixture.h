/*
 * Test fixture for the month calendar component TDTavolin: it puts the component on a host window
 * of fixed size, looks up its grid child "sgr_Kalender", and shows the host. The helpers click
 * grid cells at their centres, map a day of the month to its cell, and build the texts the tests
 * expect for calendar rows, number runs and the date label.
 */
#pragma once
// A month calendar component on a shown host window, for the component's tests.

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>
#include <QtTest>
#include <memory>

#include "dtavolin.h"
#include "modalanswerer.h"

// One component on a shown host window.
struct Fixture {
    // Owns the host; the component and grid are its children and go with it.
    std::unique_ptr<QWidget> host;
    TDTavolin *dt = nullptr;
    TKalenderGrid *grid = nullptr;

    Fixture() {
        host = std::make_unique<QWidget>();
        host->resize(260, 240);
        dt = new TDTavolin(host.get());
        dt->move(7, 22);
        // Stays null if the component has no grid of that name.
        grid = dt->findChild<TKalenderGrid *>(QStringLiteral("sgr_Kalender"));
        host->show();
    }
    QPushButton *button(const char *name) const {
        return dt->findChild<QPushButton *>(QString::fromLatin1(name));
    }
    QLabel *label(const char *name) const {
        return dt->findChild<QLabel *>(QString::fromLatin1(name));
    }
    void click(int col, int row) const {
        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, grid->CellRect(col, row).center());
    }
    // Column and row of a day of the shown month.
    QPoint cellOfDay(int day) const {
        const int pos = dt->FirstDayCol() + day - 1;
        return QPoint(pos % 7, pos / 7 + 1);
    }
    QString selectedText() const { return dt->CellText(grid->Col(), grid->Row()); }
};

// The seven cells of a row joined by single blanks.
inline QString rowText(const TDTavolin *dt, int row) {
    QStringList cells;
    for (int col = 0; col < 7; ++col)
        cells << dt->CellText(col, row);
    return cells.join(QLatin1Char(' '));
}

// The numbers from..to joined by blanks, e.g. 1..3 gives "1 2 3"; empty if from > to.
inline QString numbers(int from, int to) {
    QStringList l;
    for (int i = from; i <= to; ++i)
        l << QString::number(i);
    return l.join(QLatin1Char(' '));
}

// Zero-padded day, the current locale's short month name and a four-digit year.
inline QString expectedDateLabel(const QDate &d) {
    return QStringLiteral("%1. %2 %3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(QLocale().monthName(d.month(), QLocale::ShortFormat))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

inline const QColor kSilver(192, 192, 192);
inline const QColor kWhite(255, 255, 255);
