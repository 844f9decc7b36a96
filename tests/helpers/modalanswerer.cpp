/*
 * Answers modal windows from a queue of prepared replies, in the order they were queued. The
 * program's own message boxes come through the TMeldung hook installed in the constructor and are
 * answered without being shown. Every other modal window is found by a 20 ms poll of the active
 * modal widget and handed the front handler. Both paths record what they met in m_seen, and
 * waitDone lets a test block until the queue is used up.
 */
#include "modalanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

ModalAnswerer::ModalAnswerer() {
    // The previous hook is kept so that the destructor can put it back.
    m_previous = TMeldung::setAntwort([this](const TMeldung::Box &box) { return answerMeldung(box); });
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start();
}

ModalAnswerer::~ModalAnswerer() { TMeldung::setAntwort(std::move(m_previous)); }

void ModalAnswerer::answerBox(int standardButton) {
    // a box shown for real (one that met an answerWith first) is still clicked
    m_queue.push_back({Kind::Box, standardButton, [standardButton](QWidget *w) {
                           auto *box = qobject_cast<QMessageBox *>(w);
                           if (!box) return;
                           // A box that lacks the requested button is rejected instead.
                           if (QAbstractButton *b = box->button(
                                   static_cast<QMessageBox::StandardButton>(standardButton)))
                               b->click();
                           else
                               box->reject();
                       }});
}

void ModalAnswerer::answerFile(const QString &path) {
    m_queue.push_back({Kind::Other, 0, [path](QWidget *w) {
                           auto *dlg = qobject_cast<QFileDialog *>(w);
                           if (!dlg) return;
                           auto *edit = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                           // Without the name field, the dialog is given the path through
                           // selectFile.
                           if (edit)
                               edit->setText(path);
                           else
                               dlg->selectFile(path);
                           // Called through the meta-object, so accept runs like the slot a user's
                           // OK would trigger.
                           QMetaObject::invokeMethod(dlg, "accept");
                       }});
}

void ModalAnswerer::cancel() {
    m_queue.push_back({Kind::Cancel, 0, [](QWidget *w) {
                           if (auto *d = qobject_cast<QDialog *>(w)) d->reject();
                       }});
}

void ModalAnswerer::answerWith(std::function<void(QWidget *)> handler) {
    m_queue.push_back({Kind::Other, 0, std::move(handler)});
}

std::optional<int> ModalAnswerer::answerMeldung(const TMeldung::Box &box) {
    // With nothing queued, nullopt shows the box for real unless a listener is set; with one, the
    // box is reported and answered with NoButton.
    if (m_queue.empty()) {
        if (!unanswered) return std::nullopt;
        unanswered(box.title + QStringLiteral(": ") + box.text);
        return int(QMessageBox::NoButton);
    }
    const Entry &next = m_queue.front();
    // A custom handler at the front stays queued and the box is shown, so that poll can pass the
    // real window to that handler.
    if (next.kind == Kind::Other) return std::nullopt;
    // A Cancel entry answers with NoButton.
    const int button = next.kind == Kind::Box ? next.button : int(QMessageBox::NoButton);
    m_queue.pop_front();
    m_seen << Seen{box.title, box.text, box.vorgabe};
    return button;
}

void ModalAnswerer::poll() {
    QWidget *w = QApplication::activeModalWidget();
    // m_last keeps one window from getting a second answer while it is still closing, and
    // m_handling does the same for the window whose handler runs now.
    if (!w || w == m_last || w == m_handling || !w->isVisible() || m_queue.empty() ||
        (skip && skip(w)))
        return;
    m_last = w;
    Seen s;
    s.title = w->windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(w)) {
        s.text = box->text();
        if (QPushButton *enter = box->defaultButton()) s.vorgabe = int(box->standardButton(enter));
    }
    m_seen << s;
    auto handler = std::move(m_queue.front().handler);
    m_queue.pop_front();
    // answer from the event loop of the modal window, not inside the poll itself
    QTimer::singleShot(0, w, [this, w, handler] {
        // The outer value is saved and put back, so a nested modal loop inside a handler can still
        // be answered.
        QWidget *outer = m_handling;
        m_handling = w;
        handler(w);
        m_handling = outer;
    });
    // Clears m_last after 50 ms, so a later window at the same address is answered again.
    QTimer::singleShot(50, this, [this] { m_last = nullptr; });
}

// Processes events while it waits, which lets both the timer and the hook use up the queue.
bool ModalAnswerer::waitDone(int timeoutMs) {
    return QTest::qWaitFor([this] { return m_queue.empty(); }, timeoutMs);
}
