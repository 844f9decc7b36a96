#pragma once

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

#include "modalanswerer.h"

// Notes message boxes nobody queued an answer for (they get Escape) and closes other modal
// windows nobody answers, so an unexpected extra window fails the test instead of hanging it.
class ModalGuard : public QObject {
public:
    explicit ModalGuard(ModalAnswerer &answers) : m_answers(answers) {
        m_answers.unanswered = [this](const QString &box) { unexpected << box; };
        m_timer.setInterval(100);
        connect(&m_timer, &QTimer::timeout, this, &ModalGuard::poll);
        m_timer.start();
    }
    ~ModalGuard() override { m_answers.unanswered = nullptr; }
    QStringList unexpected;
    // Modal windows the test itself keeps open, which the guard leaves alone.
    std::function<bool(QWidget *)> skip;

private:
    void poll() {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || m_answers.pending() > 0 || (skip && skip(w))) {
            m_widget = nullptr;
            m_ticks = 0;
            return;
        }
        if (w != m_widget) {
            m_widget = w;
            m_ticks = 0;
        }
        if (++m_ticks < 30) return;
        QString text = w->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(w)) text += QStringLiteral(": ") + box->text();
        unexpected << text;
        m_widget = nullptr;
        m_ticks = 0;
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    }

    ModalAnswerer &m_answers;
    QTimer m_timer;
    QWidget *m_widget = nullptr;
    int m_ticks = 0;
};
