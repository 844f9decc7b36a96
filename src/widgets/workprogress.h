#pragma once

#include <QCoreApplication>
#include <QProgressDialog>
#include <algorithm>
#include <functional>

// The progress of a long export or import. It appears only when the work takes a while, and
// keeps the window painted; Abbrechen stops the work at its next step.
class TWorkProgress {
    Q_DECLARE_TR_FUNCTIONS(TWorkProgress)

public:
    TWorkProgress(QWidget *parent, const QString &objectName, const QString &title,
                  const QString &label)
        : m_dlg(label, tr("Abbrechen", "rsabbrechen"), 0, kSteps, parent) {
        m_dlg.setObjectName(objectName);
        m_dlg.setWindowTitle(title);
        m_dlg.setWindowModality(Qt::WindowModal);
        m_dlg.setMinimumDuration(500);
        m_dlg.setMinimumWidth(380);
        // it closes with the work, not when the bar is full (an import still builds indexes)
        m_dlg.setAutoReset(false);
        m_dlg.setAutoClose(false);
        m_dlg.setValue(0);
    }
    ~TWorkProgress() { m_dlg.close(); }
    TWorkProgress(const TWorkProgress &) = delete;
    TWorkProgress &operator=(const TWorkProgress &) = delete;

    // For the engines' progress callbacks: false once the user chose Abbrechen.
    std::function<bool(qint64, qint64)> callback() {
        return [this](qint64 done, qint64 total) {
            const int value =
                total > 0 ? int(std::clamp<qint64>(done * kSteps / total, 0, kSteps)) : 0;
            if (value != m_dlg.value()) m_dlg.setValue(value);
            return !m_dlg.wasCanceled();
        };
    }
    void close() { m_dlg.close(); }

private:
    static constexpr int kSteps = 1000;
    QProgressDialog m_dlg;
};
