#include "modalanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

ModalAnswerer::ModalAnswerer() {
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start();
}

ModalAnswerer::~ModalAnswerer() = default;

void ModalAnswerer::answerBox(int standardButton) {
    m_queue.push_back([standardButton](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box) return;
        if (QAbstractButton *b =
                box->button(static_cast<QMessageBox::StandardButton>(standardButton)))
            b->click();
        else
            box->reject();
    });
}

void ModalAnswerer::answerFile(const QString &path) {
    m_queue.push_back([path](QWidget *w) {
        auto *dlg = qobject_cast<QFileDialog *>(w);
        if (!dlg) return;
        auto *edit = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (edit)
            edit->setText(path);
        else
            dlg->selectFile(path);
        QMetaObject::invokeMethod(dlg, "accept");
    });
}

void ModalAnswerer::cancel() {
    m_queue.push_back([](QWidget *w) {
        if (auto *d = qobject_cast<QDialog *>(w)) d->reject();
    });
}

void ModalAnswerer::answerWith(std::function<void(QWidget *)> handler) {
    m_queue.push_back(std::move(handler));
}

void ModalAnswerer::poll() {
    QWidget *w = QApplication::activeModalWidget();
    if (!w || w == m_last || w == m_handling || !w->isVisible() || m_queue.empty() ||
        (skip && skip(w)))
        return;
    m_last = w;
    Seen s;
    s.title = w->windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(w)) s.text = box->text();
    m_seen << s;
    auto handler = std::move(m_queue.front());
    m_queue.pop_front();
    // answer from the event loop of the modal window, not inside the poll itself
    QTimer::singleShot(0, w, [this, w, handler] {
        QWidget *outer = m_handling;
        m_handling = w;
        handler(w);
        m_handling = outer;
    });
    QTimer::singleShot(50, this, [this] { m_last = nullptr; });
}

bool ModalAnswerer::waitDone(int timeoutMs) {
    return QTest::qWaitFor([this] { return m_queue.empty(); }, timeoutMs);
}
