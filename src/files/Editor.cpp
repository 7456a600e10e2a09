#include "Editor.h"

#include <QFile>
#include <QFontDialog>
#include <QResizeEvent>
#include <QSaveFile>
#include <QTextDocument>

#include "FormLanguage.h"
#include "MessageBoxes.h"
#include "SiLang.h"

TEditorFrm *EditorFrm = nullptr;

namespace {

enum Result { Saved = 1, NotSaved = 2 };

} // namespace

TEditorFrm::TEditorFrm(QWidget *owner)
    : ModalDialog(owner), FontDialog1([this] { return makeFontDialog(); }),
      m_chosenFont(QStringLiteral("Liberation Sans"), 8) {
    setupUi(this);
    Memo1->viewport()->installEventFilter(this);
    siLang1 = attachFormLanguage(this, QStringLiteral("TEditorFrm"), ownerDispatcher(owner));
    connect(Speichern1, &QAction::triggered, this, [this] { Speichern1Click(Speichern1); });
    connect(Beenden1, &QAction::triggered, this, [this] { Beenden1Click(Beenden1); });
    connect(Auswhlen1, &QAction::triggered, this, [this] { Auswhlen1Click(Auswhlen1); });
}

QFontDialog *TEditorFrm::makeFontDialog() {
    auto *dialog = new QFontDialog(this);
    dialog->setOption(QFontDialog::DontUseNativeDialog);
    dialog->setCurrentFont(m_chosenFont);
    return dialog;
}

int TEditorFrm::ShowModal() {
    if (!loadLocalFile())
        return NotSaved;
    const int result = exec();
    // The window lives for the whole run; the text goes with the showing.
    Memo1->clear();
    return result == Saved ? Saved : NotSaved;
}

void TEditorFrm::showTooLarge() {
    ShowInfo(siLang1->GetText(QStringLiteral("TooLarge"))
                 .arg(TextFileByteLimit / (1024 * 1024))
                 .arg(TextFileLineLimit));
}

// Before the window shows, so that a text it cannot take, or can only show,
// is said first.
bool TEditorFrm::loadLocalFile() {
    std::optional<TextFileContent> content = readLocalFile();
    if (!content) {
        showTooLarge();
        return false;
    }
    m_format = content->format;
    m_viewing = ViewOnly || !editorKeepsText(content->text);
    if (!ViewOnly && m_viewing)
        ShowInfo(siLang1->GetText(QStringLiteral("NotEditable")));
    Memo1->setPlainText(content->text);
    Memo1->document()->setModified(false);
    return true;
}

// The file's bytes go once they are decoded. A file that cannot be opened
// shows as empty.
std::optional<TextFileContent> TEditorFrm::readLocalFile() const {
    QFile file(LocalFile);
    if (file.size() > TextFileByteLimit)
        return std::nullopt;
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (!textFileFits(bytes))
        return std::nullopt;
    return decodeTextFile(bytes);
}

// A line that does not wrap stays the same at every width, but the memo lays
// out every line of the text anew when its width changes, and keeps a layout
// for each: several times a large text, and a long pause. Only its scroll
// bars need the new size.
bool TEditorFrm::eventFilter(QObject *watched, QEvent *event) {
    if (watched != Memo1->viewport() || event->type() != QEvent::Resize ||
        Memo1->lineWrapMode() != QPlainTextEdit::NoWrap)
        return ModalDialog::eventFilter(watched, event);
    auto *resize = static_cast<QResizeEvent *>(event);
    if (resize->oldSize().width() == resize->size().width())
        return ModalDialog::eventFilter(watched, event);
    QResizeEvent sameWidth(resize->size(),
                           QSize(resize->size().width(), resize->oldSize().height()));
    QCoreApplication::sendEvent(watched, &sameWidth);
    return true;
}

void TEditorFrm::FormShow(QObject *) {
    setWindowTitle((m_viewing ? QStringLiteral("Datei Viewer") : QStringLiteral("Datei Editor")) +
                   QStringLiteral(" > ") + FileTitle);
    Speichern1->setEnabled(!m_viewing);
    Einfgen1->setEnabled(!m_viewing);
    Memo1->setReadOnly(m_viewing);
    Memo1->setFocus(Qt::OtherFocusReason);
}

QString TEditorFrm::memoText() const {
    // toRawText keeps non-breaking spaces, which toPlainText turns into ordinary ones; the block
    // ends are then converted by hand.
    QString text = Memo1->document()->toRawText();
    return text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

bool TEditorFrm::saveLocalFile() {
    bool complete = true;
    const QByteArray bytes = encodeTextFile(memoText(), m_format, &complete);
    if (!complete) {
        ShowInfo(siLang1->GetText(QStringLiteral("NotEncodable")));
        return false;
    }
    // QSaveFile writes beside the target and replaces it at commit, so a failed save leaves the
    // old file whole.
    QSaveFile file(LocalFile);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    ShowInfo(siLang1->GetText(QStringLiteral("CantSave")));
    return false;
}

void TEditorFrm::Speichern1Click(QObject *) {
    if (m_viewing || !Memo1->document()->isModified())
        return done(NotSaved);
    if (!saveLocalFile())
        return;
    // Before done, or its FormCloseQuery would ask about discarding changes just saved.
    Memo1->document()->setModified(false);
    done(Saved);
}

void TEditorFrm::Beenden1Click(QObject *) {
    done(NotSaved);
}

bool TEditorFrm::FormCloseQuery(QObject *) {
    if (m_viewing || !Memo1->document()->isModified())
        return true;
    return AskYesNo(QStringLiteral("Möchten Sie die Änderungen wirklich verwerfen?"));
}

void TEditorFrm::done(int result) {
    if (!FormCloseQuery(this))
        return;
    QDialog::done(result);
}

void TEditorFrm::Auswhlen1Click(QObject *) {
    // Drops a selection left over from a dialog that was cancelled.
    FontDialog1->setCurrentFont(m_chosenFont);
    if (FontDialog1->exec() != QDialog::Accepted)
        return;
    m_chosenFont = FontDialog1->selectedFont();
    Memo1->setFont(m_chosenFont);
}
