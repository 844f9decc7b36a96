#pragma once
// Printing in tests: the printer dialog answered with Qt's PDF output, and the pages of the
// PDF it wrote.

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QString>
#include <QWidget>
#include <functional>

// Answers the printer dialog with Qt's PDF file output into `file`.
inline std::function<void(QWidget *)> printToPdf(const QString &file, QString *title = nullptr) {
    return [file, title](QWidget *w) {
        auto *dlg = qobject_cast<QPrintDialog *>(w);
        if (!dlg) return;
        if (title) *title = dlg->objectName();
        auto *printers = dlg->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *name = dlg->findChild<QLineEdit *>(QStringLiteral("filename"));
        if (!printers || !name) return dlg->reject();
        printers->setCurrentIndex(printers->count() - 1);
        name->setText(file);
        dlg->accept();
    };
}

// Pages of a PDF file; -1 when it cannot be read, -2 when it is no PDF.
inline int pdfPages(const QString &file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray pdf = f.readAll();
    if (!pdf.startsWith("%PDF")) return -2;
    return static_cast<int>(
        QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))));
}
