/*
 * Checks that a change of language reaches the texts of a live widget tree. Each test builds a
 * form with German texts, loads its table into a TsiLang, ties that to the form with a
 * TsiLangApplier and adds it to a TsiLangDispatcher. From then on the test calls only
 * SetActiveLanguage() on the dispatcher and looks at the widgets: 1 is German, 2 English, 3 Dutch.
 * The object names set here are the link between the form and its table, so they have to match the
 * names in the .lang files.
 */
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

#include "SiLang.h"
#include "SiLangApplier.h"

// A widget with its own caption property, as the bordered panels have.
class CaptionPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    using QWidget::QWidget;
    QString caption() const { return m_caption; }
    // Reached through the Q_PROPERTY above, so code that knows the object only as a QWidget can
    // set the text by the property name "caption".
    void setCaption(const QString &caption) { m_caption = caption; }

private:
    QString m_caption;
};

// A small form with one control of each kind the tables address.
struct TestForm {
    // The one object held by value; the pointers below lead to objects that end up in its tree and
    // are deleted with it, so TestForm needs no destructor.
    QWidget form;
    QLabel *label;
    QLabel *keepLabel;
    QLabel *statusLabel;
    QPushButton *button;
    QGroupBox *group;
    QTabWidget *tabs;
    QWidget *tabPage;
    QToolBox *toolBox;
    QWidget *toolPage;
    QTreeWidget *tree;
    QLineEdit *edit;
    QAction *action;
    QMenu *menu;
    CaptionPanel *panel;

    TestForm() {
        form.setObjectName(QStringLiteral("TTestForm"));
        form.setWindowTitle(QStringLiteral("Testformular"));
        auto *layout = new QVBoxLayout(&form);
        label = named(new QLabel(QStringLiteral("Adresse:")), "Label1");
        keepLabel = named(new QLabel(QStringLiteral("Deutsch bleibt")), "KeepLabel");
        statusLabel = named(new QLabel(QStringLiteral("Verbunden mit 10.0.0.2")), "StatusLabel");
        button = named(new QPushButton(QStringLiteral("Verbinden")), "Button1");
        group = named(new QGroupBox(QStringLiteral("Laufwerke")), "Group1");
        // The tab widget and the tool box get no object name, only a page in each does. Their tab
        // and item texts thus have to be found by way of the page.
        tabs = new QTabWidget;
        tabPage = named(new QWidget, "TabPage1");
        // This page stays without a name, so its tab text serves as one that a switch must leave
        // alone.
        tabs->addTab(new QWidget, QStringLiteral("Erste"));
        tabs->addTab(tabPage, QStringLiteral("Netzwerk"));
        toolBox = new QToolBox;
        toolPage = named(new QWidget, "ToolPage1");
        toolBox->addItem(toolPage, QStringLiteral("Werkzeuge"));
        tree = named(new QTreeWidget, "Tree1");
        tree->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Größe")});
        edit = named(new QLineEdit(QStringLiteral("10.0.0.2")), "Edit1");
        panel = named(new CaptionPanel, "Panel1");
        panel->setCaption(QStringLiteral("Tafel"));
        // The list type is spelled out because the pointers have different types and none could be
        // deduced. addWidget() makes each widget a child of the form; the two named pages are left
        // out because they belong to the tab widget and the tool box.
        for (QWidget *w : std::initializer_list<QWidget *>{label, keepLabel, statusLabel, button,
                                                           group, tabs, toolBox, tree, edit, panel})
            layout->addWidget(w);
        // The action and the menu are not in the layout, so they get the form as parent here to be
        // part of its tree.
        action = new QAction(QStringLiteral("Öffnen"), &form);
        action->setObjectName(QStringLiteral("Action1"));
        menu = new QMenu(QStringLiteral("Datei"), &form);
        menu->setObjectName(QStringLiteral("Menu1"));
    }

    // Returns the pointer in its own type, so a control can be created, named and stored in its
    // typed member in one expression.
    template <typename W>
    static W *named(W *widget, const char *name) {
        widget->setObjectName(QLatin1String(name));
        return widget;
    }
};

// Qt Test runs each private slot as a test of its own. A failed QCOMPARE or QVERIFY returns from
// that slot, so later checks in it are skipped.
class LangApplierTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void switchesToEnglishAndBack();
    void emptyTextAndRunTimeValuesStay();
    void twoFormsSwitchTogether();
    void tableHeaderAndFilter();
};

namespace {

// TEST_TABLES must be a string literal supplied by the build, as it is joined to the next literal
// at compile time. "TOther" gives the file TOther.lang in that folder.
QString tablePath(const char *name) {
    return QStringLiteral(TEST_TABLES "/%1.lang").arg(QLatin1String(name));
}

} // namespace

void LangApplierTest::switchesToEnglishAndBack() {
    TestForm f;
    TsiLangDispatcher dispatcher;
    auto *lang = new TsiLang(QStringLiteral("TTestForm"), tablePath("TTestForm"), &f.form);
    // The pointer is not kept: the applier acts by itself when the language changes. As f is
    // declared before dispatcher, the dispatcher is destroyed first and the form after it.
    new TsiLangApplier(lang, &f.form);
    dispatcher.add(lang);

    dispatcher.SetActiveLanguage(2);
    QCOMPARE(f.form.windowTitle(), QStringLiteral("Test form"));
    QCOMPARE(f.label->text(), QStringLiteral("Address:"));
    QCOMPARE(f.button->text(), QStringLiteral("Connect"));
    QCOMPARE(f.button->toolTip(), QStringLiteral("Connects to the box"));
    QCOMPARE(f.group->title(), QStringLiteral("Drives"));
    QCOMPARE(f.tabs->tabText(1), QStringLiteral("Network"));
    // The first tab keeps its German text while its neighbour changes, because its page has no
    // name to address it by.
    QCOMPARE(f.tabs->tabText(0), QStringLiteral("Erste"));
    QCOMPARE(f.toolBox->itemText(0), QStringLiteral("Tools"));
    QCOMPARE(f.tree->headerItem()->text(1), QStringLiteral("Size"));
    QCOMPARE(f.tree->headerItem()->text(0), QStringLiteral("Name"));
    QCOMPARE(f.action->text(), QStringLiteral("Open"));
    QCOMPARE(f.menu->title(), QStringLiteral("File"));
    QCOMPARE(f.panel->caption(), QStringLiteral("Panel"));

    dispatcher.SetActiveLanguage(1);
    QCOMPARE(f.form.windowTitle(), QStringLiteral("Testformular"));
    QCOMPARE(f.label->text(), QStringLiteral("Adresse:"));
    QCOMPARE(f.button->text(), QStringLiteral("Verbinden"));
    // The form never set this tooltip, so the German text must come from the table too and not
    // from a copy of the form's first state.
    QCOMPARE(f.button->toolTip(), QStringLiteral("Verbindet mit der Box"));
    QCOMPARE(f.group->title(), QStringLiteral("Laufwerke"));
    QCOMPARE(f.tabs->tabText(1), QStringLiteral("Netzwerk"));
    QCOMPARE(f.toolBox->itemText(0), QStringLiteral("Werkzeuge"));
    QCOMPARE(f.tree->headerItem()->text(1), QStringLiteral("Größe"));
    QCOMPARE(f.action->text(), QStringLiteral("Öffnen"));
    QCOMPARE(f.menu->title(), QStringLiteral("Datei"));
    QCOMPARE(f.panel->caption(), QStringLiteral("Tafel"));
}

void LangApplierTest::emptyTextAndRunTimeValuesStay() {
    TestForm f;
    TsiLangDispatcher dispatcher;
    auto *lang = new TsiLang(QStringLiteral("TTestForm"), tablePath("TTestForm"), &f.form);
    new TsiLangApplier(lang, &f.form);
    dispatcher.add(lang);
    f.edit->setToolTip(QString());
    // Taken after the applier was created, so the comparison at the end shows what the switches
    // alone did. A child that is added, removed, renamed or moved in the order makes the lists
    // differ.
    const QStringList namesBefore = [&] {
        QStringList names;
        for (QObject *o : f.form.findChildren<QObject *>())
            names << o->objectName();
        return names;
    }();

    dispatcher.SetActiveLanguage(2);
    // Empty in English: the German text stays.
    QCOMPARE(f.keepLabel->text(), QStringLiteral("Deutsch bleibt"));
    // Values the table does not name are never touched.
    QCOMPARE(f.edit->text(), QStringLiteral("10.0.0.2"));
    QCOMPARE(f.statusLabel->text(), QStringLiteral("Verbunden mit 10.0.0.2"));
    // QObject::setProperty() with a name that the class does not declare adds a dynamic property
    // without an error. These two checks look for such leftovers on the button and the form.
    QVERIFY(f.button->property("nosuchproperty").isNull());
    QVERIFY(f.form.dynamicPropertyNames().isEmpty());

    // Goes from English straight to Dutch. KeepLabel has a Dutch text, so the German one that
    // stayed for lack of an English text must now give way.
    dispatcher.SetActiveLanguage(3);
    QCOMPARE(f.keepLabel->text(), QStringLiteral("Blijft"));
    QCOMPARE(f.label->text(), QStringLiteral("Adres:"));
    QCOMPARE(f.edit->text(), QStringLiteral("10.0.0.2"));

    QStringList namesAfter;
    for (QObject *o : f.form.findChildren<QObject *>())
        namesAfter << o->objectName();
    QCOMPARE(namesAfter, namesBefore);
}

void LangApplierTest::twoFormsSwitchTogether() {
    TestForm f;
    QWidget other;
    other.setObjectName(QStringLiteral("TOther"));
    other.setWindowTitle(QStringLiteral("Andere"));
    TsiLangDispatcher dispatcher;
    // Each form gets its own table and applier, but both share one dispatcher, so the single call
    // below must change both titles.
    for (QWidget *form : {&f.form, &other}) {
        auto *lang = new TsiLang(form->objectName(),
                                 tablePath(form == &other ? "TOther" : "TTestForm"), form);
        new TsiLangApplier(lang, form);
        dispatcher.add(lang);
    }
    dispatcher.SetActiveLanguage(3);
    QCOMPARE(f.form.windowTitle(), QStringLiteral("Testformulier"));
    QCOMPARE(other.windowTitle(), QStringLiteral("Ander"));
}

// This form has only two of the objects that the TTestForm table addresses, so the switch must
// also pass over entries whose control, such as Label1, is not there.
void LangApplierTest::tableHeaderAndFilter() {
    QWidget form;
    form.setObjectName(QStringLiteral("TTestForm"));
    // A new QTableWidget has columns but no header items; horizontalHeaderItem(0) is null until
    // one is set. The switch has to create the item, without adding a column.
    auto *table = new QTableWidget(0, 2, &form);
    table->setObjectName(QStringLiteral("Table1"));
    // A plain QObject with a dynamic property, so the text must be found on a child that is not a
    // widget and set by property name.
    auto *dialog = new QObject(&form);
    dialog->setObjectName(QStringLiteral("OpenDialog1"));
    dialog->setProperty("filter", QStringLiteral("Filme (*.ts)"));
    TsiLangDispatcher dispatcher;
    auto *lang = new TsiLang(QStringLiteral("TTestForm"), tablePath("TTestForm"), &form);
    new TsiLangApplier(lang, &form);
    dispatcher.add(lang);

    dispatcher.SetActiveLanguage(2);
    QVERIFY(table->horizontalHeaderItem(0));
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("File"));
    QCOMPARE(table->columnCount(), 2);
    QCOMPARE(dialog->property("filter").toString(), QStringLiteral("Movies (*.ts)"));
    dispatcher.SetActiveLanguage(1);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Datei"));
}

// Provides main() with the QApplication that widgets need. The include after it brings in the moc
// code for the Q_OBJECT classes, which is needed because they are defined in a .cpp and not in a
// header.
QTEST_MAIN(LangApplierTest)
#include "test_lang_applier.moc"
