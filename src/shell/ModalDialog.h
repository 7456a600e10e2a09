#pragma once

// The program's own dialogs: ShowModal runs one modally and answers 1 when it
// was accepted, 2 when it was closed any other way; FormShow runs at every
// showing by the program (not when the window system shows it again, as
// after the desktop was minimised).

#include <QDialog>
#include <QShowEvent>

class ModalDialog : public QDialog {
public:
    using QDialog::QDialog;

    int ShowModal() { return exec() == QDialog::Accepted ? 1 : 2; }
    virtual void FormShow(QObject * /*sender*/) {}

protected:
    void showEvent(QShowEvent *event) override {
        QDialog::showEvent(event);
        if (!event->spontaneous())
            FormShow(this);
    }
};
