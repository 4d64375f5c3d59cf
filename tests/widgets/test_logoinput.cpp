// The logo field: placeholder, size limit, drops, clipboard, click and drag.

#include "testmain.h"

#include "widgets/gemobasetext.h"
#include "widgets/logoinput.h"
#include "pictures/picturedecoder.h"
#include "pictures/pictureloader.h"
#include "pictures/recordpicture.h"
#include "dialoganswerer.h"
#include "helddecoding.h"
#include "craftedpictures.h"
#include "logcapture.h"
#include "picturebombs.h"
#include "recordingprompt.h"
#include "machinewait.h"
#include "testpaths.h"

#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QScopeGuard>
#include <QUrl>
#include <QVector>

namespace test_logoinput {

QImage picture(int w, int h, const QColor& colour = Qt::red)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}


QString savedPicture(const QString& name, int w, int h)
{
    const QString path = testsupport::homePath() + QLatin1Char('/') + name;
    picture(w, h).save(path);
    return path;
}

// Drops data on the middle of the image box; true when the field took it.
bool drop(LogoInput& field, QMimeData* data)
{
    const QPoint inBox = field.imageBox()->geometry().center();
    QDragEnterEvent enter(inBox, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&field, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(inBox, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&field, &dropped);
    return dropped.isAccepted();
}

// Runs when the context menu is open: notes its entries, then picks one.
// The timer belongs to the answer, so it cannot fire after the answer is gone
// (e.g. inside a later test's menu).
struct MenuAnswer
{
    QStringList entries;
    QList<bool> enabled;
    bool opened = false;
    bool ran = false;
    QObject context;

    void pickLater(const QString& pick)
    {
        QTimer::singleShot(50, &context, [this, pick]() {
            ran = true;
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            opened = true;
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                entries << action->text();
                enabled << action->isEnabled();
                if (action->text() == pick)
                    chosen = action;
            }
            if (chosen) {
                menu->setActiveAction(chosen);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                menu->close();
            }
        });
    }
};

} // namespace test_logoinput

class LogoInputTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QApplication::clipboard()->clear(); }

    void placeholder()
    {
        LogoInput field(nullptr, QSize(120, 80), true);
        QCOMPARE(field.imageBox()->text(), QStringLiteral("LOGO"));
        QCOMPARE(field.imageBox()->size(), QSize(120, 80));
        field.setLogoSize(QSize(300, 300));
        QCOMPARE(field.imageBox()->text(), QStringLiteral("LOGO\n300x300"));
        QCOMPARE(field.findChildren<QPushButton*>().size(), 2);
        QVERIFY(field.acceptDrops());

        LogoInput bare(nullptr, QSize(50, 50), false);
        QVERIFY(bare.findChildren<QPushButton*>().isEmpty());
    }

    void sizeLimit_data()
    {
        QTest::addColumn<QSize>("limit");
        QTest::addColumn<QSize>("given");
        QTest::addColumn<QSize>("kept");
        QTest::newRow("too wide") << QSize(300, 300) << QSize(600, 300) << QSize(300, 150);
        QTest::newRow("too high") << QSize(300, 300) << QSize(100, 900) << QSize(33, 300);
        QTest::newRow("small enough") << QSize(300, 300) << QSize(200, 100) << QSize(200, 100);
        QTest::newRow("no limit") << QSize(-1, -1) << QSize(1200, 600) << QSize(1200, 600);
    }

    void sizeLimit()
    {
        QFETCH(QSize, limit);
        QFETCH(QSize, given);
        QFETCH(QSize, kept);
        LogoInput field(nullptr, QSize(100, 100), false);
        field.setLogoSize(limit);
        QSignalSpy changed(&field, SIGNAL(logoChanged(QPixmap)));
        field.setLogo(QPixmap::fromImage(test_logoinput::picture(given.width(), given.height())));
        QCOMPARE(field.logo().size(), kept);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).value<QPixmap>().size(), kept);
        // The box shows it scaled into the display size.
        const QSize shown = field.imageBox()->pixmap(Qt::ReturnByValue).size();
        QVERIFY(shown.width() <= 100 && shown.height() <= 100);
        QVERIFY(shown.width() == 100 || shown.height() == 100);
        QVERIFY(field.imageBox()->text().isEmpty());
    }

    void logoData()
    {
        LogoInput field(nullptr, QSize(100, 100), false);
        QVERIFY(field.logoData().isEmpty());
        field.setLogo(QPixmap::fromImage(test_logoinput::picture(20, 10)));
        const QByteArray png = field.logoData();
        QVERIFY(png.startsWith("\x89PNG"));
        QVERIFY(field.logoData("JPG").startsWith("\xFF\xD8"));

        // Stored bytes are shown as they are read, no change of the logo;
        // bad bytes give no logo.
        LogoInput other(nullptr, QSize(100, 100), false);
        QSignalSpy changed(&other, SIGNAL(logoChanged(QPixmap)));
        other.setLogoData(png);
        QTRY_VERIFY(!other.readingLogo());
        QCOMPARE(other.logo().size(), QSize(20, 10));
        other.setLogoData("no picture");
        QTRY_VERIFY(!other.readingLogo());
        QVERIFY(other.logo().isNull());
        QCOMPARE(other.imageBox()->text(), QStringLiteral("LOGO"));
        QCOMPARE(changed.size(), 0);
    }

    void drops_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("image data") << "image";
        QTest::newRow("file link") << "url";
        QTest::newRow("file link as text") << "text";
        QTest::newRow("raw image bytes") << "bytes";
    }

    void drops()
    {
        QFETCH(QString, kind);
        const QString file = test_logoinput::savedPicture(QStringLiteral("logo.png"), 600, 300);
        auto* data = new QMimeData;
        if (kind == QLatin1String("image"))
            data->setImageData(test_logoinput::picture(600, 300));
        else if (kind == QLatin1String("url"))
            data->setUrls({QUrl::fromLocalFile(file)});
        else if (kind == QLatin1String("text"))
            data->setText(QUrl::fromLocalFile(file).toString() + QStringLiteral("\r\n"));
        else
            data->setData(QStringLiteral("image/bmp"), picturebombs::encoded(test_logoinput::picture(600, 300), "BMP"));

        LogoInput field(nullptr, QSize(100, 100), false);
        field.setLogoSize(QSize(300, 300));
        QSignalSpy changed(&field, SIGNAL(logoChanged(QPixmap)));
        QVERIFY(test_logoinput::drop(field, data));
        // Files and bytes come as they are read.
        QTRY_COMPARE(changed.size(), 1);
        QVERIFY(!field.readingLogo());
        QCOMPARE(field.logo().size(), QSize(300, 150));
        delete data;
    }

    void refusedDrops()
    {
        LogoInput field(nullptr, QSize(100, 100), false);
        field.setLogo(QPixmap::fromImage(test_logoinput::picture(40, 40)));
        QSignalSpy changed(&field, SIGNAL(logoChanged(QPixmap)));

        // A missing file and a folder are not offered.
        QMimeData missing;
        missing.setUrls({QUrl::fromLocalFile(testsupport::homePath() + QStringLiteral("/none.png"))});
        QVERIFY(!test_logoinput::drop(field, &missing));
        QMimeData folder;
        folder.setUrls({QUrl::fromLocalFile(testsupport::homePath())});
        QVERIFY(!test_logoinput::drop(field, &folder));

        // Bytes under an image format are taken at once (nothing is
        // decoded before the drop returns); once read as no picture they
        // leave the logo, without a word.
        QMimeData broken;
        broken.setData(QStringLiteral("image/png"), "not a png");
        QVERIFY(test_logoinput::drop(field, &broken));
        QTRY_VERIFY(!field.readingLogo());
        QCOMPARE(field.logo().size(), QSize(40, 40));
        QCOMPARE(changed.size(), 0);

        // Outside the box the drag is not taken.
        QMimeData good;
        good.setImageData(test_logoinput::picture(10, 10));
        QDragMoveEvent outside(QPoint(-5, -5), Qt::CopyAction, &good, Qt::LeftButton,
                               Qt::NoModifier);
        QApplication::sendEvent(&field, &outside);
        QVERIFY(!outside.isAccepted());
    }

    void contextMenu_data()
    {
        QTest::addColumn<bool>("withLogo");
        QTest::addColumn<bool>("clipboardImage");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QList<bool>>("enabled");
        const QString copy = GemoBaseText::text(GemoBaseText::Copy);
        const QString paste = GemoBaseText::text(GemoBaseText::Paste);
        const QString remove = GemoBaseText::text(GemoBaseText::Delete);
        QTest::newRow("empty field, empty clipboard")
            << false << false << QStringList{copy, paste} << QList<bool>{false, false};
        QTest::newRow("empty field, image on clipboard")
            << false << true << QStringList{copy, paste} << QList<bool>{false, true};
        QTest::newRow("with logo") << true << false << QStringList{copy, paste, remove}
                                   << QList<bool>{true, false, true};
    }

    void contextMenu()
    {
        QFETCH(bool, withLogo);
        QFETCH(bool, clipboardImage);
        QFETCH(QStringList, entries);
        QFETCH(QList<bool>, enabled);
        LogoInput field(nullptr, QSize(100, 100), false);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        if (withLogo)
            field.setLogo(QPixmap::fromImage(test_logoinput::picture(30, 30)));
        if (clipboardImage)
            QApplication::clipboard()->setImage(test_logoinput::picture(5, 5));

        test_logoinput::MenuAnswer answer;
        answer.pickLater(QString());
        QContextMenuEvent inside(QContextMenuEvent::Mouse, field.imageBox()->geometry().center());
        QApplication::sendEvent(&field, &inside);
        QVERIFY(answer.opened);
        QCOMPARE(answer.entries, entries);
        QCOMPARE(answer.enabled, enabled);
    }

    void contextMenuActions()
    {
        LogoInput field(nullptr, QSize(100, 100), false);
        field.resize(200, 100);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        const QPoint center = field.imageBox()->geometry().center();

        // Outside the box no menu opens.
        test_logoinput::MenuAnswer none;
        none.pickLater(QString());
        QContextMenuEvent outside(QContextMenuEvent::Mouse, QPoint(190, 50));
        QApplication::sendEvent(&field, &outside);
        // An opened menu would have run its own loop until the answer closed it.
        QTRY_VERIFY(none.ran);
        QVERIFY(!none.opened);

        QApplication::clipboard()->setImage(test_logoinput::picture(50, 20, Qt::blue));
        test_logoinput::MenuAnswer paste;
        paste.pickLater(GemoBaseText::text(GemoBaseText::Paste));
        QContextMenuEvent pasteEvent(QContextMenuEvent::Mouse, center);
        QApplication::sendEvent(&field, &pasteEvent);
        QCOMPARE(field.logo().size(), QSize(50, 20));

        QApplication::clipboard()->clear();
        test_logoinput::MenuAnswer copy;
        copy.pickLater(GemoBaseText::text(GemoBaseText::Copy));
        QContextMenuEvent copyEvent(QContextMenuEvent::Mouse, center);
        QApplication::sendEvent(&field, &copyEvent);
        QCOMPARE(QApplication::clipboard()->image().size(), QSize(50, 20));

        test_logoinput::MenuAnswer remove;
        remove.pickLater(GemoBaseText::text(GemoBaseText::Delete));
        QContextMenuEvent removeEvent(QContextMenuEvent::Mouse, center);
        QApplication::sendEvent(&field, &removeEvent);
        QVERIFY(field.logo().isNull());
    }

    void clickOpensFileDialog()
    {
        const QString file = test_logoinput::savedPicture(QStringLiteral("click.png"), 40, 20);
        LogoInput field(nullptr, QSize(100, 100), false);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        QSignalSpy changed(&field, SIGNAL(logoChanged(QPixmap)));

        QString caption;
        testsupport::DialogAnswerer answerer;
        answerer.handleNext([&](QWidget* w) {
            auto* chooser = qobject_cast<QFileDialog*>(w);
            if (!chooser)
                return;
            caption = chooser->windowTitle();
            testsupport::DialogAnswerer::chooseFile(chooser, file);
        });
        const QPoint center = field.imageBox()->geometry().center();
        QTest::mouseClick(&field, Qt::LeftButton, Qt::NoModifier, center);
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(caption, QStringLiteral("Open File"));
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(field.logo().size(), QSize(40, 20));
    }

    // The picked file is read and decoded while the field answers: the
    // logo so far stays until the new one is read (decoding held back).
    void pickedFileComesAsRead()
    {
        testsupport::HeldDecoding held;
        const QString file = testsupport::homePath() + QStringLiteral("/held.png");
        QFile picture(file);
        QVERIFY(picture.open(QIODevice::WriteOnly));
        QCOMPARE(picture.write(held.picture(0)), qint64(held.picture(0).size()));
        picture.close();
        LogoInput field(nullptr, QSize(100, 100), true);
        QImage before(30, 30, QImage::Format_RGB32);
        before.fill(Qt::blue);
        field.setLogo(QPixmap::fromImage(before));
        QSignalSpy changed(&field, SIGNAL(logoChanged(QPixmap)));
        testsupport::DialogAnswerer answerer;
        answerer.handleNext([&](QWidget* w) {
            if (auto* chooser = qobject_cast<QFileDialog*>(w))
                testsupport::DialogAnswerer::chooseFile(chooser, file);
        });
        field.loadLogo();
        QCOMPARE(answerer.pending(), 0);
        // Back from the dialog with the picture still held.
        QVERIFY(field.readingLogo());
        QCOMPARE(field.logo().size(), QSize(30, 30));
        QCOMPARE(changed.size(), 0);
        bool answered = false;
        QTimer::singleShot(0, &field, [&answered] { answered = true; });
        QTRY_VERIFY(answered);
        QCOMPARE(changed.size(), 0);
        held.release();
        QTRY_COMPARE(changed.size(), 1);
        QVERIFY(!field.readingLogo());
        QCOMPARE(field.logo().size(), QSize(2, 2));
        QCOMPARE(field.logo().toImage().pixel(0, 0), qRgb(255, 0, 0));
    }

    // A dropped or pasted picture is read and decoded while the field
    // answers: the drop is taken at once, the logo so far stays until the
    // new one is read (decoding held back).
    void droppedComesAsRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("file link") << "url";
        QTest::newRow("file link as text") << "text";
        QTest::newRow("image bytes") << "bytes";
        QTest::newRow("pasted image bytes") << "paste";
    }

    void droppedComesAsRead()
    {
        QFETCH(QString, kind);
        testsupport::HeldDecoding held;
        const QString file = testsupport::homePath() + QStringLiteral("/held-drop.png");
        QFile picture(file);
        QVERIFY(picture.open(QIODevice::WriteOnly));
        QCOMPARE(picture.write(held.picture(0)), qint64(held.picture(0).size()));
        picture.close();

        LogoInput field(nullptr, QSize(100, 100), false);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        field.setLogo(QPixmap::fromImage(test_logoinput::picture(30, 30, Qt::blue)));
        QSignalSpy changed(&field, SIGNAL(logoChanged(QPixmap)));
        auto* data = new QMimeData;
        if (kind == QLatin1String("url"))
            data->setUrls({QUrl::fromLocalFile(file)});
        else if (kind == QLatin1String("text"))
            data->setText(QUrl::fromLocalFile(file).toString());
        else
            data->setData(QStringLiteral("image/png"), held.picture(0));
        if (kind == QLatin1String("paste")) {
            // As another program's picture reaches the clipboard: its
            // bytes, and a picture the toolkit would make of them.
            data->setImageData(test_logoinput::picture(8, 8, Qt::green));
            QApplication::clipboard()->setMimeData(data);
            test_logoinput::MenuAnswer paste;
            paste.pickLater(GemoBaseText::text(GemoBaseText::Paste));
            QContextMenuEvent pasteEvent(QContextMenuEvent::Mouse, field.imageBox()->geometry().center());
            QApplication::sendEvent(&field, &pasteEvent);
            QVERIFY(paste.opened);
        } else {
            QVERIFY(test_logoinput::drop(field, data));
            delete data;
        }
        // Back with the picture still held: the old logo, the window answers.
        QVERIFY(field.readingLogo());
        QCOMPARE(field.logo().size(), QSize(30, 30));
        bool answered = false;
        QTimer::singleShot(0, &field, [&answered] { answered = true; });
        QTRY_VERIFY(answered);
        QCOMPARE(changed.size(), 0);
        QVERIFY(field.readingLogo());
        held.release();
        QTRY_COMPARE(changed.size(), 1);
        QVERIFY(!field.readingLogo());
        QCOMPARE(field.logo().size(), QSize(2, 2));
        QCOMPARE(field.logo().toImage().pixel(0, 0), qRgb(255, 0, 0));
    }

    // A later drop replaces one still being read: the earlier picture,
    // read after it, is dropped.
    void laterDropWins()
    {
        testsupport::HeldDecoding held;
        LogoInput field(nullptr, QSize(100, 100), false);
        QSignalSpy changed(&field, SIGNAL(logoChanged(QPixmap)));
        QMimeData first;
        first.setData(QStringLiteral("image/png"), held.picture(0));
        QVERIFY(test_logoinput::drop(field, &first));
        QMimeData second;
        second.setImageData(test_logoinput::picture(12, 6, Qt::green));
        QVERIFY(test_logoinput::drop(field, &second));
        QCOMPARE(changed.size(), 1);
        QVERIFY(!field.readingLogo());
        // The held picture, once released, is read by another field; by
        // then the first field's reading of it has ended too.
        held.release();
        LogoInput probe(nullptr, QSize(100, 100), false);
        probe.setLogoData(held.picture(0));
        QTRY_VERIFY(!probe.readingLogo());
        QCOMPARE(probe.logo().size(), QSize(2, 2));
        bool answered = false;
        QTimer::singleShot(0, &field, [&answered] { answered = true; });
        QTRY_VERIFY(answered);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(field.logo().size(), QSize(12, 6));
    }

    // A dropped file that is no picture leaves the logo and is told, as a
    // picked one is.
    void droppedFileRefusedIsTold()
    {
        const QString file = testsupport::homePath() + QStringLiteral("/notes.png");
        QFile notes(file);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("no picture at all");
        notes.close();
        LogoInput field(nullptr, QSize(100, 100), false);
        field.setLogo(QPixmap::fromImage(test_logoinput::picture(40, 40)));
        QSignalSpy changed(&field, SIGNAL(logoChanged(QPixmap)));
        testsupport::RecordingPrompt prompt;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QVERIFY(test_logoinput::drop(field, &data));
        QTRY_COMPARE(prompt.seen().size(), 1);
        QVERIFY(prompt.lastText().contains(QStringLiteral("'notes.png' ist kein lesbares Bild")));
        QVERIFY(!field.readingLogo());
        QCOMPARE(field.logo().size(), QSize(40, 40));
        QCOMPARE(changed.size(), 0);
    }

    // Picture bytes pasted that the machine was too busy to read in their
    // time: the logo stays, and the user is told so (bytes of no picture
    // are left quietly).
    void pastedBytesNotReadThisTimeAreTold()
    {
        PictureDecoder& decoder = PictureDecoder::instance();
        const QString program = decoder.program();
        PictureDecoder::TestLimits limits;
        limits.wallMilliseconds = 300;
        limits.greetingMilliseconds = testsupport::machineWaitMs;
        decoder.setLimitsForTest(limits);
        decoder.setProgram(testsupport::programDir() + QStringLiteral("/tests/db/faultydecoder"));
        const auto restore = qScopeGuard([&decoder, program] {
            decoder.setLimitsForTest({});
            decoder.setProgram(program);
            decoder.forgetRefusals();
        });
        LogoInput field(nullptr, QSize(100, 100), false);
        field.setLogo(QPixmap::fromImage(test_logoinput::picture(40, 40)));
        QSignalSpy changed(&field, SIGNAL(logoChanged(QPixmap)));
        testsupport::RecordingPrompt prompt;
        QMimeData data;
        // The stand-in works on it without end, slowly.
        data.setData(QStringLiteral("image/png"), QByteArray("starved"));
        QVERIFY(test_logoinput::drop(field, &data));
        QTRY_VERIFY_WITH_TIMEOUT(!field.readingLogo(), testsupport::machineWaitMs);
        QCoreApplication::processEvents();
        QCOMPARE(prompt.seen().size(), 1);
        QVERIFY2(prompt.lastText().contains(QStringLiteral("Das eingefügte Bild konnte diesmal nicht gelesen werden")),
                 qPrintable(prompt.lastText()));
        QCOMPARE(field.logo().size(), QSize(40, 40));
        QCOMPARE(changed.size(), 0);
    }

    // A sound GIF offered while the toolkit's decoding program is missing
    // is not called unreadable: the box names the missing program, each
    // time, and is the only box (it stands in for the notice about the
    // program, which a later picture elsewhere then does not bring); every
    // refusal has its log line.
    void missingToolkitProgramIsTheReasonTold()
    {
        const QString file = testsupport::homePath() + QStringLiteral("/wappen.gif");
        QFile gif(file);
        QVERIFY(gif.open(QIODevice::WriteOnly));
        gif.write(craftedpictures::animatedGif());
        gif.close();
        PictureDecoder::instance().setToolkitProgram(testsupport::homePath() + QStringLiteral("/no-such-toolkit"));
        LogoInput field(nullptr, QSize(100, 100), false);
        field.setLogo(QPixmap::fromImage(test_logoinput::picture(40, 40)));
        testsupport::RecordingPrompt prompt;
        LogCapture log;
        for (int time = 1; time <= 2; ++time) {
            const int refusals = log.containing(QStringLiteral("picture refused")).size();
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(file)});
            QVERIFY(test_logoinput::drop(field, &data));
            QTRY_COMPARE(prompt.seen().filter(QStringLiteral("'wappen.gif' kann nicht gelesen werden")).size(), 1);
            // A notice of the decoder's would have come before the picture.
            QCOMPARE(prompt.seen().size(), 1);
            QVERIFY(prompt.seen()
                        .filter(QStringLiteral("'wappen.gif' kann nicht gelesen werden"))
                        .first()
                        .contains(QStringLiteral("„tesk_picturedecoder_toolkit“")));
            QVERIFY(!field.readingLogo());
            QCOMPARE(field.logo().size(), QSize(40, 40));
            // (A dropped file is offered by its address and as its text.)
            QVERIFY(log.containing(QStringLiteral("picture refused (logo file): no decoding program")).size()
                    > refusals);
            prompt.clearSeen();
        }
        // A listing's logo of that kind: refused, and nothing told.
        PictureLoader listing("club logo", 32);
        QVector<PictureReader::Outcome> listed;
        connect(&listing, &PictureLoader::pictureRead, &listing,
                [&listed](int, const PictureReader::Picture& read) { listed << read.outcome; });
        listing.load(0, RecordPicture(craftedpictures::animatedGif()));
        QTRY_COMPARE(listed.size(), 1);
        QCOMPARE(listed.first(), PictureReader::Outcome::NoDecodingProgram);
        QCOMPARE(prompt.seen(), QStringList());
        // The missing program itself was said once.
        QCOMPARE(log.containing(QStringLiteral("PictureDecoder: the decoding program")).size(), 1);
        PictureDecoder::instance().setToolkitProgram(QString());
    }

    void movingStartsDragOfPng()
    {
        LogoInput field(nullptr, QSize(100, 100), false);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        field.setLogo(QPixmap::fromImage(test_logoinput::picture(30, 15)));

        // The platform's drag may run its own loop or return at once; the
        // drag object is there in both cases until the event loop runs.
        QByteArray dragged;
        bool dragRan = false;
        auto noteDrag = [&]() {
            if (auto* drag = field.findChild<QDrag*>()) {
                dragRan = true;
                dragged = drag->mimeData()->data(QStringLiteral("image/png"));
            }
        };
        QObject context;
        QTimer::singleShot(50, &context, [&]() {
            noteDrag();
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&field, &escape);
        });
        const QPoint start = field.imageBox()->geometry().center();
        QTest::mousePress(&field, Qt::LeftButton, Qt::NoModifier, start);
        QMouseEvent move(QEvent::MouseMove, start + QPoint(QApplication::startDragDistance() + 1, 0),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&field, &move);
        if (!dragRan)
            noteDrag();
        QVERIFY(dragRan);
        QCOMPARE(QImage::fromData(dragged, "PNG").size(), QSize(30, 15));

        // The release after a drag opens no file dialog: the answerer would
        // close it and fail the test.
        testsupport::DialogAnswerer answerer;
        QTest::mouseRelease(&field, Qt::LeftButton, Qt::NoModifier, start);
        QVERIFY(answerer.unanswered().isEmpty());
        QCOMPARE(field.logo().size(), QSize(30, 15));
    }
};

int main(int argc, char** argv)
{
    return testsupport::runTest<LogoInputTest>(argc, argv);
}

#include "test_logoinput.moc"
