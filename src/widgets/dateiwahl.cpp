/*
 * Sets up Qt's non-native file dialog from a TDateiWahl's fields and reads back the chosen file;
 * Waehle(parent) builds a plain dialog, runs Einrichten on it and then shows it through the static
 * Waehle.
 */
#include "dateiwahl.h"

#include <QFileDialog>

void TDateiWahl::Einrichten(QFileDialog &dlg) const {
    dlg.setObjectName(objectName);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    if (art == Art::Speichern) {
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
    } else {
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
    }
    dlg.setWindowTitle(titel);
    dlg.setNameFilters(filter);
    if (!endung.isEmpty()) dlg.setDefaultSuffix(endung);
    if (!ordner.isEmpty()) dlg.setDirectory(ordner);
    if (!datei.isEmpty()) dlg.selectFile(datei);
}

QString TDateiWahl::Waehle(QFileDialog &dlg) {
    // A cancelled dialog and an accepted one with nothing selected both give an empty string.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    return dlg.selectedFiles().constFirst();
}

QString TDateiWahl::Waehle(QWidget *parent) const {
    QFileDialog dlg(parent);
    Einrichten(dlg);
    return Waehle(dlg);
}
