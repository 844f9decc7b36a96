#pragma once

#include <QDateEdit>
#include <QString>

// A date field "dd.MM.yyyy" with a calendar popup that takes a date typed in one go:
// "01.03.2024", "1.3.2024" or "01032024". QDateEdit alone swallows such typing: a digit typed
// before a section's text is inserted into it and refused, a dot typed after a section that
// was already complete skips the next section, and a day that the month in between does not
// have (29.02. typed over a December date) is cut down. Here a digit starts its section
// afresh, a dot right behind a separator is taken as typed already, and once the typed
// characters make a whole date it is set as typed.
class TDatumEdit : public QDateEdit {
    Q_OBJECT

public:
    explicit TDatumEdit(QWidget *parent = nullptr);

    // The date the characters name ("d.M.yyyy" with '.', '-', '/' or ',' between, or
    // "ddMMyyyy"); invalid for anything else.
    static QDate Getippt(const QString &typed);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_getippt; // digits and separators typed since the last other key
};
