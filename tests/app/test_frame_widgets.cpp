// Icon table, actions, standard and menu texts, the small widgets, the
// language list and the rulebook object.

#include "testmain.h"

#include "app/applicationwindow.h"
#include "widgets/gemoaction.h"
#include "widgets/gemobasetext.h"
#include "widgets/gemoicon.h"
#include "widgets/gemolineedit.h"
#include "widgets/languageselector.h"
#include "widgets/olvintitle.h"
#include "widgets/validator.h"
#include "artistic/reglementdb.h"
#include "artistic/wertungsbogen.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

namespace {

// Renders an icon at one size and state into ARGB32, so that pictures from different sources can
// be compared pixel for pixel. The mode is always Normal, so only the On/Off state varies.
QImage imageOf(const QIcon& icon, const QSize& size, QIcon::State state = QIcon::Off)
{
    return icon.pixmap(size, QIcon::Normal, state).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Collects the data id of each action of a menu or menu bar in display order. An action with unset
// data, such as a plain separator, gives -1, so the ordering checks still see where it sits.
QList<int> idsOf(QWidget* menu)
{
    QList<int> ids;
    for (QAction* action : menu->actions())
        ids << (action->data().isValid() ? action->data().toInt() : -1);
    return ids;
}

// Creates the parent folders first, so a relative path like "DE/lang.txt" works in an empty
// folder. QVERIFY inside a void helper only returns from the helper, so a failed open skips the
// write while the calling test goes on.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Writes a small solid-colour PNG that serves as a language flag. Like writeFile, it creates the
// folder first and returns early if the save fails.
void writeFlag(const QString& path, const QColor& colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "PNG"));
}

} // namespace

// Tests the icon table, the ordering of GemoAction and gemoInsertMenu, the text tables, the title
// label, the upper-casing validator, the read-only line edit, the language list read from folders
// and the rulebook object. The icon tests rely on the theme set in initTestCase. The language
// tests run inside a temporary program folder that cleanup() leaves again.
class FrameWidgetsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests. themeIconWinsOverBuiltInPicture changes the theme and puts back
    // exactly these settings at its end, so later icon checks see the same state.
    void initTestCase()
    {
        // No desktop theme: every icon is the built-in picture.
        QIcon::setThemeSearchPaths({testsupport::homePath() + QStringLiteral("/no-icons")});
        QIcon::setThemeName(QStringLiteral("none"));
    }

    // The language list is read once per process: a list read from a test's
    // own program folder must not reach the tests after it.
    void cleanup()
    {
        // Drops the cached language list, so the next languages() call reads the current folder
        // again.
        LanguageSelector::clearLanguages();
        // Only tests that called enterProgramFolder set m_programFolder. The old current folder is
        // restored before the reset, because resetting deletes the temporary folder that is still
        // current.
        if (m_programFolder) {
            QDir::setCurrent(m_previousFolder);
            m_programFolder.reset();
        }
    }

    // --- icon table ---------------------------------------------------------

    void iconSizes_data()
    {
        // The key is an index into the icon table, and the size is the built-in picture's own
        // pixel size, which differs from key to key.
        QTest::addColumn<int>("key");
        QTest::addColumn<QSize>("size");
        QTest::newRow("cut") << 0 << QSize(32, 32);
        QTest::newRow("small 17") << 17 << QSize(21, 17);
        QTest::newRow("save") << 25 << QSize(22, 22);
        QTest::newRow("print") << 26 << QSize(35, 34);
        QTest::newRow("home") << 29 << QSize(16, 16);
        QTest::newRow("down") << 35 << QSize(32, 31);
        QTest::newRow("keyboard") << 44 << QSize(128, 128);
        QTest::newRow("file dialog") << 47 << QSize(129, 92);
        QTest::newRow("office") << 48 << QSize(53, 52);
        QTest::newRow("club listing") << 76 << QSize(78, 86);
        QTest::newRow("swap names") << 83 << QSize(19, 32);
        QTest::newRow("84") << 84 << QSize(64, 44);
        QTest::newRow("program") << 91 << QSize(48, 48);
    }

    void iconSizes()
    {
        QFETCH(int, key);
        QFETCH(QSize, size);
        // gemoIconPicture gives the raw built-in pixmap, so its size is the table's, not one
        // chosen by QIcon. gemoIcon for the same key must also be non-null.
        QCOMPARE(gemoIconPicture(key).size(), size);
        QVERIFY(!gemoIcon(key).isNull());
    }

    void everyKeyHasAPicture()
    {
        // Goes through every index from 0 to gemoIconCount - 1, and the message names the failing
        // key.
        for (int key = 0; key < gemoIconCount; ++key) {
            const QPixmap picture = gemoIconPicture(key);
            QVERIFY2(!picture.isNull(), qPrintable(QString::number(key)));
            // Only these seven keys are expected to have a second picture. For every other key,
            // gemoIconPicture(key, true) must give a null pixmap.
            const bool twoStates = QList<int>({8, 33, 56, 60, 61, 73, 85}).contains(key);
            QCOMPARE(!gemoIconPicture(key, true).isNull(), twoStates);
            // The second picture must match the first in size, so the icon does not change size
            // when its state changes.
            if (twoStates)
                QCOMPARE(gemoIconPicture(key, true).size(), picture.size());
        }
    }

    // Keys outside the table on either side give null icons, null pixmaps and a null theme name
    // rather than failing.
    void keysOutsideTheTableGiveEmptyIcons()
    {
        QVERIFY(gemoIcon(92).isNull());
        QVERIFY(gemoIcon(-1).isNull());
        QVERIFY(gemoIconPicture(92).isNull());
        // gemoIconThemeName returns a character pointer, and nullptr marks a key without a theme
        // name.
        QCOMPARE(gemoIconThemeName(92), nullptr);
    }

    void twoStateKeyShowsOnAndOffPictures()
    {
        // The size only chooses the pixmap rendered from each QIcon; the raw pictures are compared
        // as they are.
        const QSize size(32, 32);
        const QImage first = gemoIconPicture(8).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage second = gemoIconPicture(8, true).toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY(first != second);

        const QIcon two = gemoIcon(8);
        // For a two-state key, gemoIcon puts the first picture on the On state and the second
        // picture on the Off state.
        QCOMPARE(imageOf(two, size, QIcon::On), first);
        QCOMPARE(imageOf(two, size, QIcon::Off), second);

        // With true as the second argument, the icon is built from the first picture alone, so
        // both states render the same image.
        const QIcon single = gemoIcon(8, true);
        QCOMPARE(imageOf(single, size, QIcon::On), first);
        QCOMPARE(imageOf(single, size, QIcon::Off), first);
    }

    void themeIconWinsOverBuiltInPicture()
    {
        // A theme that has "document-open" but not "document-new".
        const QString root = testsupport::homePath() + QStringLiteral("/icons");
        // A minimal icon theme with one fixed 32x32 folder. Only document-open.png is written, so
        // key 20 finds no theme file.
        writeFile(root + QStringLiteral("/testtheme/index.theme"),
                  "[Icon Theme]\nName=testtheme\nDirectories=32x32\n\n[32x32]\nSize=32\nType=Fixed\n");
        QDir().mkpath(root + QStringLiteral("/testtheme/32x32"));
        QImage red(32, 32, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(root + QStringLiteral("/testtheme/32x32/document-open.png")));

        const QImage builtIn = gemoIconPicture(19).toImage().convertToFormat(QImage::Format_ARGB32);
        // Before the switch, key 19 still renders the built-in picture. This shows that the red
        // pixel later comes from the theme.
        QCOMPARE(imageOf(gemoIcon(19), QSize(32, 32)), builtIn);

        QIcon::setThemeSearchPaths({root});
        QIcon::setThemeName(QStringLiteral("testtheme"));
        // With the theme active, key 19 shows the theme's red picture, while key 20 keeps its
        // built-in picture. So the theme is consulted per key on each gemoIcon call.
        QCOMPARE(imageOf(gemoIcon(19), QSize(32, 32)).pixel(16, 16), QColor(Qt::red).rgba());
        const QImage newBuiltIn = gemoIconPicture(20).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(imageOf(gemoIcon(20), QSize(32, 32)), newBuiltIn);

        // Restores the settings of initTestCase and checks that key 19 returns to its built-in
        // picture once the theme is gone.
        QIcon::setThemeSearchPaths({testsupport::homePath() + QStringLiteral("/no-icons")});
        QIcon::setThemeName(QStringLiteral("none"));
        QCOMPARE(imageOf(gemoIcon(19), QSize(32, 32)), builtIn);
    }

    // --- actions ------------------------------------------------------------

    void actionsAreOrderedById()
    {
        // The ids are created in the order 13, 10, 99, 12, yet the menu ends up sorted. Each
        // GemoAction is inserted by its id among the numbered entries already present.
        QMenu menu;
        for (int id : {13, 10, 99, 12})
            new GemoAction(&menu, QString::number(id), nullptr, nullptr, QKeySequence(), id);
        QCOMPARE(idsOf(&menu), QList<int>({10, 12, 13, 99}));

        // A second action with id 12 lands at index 1, ahead of the earlier 12. This gives [10,
        // 12, 12, 13, 99], and the menu stays its parent.
        auto* second = new GemoAction(&menu, QStringLiteral("zwei"), nullptr, nullptr, QKeySequence(), 12);
        QCOMPARE(idsOf(&menu), QList<int>({10, 12, 12, 13, 99}));
        QCOMPARE(menu.actions().at(1), second);
        QCOMPARE(second->parent(), &menu);
    }

    // The separator has no data and so no id. The action with id 15 skips it and goes before 20,
    // giving [10, separator, 15, 20].
    void plainSeparatorKeepsItsPlace()
    {
        QMenu menu;
        new GemoAction(&menu, QStringLiteral("a"), nullptr, nullptr, QKeySequence(), 10);
        QAction* separator = menu.addSeparator();
        new GemoAction(&menu, QStringLiteral("b"), nullptr, nullptr, QKeySequence(), 20);
        auto* middle = new GemoAction(&menu, QStringLiteral("m"), nullptr, nullptr, QKeySequence(), 15);
        QCOMPARE(menu.actions().at(1), separator);
        QCOMPARE(menu.actions().at(2), middle);
    }

    // Separators given data 98 and 109 sort like actions: 12 lands before 98, and 105 lands
    // between 99 and 109.
    void numberedSeparatorTakesPart()
    {
        QMenu menu;
        menu.addSeparator()->setData(98);
        new GemoAction(&menu, QStringLiteral("quit"), nullptr, nullptr, QKeySequence(), 99);
        menu.addSeparator()->setData(109);
        new GemoAction(&menu, QStringLiteral("open"), nullptr, nullptr, QKeySequence(), 12);
        new GemoAction(&menu, QStringLiteral("after"), nullptr, nullptr, QKeySequence(), 105);
        QCOMPARE(idsOf(&menu), QList<int>({12, 98, 99, 105, 109}));
    }

    void actionConnectsReceiverAndShortcut()
    {
        QMenu menu;
        QAction target(nullptr);
        target.setCheckable(true);
        // The overload with an icon connects the receiver's slot to the action. Triggering toggles
        // the checkable target from unchecked to checked, and the id is kept as the action's data.
        auto* action = new GemoAction(&menu, gemoIcon(IconSave), QStringLiteral("x"), &target,
                                      SLOT(toggle()), QKeySequence(Qt::CTRL + Qt::Key_F1), 7);
        QCOMPARE(action->data(), QVariant(7));
        QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL + Qt::Key_F1));
        QVERIFY(!action->icon().isNull());
        action->trigger();
        QVERIFY(target.isChecked());

        // A receiver with a null slot connects nothing, so the target stays checked after the
        // trigger. An empty key sequence leaves the action without a shortcut.
        auto* plain = new GemoAction(&menu, QStringLiteral("y"), &target, nullptr, QKeySequence(), 8);
        QVERIFY(plain->shortcut().isEmpty());
        plain->trigger();  // no member: nothing connected
        QVERIFY(target.isChecked());
    }

    void submenuIsInsertedById()
    {
        QMenu menu;
        for (int id : {100, 150, 200})
            new GemoAction(&menu, QString::number(id), nullptr, nullptr, QKeySequence(), id);
        QMenu sub(QStringLiteral("Layout"));
        // gemoInsertMenu places the submenu's menuAction by the same id rule and returns that
        // action. The id 155 falls between 150 and 200.
        QAction* action = gemoInsertMenu(&menu, &sub, 155);
        QCOMPARE(action, sub.menuAction());
        QCOMPARE(idsOf(&menu), QList<int>({100, 150, 155, 200}));
        QMenu last(QStringLiteral("Ende"));
        // An id above all others appends the submenu at the end, with the id stored as its
        // menuAction's data.
        gemoInsertMenu(&menu, &last, 300);
        QCOMPARE(menu.actions().last(), last.menuAction());
        QCOMPARE(last.menuAction()->data(), QVariant(300));
    }

    // --- standard texts -----------------------------------------------------

    void standardTexts_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("save") << 0 << "Save";
        QTest::newRow("copy") << 5 << "&Copy";
        QTest::newRow("duplicate") << 10 << "Duplizieren";
        QTest::newRow("check") << 18 << QString::fromUtf8("Prüfen");
        QTest::newRow("replace") << 21 << "%1 already exists.\nDo you want to replace it?";
        QTest::newRow("delete question") << 22 << "Are sure you want to delete '%1'?";
        QTest::newRow("language code") << 23 << "DE";
        QTest::newRow("past the end") << 24 << "????";
        QTest::newRow("negative") << -1 << "????";
    }

    void standardTexts()
    {
        QFETCH(int, id);
        QFETCH(QString, text);
        QCOMPARE(GemoBaseText::text(id), text);
    }

    void scoringSheetLabels()
    {
        QCOMPARE(Wertungsbogen::text(0), QStringLiteral("Wertungsbogen"));
        QCOMPARE(Wertungsbogen::text(18), QString::fromUtf8("Übungs\nNr."));
        QCOMPARE(Wertungsbogen::text(45), QString::fromUtf8("Prüfsumme:"));
        QCOMPARE(Wertungsbogen::text(46), QStringLiteral("MSG_WB_????"));
        QCOMPARE(Wertungsbogen::text(-1), QStringLiteral("MSG_WB_????"));
    }

    // --- menu texts ---------------------------------------------------------

    void menuTexts_data()
    {
        // ApplicationWindow::menuText uses a sparse id range. Gaps such as 5 and 102, and negative
        // ids, give "unknown id", and different ids (182 and 206, 900 and 901) may share one text.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("file") << 0 << "Datei";
        QTest::newRow("club") << 2 << "Verein";
        QTest::newRow("open") << 12 << "Open...";
        QTest::newRow("save") << 13 << "Save...";
        QTest::newRow("print") << 90 << "Print...";
        QTest::newRow("language") << 110 << "Sprache...";
        QTest::newRow("first last") << 141 << "Vorname Nachname";
        QTest::newRow("last first") << 142 << "Nachname, Vorname";
        QTest::newRow("comma") << 146 << ",  (Komma)";
        QTest::newRow("point") << 147 << ".  (Punkt)";
        QTest::newRow("exercise") << 156 << QString::fromUtf8("ÜbungsNr.");
        QTest::newRow("printer") << 160 << "Printer...";
        QTest::newRow("competition") << 170 << "Wettbewerb...";
        QTest::newRow("update 182") << 182 << "Aktualisierung";
        QTest::newRow("update 206") << 206 << "Aktualisierung";
        QTest::newRow("rulebook") << 201 << "Reglement";
        QTest::newRow("chief") << 301 << "Chief:";
        QTest::newRow("help menu") << 900 << "Help";
        QTest::newRow("help") << 901 << "Help";
        QTest::newRow("about") << 913 << QString::fromUtf8("überTesk");
        QTest::newRow("about qt") << 990 << "About Qt";
        QTest::newRow("unknown 5") << 5 << "unknown id";
        QTest::newRow("unknown 102") << 102 << "unknown id";
        QTest::newRow("unknown -1") << -1 << "unknown id";
    }

    void menuTexts()
    {
        QFETCH(int, id);
        QFETCH(QString, text);
        QCOMPARE(ApplicationWindow::menuText(id), text);
    }

    // --- title label and small widgets --------------------------------------

    void titleWrapsTextInMarkup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "Stammdaten";
        QTest::newRow("empty") << "";
        QTest::newRow("markup") << "Zeile<br>zwei";
    }

    void titleWrapsTextInMarkup()
    {
        QFETCH(QString, text);
        // OlvinTitle puts the text inside fixed HTML without escaping it, so markup such as "<br>"
        // passes through unchanged. Empty text still gets the whole wrapper.
        OlvinTitle title(text);
        const QString expected = QStringLiteral("<HTML><font size=\"+2\" color=\"#FFFFFF\"><b>") + text
                                 + QStringLiteral("</b></font></html>");
        QCOMPARE(title.text(), expected);
        // The label fills its background and centres its text.
        QVERIFY(title.autoFillBackground());
        QCOMPARE(title.alignment(), Qt::AlignCenter);
        // All three palette groups carry the same green, so the title does not change colour when
        // the window loses focus or the label is disabled.
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(title.palette().color(group, title.backgroundRole()), QColor(1, 80, 5));

        // setText wraps its argument in the same markup as the constructor does.
        title.setText(QStringLiteral("neu"));
        QVERIFY(title.text().contains(QLatin1String("<b>neu</b>")));
    }

    void validatorUpperCasesAndMarksRed_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("state");
        QTest::newRow("one letter") << "d" << "D" << int(QValidator::Intermediate);
        QTest::newRow("complete") << "deu" << "DEU" << int(QValidator::Acceptable);
        QTest::newRow("four letters") << "DEUX" << "DEUX" << int(QValidator::Invalid);
        QTest::newRow("empty") << "" << "" << int(QValidator::Intermediate);
    }

    void validatorUpperCasesAndMarksRed()
    {
        QFETCH(QString, input);
        QFETCH(QString, result);
        QFETCH(int, state);
        QLineEdit edit;
        // Validator upper-cases the input in place before matching [A-Z]{3}. A prefix such as "D"
        // is Intermediate, three letters are Acceptable and four letters are Invalid, while empty
        // input counts as Intermediate.
        Validator validator(QRegExp(QStringLiteral("[A-Z]{3}")), &edit);
        // The cursor sits at the end of the input, as after typing.
        int pos = input.size();
        QCOMPARE(int(validator.validate(input, pos)), state);
        QCOMPARE(input, result);
        const QColor text = edit.palette().color(QPalette::Active, edit.foregroundRole());
        // Any state but Acceptable paints the parent line edit's text red. Acceptable brings back
        // the application palette's text colour.
        if (state == QValidator::Acceptable)
            QCOMPARE(text, QApplication::palette(&edit).color(QPalette::Active, edit.foregroundRole()));
        else
            QCOMPARE(text, QColor("red"));
    }

    void validatorInLineEditRefusesFourthLetter()
    {
        QLineEdit edit;
        edit.setValidator(new Validator(QRegExp(QStringLiteral("[A-Z]{3}")), &edit));
        // Typing "gerx" leaves "GER": the fourth key is refused because "GERX" is Invalid. The red
        // shown after "G" and "GE" is gone once "GER" is Acceptable.
        QTest::keyClicks(&edit, QStringLiteral("gerx"));
        QCOMPARE(edit.text(), QStringLiteral("GER"));
        QVERIFY(edit.hasAcceptableInput());
        QCOMPARE(edit.palette().color(QPalette::Active, edit.foregroundRole()),
                 QApplication::palette(&edit).color(QPalette::Active, edit.foregroundRole()));
    }

    void readOnlyLineEditReportsClicks()
    {
        // The constructor argument is the initial text, so the click points lie over text.
        GemoLineEdit edit(QStringLiteral("Vereinsname"));
        QSignalSpy focused(&edit, SIGNAL(focused()));
        edit.setReadOnly(true);
        edit.setCursorPosition(0);
        // In read-only mode each click emits focused(), so two clicks give two signals, and
        // neither leaves a selection.
        QTest::mouseClick(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
        QTest::mouseClick(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
        QCOMPARE(focused.count(), 2);
        QVERIFY(!edit.hasSelectedText());

        edit.setReadOnly(false);
        // Once the edit is editable, a click emits no focused(), so the count stays at 2.
        QTest::mouseClick(&edit, Qt::LeftButton);
        QCOMPARE(focused.count(), 2);
    }

    // --- language list ------------------------------------------------------

    void languageFoldersAreFound()
    {
        // Works in a folder of its own, so only the language folders written by enterProgramFolder
        // are seen.
        enterProgramFolder();
        const QList<LanguageInfo> all = LanguageSelector::languages(false);
        QStringList codes;
        for (const LanguageInfo& info : all)
            codes << info.code;
        // A folder counts if it has a lang.txt, a usable flag.png or a Reglement.ldb, and the list
        // is sorted by code. XX, with only a readme, and BF, whose flag.png is no picture, are
        // left out.
        QCOMPARE(codes, QStringList({"DE", "EN", "LL", "RR"}));

        // LL's first line is "   Sehr langer Sprachname". Its first 15 bytes are three spaces and
        // "Sehr langer ", which simplify to "Sehr langer".
        QCOMPARE(all[0].name, QStringLiteral("Deutsch"));
        QVERIFY(!all[0].flag.isNull());
        QVERIFY(!all[0].hasRules);
        // Without a lang.txt, the folder's code serves as the name.
        QCOMPARE(all[1].name, QStringLiteral("EN"));
        QVERIFY(!all[1].flag.isNull());
        // First 15 bytes of the first line, white space simplified.
        QCOMPARE(all[2].name, QStringLiteral("Sehr langer"));
        // RR has only a rulebook: it counts as having rules but has no flag.
        QCOMPARE(all[3].name, QStringLiteral("RR"));
        QVERIFY(all[3].hasRules);
        QVERIFY(all[3].flag.isNull());

        // languages(true) keeps only the entries that have a rulebook.
        const QList<LanguageInfo> withRules = LanguageSelector::languages(true);
        QCOMPARE(withRules.size(), 1);
        QCOMPARE(withRules[0].code, QStringLiteral("RR"));

        LanguageInfo found;
        // findLanguage compares codes case-sensitively, so "de" fails. On failure the output keeps
        // an empty code.
        QVERIFY(!LanguageSelector::findLanguage(QStringLiteral("de"), &found));
        QVERIFY(found.code.isEmpty());
        QVERIFY(LanguageSelector::findLanguage(QStringLiteral("DE"), &found));
        QCOMPARE(found.name, QStringLiteral("Deutsch"));

        // The list is read once: a new folder appears only after a restart.
        writeFile(QStringLiteral("FR/lang.txt"), "Francais\n");
        // Still four: FR stays unseen until clearLanguages() drops the cache, as cleanup() does
        // after each test.
        QCOMPARE(LanguageSelector::languages(false).size(), 4);
    }

    void selectorChoosesLanguage_data()
    {
        // language is the argument to setCurrentLanguage, and current, index and count describe
        // the combo box afterwards.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        // Items: "", "Deutsch", "EN", "Sehr langer", "RR" sorted by code point.
        QTest::newRow("code") << "DE" << "Deutsch" << 1 << 5;
        // A language name matches in any case and selects the existing item.
        QTest::newRow("name any case") << "deutsch" << "Deutsch" << 1 << 5;
        // An unknown language becomes a new item, so the count rises from 5 to 6. PP is placed at
        // index 3, and ZZ is placed at the end.
        QTest::newRow("unknown") << "PP" << "PP" << 3 << 6;
        QTest::newRow("unknown at end") << "ZZ" << "ZZ" << 5 << 6;
        // Empty input selects the blank item at index 0 and adds nothing.
        QTest::newRow("empty") << "" << "" << 0 << 5;
    }

    void selectorChoosesLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, current);
        QFETCH(int, index);
        QFETCH(int, count);
        enterProgramFolder();
        // The second argument is the starting language, so "EN" shows before any change. The box
        // is editable and starts with a blank item.
        LanguageSelector selector(nullptr, QStringLiteral("EN"));
        QCOMPARE(selector.currentText(), QStringLiteral("EN"));
        QVERIFY(selector.isEditable());
        QCOMPARE(selector.itemText(0), QString());
        QCOMPARE(selector.itemText(1), QStringLiteral("Deutsch"));
        selector.setCurrentLanguage(language);
        QCOMPARE(selector.currentText(), current);
        QCOMPARE(selector.currentIndex(), index);
        QCOMPARE(selector.count(), count);
    }

    // --- rulebook -----------------------------------------------------------

    void rulebookIsCreatedWithoutOpening()
    {
        // Takes the folder's file list before and after, so it would show any file that
        // construction or destruction creates.
        const QStringList before = QDir::current().entryList(QDir::Files);
        {
            // The inner scope makes the destructor run before the second listing. A fresh
            // ReglementDB is not open, has an empty file name and reports 640925 as its expected
            // magic.
            ReglementDB rulebook;
            QVERIFY(!rulebook.isOpen());
            QCOMPARE(rulebook.expectedMagic(), 640925);
            QVERIFY(rulebook.fileName().isEmpty());
        }
        QCOMPARE(QDir::current().entryList(QDir::Files), before);
    }

private:
    // A program folder of its own as the current folder, holding language
    // folders with and without name, flag and rulebook; cleanup() leaves it.
    void enterProgramFolder()
    {
        // A new QTemporaryDir per call, kept until cleanup(). The current path is saved before the
        // switch so that cleanup() can restore it.
        m_programFolder = std::make_unique<QTemporaryDir>();
        m_previousFolder = QDir::currentPath();
        QDir::setCurrent(m_programFolder->path());
        writeFile(QStringLiteral("DE/lang.txt"), "Deutsch\n");
        // Every path below is relative to the new current folder.
        writeFlag(QStringLiteral("DE/flag.png"), Qt::black);
        writeFlag(QStringLiteral("EN/flag.png"), Qt::blue);
        QDir().mkpath(QStringLiteral("XX"));
        writeFile(QStringLiteral("XX/readme.txt"), "nothing");
        // An empty Reglement.ldb is enough to mark RR as having rules.
        writeFile(QStringLiteral("RR/Reglement.ldb"), "");
        writeFile(QStringLiteral("LL/lang.txt"), "   Sehr langer Sprachname\n");
        // A flag.png that is no PNG, so BF counts as having no usable flag.
        writeFile(QStringLiteral("BF/flag.png"), "no picture");
    }

    // Null outside the language tests. It owns the temporary folder, and reset() deletes it.
    std::unique_ptr<QTemporaryDir> m_programFolder;
    // The current folder before enterProgramFolder, which cleanup() restores.
    QString m_previousFolder;
};

int main(int argc, char** argv)
{
    // Hands the test class to the shared runner from testmain.h.
    return testsupport::runTest<FrameWidgetsTest>(argc, argv);
}

#include "test_frame_widgets.moc"
