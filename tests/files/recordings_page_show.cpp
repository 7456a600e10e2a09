// Not a test: the main window against a simulated box, used as a user
// would, for pictures under Xvfb: the recordings page after listing, a
// joined download and a movie upload, and the Tools log after the reload
// buttons. tavrel_recordings_show <output folder> <file name prefix>
// <movie file to upload>; the settings file names the box and the local
// folder, and the program runs inside the PC namespace of the box.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>

#include "Entry.h"
#include "TestHelpers.h"
#include "Unit1.h"
#include "UploadTS.h"
#include "WindowDriving.h"
#include "WindowPicture.h"
#include "ui_Unit1.h"

namespace {

void click(QWidget *widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
    QTest::qWait(300);
}

// A click on the row of a tree node, as the user picks it.
void clickNode(QTreeWidget *tree, QTreeWidgetItem *node) {
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    QTest::qWait(300);
}

QTreeWidgetItem *movie(const QString &title) {
    return treeNode(Form1->ui->RecList, title);
}

// Fills the upload dialog by typing, as the user does, pictures it and
// confirms it.
void typeIntoUploadDialog(const QString &file, const QString &title, const QString &picture) {
    QTimer::singleShot(500, [file, title, picture] {
        UploadTSDlg->Datei->clear();
        QTest::keyClicks(UploadTSDlg->Datei, file);
        UploadTSDlg->Titel->clear();
        QTest::keyClicks(UploadTSDlg->Titel, title);
        QApplication::processEvents();
        saveWindowPicture(UploadTSDlg, picture);
        QTimer::singleShot(400, UploadTSDlg->OKBtn,
                           [] { QTest::mouseClick(UploadTSDlg->OKBtn, Qt::LeftButton); });
    });
}

} // namespace

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    QTextStream err(stderr);
    if (argc != 4) {
        err << "usage: tavrel_recordings_show <output folder> <prefix> <movie file>\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const QString movieFile = QString::fromLocal8Bit(argv[3]);
    createWindows();
    Form1->show();
    if (!QTest::qWaitFor(
            [] { return Form1->FtpConnected && Form1->ui->ListFTP->topLevelItemCount() > 0; },
            30000)) {
        err << "the box did not answer\n";
        destroyWindows();
        return 1;
    }

    openPage(3, 1);
    QTest::qWait(500);
    click(Form1->ui->ReloadRecordings);
    QTreeWidgetItem *split = movie(QStringLiteral("Tatort"));
    if (!split) {
        err << "the recordings were not listed\n";
        destroyWindows();
        return 1;
    }
    clickNode(Form1->ui->RecList, split);
    Form1->ui->RecVerbinden->setChecked(true);
    click(Form1->ui->RecLoad);

    const QString title = QFileInfo(movieFile).completeBaseName();
    typeIntoUploadDialog(
        movieFile, title,
        folder.filePath(prefix + QStringLiteral("-4-ftp-upload-movie-on-box.png")));
    click(Form1->ui->MovieUp);
    (void)QTest::qWaitFor([&title] { return movie(title) != nullptr; }, 15000);
    if (QTreeWidgetItem *uploaded = movie(title))
        clickNode(Form1->ui->RecList, uploaded);
    // The list was read again after the upload: a new tree. The Right key
    // unfolds the parts of the movie picked.
    if (QTreeWidgetItem *again = movie(QStringLiteral("Tatort"))) {
        clickNode(Form1->ui->RecList, again);
        QTest::keyClick(Form1->ui->RecList, Qt::Key_Right);
        QTest::qWait(800);
    }
    int failures = 0;
    const auto save = [&](const char *name) {
        const QString file = folder.filePath(prefix + QLatin1Char('-') + QLatin1String(name));
        if (!saveWindowPicture(Form1, file)) {
            err << "cannot save " << file << "\n";
            ++failures;
        }
    };
    save("4-ftp-recordings-on-box.png");

    openPage(1, 2);
    QTest::qWait(500);
    click(Form1->ui->BitBtn1);
    click(Form1->ui->BitBtn2);
    QTest::qWait(800);
    save("2-tools-reload-on-box.png");
    destroyWindows();
    return failures == 0 ? 0 : 1;
}
