// Resizing labels: the share of the parent, image fitting with and without
// frame, and the font-size search for texts.

#include "testmain.h"

#include "widgets/resizelabel.h"
#include "widgets/resizeline.h"

#include <QFontMetrics>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

namespace test_resizelabel {

// Fills the image with one colour, since the fitting checks depend only on the picture's width and
// height.
QImage picture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    return image;
}

// The size the label's text takes in its font, laid out as the label does.
QSizeF textSize(const ResizeLabel& label, qreal wrapWidth = -1)
{
    QTextDocument document;
    document.setDefaultFont(label.font());
    document.setHtml(label.text());
    // A positive width wraps the text at that width, as a word-wrapped label would; the default -1
    // takes the no-wrap branch.
    if (wrapWidth > 0) {
        document.setTextWidth(wrapWidth);
    } else {
        QTextOption option = document.defaultTextOption();
        option.setWrapMode(QTextOption::NoWrap);
        document.setDefaultTextOption(option);
        // adjustSize shrinks the document to its ideal width, so size() gives the natural extent
        // of the unwrapped text rather than the document's default page width.
        document.adjustSize();
    }
    return document.size();
}

} // namespace test_resizelabel

class ResizeLabelTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function, so each test starts from a 10 pt application
    // font; the fitting tests check grown sizes against this base.
    void init()
    {
        QFont font = QApplication::font();
        font.setPointSize(10);
        QApplication::setFont(font);
    }

    // Without a relative size the label acts as a QLabel: the same size hint, no font change on
    // new text, centred alignment and unscaled contents.
    void plainWithoutRelativeSize()
    {
        QWidget parent;
        parent.resize(1000, 500);
        QLabel reference(QStringLiteral("Halbzeit"), &parent);
        ResizeLabel label(QStringLiteral("Halbzeit"), &parent);
        QCOMPARE(label.sizeHint(), reference.sizeHint());
        label.setText(QStringLiteral("2. Halbzeit"));
        QCOMPARE(label.font().pointSize(), 10);
        QCOMPARE(label.alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
        QVERIFY(!label.hasScaledContents());
    }

    void sizeHint_data()
    {
        // Shares are percentages of the 1000 x 500 parent; images keep their aspect ratio within
        // the box, and text takes the whole box.
        QTest::addColumn<QSize>("percent");
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("expected");
        // 47 % of 1000 is 470 and 36 % of 500 is 180.
        QTest::newRow("text") << QSize(47, 36) << QSize() << QSize(470, 180);
        // The box is 180 x 140, and the 200 x 100 image fills its width at 180 x 90.
        QTest::newRow("wide image") << QSize(18, 28) << QSize(200, 100) << QSize(180, 90);
        // The box is 500 x 100, and the 100 x 200 image fills its height at 50 x 100.
        QTest::newRow("tall image") << QSize(50, 20) << QSize(100, 200) << QSize(50, 100);
        // A width share of 0 gives the full 1000, and 50 % of 500 gives 250.
        QTest::newRow("zero keeps the full side") << QSize(0, 50) << QSize() << QSize(1000, 250);
    }

    void sizeHint()
    {
        QFETCH(QSize, percent);
        QFETCH(QSize, image);
        QFETCH(QSize, expected);
        QWidget parent;
        parent.resize(1000, 500);
        ResizeLabel label(&parent);
        // Image rows use a picture, and text rows use any text, because a text's hint is the full
        // box whatever the text is.
        if (image.isValid())
            label.setImage(test_resizelabel::picture(image.width(), image.height()));
        else
            label.setText(QStringLiteral("0:0"));
        label.setRelativeSize(percent);
        QCOMPARE(label.sizeHint(), expected);
    }

    void layoutSpacingIsLeftOut()
    {
        QWidget parent;
        auto* layout = new QVBoxLayout(&parent);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        // The 10 extra pixels on each side match the layout spacing: 50 % of 1010 - 10 by 510 - 10
        // is the expected 500 x 250.
        parent.resize(1010, 510);
        ResizeLabel label(QStringLiteral("x"), &parent);
        label.setRelativeSize(QSize(50, 50));
        QCOMPARE(label.sizeHint(), QSize(500, 250));
    }

    void imageLabelWithoutImageTakesNoRoom()
    {
        QWidget parent;
        parent.resize(1000, 500);
        ResizeLabel label(&parent);
        // A path that cannot be read leaves nothing to show, so an image label claims no room at
        // all rather than its share.
        label.setImage(QStringLiteral("/no/such/logo.png"));
        label.setRelativeSize(QSize(20, 20));
        QCOMPARE(label.sizeHint(), QSize(0, 0));
        QVERIFY(label.shownImage().isNull());

        // Back to plain: the stored shares stay, the hint is QLabel's again.
        label.setRelativeSize(QSize(-1, -1));
        QVERIFY(!label.hasScaledContents());
        // widthPercentage still reports the share that was stored before.
        QCOMPARE(label.widthPercentage(), 20);
    }

    void imageFitting_data()
    {
        QTest::addColumn<bool>("framed");
        QTest::newRow("without frame") << false;
        QTest::newRow("with frame") << true;
    }

    void imageFitting()
    {
        QFETCH(bool, framed);
        QWidget parent;
        parent.resize(1000, 500);
        ResizeLabel label(&parent);
        // The box is 180 x 140, and the 400 x 200 picture fills its width, giving 180 x 90.
        label.setRelativeSize(QSize(18, 28));
        if (framed)
            label.setFrameStyle(QFrame::Box);
        label.setImage(test_resizelabel::picture(400, 200));
        // Box 180 x 90; the frame's line is (180 + 90) / 80 = 3 pixels.
        const int line = framed ? 3 : 0;
        // The frame line is taken off both sides. Framed, the box is 174 x 84, and the picture
        // scales to 168 x 84; unframed, it scales to 180 x 90.
        const QSize box(180 - 2 * line, 90 - 2 * line);
        QCOMPARE(label.shownImage().size(), QSize(400, 200).scaled(box, Qt::KeepAspectRatio));
        // The pixmap the label paints is the fitted image, not the 400 x 200 original.
        QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), label.shownImage().size());
        if (framed) {
            QCOMPARE(label.lineWidth(), 3);
            QCOMPARE(label.palette().color(QPalette::WindowText), QColor(160, 160, 160));
        }

        // A text after the image removes the frame and is fitted.
        label.setImage(QImage());
        label.setText(QStringLiteral("Tor"));
        QCOMPARE(label.frameShape(), QFrame::NoFrame);
        // The text grows above the 10 pt base to fill the same share.
        QVERIFY(label.font().pointSize() > 10);
    }

    // A file's picture comes as it is read; an image set meanwhile stays.
    void fileImageComesAsRead_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("the file's picture") << false;
        QTest::newRow("an image set while the file is read") << true;
    }

    void fileImageComesAsRead()
    {
        QFETCH(bool, replaced);
        const QString path = testsupport::homePath() + QStringLiteral("/label.png");
        // The picture is written to disk so that the label has a real file to read.
        QVERIFY(test_resizelabel::picture(400, 200).save(path, "PNG"));
        QWidget parent;
        parent.resize(1000, 500);
        ResizeLabel label(&parent);
        label.setRelativeSize(QSize(18, 28));
        label.setImage(path);
        // Right after setImage(path) nothing is shown yet; the picture appears only later, which
        // is why the checks below use QTRY_COMPARE, which keeps the event loop running while it
        // waits.
        QVERIFY(label.shownImage().isNull());
        if (replaced) {
            // An image set directly is shown at once, while the file is still pending.
            label.setImage(test_resizelabel::picture(20, 20));
            const QImage shown = label.shownImage();
            QVERIFY(!shown.isNull());
            // A witness reads the same file after it.
            ResizeLabel witness(&parent);
            witness.setRelativeSize(QSize(18, 28));
            witness.setImage(path);
            QTRY_COMPARE(witness.shownImage().size(), QSize(180, 90));
            // Once the witness has its picture, the label must still show the image set in
            // between, not the file's picture.
            QCOMPARE(label.shownImage(), shown);
            return;
        }
        // The 400 x 200 file picture is fitted like a set image: 180 x 90 in the 180 x 140 box.
        QTRY_COMPARE(label.shownImage().size(), QSize(180, 90));
    }

    void textFitsItsShare_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("percent");
        QTest::addColumn<bool>("wrap");
        // For example, 20 x 40 % of 1000 x 500 gives a 200 x 200 hint, so the target below is 190
        // x 190.
        QTest::newRow("score") << QStringLiteral("3") << QSize(20, 40) << false;
        QTest::newRow("clock") << QStringLiteral("12:34") << QSize(40, 30) << false;
        QTest::newRow("team name") << QStringLiteral("RV Oberbüren-Steinach 1897")
                                   << QSize(40, 20) << false;
        QTest::newRow("wrapped team name")
            << QStringLiteral("RV Oberbüren-Steinach 1897") << QSize(30, 40) << true;
    }

    void textFitsItsShare()
    {
        QFETCH(QString, text);
        QFETCH(QSize, percent);
        QFETCH(bool, wrap);
        QWidget parent;
        parent.resize(1000, 500);
        ResizeLabel label(text, &parent);
        label.setWordWrap(wrap);
        label.setRelativeSize(percent);

        // The fitted text must stay within 95 % of the box in each direction.
        const QSizeF target = QSizeF(label.sizeHint()) * 0.95;
        const int size = label.font().pointSize();
        QVERIFY2(size > 10, qPrintable(QString::number(size)));
        // The fitted size must lie above the 10 pt base and stay at or below 500 pt.
        QVERIFY(size <= 500);
        // The chosen size fits; a clearly larger one would not.
        const QSizeF fitted = test_resizelabel::textSize(label, wrap ? target.width() : -1);
        QVERIFY2(fitted.width() <= target.width() + 1 && fitted.height() <= target.height() + 1,
                 qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                .arg(fitted.width()).arg(fitted.height())
                                .arg(target.width()).arg(target.height())));
        QFont larger = label.font();
        // For example, 40 pt becomes 51 pt; at that size the text must exceed the target in some
        // direction, which shows the chosen size is within about a quarter of the largest one that
        // fits.
        larger.setPointSize(size * 5 / 4 + 1);
        // The probe has no parent, so it keeps the font set here and its measurement depends only
        // on the font and the text.
        ResizeLabel probe(text);
        probe.setFont(larger);
        const QSizeF tooBig = test_resizelabel::textSize(probe, wrap ? target.width() : -1);
        QVERIFY2(tooBig.width() > target.width() || tooBig.height() > target.height(),
                 qPrintable(QStringLiteral("%1 pt: %2x%3 in %4x%5").arg(size)
                                .arg(tooBig.width()).arg(tooBig.height())
                                .arg(target.width()).arg(target.height())));
    }

    void textThatFitsNowhereEndsSmall()
    {
        QWidget parent;
        parent.resize(100, 40);
        ResizeLabel label(QStringLiteral("Ein sehr langer Vereinsname ohne jede Chance"), &parent);
        // 10 % of 100 x 40 is a 10 x 4 box, which no font can fill with this text; the search must
        // still end at 2 or 3 pt rather than going lower.
        label.setRelativeSize(QSize(10, 10));
        QVERIFY(label.font().pointSize() >= 2);
        QVERIFY(label.font().pointSize() <= 3);
    }

    void resizingRefits()
    {
        QWidget parent;
        parent.resize(400, 200);
        ResizeLabel label(QStringLiteral("5:4"), &parent);
        label.setRelativeSize(QSize(50, 50));
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        const int small = label.font().pointSize();
        // The parent grows fourfold, so the 50 % share grows from 200 x 100 to 800 x 400. Resizing
        // the label to its new hint makes it fit the text again, with a larger font.
        parent.resize(1600, 800);
        label.resize(label.sizeHint());
        QVERIFY(label.font().pointSize() > small);
    }

    // A score board moves its labels many times per goal: a label lays
    // its text or image out again only when what it fits has changed.
    void refitOnlyWhenTheInputChanged()
    {
        QWidget parent;
        parent.resize(1000, 500);
        ResizeLabel text(QStringLiteral("3"), &parent);
        text.setRelativeSize(QSize(30, 36));
        ResizeLabel logo(&parent);
        logo.setRelativeSize(QSize(18, 28));
        const QImage picture200 = test_resizelabel::picture(200, 100);
        logo.setImage(picture200);
        // These counters count how often the label has laid out its text or its image. After setup
        // each has run once.
        QCOMPARE(text.textFittings(), 1);
        QCOMPARE(logo.imageFittings(), 1);
        // Shown: the pending moves and resizes arrive and change nothing.
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QCOMPARE(text.textFittings(), 1);
        const int fitted = text.font().pointSize();
        const int textRuns = text.textFittings();
        const int imageRuns = logo.imageFittings();

        // Moving the labels, repeating the same text and the same image, and keeping the same wrap
        // mode all leave the fitting input unchanged.
        text.move(40, 30);
        logo.move(300, 30);
        text.setText(QStringLiteral("3"));
        logo.setImage(picture200);
        text.setWordWrap(false);
        QCOMPARE(text.textFittings(), textRuns);
        QCOMPARE(logo.imageFittings(), imageRuns);
        QCOMPARE(text.font().pointSize(), fitted);

        // A new text, a new share of the parent, a frame: fitted again.
        text.setText(QStringLiteral("4"));
        QCOMPARE(text.textFittings(), textRuns + 1);
        // With the parent at 500 x 250, the share becomes 150 x 90, so the text is fitted again
        // with a smaller font.
        parent.resize(500, 250);
        text.resize(text.sizeHint());
        QCOMPARE(text.textFittings(), textRuns + 2);
        QVERIFY(text.font().pointSize() < fitted);
        logo.setFrameStyle(QFrame::Box);
        logo.resize(logo.sizeHint());
        QCOMPARE(logo.imageFittings(), imageRuns + 1);
        // The logo's box is now 90 x 70, and its 200 x 100 picture fits at 90 x 45, so the frame
        // line is 135 / 80 = 1.
        QCOMPARE(logo.lineWidth(), (90 + 45) / 80);

        // A text shown in place of the image, then an empty image again:
        // the label is empty, not left with the text.
        logo.setText(QStringLiteral("x"));
        logo.setImage(QImage());
        QVERIFY(logo.text().isEmpty());
    }

    void resizeLineSplitsSeventyThirty()
    {
        QWidget board;
        board.resize(1000, 500);
        auto* line = new ResizeLine(&board, 20);
        line->resize(1000, 100);
        // The line's two labels share its width 70 to 30, and the value 20 passed at construction
        // becomes the right label's height share.
        QCOMPARE(line->leftLabel()->widthPercentage(), 70);
        QCOMPARE(line->rightLabel()->widthPercentage(), 30);
        QCOMPARE(line->rightLabel()->heightPercentage(), 20);

        // Passing -1 leaves the labels unscaled, like plain QLabels.
        ResizeLine plain(nullptr, -1);
        QVERIFY(!plain.leftLabel()->hasScaledContents());
    }
};

int main(int argc, char** argv)
{
    // Runs the test class with the command-line arguments, through the helper from testmain.h.
    return testsupport::runTest<ResizeLabelTest>(argc, argv);
}

#include "test_resizelabel.moc"
