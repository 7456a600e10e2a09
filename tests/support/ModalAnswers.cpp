#include "ModalAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <utility>

ModalAnswers::ModalAnswers() {
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswers::look);
    m_timer.start(50);
}

void ModalAnswers::answer(QMessageBox::StandardButton button) {
    m_buttons << button;
}

void ModalAnswers::onDialog(std::function<void(QDialog *)> fill) {
    m_dialogs << std::move(fill);
}

QStringList ModalAnswers::takeSeen() {
    return std::exchange(m_seen, {});
}

void ModalAnswers::look() {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        m_seen << box->windowTitle() + QStringLiteral(": ") + box->text();
        QAbstractButton *button =
            m_buttons.isEmpty() ? nullptr : box->button(m_buttons.takeFirst());
        if (!button)
            button = box->button(QMessageBox::No) ? box->button(QMessageBox::No)
                                                  : box->button(QMessageBox::Ok);
        if (button)
            button->click();
        else
            box->close();
        return;
    }
    auto *dialog = qobject_cast<QDialog *>(modal);
    if (!dialog)
        return;
    if (m_dialogs.isEmpty()) {
        dialog->reject();
        return;
    }
    m_dialogs.takeFirst()(dialog);
}
