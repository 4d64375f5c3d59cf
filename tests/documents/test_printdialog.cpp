// The print dialog: the chosen document's output mask decides the output
// buttons, only its options panel is enabled, and each button reaches the
// chosen creator's output.
#include "testmain.h"
#include "dialoganswerer.h"

#include "documents/ui/doccreator.h"
#include "documents/ui/printdialog.h"
#include "documents/ui/printpreview.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPushButton>

#include <memory>
#include <vector>

using testsupport::DialogAnswerer;

namespace {

// Creator with a fixed title and output mask that records each ID it is given, so tests can see
// which IDs the dialog passed on.
class MaskedCreator : public DocCreator
{
public:
    MaskedCreator(const QString& name, int mask)
        : DocCreator(0)
        , name(name)
        , mask(mask)
    {
    }
    QString title() const override { return name; }
    int outputs() const override { return mask; }
    // Calls the base first, so id() still returns the last value set.
    void setId(int id) override
    {
        DocCreator::setId(id);
        ids.append(id);
    }

    QString name;
    int mask;
    QList<int> ids;
};

// Enabled states of print, preview, PDF, Office and Excel, as "10110".
QString buttonStates(const PrintDialog& dialog)
{
    QString states;
    // The order matches the state strings in the data rows.
    for (QPushButton* button : { dialog.printButton(), dialog.previewButton(), dialog.pdfButton(),
                                 dialog.officeButton(), dialog.excelButton() })
        states += button->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return states;
}

} // namespace

// The dialogs are locals of each function and end before cleanup, which then frees the creators
// they were given.
class TestPrintDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window();
    void maskEnablesButtons_data();
    void maskEnablesButtons();
    void switchingDocumentUpdatesPanelsAndButtons();
    void indexOutOfRange_data();
    void indexOutOfRange();
    void withoutCreatorButtonsDoNothing();
    void buttonsReachTheChosenCreator_data();
    void buttonsReachTheChosenCreator();
    void idReachesEveryCreator();

private:
    // Three documents with the given masks, added in order.
    void addThree(PrintDialog& dialog, int first, int second, int third);

    std::unique_ptr<DialogAnswerer> m_answerer;
    std::vector<std::unique_ptr<MaskedCreator>> m_creators;
};

void TestPrintDialog::init()
{
    m_answerer.reset(new DialogAnswerer);
}

void TestPrintDialog::cleanup()
{
    QCOMPARE(m_answerer->pending(), 0);
    QVERIFY(m_answerer->unanswered().isEmpty());
    m_answerer.reset();
    m_creators.clear();
}

// Titles run from "Dokument 1" to "Dokument 3", and each creator's radio button gets its position
// as its ID, 0 to 2.
void TestPrintDialog::addThree(PrintDialog& dialog, int first, int second, int third)
{
    int n = 0;
    for (int mask : { first, second, third }) {
        m_creators.push_back(
            std::make_unique<MaskedCreator>(QStringLiteral("Dokument %1").arg(++n), mask));
        dialog.addCreator(m_creators.back().get());
    }
}

void TestPrintDialog::window()
{
    // Without any creator, every output button starts enabled.
    PrintDialog dialog(nullptr, 4);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Olvin PrintDialog - Qt"));
    QCOMPARE(dialog.pdfButton()->text(), QStringLiteral("PDF"));
    QCOMPARE(dialog.officeButton()->text(), QStringLiteral("Office"));
    QCOMPARE(dialog.excelButton()->text(), QStringLiteral("Excel"));
    QCOMPARE(buttonStates(dialog), QStringLiteral("11111"));

    addThree(dialog, 31, 31, 31);
    const QList<QAbstractButton*> radios = dialog.choiceButtons()->buttons();
    QCOMPARE(radios.size(), 3);
    QCOMPARE(radios.at(0)->text(), QStringLiteral("Dokument 1"));
    QCOMPARE(dialog.choiceButtons()->id(radios.at(2)), 2);
    // Options panels are children of the dialog and go with it.
    QVERIFY(dialog.isAncestorOf(m_creators.at(1)->optionsWidget(nullptr)));
}

void TestPrintDialog::maskEnablesButtons_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("states");  // print, preview, PDF, Office, Excel
    // Mask 31 enables all five buttons, and each single-button row shows which value enables which
    // button; for example, 16 enables only Office.
    QTest::newRow("all") << 31 << "11111";
    QTest::newRow("printer and preview") << 3 << "11000";
    QTest::newRow("word processor only") << 16 << "00010";
    QTest::newRow("pdf only") << 4 << "00100";
    QTest::newRow("spreadsheet only") << 8 << "00001";
    QTest::newRow("printer only") << 1 << "10000";
    QTest::newRow("preview only") << 2 << "01000";
    QTest::newRow("none") << 0 << "00000";
}

void TestPrintDialog::maskEnablesButtons()
{
    QFETCH(int, mask);
    QFETCH(QString, states);
    PrintDialog dialog(nullptr, 1);
    MaskedCreator creator(QStringLiteral("Liste"), mask);
    dialog.addCreator(&creator);
    // The only creator is checked at once as choice 0, and its panel is enabled whatever its mask,
    // even 0.
    QCOMPARE(dialog.choiceButtons()->checkedId(), 0);
    QCOMPARE(buttonStates(dialog), states);
    QVERIFY(creator.optionsWidget(nullptr)->isEnabled());
}

void TestPrintDialog::switchingDocumentUpdatesPanelsAndButtons()
{
    PrintDialog dialog(nullptr, 1);
    addThree(dialog, 3, 16, 31);
    // One character per creator, telling whether its options panel is enabled.
    auto panelStates = [this] {
        QString states;
        for (const auto& creator : m_creators)
            states += creator->optionsWidget(nullptr)->isEnabled() ? QLatin1Char('1')
                                                                   : QLatin1Char('0');
        return states;
    };
    // Adding did not move the selection from the first document.
    QCOMPARE(dialog.choiceButtons()->checkedId(), 0);
    QCOMPARE(panelStates(), QStringLiteral("100"));
    QCOMPARE(buttonStates(dialog), QStringLiteral("11000"));

    // Clicking a radio button enables only that document's panel and sets the buttons from its
    // mask: 16 leaves only Office enabled, while 31 enables all five.
    dialog.choiceButtons()->button(1)->click();
    QCOMPARE(panelStates(), QStringLiteral("010"));
    QCOMPARE(buttonStates(dialog), QStringLiteral("00010"));

    dialog.choiceButtons()->button(2)->click();
    QCOMPARE(panelStates(), QStringLiteral("001"));
    QCOMPARE(buttonStates(dialog), QStringLiteral("11111"));

    dialog.choiceButtons()->button(0)->click();
    QCOMPARE(panelStates(), QStringLiteral("100"));
    QCOMPARE(buttonStates(dialog), QStringLiteral("11000"));
}

void TestPrintDialog::indexOutOfRange_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("negative") << -1;
    QTest::newRow("one past the end") << 3;
    QTest::newRow("far beyond") << 1000;
}

void TestPrintDialog::indexOutOfRange()
{
    QFETCH(int, index);
    PrintDialog dialog(nullptr, 1);
    addThree(dialog, 16, 16, 16);
    // An index outside 0 to 2 disables every panel and leaves only print and preview enabled.
    dialog.auswahlChanged(index);
    for (const auto& creator : m_creators)
        QVERIFY(!creator->optionsWidget(nullptr)->isEnabled());
    QCOMPARE(buttonStates(dialog), QStringLiteral("11000"));

    // The last index in range still works.
    dialog.auswahlChanged(2);
    QVERIFY(m_creators.at(2)->optionsWidget(nullptr)->isEnabled());
    QCOMPARE(buttonStates(dialog), QStringLiteral("00010"));
}

void TestPrintDialog::withoutCreatorButtonsDoNothing()
{
    // Without creators all buttons are enabled, but each click does nothing and seen() stays
    // empty.
    PrintDialog dialog(nullptr, 1);
    QCOMPARE(buttonStates(dialog), QStringLiteral("11111"));
    // No dialog may appear: the answerer fails the test on any.
    for (QPushButton* button : { dialog.printButton(), dialog.previewButton(), dialog.pdfButton(),
                                 dialog.officeButton(), dialog.excelButton() })
        button->click();
    QVERIFY(m_answerer->seen().isEmpty());
}

void TestPrintDialog::buttonsReachTheChosenCreator_data()
{
    QTest::addColumn<int>("button");  // 0 print, 1 preview, 2 PDF, 3 Office, 4 Excel
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::newRow("print") << 0 << "print" << "Print Document";
    QTest::newRow("preview") << 1 << "preview" << QString();
    QTest::newRow("pdf") << 2 << "file" << "Export PDF";
    QTest::newRow("office") << 3 << "file" << "Export Word";
    QTest::newRow("excel") << 4 << "file" << "Export Excel";
}

void TestPrintDialog::buttonsReachTheChosenCreator()
{
    QFETCH(int, button);
    QFETCH(QString, kind);
    QFETCH(QString, title);

    PrintDialog dialog(nullptr, 1);
    addThree(dialog, 31, 31, 31);
    // The second document is chosen, so every button must reach that creator's output.
    dialog.choiceButtons()->button(1)->click();

    QString seenKind, seenTitle;
    // Records which kind of dialog the output opened and its title, then rejects it. The preview's
    // title is not recorded, so its data row expects an empty string.
    m_answerer->handleNext([&](QWidget* w) {
        if (qobject_cast<QPrintDialog*>(w))
            seenKind = QStringLiteral("print");
        else if (qobject_cast<PrintPreview*>(w))
            seenKind = QStringLiteral("preview");
        else if (qobject_cast<QFileDialog*>(w))
            seenKind = QStringLiteral("file");
        if (!qobject_cast<PrintPreview*>(w))
            seenTitle = w->windowTitle();
        qobject_cast<QDialog*>(w)->reject();
    });
    const QList<QPushButton*> buttons = { dialog.printButton(), dialog.previewButton(),
                                          dialog.pdfButton(), dialog.officeButton(),
                                          dialog.excelButton() };
    buttons.at(button)->click();
    QCOMPARE(seenKind, kind);
    QCOMPARE(seenTitle, title);
    // The dialog stays with its choice.
    QCOMPARE(dialog.choiceButtons()->checkedId(), 1);
}

void TestPrintDialog::idReachesEveryCreator()
{
    // The ID given to the constructor reaches each creator when it is added. setId later passes a
    // new ID to all of them, after the first.
    PrintDialog dialog(nullptr, 12);
    addThree(dialog, 31, 31, 31);
    for (const auto& creator : m_creators) {
        QCOMPARE(creator->ids, QList<int>{ 12 });
        QCOMPARE(creator->id(), 12);
    }
    dialog.setId(40);
    for (const auto& creator : m_creators)
        QCOMPARE(creator->ids, (QList<int>{ 12, 40 }));
}

int main(int argc, char** argv) { return testsupport::runTest<TestPrintDialog>(argc, argv); }
#include "test_printdialog.moc"
